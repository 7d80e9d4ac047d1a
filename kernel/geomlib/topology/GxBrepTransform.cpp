// The placement of a whole B-rep: vertex points, edge curves and face
// surfaces mapped in place, tolerances grown with the largest scale.
#include <cmath>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"

namespace {

bool stIsFinite(const GxVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void stNotifyOwner(const GxGeometry* geometry) {
  if (GxObject* owner = GxGetGeometryOwner(geometry)) owner->Notify(kGxEventAboutToChange, owner, nullptr);
}

}  // namespace

GxStatus GxBrep::Transform(const GxAxis2Placement& frame, const double* scales) {
  // A frame or factor that is not a number would leave every point of the
  // B-rep undefined: refused before anything moves.
  if (!stIsFinite(frame.m_oOrigin) || !stIsFinite(frame.m_oX) || !stIsFinite(frame.m_oY) || !stIsFinite(frame.m_oZ))
    return kGxBadArgument;
  if (scales != nullptr && !(std::isfinite(scales[0]) && std::isfinite(scales[1]) && std::isfinite(scales[2])))
    return kGxBadArgument;
  Notify(kGxEventAboutToChange, this, nullptr);
  double largest = 1.0;
  if (scales != nullptr) {
    largest = std::fabs(scales[0]);
    for (int i = 1; i < 3; ++i)
      if (std::fabs(scales[i]) > largest) largest = std::fabs(scales[i]);
    m_dTolerance *= largest;
  }

  GxTA<GxVertex*> vertices;
  ListChildren(m_pVertices, vertices);
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) {
    GxVertex* vertex = vertices[i];
    vertex->Notify(kGxEventAboutToChange, vertex, nullptr);
    GxVector3d point = vertex->GetPoint();
    if (scales != nullptr) {
      point = GxVector3d{point.x * scales[0], point.y * scales[1], point.z * scales[2]};
      vertex->SetTolerance(largest * vertex->GetTolerance(), true);
    }
    vertex->SetPoint(frame.TransformPoint(point));
  }

  GxTA<GxCurve*> curves;
  GetCurves(curves);
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    if (curves[i] == nullptr) return kGxOutOfMemory;
    stNotifyOwner(curves[i]);
    if (const GxStatus status = curves[i]->Transform(frame, scales); status != kGxSuccess) return status;
  }

  GxTA<GxFace*> faces;
  ListChildren(m_pFaces, faces);
  GxTA<GxFace*> loopless;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    if (scales != nullptr) faces[i]->SetTolerance(largest * faces[i]->GetTolerance());
    if (faces[i]->IsLoopless() != 0) loopless.Add(faces[i]);
  }
  GxTA<GxSurface*> surfaces;
  GetSurfaces(surfaces);
  for (uint32_t i = 0; i < surfaces.GetCount(); ++i) {
    if (surfaces[i] == nullptr) return kGxOutOfMemory;
    stNotifyOwner(surfaces[i]);
    if (const GxStatus status = surfaces[i]->Transform(frame, scales); status != kGxSuccess) return status;
  }
  // The geometry-changed notices cleared the flag of faces that have no
  // boundary; their boundary did not change.
  for (uint32_t i = 0; i < loopless.GetCount(); ++i) loopless[i]->SetLoopless(1);

  if (scales != nullptr) {
    GxTA<GxEdge*> edges;
    ListChildren(m_pEdges, edges);
    for (uint32_t i = 0; i < edges.GetCount(); ++i) edges[i]->SetTolerance(largest * edges[i]->GetTolerance(), true);
  }
  return kGxSuccess;
}

// Scaling of topology in place (see QmMakeScale.h).
#include "topology/QmMakeScale.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmInPlaceTopologyPass.h"
#include "topology/QmVertex.h"
#include "topology/QmWireEdge.h"

namespace {

constexpr const char16_t* kSource = u"topology/makescale";
constexpr uint32_t kEdgeType = 1000006;
constexpr uint32_t kBrepDataType = 1000012;

uint32_t Fail(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

// Scaling about the origin: the identity placement with (f, f, f).
struct Scaling {
  explicit Scaling(double factor) : factors(factor, factor, factor) {}
  QmgAxis2Placement identity;
  QmgVector3d factors;
};

// A null vertex counts as success, and so does one already in the map. Edges meet at shared
// vertices, and a closed edge has the same vertex at both ends, so without the mark a factor of 2
// would move such a point by 4.
uint32_t ScaleVertex(QmVertex* vertex, double factor, QmGeometryCopyMap& processed) {
  if (vertex == nullptr || !QmMarkProcessed(processed, vertex)) return 0;
  const uint32_t status = vertex->Scale(factor);
  return status != 0 ? Fail(status, __LINE__) : 0;
}

// The body's stored box with both corners multiplied (min and max kept in
// order, so a negative factor does not leave an empty box), same level.
void ScaleStoredBox(QmBrepData& body, double factor) {
  if (!body.HasBoundingBox()) return;
  for (int i = 0; i < 3; ++i) {
    // The box holds three minimums followed by three maximums. With a range of -1 to 3 and factor
    // -2 the products are 2 and -6, which are stored as -6 and 2.
    const float a = static_cast<float>(body.m_afBox[i] * factor);
    const float b = static_cast<float>(body.m_afBox[i + 3] * factor);
    body.m_afBox[i] = std::min(a, b);
    body.m_afBox[i + 3] = std::max(a, b);
  }
}

}  // namespace

// Works on the curve slot of the wire edge, through the map shared by the whole pass. No curve
// together with status 0 means there is nothing to transform and is a success.
uint32_t ScaleEdgeCurve(QmWireEdge& wireEdge, double factor, QmGeometryCopyMap& processed) {
  uint32_t status = 0;
  QmgCurve* curve = QmTakeWritableCurve(wireEdge.m_pCurve, processed, status);
  if (status != 0) return Fail(status, __LINE__);
  if (curve == nullptr) return 0;
  Scaling s(factor);
  status = curve->Transform(s.identity, &s.factors);
  return status != 0 ? Fail(status, __LINE__) : 0;
}

// The edge itself is not looked up in the map here, only its vertices are. The caller must
// therefore pass each edge once, or its tolerance is multiplied again.
uint32_t ScaleEdge(QmEdge& edge, double factor, QmGeometryCopyMap& processed) {
  uint32_t status = ScaleVertex(edge.GetStartVertex(), factor, processed);
  if (status != 0) return status;
  status = ScaleVertex(edge.GetEndVertex(), factor, processed);
  if (status != 0) return status;
  edge.SetTolerance(edge.GetTolerance() * std::fabs(factor));
  ScaleEdgeCurve(edge, factor, processed);  // its failure is traced there
  return 0;
}

// The surface is handled in one of two ways: with a slot list it is only noted for the caller to
// transform, without one it is transformed here. Tolerance and edges are scaled in both cases.
uint32_t ScaleFace(QmFace& face, double factor, QmGeometryCopyMap& processed,
                   QmTArray<QmCstPtr<QmgSurface>*>* surfaceSlots) {
  face.SetTolerance(face.GetTolerance() * std::fabs(factor));
  if (surfaceSlots != nullptr) {
    // The address of the face's own pointer member is kept, so the face must outlive the use of
    // the list.
    surfaceSlots->Append(&face.m_pSurface);
  } else {
    uint32_t status = 0;
    QmgSurface* surface = QmTakeWritableSurface(face.m_pSurface, processed, status);
    if (status != 0) return Fail(status, __LINE__);
    if (surface != nullptr) {
      Scaling s(factor);
      status = surface->Transform(s.identity, &s.factors);
      if (status != 0) return Fail(status, __LINE__);
    }
  }
  // Neighbouring faces share edges; the common map lets the second face pass over those the first
  // has scaled.
  const uint32_t status =
      QmForEachUnprocessedEdge(face, processed, [&](QmEdge& edge) { return ScaleEdge(edge, factor, processed); });
  return status != 0 ? Fail(status, __LINE__) : 0;
}

uint32_t ScaleTopoContext(QmTopoContext& context, double factor) {
  if (!QmIsUsableFactor(factor)) return Fail(200, __LINE__);
  // Tolerances are lengths: a mirroring factor leaves them positive.
  const double size = std::fabs(factor);
  // The fourth value, the context's scale, is handed back unchanged; only the three lengths grow
  // or shrink.
  const double values[4] = {context.GetGranularity() * size, context.GetTolerance() * size,
                            context.GetSmallestFaceThickness() * size, context.GetScale()};
  context.SetTolerances(values);

  Scaling s(factor);
  // The first callback scales a face with its edges and vertices, the second applies the same
  // transform to a surface that the pass hands over.
  const uint32_t status = QmProcessContextFaces(
      context,
      [&](QmFace& face, QmGeometryCopyMap& processed, QmTArray<QmCstPtr<QmgSurface>*>* slots) {
        return ScaleFace(face, factor, processed, slots);
      },
      [&](QmgSurface& surface) { return surface.Transform(s.identity, &s.factors); });
  if (status != 0) return Fail(status, __LINE__);
  for (int32_t b = 0; b < context.GetNumberOfBodies(); ++b) {
    QmBody* body = context.GetBody(b);
    // The type test guards the cast; bodies of other kinds are left out here.
    if (body != nullptr && body->IsKindOf(kBrepDataType)) ScaleStoredBox(*static_cast<QmBrepData*>(body), factor);
  }
  return 0;
}

uint32_t ScaleBrepData(QmBrepData& body, double factor) {
  QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) ThrowStrongAssertFailed();
  if (!QmIsUsableFactor(factor)) return Fail(200, __LINE__);
  // The context pass reaches every body in the context, so it is used directly only when this body
  // has no companions. Otherwise the function calls itself on the copy.
  if (context->GetNumberOfBodies() <= 1) return ScaleTopoContext(*context, factor);
  // A context of its own first: the other bodies stay as they are.
  const uint32_t status = QmProcessOnOwnCopy(body, [&](QmBrepData& copy) { return ScaleBrepData(copy, factor); });
  return status != 0 ? Fail(status, __LINE__) : 0;
}

// Unlike the brep form, this accepts a body without context and scales it in place, and it leaves
// the context's tolerances alone.
uint32_t ScaleSingleWireBody(QmSingleWireBody& body, double factor) {
  if (!QmIsUsableFactor(factor)) return Fail(200, __LINE__);
  QmTopoContext* context = body.GetTopoContext();
  if (context != nullptr && context->GetNumberOfBodies() > 1) {
    const uint32_t status =
        QmProcessOnOwnCopy(body, [&](QmSingleWireBody& copy) { return ScaleSingleWireBody(copy, factor); });
    return status != 0 ? Fail(status, __LINE__) : 0;
  }
  QmWireEdge* wire = body.GetWireEdge();
  if (wire == nullptr) return 0;
  QmGeometryCopyMap processed;
  // An edge takes its vertices and tolerance along; any other wire edge has just its curve scaled.
  // The type id must match exactly for the cast.
  const uint32_t status = wire->GetType() == kEdgeType ? ScaleEdge(*static_cast<QmEdge*>(wire), factor, processed)
                                                       : ScaleEdgeCurve(*wire, factor, processed);
  return status != 0 ? Fail(status, __LINE__) : 0;
}

// The (u, v) point of a vertex-use on the surface of its face.
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

GxStatus GxVertexuse::GetParameterPoint(GxVector3d* uv) const {
  if (uv == nullptr) return kGxBadArgument;
  // The start of an edge-use: where its parameter curve starts.
  if (m_uiParentKind == kGxClassEdgeuse && m_pParent != nullptr) {
    auto* edgeuse = static_cast<GxEdgeuse*>(m_pParent);
    if (edgeuse->GetFaceuse() == nullptr) return kGxBadArgument;
    return edgeuse->Evaluate(0.0, true, uv, nullptr);
  }
  // A vertex loop: the foot of the vertex on the face's surface.
  GxFaceuse* faceuse = GetFaceuse();
  GxFace* face = faceuse != nullptr ? faceuse->GetFace() : nullptr;
  GxVertex* vertex = GetVertex();
  if (face == nullptr || face->GetSurface() == nullptr || vertex == nullptr) return kGxBadArgument;
  GxSolutionArray solutions;
  double bound = vertex->GetTolerance() > 0.0 ? 100.0 * vertex->GetTolerance() : 1e-6;
  const GxStatus status = face->GetSurface()->SolvePointDistance(face->GetParameterBox(), GxFeetProblemType(*face->GetSurface()), vertex->GetPoint(), bound,
                                                                 &bound, false, solutions);
  if (status != kGxSuccess) return status;
  if (solutions.GetCount() == 0) return kGxBadArgument;
  *uv = {solutions[0].a.t1, solutions[0].a.t2, 0.0};
  return kGxSuccess;
}

/*
 * Walks faces, loops and co-edges down to the edges and swaps each 3D curve the filter does not
 * accept for an approximation of it. One request object serves the whole walk, and only its
 * tolerance changes from edge to edge. A failed approximation does not stop the walk, but its
 * status is what the caller gets in the end.
 */
#include "topology/tools/QmApproximateEdgeCurves.h"

#include <algorithm>

#include "base/QmTArray.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgCurve.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmUVCurveSupport.h"

namespace QmBrepDataTools {

EdgeCurveFilter::~EdgeCurveFilter() = default;

namespace {

uint32_t stApproximateEdgeCurves(QmBrepData* body, const EdgeCurveApproximationSettings& settings) {
  if (body == nullptr) return QmToolTrace(kQmToolBadArgument, kBrepDataToolsUnit, __LINE__);
  const QmTopoContext* context = body->GetTopoContext();
  if (context == nullptr) return QmToolTrace(kQmToolMissing, kBrepDataToolsUnit, __LINE__);
  if (context->GetNumberOfBodies() > 1) return kQmToolRefused;
  QmgApproximation request;
  // Asks for the parameter of the old curve to be kept, since the UV curves of the co-edges run
  // with it and are not touched here.
  request.m_bKeepParametrization = 1;
  QmTArray<QmFace*> faces;
  if (uint32_t r = ListFaces(body, faces); r != 0) return r;
  uint32_t result = 0;
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    if (faces[f] == nullptr) continue;
    for (uint32_t l = 0; l < faces[f]->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = faces[f]->GetLoop(l);
      if (loop == nullptr) continue;
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
        QmEdge* edge = loop->GetCoEdge(c)->GetEdge();
        const QmgCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr;
        if (curve == nullptr || (settings.filter != nullptr && settings.filter->Accepts(*curve))) continue;
        // Set only from 0, so a failure recorded for an earlier edge is not turned back into
        // kQmToolChanged by a later success.
        if (result == 0) result = kQmToolChanged;
        // With an edge tolerance of 0.01, a context tolerance of 0.001 and a floor of 0.05, t is
        // 0.05 and the curve is approximated within 0.025.
        double t = std::max(edge->GetTolerance(), context->GetTolerance());
        if (settings.toleranceFloor > t) t = settings.toleranceFloor;
        request.m_dTolerance = t / 2;
        // The approximation covers the edge's part of the curve and becomes
        // the whole of the edge's curve.
        const QmgInterval interval = edge->GetInterval();
        QmgCountedPtr<QmgCurve> approximation;
        double error = 0.0;
        if (curve->Approximate(&interval, &request, request.m_dTolerance, &approximation, &error) != 0 ||
            !approximation) {
          QmToolTrace(kQmToolApproximationFailed, kBrepDataToolsUnit, __LINE__);
          result = kQmToolApproximationFailed;
          continue;
        }
        // The old curve may be released by this call, so curve must not be used after it.
        edge->SetCurve(approximation.Get());
        if (!edge->IsCurveInterval()) edge->SetInterval(approximation->GetInterval());
      }
    }
  }
  return result;
}

}  // namespace

uint32_t ApproximateEdgeCurves(QmBrepData* body, const EdgeCurveApproximationSettings& settings) {
  return RunGuarded([&] { return stApproximateEdgeCurves(body, settings); });
}

}  // namespace QmBrepDataTools

/*
 * Gives the edges of one face their missing 3D curves by combining a co-edge's UV curve with the
 * face's surface. The result is stored in the edge, so a later co-edge on the same edge finds it
 * and is skipped.
 */
#include "topology/tools/QmMakeMissingEdgeCurves.h"

#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/tools/QmFaceSplitUnit.h"
#include "topology/tools/QmToolStatus.h"

namespace QmKernelTools {

uint32_t MakeMissingEdgeCurves(QmFace& face) {
  QmgSurface* surface = face.GetSurface();
  QmCountedPtrArray<QmCoEdge> coEdges;
  face.GetCoEdges(coEdges);
  for (uint32_t i = 0; i < coEdges.m_uiCount; ++i) {
    QmCoEdge* coEdge = coEdges.m_pData[i].Get();
    if (coEdge == nullptr || coEdge->GetUVCurve() == nullptr || coEdge->GetEdge() == nullptr) continue;
    QmCstPtr<QmgCurve> existing;
    coEdge->GetEdgeCurve(existing);
    if (existing) continue;
    // Tested only when a curve has to be built, so a face without surface still succeeds if
    // nothing is missing.
    if (surface == nullptr) return QmToolTrace(kQmToolMissing, kQmFaceSplitUnit, __LINE__);
    QmgCountedPtr<QmgCurve> curve;
    if (const uint32_t status = QmKGeomCombineCountedGeometries(surface, coEdge->GetUVCurve(), &curve, 0);
        status != 0 || !curve)
      return QmToolTrace(status != 0 ? status : kQmToolMissing, kQmFaceSplitUnit, __LINE__);
    // The built curve runs like the UV curve. Orientations 1 and 0 mean that the edge runs the
    // other way, so the curve is reversed; 0 and 0 agree and need no reversal.
    if (coEdge->GetUVOrientation() != coEdge->GetOrientation())
      if (const uint32_t status = curve->Reverse(); status != 0)
        return QmToolTrace(status, kQmFaceSplitUnit, __LINE__);
    coEdge->GetEdge()->SetCurve(curve.Get());
  }
  return 0;
}

}  // namespace QmKernelTools

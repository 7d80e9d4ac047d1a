// The curve/surface intersection solver's work on one piece of the curve's
// cache against one patch of the surface's cache: Newton solves of
// C(t) = S(u, v) from starts estimated on the patch's tangent plane, the
// curve's ends and the pieces' creases projected on the patch, and the
// crossings of the patch's searched sides. A curve lying in the surface
// gives a row of points here, which the surface's intersection joins into
// ranges.
#include <algorithm>
#include <cmath>

#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/solvers/GxCurvePiecePair.h"
#include "geomlib/solvers/GxHullDistance.h"
#include "geomlib/solvers/GxSolveCurveOnPatch.h"
#include "geomlib/solvers/GxSurfaceGlobalSolvers.h"
#include "geomlib/surfaces/GxSurface.h"

GxCSIGlobalSolver::GxCSIGlobalSolver(GxTree* curveTree, GxCurveCache* curveCache, GxSurfaceCache* surfaceCache,
                                     uint32_t boundaryOnly, const GxExtent1d* interval, const GxExtent2d* domain)
    : GxGlobalSolver(curveTree, surfaceCache != nullptr ? surfaceCache->GetTree() : nullptr, 2),
      m_pCurveCache(curveCache),
      m_pSurfaceCache(surfaceCache),
      m_uiBoundaryOnly(boundaryOnly),
      m_pInterval(interval),
      m_pDomain(domain) {}

GxCSIGlobalSolver::~GxCSIGlobalSolver() = default;

GxStatus GxCSIGlobalSolver::LocalSolve(const GxNodeList& list, int* splitFurther) {
  *splitFurther = 0;
  if (!GxIsSurfaceStepType(m_eProblemType, {0})) return kGxNotAvailable;
  GxTreeNode* curveNode = list.nodes[0];
  GxTreeNode* surfaceNode = list.nodes[1];
  GxPreparedPatch patch;
  GxPreparedPiece piece;
  bool usable = false;
  GxStatus status = GxPreparePieceAndPatch(m_pCurveCache, m_pSurfaceCache, curveNode, m_pInterval, surfaceNode,
                                           m_pDomain, &piece, &patch, &usable);
  if (status != kGxSuccess || !usable) return status;
  // Boxes that overlap may still hold a piece and a patch whose slab
  // volumes lie farther apart than the tolerance: they cannot meet.
  const GxParallelepiped* pieceVolume = GxCurveCache::GetNodeVolume(curveNode);
  if (pieceVolume != nullptr && patch.record != nullptr &&
      GxVolumesApartBeyond(*pieceVolume, patch.record->m_oVolume, m_dTolerance))
    return kGxSuccess;
  // The hulls of their control points hug them closer still.
  GxHullNet pieceHull, patchHull;
  if (GxReadPieceHull(*m_pCurveCache, curveNode, &pieceHull) &&
      GxReadPatchHull(*m_pSurfaceCache, surfaceNode, 4, &patchHull) &&
      GxHullsApartBeyond(pieceHull, patchHull, m_dTolerance))
    return kGxSuccess;
  GxSolution storage[10];
  GxSolutionArray found(storage, 10);
  status = GxIntersectCurveWithPatch(*m_pSurfaceCache->GetSurface(), patch, *m_pCurveCache->GetCurve(), piece,
                                     m_dTolerance, m_uiBoundaryOnly != 0, found);
  if (status != kGxSuccess) return status;
  for (uint32_t i = 0; i < found.GetCount(); ++i) {
    GxSolution s = found[i];
    if (s.kind == kGxSolutionPoint && !GxSurfaceCache::IsParamInDomain(surfaceNode, s.a.t2, s.a.extra[0])) continue;
    s.paramCount = 3;
    s.nodes[0] = curveNode;
    s.nodes[1] = surfaceNode;
    AddSolution(s, kGxOrderByParams);
  }
  return kGxSuccess;
}

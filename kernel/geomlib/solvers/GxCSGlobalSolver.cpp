// The curve/surface distance solver's box test and its work on one piece
// of the curve's cache against one patch of the surface's cache: for the
// nearest points a meeting first, the pair pruned by the best distance,
// then the curve/patch local solves.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/solvers/GxBoxDirectionCone.h"
#include "geomlib/solvers/GxCurvePiecePair.h"
#include "geomlib/solvers/GxHullDistance.h"
#include "geomlib/solvers/GxSolveCurveOnPatch.h"
#include "geomlib/solvers/GxSurfaceGlobalSolvers.h"
#include "geomlib/solvers/GxSurfacePatchPreparation.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// The turning allowed beyond a piece's cached turning angle.
constexpr double kTurningAllowance = 0.05235987755982988;  // 3 degrees

double AngleBetween(GxVector3d a, GxVector3d b) {
  if (a.Normalize() != kGxSuccess || b.Normalize() != kGxSuccess) return 0.5 * std::numbers::pi;
  return std::acos(std::clamp(Dot(a, b), -1.0, 1.0));
}

}  // namespace

GxCSGlobalSolver::GxCSGlobalSolver(GxTree* curveTree, GxCurveCache* curveCache, GxSurfaceCache* surfaceCache,
                                   const GxExtent1d* interval, const GxExtent2d* domain, bool deferred)
    : GxGlobalSolver(curveTree,
                     surfaceCache == nullptr ? nullptr
                     : deferred              ? surfaceCache->GetSearchTree()
                                             : surfaceCache->GetTree(),
                     1),
      m_pCurveCache(curveCache),
      m_pSurfaceCache(surfaceCache),
      m_pInterval(interval),
      m_pDomain(domain),
      m_oDeferredSearch(surfaceCache, nullptr) {
  m_bNearestFirst = true;
}

GxCSGlobalSolver::~GxCSGlobalSolver() = default;

int GxCSGlobalSolver::ExcludesCommonNormal(GxTreeNode* curveNode, GxTreeNode* surfaceNode) {
  if (surfaceNode->m_uiKind != kGxSurfaceBezierLeaf && surfaceNode->m_uiKind != kGxSurfaceInteriorNode) return 0;
  GxVector3d axis;
  double half = 0.0;
  const GxStatus status = GxComputeBoxDirectionCone(surfaceNode->m_oBox, curveNode->m_oBox, &axis, &half);
  if (status != kGxSuccess) return status;
  if (half > 0.5 * std::numbers::pi) return 0;
  const GxDirectionCone* normals = m_pSurfaceCache->GetPatchNormalCone(surfaceNode);
  if (normals != nullptr && normals->ExcludesCone(axis, half)) return 1;
  if (curveNode->m_uiKind != kGxTreePiece && curveNode->m_uiKind != kGxTreeMergedRun) return 0;
  const GxCurvePieceRun* run = GxCurveCache::GetNodeRun(curveNode);
  if (run == nullptr || m_pCurveCache == nullptr) return kGxOutOfMemory;
  GxVector3d p0, p1;
  if (m_pCurveCache->GetPieceRangeEnds(curveNode, &p0, &p1) != kGxSuccess) return 0;
  const GxVector3d chord = p0 - p1;
  if (chord.SquaredLength() <= 1e-24) return 0;
  const double allowance = run->m_dTurningAngle * std::numbers::pi / 180.0 + kTurningAllowance;
  return std::fabs(AngleBetween(chord, axis) - 0.5 * std::numbers::pi) > allowance + half + 1e-6 ? 1 : 0;
}

int GxCSGlobalSolver::MayContainSolution(const GxNodeList& list) {
  // An extremum held by a border need not lie on a common normal.
  if (m_eProblemType == 5 && m_bExtrema) return GxGlobalSolver::MayContainSolution(list);
  if (m_eProblemType == 5 && ExcludesCommonNormal(list.nodes[0], list.nodes[1]) != 0) return 0;
  return GxGlobalSolver::MayContainSolution(list);
}

GxStatus GxCSGlobalSolver::LocalSolve(const GxNodeList& list, int* splitFurther) {
  *splitFurther = 0;
  if (!GxIsSurfaceStepType(m_eProblemType, {0, 3, 4, 5})) return kGxNotAvailable;
  GxTreeNode* curveNode = list.nodes[0];
  GxTreeNode* surfaceNode = list.nodes[1];
  if (GxSurfaceCache::IsDeferredLeaf(surfaceNode)) {
    // A patch whose refinement waits: for the nearest points the pair is
    // dropped whole where it lies beyond the best distance; else the patch
    // is refined and, split, searched again as its parts.
    if (m_pCurveCache == nullptr || m_pSurfaceCache == nullptr) return kGxOutOfMemory;
    GxHullNet pieceHull, patchHull;
    if (m_eProblemType == 3 &&
        GxPairBeyondBest(m_dBestValue, m_dTolerance, {curveNode, GxCurveCache::GetNodeVolume(curveNode), nullptr,
                                                      m_pCurveCache},
                         {surfaceNode, &GxSurfaceCache::GetPatch(surfaceNode)->m_oVolume, m_pSurfaceCache, nullptr},
                         &pieceHull, &patchHull))
      return kGxSuccess;
    const GxStatus status = m_pSurfaceCache->RefineDeferred(surfaceNode);
    if (status != kGxSuccess) return status;
    if (surfaceNode->HasChildren()) {
      *splitFurther = 1;
      return kGxSuccess;
    }
  }
  GxPreparedPatch patch;
  GxPreparedPiece piece;
  bool usable = false;
  GxStatus status = GxPreparePieceAndPatch(m_pCurveCache, m_pSurfaceCache, curveNode, m_pInterval, surfaceNode,
                                           m_pDomain, &piece, &patch, &usable);
  if (status != kGxSuccess || !usable) return status;
  const GxSurface& surface = *m_pSurfaceCache->GetSurface();
  const GxCurve& curve = *m_pCurveCache->GetCurve();
  const uint32_t type = m_eProblemType;
  const double tol = m_dTolerance;
  const auto record = [&](const GxSolutionArray& found, uint32_t order) {
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      GxSolution s = found[i];
      if (!GxSurfaceCache::IsParamInDomain(surfaceNode, s.a.t2, s.a.extra[0])) continue;
      s.paramCount = 3;
      s.nodes[0] = curveNode;
      s.nodes[1] = surfaceNode;
      AddSolution(s, order);
    }
  };
  GxSolution storage[10];
  GxSolutionArray found(storage, 10);
  if (type == 5 && m_bExtrema) {
    if ((status = AllowExtremaPairs()) != kGxSuccess) return status;
    // The meeting, the nearest and the farthest points of the pair, its
    // common normals.
    if (!GxBoxesApartBeyond(curveNode->m_oBox, surfaceNode->m_oBox, tol) &&
        (status = GxIntersectCurveWithPatch(surface, patch, curve, piece, tol, false, found)) != kGxSuccess)
      return status;
    for (const uint32_t kind : {3u, 4u})
      if ((status = GxSolveCurveOnPatch(surface, patch, curve, piece, tol, kind, false, found)) != kGxSuccess)
        return status;
    record(found, kGxOrderByFirstParam);
    return kGxSuccess;
  }
  if (type == 0) {
    // The meetings of the piece and the patch, within the tolerance.
    if ((status = GxIntersectCurveWithPatch(surface, patch, curve, piece, tol, false, found)) != kGxSuccess)
      return status;
    record(found, kGxOrderByParams);
    return kGxSuccess;
  }
  if (type == 3) {
    // A meeting is the nearest pair of all; then a pair farther apart than
    // the best distance found so far holds nothing nearer.
    if (!GxBoxesApartBeyond(curveNode->m_oBox, surfaceNode->m_oBox, tol)) {
      if ((status = GxIntersectCurveWithPatch(surface, patch, curve, piece, tol, false, found)) != kGxSuccess)
        return status;
      record(found, kGxOrderByValueThenParams);
      found.Empty();
    }
    GxHullNet pieceHull, patchHull;
    if (GxPairBeyondBest(m_dBestValue, tol, {curveNode, GxCurveCache::GetNodeVolume(curveNode), nullptr, m_pCurveCache},
                         {surfaceNode, patch.record != nullptr ? &patch.record->m_oVolume : nullptr, m_pSurfaceCache,
                          nullptr},
                         &pieceHull, &patchHull))
      return kGxSuccess;
  }
  const bool skipInterior = (type == 3 || type == 4) && ExcludesCommonNormal(curveNode, surfaceNode) == 1;
  if ((status = GxSolveCurveOnPatch(surface, patch, curve, piece, tol, type, skipInterior, found)) != kGxSuccess)
    return status;
  record(found, type == 3 || type == 4 || type == 9 ? kGxOrderByValueThenParams : kGxOrderByFirstParam);
  return kGxSuccess;
}

GxStatus GxCSGlobalSolver::AllowExtremaPairs() {
  if (m_bPairsCounted) return kGxSuccess;
  if (m_pCurveCache == nullptr || m_pSurfaceCache == nullptr || m_pCurveCache->GetTree() == nullptr ||
      m_pSurfaceCache->GetTree() == nullptr || m_pDomain == nullptr)
    return kGxOutOfMemory;
  uint64_t pieces = 0, patches = 0;
  GxStatus status = GxCountUsablePieces(*m_pCurveCache, m_pCurveCache->GetTree()->GetRoot(),
                                        m_pInterval != nullptr ? *m_pInterval : m_pCurveCache->GetInterval(), &pieces);
  if (status == kGxSuccess) status = GxCountUsablePatches(m_pSurfaceCache->GetTree()->GetRoot(), *m_pDomain, &patches);
  if (status != kGxSuccess) return status;
  // Counts of leaves stay far below 2^32, so neither product overflows.
  if (pieces * patches > kGxExtremaPairsPerLeaf * (pieces + patches)) return kGxNotAvailable;
  m_bPairsCounted = true;
  return kGxSuccess;
}

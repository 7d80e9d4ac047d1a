// The point/surface solver's work on the patches of the surface's
// evaluation cache: the normal-cone test of type 5 and the local solves of
// a patch cut to the domain.
#include <algorithm>
#include <cmath>

#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/solvers/GxHullDistance.h"
#include "geomlib/solvers/GxSolvePointOnPatch.h"
#include "geomlib/solvers/GxSurfaceGlobalSolvers.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// Whether no direction from the point to a corner of the volume is
// parallel to a normal of the cone (an empty cone of directions, the point
// at the corners, is never apart).
bool NormalsMissThePoint(const GxParallelepiped& volume, const GxDirectionCone* normals, const GxVector3d& point,
                         GxStatus* status) {
  *status = kGxSuccess;
  if (normals == nullptr) return false;
  GxVector3d corners[8];
  if (volume.GetCorners(corners) != kGxSuccess) return false;
  GxDirectionCone toward;
  for (const GxVector3d& c : corners) {
    const GxVector3d d = c - point;
    if (d.SquaredLength() <= 1e-12) continue;
    if ((*status = toward.AddDirection(d)) != kGxSuccess) return false;
  }
  return toward.IsDisjointFrom(*normals);
}

}  // namespace

GxSPGlobalSolver::GxSPGlobalSolver(GxTree* pointTree, GxSurfaceCache* cache, const GxExtent2d* domain, bool deferred)
    : GxGlobalSolver(pointTree,
                     cache == nullptr ? nullptr
                     : deferred       ? cache->GetSearchTree()
                                      : cache->GetTree(),
                     1),
      m_pCache(cache),
      m_pDomain(domain),
      m_oDeferredSearch(deferred ? cache : nullptr, nullptr) {}

GxSPGlobalSolver::~GxSPGlobalSolver() = default;

GxStatus GxSPGlobalSolver::SolveDomains(const GxNodeList& list) {
  return m_eProblemType == 3 ? SolveDomainsNearestFirst(list) : GxGlobalSolver::SolveDomains(list);
}

int GxSPGlobalSolver::MayContainSolution(const GxNodeList& list) {
  GxTreeNode* node = list.nodes[1];
  if (m_eProblemType == 5 && m_uiSought == kGxSeekMinima && m_dBestValue < kGxNoBound) {
    // Minima no farther than the bound: a node whose box lies beyond it
    // (plus the tolerance) on some axis holds none.
    GxExtent3d reach = node->m_oBox;
    reach.Enlarge(std::sqrt(std::max(m_dBestValue, 0.0)) + m_dTolerance);
    if (reach.IsSeparatedFrom(list.nodes[0]->m_oBox)) return 0;
  }
  if (m_eProblemType != 5 || node->m_uiKind != kGxSurfaceBezierLeaf || !node->HasChildren())
    return GxGlobalSolver::MayContainSolution(list);
  const GxSrfPatch* patch = GxSurfaceCache::GetPatch(node);
  if (patch == nullptr) return kGxOutOfMemory;
  const GxVector3d point = list.nodes[0]->m_oBox.m_oMin;
  if (patch->m_oVolume.DistanceToPoint(point) <= 1e-12) return GxGlobalSolver::MayContainSolution(list);
  // A foot held by the border of the domain need not lie on a normal; it
  // is sought only while the cache's boundary-search switch is on.
  const GxExtent2d box = patch->GetBox();
  const bool onBorder = m_pDomain != nullptr && (box.UMin() <= m_pDomain->UMin() || box.UMax() >= m_pDomain->UMax() ||
                                                 box.VMin() <= m_pDomain->VMin() || box.VMax() >= m_pDomain->VMax());
  if (onBorder && GxSurfaceCache::SearchesBoundaries(node)) return GxGlobalSolver::MayContainSolution(list);
  GxStatus status = kGxSuccess;
  if (NormalsMissThePoint(patch->m_oVolume, m_pCache->GetPatchNormalCone(node), point, &status)) return 0;
  if (status != kGxSuccess) return status;
  return GxGlobalSolver::MayContainSolution(list);
}

GxStatus GxSPGlobalSolver::LocalSolve(const GxNodeList& list, int* splitFurther) {
  *splitFurther = 0;
  if (!GxIsSurfaceStepType(m_eProblemType, {0, 3, 4, 5, 6})) return kGxNotAvailable;
  GxTreeNode* node = list.nodes[1];
  if (GxSurfaceCache::IsDeferredLeaf(node)) {
    // A patch whose refinement waits: for the nearest points it is dropped
    // whole where its volume lies beyond the best distance; else it is
    // refined and, split, searched again as its parts.
    if (m_pCache == nullptr) return kGxOutOfMemory;
    if (m_eProblemType == 3) {
      const double gap = std::max(0.0, GxSurfaceCache::GetPatch(node)->m_oVolume.DistanceToPoint(
                                           list.nodes[0]->m_oBox.m_oMin) -
                                           m_dTolerance);
      if (gap * gap > m_dBestValue) return kGxSuccess;
    }
    if (const GxStatus status = m_pCache->RefineDeferred(node); status != kGxSuccess) return status;
    if (node->HasChildren()) {
      *splitFurther = 1;
      return kGxSuccess;
    }
  }
  GxPreparedPatch patch;
  bool usable = false;
  GxStatus status = GxPrepareCachePatch(m_pCache, node, m_pDomain, &patch, &usable);
  if (status != kGxSuccess || !usable) return status;
  const GxSurface* surface = m_pCache->GetSurface();
  const uint32_t type = m_eProblemType;
  const double tol = m_dTolerance;
  const GxVector3d point = list.nodes[0]->m_oBox.m_oMin;
  const GxParallelepiped& volume = patch.record->m_oVolume;
  const double away = volume.DistanceToPoint(point);
  if (type == 3) {
    const double gap = std::max(0.0, away - tol);
    if (gap * gap > m_dBestValue) return kGxSuccess;
    // The hull of the patch's control points holds it closer than its
    // slab volume: a patch proven farther than the best distance found so
    // far plus the tolerance holds nothing nearer.
    if (m_dBestValue < 1e19) {
      GxHullNet hull, at;
      at.rows = at.columns = 1;
      at.points[0][0] = point.x, at.points[0][1] = point.y, at.points[0][2] = point.z, at.points[0][3] = 1.0;
      if (GxReadPatchHull(*m_pCache, node, 4, &hull) &&
          GxHullsApartBeyond(hull, at, std::sqrt(std::max(m_dBestValue, 0.0)) + tol))
        return kGxSuccess;
    }
  }
  if (type == 0 && away > tol) return kGxSuccess;
  if (type == 0 && !patch.boundaries) m_bUnsearchedBorders = true;
  bool interior = true;
  if ((type == 3 || type == 4 || type == 5) && away > tol) {
    if (NormalsMissThePoint(volume, m_pCache->GetPatchNormalCone(node), point, &status)) interior = false;
    if (status != kGxSuccess) return status;
  }
  GxSolution storage[5];
  GxSolutionArray found(storage, 5);
  const bool minima = type == 0 || type == 3 || (type == 5 && (m_uiSought & kGxSeekMinima) != 0);
  const bool maxima = type == 4 || (type == 5 && (m_uiSought & kGxSeekMaxima) != 0);
  if (minima) {
    const double useless = type == 3 && m_dBestValue < 1e19 ? std::sqrt(std::max(m_dBestValue, 0.0)) + tol : HUGE_VAL;
    if ((status = GxSolvePointOnPatch(*surface, patch, point, tol, type, interior, found, useless)) != kGxSuccess)
      return status;
  }
  if (maxima && (status = GxSolvePointOnPatchFarthest(*surface, patch, point, interior, found)) != kGxSuccess)
    return status;
  if (type == 6 &&
      (status = GxSolvePointOnPatchAtDistance(*surface, patch, point, m_dTargetDistance, tol, found)) != kGxSuccess)
    return status;
  for (uint32_t i = 0; i < found.GetCount(); ++i) {
    GxSolution s = found[i];
    if (!GxSurfaceCache::IsParamInDomain(node, s.a.t1, s.a.t2)) continue;
    s.paramCount = 2;
    s.nodes[0] = list.nodes[0];
    s.nodes[1] = node;
    AddSolution(s, type == 3 || type == 4 ? kGxOrderByValueThenParams : kGxOrderBeforeBothParams);
  }
  return kGxSuccess;
}

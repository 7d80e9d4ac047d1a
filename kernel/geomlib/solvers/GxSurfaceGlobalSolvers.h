#pragma once
// The surface solvers on the global search: point/surface problems
// (GxSPGlobalSolver, the point as a one-node tree first), curve/surface
// distance problems (GxCSGlobalSolver), surface/surface distance problems
// (GxSSGlobalSolver), curve/surface intersection (GxCSIGlobalSolver) and
// line/surface intersection (GxLSIGlobalSolver, the surface's tree alone),
// each over the patch trees of its surfaces' evaluation caches and the box
// trees of its curves' caches. Trees, caches, domains and intervals are
// the caller's and outlive the solver. The box tests and local solves of
// each are in its own file; what they share of a patch is in
// GxSurfacePatchPreparation.h, the patch-level solves in GxSolvePointOnPatch.h
// and GxSolveCurveOnPatch.h.
//
// Every record carries the operands' nodes; its parameters are (u, v) for
// a point, (t, u, v) for a curve or a line with a surface (t1, t2,
// extra[0]) and (u1, v1, u2, v2) for two surfaces.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/solvers/GxGlobalSolver.h"
#include "geomlib/solvers/GxSurfacePatchPreparation.h"

class GxCurveCache;
class GxSurfaceCache;

class QM_GEOMLIB_API GxSPGlobalSolver : public GxGlobalSolver {
 public:
  // deferred: the surface's tree as it stands, for a run that refines the
  // patches it reaches (GxSurfaceCache::BuildDeferred); else the whole
  // tree.
  GxSPGlobalSolver(GxTree* pointTree, GxSurfaceCache* cache, const GxExtent2d* domain, bool deferred = false);
  ~GxSPGlobalSolver() override;

  // The nearest points (type 3) search the nearest patches first
  // (SolveDomainsNearestFirst); the other types search depth first.
  GxStatus SolveDomains(const GxNodeList& list) override;
  // Type 5 drops patches whose normal cone holds no direction from the
  // point to the patch, except, while the cache searches boundaries, a
  // patch on the domain's border (it may hold a foot held by the border);
  // seeking the minima alone under a bound (the run's, squared), it drops
  // first every node whose box lies farther than the bound plus the
  // tolerance. The other types take the default box tests.
  int MayContainSolution(const GxNodeList& list) override;
  // One patch cut to the domain: pruned by the best distance (type 3: its
  // slab volume, then the hull of its control points) or the tolerance
  // (type 0), then the local solves on the patch (a patch whose refinement
  // waits is refined first and, split, searched again as its parts): the
  // minima of the distance (types 0 and 3), its maxima (type 4), the
  // extrema sought (type 5) and the points at the target distance (type
  // 6). Other types find nothing.
  GxStatus LocalSolve(const GxNodeList& list, int* splitFurther) override;

  // What type 5 looks for: kGxSeekMinima (the default), kGxSeekMaxima or
  // both.
  static constexpr uint32_t kGxSeekMinima = 1;
  static constexpr uint32_t kGxSeekMaxima = 2;
  void SetExtremaSought(uint32_t sought) { m_uiSought = sought; }
  // Whether a type-0 run came within the tolerance of a patch whose
  // cache left the domain's borders unsearched: only then may the same
  // run with the border search on (GxBorderSearchScope) answer otherwise,
  // as the rest of its walk and every farther patch do not depend on it.
  bool ReachedUnsearchedBorders() const { return m_bUnsearchedBorders; }

 private:
  GxSurfaceCache* m_pCache;
  const GxExtent2d* m_pDomain;
  uint32_t m_uiSought = kGxSeekMinima;
  bool m_bUnsearchedBorders = false;
  // The run holds nodes of the surface's tree: a request for the whole
  // tree meanwhile keeps its pairing.
  GxDeferredSearchScope m_oDeferredSearch;
};

class QM_GEOMLIB_API GxCSGlobalSolver : public GxGlobalSolver {
 public:
  // deferred: the surface's tree as it stands, for a nearest-point run
  // that refines the patches it reaches (GxSurfaceCache::BuildDeferred);
  // else the whole tree.
  GxCSGlobalSolver(GxTree* curveTree, GxCurveCache* curveCache, GxSurfaceCache* surfaceCache,
                   const GxExtent1d* interval, const GxExtent2d* domain, bool deferred = false);
  ~GxCSGlobalSolver() override;

  // Type 5 drops pairs that cannot hold a common normal (ExcludesCommonNormal).
  int MayContainSolution(const GxNodeList& list) override;
  // One piece against one patch: their meetings for type 0; else an
  // intersection first for the nearest points, then the curve/patch local
  // solves. A patch whose refinement waits (GxSurfaceCache::BuildDeferred)
  // is refined first and, split, searched again as its parts (the nearest
  // points drop the pair whole where it lies beyond the best distance).
  // The nearest points (type 3) search the nearest pairs first.
  GxStatus LocalSolve(const GxNodeList& list, int* splitFurther) override;
  // Nonzero when no segment between the piece and the patch can be normal
  // to the patch and perpendicular to the piece.
  int ExcludesCommonNormal(GxTreeNode* curveNode, GxTreeNode* surfaceNode);
  // Type 5 with extrema set: instead of every common normal, the
  // candidates of the local minima and maxima of the distance on every
  // pair (a meeting, the nearest and the farthest points of the pair, also
  // where a border holds them, and its common normals); the caller tells
  // minima, maxima and saddles apart.
  // No pair is pruned then, so the run first counts the usable pieces and
  // patches and stops with kGxNotAvailable, before any pair is solved,
  // when their pairs outnumber kGxExtremaPairsPerLeaf times the leaves.
  void SetExtremaSought(bool extrema) {
    m_bExtrema = extrema;
    m_bPairsCounted = false;
  }
  static constexpr uint64_t kGxExtremaPairsPerLeaf = 64;

 private:
  // Whether the pairs of the extrema search were counted and allowed.
  GxStatus AllowExtremaPairs();

  bool m_bExtrema = false;
  bool m_bPairsCounted = false;
  GxCurveCache* m_pCurveCache;
  GxSurfaceCache* m_pSurfaceCache;
  const GxExtent1d* m_pInterval;
  const GxExtent2d* m_pDomain;
  // The run holds nodes of the surface's tree: a request for the whole
  // tree meanwhile keeps its pairing.
  GxDeferredSearchScope m_oDeferredSearch;
};

class QM_GEOMLIB_API GxSSGlobalSolver : public GxGlobalSolver {
 public:
  // deferred: the trees as they stand, as for the curve/surface solver.
  GxSSGlobalSolver(GxSurfaceCache* cache1, GxSurfaceCache* cache2, const GxExtent2d* domain1,
                   const GxExtent2d* domain2, bool deferred = false);
  ~GxSSGlobalSolver() override;

  // Type 5 drops pairs whose normal cones cannot hold the direction
  // between them; the other types take the default box tests.
  int MayContainSolution(const GxNodeList& list) override;
  // One pair of patches: the pair itself for type 0, else an intersection
  // first for the nearest points, alternate projections for the nearest
  // and the farthest points, the sides of each patch against the other,
  // and a local solve from the patches' centres (for the nearest points
  // before the projections, which it spares when it finds a strict
  // minimum inside the pair). Patches whose refinement waits are refined
  // first as for the curve/surface solver. The nearest points (type 3)
  // search the nearest pairs first.
  GxStatus LocalSolve(const GxNodeList& list, int* splitFurther) override;
  // Type 5 with extrema set: the candidates of the local minima and maxima
  // of the distance on every pair, as for the curve/surface solver. No
  // pair is pruned then, so the run first counts the usable patches of
  // both surfaces and stops with kGxNotAvailable, before any pair is
  // solved, when their pairs outnumber kGxExtremaPairsPerPatch times the
  // patches (a surface of up to that many patches is always searched).
  void SetExtremaSought(bool extrema) {
    m_bExtrema = extrema;
    m_bPairsCounted = false;
  }
  static constexpr uint64_t kGxExtremaPairsPerPatch = 64;

 private:
  // The solves of one prepared pair for type 3, 4 or 5.
  GxStatus SolvePair(GxTreeNode* n1, GxTreeNode* n2, const GxPreparedPatch& p1, const GxPreparedPatch& p2,
                     uint32_t type);

  // Whether the pairs of the extrema search were counted and allowed.
  GxStatus AllowExtremaPairs();

  bool m_bExtrema = false;
  bool m_bPairsCounted = false;
  GxSurfaceCache* m_pCache1;
  GxSurfaceCache* m_pCache2;
  const GxExtent2d* m_pDomain1;
  const GxExtent2d* m_pDomain2;
  // The run holds nodes of both trees: a request for a whole tree
  // meanwhile keeps its pairing.
  GxDeferredSearchScope m_oDeferredSearch;
};

class QM_GEOMLIB_API GxCSIGlobalSolver : public GxGlobalSolver {
 public:
  // boundaryOnly: search only the crossings of the patches' sides (0 in
  // every caller here).
  GxCSIGlobalSolver(GxTree* curveTree, GxCurveCache* curveCache, GxSurfaceCache* surfaceCache, uint32_t boundaryOnly,
                    const GxExtent1d* interval, const GxExtent2d* domain);
  ~GxCSIGlobalSolver() override;

  // One piece against one patch: Newton solves from estimated starts, the
  // curve's ends on the patch, and a second start beside a tangential
  // meeting.
  GxStatus LocalSolve(const GxNodeList& list, int* splitFurther) override;

 private:
  GxCurveCache* m_pCurveCache;
  GxSurfaceCache* m_pSurfaceCache;
  uint32_t m_uiBoundaryOnly;
  const GxExtent1d* m_pInterval;
  const GxExtent2d* m_pDomain;
};

class QM_GEOMLIB_API GxLSIGlobalSolver : public GxGlobalSolver {
 public:
  // The line P + s D; interval null for an unbounded line; ray: only s >= 0.
  GxLSIGlobalSolver(GxSurfaceCache* cache, const GxExtent2d* domain, const GxVector3d& point,
                    const GxVector3d& direction, const GxExtent1d* interval, uint32_t ray, double lineTolerance);
  ~GxLSIGlobalSolver() override;

  // A patch is kept while the line (ray, segment) passes within its box's
  // sphere grown by the line tolerance.
  int MayContainSolution(const GxNodeList& list) override;
  // One patch: the line's entry into the grown box gives the start, Newton
  // solves on the patch, the line's ends, a second start beside a
  // tangential meeting.
  GxStatus LocalSolve(const GxNodeList& list, int* splitFurther) override;

 private:
  GxSurfaceCache* m_pCache;
  const GxExtent2d* m_pDomain;
  GxVector3d m_oPoint;
  GxVector3d m_oDirection;
  const GxExtent1d* m_pInterval;
  uint32_t m_uiRay;
  double m_dLineTolerance;
};

#pragma once
// What the surface solvers' local solves share of a patch: the patch cut
// to the solve's domain with the search state of its four sides, and of a
// curve piece the range cut to the solve's interval with the state of its
// two ends.
//
// A side or end state of 1 lies on the border of the domain (or interval),
// 2 on a crease of the surface inside it (continuity G0 or less), where a
// solve ended at the side is a solution too; 3 and above mark a smooth
// inner side, which the neighbouring patch covers.
#include <cstdint>
#include <initializer_list>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"

struct GxSrfPatch;
struct GxTreeNode;
class GxCurveCache;
class GxSurfaceCache;

inline constexpr uint32_t kGxSideOnBorder = 1;
inline constexpr uint32_t kGxSideOnCrease = 2;
inline constexpr uint32_t kGxSideInner = 3;

struct GxPreparedPatch {
  const GxSrfPatch* record = nullptr;
  GxExtent2d extent;
  // The solve's domain.
  GxExtent2d domain;
  // u min, u max, v min, v max.
  uint32_t sides[4] = {kGxSideInner, kGxSideInner, kGxSideInner, kGxSideInner};
  // The cache's boundary-search switch (GxSurfaceCache::SearchesBoundaries):
  // off, the border and crease sides are not searched, and a solve ended
  // on one counts only where it is a solution of the interior problem too.
  bool boundaries = true;
  // Whether side k is searched for solutions it holds.
  bool Searched(uint32_t k) const { return boundaries && sides[k] <= kGxSideOnCrease; }
  // Whether side k bounds the solve (the domain's border or a crease) but
  // the switch leaves it unsearched.
  bool Unsearched(uint32_t k) const { return !boundaries && sides[k] <= kGxSideOnCrease; }
};

struct GxPreparedPiece {
  GxExtent1d range;
  uint32_t ends[2] = {kGxSideInner, kGxSideInner};
};

// kGxOutOfMemory when the node has no record; kGxSuccess with usable false
// when the patch lies outside the trimmed face (GxSurfaceCache::IsPatchActive)
// or the domain, or meets the domain in a line or a point only.
QM_GEOMLIB_API GxStatus GxPrepareSurfacePatch(const GxTreeNode* node, const GxExtent2d& domain, GxPreparedPatch* out,
                                              bool* usable);
// The patches of the tree under the node that are usable for the domain
// (as GxPrepareSurfacePatch finds them), counting each node the search
// takes for a leaf; the first failure of a preparation.
QM_GEOMLIB_API GxStatus GxCountUsablePatches(const GxTreeNode* root, const GxExtent2d& domain, uint64_t* count);
// The same for a node of the cache; kGxOutOfMemory also without the cache,
// its surface or the domain.
QM_GEOMLIB_API GxStatus GxPrepareCachePatch(const GxSurfaceCache* cache, const GxTreeNode* node,
                                            const GxExtent2d* domain, GxPreparedPatch* out, bool* usable);
// The same for a node of a curve cache against the interval.
QM_GEOMLIB_API GxStatus GxPrepareCurvePiece(const GxCurveCache& cache, const GxTreeNode* node,
                                            const GxExtent1d& interval, GxPreparedPiece* out, bool* usable);
// The pieces of the curve tree under the node that are usable for the
// interval (as GxPrepareCurvePiece finds them), counted the same way.
QM_GEOMLIB_API GxStatus GxCountUsablePieces(const GxCurveCache& cache, const GxTreeNode* root,
                                           const GxExtent1d& interval, uint64_t* count);
// Both of a curve node and a surface node, the piece first (the interval
// null: the cache's); kGxOutOfMemory when a cache, its curve or surface,
// the domain or a node's record is missing.
QM_GEOMLIB_API GxStatus GxPreparePieceAndPatch(const GxCurveCache* curveCache, const GxSurfaceCache* surfaceCache,
                                               const GxTreeNode* curveNode, const GxExtent1d* interval,
                                               const GxTreeNode* surfaceNode, const GxExtent2d* domain,
                                               GxPreparedPiece* piece, GxPreparedPatch* patch, bool* usable);
// Whether (u, v) lies on a side the patch's boundary-search switch leaves
// unsearched: a border or crease side of its extent, or the border of the
// domain (which a solve taken on past the patch may reach). A solve ended
// there counts only where it also solves the interior problem. false
// while the switch is on.
QM_GEOMLIB_API bool GxIsOnUnsearchedSide(const GxPreparedPatch& patch, double u, double v);
// Whether the problem type is one of those a surface solver's local step
// solves; the steps end a run of any other type with kGxNotAvailable
// rather than report solutions of another problem.
inline bool GxIsSurfaceStepType(uint32_t type, std::initializer_list<uint32_t> solved) {
  for (const uint32_t t : solved)
    if (t == type) return true;
  return false;
}
// Whether (u, v) lies on side k of the extent, within (|x| + 1) 1e-12.
QM_GEOMLIB_API bool GxIsOnPatchSide(const GxExtent2d& extent, uint32_t k, double u, double v);

#pragma once
// A lower bound of the distance between two Bezier patches or pieces from
// the convex hulls of their control points, which hold them; halves of
// them (split at their middles) where the whole hulls come too near. The
// distance solvers prune a pair, or a side of a patch, with it where the
// cache's boxes and slab volumes still let it through.
#include <cstdint>

#include "geomlib/base/GxExport.h"

class GxCurveCache;
class GxParallelepiped;
class GxSurfaceCache;
struct GxTreeNode;

// The largest count of control points read here.
inline constexpr uint32_t kGxHullMaxPoints = 36;

// A net of rows x columns homogeneous control points (x w, y w, z w, w),
// rows running with the first parameter; one row for a curve. Splittable
// when it is one Bezier patch or piece (a run of pieces is not).
struct GxHullNet {
  double points[kGxHullMaxPoints][4];
  uint32_t rows = 0;
  uint32_t columns = 0;
  bool splittable = false;
  double* At(uint32_t i, uint32_t j) { return points[i * columns + j]; }
  const double* At(uint32_t i, uint32_t j) const { return points[i * columns + j]; }
};

// The control net of a leaf's Bezier patch, for a cache whose patches are
// the surface's own (an approximating net need not hold the surface); of
// side k (0, 1: u at its minimum, maximum; 2, 3: v likewise) only, when k
// is below 4. False, with an empty net, when the net is too large for the
// room, a weight is not positive or a point is not finite.
QM_GEOMLIB_API bool GxReadPatchHull(const GxSurfaceCache& cache, const GxTreeNode* node, uint32_t k, GxHullNet* out);
// The control polygon of the Bezier pieces under a node of a curve cache's
// tree (false for an adapter's pieces, which have none).
QM_GEOMLIB_API bool GxReadPieceHull(const GxCurveCache& cache, const GxTreeNode* node, GxHullNet* out);

// Whether a and b are proven farther apart than reach: their hulls are,
// or every pair of halves (quarters, ...) of them is, within a bounded
// number of hull tests. False when two of their corners (which lie on the
// patches and pieces) come within reach, or the work runs out.
QM_GEOMLIB_API bool GxHullsApartBeyond(const GxHullNet& a, const GxHullNet& b, double reach);

// A leaf of a nearest-point run's pair as the prune below reads it: its
// node (and the node's box), its slab volume (null: none) and the cache its
// hull comes from, a surface cache's patch or else a curve cache's pieces.
struct GxPruneLeaf {
  const GxTreeNode* node = nullptr;
  const GxParallelepiped* volume = nullptr;
  const GxSurfaceCache* surface = nullptr;
  const GxCurveCache* curve = nullptr;
};
// The prune of the curve/surface and surface/surface nearest-point runs:
// whether, with a bound (the best distance found, squared) below 1e19, the
// pair lies farther apart than the best distance and the tolerance, by the
// nodes' boxes, then their slab volumes (where both have one), then the
// hulls of their control nets. The hulls are read into hullA and hullB as
// the test comes to them, a's first (left empty otherwise), for the
// caller's own tests.
QM_GEOMLIB_API bool GxPairBeyondBest(double bound, double tolerance, const GxPruneLeaf& a, const GxPruneLeaf& b,
                                     GxHullNet* hullA, GxHullNet* hullB);

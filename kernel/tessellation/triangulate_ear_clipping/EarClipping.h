#pragma once
// Ear-clipping triangulation of closed loops of point indices in the
// plane, the best-scoring ear first. Loops with holes are reduced to one
// loop by bridges; loops tied together by enforced segments are split or
// joined along the segments first, and every resulting loop is clipped.
//
// Cost: an ear test looks only at the reflex vertices of the ring, so one
// loop of n vertices with r reflex ones costs O(n r) point-in-triangle
// tests (counted by IntruderTests()), O(n log n) for the queue.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/QmKernelExport.h"
#include "tessellation/TriangleIndices.h"
#include "tessellation/triangulate_ear_clipping/Polyline2d.h"

namespace kernel::tessellation::triangulate_ear_clipping {

using Triangles = std::vector<QmKernel::Tessellation::TriangleIndices>;
using EarScore = std::function<double(uint32_t, uint32_t, uint32_t)>;

// An edge that the triangulation must contain: a loop point and a point of
// another loop (or of the same loop), with its squared length.
struct EnforcedSegment {
  uint32_t loopPoint = 0;
  uint32_t cellPoint = 0;
  double squaredDistance = 0.0;
};

class QM_KERNEL_API EarClipping {
 public:
  // Installs the default ear score (twice the triangle's area) and the
  // tolerance 1e-12.
  explicit EarClipping(PointAccessor2d accessor);

  // One simple closed loop: 0, 20 not a valid loop, -1 stuck (traced; the
  // triangles made so far stay).
  int32_t Triangulate(const std::vector<uint32_t>& loop, Triangles& out);
  // Outer loop first, then holes of the opposite orientation.
  int32_t TriangulateWithHoles(const std::vector<std::vector<uint32_t>>& loops, Triangles& out);
  // Loops (outer first) and the segments that must become edges.
  int32_t TriangulateWithSegments(const std::vector<std::vector<uint32_t>>& loops,
                                  const std::vector<EnforcedSegment>& segments, Triangles& out);

  // Closed with at least 3 distinct vertices.
  static bool IsValidLoop(const std::vector<uint32_t>& loop);

  EarScore earScore;
  double tolerance = 1e-12;
  // Whether a hole whose bridge from its rightmost vertex crosses another
  // loop (a hole between loops beside it) is bridged from the nearest pair
  // of vertices whose bridge crosses none; otherwise the clipping with
  // segments fails there.
  bool bridgeAroundLoops = false;
  // A vertex closer to an ear's diagonal than this share of the diagonal's
  // length blocks the ear (0: only a vertex inside it does): the diagonal
  // would pass along the vertex and leave a triangle without width there.
  // When no ear is left but such blocked ones, they are taken after all.
  double diagonalClearance = 0.0;

  // Point-in-triangle tests of the ear tests since construction.
  uint64_t IntruderTests() const { return m_uiIntruderTests; }

  // Clips one loop with the given orientation (no validity check).
  int32_t ClipLoop(const std::vector<uint32_t>& loop, bool counterClockwise, Triangles& out);

 private:
  struct Context;
  int32_t MergeHoles(Context& context, std::vector<uint32_t>& merged);
  bool BridgeLoops(Context& context, uint32_t a, uint32_t b, bool outer, bool& handled);
  bool SplitLoopBySegment(Context& context, uint32_t a, uint32_t b, bool outer, bool& handled);
  int32_t BridgeHoleIntoContainingLoop(Context& context, size_t hole);
  bool SpliceAtSharedVertex(Context& context, size_t hole, bool outer);
  bool IsInCone(const std::vector<uint32_t>& loop, size_t position, uint32_t a, uint32_t b, bool outer) const;
  bool IsSegmentFreeOfAllLoops(const Context& context, uint32_t a, uint32_t b) const;
  Polyline2d View(const std::vector<uint32_t>& loop) const { return Polyline2d(&loop, m_accessor); }
  bool MarkOf(const std::vector<uint32_t>& loop) const { return View(loop).SignedArea() > 0.0; }

  PointAccessor2d m_accessor;
  uint64_t m_uiIntruderTests = 0;
};

}  // namespace kernel::tessellation::triangulate_ear_clipping

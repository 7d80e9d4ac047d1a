#pragma once
// A read-only view of a polyline in the plane: a vector of 32-bit point
// indices (not owned; it must outlive the view) and an accessor turning an
// index into a 2D point. Closed: at least 2 entries, the last repeating the
// first. Open or too short polylines give neutral answers (area 0,
// outside, empty box, position 0, not free).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"

namespace kernel::tessellation::triangulate_ear_clipping {

using PointAccessor2d = std::function<const QmgVector2d&(uint32_t)>;

class QM_KERNEL_API Polyline2d {
 public:
  Polyline2d(const std::vector<uint32_t>* indices, PointAccessor2d accessor);

  bool IsClosed() const;
  // Positive for a counter-clockwise loop.
  double SignedArea() const;
  // 0 outside, 1 inside, 2 within the tolerance of an edge.
  int Classify(const QmgVector2d& point, double tolerance) const;
  QmgDomain BoundingBox() const;
  // The position of the rightmost entry (ties: the smaller point index).
  size_t RightmostVertex(double tolerance) const;
  // No edge crosses the segment (touching at a shared end is forgiven).
  bool IsSegmentFree(const QmgVector2d& a, const QmgVector2d& b, double tolerance) const;
  // The rightmost vertex (nearest among equally far right ones) right of
  // the point that a segment from it reaches without crossing an edge: 0
  // with its position, -1 none, 20 not closed (traced).
  int32_t FindVisibleVertex(uint32_t pointIndex, double tolerance, size_t& position) const;
  // "STRIPE x y 0. ... ENDSTRIPE name".
  void Write(std::ostream& stream, const char* name) const;

 private:
  const QmgVector2d& At(size_t position) const { return m_accessor((*m_pIndices)[position]); }
  // Whether the edge E0-E1 blocks the segment a-b.
  static bool Blocks(const QmgVector2d& a, const QmgVector2d& b, const QmgVector2d& e0, const QmgVector2d& e1,
                     double tolerance);

  const std::vector<uint32_t>* m_pIndices;
  PointAccessor2d m_accessor;
};

}  // namespace kernel::tessellation::triangulate_ear_clipping

#pragma once
// One cell of a face's quad tree: an axis-aligned rectangle of parameter
// space whose corners are points of the face's pool and whose sides lie on
// boundary lines. Corners: A (umin, vmin), B (umax, vmin), C (umin, vmax),
// D (umax, vmax); sides bottom A-B, right B-D, top C-D, left A-C. A split
// creates the new points and lines and registers the points on the sides
// (and across a closed seam), so neighbours of other sizes stay conforming.
#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "tessellation/quadtreetessellation/PoolOfBoundaryLines.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"

class QmgSurface;

namespace kernel::tessellation::quadtreetessellation {

// The normal tolerance of the points a split adds.
inline constexpr double kCellPointNormalTolerance = 1e-6;

struct QM_KERNEL_API QuadCell {
  enum Side { kBottom = 0, kRight = 1, kTop = 2, kLeft = 3 };
  enum Corner { kA = 0, kB = 1, kC = 2, kD = 3 };

  std::array<uint32_t, 4> sides{};
  std::array<uint32_t, 4> corners{};
  QmgVector2d centre;
  int32_t level = 0;
  uint32_t childCount = 0;

  // Two children (left then right, or bottom then top); 20 for a fraction
  // outside (0, 1).
  static int32_t SplitU(const QuadCell& cell, const QmgSurface& surface, PoolOfEvaluatedSurfacePoint& pool,
                        PoolOfBoundaryLines& lines, std::array<QuadCell, 2>& children, double t);
  static int32_t SplitV(const QuadCell& cell, const QmgSurface& surface, PoolOfEvaluatedSurfacePoint& pool,
                        PoolOfBoundaryLines& lines, std::array<QuadCell, 2>& children, double t);
  // Four children: lower-left, lower-right, upper-left, upper-right. The
  // surface at the point they share (SplitPoint), when evaluated already,
  // is taken where its UV is that point's.
  static int32_t SplitUV(const QuadCell& cell, const QmgSurface& surface, PoolOfEvaluatedSurfacePoint& pool,
                         PoolOfBoundaryLines& lines, std::array<QuadCell, 4>& children, double tu, double tv,
                         const EvaluatedSurfacePoint* known = nullptr);
  // The UV the four children of SplitUV share.
  static QmgVector2d SplitPoint(const QuadCell& cell, const PoolOfEvaluatedSurfacePoint& pool, double tu, double tv);
  // 20 for more than 4 children.
  static int32_t SetChildren(QuadCell& cell, const std::vector<uint32_t>& children);
  // Registers the point on the side line and, across a closed seam, its
  // twin position on the twin line.
  static int32_t AddSidePoint(uint32_t side, uint32_t point, const QmgSurface& surface,
                              PoolOfEvaluatedSurfacePoint& pool, PoolOfBoundaryLines& lines);
  // UV of A and of D.
  QmgDomain GetBox(const PoolOfEvaluatedSurfacePoint& pool) const;
  // A, the bottom side to B, the right side to D, the top side back to C,
  // the left side back to A: counter-clockwise and closed (in place of
  // what polygon held).
  void GetPolygon(const PoolOfBoundaryLines& lines, std::vector<uint32_t>& polygon) const;
  std::set<uint32_t> GetBoundaryPoints(const PoolOfBoundaryLines& lines) const;
};

}  // namespace kernel::tessellation::quadtreetessellation

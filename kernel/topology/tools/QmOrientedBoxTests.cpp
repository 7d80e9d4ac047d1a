/*
 * Builds box corners from axes and intervals, and decides containment and contact of two boxes by
 * testing the corners of one against the intervals of the other.
 */
#include "topology/tools/QmOrientedBoxTests.h"

namespace {

// The corner in corner order n (0 .. 7).
QmgVector3d stCorner(const QmgOrientedBox& box, int n) {
  static const int kSelectors[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  QmgVector3d corner;
  return GetOrientedBoxCorner(box, corner, kSelectors[n][0], kSelectors[n][1], kSelectors[n][2]);
}

bool stIsPointInside(const QmgVector3d& point, const QmgOrientedBox& box, double tolerance) {
  for (int axis = 0; axis < 3; ++axis) {
    // The dot product recovers a box coordinate only if the axes are perpendicular unit vectors.
    // With an interval of 0 to 10 and tolerance 0.1, -0.05 passes and -0.1 does not.
    const double c = point.Dot(box.m_axes[axis]);
    if (!(c > box.m_intervals[axis].m_dMin - tolerance && c < box.m_intervals[axis].m_dMax + tolerance)) return false;
  }
  return true;
}

bool stIsAnyCornerInside(const QmgOrientedBox& a, const QmgOrientedBox& b, double tolerance) {
  for (int n = 0; n < 8; ++n)
    if (stIsPointInside(stCorner(a, n), b, tolerance)) return true;
  return false;
}

}  // namespace

QmgVector3d& GetOrientedBoxCorner(const QmgOrientedBox& box, QmgVector3d& out, int i, int j, int k) {
  const int selectors[3] = {i, j, k};
  // out is cleared before the axes are read, so it must not refer to one of the box's own axes.
  out = QmgVector3d(0, 0, 0);
  for (int axis = 0; axis < 3; ++axis) {
    const QmgInterval& interval = box.m_intervals[axis];
    const double c = interval.m_dMin + selectors[axis] * interval.Length();
    out = out + box.m_axes[axis] * c;
  }
  return out;
}

int GetOrientedBoxCorners(const QmgOrientedBox& box, QmgVector3d out[8]) {
  if (box.IsEmpty()) return -1;
  for (int n = 0; n < 8; ++n) out[n] = stCorner(box, n);
  return 0;
}

bool IsOrientedBoxInside(const QmgOrientedBox& a, const QmgOrientedBox& b, double tolerance) {
  // Eight corners suffice because the widened box is convex.
  for (int n = 0; n < 8; ++n)
    if (!stIsPointInside(stCorner(a, n), b, tolerance)) return false;
  return true;
}

bool DoOrientedBoxesTouch(const QmgOrientedBox& a, const QmgOrientedBox& b, double tolerance) {
  // Both directions are needed: when b lies well within a, no corner of a is inside b.
  return stIsAnyCornerInside(a, b, tolerance) || stIsAnyCornerInside(b, a, tolerance);
}

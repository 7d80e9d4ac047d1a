#pragma once
// QmTessFrameBox: the extent of a set of points along three axes: the
// axes (three doubles each) and one interval (minimum, maximum) per axis.
// An interval whose maximum is below its minimum is empty; the default is
// the unit axes with three empty intervals.
#include <cstdint>

struct QmTessFrameBox {
  double m_adAxes[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
  double m_adIntervals[3][2] = {{1.0, -1.0}, {1.0, -1.0}, {1.0, -1.0}};

  bool IsEmpty(int axis) const { return m_adIntervals[axis][1] < m_adIntervals[axis][0]; }
  // Maximum - minimum, 0 for an empty interval.
  double Extent(int axis) const { return IsEmpty(axis) ? 0.0 : m_adIntervals[axis][1] - m_adIntervals[axis][0]; }
  void Extend(int axis, double value) {
    double* interval = m_adIntervals[axis];
    if (IsEmpty(axis)) {
      interval[0] = interval[1] = value;
    } else if (value < interval[0]) {
      interval[0] = value;
    } else if (value > interval[1]) {
      interval[1] = value;
    }
  }
};

// Extends each interval by the point's projection on its axis. Returns 0.
inline int32_t ExtendFrameBoxWithPoint(QmTessFrameBox& box, const double point[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    const double* a = box.m_adAxes[axis];
    box.Extend(axis, a[0] * point[0] + a[1] * point[1] + a[2] * point[2]);
  }
  return 0;
}

// The box/line test: the slabs of the three axes, each giving the interval
// of line parameters inside it; the line meets the box when the intervals
// share a parameter.
#include <algorithm>
#include <cmath>
#include <limits>

#include "qmkgeom/QmgBox.h"

bool QmgBox::MeetsLine(const QmgVector3d& point, const QmgVector3d& direction) const {
  if (!IsValid()) return false;
  const double p[3] = {point.m_dX, point.m_dY, point.m_dZ};
  const double d[3] = {direction.m_dX, direction.m_dY, direction.m_dZ};
  const double lo[3] = {m_min.m_dX, m_min.m_dY, m_min.m_dZ};
  const double hi[3] = {m_max.m_dX, m_max.m_dY, m_max.m_dZ};
  double enter = -std::numeric_limits<double>::infinity(), leave = std::numeric_limits<double>::infinity();
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(p[k]) || !std::isfinite(d[k])) return false;
    if (d[k] == 0.0) {
      if (p[k] < lo[k] || p[k] > hi[k]) return false;
      continue;
    }
    double a = (lo[k] - p[k]) / d[k], b = (hi[k] - p[k]) / d[k];
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
    if (enter > leave) return false;
  }
  return true;
}

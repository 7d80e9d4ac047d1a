/*
 * Computes angles, unit vectors and segment order by plain arithmetic on the arguments, with no
 * state kept between calls. Normalising and segment ordering write their results back into the
 * caller's vectors.
 */
#include "markup/tess/QmMarkupGeometryHelpers.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {
constexpr double kTolerance = 1e-12;
constexpr double kSquaredTolerance = 1e-24;
}  // namespace

double GetAngle2dDegrees(const QmgVector2d& v) {
  const double x = v.m_dX, y = v.m_dY;
  if (std::fabs(y) < kTolerance) return std::fabs(x) >= kTolerance && x < 0.0 ? 180.0 : 0.0;
  if (std::fabs(x) < kTolerance) return y < 0.0 ? 270.0 : 90.0;
  // atan covers only -90 to 90 degrees, so the left half-plane gets half a turn more and a
  // negative rest a full one: (-1, -1) gives 45 + 180 = 225, (1, -1) gives -45 + 360 = 315.
  double a = std::atan(y / x);
  if (x < 0.0) a += std::numbers::pi;
  if (a < 0.0) a += 2.0 * std::numbers::pi;
  return a * 180.0 / std::numbers::pi;
}

int32_t Normalize2d(QmgVector2d& v) {
  const double s = v.m_dX * v.m_dX + 0.0 + v.m_dY * v.m_dY;
  if (s > kSquaredTolerance) {
    const double length = std::sqrt(s);
    v.m_dX /= length;
    v.m_dY /= length;
    return 0;
  }
  v.m_dX = 0.0;
  v.m_dY = 0.0;
  return -1;
}

int32_t Normalize3d(QmgVector3d& v) {
  const double s = v.m_dX * v.m_dX + 0.0 + v.m_dY * v.m_dY + v.m_dZ * v.m_dZ;
  if (s > kSquaredTolerance) {
    const double length = std::sqrt(s);
    v.m_dX /= length;
    v.m_dY /= length;
    v.m_dZ /= length;
    return 0;
  }
  v.m_dX = 0.0;
  v.m_dY = 0.0;
  v.m_dZ = 0.0;
  return -1;
}

bool AlignSegmentDirection(const QmgVector2d& a, const QmgVector2d& b, QmgVector2d& p, QmgVector2d& q,
                           QmgVector2d& out) {
  out = b;
  // A perpendicular pair gives exactly 0 here and keeps its order.
  if ((b.m_dX - a.m_dX) * (q.m_dX - p.m_dX) + (b.m_dY - a.m_dY) * (q.m_dY - p.m_dY) < 0.0) {
    out = a;
    std::swap(p, q);
  }
  return (q.m_dX - b.m_dX) * (p.m_dX - a.m_dX) + (q.m_dY - b.m_dY) * (p.m_dY - a.m_dY) < 0.0;
}

#pragma once
// Small private helpers shared by the curve and surface classes: failure
// tracing, angle constants, derivative cycles of cos and sin, finite
// checks and lengths.
#include <cmath>
#include <cstdint>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgVector3d.h"

namespace qmg_geometry {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 6.28318530717958647692;
inline constexpr double kDegree = kPi / 180.0;

// Traces the failure at the caller's place and returns the status.
inline uint32_t Fail(uint32_t status, const char16_t* source, int line) {
  QmKGeomTraceError(status, source, line, 0);
  return status;
}

// k-th derivative of cos and sin at x.
inline double DCos(uint32_t k, double x) {
  switch (k & 3u) {
    case 0: return std::cos(x);
    case 1: return -std::sin(x);
    case 2: return -std::cos(x);
    default: return std::sin(x);
  }
}
inline double DSin(uint32_t k, double x) {
  switch (k & 3u) {
    case 0: return std::sin(x);
    case 1: return std::cos(x);
    case 2: return -std::sin(x);
    default: return -std::cos(x);
  }
}

// cos and sin of one angle, computed once, with their k-th derivatives:
// evaluations that need several derivative orders at the same angle use
// this instead of calling the trigonometric functions for every entry.
struct TrigAt {
  double c, s;
  explicit TrigAt(double x) : c(std::cos(x)), s(std::sin(x)) {}
  double DCos(uint32_t k) const {
    switch (k & 3u) {
      case 0: return c;
      case 1: return -s;
      case 2: return -c;
      default: return s;
    }
  }
  double DSin(uint32_t k) const {
    switch (k & 3u) {
      case 0: return s;
      case 1: return c;
      case 2: return -s;
      default: return -c;
    }
  }
};

inline bool IsFinite(double v) { return std::isfinite(v); }
inline bool IsFinite(const QmgVector3d& v) {
  return std::isfinite(v.m_dX) && std::isfinite(v.m_dY) && std::isfinite(v.m_dZ);
}
inline double Length(const QmgVector3d& v) { return std::sqrt(v.SquaredLength()); }
inline double Distance(const QmgVector3d& a, const QmgVector3d& b) { return Length(a - b); }

}  // namespace qmg_geometry

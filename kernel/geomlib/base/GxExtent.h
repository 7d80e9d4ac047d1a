#pragma once
// Parameter intervals and boxes. 1e20 stands for an absent bound; the empty
// interval is [1e20, -1e20].
#include <cmath>

#include "geomlib/base/GxExport.h"

inline constexpr double kGxNoBound = 1e20;

struct GxExtent1d {
  double m_dMin = kGxNoBound;
  double m_dMax = -kGxNoBound;
  bool IsEmpty() const { return !(m_dMin <= m_dMax); }
  void Add(double value) {
    if (value < m_dMin) m_dMin = value;
    if (value > m_dMax) m_dMax = value;
  }
  double Length() const { return IsEmpty() ? 0.0 : m_dMax - m_dMin; }
};

class QM_GEOMLIB_API GxExtent2d {
 public:
  GxExtent2d() = default;
  // Keeps the bounds when both directions are ordered, else the empty box.
  GxExtent2d(double uMin, double vMin, double uMax, double vMax) {
    if (uMax >= uMin && vMax >= vMin) {
      m_dUMin = uMin;
      m_dVMin = vMin;
      m_dUMax = uMax;
      m_dVMax = vMax;
    }
  }
  virtual ~GxExtent2d();

  double UMin() const { return m_dUMin; }
  double VMin() const { return m_dVMin; }
  double UMax() const { return m_dUMax; }
  double VMax() const { return m_dVMax; }
  // This box lies in the other one, within (|min| + 1 + |max|) x 1e-12 per
  // direction.
  bool IsInside(const GxExtent2d& other) const;

 private:
  double m_dUMin = kGxNoBound;
  double m_dVMin = kGxNoBound;
  double m_dUMax = -kGxNoBound;
  double m_dVMax = -kGxNoBound;
};

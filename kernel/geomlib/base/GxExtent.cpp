/*
 * Tests whether one parameter box lies in another, with a slack scaled by this box's own bounds.
 */
#include "geomlib/base/GxExtent.h"

GxExtent2d::~GxExtent2d() = default;

bool GxExtent2d::IsInside(const GxExtent2d& other) const {
  // For u from 0 to 9 the slack is 1e-11.
  const double tu = (std::fabs(m_dUMin) + 1.0 + std::fabs(m_dUMax)) * 1e-12;
  const double tv = (std::fabs(m_dVMin) + 1.0 + std::fabs(m_dVMax)) * 1e-12;
  return other.m_dUMin - tu <= m_dUMin && other.m_dVMin - tv <= m_dVMin && m_dUMax <= other.m_dUMax + tu &&
         m_dVMax <= other.m_dVMax + tv;
}

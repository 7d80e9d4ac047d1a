#pragma once
// A sum compensated for the rounding of each addition (Neumaier), so that
// many small terms add up to tight tolerances on large totals.
#include <cmath>

class QmgCompensatedSum {
 public:
  void Add(double value) {
    const double t = m_dSum + value;
    m_dCarry += std::fabs(m_dSum) >= std::fabs(value) ? (m_dSum - t) + value : (value - t) + m_dSum;
    m_dSum = t;
  }
  double Value() const { return m_dSum + m_dCarry; }

 private:
  double m_dSum = 0.0;
  double m_dCarry = 0.0;
};

#pragma once
// Whether two parameter intervals are the same for the B-rep conversions:
// they are unless an end of one lies beyond the other's by more than
// (|a0| + |a1| + 1)·1e-12, measured on the interval it leaves.
#include <cmath>

inline bool QmGxSameInterval(double a0, double a1, double b0, double b1) {
  const double da = (std::fabs(a0) + std::fabs(a1) + 1.0) * 1e-12;
  const double db = (std::fabs(b0) + std::fabs(b1) + 1.0) * 1e-12;
  return !(a0 + da < b0 || b1 < a1 - da || b0 + db < a0 || a1 < b1 - db);
}

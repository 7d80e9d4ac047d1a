/*
 * Normalises vectors and orders points by value; results go through locals before out is written,
 * so input and output may share storage.
 */
#include "accessor/visitor/QmVisitorHelpers.h"

#include <cmath>

bool NormalizeVector3(const double v[3], double out[3], const double* fallback, double tolerance) {
  const double s = ((v[0] * v[0] + 0.0) + v[1] * v[1]) + v[2] * v[2];
  if (s > tolerance) {
    const double length = std::sqrt(s);
    const double x = v[0] / length, y = v[1] / length, z = v[2] / length;
    out[0] = x;
    out[1] = y;
    out[2] = z;
    return true;
  }
  const double* source = fallback != nullptr ? fallback : v;
  const double x = source[0], y = source[1], z = source[2];
  out[0] = x;
  out[1] = y;
  out[2] = z;
  return false;
}

bool PointLess(const double a[3], const double b[3]) {
  uint32_t greater = 0, less = 0;
  for (int i = 0; i < 3; ++i) {
    if (b[i] > a[i]) greater |= 1u << i;
    if (a[i] > b[i]) less |= 1u << i;
  }
  // Bit 2 stands for z and outweighs the lower bits: a = (5, 0, 1) and b = (0, 0, 2) give greater
  // 4 and less 1, so a comes first.
  return greater > less;
}

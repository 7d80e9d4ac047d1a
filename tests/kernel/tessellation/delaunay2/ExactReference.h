/*
 * Gives the exact sign of the orientation and in-circle determinants, free of rounding. Each
 * coordinate becomes an integer by one common scaling, differences and products are then formed
 * without loss, and only the sign of the total is returned. Since the scale is positive, it never
 * changes that sign.
 */
#pragma once
// A small exact reference for the predicate tests: doubles converted to
// big integers (multiples of 2^-400) and the determinants evaluated with
// schoolbook big-integer arithmetic. Slow and simple on purpose.
#include <cmath>
#include <cstdint>
#include <vector>

namespace delaunaytest {

// Sign and magnitude are held apart. The scale is not stored: a product of two converted values
// counts in units of 2^-800, so only terms of equal degree may be added or compared.
class BigInt {
 public:
  BigInt() = default;
  // Needs a finite x that is zero or at least 2^-348 in magnitude, so that shift is not negative
  // and no bit is lost.
  static BigInt FromDouble(double x) {
    BigInt r;
    if (x == 0.0) return r;
    int e;
    const double m = std::frexp(std::fabs(x), &e);  // |x| = m * 2^e, m in [0.5, 1)
    const uint64_t mant = static_cast<uint64_t>(std::ldexp(m, 53));
    const int shift = e - 53 + 400;  // |x| * 2^400 = mant * 2^shift
    r.m_limbs.assign(static_cast<size_t>(shift / 32) + 3, 0u);
    // For x = 1, e is 1, mant 2^52 and shift 348, giving word 10 and bit 28; the set bit lands in
    // limb 12 at bit 16, which is 2^400.
    const int word = shift / 32, bit = shift % 32;
    // 53 bits moved up by as many as 31 need 84 bits, hence the 128-bit type and three limbs.
    const unsigned __int128 v = static_cast<unsigned __int128>(mant) << bit;
    r.m_limbs[word] = static_cast<uint32_t>(v);
    r.m_limbs[word + 1] = static_cast<uint32_t>(v >> 32);
    r.m_limbs[word + 2] = static_cast<uint32_t>(v >> 64);
    r.m_negative = x < 0;
    r.Trim();
    return r;
  }
  int Sign() const { return m_limbs.empty() ? 0 : (m_negative ? -1 : 1); }
  friend BigInt operator-(BigInt a) {
    a.m_negative = !a.m_negative;
    // Negating zero would leave it marked negative; Trim clears that.
    a.Trim();
    return a;
  }
  friend BigInt operator+(const BigInt& a, const BigInt& b) {
    if (a.m_negative == b.m_negative) {
      BigInt r = AddMagnitudes(a, b);
      r.m_negative = a.m_negative;
      r.Trim();
      return r;
    }
    const int c = CompareMagnitudes(a, b);
    if (c == 0) return BigInt();
    BigInt r = c > 0 ? SubMagnitudes(a, b) : SubMagnitudes(b, a);
    r.m_negative = c > 0 ? a.m_negative : b.m_negative;
    r.Trim();
    return r;
  }
  friend BigInt operator-(const BigInt& a, const BigInt& b) { return a + (-b); }
  friend BigInt operator*(const BigInt& a, const BigInt& b) {
    BigInt r;
    if (a.m_limbs.empty() || b.m_limbs.empty()) return r;
    r.m_limbs.assign(a.m_limbs.size() + b.m_limbs.size(), 0u);
    for (size_t i = 0; i < a.m_limbs.size(); ++i) {
      uint64_t carry = 0;
      for (size_t j = 0; j < b.m_limbs.size(); ++j) {
        // Cannot overflow: (2^32-1)^2 + 2(2^32-1) is exactly 2^64-1.
        const uint64_t cur = uint64_t{r.m_limbs[i + j]} + uint64_t{a.m_limbs[i]} * b.m_limbs[j] + carry;
        r.m_limbs[i + j] = static_cast<uint32_t>(cur);
        carry = cur >> 32;
      }
      r.m_limbs[i + b.m_limbs.size()] += static_cast<uint32_t>(carry);
    }
    r.m_negative = a.m_negative != b.m_negative;
    r.Trim();
    return r;
  }

 private:
  // Keeps the form the other methods rely on: no zero limb at the top, and zero as an empty,
  // non-negative value. Sign and CompareMagnitudes would misjudge untrimmed values.
  void Trim() {
    while (!m_limbs.empty() && m_limbs.back() == 0) m_limbs.pop_back();
    if (m_limbs.empty()) m_negative = false;
  }
  static int CompareMagnitudes(const BigInt& a, const BigInt& b) {
    if (a.m_limbs.size() != b.m_limbs.size()) return a.m_limbs.size() < b.m_limbs.size() ? -1 : 1;
    for (size_t i = a.m_limbs.size(); i-- > 0;)
      if (a.m_limbs[i] != b.m_limbs[i]) return a.m_limbs[i] < b.m_limbs[i] ? -1 : 1;
    return 0;
  }
  static BigInt AddMagnitudes(const BigInt& a, const BigInt& b) {
    BigInt r;
    const size_t n = std::max(a.m_limbs.size(), b.m_limbs.size());
    r.m_limbs.assign(n + 1, 0u);
    uint64_t carry = 0;
    for (size_t i = 0; i < n; ++i) {
      const uint64_t s = carry + (i < a.m_limbs.size() ? a.m_limbs[i] : 0u) + (i < b.m_limbs.size() ? b.m_limbs[i] : 0u);
      r.m_limbs[i] = static_cast<uint32_t>(s);
      carry = s >> 32;
    }
    r.m_limbs[n] = static_cast<uint32_t>(carry);
    return r;
  }
  // With |a| >= |b| the last borrow is zero. Sign and leading zero limbs are left to the caller.
  static BigInt SubMagnitudes(const BigInt& a, const BigInt& b) {  // |a| >= |b|
    BigInt r;
    r.m_limbs.assign(a.m_limbs.size(), 0u);
    int64_t borrow = 0;
    for (size_t i = 0; i < a.m_limbs.size(); ++i) {
      int64_t d = int64_t{a.m_limbs[i]} - (i < b.m_limbs.size() ? int64_t{b.m_limbs[i]} : 0) - borrow;
      borrow = d < 0;
      if (d < 0) d += int64_t{1} << 32;
      r.m_limbs[i] = static_cast<uint32_t>(d);
    }
    return r;
  }
  std::vector<uint32_t> m_limbs;  // little-endian magnitude
  bool m_negative = false;
};

// Returns 1 for counterclockwise a, b, c, -1 for clockwise and 0 for collinear points.
inline int ExactOrientationSign(const double* a, const double* b, const double* c) {
  const BigInt acx = BigInt::FromDouble(a[0]) - BigInt::FromDouble(c[0]);
  const BigInt acy = BigInt::FromDouble(a[1]) - BigInt::FromDouble(c[1]);
  const BigInt bcx = BigInt::FromDouble(b[0]) - BigInt::FromDouble(c[0]);
  const BigInt bcy = BigInt::FromDouble(b[1]) - BigInt::FromDouble(c[1]);
  return (acx * bcy - acy * bcx).Sign();
}

// Returns 1 when d is inside the circle through counterclockwise a, b, c, and 0 on it; clockwise
// order flips the sign. With (1,0), (0,1), (-1,0) and d at the origin the terms are 1, 0 and 1.
inline int ExactInCircleSign(const double* a, const double* b, const double* c, const double* d) {
  const double* p[3] = {a, b, c};
  BigInt dx[3], dy[3];
  for (int i = 0; i < 3; ++i) {
    dx[i] = BigInt::FromDouble(p[i][0]) - BigInt::FromDouble(d[0]);
    dy[i] = BigInt::FromDouble(p[i][1]) - BigInt::FromDouble(d[1]);
  }
  BigInt total;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    total = total + (dx[i] * dx[i] + dy[i] * dy[i]) * (dx[j] * dy[k] - dx[k] * dy[j]);
  }
  return total.Sign();
}

}  // namespace delaunaytest

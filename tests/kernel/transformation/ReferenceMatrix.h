/*
 * Supplies reference results for the kernel tests: a test builds or converts a matrix here,
 * computes the expected value and measures the kernel's answer with MaxDiff. FromKernel and
 * ToKernel are the only bridge between the two storage orders. The functions keep no state; Random
 * advances the generator its caller passes in.
 */
#pragma once
// Independent 4 x 4 arithmetic for the matrix and transformation tests:
// row-major long double matrices, products by definition, determinants by
// cofactor expansion and inverses by Gauss-Jordan elimination with partial
// pivoting. Nothing here shares code with the kernel.
#include <array>
#include <cmath>
#include <random>

#include "transformation/QmMatrix.h"

namespace refm {

using Mat = std::array<std::array<long double, 4>, 4>;  // [row][column]

inline Mat Identity() {
  Mat m{};
  for (int i = 0; i < 4; ++i) m[i][i] = 1;
  return m;
}

inline Mat FromKernel(const QmMatrix& k) {
  Mat m{};
  // The kernel array is stored by columns: row 0, column 1 is index 4, and the translation sits at
  // 12, 13 and 14.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = k.m_ad[4 * c + r];
  return m;
}

inline QmMatrix ToKernel(const Mat& m) {
  double a[16];
  // Narrowing to double rounds each entry, so a round trip is exact only for values a double can
  // hold.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) a[4 * c + r] = static_cast<double>(m[r][c]);
  return QmMatrix(a);
}

inline Mat Multiply(const Mat& a, const Mat& b) {
  // Must start at zero, because the loop adds into the entries.
  Mat m{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i < 4; ++i) m[r][c] += a[r][i] * b[i][c];
  return m;
}

inline long double Det3(const Mat& m, int skipRow, int skipCol) {
  long double s[3][3];
  // i and j count the kept rows and columns only. Skipping row 0 and column 1 copies columns 0, 2
  // and 3 of rows 1 to 3.
  for (int r = 0, i = 0; r < 4; ++r) {
    if (r == skipRow) continue;
    for (int c = 0, j = 0; c < 4; ++c) {
      if (c == skipCol) continue;
      s[i][j++] = m[r][c];
    }
    ++i;
  }
  return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) - s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
         s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}

inline long double Det(const Mat& m) {
  long double d = 0;
  for (int c = 0; c < 4; ++c) d += ((c % 2) ? -1 : 1) * m[0][c] * Det3(m, 0, c);
  return d;
}

// false for a singular matrix.
inline bool Inverse(Mat a, Mat& out) {
  // The matrix to invert came in by value and is reduced in place; the same row steps turn this
  // identity into the inverse. After a false return it holds only partial results.
  out = Identity();
  for (int c = 0; c < 4; ++c) {
    int p = c;
    // Picks the largest entry in the column, which avoids dividing by a zero or tiny pivot.
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    if (std::fabs(a[p][c]) < 1e-300L) return false;
    std::swap(a[p], a[c]);
    std::swap(out[p], out[c]);
    // Saved first, since the loop overwrites a[c][c] with 1 at j = c. The factor f below is saved
    // for the same reason.
    const long double piv = a[c][c];
    for (int j = 0; j < 4; ++j) {
      a[c][j] /= piv;
      out[c][j] /= piv;
    }
    // Clears the rows above the pivot as well as below, so no back substitution is needed.
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const long double f = a[r][c];
      for (int j = 0; j < 4; ++j) {
        a[r][j] -= f * a[c][j];
        out[r][j] -= f * out[c][j];
      }
    }
  }
  return true;
}

inline long double MaxDiff(const Mat& a, const Mat& b) {
  long double d = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) d = std::max(d, std::fabs(a[r][c] - b[r][c]));
  return d;
}

// Rotation by angle (radians) about a unit axis, Rodrigues' formula.
inline Mat Rotation(long double ax, long double ay, long double az, long double angle) {
  // The axis must have unit length, otherwise the result is not a rotation. A positive angle about
  // z takes x towards y.
  const long double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  Mat m = Identity();
  m[0][0] = t * ax * ax + c;
  m[0][1] = t * ax * ay - s * az;
  m[0][2] = t * ax * az + s * ay;
  m[1][0] = t * ax * ay + s * az;
  m[1][1] = t * ay * ay + c;
  m[1][2] = t * ay * az - s * ax;
  m[2][0] = t * ax * az - s * ay;
  m[2][1] = t * ay * az + s * ax;
  m[2][2] = t * az * az + c;
  return m;
}

inline Mat Translation(long double x, long double y, long double z) {
  Mat m = Identity();
  m[0][3] = x;
  m[1][3] = y;
  m[2][3] = z;
  return m;
}

inline Mat Scale(long double x, long double y, long double z) {
  Mat m = Identity();
  m[0][0] = x;
  m[1][1] = y;
  m[2][2] = z;
  return m;
}

// A random matrix with entries in [-2, 2]; affine when asked.
inline Mat Random(std::mt19937& rng, bool affine) {
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  Mat m{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = u(rng);
  // The bottom row is replaced after 16 draws, so both modes advance the generator equally.
  if (affine) {
    m[3][0] = m[3][1] = m[3][2] = 0;
    m[3][3] = 1;
  }
  return m;
}

}  // namespace refm

#pragma once
// The basis functions of a B-spline on a span and their derivatives, with
// loops of fixed length for degrees 1 to 12 (the degrees of the swept and
// blended surfaces and curves of real models reach 11 and 12), so that the
// compiler unrolls them and keeps the values in registers; other degrees
// run the same code with the degree as a variable.
//
// The values come from the Cox-de Boor triangle and the derivatives from
// the classic scheme of differences of the lower degrees' functions, with
// the arithmetic of QmgBSplineBasis (the same divisions by the same knot
// differences, in the same order): BasisFunctions and
// DerivativeBasisFunctions to the bit, only found faster. The values are
// the same whichever derivatives are asked with them.
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "qmkgeom/QmgBSplineBasis.h"

namespace qmg_bspline {

// Loops of a length known at compile time are unrolled whole (GCC's -O2
// does not unroll loops that grow the code): the sums stay in registers.
#define QMG_UNROLL _Pragma("GCC unroll 8")
// The loops of the basis run up to 13 times (degree 12), and are unrolled
// whole at every fixed degree: with 8, a loop of more turns (degrees 8 to
// 12) stays a loop, its values going through memory.
#define QMG_UNROLL_BASIS _Pragma("GCC unroll 16")

constexpr uint32_t kMaxBasis = kQmgBSplineMaxDegree + 1;

// Degrees with loops of fixed length; 0 stands for the general code.
constexpr uint32_t kLargestFixedDegree = 12;

template <uint32_t k>
using Degree = std::integral_constant<uint32_t, k>;

#define QMG_DEGREE_CASE(k)                                                   \
  case k:                                                                  \
    if constexpr (k >= kSmallest && k <= kLargest) return f(Degree<k>()); \
    break;

// The degrees above those of the usual nets (1 to 5), and the general code
// (f(Degree<0>())), apart: the usual degrees' code stays inlined where it
// is called, as small as it was without the higher ones.
template <uint32_t kLargest, uint32_t kSmallest, typename F>
[[gnu::noinline]] void WithHigherFixedDegree(uint32_t degree, F& f) {
  static_assert(kLargest <= kLargestFixedDegree && kLargestFixedDegree == 12);
  switch (degree) {
    QMG_DEGREE_CASE(6)
    QMG_DEGREE_CASE(7)
    QMG_DEGREE_CASE(8)
    QMG_DEGREE_CASE(9)
    QMG_DEGREE_CASE(10)
    QMG_DEGREE_CASE(11)
    QMG_DEGREE_CASE(12)
    default: break;
  }
  f(Degree<0>());
}

// f(Degree<degree>()) for the degrees from kSmallest to kLargest, f(Degree<0>())
// (the general code) for the others.
template <uint32_t kLargest, uint32_t kSmallest = 1, typename F>
[[gnu::always_inline]] inline void WithFixedDegree(uint32_t degree, F&& f) {
  switch (degree) {
    QMG_DEGREE_CASE(1)
    QMG_DEGREE_CASE(2)
    QMG_DEGREE_CASE(3)
    QMG_DEGREE_CASE(4)
    QMG_DEGREE_CASE(5)
    default: break;
  }
  WithHigherFixedDegree<kLargest, kSmallest>(degree, f);
}
#undef QMG_DEGREE_CASE

// Room for the basis of degree kP (the largest degree for kP = 0).
constexpr uint32_t BasisRoom(uint32_t kP) { return kP != 0 ? kP + 1 : kMaxBasis; }

// Index of the difference of level j (1..p) and position r (0..j - 1) in
// a triangle of knot differences.
constexpr uint32_t TriangleIndex(uint32_t j, uint32_t r) { return j * (j - 1) / 2 + r; }
// left[j] = x - u[span + 1 - j], right[j] = u[span + j] - x (j = 1..p),
// and the triangle's knot differences right[r + 1] + left[j - r]; they do
// not depend on the values being built, so they are all formed first.
[[gnu::always_inline]] inline void Differences(const double* u, uint32_t span, uint32_t p, double x, double* left,
                                               double* right, double* difference) {
  QMG_UNROLL_BASIS
  for (uint32_t j = 1; j <= p; ++j) {
    left[j] = x - u[span + 1 - j];
    right[j] = u[span + j] - x;
  }
  QMG_UNROLL_BASIS
  for (uint32_t j = 1; j <= p; ++j)
    QMG_UNROLL_BASIS
    for (uint32_t r = 0; r < j; ++r) difference[TriangleIndex(j, r)] = right[r + 1] + left[j - r];
}

// a / d, and 0 for a zero difference (an empty span adds nothing).
inline double Quotient(double a, double d) { return d != 0.0 ? a / d : 0.0; }

// The p + 1 basis functions not zero on the span, and with kFirst their
// first derivatives p (N[r-1, p-1] / d[r-1] - N[r, p-1] / d[r]) from the
// quotients of the triangle's last level.
template <uint32_t kP, bool kFirst>
[[gnu::always_inline]] inline void LowOrderBasis(const double* u, uint32_t span, uint32_t degree, double x,
                                                 double* values, double* derivatives) {
  constexpr uint32_t kRoom = BasisRoom(kP);
  const uint32_t p = kP != 0 ? kP : degree;
  double left[kRoom], right[kRoom], difference[kRoom * (kRoom - 1) / 2 + 1];
  Differences(u, span, p, x, left, right, difference);
  const double factor = static_cast<double>(p);
  values[0] = 1.0;
  QMG_UNROLL_BASIS
  for (uint32_t j = 1; j <= p; ++j) {
    double saved = 0.0, previous = 0.0;
    QMG_UNROLL_BASIS
    for (uint32_t r = 0; r < j; ++r) {
      const double temp = Quotient(values[r], difference[TriangleIndex(j, r)]);
      if (kFirst && j == p) {
        // The quotients of the last level: temp the one of r, previous
        // the one of r - 1.
        derivatives[r] = r == 0 ? -factor * temp : factor * (previous - temp);
        previous = temp;
      }
      values[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    values[j] = saved;
    if (kFirst && j == p) derivatives[p] = factor * previous;
  }
}

#define QMG_BASIS_CASE(k) \
  case k: return LowOrderBasis<k, kFirst>(u, span, p, x, values, derivatives);

// The degrees above 5 and the general code apart, so that the usual
// degrees' code stays as small as it was without them.
template <bool kFirst>
[[gnu::noinline]] void LowOrderBasisOfHigherDegree(const double* u, uint32_t span, uint32_t p, double x,
                                                   double* values, double* derivatives) {
  static_assert(kLargestFixedDegree == 12);
  switch (p) {
    QMG_BASIS_CASE(6)
    QMG_BASIS_CASE(7)
    QMG_BASIS_CASE(8)
    QMG_BASIS_CASE(9)
    QMG_BASIS_CASE(10)
    QMG_BASIS_CASE(11)
    QMG_BASIS_CASE(12)
    default: return LowOrderBasis<0, kFirst>(u, span, p, x, values, derivatives);
  }
}

template <bool kFirst>
[[gnu::noinline]] void LowOrderBasisOfDegree(const double* u, uint32_t span, uint32_t p, double x, double* values,
                                             double* derivatives) {
  switch (p) {
    QMG_BASIS_CASE(1)
    QMG_BASIS_CASE(2)
    QMG_BASIS_CASE(3)
    QMG_BASIS_CASE(4)
    QMG_BASIS_CASE(5)
    default: return LowOrderBasisOfHigherDegree<kFirst>(u, span, p, x, values, derivatives);
  }
}
#undef QMG_BASIS_CASE

// Basis functions and their derivatives up to the order (at most the
// degree): ders[k * (p + 1) + j] = d^k N[span - p + j] / dx^k. The values
// (k = 0) are those of LowOrderBasis, to the bit; the derivatives follow
// the classic scheme of differences of the lower degrees' functions.
// kP, kOrder: the degree and the order when fixed (0: variable).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
template <uint32_t kP, uint32_t kOrder>
[[gnu::always_inline]] inline void BasisDerivatives(const double* u, uint32_t span, uint32_t degree,
                                                    uint32_t orderAsked, double x, double* ders) {
  constexpr uint32_t kRoom = BasisRoom(kP);
  const uint32_t p = kP != 0 ? kP : degree, order = kOrder != 0 ? kOrder : orderAsked;
  const uint32_t w = p + 1;
  double left[kRoom], right[kRoom], difference[kRoom * (kRoom - 1) / 2 + 1];
  Differences(u, span, p, x, left, right, difference);
  // ndu[r * w + j]: N[span - j + r, j], the functions of degree j.
  double ndu[kRoom * kRoom];
  ndu[0] = 1.0;
  QMG_UNROLL_BASIS
  for (uint32_t j = 1; j <= p; ++j) {
    double saved = 0.0;
    QMG_UNROLL_BASIS
    for (uint32_t r = 0; r < j; ++r) {
      const double temp = Quotient(ndu[r * w + (j - 1)], difference[TriangleIndex(j, r)]);
      ndu[r * w + j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j * w + j] = saved;
  }
  QMG_UNROLL_BASIS
  for (uint32_t j = 0; j <= p; ++j) ders[j] = ndu[j * w + p];
  // a[k & 1]: the coefficients of level k, from those of level k - 1
  // (each read follows its write, which the compiler cannot tell at every
  // fixed degree: the warning is off for this function).
  double a[2][kRoom];
  QMG_UNROLL_BASIS
  for (uint32_t r = 0; r <= p; ++r) {
    a[0][0] = 1.0;
    QMG_UNROLL_BASIS
    for (uint32_t k = 1; k <= order; ++k) {
      double* next = a[k & 1];
      const double* last = a[(k - 1) & 1];
      // The functions of degree p - k on the span, and the differences of
      // level p - k + 1.
      const int rk = static_cast<int>(r) - static_cast<int>(k);
      const uint32_t pk = p - k;
      const double* level = difference + TriangleIndex(pk + 1, 0);
      double d = 0.0;
      if (rk >= 0) {
        next[0] = Quotient(last[0], level[rk]);
        d = next[0] * ndu[rk * w + pk];
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = r <= pk + 1 ? static_cast<int>(k) - 1 : static_cast<int>(p - r);
      QMG_UNROLL_BASIS
      for (int j = j1; j <= j2; ++j) {
        next[j] = Quotient(last[j] - last[j - 1], level[rk + j]);
        d += next[j] * ndu[(rk + j) * w + pk];
      }
      if (r <= pk) {
        next[k] = Quotient(-last[k - 1], level[r]);
        d += next[k] * ndu[r * w + pk];
      }
      ders[k * w + r] = d;
    }
  }
  double factor = static_cast<double>(p);
  QMG_UNROLL_BASIS
  for (uint32_t k = 1; k <= order; ++k) {
    QMG_UNROLL_BASIS
    for (uint32_t j = 0; j <= p; ++j) ders[k * w + j] *= factor;
    factor *= static_cast<double>(p - k);
  }
}
#pragma GCC diagnostic pop

#define QMG_DERIVATIVES_CASE(k) \
  case k: return BasisDerivatives<k, kOrder>(u, span, p, kOrder, x, ders);

// Order kOrder (1 or 2) at the degrees above 5 (the general code for those
// above 12), apart from the usual degrees' code.
template <uint32_t kOrder>
[[gnu::noinline]] void BasisDerivativesOfHigherDegree(const double* u, uint32_t span, uint32_t p, double x,
                                                      double* ders) {
  static_assert(kLargestFixedDegree == 12);
  switch (p) {
    QMG_DERIVATIVES_CASE(6)
    QMG_DERIVATIVES_CASE(7)
    QMG_DERIVATIVES_CASE(8)
    QMG_DERIVATIVES_CASE(9)
    QMG_DERIVATIVES_CASE(10)
    QMG_DERIVATIVES_CASE(11)
    QMG_DERIVATIVES_CASE(12)
    default: return BasisDerivatives<0, 0>(u, span, p, kOrder, x, ders);
  }
}

// Order kOrder (1 or 2, at most the degree) with loops of fixed length.
template <uint32_t kOrder>
[[gnu::always_inline]] inline void BasisDerivativesOfOrder(const double* u, uint32_t span, uint32_t p, double x,
                                                           double* ders) {
  switch (p) {
    case 1:
      if constexpr (kOrder == 1) return BasisDerivatives<1, 1>(u, span, p, kOrder, x, ders);
      return BasisDerivativesOfHigherDegree<kOrder>(u, span, p, x, ders);
    QMG_DERIVATIVES_CASE(2)
    QMG_DERIVATIVES_CASE(3)
    QMG_DERIVATIVES_CASE(4)
    QMG_DERIVATIVES_CASE(5)
    default: return BasisDerivativesOfHigherDegree<kOrder>(u, span, p, x, ders);
  }
}
#undef QMG_DERIVATIVES_CASE

// Orders 1 (a curve's tangent) and 2 (a surface's normal and its
// projections) with loops of fixed length up to degree 12; the rest with
// variable ones. order at most the degree.
[[gnu::noinline]] inline void BasisDerivativesOfDegree(const double* u, uint32_t span, uint32_t p, uint32_t order,
                                                       double x, double* ders) {
  if (order == 1) return BasisDerivativesOfOrder<1>(u, span, p, x, ders);
  if (order == 2) return BasisDerivativesOfOrder<2>(u, span, p, x, ders);
  BasisDerivatives<0, 0>(u, span, p, order, x, ders);
}

}  // namespace qmg_bspline

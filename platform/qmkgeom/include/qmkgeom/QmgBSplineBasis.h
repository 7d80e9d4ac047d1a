#pragma once
// Stateless B-spline basis arithmetic shared by the B-spline curve and
// surface: knot spans, basis functions and their derivatives, evaluation
// of coefficient arrays, the rational quotient rule, knot vectors in full
// and compressed (distinct values with multiplicities) form, knot
// insertion.
//
// Conventions: a full knot vector of a degree p B-spline with n control
// points has n + p + 1 non-decreasing values; its parameter range is
// [knots[p], knots[n]]. Coefficients (control points, or homogeneous
// control points w x, w y, w z, w) are stored with a stride of doubles per
// point.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"

inline constexpr uint32_t kQmgBSplineMaxDegree = 25;

struct QMKGEOM_API QmgBSplineBasis {
  // Index of the span [knots[i], knots[i + 1]) holding t, within
  // [degree, controlCount - 1]. fromAbove false: at a knot, the span to the
  // left. t outside the range gives the first or last span.
  static uint32_t FindSpan(uint32_t degree, const double* knots, uint32_t controlCount, double t, bool fromAbove);
  // The degree + 1 non-zero basis functions at t on the span.
  static void BasisFunctions(uint32_t span, double t, uint32_t degree, const double* knots, double* values) {
    BasisFunctionsAndFirstDerivatives(span, t, degree, knots, values, nullptr);
  }
  // The same and, when derivative is given, their first derivatives:
  // p (N[r-1, p-1] / (u[r+p-1] - u[r-1]) - N[r, p-1] / (u[r+p] - u[r]))
  // from the quotients of the triangle's last row. Inline: the surface's
  // low-order evaluation calls it on its hot path.
  static inline void BasisFunctionsAndFirstDerivatives(uint32_t span, double t, uint32_t degree,
                                                       const double* knots, double* values, double* derivative);
  // Basis functions and their derivatives up to the order:
  // ders[k * (degree + 1) + j] = d^k N_{span - degree + j} / dt^k (zero
  // above the degree). ders holds (order + 1) (degree + 1) doubles.
  static void DerivativeBasisFunctions(uint32_t span, double t, uint32_t degree, uint32_t order,
                                       const double* knots, double* ders);
  // Derivatives up to the order of the coefficient array (stride doubles
  // per point): out[k * stride + c]. order may exceed the degree (higher
  // derivatives are 0).
  static void Evaluate(uint32_t degree, const double* knots, uint32_t controlCount, const double* points,
                       uint32_t stride, double t, uint32_t order, bool fromAbove, double* out);
  // Quotient rule: from derivatives of homogeneous coordinates (dimension
  // + 1 doubles per order, weight last) to those of the rational curve
  // (dimension doubles per order). false when the weight is 0.
  static bool RationalDerivatives(const double* homogeneous, uint32_t dimension, uint32_t order, double* out);
  // 0 when the full knot vector fits: count == controlCount + degree + 1,
  // finite and non-decreasing, degree within 1..kQmgBSplineMaxDegree,
  // controlCount > degree, no value repeated more than degree + 1 times,
  // a non-empty range; 200 otherwise.
  static uint32_t ValidateKnots(uint32_t degree, const double* knots, uint32_t knotCount, uint32_t controlCount);
  // Distinct values and multiplicities to the full vector; false for a
  // zero multiplicity, a total above 1e7 or no memory.
  static bool ExpandKnots(const double* distinct, const uint32_t* multiplicities, uint32_t count,
                          QmgArray<double>* full);
  // Full vector to distinct values and multiplicities (exact equality).
  static bool CompressKnots(const double* full, uint32_t count, QmgArray<double>* distinct,
                            QmgArray<uint32_t>* multiplicities);
  // Inserts t into the full knot vector until its multiplicity reaches
  // target (at most degree), updating the coefficient array (stride
  // doubles per point). false when t lies outside the range or no memory.
  static bool InsertKnot(uint32_t degree, QmgArray<double>* knots, QmgArray<double>* points, uint32_t stride,
                         double t, uint32_t target);
  // Cuts the B-spline to [a, b] within its range (knot insertion to full
  // multiplicity at both ends, then the outer spans dropped). false when
  // [a, b] is empty or leaves the range.
  static bool Restrict(uint32_t degree, QmgArray<double>* knots, QmgArray<double>* points, uint32_t stride,
                       double a, double b);
  // Continues the B-spline past its range to [a, b] (holding the range):
  // each end span that [a, b] passes runs on as its own polynomial, its
  // end knots moved out to a (b) at full multiplicity and the degree
  // control points next to it recomputed (blossoms of that span's
  // polynomial); the curve over the former range is kept. false for an
  // [a, b] that is not finite or does not hold the range, an empty end
  // span or no memory.
  static bool ExtendEnds(uint32_t degree, QmgArray<double>* knots, QmgArray<double>* points, uint32_t stride,
                         double a, double b);
  // Raises the degree to newDegree (the curve is unchanged): Bezier
  // decomposition, elevation of each piece, reassembly. false for a lower
  // degree, one above kQmgBSplineMaxDegree or no memory.
  static bool ElevateDegree(uint32_t degree, QmgArray<double>* knots, QmgArray<double>* points, uint32_t stride,
                            uint32_t newDegree);
  // Binomial coefficient (n <= 40).
  static double Binomial(uint32_t n, uint32_t k);
};

inline void QmgBSplineBasis::BasisFunctionsAndFirstDerivatives(uint32_t span, double t, uint32_t p, const double* knots,
                                                               double* values, double* derivative) {
  double left[kQmgBSplineMaxDegree + 1];
  double right[kQmgBSplineMaxDegree + 1];
  double quotient[kQmgBSplineMaxDegree + 1];
  values[0] = 1.0;
  for (uint32_t j = 1; j <= p; ++j) {
    left[j] = t - knots[span + 1 - j];
    right[j] = knots[span + j] - t;
    double saved = 0.0;
    for (uint32_t r = 0; r < j; ++r) {
      double denominator = right[r + 1] + left[j - r];
      double temp = denominator != 0.0 ? values[r] / denominator : 0.0;
      quotient[r] = temp;
      values[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    values[j] = saved;
  }
  if (derivative == nullptr) return;
  if (p == 0) {
    derivative[0] = 0.0;
    return;
  }
  const double factor = static_cast<double>(p);
  derivative[0] = -factor * quotient[0];
  for (uint32_t r = 1; r < p; ++r) derivative[r] = factor * (quotient[r - 1] - quotient[r]);
  derivative[p] = factor * quotient[p - 1];
}

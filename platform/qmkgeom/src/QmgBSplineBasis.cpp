/*
 * Evaluates B-splines and edits their knots and control points. Points lie in flat arrays of
 * stride doubles each, and the knot count is the control point count + degree + 1. Evaluation
 * finds the span of the parameter, forms the basis values there and sums the degree + 1 points
 * under it; for rational curves the homogeneous rows then go through RationalDerivatives. Restrict
 * and ElevateDegree use InsertKnot to raise knots to multiplicity degree before they cut or
 * convert pieces. Edited arrays replace the caller's at the end, but a failing Restrict or
 * ElevateDegree may already have inserted knots.
 */
#include "qmkgeom/QmgBSplineBasis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QmgBSplineBasisOfDegree.h"
#include "qmkgeom/QmgBinomials.h"

// Needs controlCount > degree and knots that do not decrease. At an inner knot fromAbove picks the
// side: for degree 2 and knots 0 0 0 1 1 2 2 2, t = 1 gives span 4 (1 to 2) from above and span 2
// (0 to 1) from below.
uint32_t QmgBSplineBasis::FindSpan(uint32_t degree, const double* knots, uint32_t controlCount, double t,
                                   bool fromAbove) {
  const uint32_t n = controlCount - 1;  // last control point index
  // The negated test also sends a NaN parameter here.
  if (!(t > knots[degree])) {
    // At or below the start: the first non-empty span.
    uint32_t low = degree;
    while (low < n && knots[low + 1] <= knots[degree]) ++low;
    return low;
  }
  // The half-open search below would find no span for the end parameter, so it is given the last
  // span that ends there.
  if (!(t < knots[n + 1])) {
    // At or beyond the end: the last non-empty span.
    uint32_t high = n;
    while (high > degree && knots[high] >= knots[n + 1]) --high;
    return high;
  }
  // Binary search for knots[span] <= t < knots[span + 1].
  uint32_t low = degree;
  uint32_t high = n + 1;
  while (high - low > 1) {
    uint32_t mid = (low + high) / 2;
    if (t < knots[mid])
      high = mid;
    else
      low = mid;
  }
  // Only an exact hit on a knot has two sides; the default result is the right one.
  if (!fromAbove && t == knots[low]) {
    // The span to the left of the knot (skip empty spans).
    while (low > degree && knots[low] == t) --low;
  }
  return low;
}

// Fills order + 1 rows of degree + 1 values: row k holds the k-th derivatives of the basis
// functions that are nonzero on the span. ders must have room for all these rows, and degree may
// not exceed kQmgBSplineMaxDegree.
void QmgBSplineBasis::DerivativeBasisFunctions(uint32_t span, double t, uint32_t degree, uint32_t order,
                                               const double* knots, double* ders) {
  const uint32_t p = degree;
  const uint32_t w = p + 1;
  double ndu[(kQmgBSplineMaxDegree + 1) * (kQmgBSplineMaxDegree + 1)];
  double left[kQmgBSplineMaxDegree + 1];
  double right[kQmgBSplineMaxDegree + 1];
  double a[2][kQmgBSplineMaxDegree + 1];
  ndu[0] = 1.0;
  for (uint32_t j = 1; j <= p; ++j) {
    // left and right are the distances from t to the knots on either side. For degree 1, knots 0
    // and 1 around the span and t = 0.25 they are 0.25 and 0.75, and the two basis values come out
    // as 0.75 and 0.25.
    left[j] = t - knots[span + 1 - j];
    right[j] = knots[span + j] - t;
    double saved = 0.0;
    for (uint32_t r = 0; r < j; ++r) {
      // Lower triangle: knot differences; upper: basis values.
      ndu[j * w + r] = right[r + 1] + left[j - r];
      // Repeated knots give a zero difference; its term counts as 0 instead of a division by zero.
      double temp = ndu[j * w + r] != 0.0 ? ndu[r * w + (j - 1)] / ndu[j * w + r] : 0.0;
      ndu[r * w + j] = saved + right[r + 1] * temp;
      // Each quotient feeds two neighbouring functions: one share is added now, the other is
      // carried to the next r.
      saved = left[j - r] * temp;
    }
    ndu[j * w + j] = saved;
  }
  // Rows above the degree keep these zeros, since higher derivatives of the polynomial vanish.
  std::memset(ders, 0, sizeof(double) * (order + 1) * w);
  for (uint32_t j = 0; j <= p; ++j) ders[j] = ndu[j * w + p];
  const uint32_t top = order < p ? order : p;
  for (uint32_t r = 0; r <= p; ++r) {
    // Two rows of coefficients take turns: s1 holds those of order k - 1, s2 those being formed
    // for k.
    uint32_t s1 = 0, s2 = 1;
    a[0][0] = 1.0;
    for (uint32_t k = 1; k <= top; ++k) {
      double d = 0.0;
      int rk = static_cast<int>(r) - static_cast<int>(k);
      int pk = static_cast<int>(p) - static_cast<int>(k);
      if (static_cast<int>(r) >= static_cast<int>(k)) {
        double den = ndu[(pk + 1) * w + rk];
        a[s2][0] = den != 0.0 ? a[s1][0] / den : 0.0;
        d = a[s2][0] * ndu[rk * w + pk];
      }
      // The bounds keep rk + j within 0 .. pk, the functions of degree p - k that exist on this
      // span.
      int j1 = rk >= -1 ? 1 : -rk;
      int j2 = (static_cast<int>(r) - 1 <= pk) ? static_cast<int>(k) - 1 : static_cast<int>(p) - static_cast<int>(r);
      for (int j = j1; j <= j2; ++j) {
        double den = ndu[(pk + 1) * w + (rk + j)];
        a[s2][j] = den != 0.0 ? (a[s1][j] - a[s1][j - 1]) / den : 0.0;
        d += a[s2][j] * ndu[(rk + j) * w + pk];
      }
      if (static_cast<int>(r) <= pk) {
        double den = ndu[(pk + 1) * w + r];
        a[s2][k] = den != 0.0 ? -a[s1][k - 1] / den : 0.0;
        d += a[s2][k] * ndu[r * w + pk];
      }
      ders[k * w + r] = d;
      uint32_t tmp = s1;
      s1 = s2;
      s2 = tmp;
    }
  }
  // The factor left out so far is p! / (p - k)!: for degree 3 the rows are multiplied by 3, 6 and
  // 6.
  double factor = static_cast<double>(p);
  for (uint32_t k = 1; k <= top; ++k) {
    for (uint32_t j = 0; j <= p; ++j) ders[k * w + j] *= factor;
    factor *= static_cast<double>(p - k);
  }
}

namespace {

// out[c] += b[j] * (the span's j-th point)[c] for each basis value in turn,
// the components of a point of Stride coordinates held as they are summed.
template <uint32_t Stride>
void SumWeighted(const double* b, uint32_t count, const double* points, double* out) {
  double sum[Stride];
  // Starts from the values already in out, so callers clear it first.
  for (uint32_t c = 0; c < Stride; ++c) sum[c] = out[c];
  for (uint32_t j = 0; j < count; ++j) {
    const double* p = points + static_cast<std::size_t>(j) * Stride;
    for (uint32_t c = 0; c < Stride; ++c) sum[c] += b[j] * p[c];
  }
  for (uint32_t c = 0; c < Stride; ++c) out[c] = sum[c];
}

// The same sums over a span of kCount points, the loop unrolled.
template <uint32_t Stride, uint32_t kCount>
[[gnu::always_inline]] inline void SumWeightedOfCount(const double* b, const double* points, double* out) {
  double sum[Stride];
  for (uint32_t c = 0; c < Stride; ++c) sum[c] = out[c];
  QMG_UNROLL
  for (uint32_t j = 0; j < kCount; ++j) {
    const double* p = points + static_cast<std::size_t>(j) * Stride;
    for (uint32_t c = 0; c < Stride; ++c) sum[c] += b[j] * p[c];
  }
  for (uint32_t c = 0; c < Stride; ++c) out[c] = sum[c];
}

// The rows 0 to top of ders (w values each) summed over the span's points
// into out (stride values each), as SumWeighted sums each row.
template <uint32_t Stride>
void SumWeightedRows(const double* ders, uint32_t w, uint32_t top, const double* points, double* out) {
  // Turns the run-time degree into a compile-time constant where it can; a kP of 0 means the loop
  // length is taken from w instead.
  qmg_bspline::WithFixedDegree<5>(w - 1, [&](auto kD) {
    constexpr uint32_t kP = decltype(kD)::value;
    for (uint32_t k = 0; k <= top; ++k) {
      if constexpr (kP != 0)
        SumWeightedOfCount<Stride, kP + 1>(ders + k * w, points, out + k * Stride);
      else
        SumWeighted<Stride>(ders + k * w, w, points, out + k * Stride);
    }
  });
}

// Strides 3 and 4 go to the fixed-size sums; other strides add straight into out.
void SumWeighted(const double* b, uint32_t count, const double* points, uint32_t stride, double* out) {
  if (stride == 3) return SumWeighted<3>(b, count, points, out);
  if (stride == 4) return SumWeighted<4>(b, count, points, out);
  for (uint32_t j = 0; j < count; ++j) {
    const double* p = points + static_cast<std::size_t>(j) * stride;
    for (uint32_t c = 0; c < stride; ++c) out[c] += b[j] * p[c];
  }
}

}  // namespace

// Writes order + 1 rows of stride values, the point first and then its derivatives. Nothing is
// divided by a weight here: homogeneous points give homogeneous derivatives.
void QmgBSplineBasis::Evaluate(uint32_t degree, const double* knots, uint32_t controlCount, const double* points,
                               uint32_t stride, double t, uint32_t order, bool fromAbove, double* out) {
  // Needed twice: the sums add to out, and the rows above the degree are not written again.
  std::memset(out, 0, sizeof(double) * (order + 1) * stride);
  const uint32_t span = FindSpan(degree, knots, controlCount, t, fromAbove);
  const uint32_t w = degree + 1;
  // Only the points span - degree to span have nonzero basis values: degree 3 in span 5 uses
  // points 2 to 5.
  const double* first = points + static_cast<std::size_t>(span - degree) * stride;
  // The basis as BasisFunctions and DerivativeBasisFunctions form it, to
  // the bit, with loops of fixed length for the usual degrees.
  if (order == 0) {
    double values[kQmgBSplineMaxDegree + 1];
    qmg_bspline::LowOrderBasisOfDegree<false>(knots, span, degree, t, values, nullptr);
    if (stride == 3) return SumWeightedRows<3>(values, w, 0, first, out);
    if (stride == 4) return SumWeightedRows<4>(values, w, 0, first, out);
    SumWeighted(values, w, first, stride, out);
    return;
  }
  // Capping at the degree also keeps the table within ders.
  const uint32_t top = order < degree ? order : degree;
  double ders[(kQmgBSplineMaxDegree + 1) * (kQmgBSplineMaxDegree + 1)];
  qmg_bspline::BasisDerivativesOfDegree(knots, span, degree, top, t, ders);
  if (stride == 3) return SumWeightedRows<3>(ders, w, top, first, out);
  if (stride == 4) return SumWeightedRows<4>(ders, w, top, first, out);
  for (uint32_t k = 0; k <= top; ++k) SumWeighted(ders + k * w, w, first, stride, out + k * stride);
}

// Multiplies and divides in turn so that each partial result is itself a binomial: for 5 over 2 it
// runs 4 / 1 = 4, then 4 * 5 / 2 = 10. Rounding removes what error division leaves.
double QmgBSplineBasis::Binomial(uint32_t n, uint32_t k) {
  if (k > n) return 0.0;
  double r = 1.0;
  for (uint32_t i = 1; i <= k; ++i) r = r * static_cast<double>(n - k + i) / static_cast<double>(i);
  return std::round(r);
}

// Each input row holds the weighted coordinates and then the weight. The product rule for weight
// times curve is solved for the highest derivative: with coordinate 4, weight 2 and derivatives 6
// and 1, the point is 4 / 2 = 2 and its derivative (6 - 1 * 2) / 2 = 2. out must not overlap
// homogeneous, whose weights are read again for later rows.
bool QmgBSplineBasis::RationalDerivatives(const double* homogeneous, uint32_t dimension, uint32_t order,
                                          double* out) {
  // The binomials up to the highest order a curve is asked
  // (kQmgCurveMaxDerivativeOrder), Binomial's exact integers.
  constexpr uint32_t kTabled = 9;
  constexpr const auto& binomials = kQmgBinomials<double, kTabled>;
  const uint32_t hs = dimension + 1;
  const double w0 = homogeneous[dimension];
  // Tested before out is touched, so false leaves it unwritten.
  if (w0 == 0.0 || !std::isfinite(w0)) return false;
  // Orders must ascend, as row k uses the finished rows 0 to k - 1 of out.
  for (uint32_t k = 0; k <= order; ++k) {
    for (uint32_t c = 0; c < dimension; ++c) {
      double v = homogeneous[k * hs + c];
      for (uint32_t i = 1; i <= k; ++i)
        v -= (k <= kTabled ? binomials.c[k][i] : Binomial(k, i)) * homogeneous[i * hs + dimension] *
             out[(k - i) * dimension + c];
      out[k * dimension + c] = v / w0;
    }
  }
  return true;
}

// Returns 0 for a usable knot vector and 200 otherwise: finite, not decreasing, no knot more than
// degree + 1 times, and a parameter range that is not empty.
uint32_t QmgBSplineBasis::ValidateKnots(uint32_t degree, const double* knots, uint32_t knotCount,
                                        uint32_t controlCount) {
  if (degree < 1 || degree > kQmgBSplineMaxDegree) return 200;
  if (controlCount <= degree || knots == nullptr) return 200;
  // Compared in 64 bits, as the sum could wrap in 32.
  if (static_cast<uint64_t>(knotCount) != static_cast<uint64_t>(controlCount) + degree + 1) return 200;
  uint32_t run = 1;
  for (uint32_t i = 0; i < knotCount; ++i) {
    if (!std::isfinite(knots[i])) return 200;
    if (i > 0) {
      if (knots[i] < knots[i - 1]) return 200;
      run = knots[i] == knots[i - 1] ? run + 1 : 1;
      if (run > degree + 1) return 200;
    }
  }
  // The curve is defined from knots[degree] to knots[controlCount]; the knots outside may repeat
  // or not.
  if (!(knots[degree] < knots[controlCount])) return 200;
  return 0;
}

// Writes each distinct knot as often as its multiplicity says: 0, 1, 2 with 3, 1, 3 gives 0 0 0 1
// 2 2 2. The order of the knots is not checked.
bool QmgBSplineBasis::ExpandKnots(const double* distinct, const uint32_t* multiplicities, uint32_t count,
                                  QmgArray<double>* full) {
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (multiplicities[i] == 0) return false;
    total += multiplicities[i];
    // Tested after each addition, so the sum can neither overflow nor exceed the 32-bit count
    // passed to Reserve.
    if (total > 10000000u) return false;
  }
  full->m_uiCount = 0;
  if (!full->Reserve(static_cast<uint32_t>(total))) return false;
  for (uint32_t i = 0; i < count; ++i)
    for (uint32_t m = 0; m < multiplicities[i]; ++m) full->m_pData[full->m_uiCount++] = distinct[i];
  return true;
}

// Inverse of ExpandKnots. Knots are merged by exact equality, so values differing in the last bit
// stay separate. After a failed Append the outputs may be partly filled.
bool QmgBSplineBasis::CompressKnots(const double* full, uint32_t count, QmgArray<double>* distinct,
                                    QmgArray<uint32_t>* multiplicities) {
  distinct->m_uiCount = 0;
  multiplicities->m_uiCount = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (i > 0 && full[i] == full[i - 1]) {
      // An entry exists already, because i = 0 takes the Append path below.
      ++multiplicities->m_pData[multiplicities->m_uiCount - 1];
      continue;
    }
    if (distinct->Append(full[i]) == 0xFFFFFFFFu || multiplicities->Append(1) == 0xFFFFFFFFu) return false;
  }
  return true;
}

namespace {

// Inserts t = U[n], the end of the range of a basis whose end knots are
// not all equal, r times, one copy at a time: each new point is
// alpha P[i] + (1 - alpha) P[i - 1] with alpha = (t - U[i]) / (U[i + p] -
// U[i]) clamped to [0, 1], and t goes after its copies.
bool InsertAtRangeEnd(uint32_t p, QmgArray<double>* knots, QmgArray<double>* points, uint32_t stride, double t,
                      uint32_t r) {
  // The arrays are replaced after each copy, so sizes and data pointers are fetched anew in each
  // round, and a failure in a later round leaves the earlier copies inserted.
  for (uint32_t step = 0; step < r; ++step) {
    const uint32_t n = points->Count() / stride;
    const double* U = knots->Data();
    const double* P = points->Data();
    QmgArray<double> newKnots;
    QmgArray<double> newPoints;
    if (!newKnots.SetSize(knots->Count() + 1) || !newPoints.SetSize((n + 1) * stride)) return false;
    uint32_t k = 0;  // last index with U[k] <= t
    while (k + 1 < knots->Count() && U[k + 1] <= t) ++k;
    if (k + 1 >= knots->Count()) return false;  // no knot beyond t: a clamped end
    for (uint32_t i = 0; i <= k; ++i) newKnots[i] = U[i];
    newKnots[k + 1] = t;
    for (uint32_t i = k + 1; i < knots->Count(); ++i) newKnots[i + 1] = U[i];
    for (uint32_t i = 0; i <= n; ++i) {
      double alpha;
      if (i == 0) {
        alpha = 1.0;
      } else if (i == n) {
        alpha = 0.0;  // t <= U[n]
      } else {
        // An empty support has no ratio; alpha then steps from 0 to 1 at the knot.
        const double span = U[i + p] - U[i];
        alpha = span > 0.0 ? std::clamp((t - U[i]) / span, 0.0, 1.0) : (t >= U[i] ? 1.0 : 0.0);
      }
      for (uint32_t c = 0; c < stride; ++c) {
        const double here = i < n ? P[i * stride + c] : 0.0;
        const double before = i > 0 ? P[(i - 1) * stride + c] : 0.0;
        newPoints[i * stride + c] = alpha == 1.0 ? here : alpha == 0.0 ? before : alpha * here + (1.0 - alpha) * before;
      }
    }
    *knots = newKnots;
    *points = newPoints;
  }
  return true;
}

}  // namespace

// Raises the multiplicity of t to target, at most the degree, without changing the curve. True
// with nothing done if t is there often enough. For degree 2, knots 0 0 0 1 1 1 and two copies of
// 0.5, the points P0 P1 P2 become P0, the midpoint of P0 P1, the midpoint of both midpoints, the
// midpoint of P1 P2, and P2.
bool QmgBSplineBasis::InsertKnot(uint32_t degree, QmgArray<double>* knots, QmgArray<double>* points,
                                 uint32_t stride, double t, uint32_t target) {
  const uint32_t p = degree;
  if (target > p) target = p;
  // The local buffer R holds up to 8 coordinates per point.
  if (stride == 0 || stride > 8) return false;
  const uint32_t n = points->Count() / stride;  // control points
  if (n <= p || knots->Count() != n + p + 1) return false;
  const double* U = knots->Data();
  // Outside this range no full set of basis functions exists; NaN is refused as well.
  if (!(t >= U[p] && t <= U[n])) return false;
  uint32_t s = 0;
  for (uint32_t i = 0; i < knots->Count(); ++i)
    if (U[i] == t) ++s;
  if (s >= target) return true;
  // At the range end no span has t strictly below its right knot, as the general method needs.
  // Clamped ends have already returned above.
  if (t == U[n]) return InsertAtRangeEnd(p, knots, points, stride, t, target - s);
  const uint32_t r = target - s;
  // Span k with U[k] <= t < U[k + 1].
  const uint32_t k = FindSpan(p, U, n, t, true);
  const uint32_t np = n - 1;
  QmgArray<double> newKnots;
  QmgArray<double> newPoints;
  if (!newKnots.SetSize(knots->Count() + r) || !newPoints.SetSize((n + r) * stride)) return false;
  double* UQ = newKnots.Data();
  double* Q = newPoints.Data();
  const double* P = points->Data();
  const uint32_t mp = np + p + 1;
  for (uint32_t i = 0; i <= k; ++i) UQ[i] = U[i];
  for (uint32_t i = 1; i <= r; ++i) UQ[k + i] = t;
  for (uint32_t i = k + 1; i <= mp; ++i) UQ[i + r] = U[i];
  // Points up to k - p and from k - s on are not affected: the first group stays, the second moves
  // up by r places.
  for (uint32_t i = 0; i <= k - p; ++i) std::memcpy(Q + i * stride, P + i * stride, sizeof(double) * stride);
  for (uint32_t i = k - s; i <= np; ++i) std::memcpy(Q + (i + r) * stride, P + i * stride, sizeof(double) * stride);
  double R[(kQmgBSplineMaxDegree + 1) * 8];
  // The p - s + 1 points in between are the ones to be blended.
  for (uint32_t i = 0; i <= p - s; ++i) std::memcpy(R + i * stride, P + (k - p + i) * stride, sizeof(double) * stride);
  uint32_t L = 0;
  // Each round blends neighbours in R and leaves one point fewer. Its first result is final on the
  // left side, its last on the right, so Q fills from both ends.
  for (uint32_t j = 1; j <= r; ++j) {
    L = k - p + j;
    for (uint32_t i = 0; i + j + s <= p; ++i) {
      // L + i is at most k - s, below the copies of t, and i + k + 1 is above k. So t lies
      // strictly between the two knots and the divisor is positive.
      double alpha = (t - U[L + i]) / (U[i + k + 1] - U[L + i]);
      for (uint32_t c = 0; c < stride; ++c)
        R[i * stride + c] = alpha * R[(i + 1) * stride + c] + (1.0 - alpha) * R[i * stride + c];
    }
    std::memcpy(Q + L * stride, R, sizeof(double) * stride);
    std::memcpy(Q + (k + r - j - s) * stride, R + (p - j - s) * stride, sizeof(double) * stride);
  }
  // What is left in R after the last round goes between the two sides.
  for (uint32_t i = L + 1; i + s < k; ++i) std::memcpy(Q + i * stride, R + (i - L) * stride, sizeof(double) * stride);
  *knots = newKnots;
  *points = newPoints;
  return true;
}

bool QmgBSplineBasis::Restrict(uint32_t degree, QmgArray<double>* knots, QmgArray<double>* points, uint32_t stride,
                               double a, double b) {
  const uint32_t p = degree;
  uint32_t n = points->Count() / stride;
  if (n <= p || knots->Count() != n + p + 1) return false;
  if (!(a < b) || a < (*knots)[p] || b > (*knots)[n]) return false;
  // At multiplicity p the curve passes through a control point at a and at b, which lets the
  // points between be taken as they are.
  if (!InsertKnot(p, knots, points, stride, a, p) || !InsertKnot(p, knots, points, stride, b, p)) return false;
  // Both insertions may have added points.
  n = points->Count() / stride;
  const double* U = knots->Data();
  const uint32_t m = knots->Count();
  // e: last index holding a; f: start of its last p copies.
  uint32_t e = 0;
  while (e + 1 < m && U[e + 1] <= a) ++e;
  if (U[e] != a || e + 1 < p) return false;
  const uint32_t f = e + 1 - p;
  // l: first index holding b.
  uint32_t l = e + 1;
  while (l < m && U[l] < b) ++l;
  // f = 0 would make start wrap around.
  if (l >= m || U[l] != b || f == 0 || l < f) return false;
  const uint32_t start = f - 1;
  const uint32_t count = l - f + 1;  // control points start .. l - 1
  if (start + count > n || count <= p || l + p - 1 >= m) return false;
  QmgArray<double> newKnots;
  QmgArray<double> newPoints;
  if (!newKnots.SetSize(count + p + 1) || !newPoints.SetSize(count * stride)) return false;
  // The ends need p + 1 copies, but only p are sure to be in U, so the outermost one is written by
  // hand.
  newKnots[0] = a;
  for (uint32_t i = f; i <= l + p - 1; ++i) newKnots[1 + i - f] = U[i];
  newKnots[count + p] = b;
  std::memcpy(newPoints.Data(), points->Data() + static_cast<std::size_t>(start) * stride,
              sizeof(double) * count * stride);
  *knots = newKnots;
  *points = newPoints;
  return true;
}

namespace {

// The blossom of the polynomial of the span [U[k], U[k + 1]] at the degree
// arguments: de Boor's triangle with the r-th argument at level r.
void SpanBlossom(uint32_t p, const double* U, const double* points, uint32_t stride, uint32_t k,
                 const double* arguments, double* work, double* out) {
  // With all arguments equal to t the result is the curve point at t. Other arguments give control
  // points, and values outside the span extrapolate its polynomial.
  for (uint32_t j = 0; j <= p; ++j)
    std::memcpy(work + j * stride, points + static_cast<std::size_t>(k - p + j) * stride, sizeof(double) * stride);
  // j runs downward so that work[j - 1] still holds the previous level when it is read.
  for (uint32_t r = 1; r <= p; ++r)
    for (uint32_t j = p; j >= r; --j) {
      const uint32_t i = k - p + j;
      // U[i] is at or below U[k] and the upper knot at or above U[k + 1], so the divisor is
      // positive as long as the span is not empty.
      const double alpha = (arguments[r - 1] - U[i]) / (U[i + p + 1 - r] - U[i]);
      for (uint32_t c = 0; c < stride; ++c)
        work[j * stride + c] = (1.0 - alpha) * work[(j - 1) * stride + c] + alpha * work[j * stride + c];
    }
  std::memcpy(out, work + p * stride, sizeof(double) * stride);
}

}  // namespace

// Widens the range to a .. b by running the end polynomials on; the old part keeps its shape. For
// degree 1, knots 0 0 1 1 and coordinates 3 and 5, moving the start to -1 gives alpha = -1 and a
// first coordinate of 2 * 3 - 5 = 1.
bool QmgBSplineBasis::ExtendEnds(uint32_t degree, QmgArray<double>* knots, QmgArray<double>* points,
                                 uint32_t stride, double a, double b) {
  const uint32_t p = degree;
  const uint32_t n = stride != 0 ? points->Count() / stride : 0;
  if (stride == 0 || stride > 8 || p < 1 || p > kQmgBSplineMaxDegree || n <= p || points->Count() != n * stride ||
      knots->Count() != n + p + 1)
    return false;
  const double* U = knots->Data();
  const double low = U[p], high = U[n];
  // The range can only grow; an end equal to the present one is left alone.
  if (!std::isfinite(a) || !std::isfinite(b) || a > low || b < high) return false;
  const bool before = a < low, after = b > high;
  if (!before && !after) return true;
  // The end spans whose polynomials run on: not empty.
  if ((before && !(U[p] < U[p + 1])) || (after && !(U[n - 1] < U[n]))) return false;
  QmgArray<double> moved = *knots, net;
  if (!net.SetSize(n * stride)) return false;
  if (before)
    for (uint32_t i = 0; i <= p; ++i) moved[i] = a;
  if (after)
    for (uint32_t i = n; i <= n + p; ++i) moved[i] = b;
  std::memcpy(net.Data(), points->Data(), sizeof(double) * n * stride);
  // Control point i is the blossom at the moved knots i + 1 .. i + p of
  // the polynomial of any span under it: the first span for i <= p, the
  // last for i >= n - 1 - p. Only those whose arguments moved change.
  double work[(kQmgBSplineMaxDegree + 1) * 8];
  for (uint32_t i = 0; i < n; ++i) {
    // Point i depends on knots i + 1 to i + p. These reach the moved start knots 0 .. p when i <
    // p, and the moved end knots n .. n + p when i + p >= n.
    const bool first = before && i < p, last = after && i + p >= n;
    if (!first && !last) continue;
    SpanBlossom(p, U, points->Data(), stride, first ? p : n - 1, &moved[i + 1], work, &net[i * stride]);
  }
  // Far extrapolation can overflow; the caller's arrays are still unchanged here.
  for (uint32_t i = 0; i < net.Count(); ++i)
    if (!std::isfinite(net[i])) return false;
  *knots = moved;
  *points = net;
  return true;
}

// Splits the curve into Bezier pieces by knot insertion, elevates each one and joins them again,
// so the shape stays the same. Inner knots keep multiplicity newDegree or one more; they are not
// reduced afterwards.
bool QmgBSplineBasis::ElevateDegree(uint32_t degree, QmgArray<double>* knots, QmgArray<double>* points,
                                    uint32_t stride, uint32_t newDegree) {
  const uint32_t p = degree;
  const uint32_t q = newDegree;
  if (q < p || q > kQmgBSplineMaxDegree || stride == 0 || stride > 8) return false;
  if (q == p) return true;
  // Full multiplicity p at every interior knot.
  QmgArray<double> distinct;
  QmgArray<uint32_t> mult;
  if (!CompressKnots(knots->Data(), knots->Count(), &distinct, &mult)) return false;
  if (distinct.Count() < 2) return false;
  for (uint32_t j = 1; j + 1 < distinct.Count(); ++j)
    if (mult[j] < p && !InsertKnot(p, knots, points, stride, distinct[j], p)) return false;
  // The insertions changed the multiplicities, which decide below how pieces join.
  if (!CompressKnots(knots->Data(), knots->Count(), &distinct, &mult)) return false;
  if (mult[0] != p + 1 || mult[distinct.Count() - 1] != p + 1) return false;  // clamped ends only
  const uint32_t r = q - p;
  QmgArray<double> newKnots;
  QmgArray<double> newPoints;
  for (uint32_t k = 0; k <= q; ++k) newKnots.Append(distinct[0]);
  uint32_t start = 0;
  const uint32_t n = points->Count() / stride;
  for (uint32_t seg = 0; seg + 1 < distinct.Count(); ++seg) {
    // Each piece reads p + 1 points from start on.
    if (start + p >= n) return false;
    const double* P = points->Data() + static_cast<std::size_t>(start) * stride;
    // Elevated Bezier points Q_i, i = 0..q.
    const bool shared = seg > 0 && mult[seg] == p;
    for (uint32_t i = 0; i <= q; ++i) {
      if (i == 0 && shared) continue;  // the previous piece's last point
      double Q[8] = {0, 0, 0, 0, 0, 0, 0, 0};
      // Limits j to where both binomials below are nonzero.
      const uint32_t jlo = i > r ? i - r : 0;
      const uint32_t jhi = i < p ? i : p;
      const double c = Binomial(q, i);
      for (uint32_t j = jlo; j <= jhi; ++j) {
        // The weights for one i sum to 1. From degree 2 to 3, Q_1 is 1/3 P_0 + 2/3 P_1; from 1 to
        // 2, Q_1 is the midpoint.
        double f = Binomial(p, j) * Binomial(r, i - j) / c;
        for (uint32_t k = 0; k < stride; ++k) Q[k] += f * P[j * stride + k];
      }
      for (uint32_t k = 0; k < stride; ++k) newPoints.Append(Q[k]);
    }
    const bool last = seg + 2 == distinct.Count();
    // An inner knot of multiplicity p joins two pieces in one point and gets q copies. At p + 1
    // the curve may jump, both end points are kept, and q + 1 copies match them.
    const uint32_t m = last ? q + 1 : (mult[seg + 1] == p ? q : q + 1);
    for (uint32_t k = 0; k < m; ++k) newKnots.Append(distinct[seg + 1]);
    // The next piece starts p points on, one more after a break.
    start += p + (last ? 0 : mult[seg + 1] - p);
  }
  // The count rule is tested before the caller's arrays are replaced.
  if (newKnots.Count() != newPoints.Count() / stride + q + 1) return false;
  *knots = newKnots;
  *points = newPoints;
  return true;
}

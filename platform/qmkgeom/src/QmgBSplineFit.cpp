/*
 * Builds the pieces of an iterative least-squares B-spline fit: knots from break values, sample
 * parameters, the fit itself, and finer breaks for another round. Break values tie the steps
 * together: ClampedKnots turns them into a knot vector, SpanSamples into parameters, and
 * FitWithFixedEnds takes both along with the values sampled at those parameters. SplitSpans then
 * cuts the marked spans and keeps the corner flags in step, so its results can go back into
 * ClampedKnots. There is no shared state; results go to the caller's arrays, and a false return
 * means they must not be used.
 */
#include "QmgBSplineFit.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgBSplineBasis.h"

bool QmgBSplineFit::IsPoint(const QmgBox& e) {
  const QmgVector3d d = e.m_max - e.m_min;
  const double size = std::sqrt(d.SquaredLength());
  // The floor of 1.0 makes the test absolute near the origin and relative far from it: with
  // coordinates near 1000, a box diagonal of up to 1e-9 still counts as a point.
  const double magnitude = std::max({1.0, std::fabs(e.m_min.m_dX), std::fabs(e.m_min.m_dY), std::fabs(e.m_min.m_dZ),
                                     std::fabs(e.m_max.m_dX), std::fabs(e.m_max.m_dY), std::fabs(e.m_max.m_dZ)});
  // Written as a negated comparison so that a NaN size also counts as a point.
  return !(size > 1e-12 * magnitude);
}

bool QmgBSplineFit::ClampedKnots(const QmgArray<double>& breaks, const QmgArray<uint8_t>* corner, uint32_t degree,
                                 QmgArray<double>* knots) {
  knots->m_uiCount = 0;
  const uint32_t n = breaks.Count();
  // The knots number at most 2 * (degree + 1) + (n - 2) * degree = n * degree + 2, which this
  // reservation covers, so the appends below need no check.
  if (n < 2 || !knots->Reserve((n + 2) * degree + 2)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t m = 1;
    if (i == 0 || i + 1 == n)
      m = degree + 1;
    else if (corner != nullptr && i < corner->Count() && (*corner)[i] != 0)
      m = degree;
    // Breaks 0, 1, 2 at degree 3 give 0 0 0 0 1 2 2 2 2, hence 9 - 3 - 1 = 5 control points. With
    // a corner at 1 that knot appears three times and there are 7.
    for (uint32_t k = 0; k < m; ++k) knots->Append(breaks[i]);
  }
  return true;
}

bool QmgBSplineFit::SpanSamples(const QmgArray<double>& breaks, uint32_t perSpan, QmgArray<double>* params) {
  params->m_uiCount = 0;
  const uint32_t n = breaks.Count();
  if (n < 2 || perSpan == 0 || !params->Reserve((n - 1) * perSpan + 1)) return false;
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const double a = breaks[i], b = breaks[i + 1];
    // The span's end is left to the next span, so shared breaks appear once. Breaks 0, 1, 3 with
    // perSpan 4 give 0, 0.25, 0.5, 0.75, 1, 1.5, 2, 2.5, 3.
    for (uint32_t k = 0; k < perSpan; ++k) params->Append(a + (b - a) * k / perSpan);
  }
  params->Append(breaks[n - 1]);
  return true;
}

bool QmgBSplineFit::FitWithFixedEnds(uint32_t degree, const QmgArray<double>& knots, const QmgArray<double>& params,
                                     const double* values, uint32_t dimension, QmgArray<double>* controls) {
  const uint32_t p = degree;
  // 2 * (p + 1) knots guarantee at least p + 1 control points, and the limit on dimension matches
  // the size of residual below.
  if (p == 0 || p > kQmgBSplineMaxDegree || knots.Count() < 2 * (p + 1) || params.Count() < 2 || dimension == 0 ||
      dimension > 4)
    return false;
  const uint32_t n = knots.Count() - p - 1;
  const uint32_t last = params.Count() - 1;
  if (!controls->SetSize(n * dimension)) return false;
  for (uint32_t c = 0; c < dimension; ++c) {
    (*controls)[c] = values[c];
    (*controls)[(n - 1) * dimension + c] = values[last * dimension + c];
  }
  // With degree 1 and a single span the two ends are the whole curve, and n - 2 would leave no
  // unknowns.
  if (n <= 2) return true;
  // Unknowns: control points 1 .. n - 2. The normal matrix is banded with
  // half width p; row i keeps columns i - p .. i (lower band).
  const uint32_t m = n - 2;
  // Unknown row i has its diagonal at band[i * w] and column i - d at offset d. With p = 3, row 5
  // and column 3 sit at 5 * 4 + 2 = 22.
  const uint32_t w = p + 1;
  QmgArray<double> band, rhs;
  if (!band.SetSize(m * w) || !rhs.SetSize(m * dimension)) return false;
  double basis[kQmgBSplineMaxDegree + 1];
  for (uint32_t s = 0; s <= last; ++s) {
    const double t = params[s];
    const uint32_t span = QmgBSplineBasis::FindSpan(p, knots.Data(), n, t, true);
    QmgBSplineBasis::BasisFunctions(span, t, p, knots.Data(), basis);
    const uint32_t first = span - p;
    // The sample less the fixed ends' share.
    double residual[4] = {0.0, 0.0, 0.0, 0.0};
    for (uint32_t c = 0; c < dimension; ++c) {
      double r = values[s * dimension + c];
      for (uint32_t j = 0; j <= p; ++j) {
        const uint32_t index = first + j;
        if (index == 0) r -= basis[j] * (*controls)[c];
        if (index == n - 1) r -= basis[j] * (*controls)[(n - 1) * dimension + c];
      }
      residual[c] = r;
    }
    for (uint32_t j = 0; j <= p; ++j) {
      const uint32_t a = first + j;
      // The ends are not unknowns; their share has already been moved to the right-hand side
      // through residual.
      if (a == 0 || a == n - 1) continue;
      for (uint32_t c = 0; c < dimension; ++c) rhs[(a - 1) * dimension + c] += basis[j] * residual[c];
      // Only l <= j is summed because the matrix is symmetric; a - b equals j - l, at most p, so
      // it stays inside the band.
      for (uint32_t l = 0; l <= j; ++l) {
        const uint32_t b = first + l;
        if (b == 0 || b == n - 1) continue;
        band[(a - 1) * w + (a - b)] += basis[j] * basis[l];
      }
    }
  }
  // Banded Cholesky in place: L(i, j) at band[i * w + (i - j)].
  for (uint32_t i = 0; i < m; ++i) {
    const uint32_t j0 = i >= p ? i - p : 0;
    for (uint32_t j = j0; j <= i; ++j) {
      double sum = band[i * w + (i - j)];
      // Columns before k0 lie outside the band of row i or row j and would add only zeros.
      const uint32_t k0 = std::max(j0, j >= p ? j - p : 0u);
      for (uint32_t k = k0; k < j; ++k) sum -= band[i * w + (i - k)] * band[j * w + (j - k)];
      if (j == i) {
        // A pivot that is not positive means the samples leave some control point undetermined.
        // The negated test also catches NaN.
        if (!(sum > 0.0) || !std::isfinite(sum)) return false;
        band[i * w] = std::sqrt(sum);
      } else {
        band[i * w + (i - j)] = sum / band[j * w];
      }
    }
  }
  for (uint32_t c = 0; c < dimension; ++c) {
    // L y = r, then L^T x = y.
    for (uint32_t i = 0; i < m; ++i) {
      double sum = rhs[i * dimension + c];
      const uint32_t k0 = i >= p ? i - p : 0;
      for (uint32_t k = k0; k < i; ++k) sum -= band[i * w + (i - k)] * rhs[k * dimension + c];
      rhs[i * dimension + c] = sum / band[i * w];
    }
    for (uint32_t i = m; i-- > 0;) {
      double sum = rhs[i * dimension + c];
      const uint32_t k1 = std::min(m - 1, i + p);
      // Element (i, k) of the transpose is L(k, i), stored in row k at offset k - i.
      for (uint32_t k = i + 1; k <= k1; ++k) sum -= band[k * w + (k - i)] * rhs[k * dimension + c];
      rhs[i * dimension + c] = sum / band[i * w];
    }
    for (uint32_t i = 0; i < m; ++i) (*controls)[(i + 1) * dimension + c] = rhs[i * dimension + c];
  }
  return true;
}

bool QmgBSplineFit::SplitSpans(const QmgArray<double>& breaks, const QmgArray<uint8_t>& marked,
                               QmgArray<double>* outBreaks, QmgArray<uint8_t>* corner) {
  // Emptied before breaks is read, so the two must be different arrays.
  outBreaks->m_uiCount = 0;
  QmgArray<uint8_t> flags;
  const auto piecesOf = [&](uint32_t i) -> uint32_t {
    // A mark of 1 means two pieces and a higher mark is the piece count itself. The last break
    // starts no span and yields 1, which keeps breaks[i + 1] within range below.
    return i + 1 < breaks.Count() && i < marked.Count() && marked[i] != 0 ? std::max<uint32_t>(2, marked[i]) : 1;
  };
  uint32_t spans = 0;
  for (uint32_t i = 0; i + 1 < breaks.Count(); ++i) spans += piecesOf(i);
  if (breaks.Count() < 2 || spans > kMaxSpans) return false;
  if (!outBreaks->Reserve(spans + 1) || !flags.Reserve(spans + 1)) return false;
  for (uint32_t i = 0; i < breaks.Count(); ++i) {
    outBreaks->Append(breaks[i]);
    flags.Append(corner != nullptr && i < corner->Count() ? (*corner)[i] : 0);
    const uint32_t pieces = piecesOf(i);
    for (uint32_t k = 1; k < pieces; ++k) {
      // Breaks 0, 1, 2 with marks 1 and 3 become 0, 0.5, 1, 1.333, 1.667, 2. The old breaks are
      // copied unchanged, so corners stay exactly where they were.
      outBreaks->Append(breaks[i] + (breaks[i + 1] - breaks[i]) * k / pieces);
      flags.Append(0);
    }
  }
  if (corner != nullptr) {
    corner->Clear();
    *corner = flags;
  }
  return true;
}

#include "geomlib/nurbs/GwCurveEvaluation.h"

#include <cmath>
#include <cstring>

#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwPoints.h"
#include "geomlib/nurbs/GwSpanSearch.h"
#include "geomlib/nurbs/GwSpanTables.h"
#include "qmkgeom/QmgBinomials.h"

namespace {

// What every evaluation reads besides the span: the records and their
// sizes.
int stCheckCurveShape(const GwCurve* curve) {
  // The emptiness test of GwIsCurveEmpty, read here on the evaluation path.
  if (curve == nullptr || curve->points == nullptr || curve->p == kGwUnsetDegree || curve->knots == nullptr ||
      curve->points->points == nullptr || curve->knots->knots == nullptr)
    return GW_FAIL(kGwErrorBadCurve);
  const uint32_t p = curve->p;
  const uint32_t n = curve->points->n;
  if (p > kGwMaxDegree || n < p || uint64_t{curve->knots->m} != uint64_t{n} + p + 1) return GW_FAIL(kGwErrorBadCurve);
  return 0;
}

// The control points of the span s: finite coordinates, and for a rational
// curve finite non-zero weights.
int stCheckSpanPoints(const GwCurve* curve, uint32_t s) {
  const GwPoint* points = curve->points->points;
  const bool rational = GwIsCurveRational(curve);
  const bool planar = !GwIsCurve3d(curve);
  for (uint32_t i = s - curve->p; i <= s; ++i) {
    const GwPoint& point = points[i];
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return GW_FAIL(kGwErrorBadPoint);
    if (!planar && !std::isfinite(point.z)) return GW_FAIL(kGwErrorBadPoint);
    if (rational && (!std::isfinite(point.w) || point.w == 0.0)) return GW_FAIL(kGwErrorBadPoint);
  }
  return 0;
}

// Every value finite (its exponent bits not all set), in one pass of
// integer tests that do not wait for each other.
int stCheckFinite(const double* values, uint32_t count) {
  constexpr uint64_t kExponent = 0x7ff0000000000000ull;
  uint64_t bad = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t bits = 0;
    std::memcpy(&bits, values + i, sizeof bits);
    bad |= static_cast<uint64_t>((bits & kExponent) == kExponent);
  }
  return bad == 0 ? 0 : GW_FAIL(kGwErrorBadPoint);
}

double stDot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// num / den, false when the quotient is not finite.
bool stSafeQuotient(double num, double den, double* out) {
  if (den == 0.0) return false;
  const double q = num / den;
  if (!std::isfinite(q)) return false;
  *out = q;
  return true;
}

}  // namespace

namespace {

// The homogeneous sums of rows 0..order of the basis table over the span's
// control points: x, y, z (0 for a planar curve) and w (rational curves).
// kP fixes the degree at compile time, kAnyDegree takes p.
inline constexpr uint32_t kAnyDegree = ~0u;

template <uint32_t kP, bool kPlanar, bool kRational, uint32_t kOrder = kAnyDegree>
[[gnu::always_inline]] inline void stHomogeneousRows(const GwPoint* points, uint32_t degree, uint32_t order,
                                                     const double (*ders)[kGwBasisSize], double (*xyz)[3],
                                                     double* w) {
  const uint32_t p = kP == kAnyDegree ? degree : kP;
  const uint32_t last = kOrder == kAnyDegree ? order : kOrder;
#pragma GCC unroll 4
  for (uint32_t k = 0; k <= last; ++k) {
    const double* b = ders[k];
    double x = 0.0, y = 0.0, z = 0.0, h = 0.0;
#pragma GCC unroll 8
    for (uint32_t j = 0; j <= p; ++j) {
      x += b[j] * points[j].x;
      y += b[j] * points[j].y;
      if constexpr (!kPlanar) z += b[j] * points[j].z;
      if constexpr (kRational) h += b[j] * points[j].w;
    }
    xyz[k][0] = x;
    xyz[k][1] = y;
    xyz[k][2] = z;
    w[k] = h;
  }
}

template <uint32_t kP, uint32_t kOrder>
[[gnu::always_inline]] inline void stRowsOfOrder(const GwPoint* points, uint32_t p, uint32_t order,
                                                 const double (*ders)[kGwBasisSize], bool planar, bool rational,
                                                 double (*xyz)[3], double* w) {
  if (planar) {
    if (rational) return stHomogeneousRows<kP, true, true, kOrder>(points, p, order, ders, xyz, w);
    return stHomogeneousRows<kP, true, false, kOrder>(points, p, order, ders, xyz, w);
  }
  if (rational) return stHomogeneousRows<kP, false, true, kOrder>(points, p, order, ders, xyz, w);
  return stHomogeneousRows<kP, false, false, kOrder>(points, p, order, ders, xyz, w);
}

// The orders of the usual evaluations (points to third derivatives) of a
// fixed degree unroll; the rest take the order at run time.
template <uint32_t kP>
void stRowsOfDegree(const GwPoint* points, uint32_t p, uint32_t order, const double (*ders)[kGwBasisSize],
                    bool planar, bool rational, double (*xyz)[3], double* w) {
  if constexpr (kP != kAnyDegree) {
    switch (order) {
      case 0: return stRowsOfOrder<kP, 0>(points, p, order, ders, planar, rational, xyz, w);
      case 1: return stRowsOfOrder<kP, 1>(points, p, order, ders, planar, rational, xyz, w);
      case 2: return stRowsOfOrder<kP, 2>(points, p, order, ders, planar, rational, xyz, w);
      case 3: return stRowsOfOrder<kP, 3>(points, p, order, ders, planar, rational, xyz, w);
      default: break;
    }
  }
  stRowsOfOrder<kP, kAnyDegree>(points, p, order, ders, planar, rational, xyz, w);
}

void stDispatchHomogeneousRows(const GwPoint* points, uint32_t p, uint32_t order, const double (*ders)[kGwBasisSize],
                               bool planar, bool rational, double (*xyz)[3], double* w) {
  switch (p) {
    case 1: return stRowsOfDegree<1>(points, p, order, ders, planar, rational, xyz, w);
    case 2: return stRowsOfDegree<2>(points, p, order, ders, planar, rational, xyz, w);
    case 3: return stRowsOfDegree<3>(points, p, order, ders, planar, rational, xyz, w);
    case 4: return stRowsOfDegree<4>(points, p, order, ders, planar, rational, xyz, w);
    case 5: return stRowsOfDegree<5>(points, p, order, ders, planar, rational, xyz, w);
    default: return stRowsOfDegree<kAnyDegree>(points, p, order, ders, planar, rational, xyz, w);
  }
}

// Binomial coefficients C(k, i) for the quotient rule.
constexpr const auto& kBinomial = kQmgBinomials<double, kGwMaxDerivativeOrder>.c;

// Weights of the span: finite and non-zero. A non-finite coordinate needs
// no test of its own: it makes the sums it enters non-finite, and the
// results are checked.
int stCheckSpanWeights(const GwPoint* points, uint32_t p) {
  bool good = true;
  for (uint32_t j = 0; j <= p; ++j) good &= std::isfinite(points[j].w) && points[j].w != 0.0;
  return good ? 0 : GW_FAIL(kGwErrorBadPoint);
}

// Rows 0..order of the curve at u: the homogeneous derivatives, then for a
// rational curve the quotient rule C(k) = (A(k) - sum C(k,i) w(i) C(k-i)) / w.
// kP and kOrder fix the degree and the order at compile time (kAnyDegree
// takes them from the curve and the argument).
template <uint32_t kP = kAnyDegree, uint32_t kOrder = kAnyDegree>
int stEvaluateRows(const GwCurve* curve, uint32_t s, uint32_t order, const double (*ders)[kGwBasisSize],
                   double (*rows)[3]) {
  const uint32_t p = kP == kAnyDegree ? curve->p : kP;
  if constexpr (kOrder != kAnyDegree) order = kOrder;
  const GwPoint* points = curve->points->points + (s - p);
  // The marks of the curve's first point tell its kind (GwIsCurveRational,
  // GwIsCurve3d).
  const bool rational = curve->points->points[0].w != kGwNonRationalW;
  const bool planar = curve->points->points[0].z == kGwPlanarZ;
  if (rational && stCheckSpanWeights(points, p) != 0) return 1;
  double w[kGwMaxDerivativeOrder + 1];
  if constexpr (kP == kAnyDegree) stDispatchHomogeneousRows(points, p, order, ders, planar, rational, rows, w);
  else if constexpr (kOrder == kAnyDegree) stRowsOfDegree<kP>(points, p, order, ders, planar, rational, rows, w);
  else stRowsOfOrder<kP, kOrder>(points, p, order, ders, planar, rational, rows, w);
  if (rational) {
    if (w[0] == 0.0 || !std::isfinite(w[0])) return GW_FAIL(kGwErrorBadPoint);
    const double inverse = 1.0 / w[0];
#pragma GCC unroll 6
    for (uint32_t k = 0; k <= order; ++k) {
      double x = rows[k][0], y = rows[k][1], z = rows[k][2];
#pragma GCC unroll 6
      for (uint32_t i = 1; i <= k; ++i) {
        const double factor = kBinomial[k][i] * w[i];
        const double* lower = rows[k - i];
        x -= factor * lower[0];
        y -= factor * lower[1];
        z -= factor * lower[2];
      }
      rows[k][0] = x * inverse;
      rows[k][1] = y * inverse;
      rows[k][2] = z * inverse;
    }
  }
  return stCheckFinite(&rows[0][0], 3 * (order + 1));
}

// The rows of a curve of degree kP at u to order kOrder with its knots'
// span table: the span, its basis derivatives and their sums over the
// control points in one inlined pass, the same operations in the same
// order as GwBasisFunctionDerivativesFromTable followed by
// stEvaluateRows.
template <uint32_t kP, uint32_t kOrder>
int stRowsFromTable(const GwCurve* curve, const double* inverse, double spanScale, double u, uint16_t side,
                    double (*rows)[3]) {
  const GwKnotVector* vector = curve->knots;
  uint32_t s = 0;
  if (gwspan::FindSpan(vector, kP, u, side, &spanScale, &s) != 0 ||
      gwspan::CheckSpanKnots<kP>(vector->knots, kP, s) != 0)
    return 1;
  gwspan::SpanTables<kP> tables;
  tables.Fill(vector->knots, s, kP, u, inverse + (s - kP) * gwspan::Triangle(kP));
  constexpr uint32_t kTop = kOrder < kP ? kOrder : kP;
  double ders[kOrder + 1][kGwBasisSize];
  tables.template Derivatives<kTop>(kP, kTop, ders);
  for (uint32_t k = kTop + 1; k <= kOrder; ++k)
    for (uint32_t j = 0; j <= kP; ++j) ders[k][j] = 0.0;
  return stEvaluateRows<kP, kOrder>(curve, s, kOrder, ders, rows);
}

template <uint32_t kP>
int stRowsFromTableOfDegree(const GwCurve* curve, const double* inverse, double spanScale, double u,
                            uint16_t side, uint32_t order, double (*rows)[3]) {
  switch (order) {
    case 0: return stRowsFromTable<kP, 0>(curve, inverse, spanScale, u, side, rows);
    case 1: return stRowsFromTable<kP, 1>(curve, inverse, spanScale, u, side, rows);
    case 2: return stRowsFromTable<kP, 2>(curve, inverse, spanScale, u, side, rows);
    case 3: return stRowsFromTable<kP, 3>(curve, inverse, spanScale, u, side, rows);
    default: break;
  }
  double ders[kGwMaxDerivativeOrder + 1][kGwBasisSize];
  uint32_t s = 0;
  if (GwBasisFunctionDerivativesFromTable(curve->knots, kP, u, side, order, inverse, spanScale, ders, &s) != 0)
    return 1;
  return stEvaluateRows<kP>(curve, s, order, ders, rows);
}

}  // namespace

int GwEvaluateCurvePoint(const GwCurve* curve, double u, uint16_t side, double point[3]) {
  if (stCheckCurveShape(curve) != 0) return 1;
  double N[1][kGwBasisSize];
  uint32_t s = 0;
  // The table of order 0 is the basis itself, written in place.
  if (GwBasisFunctionDerivatives(curve->knots, curve->p, u, side, 0, N, &s) != 0) return 1;
  double rows[1][3];
  if (stEvaluateRows(curve, s, 0, N, rows) != 0) return 1;
  for (int c = 0; c < 3; ++c) point[c] = rows[0][c];
  return 0;
}

int GwRationalBasisDerivatives(const GwCurve* curve, double u, uint16_t side, uint32_t order,
                               double (*R)[kGwBasisSize], uint32_t* span) {
  if (order > kGwMaxDerivativeOrder) return GW_FAIL(kGwErrorBadOrder);
  if (stCheckCurveShape(curve) != 0) return 1;
  const uint32_t p = curve->p;
  double Nd[kGwMaxDerivativeOrder + 1][kGwBasisSize];
  uint32_t s = 0;
  if (GwBasisFunctionDerivatives(curve->knots, p, u, side, order, Nd, &s) != 0) return 1;
  if (stCheckSpanPoints(curve, s) != 0) return 1;
  const GwPoint* points = curve->points->points;
  double W[kGwMaxDerivativeOrder + 1];
  for (uint32_t k = 0; k <= order; ++k) {
    W[k] = 0.0;
    for (uint32_t j = 0; j <= p; ++j) W[k] += Nd[k][j] * points[s - p + j].w;
  }
  if (W[0] == 0.0 || !std::isfinite(W[0])) return GW_FAIL(kGwErrorBadPoint);
  int32_t binomialData[kGwMaxDerivativeOrder + 1][kGwMaxDerivativeOrder + 1] = {};
  int32_t* binomial[kGwMaxDerivativeOrder + 1];
  for (uint32_t k = 0; k <= kGwMaxDerivativeOrder; ++k) binomial[k] = binomialData[k];
  GwBuildBinomialTable(binomial, order);
  for (uint32_t j = 0; j <= p; ++j) {
    const double wj = points[s - p + j].w;
    for (uint32_t k = 0; k <= order; ++k) {
      double v = Nd[k][j] * wj;
      for (uint32_t i = 1; i <= k; ++i) v -= binomial[k][i] * W[i] * R[k - i][j];
      R[k][j] = v / W[0];
    }
  }
  *span = s;
  return 0;
}

int GwGetCartesianControlPoints(const GwCurve* curve, uint32_t first, uint32_t last, GwCartesianPoints* out,
                                double (*buffer)[3]) {
  if (stCheckCurveShape(curve) != 0) return 1;
  if (first > last || last > curve->points->n) return GW_FAIL(kGwErrorBadRange);
  for (uint32_t i = first; i <= last; ++i) {
    const GwPoint c = GwToCartesian(curve->points->points[i]);
    buffer[i - first][0] = c.x;
    buffer[i - first][1] = c.y;
    buffer[i - first][2] = c.z;
  }
  out->last = last - first;
  out->points = buffer;
  return 0;
}

int GwEvaluateCurveDerivatives(const GwCurve* curve, double u, uint16_t side, uint32_t order, double (*rows)[3]) {
  if (order > kGwMaxDerivativeOrder) return GW_FAIL(kGwErrorBadOrder);
  if (stCheckCurveShape(curve) != 0) return 1;
  double ders[kGwMaxDerivativeOrder + 1][kGwBasisSize];
  uint32_t s = 0;
  if (GwBasisFunctionDerivatives(curve->knots, curve->p, u, side, order, ders, &s) != 0) return 1;
  return stEvaluateRows(curve, s, order, ders, rows);
}

int GwEvaluateCurveFromTable(const GwCurve* curve, const double* inverse, double spanScale, double u,
                             uint16_t side, uint32_t order, double (*rows)[3]) {
  if (order > kGwMaxDerivativeOrder) return GW_FAIL(kGwErrorBadOrder);
  if (stCheckCurveShape(curve) != 0) return 1;
  // The low degrees of nearly all curves run inline, the rest through the
  // basis routine.
  switch (curve->p) {
    case 1: return stRowsFromTableOfDegree<1>(curve, inverse, spanScale, u, side, order, rows);
    case 2: return stRowsFromTableOfDegree<2>(curve, inverse, spanScale, u, side, order, rows);
    case 3: return stRowsFromTableOfDegree<3>(curve, inverse, spanScale, u, side, order, rows);
    case 4: return stRowsFromTableOfDegree<4>(curve, inverse, spanScale, u, side, order, rows);
    case 5: return stRowsFromTableOfDegree<5>(curve, inverse, spanScale, u, side, order, rows);
    default: break;
  }
  double ders[kGwMaxDerivativeOrder + 1][kGwBasisSize];
  uint32_t s = 0;
  if (GwBasisFunctionDerivativesFromTable(curve->knots, curve->p, u, side, order, inverse, spanScale, ders, &s) != 0)
    return 1;
  return stEvaluateRows(curve, s, order, ders, rows);
}

int GwProjectPointOnCurve(const GwCurve* curve, const double point[3], double start, double distanceTolerance,
                          double angleTolerance, double* parameter, double curvePoint[3]) {
  if (stCheckCurveShape(curve) != 0) return 1;
  if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]) || !std::isfinite(start) ||
      !std::isfinite(distanceTolerance) || !std::isfinite(angleTolerance))
    return GW_FAIL(kGwErrorBadParameter);
  const double low = curve->knots->knots[0];
  const double high = curve->knots->knots[curve->knots->m];
  const double period = high - low;
  if (!(period > 0.0) || !std::isfinite(period)) return GW_FAIL(kGwErrorBadKnots);
  const bool closed = GwIsCurveClosed(curve);
  double u = std::fmin(std::fmax(start, low), high);
  for (int iteration = 0; iteration < 50; ++iteration) {
    double rows[3][3];
    if (GwEvaluateCurveDerivatives(curve, u, kGwSideRight, 2, rows) != 0) return 1;
    const double d[3] = {rows[0][0] - point[0], rows[0][1] - point[1], rows[0][2] - point[2]};
    const double distance = std::sqrt(stDot(d, d));
    const double speed = std::sqrt(stDot(rows[1], rows[1]));
    bool converged = distance <= distanceTolerance;
    if (!converged) {
      double cosine = 0.0;
      if (!stSafeQuotient(std::fabs(stDot(rows[1], d)), speed * distance, &cosine)) break;
      converged = cosine <= angleTolerance;
    }
    double next = u;
    if (!converged) {
      double step = 0.0;
      if (!stSafeQuotient(stDot(rows[1], d), stDot(rows[2], d) + speed * speed, &step)) break;
      next = u - step;
      if (closed) {
        // Whole periods back into the range: a bounded computation, not a
        // loop, whatever the step.
        if (next < low || next > high) next -= std::floor((next - low) / period) * period;
        next = std::fmin(std::fmax(next, low), high);
      } else {
        next = std::fmin(std::fmax(next, low), high);
      }
      converged = std::fabs((next - u) * speed) <= distanceTolerance;
    }
    if (converged) {
      *parameter = u;
      for (int c = 0; c < 3; ++c) curvePoint[c] = rows[0][c];
      return 0;
    }
    u = next;
  }
  return GW_FAIL(kGwErrorNoConvergence);
}

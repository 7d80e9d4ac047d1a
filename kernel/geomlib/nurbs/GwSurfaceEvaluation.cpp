#include "geomlib/nurbs/GwSurfaceEvaluation.h"

#include <cmath>
#include <initializer_list>

#include "geomlib/base/GxContext.h"
#include "geomlib/nurbs/GwBasis.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwPoints.h"

namespace {

constexpr uint32_t kOrders = kGwMaxDerivativeOrder + 1;

int stCheckPoint(const GwPoint& P, bool rational, bool planar) {
  if (!std::isfinite(P.x) || !std::isfinite(P.y)) return GW_FAIL(kGwErrorBadPoint);
  if (!planar && !std::isfinite(P.z)) return GW_FAIL(kGwErrorBadPoint);
  if ((P.w != kGwNonRationalW) != rational) return GW_FAIL(kGwErrorBadPoint);
  if (rational && (!std::isfinite(P.w) || P.w == 0.0)) return GW_FAIL(kGwErrorBadPoint);
  return 0;
}

// The local net of the spans: finite points, non-zero weights.
int stCheckLocalNet(const GwSurface* surface, uint32_t su, uint32_t sv) {
  const bool rational = GwIsSurfaceRational(surface);
  for (uint32_t i = su - surface->p; i <= su; ++i) {
    const GwPoint* row = surface->net->rows[i];
    for (uint32_t j = sv - surface->q; j <= sv; ++j) {
      const bool planar = row[j].z == kGwPlanarZ;
      if (stCheckPoint(row[j], rational, planar) != 0) return 1;
    }
  }
  return 0;
}

bool stInRange(uint16_t totalOrder, uint32_t du, uint32_t dv, uint32_t k, uint32_t l) {
  return !(totalOrder == 1 && du == dv) || k + l <= du;
}

// Basis derivatives in both directions with their spans.
int stBasis(const GwSurface* surface, double u, double v, uint16_t sideU, uint16_t sideV, uint32_t du, uint32_t dv,
            double (*Nu)[kGwBasisSize], double (*Nv)[kGwBasisSize], uint32_t* su, uint32_t* sv) {
  if (GwCheckSurfaceShape(surface) != 0) return 1;
  if (du > kGwMaxDerivativeOrder || dv > kGwMaxDerivativeOrder) return GW_FAIL(kGwErrorBadOrder);
  if (GwBasisFunctionDerivatives(surface->knotsU, surface->p, u, sideU, du, Nu, su) != 0) return 1;
  if (GwBasisFunctionDerivatives(surface->knotsV, surface->q, v, sideV, dv, Nv, sv) != 0) return 1;
  return stCheckLocalNet(surface, *su, *sv);
}

// The records and sizes the evaluation reads, without the walk over every
// row of the net: the rows of the span are tested where they are read.
int stCheckShapeCore(const GwSurface* surface) {
  if (surface == nullptr || GwIsSurfaceEmpty(surface) || surface->net->rows == nullptr ||
      surface->knotsU->knots == nullptr || surface->knotsV->knots == nullptr)
    return GW_FAIL(kGwErrorBadCurve);
  const GwPointMatrix* net = surface->net;
  if (surface->p > kGwMaxDegree || surface->q > kGwMaxDegree || net->lastRow < surface->p ||
      net->lastColumn < surface->q || uint64_t{surface->knotsU->m} != uint64_t{net->lastRow} + surface->p + 1 ||
      uint64_t{surface->knotsV->m} != uint64_t{net->lastColumn} + surface->q + 1)
    return GW_FAIL(kGwErrorBadCurve);
  return 0;
}

// The basis derivatives of both spans of a surface of a checked shape;
// the local net is checked while it is summed (stSumSpanNet).
int stBasisOfSpans(const GwSurface* surface, double u, double v, uint16_t sideU, uint16_t sideV, uint32_t du,
                   uint32_t dv, double (*Nu)[kGwBasisSize], double (*Nv)[kGwBasisSize], uint32_t* su, uint32_t* sv) {
  if (du > kGwMaxDerivativeOrder || dv > kGwMaxDerivativeOrder) return GW_FAIL(kGwErrorBadOrder);
  if (GwBasisFunctionDerivatives(surface->knotsU, surface->p, u, sideU, du, Nu, su) != 0) return 1;
  return GwBasisFunctionDerivatives(surface->knotsV, surface->q, v, sideV, dv, Nv, sv);
}

// A(k, l) of the span's net for k <= du, l <= dv (the pairs above the
// triangle k + l <= du left unset when asked). The degree in v and the
// orders are fixed at compile time for the usual cases (kAny takes them
// at run time), so that the inner loops unroll. The sums run in the same
// order whatever the case. The local net is not walked for checks of its
// own: every point enters every sum through a product (none is skipped
// for a zero coefficient), so a coordinate or weight that is not finite
// makes the result so, which the caller's test of the result finds; a
// missing row and a weight that does not match the net's kind (or is
// zero) answer 1 here, with the error recorded.
constexpr uint32_t kAny = ~0u;

inline bool stWrongWeight(const GwPoint& P, bool rational) {
  return rational ? P.w == kGwNonRationalW || P.w == 0.0 : P.w != kGwNonRationalW;
}

template <uint32_t kQ, uint32_t kDU, uint32_t kDV, bool kRational, bool kTriangle>
int stSumSpanNetFixed(const GwSurface* surface, uint32_t su, uint32_t sv, const double (*Nu)[kGwBasisSize],
                      const double (*Nv)[kGwBasisSize], uint32_t duRun, uint32_t dvRun, double (*A)[kOrders][4]) {
  const uint32_t p = surface->p;
  const uint32_t q = kQ == kAny ? surface->q : kQ;
  const uint32_t du = kDU == kAny ? duRun : kDU;
  const uint32_t dv = kDV == kAny ? dvRun : kDV;
  constexpr uint32_t kRowsU = kDU == kAny ? kOrders : kDU + 1;
  constexpr uint32_t kRowsV = kDV == kAny ? kOrders : kDV + 1;
  // The weight's sums only for a rational net (0 otherwise).
  constexpr int kComponents = kRational ? 4 : 3;
  double S[kRowsU][kRowsV][4];
#pragma GCC unroll 4
  for (uint32_t k = 0; k <= du; ++k)
#pragma GCC unroll 4
    for (uint32_t l = 0; l <= dv; ++l) S[k][l][0] = S[k][l][1] = S[k][l][2] = S[k][l][3] = 0.0;
  bool bad = false;
  for (uint32_t i = 0; i <= p; ++i) {
    const GwPoint* base = surface->net->rows[su - p + i];
    if (base == nullptr) return GW_FAIL(kGwErrorBadCurve);
    // The row's sums along v for every order, then their share of each
    // order along u.
    const GwPoint* row = base + (sv - q);
    // Zeroed element by element: a small block cleared at once costs more.
    double R[kRowsV][4];
#pragma GCC unroll 4
    for (uint32_t l = 0; l <= dv; ++l) R[l][0] = R[l][1] = R[l][2] = R[l][3] = 0.0;
#pragma GCC unroll 8
    for (uint32_t j = 0; j <= q; ++j) bad |= stWrongWeight(row[j], kRational);
#pragma GCC unroll 4
    for (uint32_t l = 0; l <= dv; ++l)
#pragma GCC unroll 8
      for (uint32_t j = 0; j <= q; ++j) {
        const double c = Nv[l][j];
        const GwPoint& P = row[j];
        R[l][0] += c * P.x, R[l][1] += c * P.y, R[l][2] += P.z == kGwPlanarZ ? 0.0 : c * P.z;
        if constexpr (kRational) R[l][3] += c * P.w;
      }
#pragma GCC unroll 4
    for (uint32_t k = 0; k <= du; ++k) {
      const double a = Nu[k][i];
#pragma GCC unroll 4
      for (uint32_t l = 0; l <= dv; ++l) {
        if (kTriangle && k + l > du) continue;
#pragma GCC unroll 4
        for (int c = 0; c < kComponents; ++c) S[k][l][c] += a * R[l][c];
      }
    }
  }
#pragma GCC unroll 4
  for (uint32_t k = 0; k <= du; ++k)
#pragma GCC unroll 4
    for (uint32_t l = 0; l <= dv; ++l)
      for (int c = 0; c < 4; ++c) A[k][l][c] = S[k][l][c];
  return bad ? GW_FAIL(kGwErrorBadPoint) : 0;
}

template <uint32_t kQ, bool kRational>
int stSumSpanNetOfDegree(const GwSurface* surface, uint32_t su, uint32_t sv, const double (*Nu)[kGwBasisSize],
                         const double (*Nv)[kGwBasisSize], uint32_t du, uint32_t dv, bool triangle,
                         double (*A)[kOrders][4]) {
  if (du == 1 && dv == 1)
    return triangle ? stSumSpanNetFixed<kQ, 1, 1, kRational, true>(surface, su, sv, Nu, Nv, du, dv, A)
                    : stSumSpanNetFixed<kQ, 1, 1, kRational, false>(surface, su, sv, Nu, Nv, du, dv, A);
  if (du == 2 && dv == 2)
    return triangle ? stSumSpanNetFixed<kQ, 2, 2, kRational, true>(surface, su, sv, Nu, Nv, du, dv, A)
                    : stSumSpanNetFixed<kQ, 2, 2, kRational, false>(surface, su, sv, Nu, Nv, du, dv, A);
  return triangle ? stSumSpanNetFixed<kQ, kAny, kAny, kRational, true>(surface, su, sv, Nu, Nv, du, dv, A)
                  : stSumSpanNetFixed<kQ, kAny, kAny, kRational, false>(surface, su, sv, Nu, Nv, du, dv, A);
}

template <bool kRational>
int stSumSpanNetOfKind(const GwSurface* surface, uint32_t su, uint32_t sv, const double (*Nu)[kGwBasisSize],
                       const double (*Nv)[kGwBasisSize], uint32_t du, uint32_t dv, bool triangle,
                       double (*A)[kOrders][4]) {
  switch (surface->q) {
    case 2: return stSumSpanNetOfDegree<2, kRational>(surface, su, sv, Nu, Nv, du, dv, triangle, A);
    case 3: return stSumSpanNetOfDegree<3, kRational>(surface, su, sv, Nu, Nv, du, dv, triangle, A);
    default: return stSumSpanNetOfDegree<kAny, kRational>(surface, su, sv, Nu, Nv, du, dv, triangle, A);
  }
}

int stSumSpanNet(const GwSurface* surface, uint32_t su, uint32_t sv, const double (*Nu)[kGwBasisSize],
                 const double (*Nv)[kGwBasisSize], uint32_t du, uint32_t dv, bool rational, bool triangle,
                 double (*A)[kOrders][4]) {
  return rational ? stSumSpanNetOfKind<true>(surface, su, sv, Nu, Nv, du, dv, triangle, A)
                  : stSumSpanNetOfKind<false>(surface, su, sv, Nu, Nv, du, dv, triangle, A);
}

// The point of the span's net (see stSumSpanNetFixed for the checks). A
// planar point anywhere in it makes the point planar (z = 0).
template <uint32_t kQ>
int stSumSpanPoint(const GwSurface* surface, uint32_t su, uint32_t sv, const double* Nu, const double* Nv,
                   bool rational, double sums[4], bool* planarOut) {
  const uint32_t p = surface->p;
  const uint32_t q = kQ == kAny ? surface->q : kQ;
  double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
  bool planar = false;
  bool bad = false;
  for (uint32_t i = 0; i <= p; ++i) {
    const GwPoint* base = surface->net->rows[su - p + i];
    if (base == nullptr) return GW_FAIL(kGwErrorBadCurve);
    const GwPoint* row = base + (sv - q);
    const double a = Nu[i];
    double rx = 0.0, ry = 0.0, rz = 0.0, rw = 0.0;
#pragma GCC unroll 8
    for (uint32_t j = 0; j <= q; ++j) {
      const double b = Nv[j];
      const GwPoint& P = row[j];
      bad |= stWrongWeight(P, rational);
      if (P.z == kGwPlanarZ) planar = true;
      rx += b * P.x, ry += b * P.y, rz += planar ? 0.0 : b * P.z, rw += rational ? b * P.w : 0.0;
    }
    x += a * rx, y += a * ry, z += a * rz, w += a * rw;
  }
  if (bad) return GW_FAIL(kGwErrorBadPoint);
  sums[0] = x, sums[1] = y, sums[2] = z, sums[3] = w;
  *planarOut = planar;
  return 0;
}

// The binomial coefficients up to n, row k holding (k over 0..k).
struct stBinomials {
  int32_t data[kOrders][kOrders] = {};
  int32_t* rows[kOrders];
  explicit stBinomials(uint32_t n) {
    for (uint32_t k = 0; k < kOrders; ++k) rows[k] = data[k];
    GwBuildBinomialTable(rows, n);
  }
};

// The partials handed out from the homogeneous partials A(k, l) of the
// span's net: for a rational net first the quotient rule, S(k, l) W(0, 0)
// = A(k, l) minus the products of the weight's partials (which vanish
// above the degrees hu, hv) with the lower partials of S; then every
// partial within the total order, a point that is not finite failing.
template <class Table, class Binomials>
int stFinishPartials(Table& A, bool rational, const Binomials& binomial, uint16_t totalOrder, uint32_t du,
                     uint32_t dv, uint32_t hu, uint32_t hv, GxVector3d* const* out) {
  if (rational) {
    const double w00 = A[0][0][3];
    if (w00 == 0.0 || !std::isfinite(w00)) return GW_FAIL(kGwErrorBadPoint);
    for (uint32_t k = 0; k <= du; ++k)
      for (uint32_t l = 0; l <= dv; ++l) {
        if (!stInRange(totalOrder, du, dv, k, l)) continue;
        double r[3] = {A[k][l][0], A[k][l][1], A[k][l][2]};
        for (uint32_t a = 0; a <= k && a <= hu; ++a)
          for (uint32_t b = 0; b <= l && b <= hv; ++b) {
            if (a == 0 && b == 0) continue;
            const double f = binomial[k][a] * binomial[l][b] * A[a][b][3];
            const double* lower = A[k - a][l - b];
            r[0] -= f * lower[0], r[1] -= f * lower[1], r[2] -= f * lower[2];
          }
        // A(k, l) now holds S(k, l) for the partials above it.
        A[k][l][0] = r[0] / w00, A[k][l][1] = r[1] / w00, A[k][l][2] = r[2] / w00;
      }
  }
  for (uint32_t k = 0; k <= du; ++k)
    for (uint32_t l = 0; l <= dv; ++l) {
      if (!stInRange(totalOrder, du, dv, k, l)) continue;
      const double x = A[k][l][0], y = A[k][l][1], z = A[k][l][2];
      if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return GW_FAIL(kGwErrorBadPoint);
      out[k][l] = {x, y, z};
    }
  return 0;
}

// Partials above the fifth order (up to the largest degree in each
// direction): the homogeneous partials of the span's net, which vanish
// above the degrees, then for a rational net the quotient rule, every
// pair's binomial products in doubles. The table of partials is the
// thread's own (35 KB); nothing is allocated.
int stEvaluateHighOrder(const GwSurface* surface, double u, double v, uint16_t sideU, uint16_t sideV,
                        uint16_t totalOrder, uint32_t du, uint32_t dv, GxVector3d* const* out) {
  constexpr uint32_t kHigh = kGwMaxDegree + 1;
  const uint32_t p = surface->p, q = surface->q;
  const uint32_t hu = du < p ? du : p, hv = dv < q ? dv : q;
  double Nu[kHigh][kGwBasisSize], Nv[kHigh][kGwBasisSize];
  uint32_t su = 0, sv = 0;
  if (GwBasisFunctionDerivatives(surface->knotsU, p, u, sideU, hu, Nu, &su) != 0 ||
      GwBasisFunctionDerivatives(surface->knotsV, q, v, sideV, hv, Nv, &sv) != 0)
    return 1;
  const bool rational = GwIsSurfaceRational(surface);
  static thread_local double A[kHigh][kHigh][4];
  for (uint32_t k = 0; k <= du; ++k)
    for (uint32_t l = 0; l <= dv; ++l) A[k][l][0] = A[k][l][1] = A[k][l][2] = A[k][l][3] = 0.0;
  bool bad = false;
  for (uint32_t i = 0; i <= p; ++i) {
    const GwPoint* base = surface->net->rows[su - p + i];
    if (base == nullptr) return GW_FAIL(kGwErrorBadCurve);
    const GwPoint* row = base + (sv - q);
    for (uint32_t j = 0; j <= q; ++j) {
      const GwPoint& P = row[j];
      bad |= stWrongWeight(P, rational);
      const double z = P.z == kGwPlanarZ ? 0.0 : P.z, w = rational ? P.w : 0.0;
      for (uint32_t k = 0; k <= hu; ++k) {
        const double a = Nu[k][i];
        for (uint32_t l = 0; l <= hv; ++l) {
          const double c = a * Nv[l][j];
          A[k][l][0] += c * P.x, A[k][l][1] += c * P.y, A[k][l][2] += c * z, A[k][l][3] += c * w;
        }
      }
    }
  }
  if (bad) return GW_FAIL(kGwErrorBadPoint);
  // Binomial rows up to the larger order, in doubles (32 over 16 fits
  // exactly).
  double binomial[kHigh][kHigh] = {};
  if (rational) {
    const uint32_t n = du > dv ? du : dv;
    for (uint32_t k = 0; k <= n; ++k) {
      binomial[k][0] = binomial[k][k] = 1.0;
      for (uint32_t j = 1; j < k; ++j) binomial[k][j] = binomial[k - 1][j - 1] + binomial[k - 1][j];
    }
  }
  return stFinishPartials(A, rational, binomial, totalOrder, du, dv, hu, hv, out);
}

}  // namespace

int GwEvaluateSurfaceDerivativesToDegree(const GwSurface* surface, double u, double v, uint16_t sideU,
                                         uint16_t sideV, uint16_t totalOrder, uint32_t du, uint32_t dv,
                                         GxVector3d* const* out) {
  if (out == nullptr) return GW_FAIL(kGwErrorBadParameter);
  if (stCheckShapeCore(surface) != 0) return 1;
  if (du > kGwMaxDegree || dv > kGwMaxDegree) return GW_FAIL(kGwErrorBadOrder);
  return stEvaluateHighOrder(surface, u, v, sideU, sideV, totalOrder, du, dv, out);
}

int GwCheckSurfaceShape(const GwSurface* surface) {
  if (stCheckShapeCore(surface) != 0) return 1;
  const GwPointMatrix* net = surface->net;
  for (uint32_t i = 0; i <= net->lastRow; ++i)
    if (net->rows[i] == nullptr) return GW_FAIL(kGwErrorBadCurve);
  return 0;
}

int GwCheckSurface(const GwSurface* surface) {
  if (GwCheckSurfaceShape(surface) != 0) return 1;
  for (const GwKnotVector* vector : {surface->knotsU, surface->knotsV}) {
    const uint32_t degree = vector == surface->knotsU ? surface->p : surface->q;
    for (uint32_t i = 0; i <= vector->m; ++i)
      if (!std::isfinite(vector->knots[i]) || (i > 0 && vector->knots[i - 1] > vector->knots[i]))
        return GW_FAIL(kGwErrorBadKnots);
    if (!(vector->knots[degree] < vector->knots[vector->m - degree])) return GW_FAIL(kGwErrorBadKnots);
  }
  const bool rational = GwIsSurfaceRational(surface);
  const bool planar = surface->net->rows[0][0].z == kGwPlanarZ;
  for (uint32_t i = 0; i <= surface->net->lastRow; ++i)
    for (uint32_t j = 0; j <= surface->net->lastColumn; ++j) {
      const GwPoint& P = surface->net->rows[i][j];
      if ((P.z == kGwPlanarZ) != planar) return GW_FAIL(kGwErrorBadPoint);
      if (stCheckPoint(P, rational, planar) != 0) return 1;
    }
  return 0;
}

int GwEvaluateSurfacePoint(const GwSurface* surface, double u, double v, uint16_t sideU, uint16_t sideV,
                           double point[3]) {
  if (stCheckShapeCore(surface) != 0) return 1;
  double Nu[kGwBasisSize], Nv[kGwBasisSize];
  uint32_t su = 0, sv = 0;
  if (GwBasisFunctions(surface->knotsU, surface->p, u, sideU, Nu, &su) != 0) return 1;
  if (GwBasisFunctions(surface->knotsV, surface->q, v, sideV, Nv, &sv) != 0) return 1;
  const uint32_t q = surface->q;
  const bool rational = GwIsSurfaceRational(surface);
  double sums[4] = {};
  bool planar = false;
  const int failed = q == 3   ? stSumSpanPoint<3>(surface, su, sv, Nu, Nv, rational, sums, &planar)
                     : q == 2 ? stSumSpanPoint<2>(surface, su, sv, Nu, Nv, rational, sums, &planar)
                              : stSumSpanPoint<kAny>(surface, su, sv, Nu, Nv, rational, sums, &planar);
  if (failed != 0) return 1;
  double x = sums[0], y = sums[1], z = sums[2], w = sums[3];
  if (planar) z = 0.0;
  if (rational) {
    if (w == 0.0 || !std::isfinite(w)) return GW_FAIL(kGwErrorBadPoint);
    x /= w, y /= w, z /= w;
  }
  point[0] = x, point[1] = y, point[2] = z;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return GW_FAIL(kGwErrorBadPoint);
  return 0;
}

int GwSurfaceBasisProducts(const GwSurface* surface, double u, double v, uint16_t sideU, uint16_t sideV,
                           uint16_t totalOrder, uint32_t du, uint32_t dv, const GwBasisProductTable* table,
                           uint32_t* spanU, uint32_t* spanV) {
  double Nu[kOrders][kGwBasisSize], Nv[kOrders][kGwBasisSize];
  if (stBasis(surface, u, v, sideU, sideV, du, dv, Nu, Nv, spanU, spanV) != 0) return 1;
  if (table == nullptr || table->data == nullptr || table->rows <= surface->p || table->columns <= surface->q)
    return GW_FAIL(kGwErrorBadRange);
  for (uint32_t k = 0; k <= du; ++k)
    for (uint32_t l = 0; l <= dv; ++l) {
      if (!stInRange(totalOrder, du, dv, k, l)) continue;
      for (uint32_t i = 0; i <= surface->p; ++i)
        for (uint32_t j = 0; j <= surface->q; ++j) table->At(k, l, i, j) = Nu[k][i] * Nv[l][j];
    }
  return 0;
}

int GwSurfaceRationalBasisProducts(const GwSurface* surface, double u, double v, uint16_t sideU, uint16_t sideV,
                                   uint16_t totalOrder, uint32_t du, uint32_t dv, const GwBasisProductTable* table,
                                   uint32_t* spanU, uint32_t* spanV) {
  double Nu[kOrders][kGwBasisSize], Nv[kOrders][kGwBasisSize];
  if (stBasis(surface, u, v, sideU, sideV, du, dv, Nu, Nv, spanU, spanV) != 0) return 1;
  if (table == nullptr || table->data == nullptr || table->rows <= surface->p || table->columns <= surface->q)
    return GW_FAIL(kGwErrorBadRange);
  const uint32_t p = surface->p, q = surface->q, su = *spanU, sv = *spanV;
  const auto weight = [&](uint32_t i, uint32_t j) { return surface->net->rows[su - p + i][sv - q + j].w; };
  double W[kOrders][kOrders] = {};
  for (uint32_t k = 0; k <= du; ++k)
    for (uint32_t l = 0; l <= dv; ++l) {
      double sum = 0.0;
      for (uint32_t i = 0; i <= p; ++i) {
        double row = 0.0;
        for (uint32_t j = 0; j <= q; ++j) row += Nv[l][j] * weight(i, j);
        sum += Nu[k][i] * row;
      }
      W[k][l] = sum;
    }
  if (W[0][0] == 0.0 || !std::isfinite(W[0][0])) return GW_FAIL(kGwErrorBadPoint);
  const stBinomials binomials(du > dv ? du : dv);
  int32_t* const* binomial = binomials.rows;
  for (uint32_t k = 0; k <= du; ++k)
    for (uint32_t l = 0; l <= dv; ++l) {
      if (!stInRange(totalOrder, du, dv, k, l)) continue;
      for (uint32_t i = 0; i <= p; ++i)
        for (uint32_t j = 0; j <= q; ++j) {
          double value = weight(i, j) * Nu[k][i] * Nv[l][j];
          for (uint32_t b = 1; b <= l; ++b) value -= binomial[l][b] * W[0][b] * table->At(k, l - b, i, j);
          for (uint32_t a = 1; a <= k; ++a) {
            double inner = W[a][0] * table->At(k - a, l, i, j);
            for (uint32_t b = 1; b <= l; ++b) inner += binomial[l][b] * W[a][b] * table->At(k - a, l - b, i, j);
            value -= binomial[k][a] * inner;
          }
          table->At(k, l, i, j) = value / W[0][0];
        }
    }
  return 0;
}

int GwGetCartesianSubNet(const GwSurface* surface, uint32_t firstRow, uint32_t lastRow, uint32_t firstColumn,
                         uint32_t lastColumn, GwCartesianNet* out) {
  if (GwCheckSurfaceShape(surface) != 0) return 1;
  if (firstRow > lastRow || lastRow > surface->net->lastRow || firstColumn > lastColumn ||
      lastColumn > surface->net->lastColumn)
    return GW_FAIL(kGwErrorBadRange);
  if (out == nullptr || out->rows == nullptr) return GW_FAIL(kGwErrorBadRange);
  for (uint32_t i = firstRow; i <= lastRow; ++i)
    for (uint32_t j = firstColumn; j <= lastColumn; ++j) {
      const GwPoint C = GwToCartesian(surface->net->rows[i][j]);
      out->rows[i - firstRow][j - firstColumn] = {C.x, C.y, C.z};
    }
  out->lastRow = lastRow - firstRow;
  out->lastColumn = lastColumn - firstColumn;
  return 0;
}

int GwEvaluateSurfaceDerivatives(GxContext* context, const GwSurface* surface, double u, double v, uint16_t sideU,
                                 uint16_t sideV, uint16_t totalOrder, uint32_t du, uint32_t dv,
                                 GxVector3d* const* out) {
  if (context == nullptr || out == nullptr) return GW_FAIL(kGwErrorBadParameter);
  if (stCheckShapeCore(surface) != 0) return 1;
  if (du > kGwMaxDerivativeOrder || dv > kGwMaxDerivativeOrder) return GW_FAIL(kGwErrorBadOrder);
  const uint32_t p = surface->p, q = surface->q;
  const uint32_t needed = p > q ? p : q;
  // The workspace's capacity after the reservation (first use: the
  // surface's larger degree, at least 1; a larger degree later: that
  // degree + 2), and each buffer sized for the coefficient table of that
  // capacity: 36 (c + 1)^2 doubles. Sized by the degrees met, a context
  // that only evaluates low degrees keeps small buffers.
  GxEvalWorkspace<GxContext::kWorkspaceCBuffers>& workspace = context->WorkspaceC();
  const uint32_t capacity = workspace.m_uiNotAllocated != 0 ? (needed > 1 ? needed : 1)
                            : needed <= workspace.m_uiCapacity ? workspace.m_uiCapacity
                                                               : needed + 2;
  const std::size_t tableDoubles = kOrders * kOrders * (std::size_t{capacity} + 1) * (capacity + 1);
  if (context->ReserveWorkspace(workspace, needed, (tableDoubles + capacity - 1) / capacity, 1) != kGxSuccess)
    return GW_FAIL(kGwErrorOutOfMemory);
  // The partials of the (homogeneous) surface, A(k, l) = sum Nu(k)_i
  // Nv(l)_j Pw_ij, row by row of the span's net; for a rational surface
  // then the quotient rule (cheaper than a table of basis products).
  double Nu[kOrders][kGwBasisSize], Nv[kOrders][kGwBasisSize];
  uint32_t su = 0, sv = 0;
  if (stBasisOfSpans(surface, u, v, sideU, sideV, du, dv, Nu, Nv, &su, &sv) != 0) return 1;
  const bool rational = GwIsSurfaceRational(surface);
  double A[kOrders][kOrders][4];
  if (stSumSpanNet(surface, su, sv, Nu, Nv, du, dv, rational, totalOrder == 1 && du == dv, A) != 0) return 1;
  const stBinomials binomials(rational ? (du > dv ? du : dv) : 0);
  return stFinishPartials(A, rational, binomials.rows, totalOrder, du, dv, du, dv, out);
}

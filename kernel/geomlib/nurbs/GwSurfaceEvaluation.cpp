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

// The binomial coefficients up to n, row k holding (k over 0..k).
struct stBinomials {
  int32_t data[kOrders][kOrders] = {};
  int32_t* rows[kOrders];
  explicit stBinomials(uint32_t n) {
    for (uint32_t k = 0; k < kOrders; ++k) rows[k] = data[k];
    GwBuildBinomialTable(rows, n);
  }
};

}  // namespace

int GwCheckSurfaceShape(const GwSurface* surface) {
  if (surface == nullptr || GwIsSurfaceEmpty(surface) || surface->net->rows == nullptr ||
      surface->knotsU->knots == nullptr || surface->knotsV->knots == nullptr)
    return GW_FAIL(kGwErrorBadCurve);
  const GwPointMatrix* net = surface->net;
  if (surface->p > kGwMaxDegree || surface->q > kGwMaxDegree || net->lastRow < surface->p ||
      net->lastColumn < surface->q || uint64_t{surface->knotsU->m} != uint64_t{net->lastRow} + surface->p + 1 ||
      uint64_t{surface->knotsV->m} != uint64_t{net->lastColumn} + surface->q + 1)
    return GW_FAIL(kGwErrorBadCurve);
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
  if (GwCheckSurfaceShape(surface) != 0) return 1;
  double Nu[kGwBasisSize], Nv[kGwBasisSize];
  uint32_t su = 0, sv = 0;
  if (GwBasisFunctions(surface->knotsU, surface->p, u, sideU, Nu, &su) != 0) return 1;
  if (GwBasisFunctions(surface->knotsV, surface->q, v, sideV, Nv, &sv) != 0) return 1;
  if (stCheckLocalNet(surface, su, sv) != 0) return 1;
  const uint32_t p = surface->p, q = surface->q;
  const bool rational = GwIsSurfaceRational(surface);
  double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
  bool planar = false;
  for (uint32_t i = 0; i <= p; ++i) {
    if (Nu[i] == 0.0) continue;
    const GwPoint* row = surface->net->rows[su - p + i] + (sv - q);
    double rx = 0.0, ry = 0.0, rz = 0.0, rw = 0.0;
    for (uint32_t j = 0; j <= q; ++j) {
      const double b = Nv[j];
      const GwPoint& P = row[j];
      if (P.z == kGwPlanarZ) planar = true;
      if (b == 0.0) continue;
      if (b == 1.0) {
        rx += P.x, ry += P.y, rz += planar ? 0.0 : P.z, rw += rational ? P.w : 0.0;
      } else {
        rx += b * P.x, ry += b * P.y, rz += planar ? 0.0 : b * P.z, rw += rational ? b * P.w : 0.0;
      }
    }
    const double a = Nu[i];
    if (a == 1.0) {
      x += rx, y += ry, z += rz, w += rw;
    } else {
      x += a * rx, y += a * ry, z += a * rz, w += a * rw;
    }
  }
  if (planar) z = 0.0;
  if (rational) {
    if (w == 0.0) return GW_FAIL(kGwErrorBadPoint);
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
  if (GwCheckSurfaceShape(surface) != 0) return 1;
  if (du > kGwMaxDerivativeOrder || dv > kGwMaxDerivativeOrder) return GW_FAIL(kGwErrorBadOrder);
  const uint32_t p = surface->p, q = surface->q;
  const uint32_t needed = p > q ? p : q;
  // The workspace's capacity after the reservation (first use: at least
  // 32; a larger degree: that degree + 2), and each buffer sized for the
  // coefficient table of that capacity: 36 (c + 1)^2 doubles.
  GxEvalWorkspace<GxContext::kWorkspaceCBuffers>& workspace = context->WorkspaceC();
  const uint32_t capacity = workspace.m_uiNotAllocated != 0 ? (needed > 32 ? needed : 32)
                            : needed <= workspace.m_uiCapacity ? workspace.m_uiCapacity
                                                               : needed + 2;
  const std::size_t tableDoubles = kOrders * kOrders * (std::size_t{capacity} + 1) * (capacity + 1);
  if (context->ReserveWorkspace(workspace, needed, (tableDoubles + capacity - 1) / capacity) != kGxSuccess)
    return GW_FAIL(kGwErrorOutOfMemory);
  // The partials of the (homogeneous) surface, A(k, l) = sum Nu(k)_i
  // Nv(l)_j Pw_ij, row by row of the span's net; for a rational surface
  // then the quotient rule (cheaper than a table of basis products).
  double Nu[kOrders][kGwBasisSize], Nv[kOrders][kGwBasisSize];
  uint32_t su = 0, sv = 0;
  if (stBasis(surface, u, v, sideU, sideV, du, dv, Nu, Nv, &su, &sv) != 0) return 1;
  const bool rational = GwIsSurfaceRational(surface);
  double A[kOrders][kOrders][4] = {};
  for (uint32_t i = 0; i <= p; ++i) {
    // The row's sums along v for every order, then their share of each
    // order along u.
    const GwPoint* row = surface->net->rows[su - p + i] + (sv - q);
    double R[kOrders][4] = {};
    for (uint32_t l = 0; l <= dv; ++l)
      for (uint32_t j = 0; j <= q; ++j) {
        const double c = Nv[l][j];
        const GwPoint& P = row[j];
        R[l][0] += c * P.x, R[l][1] += c * P.y, R[l][2] += P.z == kGwPlanarZ ? 0.0 : c * P.z;
        if (rational) R[l][3] += c * P.w;
      }
    for (uint32_t k = 0; k <= du; ++k) {
      const double a = Nu[k][i];
      if (a == 0.0) continue;
      for (uint32_t l = 0; l <= dv; ++l) {
        if (!stInRange(totalOrder, du, dv, k, l)) continue;
        for (int c = 0; c < 4; ++c) A[k][l][c] += a * R[l][c];
      }
    }
  }
  if (rational) {
    // The quotient rule: S(k, l) W(0, 0) = A(k, l) minus the products of
    // the weight's partials with the lower partials of S.
    const double w00 = A[0][0][3];
    if (w00 == 0.0 || !std::isfinite(w00)) return GW_FAIL(kGwErrorBadPoint);
    const stBinomials binomials(du > dv ? du : dv);
    int32_t* const* binomial = binomials.rows;
    for (uint32_t k = 0; k <= du; ++k)
      for (uint32_t l = 0; l <= dv; ++l) {
        if (!stInRange(totalOrder, du, dv, k, l)) continue;
        double r[3] = {A[k][l][0], A[k][l][1], A[k][l][2]};
        for (uint32_t a = 0; a <= k; ++a)
          for (uint32_t b = 0; b <= l; ++b) {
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

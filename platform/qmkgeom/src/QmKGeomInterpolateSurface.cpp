#include "qmkgeom/QmKGeomInterpolateSurface.h"

#include <cmath>
#include <cstdint>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBSplineSurface.h"

#define QMG_SOURCE_NAME "QmKGeomInterpolateSurface"
#include "QmgSurfaceUtil.h"

namespace {

constexpr uint32_t kDegree = 3;
// Largest net accepted (points).
constexpr uint64_t kMaxNet = 4000000;

bool IsFinite(const QmgVector3d& p) { return std::isfinite(p.m_dX) && std::isfinite(p.m_dY) && std::isfinite(p.m_dZ); }

// The interpolation conditions of one direction over n values: the rows
// C(t0), C'(t0), C(t1), ..., C(t[n-2]), C'(t[n-1]), C(t[n-1]) on the n + 2
// coefficients of the clamped cubic spline whose inner knots are the inner
// values. Row r has its non-zero entries in columns r - 1 .. r + 2, so the
// system is banded and, a B-spline collocation matrix, solved without
// pivoting.
class SplineConditions {
 public:
  static constexpr int kLower = 1;
  static constexpr int kUpper = 2;
  static constexpr int kWidth = kLower + kUpper + 1;

  // false for values that are not finite or not strictly increasing, too
  // many values, no memory or a vanishing pivot.
  bool Build(const double* values, uint32_t n) {
    if (n < 2 || n > 0x7FFFFFF0u) return false;
    for (uint32_t i = 0; i < n; ++i) {
      if (!std::isfinite(values[i])) return false;
      if (i > 0 && !(values[i] > values[i - 1])) return false;
    }
    m_n = n + 2;
    if (!m_knots.SetSize(m_n + kDegree + 1) || !m_band.SetSize(m_n * kWidth) || !m_factors.SetSize(m_n)) return false;
    for (uint32_t k = 0; k <= kDegree; ++k) {
      m_knots[k] = values[0];
      m_knots[m_n + k] = values[n - 1];
    }
    for (uint32_t i = 1; i + 1 < n; ++i) m_knots[kDegree + i] = values[i];
    for (uint32_t k = 0; k < m_n * kWidth; ++k) m_band[k] = 0.0;
    for (uint32_t r = 0; r < m_n; ++r) {
      double t = 0.0;
      bool derivative = false;
      if (r == 0) {
        t = values[0];
      } else if (r == 1) {
        t = values[0];
        derivative = true;
      } else if (r == m_n - 2) {
        t = values[n - 1];
        derivative = true;
      } else if (r == m_n - 1) {
        t = values[n - 1];
      } else {
        t = values[r - 1];
      }
      const uint32_t span = QmgBSplineBasis::FindSpan(kDegree, m_knots.Data(), m_n, t, t < values[n - 1]);
      double basis[kDegree + 1], slope[kDegree + 1];
      QmgBSplineBasis::BasisFunctionsAndFirstDerivatives(span, t, kDegree, m_knots.Data(), basis, slope);
      const double* row = derivative ? slope : basis;
      double largest = 0.0;
      for (uint32_t k = 0; k <= kDegree; ++k) largest = std::fmax(largest, std::fabs(row[k]));
      for (uint32_t k = 0; k <= kDegree; ++k) {
        const double value = row[k];
        const int64_t column = static_cast<int64_t>(span) - kDegree + k;
        // Functions that vanish at the value (rounding aside) stay out.
        if (std::fabs(value) <= 1e-12 * largest) continue;
        if (!std::isfinite(value) || column < static_cast<int64_t>(r) - kLower ||
            column > static_cast<int64_t>(r) + kUpper)
          return false;
        At(r, static_cast<uint32_t>(column)) = value;
      }
    }
    // Elimination below the diagonal; the factors are kept for the
    // right-hand sides.
    for (uint32_t r = 0; r < m_n; ++r) {
      const double pivot = At(r, r);
      double scale = 0.0;
      for (uint32_t c = r; c < m_n && c <= r + kUpper; ++c) scale = std::fmax(scale, std::fabs(At(r, c)));
      if (!(std::fabs(pivot) > 1e-13 * scale)) return false;
      m_factors[r] = 0.0;
      if (r + 1 < m_n) {
        const double factor = At(r + 1, r) / pivot;
        m_factors[r] = factor;
        for (uint32_t c = r; c < m_n && c <= r + kUpper; ++c) At(r + 1, c) -= factor * At(r, c);
      }
    }
    return true;
  }

  // Solves for the coefficients in place: data[k * stride] for k < count
  // of rows.
  void Solve(QmgVector3d* data, uint32_t stride) const {
    for (uint32_t r = 0; r + 1 < m_n; ++r) data[(r + 1) * stride] = data[(r + 1) * stride] - data[r * stride] * m_factors[r];
    for (uint32_t r = m_n; r-- > 0;) {
      QmgVector3d sum = data[r * stride];
      for (uint32_t c = r + 1; c < m_n && c <= r + kUpper; ++c) sum = sum - data[c * stride] * At(r, c);
      data[r * stride] = sum * (1.0 / At(r, r));
    }
  }

  uint32_t Count() const { return m_n; }
  const double* Knots() const { return m_knots.Data(); }

 private:
  double& At(uint32_t r, uint32_t c) { return m_band[r * kWidth + (c + kLower - r)]; }
  double At(uint32_t r, uint32_t c) const { return m_band[r * kWidth + (c + kLower - r)]; }

  uint32_t m_n = 0;
  QmgArray<double> m_knots;
  QmgArray<double> m_band;
  QmgArray<double> m_factors;
};

// The grid index and whether a derivative is meant, for a row of the
// conditions of a direction with n values.
void RowData(uint32_t row, uint32_t n, uint32_t* index, bool* derivative) {
  *derivative = row == 1 || row == n;
  if (row == 0 || row == 1)
    *index = 0;
  else if (row >= n)
    *index = n - 1;
  else
    *index = row - 1;
}

}  // namespace

uint32_t QmKGeomInterpolateBicubicSurface(const double* uValues, uint32_t uCount, const double* vValues,
                                          uint32_t vCount, const QmgVector3d* points,
                                          const QmgVector3d* uDerivatives, const QmgVector3d* vDerivatives,
                                          const QmgVector3d* twists, QmgCountedPtr<QmgBSplineSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  if (uValues == nullptr || vValues == nullptr || points == nullptr || uDerivatives == nullptr ||
      vDerivatives == nullptr || twists == nullptr || uCount < 2 || vCount < 2)
    return QMG_FAIL(kQmgSurfaceBadArgument);
  const uint64_t nu = static_cast<uint64_t>(uCount) + 2, nv = static_cast<uint64_t>(vCount) + 2;
  if (nu * nv > kMaxNet) return QMG_FAIL(kQmgSurfaceBadArgument);
  SplineConditions inU, inV;
  if (!inU.Build(uValues, uCount) || !inV.Build(vValues, vCount)) return QMG_FAIL(kQmgSurfaceBadArgument);

  // The data of each pair of conditions (u row a, v row b): point, u or v
  // derivative, or twist at the grid point the rows name.
  QmgArray<QmgVector3d> net;
  if (!net.SetSize(static_cast<uint32_t>(nu * nv))) return QMG_FAIL(kQmgSurfaceBadArgument);
  for (uint32_t a = 0; a < nu; ++a) {
    uint32_t i = 0;
    bool du = false;
    RowData(a, uCount, &i, &du);
    for (uint32_t b = 0; b < nv; ++b) {
      uint32_t j = 0;
      bool dv = false;
      RowData(b, vCount, &j, &dv);
      const uint32_t k = i * vCount + j;
      const QmgVector3d& value = du ? (dv ? twists[k] : uDerivatives[k]) : (dv ? vDerivatives[k] : points[k]);
      if (!IsFinite(value)) return QMG_FAIL(kQmgSurfaceBadArgument);
      net[a * static_cast<uint32_t>(nv) + b] = value;
    }
  }
  // Data = Au x Net x Av^T: the u systems on every column, then the v
  // systems on every row.
  for (uint32_t b = 0; b < nv; ++b) inU.Solve(net.Data() + b, static_cast<uint32_t>(nv));
  for (uint32_t a = 0; a < nu; ++a) inV.Solve(net.Data() + a * static_cast<uint32_t>(nv), 1);
  for (uint32_t k = 0; k < net.Count(); ++k)
    if (!IsFinite(net[k])) return QMG_FAIL(kQmgSurfaceBadArgument);
  return QmgBSplineSurface::CreateWithFullKnots(kDegree, kDegree, static_cast<uint32_t>(nu),
                                                static_cast<uint32_t>(nv), inU.Knots(), inV.Knots(), net.Data(),
                                                nullptr, out);
}

#include "tessellation/QmSurfaceFoldFinder.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {

// The normals' coefficients must be this far from a right angle, as a share
// of the largest product of the partials' coefficients (squared): the
// rounding of an evaluation or of the coefficients moves a dot product by
// about 1e-11 of it once the net's coordinates are within kMostNetOverPartial
// of the partials' coefficients.
constexpr double kAgreementMargin = 1e-6;
constexpr double kMostNetOverPartial = 1e5;

// n over k for n below twice the largest degree (Pascal's triangle).
constexpr uint32_t kBinomialRows = 2 * QmSurfaceFoldFinder::kMostAgreementDegree;
struct BinomialTable {
  double value[kBinomialRows][kBinomialRows] = {};
  constexpr BinomialTable() {
    for (uint32_t n = 0; n < kBinomialRows; ++n) {
      value[n][0] = value[n][n] = 1.0;
      for (uint32_t k = 1; k < n; ++k) value[n][k] = value[n - 1][k - 1] + value[n - 1][k];
    }
  }
};
constexpr BinomialTable kBinomials;
inline double Binomial(uint32_t n, uint32_t k) { return kBinomials.value[n][k]; }

// The span of the own direction k that holds [lo, hi] whole, or false.
bool SpanHolding(const QmgBSplineSurface& s, int k, double lo, double hi, uint32_t& span) {
  const uint32_t p = s.m_uiDegree[k], n = s.m_uiCount[k];
  const QmgArray<double>& knots = s.m_knots[k];
  if (n <= p || knots.Count() < n + p + 1 || !(lo <= hi)) return false;
  const double* u = knots.Data();
  if (!(lo >= u[p]) || !(hi <= u[n])) return false;
  // The last knot at or below lo among u[p..n - 1].
  const double* at = std::upper_bound(u + p, u + n, lo);
  span = static_cast<uint32_t>(at - u) - 1;
  if (span >= n) span = n - 1;
  return u[span] <= lo && hi <= u[span + 1] && u[span] < u[span + 1];
}

// The degree + 1 points (stride apart, 3 doubles each) of the span of the
// knots t (t[degree] to t[degree + 1] the span, 2 degree + 2 of them)
// replaced by the Bezier net of its polynomial over [lo, hi]: point k is
// the polynomial's blossom at lo (degree - k times) and hi (k times), for
// each of the sets of points (setStride apart). The blossoms' first steps
// at lo are shared by every point that takes them, and the steps' weights
// by every set.
template <uint32_t kDegree>
void Restrict(const double* t, double lo, double hi, double* points, uint32_t stride, uint32_t sets,
              uint32_t setStride) {
  // A span of a clamped net taken whole is its own Bezier net.
  if (lo == t[kDegree] && hi == t[kDegree + 1] && t[0] == t[kDegree] && t[2 * kDegree + 1] == t[kDegree + 1]) return;
  // Step r's weight of point j at lo and at hi (t[j + degree + 1 - r] >
  // t[j]: the span lies between them).
  double atLo[kDegree + 1][kDegree + 1], atHi[kDegree + 1][kDegree + 1];
  for (uint32_t r = 1; r <= kDegree; ++r)
    for (uint32_t j = kDegree; j >= r; --j) {
      const double left = t[j], width = t[j + kDegree + 1 - r] - left;
      atLo[r][j] = (lo - left) / width;
      atHi[r][j] = (hi - left) / width;
    }
  for (uint32_t set = 0; set < sets; ++set) {
    double* const base = points + size_t{set} * setStride;
    // byLo[r]: the points after r steps at lo.
    double byLo[kDegree + 1][kDegree + 1][3], out[kDegree + 1][3];
    for (uint32_t j = 0; j <= kDegree; ++j)
      for (uint32_t c = 0; c < 3; ++c) byLo[0][j][c] = base[j * stride + c];
    for (uint32_t r = 1; r <= kDegree; ++r)
      for (uint32_t j = kDegree; j >= r; --j) {
        const double alpha = atLo[r][j];
        for (uint32_t c = 0; c < 3; ++c)
          byLo[r][j][c] = (1.0 - alpha) * byLo[r - 1][j - 1][c] + alpha * byLo[r - 1][j][c];
      }
    for (uint32_t c = 0; c < 3; ++c) out[0][c] = byLo[kDegree][kDegree][c];
    // Point k: degree - k steps at lo, then k at hi.
    for (uint32_t k = 1; k <= kDegree; ++k) {
      double d[kDegree + 1][3];
      for (uint32_t j = kDegree - k; j <= kDegree; ++j)
        for (uint32_t c = 0; c < 3; ++c) d[j][c] = byLo[kDegree - k][j][c];
      for (uint32_t r = kDegree - k + 1; r <= kDegree; ++r)
        for (uint32_t j = kDegree; j >= r; --j) {
          const double alpha = atHi[r][j];
          for (uint32_t c = 0; c < 3; ++c) d[j][c] = (1.0 - alpha) * d[j - 1][c] + alpha * d[j][c];
        }
      for (uint32_t c = 0; c < 3; ++c) out[k][c] = d[kDegree][c];
    }
    for (uint32_t k = 0; k <= kDegree; ++k)
      for (uint32_t c = 0; c < 3; ++c) base[k * stride + c] = out[k][c];
  }
}

void RestrictOfDegree(uint32_t degree, const double* t, double lo, double hi, double* points, uint32_t stride,
                      uint32_t sets, uint32_t setStride) {
  static_assert(QmSurfaceFoldFinder::kMostAgreementDegree == 5);
  switch (degree) {
    case 1: return Restrict<1>(t, lo, hi, points, stride, sets, setStride);
    case 2: return Restrict<2>(t, lo, hi, points, stride, sets, setStride);
    case 3: return Restrict<3>(t, lo, hi, points, stride, sets, setStride);
    case 4: return Restrict<4>(t, lo, hi, points, stride, sets, setStride);
    default: return Restrict<5>(t, lo, hi, points, stride, sets, setStride);
  }
}

}  // namespace

bool QmSurfaceFoldFinder::NormalsAgreeOver(const QmgSurface& surface, double u0, double v0, double u1, double v1) {
  if (surface.GetType() != kQmgTypeBSplineSurface) return false;
  const auto& s = static_cast<const QmgBSplineSurface&>(surface);
  const QmgParam1d* maps[2] = {s.GetParameterization(0), s.GetParameterization(1)};
  const uint32_t p = s.m_uiDegree[0], q = s.m_uiDegree[1], nt = s.m_uiCount[1];
  if (s.m_bRational || maps[0] == nullptr || maps[1] == nullptr || !(s.GetPlacement() == QmgAxis2Placement()) ||
      p == 0 || q == 0 || p > kMostAgreementDegree || q > kMostAgreementDegree ||
      s.m_coefficients.Count() < std::size_t{s.m_uiCount[0]} * nt * 3)
    return false;
  // The box in own parameters: own direction k is the surface's direction
  // m (exchanged or not), each map affine.
  double lo[2], hi[2];
  uint32_t span[2];
  for (int k = 0; k < 2; ++k) {
    const int m = s.IsUVSwapped() ? 1 - k : k;
    const double a = maps[m]->ToOwn(m == 0 ? u0 : v0), b = maps[m]->ToOwn(m == 0 ? u1 : v1);
    lo[k] = std::min(a, b);
    hi[k] = std::max(a, b);
    if (!std::isfinite(lo[k]) || !std::isfinite(hi[k]) || !(hi[k] > lo[k]) || !SpanHolding(s, k, lo[k], hi[k], span[k]))
      return false;
  }
  // The Bezier net over the box: each column of the spans' net cut to the
  // box in s, then each row in t, a control point being the blossom of the
  // span's polynomial at lo and hi (as many of each as its place says).
  constexpr uint32_t kMost = kMostAgreementDegree + 1;
  double net[kMost][kMost][3];
  const double* coefficients = s.m_coefficients.Data();
  double largestNet = 0.0;
  for (uint32_t a = 0; a <= p; ++a)
    for (uint32_t b = 0; b <= q; ++b)
      for (uint32_t c = 0; c < 3; ++c) {
        const double x = coefficients[(std::size_t{span[0] - p + a} * nt + (span[1] - q + b)) * 3 + c];
        net[a][b][c] = x;
        largestNet = std::max(largestNet, std::fabs(x));
      }
  const double* U = s.m_knots[0].Data() + (span[0] - p);
  const double* V = s.m_knots[1].Data() + (span[1] - q);
  RestrictOfDegree(p, U, lo[0], hi[0], &net[0][0][0], kMost * 3, q + 1, 3);
  RestrictOfDegree(q, V, lo[1], hi[1], &net[0][0][0], 3, p + 1, kMost * 3);
  for (uint32_t a = 0; a <= p; ++a)
    for (uint32_t b = 0; b <= q; ++b)
      for (uint32_t c = 0; c < 3; ++c)
        if (!std::isfinite(net[a][b][c])) return false;
  // The partials' coefficients up to their degrees' factors (positive
  // constants, as are the spans' lengths and the maps' scales squared in a
  // dot product): Su of degrees (p - 1, q), Sv of degrees (p, q - 1).
  QmgVector3d alongS[kMost][kMost], alongT[kMost][kMost];
  double largestS = 0.0, largestT = 0.0;
  for (uint32_t a = 0; a <= p; ++a)
    for (uint32_t b = 0; b <= q; ++b) {
      const QmgVector3d here(net[a][b][0], net[a][b][1], net[a][b][2]);
      if (a < p) {
        alongS[a][b] = QmgVector3d(net[a + 1][b][0], net[a + 1][b][1], net[a + 1][b][2]) - here;
        largestS = std::max(largestS, std::sqrt(alongS[a][b].SquaredLength()));
      }
      if (b < q) {
        alongT[a][b] = QmgVector3d(net[a][b + 1][0], net[a][b + 1][1], net[a][b + 1][2]) - here;
        largestT = std::max(largestT, std::sqrt(alongT[a][b].SquaredLength()));
      }
    }
  if (!(largestS > 0.0) || !(largestT > 0.0) || !std::isfinite(largestS * largestT) ||
      !(largestNet <= kMostNetOverPartial * std::min(largestS, largestT)))
    return false;
  // Su x Sv of degrees (2p - 1, 2q - 1): coefficient (k, l) sums the cross
  // products of the pairs whose indices add up to (k, l), with the
  // Bernstein products' weights.
  constexpr uint32_t kMostNormals = (2 * kMostAgreementDegree) * (2 * kMostAgreementDegree);
  QmgVector3d normals[kMostNormals];
  const uint32_t du = 2 * p, dv = 2 * q;  // coefficients a direction
  // Each partial's coefficients times its own Bernstein weights.
  for (uint32_t a = 0; a <= p; ++a)
    for (uint32_t b = 0; b <= q; ++b) {
      if (a < p) alongS[a][b] = alongS[a][b] * (Binomial(p - 1, a) * Binomial(q, b));
      if (b < q) alongT[a][b] = alongT[a][b] * (Binomial(p, a) * Binomial(q - 1, b));
    }
  for (uint32_t k = 0; k < du; ++k)
    for (uint32_t l = 0; l < dv; ++l) {
      QmgVector3d sum(0.0, 0.0, 0.0);
      for (uint32_t i = k >= p ? k - p : 0; i <= std::min(k, p - 1); ++i)
        for (uint32_t j = l >= q - 1 ? l - (q - 1) : 0; j <= std::min(l, q); ++j)
          sum = sum + alongS[i][j].Cross(alongT[k - i][l - j]);
      normals[k * dv + l] = sum * (1.0 / (Binomial(2 * p - 1, k) * Binomial(2 * q - 1, l)));
    }
  const double margin = kAgreementMargin * (largestS * largestT) * (largestS * largestT);
  const uint32_t count = du * dv;
  // Every pair's dot product, two at a time (each summed as Dot sums it).
  alignas(16) double xs[kMostNormals], ys[kMostNormals], zs[kMostNormals];
  for (uint32_t a = 0; a < count; ++a) {
    xs[a] = normals[a].m_dX;
    ys[a] = normals[a].m_dY;
    zs[a] = normals[a].m_dZ;
  }
  const __m128d least = _mm_set1_pd(margin);
  for (uint32_t a = 0; a < count; ++a) {
    const __m128d x = _mm_set1_pd(xs[a]), y = _mm_set1_pd(ys[a]), z = _mm_set1_pd(zs[a]);
    uint32_t b = a;
    for (; b + 2 <= count; b += 2) {
      const __m128d xy = _mm_add_pd(_mm_mul_pd(x, _mm_loadu_pd(xs + b)), _mm_mul_pd(y, _mm_loadu_pd(ys + b)));
      const __m128d dot = _mm_add_pd(xy, _mm_mul_pd(z, _mm_loadu_pd(zs + b)));
      if (_mm_movemask_pd(_mm_cmpgt_pd(dot, least)) != 3) return false;
    }
    if (b < count && !(normals[a].Dot(normals[b]) > margin)) return false;
  }
  return true;
}

bool QmSurfaceFoldFinder::CrossAt(const QmgVector2d& uv, QmgVector3d& cross, double* scale) const {
  // Order 1: entry 1 is Sv, entry 2 is Su.
  QmgVector3d d[4];
  if (m_surface.EvaluateDerivativesAt(uv, 1, nullptr, 0, d) != 0) return false;
  cross = d[2].Cross(d[1]);
  if (scale != nullptr) *scale = std::sqrt(d[2].SquaredLength() * d[1].SquaredLength());
  return std::isfinite(cross.SquaredLength());
}

bool QmSurfaceFoldFinder::FoldOnSegment(const QmgVector2d& a, const QmgVector2d& b, QmgVector2d& fold,
                                        double* t) const {
  const LineAt at = [&](double s, QmgVector2d& uv) {
    uv = QmgVector2d(a.m_dX + s * (b.m_dX - a.m_dX), a.m_dY + s * (b.m_dY - a.m_dY));
    return true;
  };
  return FoldOnLine(at, 0.0, 1.0, fold, t);
}

bool QmSurfaceFoldFinder::FoldOnLine(const LineAt& uvAt, double s0, double s1, QmgVector2d& fold, double* s) const {
  QmgVector2d a, b;
  QmgVector3d ca, cb;
  if (!uvAt(s0, a) || !uvAt(s1, b) || !CrossAt(a, ca) || !CrossAt(b, cb)) return false;
  // The reference is the difference of the unit normals: the first end's
  // normal when the second is its reverse, and still a fair side test when
  // either end lies on a collapsed side (its cross product next to zero).
  const double la = std::sqrt(ca.SquaredLength()), lb = std::sqrt(cb.SquaredLength());
  if (!(la > 0.0) || !(lb > 0.0)) return false;
  const QmgVector3d reference = ca * (1.0 / la) - cb * (1.0 / lb);
  if (!(ca.Dot(reference) > 0.0) || !(cb.Dot(reference) < 0.0)) return false;
  double lo = s0, hi = s1;
  QmgVector2d uv;
  QmgVector3d c;
  const double larger = std::max(la, lb);
  for (int i = 0; i < kBisectionSteps; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (!uvAt(mid, uv) || !CrossAt(uv, c)) return false;
    (c.Dot(reference) > 0.0 ? lo : hi) = mid;
    // Su x Sv vanishes at a fold in proportion to the distance from it, so
    // at a point this near the root it is a few thousandths of the ends'
    // at most; still a share of theirs, the normal turns without folding
    // and the steps left would find no fold.
    if (i + 1 == kTurnScreenSteps && std::sqrt(c.SquaredLength()) > kTurnShare * larger) return false;
  }
  const double root = 0.5 * (lo + hi);
  if (!uvAt(root, uv) || !CrossAt(uv, c)) return false;
  // A turning normal crosses the reference's plane with Su x Sv about as
  // long as at the ends; only a fold makes it vanish there.
  if (!(std::sqrt(c.SquaredLength()) <= kFoldRatio * larger)) return false;
  fold = uv;
  if (s != nullptr) *s = root;
  return true;
}

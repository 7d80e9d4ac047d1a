#include "geomlib/solvers/GxFootFunctionBounds.h"

#include <algorithm>
#include <cmath>

#include "geomlib/nurbs/GwRecords.h"
#include "qmkgeom/QmgBinomials.h"

namespace {

constexpr unsigned kMaxOrder = 3 * kGxFootBoundsMaxDegree;

// The binomial coefficients up to the product's degree, exact in doubles.
constexpr const auto& Table() { return kQmgBinomials<double, kMaxOrder - 1>; }

// The Bernstein coefficients of the product of two Bernstein polynomials of
// degrees m and n (vectors of which the dot product is taken, or a scalar
// factor times a vector).
void DotProduct(const GxVector3d* a, unsigned m, const GxVector3d* b, unsigned n, double* out, double* size) {
  const auto& c = Table().c;
  for (unsigned k = 0; k <= m + n; ++k) out[k] = 0.0;
  for (unsigned i = 0; i <= m; ++i)
    for (unsigned j = 0; j <= n; ++j) {
      const double term = c[m][i] * c[n][j] * Dot(a[i], b[j]);
      out[i + j] += term;
      *size = std::max(*size, std::fabs(term) / c[m + n][i + j]);
    }
  for (unsigned k = 0; k <= m + n; ++k) out[k] /= c[m + n][k];
}

void ScaledProduct(const double* a, unsigned m, const GxVector3d* b, unsigned n, GxVector3d* out) {
  const auto& c = Table().c;
  for (unsigned k = 0; k <= m + n; ++k) out[k] = GxVector3d{0, 0, 0};
  for (unsigned i = 0; i <= m; ++i)
    for (unsigned j = 0; j <= n; ++j) out[i + j] = out[i + j] + (c[m][i] * c[n][j] * a[i]) * b[j];
  for (unsigned k = 0; k <= m + n; ++k) out[k] = (1.0 / c[m + n][k]) * out[k];
}

double LargestLength(const GxVector3d* v, unsigned count) {
  double largest = 0.0;
  for (unsigned i = 0; i < count; ++i) largest = std::max(largest, v[i].Length());
  return largest;
}

// The smallest absolute value of coefficients of one strict sign, else 0.
double SmallestOfOneSign(const double* v, unsigned count) {
  double lo = v[0], hi = v[0];
  for (unsigned i = 1; i < count; ++i) {
    lo = std::min(lo, v[i]);
    hi = std::max(hi, v[i]);
  }
  if (lo > 0.0) return lo;
  if (hi < 0.0) return -hi;
  return 0.0;
}

// One change of sign and differences of one sign, every value and every
// difference beyond the allowance.
bool OneMonotoneChange(const double* v, unsigned count, double allowance) {
  if (count < 2) return false;
  unsigned changes = 0;
  const bool rising = v[count - 1] > v[0];
  for (unsigned i = 0; i < count; ++i) {
    if (!(std::fabs(v[i]) > allowance)) return false;
    if (i == 0) continue;
    const double step = v[i] - v[i - 1];
    if (!(rising ? step > allowance : -step > allowance)) return false;
    if ((v[i] > 0.0) != (v[i - 1] > 0.0)) ++changes;
  }
  return changes == 1;
}

}  // namespace

bool GxBoundFootFunction(const GwCurve* piece, const GxVector3d& point, GxFootFunctionBounds* bounds,
                         double allowance) {
  if (piece == nullptr || piece->points == nullptr || piece->knots == nullptr || bounds == nullptr) return false;
  const unsigned p = piece->p;
  if (p < 1 || p > kGxFootBoundsMaxDegree || piece->points->n != p || piece->knots->m < 2 * p + 1) return false;
  const double a = piece->knots->knots[p], b = piece->knots->knots[piece->knots->m - p];
  if (!(b > a) || !std::isfinite(b - a)) return false;
  const GwPoint* P = piece->points->points;
  const bool rational = P[0].w != kGwNonRationalW;
  const bool planar = P[0].z == kGwPlanarZ;
  GxVector3d N[kGxFootBoundsMaxDegree + 1];
  double w[kGxFootBoundsMaxDegree + 1];
  double wmin = 1.0, wmax = 1.0;
  for (unsigned i = 0; i <= p; ++i) {
    N[i] = GxVector3d{P[i].x, P[i].y, planar ? 0.0 : P[i].z};
    w[i] = rational ? P[i].w : 1.0;
    if (!(w[i] > 0.0) || !std::isfinite(w[i])) return false;
    if (!std::isfinite(N[i].x) || !std::isfinite(N[i].y) || !std::isfinite(N[i].z)) return false;
    wmin = i == 0 ? w[i] : std::min(wmin, w[i]);
    wmax = i == 0 ? w[i] : std::max(wmax, w[i]);
  }
  // The offset's numerator N - Q w, and the derivatives' coefficients.
  GxVector3d A[kGxFootBoundsMaxDegree + 1], dN[kGxFootBoundsMaxDegree];
  double dw[kGxFootBoundsMaxDegree];
  const double rate = p / (b - a);
  for (unsigned i = 0; i <= p; ++i) A[i] = N[i] - w[i] * point;
  for (unsigned i = 0; i < p; ++i) {
    dN[i] = rate * (N[i + 1] - N[i]);
    dw[i] = rate * (w[i + 1] - w[i]);
  }
  double f[kMaxOrder];
  double size = 0.0;
  GxFootFunctionBounds out;
  if (!rational) {
    DotProduct(A, p, dN, p - 1, f, &size);
    out.smallest = SmallestOfOneSign(f, 2 * p);
    out.singleFoot = OneMonotoneChange(f, 2 * p, allowance);
    out.offset = LargestLength(A, p + 1);
    out.speed = LargestLength(dN, p);
  } else {
    // C' = (N' w - N w') / w^2 and f w^3 = (N - Q w)·(N' w - N w').
    GxVector3d g[2 * kGxFootBoundsMaxDegree], h[2 * kGxFootBoundsMaxDegree];
    ScaledProduct(w, p, dN, p - 1, g);
    ScaledProduct(dw, p - 1, N, p, h);
    for (unsigned k = 0; k < 2 * p; ++k) g[k] = g[k] - h[k];
    DotProduct(A, p, g, 2 * p - 1, f, &size);
    out.smallest = SmallestOfOneSign(f, 3 * p) / (wmax * wmax * wmax);
    out.singleFoot = OneMonotoneChange(f, 3 * p, allowance * wmin * wmin * wmin);
    out.offset = LargestLength(A, p + 1) / wmin;
    out.speed = LargestLength(g, 2 * p) / (wmin * wmin);
    size /= wmin * wmin * wmin;
  }
  if (!std::isfinite(out.smallest) || !std::isfinite(out.offset) || !std::isfinite(out.speed) || !std::isfinite(size))
    return false;
  out.size = size;
  *bounds = out;
  return true;
}

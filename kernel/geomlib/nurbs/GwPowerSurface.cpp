/*
 * Evaluates, differentiates and transforms a patch stored as power-basis coefficients: rows[i][j]
 * multiplies u^i v^j, and in a rational patch the coordinates are numerators over a weight
 * polynomial. The first coefficient's w decides for the whole patch whether it is rational. Each
 * entry point validates the patch before reading coefficients and returns 0 on success. Evaluation
 * leaves the patch unchanged, while the transform rewrites its coefficients in place, and only
 * after every result has been checked.
 */
#include "geomlib/nurbs/GwPowerSurface.h"

#include <cfloat>
#include <cmath>

#include "geomlib/nurbs/GwErrors.h"
#include "qmkgeom/QmgBinomials.h"

namespace {

constexpr uint32_t kOrders = kGwMaxDerivativeOrder + 1;

// The degree limits keep the fixed-size tables of the derivative routine in bounds, and p and q
// must agree with the net because that routine takes its loop limits from them.
int stCheckPatch(const GwSurface* patch, double u, double v) {
  if (patch == nullptr || patch->net == nullptr || patch->net->rows == nullptr) return GW_FAIL(kGwErrorBadCurve);
  const GwPointMatrix* net = patch->net;
  if (net->lastRow > kGwMaxDegree || net->lastColumn > kGwMaxDegree || patch->p != net->lastRow ||
      patch->q != net->lastColumn)
    return GW_FAIL(kGwErrorBadCurve);
  for (uint32_t i = 0; i <= net->lastRow; ++i)
    if (net->rows[i] == nullptr) return GW_FAIL(kGwErrorBadCurve);
  if (!std::isfinite(u) || !std::isfinite(v)) return GW_FAIL(kGwErrorBadParameter);
  return 0;
}

// The four components, the weight left out (kept at 0) for a polynomial
// patch.
struct Sum {
  double c[4] = {0.0, 0.0, 0.0, 0.0};
};

}  // namespace

int GwPowerSurfacePoint(const GwSurface* patch, double u, double v, double point[3]) {
  if (point == nullptr) return GW_FAIL(kGwErrorBadPoint);
  if (stCheckPatch(patch, u, v) != 0) return 1;
  const GwPointMatrix* net = patch->net;
  const bool rational = net->rows[0][0].w != kGwNonRationalW;
  // Signed, because the loops count down past 0, where an unsigned index would wrap around.
  const int p = static_cast<int>(net->lastRow), q = static_cast<int>(net->lastColumn);
  Sum acc;
  for (int i = p; i >= 0; --i) {
    // Horner in v along the row, then in u over the rows.
    Sum row;
    for (int j = q; j >= 0; --j) {
      const GwPoint& a = net->rows[i][j];
      row.c[0] = row.c[0] * v + a.x;
      row.c[1] = row.c[1] * v + a.y;
      row.c[2] = row.c[2] * v + a.z;
      if (rational) row.c[3] = row.c[3] * v + a.w;
    }
    for (int e = 0; e < 4; ++e) acc.c[e] = acc.c[e] * u + row.c[e];
  }
  double w = rational ? acc.c[3] : 1.0;
  // A weight of 0 is not tested beforehand: the division then gives an infinity or a NaN, which
  // the check below reports. The output has already been written by then.
  for (int e = 0; e < 3; ++e) point[e] = acc.c[e] / w;
  for (int e = 0; e < 3; ++e)
    if (!std::isfinite(point[e])) return GW_FAIL(kGwErrorBadPoint);
  return 0;
}

int GwPowerSurfaceDerivatives(const GwSurface* patch, double u, double v, uint16_t totalOrder, uint32_t du,
                              uint32_t dv, GxVector3d* const* out) {
  if (du > kGwMaxDerivativeOrder || dv > kGwMaxDerivativeOrder) return GW_FAIL(kGwErrorBadOrder);
  if (out == nullptr) return GW_FAIL(kGwErrorBadPoint);
  for (uint32_t k = 0; k <= du; ++k)
    if (out[k] == nullptr) return GW_FAIL(kGwErrorBadPoint);
  if (stCheckPatch(patch, u, v) != 0) return 1;
  const GwPointMatrix* net = patch->net;
  const bool rational = net->rows[0][0].w != kGwNonRationalW;
  const uint32_t p = patch->p, q = patch->q;
  // D[k][i] = i! / (i - k)! t^(i - k), built order by order.
  double Du[kOrders][kGwMaxDegree + 1] = {}, Dv[kOrders][kGwMaxDegree + 1] = {};
  // Built by repeated multiplication, so u = 0 gives 1 for the constant term and 0 for the others.
  // Each higher order comes from the one before: for i = 3 the entries are u^3, 3u^2, 6u and 6.
  for (uint32_t i = 0; i <= p; ++i) Du[0][i] = i == 0 ? 1.0 : Du[0][i - 1] * u;
  for (uint32_t j = 0; j <= q; ++j) Dv[0][j] = j == 0 ? 1.0 : Dv[0][j - 1] * v;
  for (uint32_t k = 1; k <= du && k <= p; ++k)
    for (uint32_t i = k; i <= p; ++i) Du[k][i] = i * Du[k - 1][i - 1];
  for (uint32_t l = 1; l <= dv && l <= q; ++l)
    for (uint32_t j = l; j <= q; ++j) Dv[l][j] = j * Dv[l - 1][j - 1];
  // Clearing first matters: the polynomial branch writes no partial whose order exceeds the
  // degree, and those are truly 0. Partials left out by the total-order limit also stay 0.
  for (uint32_t k = 0; k <= du; ++k)
    for (uint32_t l = 0; l <= dv; ++l) out[k][l] = {0.0, 0.0, 0.0};
  // The limit on k + l takes effect only when both maximum orders are equal; otherwise the full
  // rectangle of partials is computed.
  const bool limited = totalOrder == 1 && du == dv;
  // A[k][l]: the partials of the four components.
  Sum A[kOrders][kOrders];
  for (uint32_t k = 0; k <= du && k <= p; ++k) {
    // Sums over u once per order k; t[j] is then the coefficient of v^j and is shared by all
    // orders l.
    Sum t[kGwMaxDegree + 1];
    for (uint32_t j = 0; j <= q; ++j)
      for (uint32_t i = k; i <= p; ++i) {
        const GwPoint& a = net->rows[i][j];
        const double f = Du[k][i];
        const double c[4] = {a.x, a.y, a.z, rational ? a.w : 0.0};
        for (int e = 0; e < 4; ++e) t[j].c[e] += f == 1.0 ? c[e] : f * c[e];
      }
    for (uint32_t l = 0; l <= dv && l <= q; ++l) {
      if (limited && k + l > du) continue;
      for (uint32_t j = l; j <= q; ++j)
        for (int e = 0; e < 4; ++e) A[k][l].c[e] += Dv[l][j] * t[j].c[e];
    }
  }
  if (!rational) {
    for (uint32_t k = 0; k <= du && k <= p; ++k)
      for (uint32_t l = 0; l <= dv && l <= q; ++l)
        if (!limited || k + l <= du) out[k][l] = {A[k][l].c[0], A[k][l].c[1], A[k][l].c[2]};
  } else {
    // Every rational partial is divided by this weight, so a 0 ends the call here with the outputs
    // still cleared.
    if (A[0][0].c[3] == 0.0) return GW_FAIL(kGwErrorBadPoint);
    const auto& binomial = kQmgBinomials<int32_t, kOrders - 1>.c;
    double S[kOrders][kOrders][3] = {};
    // Runs to du and dv even beyond the degrees, since a quotient of polynomials need not have
    // vanishing higher derivatives. The ascending order is required: each S[k][l] uses lower
    // entries already computed.
    for (uint32_t k = 0; k <= du; ++k)
      for (uint32_t l = 0; l <= dv; ++l) {
        if (limited && k + l > du) continue;
        for (int e = 0; e < 3; ++e) {
          // Leibniz's rule on A = w S, solved for the highest partial of S. For x = 1 and w = 1 +
          // u at u = 0, S = 1, the first derivative is 0 - 1 = -1 and the second is 0 - 2 * 1 *
          // (-1) = 2.
          double value = A[k][l].c[e];
          for (uint32_t j = 1; j <= l; ++j) value -= binomial[l][j] * A[0][j].c[3] * S[k][l - j][e];
          for (uint32_t i = 1; i <= k; ++i) {
            double inner = A[i][0].c[3] * S[k - i][l][e];
            for (uint32_t j = 1; j <= l; ++j) inner += binomial[l][j] * A[i][j].c[3] * S[k - i][l - j][e];
            value -= binomial[k][i] * inner;
          }
          S[k][l][e] = value / A[0][0].c[3];
        }
        out[k][l] = {S[k][l][0], S[k][l][1], S[k][l][2]};
      }
  }
  for (uint32_t k = 0; k <= du; ++k)
    for (uint32_t l = 0; l <= dv; ++l)
      if (!std::isfinite(out[k][l].x) || !std::isfinite(out[k][l].y) || !std::isfinite(out[k][l].z))
        return GW_FAIL(kGwErrorBadPoint);
  return 0;
}

int GwTransformPowerSurface(GwSurface* patch, const double (*matrix)[4]) {
  if (matrix == nullptr) return GW_FAIL(kGwErrorBadPoint);
  // No parameter is involved, so zeros satisfy the finiteness test and only the patch is checked.
  if (stCheckPatch(patch, 0.0, 0.0) != 0) return 1;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(matrix[r][c])) return GW_FAIL(kGwErrorBadPoint);
  // The last row must be that of an affine map, which is why the weights can stay untouched.
  if (matrix[3][0] != 0.0 || matrix[3][1] != 0.0 || matrix[3][2] != 0.0 || matrix[3][3] != 1.0)
    return GW_FAIL(kGwErrorBadPoint);
  GwPointMatrix* net = patch->net;
  const bool rational = net->rows[0][0].w != kGwNonRationalW;
  // The share of the translation: the weight coefficient, or for a
  // polynomial 1 in the constant term and 0 elsewhere.
  auto mapped = [&](uint32_t i, uint32_t j, int e) {
    const GwPoint& a = net->rows[i][j];
    // Translating x = 2 + 3u by 5 must give 7 + 3u, so only the constant term moves. In a rational
    // patch each numerator gains 5 times its own weight coefficient instead.
    const double t = rational ? a.w : (i == 0 && j == 0 ? 1.0 : 0.0);
    return matrix[e][0] * a.x + matrix[e][1] * a.y + matrix[e][2] * a.z + matrix[e][3] * t;
  };
  // A coefficient that is not a number (a planar mark among them: these
  // patches are always three-dimensional) or one the map overflows leaves
  // the patch as it was.
  for (uint32_t i = 0; i <= net->lastRow; ++i)
    for (uint32_t j = 0; j <= net->lastColumn; ++j) {
      const GwPoint& a = net->rows[i][j];
      // DBL_MAX is finite, so it needs its own test. The weight has none here, but a non-finite
      // one makes the mapped values non-finite and is caught below.
      if (a.z == DBL_MAX || !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z))
        return GW_FAIL(kGwErrorBadPoint);
      for (int e = 0; e < 3; ++e)
        if (!std::isfinite(mapped(i, j, e))) return GW_FAIL(kGwErrorBadPoint);
    }
  for (uint32_t i = 0; i <= net->lastRow; ++i)
    for (uint32_t j = 0; j <= net->lastColumn; ++j) {
      // All three values are taken before any is stored, because mapped reads the same coefficient
      // that is overwritten next.
      const double x = mapped(i, j, 0), y = mapped(i, j, 1), z = mapped(i, j, 2);
      net->rows[i][j].x = x;
      net->rows[i][j].y = y;
      net->rows[i][j].z = z;
    }
  return 0;
}

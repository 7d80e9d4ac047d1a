#pragma once
// Evaluation of surfaces for orders 0 and 1 (the point, and the first
// partials with the mixed second one): the step of
// QmgSurface::EvaluateDerivativesAt after the parameter maps. The
// quadrics and the torus are evaluated and placed in one pass, without
// the table in own parameters the general case goes through; the local
// formulas are the ones their EvaluateOwn uses for these orders.
#include <cmath>
#include <cstdint>

#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmgSurface;

namespace qmg_surface {

// EvaluateDerivativesAt for orders 0 and 1, with its checks and results.
uint32_t EvaluateLowOrder(const QmgSurface& surface, const QmgVector2d& uv, uint32_t order, bool uSide, bool vSide,
                          QmgVector3d* out);

// cos and sin of an angle of magnitude up to kSinCosRange, within 2 units
// in the last place of std::cos and std::sin: reduction by pi / 2 in two
// parts (the product of the quotient with the first, of 33 bits, is exact;
// the reduced angle is off by less than 1e-26), then the minimax
// polynomials of sin and cos on [-pi/4, pi/4].
inline constexpr double kSinCosRange = 1e5;

struct SinCosInRange {
  // The constants of the reduction and of the polynomials (shared with
  // the two-lane form in QmgSurfaceLowOrder.cpp).
  static constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  static constexpr double kHalfPi1 = 1.57079632673412561417e+00;      // 33 bits
  static constexpr double kHalfPi1Tail = 6.07710050650619224932e-11;  // pi / 2 - kHalfPi1
  static constexpr double kRound = 6755399441055744.0;                // 1.5 * 2^52
  static constexpr double kSin[6] = {-1.66666666666666324348e-01, 8.33333333332248946124e-03,
                                     -1.98412698298579493134e-04, 2.75573137070700676789e-06,
                                     -2.50507602534068634195e-08, 1.58969099521155010221e-10};
  static constexpr double kCos[6] = {4.16666666666666019037e-02,  -1.38888888888741095749e-03,
                                     2.48015872894767294178e-05,  -2.75573143513906633035e-07,
                                     2.08757232129817482790e-09,  -1.13596475577881948265e-11};
  // Quadrant: (sin, cos) of r turned by n quarter turns, as products with
  // 0 and +-1 from a table (no branch: the quadrant of successive calls is
  // not predictable; the factors are known long before sr and cr).
  static constexpr double kTurn[4][4] = {
      {1.0, 0.0, 0.0, 1.0}, {0.0, 1.0, -1.0, 0.0}, {-1.0, 0.0, 0.0, -1.0}, {0.0, -1.0, 1.0, 0.0}};

  double c, s;
  explicit SinCosInRange(double x) {
    const double n = (x * kTwoOverPi + kRound) - kRound;  // nearest integer
    const double r = (x - n * kHalfPi1) - n * kHalfPi1Tail;
    // The polynomials in z = r^2, evaluated in pairs of terms (Estrin's
    // scheme: a shorter chain of dependent operations than Horner's).
    const double z = r * r, z2 = z * z, z4 = z2 * z2;
    const double sinPoly = (kSin[0] + z * kSin[1]) + z2 * (kSin[2] + z * kSin[3]) + z4 * (kSin[4] + z * kSin[5]);
    const double cosPoly = (kCos[0] + z * kCos[1]) + z2 * (kCos[2] + z * kCos[3]) + z4 * (kCos[4] + z * kCos[5]);
    const double sr = r + (z * r) * sinPoly;
    const double hz = 0.5 * z, w = 1.0 - hz;
    const double cr = w + (((1.0 - w) - hz) + z2 * cosPoly);
    const double* f = kTurn[static_cast<unsigned>(static_cast<long long>(n)) & 3u];
    s = sr * f[0] + cr * f[1];
    c = sr * f[2] + cr * f[3];
  }
};

// Any angle: the C library beyond kSinCosRange (and for non-finite ones).
struct SinCos {
  double c, s;
  explicit SinCos(double x) {
    if (!(std::fabs(x) <= kSinCosRange)) {
      ::sincos(x, &s, &c);
      return;
    }
    const SinCosInRange t(x);
    c = t.c;
    s = t.s;
  }
};

// Local frame, own parameters (Trig: SinCos, or SinCosInRange for angles
// known to be within its range): l[i * 2 + j] = d^(i+j) / ds^i dt^j (order
// 0: entry 0 only), as three coordinates.
using LocalTable = double[4][3];

inline void Set(double* v, double x, double y, double z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

template <class Trig = SinCos>
inline void TorusLowOrder(double majorRadius, double minorRadius, double s, double t, uint32_t order,
                          LocalTable& l) {
  const Trig ts(s), tt(t);
  const double r = minorRadius, rho = r * tt.c + majorRadius;
  Set(l[0], rho * ts.c, rho * ts.s, r * tt.s);
  if (order == 0) return;
  const double rhoT = r * -tt.s;
  Set(l[1], rhoT * ts.c, rhoT * ts.s, r * tt.c);
  Set(l[2], rho * -ts.s, rho * ts.c, 0.0);
  Set(l[3], rhoT * -ts.s, rhoT * ts.c, 0.0);
}

template <class Trig = SinCos>
inline void SphereLowOrder(double r, double s, double t, uint32_t order, LocalTable& l) {
  const Trig ts(s), tt(t);
  const double rc = r * tt.c;
  Set(l[0], rc * ts.c, rc * ts.s, r * tt.s);
  if (order == 0) return;
  const double rs = r * -tt.s;
  Set(l[1], rs * ts.c, rs * ts.s, r * tt.c);
  Set(l[2], rc * -ts.s, rc * ts.c, 0.0);
  Set(l[3], rs * -ts.s, rs * ts.c, 0.0);
}

template <class Trig = SinCos>
inline void CylinderLowOrder(double r, double s, double t, uint32_t order, LocalTable& l) {
  const Trig ts(s);
  Set(l[0], r * ts.c, r * ts.s, t);
  if (order == 0) return;
  Set(l[1], 0.0, 0.0, 1.0);
  Set(l[2], r * -ts.s, r * ts.c, 0.0);
  Set(l[3], 0.0, 0.0, 0.0);
}

// k: tan of the semi-angle.
template <class Trig = SinCos>
inline void ConeLowOrder(double r, double k, double s, double t, uint32_t order, LocalTable& l) {
  const Trig ts(s);
  const double rho = r + t * k;
  Set(l[0], rho * ts.c, rho * ts.s, t);
  if (order == 0) return;
  Set(l[1], k * ts.c, k * ts.s, 1.0);
  Set(l[2], rho * -ts.s, rho * ts.c, 0.0);
  Set(l[3], k * -ts.s, k * ts.c, 0.0);
}

// The table as EvaluateOwn gives it.
inline void CopyTable(const LocalTable& l, uint32_t order, QmgVector3d* out) {
  for (uint32_t k = 0, n = order == 0 ? 1 : 4; k < n; ++k) out[k] = QmgVector3d(l[k][0], l[k][1], l[k][2]);
}

}  // namespace qmg_surface

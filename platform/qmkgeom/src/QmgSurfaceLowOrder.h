#pragma once
// Evaluation of surfaces for orders 0 and 1 (the point, and the first
// partials with the mixed second one): the step of
// QmgSurface::EvaluateDerivativesAt after the parameter maps. The
// quadrics and the torus are evaluated and placed in one pass, without
// the table in own parameters the general case goes through; the local
// formulas are the ones their EvaluateOwn uses for these orders.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmgSurface;

namespace qmg_surface {

// EvaluateDerivativesAt for orders 0 and 1, with its checks and results.
uint32_t EvaluateLowOrder(const QmgSurface& surface, const QmgVector2d& uv, uint32_t order, bool uSide, bool vSide,
                          QmgVector3d* out);

// cos and sin of an angle of magnitude up to kSinCosRange, within 2 units
// in the last place of the correctly rounded values (within 2.1 of the
// exact ones; QmgSinCosInRange_test measures both over the range and its
// hard cases). The angle is x = n h + r with h = pi / 256, |r| <= h / 2:
// (sin, cos) of n h from the table of a whole turn (n modulo 512, each
// value as the nearest double and the rest, its tail), sin r and cos r - 1
// from two terms each, and the sum of angles, the small terms first:
//   sin x = S + ((S (cos r - 1) + S') + C sin r),
//   cos x = C + ((C (cos r - 1) + C') - S sin r).
// Reduction: n h1 exact (h1 of 30 bits, |n| < 2^23) and x - n h1 too, then
// the rest of h as a double: r off by less than 4e-21, which only the
// angles near a multiple of pi / 2 (S or C is 0, the result is about r)
// feel; those take two more parts of h (off by less than 1e-33; the
// doubles nearest to such multiples are at least 6e-19 from them).
inline constexpr double kSinCosRange = 1e5;

struct SinCosInRange {
  // (sin, cos) of k pi / 256 for k = 0 to 511 and their tails.
  struct Entry {
    double s, c, sTail, cTail;
  };
  static constexpr Entry kTable[512] = {
#define QMG_SINCOS(s, c, sTail, cTail) {s, c, sTail, cTail},
#include "QmgSinCosTable.def"
#undef QMG_SINCOS
  };
  static constexpr double kInverseStep = 0x1.45f306dc9c883p+6;  // 256 / pi
  static constexpr double kRound = 6755399441055744.0;          // 1.5 * 2^52
  // h = kStep1 + kStepRest (to 2e-28 of it); for the angles near a
  // multiple of pi / 2, h = kStep1 + kStep2 + kStep3 (to 2e-35), and
  // kStep3 = kStep3Head + kStep4 (to 5e-42). kStep1 has 30 bits, kStep2 19
  // and kStep3Head 20, the lowest at 2^-36, 2^-56 and 2^-80.
  static constexpr double kStep1 = 0x1.921fb548p-7;
  static constexpr double kStepRest = -0x1.de973dcb3b39ap-38;
  static constexpr double kStep2 = -0x1.de974p-38;
  static constexpr double kStep3 = 0x1.1a62633145c07p-61;
  static constexpr double kStep3Head = 0x1.1a626p-61;
  static constexpr double kStep4 = 0x1.98a2e03707345p-84;
  // Near-minimax on |r| <= pi / 512: sin r = r + r^3 (kSin[0] + r^2
  // kSin[1]) (relative error below 2e-18), cos r - 1 = r^2 (kCos[0] + r^2
  // kCos[1]) (absolute error below 1e-17).
  static constexpr double kSin[2] = {-0x1.5555555555063p-3, 0x1.111101064f7c3p-7};
  static constexpr double kCos[2] = {-0x1.fffffffffeeafp-2, 0x1.5555394282ce5p-5};

  // The reduced angle of x near a multiple of pi / 2 (y = x - n kStep1):
  // x - n kStep1 - n kStep2 is exact (a multiple of 2^-60 below 2^-7), so
  // is its difference with n kStep3Head below 2^-29 (a multiple of 2^-80).
  [[gnu::always_inline]] static double ReducedNearQuarterTurn(double y, double n) {
    const double y2 = y - n * kStep2;
    const double r = y2 - n * kStep3;
    return std::fabs(r) < 0x1p-30 ? (y2 - n * kStep3Head) - n * kStep4 : r;
  }

  // Whether n (from the low bits of x / h + 1.5 * 2^52, in two's
  // complement) is a multiple of 128 other than 0 (for n = 0, r = x
  // exactly).
  [[gnu::always_inline]] static bool NearQuarterTurn(uint64_t bits) {
    return (bits & 127u) == 0 && (bits & 0xFFFFFFu) != 0;
  }

  double c, s;
  [[gnu::always_inline]] explicit SinCosInRange(double x) {
    const double rounded = x * kInverseStep + kRound;  // 1.5 * 2^52 + n
    const double n = rounded - kRound;
    const double y = x - n * kStep1;
    double r = y - n * kStepRest;
    uint64_t bits;
    std::memcpy(&bits, &rounded, sizeof bits);
    if (__builtin_expect(NearQuarterTurn(bits), 0)) r = ReducedNearQuarterTurn(y, n);
    const Entry& e = kTable[bits & 511u];
    const double z = r * r;
    const double sr = r + (z * r) * (kSin[0] + z * kSin[1]);
    const double cm1 = z * (kCos[0] + z * kCos[1]);
    s = e.s + ((e.s * cm1 + e.sTail) + e.c * sr);
    c = e.c + ((e.c * cm1 + e.cTail) - e.s * sr);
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

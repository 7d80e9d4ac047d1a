#include "serialization/compressedtess/VJCornerNormalJob.h"

#include <cmath>
#include <limits>

#include "serialization/compressedtess/VJNormalCoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool DecodeCornerNormal(const VJCornerNormalJob& job, const VJAngleTable* table, PrcPt& out) {
  PrcPt s0, s1 = job.c - job.a, s2 = job.c - job.b;
  if (job.gateKnown) {
    s0 = -job.gate;
  } else {
    s0 = job.b - job.a;
    if (s0.Normalize() != 0) return false;
  }
  if (s1.Normalize() != 0 || s2.Normalize() != 0) return false;
  VJCornerFrame frame;
  frame.orientation = job.orientation;
  if (ComputeCornerFrameFromSides(s0, s1, s2, nullptr, frame) != 0) return false;
  out = table != nullptr ? table->Normal(frame, job.theta, job.phi, job.signs)
                         : NormalFromAngles(frame, job.theta, job.phi, job.signs);
  return true;
}

#if defined(__SSE2__)
namespace {

// Three coordinates, two lanes each (lane i: job i).
struct Lanes3 {
  __m128d x, y, z;
};

Lanes3 Load(const PrcPt& p0, const PrcPt& p1) {
  return {_mm_set_pd(p1.x, p0.x), _mm_set_pd(p1.y, p0.y), _mm_set_pd(p1.z, p0.z)};
}
void Store(const Lanes3& v, PrcPt& p0, PrcPt& p1) {
  double x[2], y[2], z[2];
  _mm_storeu_pd(x, v.x);
  _mm_storeu_pd(y, v.y);
  _mm_storeu_pd(z, v.z);
  p0 = PrcPt(x[0], y[0], z[0]);
  p1 = PrcPt(x[1], y[1], z[1]);
}
Lanes3 Sub(const Lanes3& a, const Lanes3& b) {
  return {_mm_sub_pd(a.x, b.x), _mm_sub_pd(a.y, b.y), _mm_sub_pd(a.z, b.z)};
}
Lanes3 Add(const Lanes3& a, const Lanes3& b) {
  return {_mm_add_pd(a.x, b.x), _mm_add_pd(a.y, b.y), _mm_add_pd(a.z, b.z)};
}
Lanes3 Scale(const Lanes3& a, __m128d s) { return {_mm_mul_pd(a.x, s), _mm_mul_pd(a.y, s), _mm_mul_pd(a.z, s)}; }
// Sign flips: each lane's coordinates xor its mask (-0.0 or 0.0).
Lanes3 Flip(const Lanes3& a, __m128d sign) {
  return {_mm_xor_pd(a.x, sign), _mm_xor_pd(a.y, sign), _mm_xor_pd(a.z, sign)};
}
Lanes3 Negate(const Lanes3& a) { return Flip(a, _mm_set1_pd(-0.0)); }
__m128d Dot(const Lanes3& a, const Lanes3& b) {
  return _mm_add_pd(_mm_add_pd(_mm_mul_pd(a.x, b.x), _mm_mul_pd(a.y, b.y)), _mm_mul_pd(a.z, b.z));
}
Lanes3 Cross(const Lanes3& a, const Lanes3& b) {
  return {_mm_sub_pd(_mm_mul_pd(a.y, b.z), _mm_mul_pd(a.z, b.y)),
          _mm_sub_pd(_mm_mul_pd(a.z, b.x), _mm_mul_pd(a.x, b.z)),
          _mm_sub_pd(_mm_mul_pd(a.x, b.y), _mm_mul_pd(a.y, b.x))};
}
__m128d Select(__m128d mask, __m128d yes, __m128d no) {
  return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}
Lanes3 Select(__m128d mask, const Lanes3& yes, const Lanes3& no) {
  return {Select(mask, yes.x, no.x), Select(mask, yes.y, no.y), Select(mask, yes.z, no.z)};
}
__m128d LaneMask(bool lane0, bool lane1) {
  return _mm_castsi128_pd(_mm_set_epi64x(lane1 ? -1 : 0, lane0 ? -1 : 0));
}

// VJLengthOfSquare of both lanes where the squared length lies in the
// single-precision range (the descent from two units above the rounded
// root, 1 for a square that rounds to 1); false when a lane lies outside
// it (0, not finite or beyond the range), which the single route takes.
// unit tells that both squares round to 1 (the length is 1 in both).
inline bool Length(__m128d q, __m128d& length, bool& unit) {
  const __m128d inRange = _mm_and_pd(_mm_cmpge_pd(q, _mm_set1_pd(std::numeric_limits<float>::min())),
                                     _mm_cmple_pd(q, _mm_set1_pd(std::numeric_limits<float>::max())));
  if (_mm_movemask_pd(inRange) != 3) return false;
  const __m128d qf = _mm_cvtps_pd(_mm_cvtpd_ps(q));
  const __m128d one = _mm_set1_pd(1.0);
  const __m128d isOne = _mm_cmpeq_pd(qf, one);
  unit = _mm_movemask_pd(isOne) == 3;
  if (unit) {
    length = one;
    return true;
  }
  const __m128d r = _mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(_mm_sqrt_pd(qf)), _mm_set1_epi64x(2)));
  const __m128d descent = _mm_mul_pd(_mm_add_pd(_mm_div_pd(qf, r), r), _mm_set1_pd(0.5));
  length = Select(isOne, one, descent);
  return true;
}

// PrcPt::Normalize of both lanes, which must both succeed. Dividing by a
// length of 1 keeps the bits, as skipping the division does.
inline bool Normalize(Lanes3& v) {
  __m128d l;
  bool unit = false;
  if (!Length(Dot(v, v), l, unit)) return false;
  if (unit) return true;
  if (_mm_movemask_pd(_mm_cmpge_pd(l, _mm_set1_pd(kVJFloatEpsilon))) != 3) return false;
  v = {_mm_div_pd(v.x, l), _mm_div_pd(v.y, l), _mm_div_pd(v.z, l)};
  return true;
}

// The normalisation of a side that is unit already (its length within
// 2^-24 of 1, from the single-precision rounding of its square) changes it
// by less than 2^-22 of its length, and a cosine of two such sides by less
// than 2^-21: far below this margin.
constexpr double kChoiceMargin = 1e-6;

// VJCornerFrameChoice of the cosines of normalised sides, decided from
// the cosines of the sides c before that normalisation: -1 where a
// comparison it makes is too close to tell from c (or c is not finite).
int ClearFrameChoice(const double c[3]) {
  // 1 where corner i lies farther from a right angle than corner j, 0
  // where it does not, -1 where the magnitudes lie within the margin of
  // the choice's own (1e-9).
  auto farther = [c](int i, int j) {
    const double ci = std::fabs(c[i]), cj = std::fabs(c[j]);
    if (ci > cj + (1e-9 + kChoiceMargin)) return 1;
    if (cj > ci + (1e-9 + kChoiceMargin)) return 0;
    return -1;
  };
  // As VJCornerFrameChoice: corner 0 when it lies nearer a right angle
  // than both others, else the farther of 1 and 2 from it.
  const int f10 = farther(1, 0);
  if (f10 < 0) return -1;
  if (f10 == 1) {
    const int f20 = farther(2, 0);
    if (f20 < 0) return -1;
    if (f20 == 1) return 0;
  }
  const int f21 = farther(2, 1);
  if (f21 < 0) return -1;
  return f21 == 1 ? 1 : 2;
}

// The cosines of the corner angles of the sides d1, d2, d3 as
// ComputeCornerFrameFromSides takes them, lane 0's in cos0, lane 1's in
// cos1.
[[gnu::always_inline]] inline void CornerCosines(const Lanes3& d1, const Lanes3& d2, const Lanes3& d3, double cos0[3],
                                                 double cos1[3]) {
  double c[3][2];
  _mm_storeu_pd(c[0], Dot(d1, d2));
  _mm_storeu_pd(c[1], Dot(d3, Negate(d1)));
  _mm_storeu_pd(c[2], Dot(Negate(d2), Negate(d3)));
  for (int i = 0; i < 3; ++i) {
    cos0[i] = c[i][0];
    cos1[i] = c[i][1];
  }
}

// Both lanes by the arithmetic of DecodeCornerNormal; false (nothing
// written) where a lane leaves the common route.
bool DecodeInLanes(const VJCornerNormalJob& j0, const VJCornerNormalJob& j1, const VJAngleTable* table,
                   PrcPt out[2]) {
  const Lanes3 a = Load(j0.a, j1.a), b = Load(j0.b, j1.b), c = Load(j0.c, j1.c);
  // The sides.
  Lanes3 s0 = Sub(b, a), s1 = Sub(c, a), s2 = Sub(c, b);
  if (!j0.gateKnown || !j1.gateKnown) {
    if (!Normalize(s0)) return false;
  }
  s0 = Select(LaneMask(j0.gateKnown, j1.gateKnown), Negate(Load(j0.gate, j1.gate)), s0);
  if (!Normalize(s1) || !Normalize(s2)) return false;
  // The frame (ComputeCornerFrameFromSides). Its corner is chosen by the
  // cosines of the sides normalised once more; the sides are unit already,
  // so that moves the cosines by less than kChoiceMargin, and the cosines of
  // the sides as they are choose the same corner unless two magnitudes come
  // that close. Only then are the sides normalised again.
  double cos0[3], cos1[3];
  CornerCosines(s0, s1, s2, cos0, cos1);
  int k0 = ClearFrameChoice(cos0), k1 = ClearFrameChoice(cos1);
  if (k0 < 0 || k1 < 0) {
    Lanes3 u1 = s0, u2 = s1, u3 = s2;
    if (!Normalize(u1) || !Normalize(u2) || !Normalize(u3)) return false;
    CornerCosines(u1, u2, u3, cos0, cos1);
    k0 = VJCornerFrameChoice(cos0);
    k1 = VJCornerFrameChoice(cos1);
  }
  const __m128d first = LaneMask(k0 == 0, k1 == 0), second = LaneMask(k0 == 1, k1 == 1);
  const Lanes3 e1 = Select(first, s0, Select(second, s2, Negate(s1)));
  Lanes3 e3 = Select(first, Cross(s0, s1), Select(second, Cross(s0, s2), Cross(s1, s2)));
  if (!Normalize(e3)) return false;
  e3 = Flip(e3, _mm_set_pd(j1.orientation != 0 ? -0.0 : 0.0, j0.orientation != 0 ? -0.0 : 0.0));
  Lanes3 e2 = Cross(e3, e1);
  if (!Normalize(e2)) return false;
  // The normal of the angles (NormalFromCosSin).
  double t0[4], t1[4];
  if (table != nullptr) {
    table->CosSin(j0.theta, j0.phi, t0);
    table->CosSin(j1.theta, j1.phi, t1);
  } else {
    AngleCosSin(j0.theta, j0.phi, t0);
    AngleCosSin(j1.theta, j1.phi, t1);
  }
  const __m128d cosTheta = _mm_set_pd(t1[0], t0[0]), sinTheta = _mm_set_pd(t1[1], t0[1]);
  const __m128d cosPhi = _mm_set_pd(t1[2], t0[2]), sinPhi = _mm_set_pd(t1[3], t0[3]);
  const __m128d x = _mm_xor_pd(_mm_mul_pd(cosTheta, cosPhi),
                               _mm_set_pd((j1.signs & 1u) != 0 ? -0.0 : 0.0, (j0.signs & 1u) != 0 ? -0.0 : 0.0));
  const __m128d y = _mm_xor_pd(_mm_mul_pd(sinTheta, cosPhi),
                               _mm_set_pd((j1.signs & 2u) != 0 ? -0.0 : 0.0, (j0.signs & 2u) != 0 ? -0.0 : 0.0));
  const Lanes3 n = Add(Add(Scale(e1, x), Scale(e2, y)), Scale(e3, sinPhi));
  // Normalised where its length allows; kept as it is elsewhere.
  __m128d l;
  bool ones = false;
  if (!Length(Dot(n, n), l, ones)) return false;
  const __m128d unit = _mm_cmpge_pd(l, _mm_set1_pd(kVJFloatEpsilon));
  const Lanes3 divided = {_mm_div_pd(n.x, l), _mm_div_pd(n.y, l), _mm_div_pd(n.z, l)};
  Store(Select(unit, divided, n), out[0], out[1]);
  return true;
}

}  // namespace
#endif

void DecodeCornerNormalPair(const VJCornerNormalJob& j0, const VJCornerNormalJob& j1, const VJAngleTable* table,
                            PrcPt out[2], bool ok[2]) {
#if defined(__SSE2__)
  if (DecodeInLanes(j0, j1, table, out)) {
    ok[0] = ok[1] = true;
    return;
  }
#endif
  ok[0] = DecodeCornerNormal(j0, table, out[0]);
  ok[1] = DecodeCornerNormal(j1, table, out[1]);
}

/*
 * Turns unit normals into small integer codes and back, relative to a frame built on the triangle
 * they belong to. Encoding goes from the frame through NormalToAngles to QuantizeAngles; decoding
 * goes from the same frame through DequantizeAngles and the series sine and cosine to
 * NormalFromCosSin, directly or by way of VJAngleTable. The code width is state of the calling
 * thread, so SetNormalAngleBits must run on that thread before quantising, dequantising or making
 * a table.
 */
#include "serialization/compressedtess/VJNormalCoding.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;
// The angle settings of the calling thread's coding run.
thread_local uint32_t g_uiBits = 10;
// These starting values are what SetNormalAngleBits(10) would set: 2^10 - 1 = 1023. The four
// variables depend on each other and must change together.
thread_local uint32_t g_uiMax = 1023;
thread_local double g_dStep = kHalfPi / 1023.0;
thread_local double g_dMatch = std::sqrt(2.0) * (kHalfPi / 1023.0);
}  // namespace

int32_t BuildFrameFromDirection(PrcPt& u, PrcPt& e2, PrcPt& n) {
  if (u.Normalize() != 0) return -1;
  n = u.Cross(PrcPt(0, 1, 0));
  // A direction along the y axis has no cross product with it, so the x axis takes over. The
  // negated comparison also sends a NaN length this way.
  if (!(VectorLength(n) >= kVJFloatEpsilon)) n = u.Cross(PrcPt(1, 0, 0));
  if (n.Normalize() != 0) return -1;
  e2 = n.Cross(u);
  return e2.Normalize();
}

void SetNormalAngleBits(uint32_t width) {
  if (width < 1) width = 1;
  if (width > 15) width = 15;
  g_uiBits = width;
  g_uiMax = (1u << width) - 1u;
  g_dStep = kHalfPi / static_cast<double>(g_uiMax);
  g_dMatch = std::sqrt(2.0) * g_dStep;
}
uint32_t GetNormalAngleBits() { return g_uiBits; }
uint32_t GetNormalAngleMax() { return g_uiMax; }
double GetNormalAngleStep() { return g_dStep; }
double GetNormalMatchAngle() { return g_dMatch; }

namespace {
// Meant for |x| up to pi/4, where the first dropped term, x^8/40320, is about 3.6e-6. Adding or
// regrouping terms changes the bits of decoded normals.
double CosPoly(double x) {
  const double x2 = x * x;
  return 1.0 - x2 / 2.0 + x2 * x2 / 24.0 - x2 * x2 * x2 / 720.0;
}
double SinPoly(double x) {
  const double x2 = x * x;
  return x - x * x2 / 6.0 + x * x2 * x2 / 120.0 - x * x2 * x2 * x2 / 5040.0;
}
double Reduce(double x) {
  if (!std::isfinite(x)) return 0.0;
  // The remainder of a smaller value is the value itself (fmod is exact):
  // the decoded angles, all within a quarter turn, need no division.
  if (!(std::fabs(x) < 2.0 * kPi)) x = std::fmod(x, 2.0 * kPi);
  // The value now lies within one turn either way; this folds it into -pi to pi, for example 4 to
  // about -2.283.
  if (x > kPi) x -= 2.0 * kPi;
  if (x < -kPi) x += 2.0 * kPi;
  return x;
}
}  // namespace

double SeriesCos(double x) {
  if (x == 0.0) return 1.0;
  double a = std::fabs(Reduce(x));
  double sign = 1.0;
  // Cosine mirrors about a quarter turn with its sign changed. For x = 2, a becomes 1.1416 and
  // sign -1; that exceeds pi/4, so the result is -SinPoly(0.4292), about -0.416.
  if (a > kHalfPi) {
    a = kPi - a;
    sign = -1.0;
  }
  return sign * (a > kPi / 4.0 ? SinPoly(kHalfPi - a) : CosPoly(a));
}

double SeriesSin(double x) {
  if (x == 0.0) return 0.0;
  const double r = Reduce(x);
  double a = std::fabs(r);
  if (a > kHalfPi) a = kPi - a;
  const double v = a > kPi / 4.0 ? CosPoly(kHalfPi - a) : SinPoly(a);
  return r < 0.0 ? -v : v;
}

double VectorLength(const PrcPt& v) { return v.Length(); }

// Newton's iteration r = (q/r + r)/2 for the square root of q. The start halves the binary
// exponent: q = 100 is 0.78125 * 2^7, so r starts at 0.78125 * 2^3 = 6.25, then goes to 11.125,
// 10.057 and on to 10.
double VectorLengthByDescent(double q) {
  if (q == 0.0) return 0.0;
  if (!std::isfinite(q)) return -1.0;
  int e = 0;
  const double m = std::frexp(static_cast<double>(static_cast<float>(q)), &e);
  double r = q > 1.0 ? std::ldexp(m, e / 2) : static_cast<double>(static_cast<float>(q));
  // A q too small for single precision rounds to 0, which the loop would divide by, so q itself
  // becomes the start.
  if (!(r > 0.0)) r = q;
  for (int i = 0; i < 100; ++i) {
    // The first step may rise, as the start can lie below the root, which is why the test for a
    // non-decreasing step waits for i > 0.
    const double n = (q / r + r) / 2.0;
    if (n == r) return r;
    // From the second step on the iteration decreases; a step that does
    // not is the last rounding oscillation.
    if (i > 0 && n >= r) return r;
    r = n;
  }
  return -1.0;
}

static double AngleFromCosine(double d) {
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN. The
  // cut also makes angles below about 1.4e-6 exactly 0, and likewise pi at the other end.
  if (d > 0.999999999999) return 0.0;
  if (d < -0.999999999999) return kPi;
  return std::acos(d);
}

int32_t AngleBetween(const PrcPt& a, const PrcPt& b, double& angle) {
  PrcPt ua = a;
  PrcPt ub = b;
  if (ua.Normalize() != 0 || ub.Normalize() != 0) return -1;
  angle = AngleFromCosine(ua.Dot(ub));
  return 0;
}

int32_t MakePerpendicularFrame(const PrcPt& a, PrcPt& e1, PrcPt& e2, PrcPt& e3) {
  e1 = a;
  if (e1.Normalize() != 0) return -1;
  e2 = PrcPt(0, 1, 0);
  e3 = e1.Cross(e2);
  // With e1 of unit length this is the squared sine of its angle to the y axis, so the z axis is
  // used within about 1e-6 radians of y.
  if (e3.Dot(e3) < 1e-12) {
    e2 = PrcPt(0, 0, 1);
    e3 = e1.Cross(e2);
  }
  return e3.Normalize();
}

int32_t ComputeCornerFrame(const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, const PrcPt* reference,
                           VJCornerFrame& frame) {
  PrcPt d1 = p1 - p0;
  PrcPt d2 = p2 - p0;
  PrcPt d3 = p2 - p1;
  if (d1.Normalize() != 0 || d2.Normalize() != 0 || d3.Normalize() != 0) return -1;
  return ComputeCornerFrameFromSides(d1, d2, d3, reference, frame);
}

// Picks the corner nearest a right angle, where the cross product of the sides is best
// conditioned. Ties go to the later corner: three equal cosines give 2. Both sides of the format
// must choose alike, or the frames differ.
int VJCornerFrameChoice(const double c[3]) {
  // Whether corner i lies farther from a right angle than corner j. The
  // distance grows with the cosine's magnitude (at least as fast), so the
  // magnitudes decide unless they are too close for the rounding of the
  // angles to keep their order; only then are the angles computed.
  auto farther = [c](int i, int j) {
    const double ci = std::fabs(c[i]), cj = std::fabs(c[j]);
    if (ci > cj + 1e-9) return true;
    if (cj > ci + 1e-9) return false;
    const double ki = std::fabs(std::fabs(AngleFromCosine(c[i])) - kHalfPi);
    const double kj = std::fabs(std::fabs(AngleFromCosine(c[j])) - kHalfPi);
    return ki > kj;
  };
  if (farther(1, 0) && farther(2, 0)) return 0;
  return farther(2, 1) ? 1 : 2;
}

int32_t ComputeCornerFrameFromSides(const PrcPt& d1, const PrcPt& d2, const PrcPt& d3, const PrcPt* reference,
                                    VJCornerFrame& frame) {
  // The cosines of the three corner angles, as AngleBetween takes them: it
  // normalises its arguments again, and a negated vector normalises to the
  // negated unit vector, so each side is normalised once here and its dot
  // products keep their bits.
  PrcPt u1 = d1, u2 = d2, u3 = d3;
  if (u1.Normalize() != 0 || u2.Normalize() != 0 || u3.Normalize() != 0) return -1;
  const double c[3] = {u1.Dot(u2), u3.Dot(-u1), (-u2).Dot(-u3)};
  const int choice = VJCornerFrameChoice(c);
  PrcPt e1, e3;
  if (choice == 0) {
    e1 = d1;
    // As d2 runs along d1 + d3 before scaling, all three branches give e3 the same sense,
    // whichever corner is chosen.
    e3 = d1.Cross(d2);
  } else if (choice == 1) {
    e1 = d3;
    e3 = d1.Cross(d3);
  } else {
    e1 = -d2;
    e3 = d2.Cross(d3);
  }
  PrcPt e2;
  // Sides on one line leave no plane normal, so a frame around e1 alone stands in.
  if (e3.Normalize() != 0) {
    PrcPt f1, f2, f3;
    if (MakePerpendicularFrame(e1, f1, f2, f3) != 0) return -1;
    e1 = f1;
    e3 = f3;
  }
  if (reference != nullptr) frame.orientation = reference->Dot(e3) < 0.0 ? 1u : 0u;
  // The flip comes before e2 is derived, so that e2 = e3 x e1 keeps the frame right-handed for
  // either orientation.
  if (frame.orientation != 0) e3 = -e3;
  e2 = e3.Cross(e1);
  if (e2.Normalize() != 0) {
    PrcPt f1, f2, f3;
    if (MakePerpendicularFrame(e1, f1, f2, f3) != 0) return -1;
    e2 = f2;
    e3 = f3;
  }
  frame.e1 = e1;
  frame.e2 = e2;
  frame.e3 = e3;
  return 0;
}

void QuantizeAngles(double theta, double phi, uint32_t& codeTheta, uint32_t& codePhi) {
  auto one = [](double alpha) {
    const double a = std::fabs(alpha);
    const double q = static_cast<double>(g_uiMax);
    // Rounds to the nearest code; a tie keeps the lower. With q = 3 the step is 0.5236: for a =
    // 0.8 the floor is 1, code 2 is 0.247 away against 0.276, so 2 is taken. NaN ends as code 0.
    double c = std::floor(a * q / kHalfPi);
    if (!(c >= 0.0)) c = 0.0;
    if (c > q) c = q;
    if (c < q && std::fabs((c + 1.0) * g_dStep - a) < std::fabs(a - c * g_dStep)) c += 1.0;
    return static_cast<uint32_t>(c);
  };
  codeTheta = one(theta);
  codePhi = one(phi);
}

void DequantizeAngles(uint32_t codeTheta, uint32_t codePhi, double& theta, double& phi) {
  const double q = static_cast<double>(g_uiMax);
  theta = static_cast<double>(codeTheta) * kHalfPi / q;
  phi = static_cast<double>(codePhi) * kHalfPi / q;
}

void NormalToAngles(const PrcPt& n, const VJCornerFrame& frame, double& theta, double& phi, uint32_t& signs) {
  double z = n.Dot(frame.e3);
  if (z > 1.0) z = 1.0;
  if (z < 0.0) z = 1.0;
  phi = std::asin(z);
  PrcPt p = n - frame.e3 * z;
  p.Normalize();
  // Theta covers just the first quadrant, from the magnitude of y, so these two bits must carry
  // the signs of both in-plane components.
  signs = 0;
  if (p.Dot(frame.e1) < 0.0) signs |= 1u;
  const double y = p.Dot(frame.e2);
  if (y < 0.0) signs |= 2u;
  double ay = std::fabs(y);
  if (ay > 1.0) ay = 1.0;
  theta = std::asin(ay);
  if (theta < 0.0) theta = 0.0;
  if (theta > kHalfPi) theta = kHalfPi;
  if (phi < 0.0) phi = 0.0;
  if (phi > kHalfPi) phi = kHalfPi;
  // Within one step of the pole the in-plane part is almost nothing and its direction mostly
  // rounding, so theta gets the fixed value 0.
  if (std::fabs(phi - kHalfPi) <= g_dStep) theta = 0.0;
}

namespace {
// The normal of the angles with these cosines and sines in the frame.
PrcPt NormalFromCosSin(const VJCornerFrame& frame, double cosTheta, double sinTheta, double cosPhi, double sinPhi,
                       uint32_t signs) {
  // Decoded angles lie between 0 and a quarter turn, so z is never negative: the normal stays on
  // the side of e3, and the frame's orientation has to select that side.
  double x = cosTheta * cosPhi;
  double y = sinTheta * cosPhi;
  const double z = sinPhi;
  if ((signs & 1u) != 0) x = -x;
  if ((signs & 2u) != 0) y = -y;
  PrcPt n = frame.e1 * x + frame.e2 * y + frame.e3 * z;
  n.Normalize();
  return n;
}
}  // namespace

void AngleCosSin(uint32_t codeTheta, uint32_t codePhi, double out[4]) {
  double theta = 0, phi = 0;
  DequantizeAngles(codeTheta, codePhi, theta, phi);
  out[0] = SeriesCos(theta);
  out[1] = SeriesSin(theta);
  out[2] = SeriesCos(phi);
  out[3] = SeriesSin(phi);
}

PrcPt NormalFromAngles(const VJCornerFrame& frame, uint32_t codeTheta, uint32_t codePhi, uint32_t signs) {
  double cs[4];
  AngleCosSin(codeTheta, codePhi, cs);
  return NormalFromCosSin(frame, cs[0], cs[1], cs[2], cs[3], signs);
}

// Holds a cosine and sine pair per code, 2048 doubles for max = 1023. The angles come from the
// thread's current width, not from max, so the width must be set first and stay unchanged while
// the table is used.
VJAngleTable::VJAngleTable(uint32_t max) : m_aCosSin(2 * (std::size_t{max} + 1)) {
  for (uint32_t code = 0; code <= max; ++code) {
    double angle = 0, unused = 0;
    DequantizeAngles(code, 0, angle, unused);
    m_aCosSin[2 * code] = SeriesCos(angle);
    m_aCosSin[2 * code + 1] = SeriesSin(angle);
  }
}

void VJAngleTable::CosSin(uint32_t codeTheta, uint32_t codePhi, double out[4]) const {
  const std::size_t codes = m_aCosSin.size() / 2;
  if (codeTheta >= codes || codePhi >= codes) return AngleCosSin(codeTheta, codePhi, out);
  const double* t = &m_aCosSin[2 * std::size_t{codeTheta}];
  const double* p = &m_aCosSin[2 * std::size_t{codePhi}];
  out[0] = t[0];
  out[1] = t[1];
  out[2] = p[0];
  out[3] = p[1];
}

PrcPt VJAngleTable::Normal(const VJCornerFrame& frame, uint32_t codeTheta, uint32_t codePhi, uint32_t signs) const {
  double cs[4];
  CosSin(codeTheta, codePhi, cs);
  return NormalFromCosSin(frame, cs[0], cs[1], cs[2], cs[3], signs);
}

#pragma once
// PrcPt: the point, vector and normal record of the compressed
// tessellation coder, with the vector operations both coding sides use; a
// plain value (three doubles, copied as bytes), since the coders make and
// drop millions of them. PrcTessPt adds the point's normal index and a
// flag.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/QmKernelExport.h"

// 1.1920928955078125e-7: below this a length counts as degenerate.
inline constexpr double kVJFloatEpsilon = 1.1920928955078125e-7;

// The length from the squared length q by the Newton descent from the
// coder's first guess (a single-precision power of two scaling): what
// VectorLength gives for q once rounded, the slow way.
QM_KERNEL_API double VectorLengthByDescent(double q);

// The coder's length from the squared length q (VectorLength): inline, so
// that the lengths of a triangle's sides overlap in the processor.
inline double VJLengthOfSquare(double q) {
  if (q == 0.0) return 0.0;
  if (!std::isfinite(q)) return -1.0;
  // The format's length is a single-precision one: the descent runs on the
  // squared length rounded to single precision, so both sides of a stream
  // agree whatever extra digits their arithmetic carries. Outside the
  // single-precision range the squared length is taken as it is.
  if (q >= static_cast<double>(std::numeric_limits<float>::min()) &&
      q <= static_cast<double>(std::numeric_limits<float>::max())) {
    const float rounded = static_cast<float>(q);
    // A unit vector's squared length rounds to 1, whose length is 1 (the
    // descent below gives (1 / r + r) / 2 = 1 for r one step above 1): the
    // length of the vectors the coder normalises again.
    if (rounded == 1.0f) return 1.0;
    const double qf = static_cast<double>(rounded);
    // The descent stops at the rounded square root or a unit in the last
    // place off it. Started two units above the rounded root it stops at
    // the same place as from the first guess, and it stops after its first
    // step: for the square root of a single-precision value the second step
    // never goes below the first (a check over every single-precision
    // mantissa, scaled to both ends of the range, shows it; the tests check
    // it on a stride of them). One division instead of up to a dozen.
#if defined(__SSE2__)
    // The two units added in the vector register the root is in: through
    // an integer register the root would travel out and back, a few cycles
    // more on the chain of every normalisation.
    const __m128i root = _mm_castpd_si128(_mm_sqrt_pd(_mm_set_sd(qf)));
    const double r = _mm_cvtsd_f64(_mm_castsi128_pd(_mm_add_epi64(root, _mm_cvtsi32_si128(2))));
#else
    const double r = std::bit_cast<double>(std::bit_cast<uint64_t>(std::sqrt(qf)) + 2);
#endif
    return (qf / r + r) / 2.0;
  }
  return VectorLengthByDescent(q);
}

class QM_KERNEL_API PrcPt {
 public:
  PrcPt() = default;
  PrcPt(double x, double y, double z) : x(x), y(y), z(z) {}

  PrcPt operator+(const PrcPt& b) const { return {x + b.x, y + b.y, z + b.z}; }
  PrcPt operator-(const PrcPt& b) const { return {x - b.x, y - b.y, z - b.z}; }
  PrcPt operator-() const { return {-x, -y, -z}; }
  PrcPt operator*(double s) const { return {x * s, y * s, z * s}; }
  PrcPt operator/(double s) const { return {x / s, y / s, z / s}; }
  double Dot(const PrcPt& b) const { return x * b.x + y * b.y + z * b.z; }
  PrcPt Cross(const PrcPt& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
  // The length of VectorLength (-1 when it does not settle).
  double Length() const { return VJLengthOfSquare(x * x + y * y + z * z); }
  // Divides by the length; -1 (vector unchanged) when the length is below
  // the single-precision epsilon.
  int32_t Normalize() {
    const double l = Length();
    if (!(l >= kVJFloatEpsilon)) return -1;
    // Division by 1 changes nothing.
    if (l != 1.0) {
      x /= l;
      y /= l;
      z /= l;
    }
    return 0;
  }

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

class QM_KERNEL_API PrcTessPt : public PrcPt {
 public:
  PrcTessPt() = default;
  PrcTessPt(double x, double y, double z) : PrcPt(x, y, z) {}
  uint32_t m_uiNormalIndex = 0;
  uint32_t m_uiFlag = 0;
};

// Builds a frame from a direction: u normalised, n = u x (0, 1, 0) (or
// u x (1, 0, 0) when that is degenerate) normalised, e2 = n x u
// normalised. 0, or -1 when a step is degenerate.
QM_KERNEL_API int32_t BuildFrameFromDirection(PrcPt& u, PrcPt& e2, PrcPt& n);

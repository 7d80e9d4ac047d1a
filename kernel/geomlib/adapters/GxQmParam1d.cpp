/*
 * Implements a linear map between the library parameter t and the kernel parameter s, with s =
 * scale * t + offset, together with the t interval on which it is used. RestrictInterval and
 * SetInterval change only that interval, so a given t keeps its s. Reparametrize and Reverse
 * change scale and offset too, so that the interval still covers the same kernel range. A negative
 * scale means that s falls as t rises.
 */
#include "geomlib/adapters/GxQmParam1d.h"

#include <algorithm>
#include <cmath>

namespace {

// The added 1.0 keeps the tolerance at 1e-12 or above when x is near zero.
bool stSameRelative(double x, double y) { return std::fabs(x - y) < (std::fabs(x) + 1.0) * 1e-12; }

}  // namespace

GxQmParam1d::~GxQmParam1d() = default;

GxStatus GxQmParam1d::Copy(GxQmParam1d** copy) const {
  if (copy == nullptr) return kGxBadArgument;
  auto* made = new (GetContext()) GxQmParam1d(*this);
  if (made == nullptr) return kGxOutOfMemory;
  *copy = made;
  return kGxSuccess;
}

// A null source is reported as kGxOutOfMemory and leaves this map unchanged.
GxStatus GxQmParam1d::CopyFrom(const GxQmParam1d* source) {
  if (source == nullptr) return kGxOutOfMemory;
  m_dStart = source->m_dStart;
  m_dEnd = source->m_dEnd;
  m_dScale = source->m_dScale;
  m_dOffset = source->m_dOffset;
  return kGxSuccess;
}

GxStatus GxQmParam1d::CreateIdentity(GxQmParam1d** identity) const {
  if (identity == nullptr) return kGxBadArgument;
  auto* made = new (GetContext()) GxQmParam1d(GetInterval(), 1.0, 0.0);
  if (made == nullptr) return kGxOutOfMemory;
  *identity = made;
  return kGxSuccess;
}

// Needs a non-zero scale; the two pointer arguments are ignored.
double GxQmParam1d::FromKernel(double s, const double*, const double*) const { return (s - m_dOffset) / m_dScale; }

GxStatus GxQmParam1d::IntervalToKernel(const GxExtent1d& interval, GxTA<GxExtent1d>& kernel) const {
  const double s0 = ToKernel(interval.m_dMin), s1 = ToKernel(interval.m_dMax);
  kernel.SetSize(0);
  // With a negative scale the ends swap, so they are sorted: scale -1 and offset 7 take [2, 4] to
  // [3, 5].
  kernel.Add(GxExtent1d{std::min(s0, s1), std::max(s0, s1)});
  return kGxSuccess;
}

GxStatus GxQmParam1d::IntervalFromKernel(const GxExtent1d& kernel, GxTA<GxExtent1d>& intervals) const {
  const double t0 = FromKernel(kernel.m_dMin, nullptr, nullptr), t1 = FromKernel(kernel.m_dMax, nullptr, nullptr);
  intervals.SetSize(0);
  intervals.Add(GxExtent1d{std::min(t0, t1), std::max(t0, t1)});
  return kGxSuccess;
}

GxStatus GxQmParam1d::RestrictInterval(const GxExtent1d& interval) {
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  // Written as a negated comparison so that a NaN end is refused as well.
  if (!(t0 <= t1) || !std::isfinite(t0) || !std::isfinite(t1)) return kGxBadArgument;
  const double tolerance = (std::fabs(t0) + 1.0 + std::fabs(t1)) * 1e-12;
  if (t0 + tolerance < m_dStart || t1 - tolerance > m_dEnd) return kGxBadArgument;
  m_dStart = t0;
  m_dEnd = t1;
  return kGxSuccess;
}

GxStatus GxQmParam1d::SetInterval(const GxExtent1d& interval) {
  if (!(interval.m_dMin <= interval.m_dMax)) return kGxDegenerate;
  if (!std::isfinite(interval.m_dMin) || !std::isfinite(interval.m_dMax)) return kGxBadArgument;
  m_dStart = interval.m_dMin;
  m_dEnd = interval.m_dMax;
  return kGxSuccess;
}

// The linear map has no period; the output is left unwritten.
GxStatus GxQmParam1d::GetPeriod(double*) const { return kGxBadArgument; }

double GxQmParam1d::GetHalfTurn() const { return 3.14159265358979323846; }

GxStatus GxQmParam1d::GetAngularUnitFactor(double, double* factor) const {
  if (factor != nullptr) *factor = 1.0;
  return kGxSuccess;
}

bool GxQmParam1d::ContainsParameter(double t, bool) const { return m_dStart <= t && t <= m_dEnd; }

double GxQmParam1d::ClampParameter(double t, bool) const { return t < m_dStart ? m_dStart : std::min(t, m_dEnd); }

double GxQmParam1d::ClampKernelParameter(double s) const {
  const double s0 = ToKernel(m_dStart), s1 = ToKernel(m_dEnd);
  const double lo = std::min(s0, s1), hi = std::max(s0, s1);
  return s < lo ? lo : std::min(s, hi);
}

GxStatus GxQmParam1d::Reparametrize(const GxExtent1d& interval) {
  const double c = interval.m_dMin, d = interval.m_dMax;
  if (stSameRelative(c, m_dStart) && stSameRelative(d, m_dEnd)) return kGxSuccess;
  if (d - c == 0.0 || !std::isfinite(d - c)) return kGxBadArgument;
  const double k = (m_dEnd - m_dStart) / (d - c);
  // Substitutes old t = start + (new t - c) * k, and must use the scale before it is multiplied by
  // k. Example: [0, 10] with scale 2, offset 1 becomes [1, 6] with k = 2, offset -3, scale 4; the
  // ends still give s = 1 and 21.
  m_dOffset = (m_dStart - c * k) * m_dScale + m_dOffset;
  m_dScale *= k;
  m_dStart = c;
  m_dEnd = d;
  return kGxSuccess;
}

GxStatus GxQmParam1d::Reverse() {
  // Replaces t by start + end - t, using the scale before its sign flips.
  m_dOffset = (m_dStart + m_dEnd) * m_dScale + m_dOffset;
  m_dScale = -m_dScale;
  return kGxSuccess;
}

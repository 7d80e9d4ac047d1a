/*
 * Converts between a linear library parameter and a periodic kernel parameter whose values repeat
 * every m_dPeriod. Two windows of one period are in play: ToKernel answers in the one from the
 * origin, while FromKernel first moves its value into the one from the image start, where the
 * linear map can be inverted directly. The interval methods convert both ends and then compare
 * them, since ends in the wrong order reveal a crossed seam. m_dImageStart depends on the
 * interval, scale and offset, so SetInterval recomputes it.
 */
#include "geomlib/adapters/GxQmPeriodicParam1d.h"

#include <cmath>

namespace {

constexpr double kUnbounded = 12345.0;

bool stEqual(double x, double y) { return std::fabs(x - y) < 1e-12; }

bool stSameRelative(double x, double y) { return std::fabs(x - y) < (std::fabs(x) + 1.0) * 1e-12; }

}  // namespace

GxQmPeriodicParam1d::~GxQmPeriodicParam1d() = default;

// One kernel period measured in library units: a period of 360 with scale -2 gives 180.
double GxQmPeriodicParam1d::LibraryPeriod() const { return m_dPeriod / std::fabs(m_dScale); }

void GxQmPeriodicParam1d::UpdateImageStart() {
  // A negative scale puts the lower kernel end at m_dEnd: over [0, 1] with scale -2 and offset 5
  // the image is [3, 5], and the start is 3.
  m_dImageStart = (m_dScale < 0.0 ? m_dEnd : m_dStart) * m_dScale + m_dOffset;
}

GxStatus GxQmPeriodicParam1d::Copy(GxQmParam1d** copy) const {
  if (copy == nullptr) return kGxBadArgument;
  auto* made = new (GetContext()) GxQmPeriodicParam1d(*this);
  if (made == nullptr) return kGxOutOfMemory;
  *copy = made;
  return kGxSuccess;
}

GxStatus GxQmPeriodicParam1d::CopyFrom(const GxQmParam1d* source) {
  const GxStatus status = GxQmParam1d::CopyFrom(source);
  if (status != kGxSuccess) return status;
  // The base call has already refused a null source, so it can be dereferenced here.
  if (!source->IsKindOf(kGxClassQmPeriodicParam1d)) return kGxOutOfMemory;
  const auto* periodic = static_cast<const GxQmPeriodicParam1d*>(source);
  m_dOrigin = periodic->m_dOrigin;
  m_dPeriod = periodic->m_dPeriod;
  m_dImageStart = periodic->m_dImageStart;
  return kGxSuccess;
}

GxStatus GxQmPeriodicParam1d::CreateIdentity(GxQmParam1d** identity) const {
  if (identity == nullptr) return kGxBadArgument;
  // With scale 1 kernel and library units coincide, so the library period serves as the new map's
  // kernel period.
  auto* made = new (GetContext()) GxQmPeriodicParam1d(GetInterval(), m_dStart, LibraryPeriod());
  if (made == nullptr) return kGxOutOfMemory;
  *identity = made;
  return kGxSuccess;
}

double GxQmPeriodicParam1d::ShiftKernelParameter(double s, bool towardsOrigin) const {
  const double base = towardsOrigin ? m_dOrigin : m_dImageStart;
  const double P = m_dPeriod;
  if (base <= s && s < base + P) return s;
  if (!(P > 0.0) || !std::isfinite(s)) return s;
  // Finds the whole number of periods between the two windows. With A = 0, P = 10 and image start
  // 23, k is 2 and the shift 20, so 27 moves to 7 towards the origin. For a negative distance
  // trunc rounds up, hence the extra step down: image start -3 gives k = -1.
  const double d = m_dImageStart - m_dOrigin;
  double k = std::trunc(d / P);
  if (d < 0.0) k -= 1.0;
  const double shift = k * P;
  double moved = towardsOrigin ? s - shift : s + shift;
  // Whole periods still between the value and its period (a value many
  // periods away).
  if (moved < base || moved > base + P) moved -= std::floor((moved - base) / P) * P;
  if (stEqual(moved, base))
    moved = base;
  else if (moved < base)
    moved += P;
  // The upper end is kept instead of being folded onto the base: with A = 0, P = 10 and image
  // start 3, the value 10 stays 10, where WrapKernelParameter gives 0.
  if (stEqual(moved, base + P)) return base + P;
  if (moved > base + P) return moved - P;
  return moved;
}

double GxQmPeriodicParam1d::WrapKernelParameter(double s, bool towardsOrigin) const {
  const double base = towardsOrigin ? m_dOrigin : m_dImageStart;
  if (std::fabs(s) > kUnbounded || std::fabs(m_dImageStart) > kUnbounded) return s;
  if (!(m_dPeriod > 0.0)) return s;
  const double d = s - base;
  // Both ends of the period give the base, so the seam has a single value that IntervalToKernel
  // can compare.
  if (stEqual(d, 0.0) || stEqual(d, m_dPeriod)) return base;
  return s - std::floor(d / m_dPeriod) * m_dPeriod;
}

double GxQmPeriodicParam1d::FromKernel(double s, const double* hint, const double* tolerance) const {
  const double s1 = ShiftKernelParameter(s, false);
  const double t = (s1 - m_dOffset) / m_dScale;
  const double p = std::fabs(m_dPeriod / m_dScale);
  // w is the library parameter of the image start. With a negative scale it is the upper end of
  // the library period, so the lower end w0 lies one period below.
  const double w = (m_dImageStart - m_dOffset) / m_dScale;
  const double w0 = m_dScale < 0.0 ? w - p : w;
  const auto byHint = [&] { return std::fabs(*hint - m_dStart) > std::fabs(*hint - m_dEnd) ? m_dEnd : m_dStart; };
  const double tol = (std::fabs(t) + 1.0) * 1e-12;
  // Over a full period both ends are the same kernel point, and the hint decides between them: for
  // [0, 10] with s = 0, a hint of 9 gives 10, while no hint gives 0.
  if (std::fabs(t - m_dStart) < tol) return hint == nullptr ? m_dStart : byHint();
  if (std::fabs(t - m_dEnd) < tol) return hint == nullptr ? m_dEnd : byHint();
  const double wrapped = p > 0.0 ? t - std::floor((t - w0) / p) * p : t;
  if (hint == nullptr || tolerance == nullptr) return wrapped;
  // A result almost a whole period from the hint lies across the seam. With p = 10 and a tolerance
  // of 0.01 at scale 1, 9.995 against a hint of 0 exceeds the reach of 9.99, and the end nearer
  // the hint is returned.
  const double reach = p - std::fabs(*tolerance / m_dScale);
  if (std::fabs(wrapped - *hint) <= reach) return wrapped;
  return byHint();
}

GxStatus GxQmPeriodicParam1d::IntervalToKernel(const GxExtent1d& interval, GxTA<GxExtent1d>& kernel) const {
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  const double m0 = WrapKernelParameter(ToKernel(t0), true), m1 = WrapKernelParameter(ToKernel(t1), true);
  const double length = t1 - t0;
  const double A = m_dOrigin, P = m_dPeriod;
  if (std::fabs(m_dScale * length) >= P + (std::fabs(P) + 1.0) * 1e-12) return kGxDegenerate;
  kernel.SetSize(0);
  // Running backwards, m1 is the lower kernel end, so m1 > m0 is the sign of a crossed seam here.
  if (m_dScale < 0.0) {
    if (m1 > m0) {
      kernel.Add(GxExtent1d{m1, A + P});
      if (m0 > A) kernel.Add(GxExtent1d{A, m0});
    } else if (m0 == m1 && length > 1e-12) {
      kernel.Add(GxExtent1d{A, A + P});
    } else {
      kernel.Add(GxExtent1d{m1, m0});
    }
    return kGxSuccess;
  }
  // Equal ends with a real length mean a full period: with A = 0 and P = 10, [3, 13] gives 3 twice
  // and becomes [0, 10].
  if (stSameRelative(m0, m1) && length > 1e-12) {
    kernel.Add(GxExtent1d{A, A + P});
  } else if (m1 >= m0) {
    kernel.Add(GxExtent1d{m0, m1});
  } else {
    // With A = 0 and P = 10, [8, 13] gives [8, 10] and then [0, 3]. An interval that ends on the
    // seam, such as [4, 10], wraps its end to 0, and the test drops the piece of no length.
    if (std::fabs(m0 - (A + P)) > 1e-14) kernel.Add(GxExtent1d{m0, A + P});
    if (std::fabs(A - m1) > 1e-14) kernel.Add(GxExtent1d{A, m1});
  }
  return kGxSuccess;
}

GxStatus GxQmPeriodicParam1d::IntervalFromKernel(const GxExtent1d& kernel, GxTA<GxExtent1d>& intervals) const {
  const double s0 = kernel.m_dMin, s1 = kernel.m_dMax;
  const double t0 = FromKernel(s0, nullptr, nullptr), t1 = FromKernel(s1, nullptr, nullptr);
  const double p = std::fabs(m_dPeriod / m_dScale);
  const double w = (m_dImageStart - m_dOffset) / m_dScale;
  intervals.SetSize(0);
  const auto put = [&](double lo, double hi) {
    if (lo <= hi) intervals.Add(GxExtent1d{lo, hi});
  };
  if (m_dScale < 0.0) {
    if (t0 > t1) {
      put(t1, t0);
    } else {
      put(t1, w);
      put(w - p, t0);
    }
  } else if (t1 >= t0) {
    if (t0 == t1 && s0 != s1)
      put(w, w + p);
    else
      put(t0, t1);
  } else {
    // With scale 1, offset 0, P = 10 and interval [3, 13], kernel [1, 5] converts to 11 and 5,
    // which gives [11, 13] and [3, 5].
    put(t0, w + p);
    put(w, t1);
  }
  return kGxSuccess;
}

GxStatus GxQmPeriodicParam1d::RestrictInterval(const GxExtent1d& interval) {
  // Only the order of the ends is tested, so the new interval may lie outside the current one;
  // AlignTo relies on this to move a curve map onto the surface's interval.
  if (!(interval.m_dMin <= interval.m_dMax)) return kGxBadArgument;
  return SetInterval(interval);
}

GxStatus GxQmPeriodicParam1d::SetInterval(const GxExtent1d& interval) {
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  if (!std::isfinite(t0) || !std::isfinite(t1)) return kGxBadArgument;
  // The slight slack admits a full period whose length was rounded up.
  if (std::fabs((t1 - t0) * m_dScale) > m_dPeriod * 1.000000000001) return kGxBadArgument;
  m_dStart = t0;
  m_dEnd = t1;
  UpdateImageStart();
  return kGxSuccess;
}

GxStatus GxQmPeriodicParam1d::GetPeriod(double* period) const {
  if (period == nullptr) return kGxBadArgument;
  *period = LibraryPeriod();
  return kGxSuccess;
}

bool GxQmPeriodicParam1d::ContainsParameter(double t, bool wrap) const {
  return wrap || (m_dStart <= t && t <= m_dEnd);
}

double GxQmPeriodicParam1d::ClampParameter(double t, bool wrap) const {
  if (!wrap) return GxQmParam1d::ClampParameter(t, false);
  const double a = m_dStart, b = m_dEnd;
  if (a <= t && t <= b) return t;
  const double p = LibraryPeriod();
  if (!(p > 0.0) || !std::isfinite(t)) return GxQmParam1d::ClampParameter(t, false);
  // The wrapped value may fall in the gap after b: for [0, 4] with period 10, 17 gives 7.
  const double wrapped = t - std::floor((t - a) / p) * p;
  if (std::fabs(wrapped - a) >= 0.001 * p && std::fabs(wrapped - b) >= 0.001 * p) return wrapped;
  // On a full period a and b are the same point, so the side t came from picks the end: for [0,
  // 10], 10.005 wraps to 0.005 but gives 10.
  if (std::fabs((b - a) - p) < (std::fabs(b - a) + 1.0) * 1e-12) return t < a ? a : b;
  return std::fabs(wrapped - b) > std::fabs(wrapped - a) ? a : b;
}

GxStatus GxQmPeriodicParam1d::AlignTo(const GxQmPeriodicParam1d& surfaceMap, GxQmPeriodicParam1d& curveMap) {
  GxQmPeriodicParam1d copy(curveMap);
  const double k = surfaceMap.LibraryPeriod() / copy.LibraryPeriod();
  if (!std::isfinite(k) || k == 0.0) return kGxDegenerate;
  GxStatus status = kGxSuccess;
  if (k != 1.0) {
    // Stretching the interval by k over an unchanged kernel image stretches the library period by
    // k: periods 360 and 6 give k = 60, and [0, 3] becomes [0, 180]. This has to precede
    // RestrictInterval, which measures the new length through the scale.
    const GxExtent1d scaled{copy.m_dStart * k, copy.m_dEnd * k};
    if (scaled.m_dMin > scaled.m_dMax) return kGxDegenerate;
    if ((status = copy.Reparametrize(scaled)) != kGxSuccess) return status;
  }
  if (surfaceMap.GetScale() < 0.0 && (status = copy.Reverse()) != kGxSuccess) return status;
  if ((status = copy.RestrictInterval(surfaceMap.GetInterval())) != kGxSuccess) return status;
  curveMap = copy;
  return kGxSuccess;
}

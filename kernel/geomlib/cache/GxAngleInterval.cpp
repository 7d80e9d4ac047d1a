/*
 * Handles arcs on a circle of angles, where 0 and the period are the same angle and an arc may
 * cross that seam. Wrap brings angles into range, GetLength and Contains read the ends with the
 * seam in mind, and the inside, disjoint and intersection tests build on them. A separate flag
 * marks the full circle, because equal ends otherwise mean a single angle. The examples below use
 * a period of 360.
 */
#include "geomlib/cache/GxAngleInterval.h"

#include <algorithm>
#include <cmath>

GxAngleInterval::GxAngleInterval(double period) : m_dStart(0.0), m_dEnd(period), m_dPeriod(period), m_uiFull(1) {}

GxAngleInterval::GxAngleInterval(double start, double end, double period)
    : m_dStart(start), m_dEnd(end), m_dPeriod(period), m_uiFull(0) {
  if (std::fabs(period - (end - start)) < Tolerance()) m_uiFull = 1;
}

// Far values are first reduced by fmod, which keeps the sign, so -750 becomes -30 and then 330. A
// period that is not positive, or a t that is not finite, returns t unchanged.
double GxAngleInterval::Wrap(double t) const {
  const double p = m_dPeriod;
  const double snap = p * 1e-12;
  if (!(p > 0.0) || !std::isfinite(t)) return t;
  if (t < -p || t > 2.0 * p) t = std::fmod(t, p);
  if (std::fabs(t) < snap) return 0.0;
  if (std::fabs(t - p) < snap) return p;
  if (t < 0.0) t += p;
  if (t > p) t -= p;
  return t;
}

double GxAngleInterval::GetLength() const {
  if (IsFull()) return m_dPeriod;
  double d = m_dEnd - m_dStart;
  const double zero = m_dPeriod * 1e-12;
  if (std::fabs(d) < zero) return 0.0;
  if (d < 0.0) d += m_dPeriod;
  // Checked again after adding the period: start 360 and end 0 give -360, then 0, which is a
  // single angle.
  return std::fabs(d) < zero ? 0.0 : d;
}

double GxAngleInterval::ValueAt(double fraction) const {
  if (GetLength() == 0.0) return m_dStart;
  // For [350, 10] the span is 20, so fraction 0.5 gives 360, which is returned as 0.
  const double span = m_dEnd > m_dStart ? m_dEnd - m_dStart : m_dEnd + m_dPeriod - m_dStart;
  const double t = Wrap(m_dStart + fraction * span);
  return t == m_dPeriod ? 0.0 : t;
}

// Expects t already in [0, p], as no wrapping is done here.
bool GxAngleInterval::Contains(double t) const {
  if (IsFull()) return true;
  const double e = Tolerance();
  const double p = m_dPeriod;
  // An arc through the seam is tested as two parts: [350, 10] takes 355 by the first and 5 by the
  // second.
  if (m_dStart > m_dEnd) return (m_dStart - e < t && t < p + e) || (-e < t && t < m_dEnd + e);
  if (m_dStart - e < t && t < m_dEnd + e) return true;
  // Catches the seam's other name: t = 360 belongs to [0, 10], and t = 0 to [350, 360].
  return (std::fabs(t - p) < e && m_dStart < e) || (std::fabs(m_dEnd - p) < e && t < e);
}

bool GxAngleInterval::IsAtEnd(double t, double d) const {
  if (IsFull()) return false;
  const double e = Tolerance();
  const double p = m_dPeriod;
  const double within = std::max(d, e);
  bool atStart = std::fabs(t - m_dStart) < within;
  bool atEnd = std::fabs(t - m_dEnd) < within;
  // Near the seam, t also matches an end stored under the other name, 0 or p.
  if (t < e || p - t < e) {
    atStart = atStart || m_dStart < e || p - m_dStart < e;
    atEnd = atEnd || m_dEnd < e || p - m_dEnd < e;
  }
  return atStart || atEnd;
}

bool GxAngleInterval::IsInside(const GxAngleInterval& a, const GxAngleInterval& b) {
  if (std::fabs(a.m_dStart - b.m_dStart) <= (std::fabs(a.m_dStart) + 1.0) * 1e-12 &&
      std::fabs(a.m_dEnd - b.m_dEnd) <= (std::fabs(a.m_dEnd) + 1.0) * 1e-12)
    return true;
  // Both ends lying in b is necessary but not enough, since a may run round the other way.
  if (!b.Contains(a.m_dStart) || !b.Contains(a.m_dEnd)) return false;
  const double p = a.m_dPeriod;
  // For a = [10, 350] and b = [340, 20], a's ends lie in b, but a also holds both ends of b, so it
  // is not inside.
  if (std::fabs(b.GetLength() + a.GetLength() - p) >= 2.0 * p * 1e-12)
    return !a.Contains(b.m_dStart) || !a.Contains(b.m_dEnd);
  // When the lengths add up to one period the arcs may share both ends, as [10, 350] and [350, 10]
  // do; only a's midpoint, 180, tells them apart.
  return b.Contains(a.ValueAt(0.5));
}

bool GxAngleInterval::IsDisjoint(const GxAngleInterval& x, const GxAngleInterval& y) {
  // If y holds neither end of x, the arcs can still meet when y lies wholly within x, hence the
  // last test.
  return !(x.IsFull() || y.IsFull() || y.Contains(x.m_dStart) || y.Contains(x.m_dEnd) || IsInside(y, x));
}

GxStatus GxAngleInterval::Intersect(const GxAngleInterval& x, const GxAngleInterval& y, GxAngleInterval* first,
                                    GxAngleInterval* second, int32_t* intersectionCase) {
  int32_t localCase = 1;
  // Null outputs are replaced by locals, so the code below can write without checking.
  int32_t& c = intersectionCase != nullptr ? *intersectionCase : localCase;
  GxAngleInterval localFirst(x.m_dPeriod);
  GxAngleInterval localSecond(x.m_dPeriod);
  GxAngleInterval& out1 = first != nullptr ? *first : localFirst;
  GxAngleInterval& out2 = second != nullptr ? *second : localSecond;
  c = 1;
  if (IsDisjoint(x, y)) {
    c = 0;
    return kGxBadArgument;
  }
  if (x.IsFull() && IsInside(y, x)) {
    out1 = y;
    return kGxSuccess;
  }
  if ((y.IsFull() && IsInside(x, y)) || IsInside(x, y)) {
    out1 = x;
    return kGxSuccess;
  }
  if (IsInside(y, x)) {
    out1 = y;
    return kGxSuccess;
  }
  // The arcs meet only at their ends: [10, 100] and [100, 10] give the single angles 10 and 100.
  // Containment must be ruled out first, because equal arcs would pass this test too.
  if (x.IsAtEnd(y.m_dStart, 1e-12) && x.IsAtEnd(y.m_dEnd, 1e-12)) {
    out1 = x;
    out1.m_dEnd = out1.m_dStart;
    out1.m_uiFull = 0;
    out1.Normalize();
    out2 = x;
    out2.m_dStart = out2.m_dEnd;
    out2.m_uiFull = 0;
    out2.Normalize();
    c = 3;
    return kGxSuccess;
  }
  const bool a = x.Contains(y.m_dStart);
  const bool b = x.Contains(y.m_dEnd);
  const bool cs = y.Contains(x.m_dStart);
  const bool d = y.Contains(x.m_dEnd);
  // Each arc holds both ends of the other, so they overlap twice: [10, 200] and [150, 50] give
  // [10, 50] and [150, 200].
  if (a && b) {
    if (!(cs && d)) return kGxBadArgument;
    GxAngleInterval p1(x.m_dStart, y.m_dEnd, x.m_dPeriod);
    GxAngleInterval p2(y.m_dStart, x.m_dEnd, x.m_dPeriod);
    const bool f1 = x.IsAtEnd(y.m_dEnd, 1e-12);
    const bool f2 = x.IsAtEnd(y.m_dStart, 1e-12);
    if (f1 && f2) return kGxBadArgument;
    c = f1 || f2 ? 5 : 4;
    // A piece shrunk to a single angle goes second: with y = [150, 10] the first output is [150,
    // 200] and the second [10, 10].
    out1 = f1 ? p2 : p1;
    out2 = f1 ? p1 : p2;
    out1.Normalize();
    out2.Normalize();
    return kGxSuccess;
  }
  // What remains must be one overlap, with one end of each arc inside the other: a start of one
  // and the end of the other.
  if ((cs && d) || (!a && !b) || (!cs && !d) || (a && cs) || (b && d)) return kGxBadArgument;
  // [0, 100] and [50, 150] give [50, 100] with case 1; case 2 is set when the piece is a single
  // angle or the full circle.
  GxAngleInterval piece(a ? y.m_dStart : x.m_dStart, b ? y.m_dEnd : x.m_dEnd, x.m_dPeriod);
  c = 2;
  if (piece.GetLength() == 0.0) {
    out1 = piece;
  } else if (piece.IsFull()) {
    out1 = GxAngleInterval(0.0, 0.0, x.m_dPeriod);
    out1.m_uiFull = 1;
  } else {
    out1 = piece;
    c = 1;
  }
  return kGxSuccess;
}

// Picks the name of the seam that keeps an arc from crossing it: [350, 0] becomes [350, 360]. The
// full flag is set here but not cleared, so callers that shorten an arc must clear it themselves.
void GxAngleInterval::Normalize() {
  const double e = Tolerance();
  const double p = m_dPeriod;
  if (std::fabs(p - (m_dEnd - m_dStart)) < e) m_uiFull = 1;
  if (GetLength() == 0.0 && std::fabs(m_dStart - p) < e) m_dStart = m_dEnd = 0.0;
  if (std::fabs(m_dStart - p) < e) m_dStart = 0.0;
  if (std::fabs(m_dEnd) < e) m_dEnd = p;
}

void GxAngleInterval::Negate() {
  if (IsFull()) return;
  // Mirroring swaps the ends: [10, 30] becomes [330, 350].
  const double start = Wrap(-m_dEnd);
  const double end = Wrap(-m_dStart);
  m_dStart = start;
  m_dEnd = end;
  m_uiFull = std::fabs(m_dPeriod - (m_dEnd - m_dStart)) < Tolerance() ? 1 : 0;
  Normalize();
}

// A full circle stays full through its flag, even though shifting [0, 360] by 90 makes both ends
// 90.
void GxAngleInterval::Shift(double d) {
  m_dStart = Wrap(m_dStart + d);
  m_dEnd = Wrap(m_dEnd + d);
  Normalize();
}

#pragma once
// The contact of two 2D segments p + s d and q + t e (s, t in [0, 1]) as
// the hidden-line stages need it: a crossing, a single contact of two
// collinear segments, or their overlap.
#include <algorithm>
#include <cstdint>

namespace QmKernelTools::HLR {

struct HLRSegmentContact {
  enum Kind : uint8_t { kNone, kCrossing, kTouch, kOverlap };
  Kind m_eKind = kNone;
  double m_dS = 0.0;   // crossing, touch, overlap start on the first segment
  double m_dS1 = 0.0;  // overlap end on the first segment
  double m_dT = 0.0;   // crossing: on the second segment
};

// Crossing when cross^2 > |d|^2 1e-12 |e|^2 with both parameters in [0, 1];
// else collinear when w = q - p lies on the first line within the same
// relative bound: the parameters of the second segment's ends on the first
// give no contact, a touch at 0 or 1, or an overlap [s0, s1].
// Inline: the edge crossings test it for every pair of segments whose boxes
// meet.
inline HLRSegmentContact IntersectSegments2d(const double p[2], const double d[2], const double q[2],
                                            const double e[2]) {
  HLRSegmentContact contact;
  const double w[2] = {q[0] - p[0], q[1] - p[1]};
  const double dd = d[0] * d[0] + d[1] * d[1], ee = e[0] * e[0] + e[1] * e[1], ww = w[0] * w[0] + w[1] * w[1];
  const double cross = e[0] * d[1] - d[0] * e[1];
  if (cross * cross > dd * 1e-12 * ee) {
    const double s = (e[0] * w[1] - e[1] * w[0]) / cross, t = (d[0] * w[1] - d[1] * w[0]) / cross;
    if (s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0) {
      contact.m_eKind = HLRSegmentContact::kCrossing;
      contact.m_dS = s;
      contact.m_dT = t;
    }
    return contact;
  }
  const double off = w[1] * d[0] - w[0] * d[1];
  if (off * off > dd * 1e-12 * ww) return contact;
  const double dw = d[0] * w[0] + d[1] * w[1], de = d[0] * e[0] + d[1] * e[1];
  const double lo = std::min(dw, dw + de), hi = std::max(dw, dw + de);
  if (hi < 0.0 || lo > dd) return contact;
  if (hi <= 0.0) {
    contact.m_eKind = HLRSegmentContact::kTouch;
    contact.m_dS = 0.0;
  } else if (lo >= dd) {
    contact.m_eKind = HLRSegmentContact::kTouch;
    contact.m_dS = 1.0;
  } else {
    contact.m_eKind = HLRSegmentContact::kOverlap;
    contact.m_dS = std::max(0.0, lo / dd);
    contact.m_dS1 = std::min(1.0, hi / dd);
  }
  return contact;
}

}  // namespace QmKernelTools::HLR

#pragma once
// The contact of two 2D segments p + s d and q + t e (s, t in [0, 1]) as
// the hidden-line stages need it: a crossing, a single contact of two
// collinear segments, or their overlap.
#include <cstdint>

#include "base/QmKernelExport.h"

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
QM_KERNEL_API HLRSegmentContact IntersectSegments2d(const double p[2], const double d[2], const double q[2],
                                                    const double e[2]);

}  // namespace QmKernelTools::HLR

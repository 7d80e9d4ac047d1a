#pragma once
// UV domain arithmetic shared by the context and trimming tools: domains
// are (minimum u, minimum v, maximum u, maximum v), empty when a maximum is
// below its minimum; two bounds count as one when they differ by less
// than (|a| + |b| + 1) x 1e-12.
#include <cmath>
#include <cstdint>

#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"

class QmFace;
class QmgSurface;

namespace qm::tooldomain {

inline double Width(const QmgDomain& d, bool u) { return u ? d.m_max.m_dX - d.m_min.m_dX : d.m_max.m_dY - d.m_min.m_dY; }

inline QmgInterval Side(const QmgDomain& d, bool u) {
  return u ? QmgInterval(d.m_min.m_dX, d.m_max.m_dX) : QmgInterval(d.m_min.m_dY, d.m_max.m_dY);
}

// Both bounds of the inner interval lie in the outer one widened by
// (|minimum| + |maximum| + 1) x 1e-12; an empty outer interval holds
// nothing.
inline bool IsIntervalInside(const QmgInterval& outer, const QmgInterval& inner) {
  const double tolerance = (std::fabs(outer.m_dMin) + std::fabs(outer.m_dMax) + 1.0) * 1e-12;
  return outer.IsValueInside(inner.m_dMin, false, tolerance) && outer.IsValueInside(inner.m_dMax, false, tolerance);
}

// The inner domain lies in the outer one, in u and in v.
inline bool IsDomainInside(const QmgDomain& outer, const QmgDomain& inner) {
  return IsIntervalInside(Side(outer, true), Side(inner, true)) &&
         IsIntervalInside(Side(outer, false), Side(inner, false));
}

// Degenerate in the direction: its interval is empty or narrower than 1e-10.
inline bool IsDegenerate(const QmgDomain& d, bool u) { return !(Width(d, u) >= 1e-10); }

// The union; an empty domain adds nothing, and an empty target takes the
// other.
inline void Unite(QmgDomain& target, const QmgDomain& other) {
  if (other.IsEmpty()) return;
  if (target.IsEmpty()) {
    target = other;
    return;
  }
  target.m_min.m_dX = std::fmin(target.m_min.m_dX, other.m_min.m_dX);
  target.m_min.m_dY = std::fmin(target.m_min.m_dY, other.m_min.m_dY);
  target.m_max.m_dX = std::fmax(target.m_max.m_dX, other.m_max.m_dX);
  target.m_max.m_dY = std::fmax(target.m_max.m_dY, other.m_max.m_dY);
}

// Extends the domain by a point (an empty domain becomes the point).
inline void Extend(QmgDomain& target, double u, double v) { Unite(target, QmgDomain(u, v, u, v)); }

// The (u, v) part of a box.
inline QmgDomain OfBox(const QmgBox& box) {
  return box.IsValid() ? QmgDomain(box.m_min.m_dX, box.m_min.m_dY, box.m_max.m_dX, box.m_max.m_dY) : QmgDomain();
}

// The box of a curve over the interval when it is not empty, else over
// the curve's own interval.
inline uint32_t CurveBox(const QmgCurve& curve, const QmgInterval& interval, QmgBox& box) {
  return curve.ComputeBox(interval.IsEmpty() ? nullptr : &interval, &box);
}

// The eight corners of a box.
inline void Corners(const QmgBox& b, QmgVector3d (&out)[8]) {
  for (int i = 0; i < 8; ++i)
    out[i] = QmgVector3d((i & 1) ? b.m_max.m_dX : b.m_min.m_dX, (i & 2) ? b.m_max.m_dY : b.m_min.m_dY,
                         (i & 4) ? b.m_max.m_dZ : b.m_min.m_dZ);
}

// Extends the domain by the corners of the 3D box expressed in the plane's
// parameters (corners that cannot be expressed are skipped).
void ExtendByBoxInPlane(QmgDomain& target, const QmgSurface& plane, const QmgBox& box);

// The union of the boxes of the face's UV curves (curves whose box cannot
// be had are skipped); any tells whether some co-edge has a UV curve.
QmgDomain UVCurvesBox(const QmFace& face, bool* any = nullptr);

}  // namespace qm::tooldomain

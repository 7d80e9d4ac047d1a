#pragma once
// GxAngleInterval: an arc of a circle of angles, [start, end] of a periodic
// parameter of period p. start > end means the arc runs through the seam
// (from start up to p and on from 0 to end). Angles and lengths are equal
// within (p + 1) x 1e-12.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"

class QM_GEOMLIB_API GxAngleInterval {
 public:
  // The whole circle.
  explicit GxAngleInterval(double period);
  // Full when the ends are a period apart.
  GxAngleInterval(double start, double end, double period);

  double GetStart() const { return m_dStart; }
  double GetEnd() const { return m_dEnd; }
  double GetPeriod() const { return m_dPeriod; }
  bool IsFull() const { return m_uiFull != 0; }

  // t brought into [0, p] by whole periods; values within p x 1e-12 of 0
  // or p snap to them.
  double Wrap(double t) const;
  double GetLength() const;
  // The angle at the fraction of the arc, in [0, p).
  double ValueAt(double fraction) const;
  bool Contains(double t) const;
  // Whether t is at the start or the end within d (at least the equality
  // tolerance); 0 and p are the same angle.
  bool IsAtEnd(double t, double d) const;
  // Whether a lies inside b.
  static bool IsInside(const GxAngleInterval& a, const GxAngleInterval& b);
  static bool IsDisjoint(const GxAngleInterval& x, const GxAngleInterval& y);
  // The common part of x and y, in one or two pieces. Case 0 disjoint
  // (kGxBadArgument), 1 one interval inside the other, 2 one overlap, 3 two
  // single angles (both ends of y at ends of x), 4 two pieces, 5 two
  // pieces of which one ends where the other begins. kGxBadArgument also
  // for configurations without a consistent intersection.
  static GxStatus Intersect(const GxAngleInterval& x, const GxAngleInterval& y, GxAngleInterval* first,
                            GxAngleInterval* second, int32_t* intersectionCase);

  void Normalize();
  // The mirror image (t becomes -t).
  void Negate();
  // Rotation by d.
  void Shift(double d);

 private:
  double Tolerance() const { return (m_dPeriod + 1.0) * 1e-12; }

  double m_dStart;
  double m_dEnd;
  double m_dPeriod;
  uint32_t m_uiFull;
};

#pragma once
// ChordReachOfSurface: how far a straight chord can stray from a sphere, a
// cylinder or a ring torus, in closed form, so that the chord pass can leave unmeasured the
// chords and triangles that cannot reach its height.
//
// On a sphere the distance of a point P from the surface is |R - |P - C||;
// on a cylinder the same with P - C taken across the axis. Along a chord
// P(t) = a + t (b - a) the squared size |P(t) - C|^2 is a convex quadratic
// in t: its largest value lies at an end, its smallest where its
// derivative vanishes (or at an end), so the largest distance of any point
// of the chord follows from three square roots, whatever the ends' own
// distances from the surface (a loop's point lies off it by its edge's
// tolerance).
//
// On a ring torus the distance is |g - r|, g the distance from the centre
// circle: g^2 = |P - C|^2 + R^2 - 2 R rho with rho the distance from the
// axis. Along a chord rho^2 is a quadratic p(t) whose square root bends by
// (2 p p'' - p'^2) / (4 p^(3/2)), a constant over a power of p, so that the
// bend of g^2 lies between its values at p's smallest and largest sizes
// on the chord: g^2 stays between the two parabolas through its ends with
// those bends, whose extremes bound the distance; the bound is the
// looser the more rho changes along the chord. A chord that meets the
// axis has none.
//
// Other kinds, and placements that are not similarities (a sphere scaled
// unequally is an ellipsoid), have no reach: Known() is false.
#include "base/QmKernelExport.h"

class QmgSurface;

namespace qmdelaunay {

class QM_KERNEL_API ChordReachOfSurface {
 public:
  // The reach of the surface's points times the scale (the pool's units:
  // the surface's coordinates times scale); unknown for a scale that is
  // not positive and finite.
  ChordReachOfSurface(const QmgSurface* surface, double scale);

  bool Known() const { return m_bKnown; }
  // The largest distance from the surface of a point of the segment a-b;
  // of the point alone with b null.
  double Farthest(const double a[3], const double b[3]) const;
  // Whether Farthest(a, b) is no more than the height (false where the
  // reach is unknown), without the square roots it can leave out.
  bool Within(const double a[3], const double b[3], double height) const;

 private:
  // The offset of p from the centre, across the axis on a cylinder.
  void Across(const double p[3], double out[3]) const;
  // The smallest and the largest squared size of the offsets across the
  // chord from da (a's offset) to b (a alone with b null).
  void SquaredRange(const double da[3], const double b[3], double& nearest, double& largest) const;
  // Farthest on a torus, from the ends' offsets from the centre.
  double TorusFarthest(const double da[3], const double db[3]) const;

  bool m_bKnown = false;
  bool m_bAxis = false;   // a cylinder: distances taken across m_axis
  bool m_bTorus = false;  // a ring torus of centre circle m_dMajor about m_axis
  double m_dMajor = 0.0;
  double m_centre[3] = {0.0, 0.0, 0.0};
  double m_axis[3] = {0.0, 0.0, 1.0};
  double m_dRadius = 0.0;
};

}  // namespace qmdelaunay

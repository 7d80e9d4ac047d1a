/*
 * Evaluates, bounds and intersects a cubic whose polynomial coefficients are worked out once, at
 * construction. Evaluation, plane intersection and the inflection search use those coefficients,
 * while the bounding volume goes back to the end points and tangents. The two root searches reduce
 * their geometry to a polynomial in t and leave it to GwSolveCubic.
 */
#include "geomlib/curves/GxHermiteCurve.h"

#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/nurbs/GwPolynomialRoots.h"

// A2 and A3 solve C(1) = P1 and C'(1) = T1. With P0 = 0, T0 = 0, P1 = 1, T1 = 0 they are 3 and -2,
// so C(0.5) = 0.75 - 0.25 = 0.5.
GxHermiteCurve::GxHermiteCurve(const GxVector3d& p0, const GxVector3d& t0, const GxVector3d& p1, const GxVector3d& t1,
                               uint32_t dimension)
    : GxCurve(dimension), m_oP0(p0), m_oT0(t0), m_oP1(p1), m_oT1(t1),
      m_oA2(-3.0 * p0 - 2.0 * t0 + 3.0 * p1 - t1), m_oA3(2.0 * p0 + t0 - 2.0 * p1 + t1) {}

GxHermiteCurve::~GxHermiteCurve() = default;

// out needs n + 1 entries; past the third derivative a cubic gives zero.
GxStatus GxHermiteCurve::Evaluate(double t, uint32_t n, bool, GxVector3d* out) const {
  out[0] = m_oP0 + t * (m_oT0 + t * (m_oA2 + t * m_oA3));
  if (n >= 1) out[1] = m_oT0 + t * (2.0 * m_oA2 + (3.0 * t) * m_oA3);
  if (n >= 2) out[2] = 2.0 * m_oA2 + (6.0 * t) * m_oA3;
  if (n >= 3) out[3] = 6.0 * m_oA3;
  for (uint32_t k = 4; k <= n; ++k) out[k] = {};
  return kGxSuccess;
}

GxStatus GxHermiteCurve::EvaluatePoint(double t, GxVector3d* point) const { return Evaluate(t, 0, true, point); }

GxExtent1d* GxHermiteCurve::GetNaturalInterval(GxExtent1d* interval) const {
  *interval = {0.0, 1.0};
  return interval;
}

GxStatus GxHermiteCurve::EvaluateExtended(double t, uint32_t derivatives, bool side, double, bool allowOutside,
                                          GxVector3d* out, bool) const {
  if (allowOutside) return kGxNotAvailable;
  return Evaluate(t, derivatives, side, out);
}

GxStatus GxHermiteCurve::ComputeBoundingVolume(const GxExtent1d&, GxExtent3d* box, GxParallelepiped* volume) const {
  // For t in [0, 1] the curve stays inside the hull of these four points, so adding them bounds it
  // without sampling.
  const GxVector3d bezier[4] = {m_oP0, m_oP0 + (1.0 / 3.0) * m_oT0, m_oP1 - (1.0 / 3.0) * m_oT1, m_oP1};
  if (volume != nullptr) {
    *volume = GxParallelepiped();
    const GxVector3d chord = m_oP1 - m_oP0;
    GxVector3d d0, d1, d2;
    // A chord shorter than 1e-6 gives no dependable axis; the volume then keeps its default
    // directions and still takes the points.
    if (chord.SquaredLength() >= 1e-12 && GxCompleteOrthonormalFrame(chord, &m_oT0, &d0, &d1, &d2) == kGxSuccess) {
      (void)volume->SetDirections(d0, d1, d2);
    }
    for (const GxVector3d& b : bezier) volume->AddPoint(b);
  }
  if (box != nullptr) {
    *box = GxExtent3d();
    for (const GxVector3d& b : bezier) box->Add(b);
  }
  return kGxSuccess;
}

GxStatus GxHermiteCurve::IntersectPlane(const GxVector3d& normal, const GxVector3d& point, uint32_t* count,
                                        double parameters[3]) const {
  GxVector3d n = normal;
  const GxStatus status = n.Normalize();
  if (status != kGxSuccess) return status;
  // With a unit normal the polynomial is the signed distance from the plane, whatever the length
  // of the normal passed in.
  const double c[4] = {Dot(n, m_oP0) - Dot(n, point), Dot(n, m_oT0), Dot(n, m_oA2), Dot(n, m_oA3)};
  return GwSolveCubic(c, 1e-8, count, parameters);
}

GxStatus GxHermiteCurve::FindInflection(const GxExtent1d& interval, uint8_t* found, double* t) const {
  if (GetDimension() != 2) return kGxBadArgument;
  *found = 0;
  // C' x C'' = 2 (T0 x A2) + 6 (T0 x A3) t + 6 (A2 x A3) t² in the plane.
  auto cross = [](const GxVector3d& a, const GxVector3d& b) { return a.x * b.y - a.y * b.x; };
  const double c[4] = {2.0 * cross(m_oT0, m_oA2), 6.0 * cross(m_oT0, m_oA3), 6.0 * cross(m_oA2, m_oA3), 0.0};
  double roots[3];
  uint32_t count = 0;
  const GxStatus status = GwSolveCubic(c, 1e-8, &count, roots);
  if (status != kGxSuccess) return status;
  // Two zeros are refused before the interval is looked at, so a second one outside it also fails
  // the call.
  if (count > 1) return kGxBadArgument;
  if (count == 1 && roots[0] >= interval.m_dMin && roots[0] <= interval.m_dMax) {
    *found = 1;
    *t = roots[0];
  }
  return kGxSuccess;
}

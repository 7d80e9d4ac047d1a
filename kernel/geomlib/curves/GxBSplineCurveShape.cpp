// Shape tests of a B-spline curve on its control polygon.
#include <cmath>
#include <initializer_list>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"

// Takes the plane's normal from the control points themselves, then measures every point against
// the plane through the first one. A distance equal to the tolerance still counts as planar. False
// is also the answer when the control points cannot be read, so it does not prove that the curve
// leaves a plane.
bool GxBSplineCurve::IsPlanar(double tolerance) const {
  if (GetDimension() == 2) return true;
  GxTA<GxVector3d> points;
  GxTA<double> weights;
  if (GetControlPointsAndWeights(points, weights) != kGxSuccess) return false;
  const uint32_t n = points.GetCount();
  // The plane through the first point and the two points that span the
  // largest triangle with it; a polygon on one line is planar.
  uint32_t far = 0;
  for (uint32_t i = 1; i < n; ++i) {
    if ((points[i] - points[0]).SquaredLength() > (points[far] - points[0]).SquaredLength()) far = i;
  }
  GxVector3d normal{};
  for (uint32_t i = 1; i < n; ++i) {
    const GxVector3d c = Cross(points[far] - points[0], points[i] - points[0]);
    if (c.SquaredLength() > normal.SquaredLength()) normal = c;
  }
  // No cross product beats the zero start value when there are no points or when they all
  // coincide, so these cases leave here as planar too.
  if (normal.Normalize() != kGxSuccess) return true;
  for (uint32_t i = 0; i < n; ++i) {
    if (std::fabs(Dot(points[i] - points[0], normal)) > tolerance) return false;
  }
  return true;
}

namespace {

// Sample i of n over [a, b], the last exactly b.
double SampleAt(double a, double b, uint32_t i, uint32_t n) {
  // Returning b directly also avoids the division by zero below when n is 1. The clamp keeps the
  // other samples from rounding out of the range: five samples over [0, 2] are 0, 0.5, 1, 1.5 and
  // 2.
  if (i + 1 == n) return b;
  return std::fmin(std::fmax(a + (b - a) * i / (n - 1), a), b);
}

}  // namespace

// Fits a circle through three early points, checks the samples against it, then builds a frame
// whose x axis points at the start of the curve. The start angle is therefore 0 and the end angle
// is the sweep in degrees. Returns 1 for an arc and 0 otherwise, failed evaluations included.
// Radius and angles are written only with 1; the frame is set before the last checks.
int32_t GxBSplineCurve::IsCircularArc(uint32_t samples, double tolerance, GxAxis2Placement* frame, double* radius,
                                      double* startAngle, double* endAngle) const {
  if (IsDegenerate()) return 0;
  GxExtent1d range;
  GetNaturalInterval(&range);
  const double a = range.m_dMin, b = range.m_dMax;
  GxVector3d p0, p1, p2;
  // All three points come from the first 30 percent of the range, so they stay apart on a full
  // circle, where the two ends of the curve coincide.
  if (EvaluatePoint(a, &p0) != kGxSuccess || EvaluatePoint(a + 0.15 * (b - a), &p1) != kGxSuccess ||
      EvaluatePoint(a + 0.3 * (b - a), &p2) != kGxSuccess) {
    return 0;
  }
  GxVector3d x, y, z;
  const GxVector3d reference = p2 - p0;
  if (GxCompleteOrthonormalFrame(p1 - p0, &reference, &x, &y, &z) != kGxSuccess) return 0;
  // The centre of the circle through the three points, in the plane of x
  // and y at p0.
  const double bx = Dot(p1 - p0, x), by = Dot(p1 - p0, y), cx = Dot(p2 - p0, x), cy = Dot(p2 - p0, y);
  // The centre u satisfies 2 u.b = b2 and 2 u.c = c2, solved by Cramer's rule. With b = (2, 0) and
  // c = (0, 2), det is 8, both squares are 4 and the centre is (1, 1). A zero det means three
  // points on one line.
  const double det = 2.0 * (bx * cy - by * cx);
  if (std::fabs(det) < 1e-300) return 0;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ux = (cy * b2 - by * c2) / det, uy = (bx * c2 - cx * b2) / det;
  const GxVector3d centre = p0 + ux * x + uy * y;
  const double r = (centre - p0).Length();
  // A radius above a million times the two chords is taken as straight.
  if (!std::isfinite(r) || r > ((p0 - p1).Length() + (p1 - p2).Length()) / 1e-6) return 0;
  for (uint32_t i = 1; samples >= 2 && i < samples; ++i) {
    GxVector3d q;
    if (EvaluatePoint(SampleAt(a, b, i, samples), &q) != kGxSuccess) return 0;
    // The first test holds the sample at distance r from the centre, the second in the plane of
    // the circle; neither alone would do.
    if (std::fabs((q - centre).Length() - r) > tolerance || std::fabs(Dot(q - centre, z)) > tolerance) return 0;
  }
  GxVector3d first = p0 - centre;
  if (first.Normalize() != kGxSuccess) return 0;
  const GxVector3d towards = p1 - centre;
  GxVector3d fx, fy, fz;
  if (GxCompleteOrthonormalFrame(first, &towards, &fx, &fy, &fz) != kGxSuccess) return 0;
  if (frame->SetOriginAndAxes(centre, fx, fy) != kGxSuccess) return 0;
  GxVector3d end;
  if (EvaluatePoint(b, &end) != kGxSuccess) return 0;
  double angle = 0.0;
  if (GxAngleAroundAxis(fz, fx, end - centre, &angle) != kGxSuccess) return 0;
  angle *= 180.0 / 3.14159265358979323846;
  // On a full circle the end falls on the start, so a zero angle is read as 360. A negative angle
  // is the same direction measured backwards: -90 becomes 270.
  if (std::fabs(angle) < 1e-12) angle = 360.0;
  if (angle < 0.0) angle += 360.0;
  *radius = r;
  *startAngle = 0.0;
  *endAngle = angle;
  return 1;
}

// Tries a line for degree 1 and a circle for rational degree 2. Success alone does not mean that a
// curve was made: an unrecognised whole curve also returns kGxSuccess with *curve null, so callers
// must look at the pointer.
GxStatus GxBSplineCurve::CreateAnalyticCurve(GxContext* context, const GxExtent1d& interval, uint32_t,
                                             GxCurve** curve) const {
  *curve = nullptr;
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  const GxExtent1d range = interval.IsEmpty() ? natural : interval;
  const double a = range.m_dMin, b = range.m_dMax;
  GxVector3d probe;
  // An inner point gives the size of the coordinates, which scales the tolerance: a largest
  // coordinate of 99 gives 1e-10.
  GxStatus status = EvaluatePoint(std::fmin(std::fmax(a + 0.456789 * (b - a), a), b), &probe);
  if (status != kGxSuccess) return status;
  const double tolerance =
      (std::fmax(std::fabs(probe.x), std::fmax(std::fabs(probe.y), std::fabs(probe.z))) + 1.0) * 1e-12;
  GxVector3d start, chord;
  if (GetDegree() == 1 && IsStraight(10, tolerance, &start, &chord) == 1) {
    const double length = b - a;
    if (!(length > 0.0) || chord.SquaredLength() < 1e-24) return kGxSuccess;
    GxVector3d direction = chord;
    (void)direction.Normalize();
    GxLine* line = new (context) GxLine(start - (a / length) * chord, direction, range, chord.Length() / length,
                                        GetDimension());
    if (line == nullptr) return kGxOutOfMemory;
    *curve = line;
    return kGxSuccess;
  }
  // A quadratic without weights is a parabola or a straight line, so it cannot be an arc.
  if (GetDegree() != 2 || !IsRational()) return kGxSuccess;
  const double e = (std::fabs(natural.m_dMin) + std::fabs(natural.m_dMax) + 1.0) * 1e-12;
  // An interval that covers the natural one, up to e, uses the curve as it stands. Only a true
  // part is trimmed, and on a copy, because this method is const. For the natural interval [0, 1],
  // e is 2e-12.
  const bool part = a > natural.m_dMin + e || b < natural.m_dMax - e;
  GxBSplineCurve trimmed(*this);
  if (part && (status = trimmed.Trim(range)) != kGxSuccess) return status;
  const GxBSplineCurve& tested = part ? trimmed : *this;
  GxAxis2Placement frame;
  double radius = 0.0, startAngle = 0.0, endAngle = 0.0;
  if (tested.IsCircularArc(20, tolerance, &frame, &radius, &startAngle, &endAngle) != 1) {
    // A part that is no arc is an error, while a whole curve that is no arc is just left without
    // an analytic form.
    return part ? kGxBadArgument : kGxSuccess;
  }
  GxCircle* circle = new (context) GxCircle(frame.m_oOrigin, frame.m_oX, frame.m_oY, {startAngle, endAngle}, radius,
                                            GetDimension());
  if (circle == nullptr) return kGxOutOfMemory;
  if ((status = circle->SetDefinition(GetDimension(), tested.GetCurveData())) != kGxSuccess) {
    // The circle has not reached *curve yet, so nobody else could delete it.
    delete circle;
    return status;
  }
  *curve = circle;
  return kGxSuccess;
}

namespace {

// The part of d2 at right angles to d1, divided by the squared speed; its length is the curvature,
// whatever the parametrisation. For a circle of radius 2 with d1 = (0, 2, 0) and d2 = (-2, 0, 0)
// it is (-0.5, 0, 0). d1 must not be zero.
GxVector3d CurvatureVector(const GxVector3d& d1, const GxVector3d& d2) {
  GxVector3d u = d1;
  (void)u.Normalize();
  return (1.0 / d1.SquaredLength()) * Cross(Cross(u, d2), u);
}

}  // namespace

// Grades each inner knot by comparing the point and two derivatives taken from its two sides, and
// reports the weakest grade as the overall one. The codes run parallel to the knots, and the two
// end knots are marked as gaps.
GxStatus GxBSplineCurve::ComputeKnotContinuity(uint32_t* overall, GxTA<GxContinuityType>& codes) const {
  GxTA<double> knots;
  GxStatus status = GetKnots(knots, nullptr);
  if (status != kGxSuccess) return status;
  const uint32_t n = knots.GetCount();
  codes.SetSize(n);
  if (codes.GetCount() != n) return kGxOutOfMemory;
  *overall = kGxContinuityC2;
  if (n == 0) return kGxSuccess;
  codes[0] = codes[n - 1] = kGxContinuityGap;
  for (uint32_t i = 1; i + 1 < n; ++i) {
    GxVector3d A[3], B[3];
    if ((status = Evaluate(knots[i], 2, true, A)) != kGxSuccess) return status;
    if ((status = Evaluate(knots[i], 2, false, B)) != kGxSuccess) return status;
    const double m = std::fmax(std::fabs(A[0].x), std::fmax(std::fabs(A[0].y), std::fabs(A[0].z)));
    GxContinuityType code = kGxContinuityGap;
    // Squared lengths are compared, so near the origin the two points may lie 1e-6 apart before
    // the knot counts as a gap.
    if ((A[0] - B[0]).SquaredLength() > (m + 1.0) * 1e-12) {
      code = kGxContinuityGap;
    } else if ((A[1] - B[1]).SquaredLength() <= (A[1].SquaredLength() + 1.0) * 1e-6) {
      code = kGxContinuityC1;
      if ((A[2] - B[2]).SquaredLength() < (A[2].SquaredLength() + 1.0) * 1e-7) {
        code = kGxContinuityC2;
      } else if (A[1].SquaredLength() > 1e-12 && B[1].SquaredLength() > 1e-12) {
        const GxVector3d ka = CurvatureVector(A[1], A[2]), kb = CurvatureVector(B[1], B[2]);
        if ((ka - kb).SquaredLength() < ka.SquaredLength() * 1e-7) code = kGxContinuityC1G2;
      }
    } else if (A[1].Length() < 1e-12 || B[1].Length() < 1e-12) {
      if ((A[0] - B[0]).Length() > (m + 1.0) * 1e-12) return kGxBadArgument;
      code = kGxContinuityG0;
    } else {
      GxVector3d ua = A[1], ub = B[1];
      (void)ua.Normalize();
      (void)ub.Normalize();
      double delta = (ua - ub).SquaredLength();
      // Tangents count as parallel when the unit vectors differ by less than 0.01 or the angle is
      // below about 0.01745. An angle of 0.015 gives a delta of 2.25e-4, which fails the first
      // test and passes the second.
      if (delta > 1e-4) {
        double angle = 0.0;
        if ((status = ua.AngleBetween(ub, &angle)) != kGxSuccess) return status;
        if (angle < 0.017453292519943295) delta = 0.0;
      }
      if (delta < 1e-4) {
        code = kGxContinuityG1;
        const GxVector3d ka = CurvatureVector(A[1], A[2]), kb = CurvatureVector(B[1], B[2]);
        if ((ka - kb).SquaredLength() < 1e-6) code = kGxContinuityG2;
      } else {
        code = kGxContinuityG0;
      }
    }
    codes[i] = code;
    // This relies on the enumeration rising with smoothness. The end knots do not take part, so a
    // curve without inner knots reports C2.
    if (code < *overall) *overall = code;
  }
  return kGxSuccess;
}

// An interval with reversed bounds is ignored without an error, and the earlier interval and flags
// stay.
GxStatus GxBSplineCurve::MarkSmoothlyClosed(const GxExtent1d& interval) {
  if (interval.m_dMin <= interval.m_dMax) {
    m_oClosureInterval = interval;
    m_uiClosureFlags = 3;
  }
  return kGxSuccess;
}

// Rejects early on three curve points before it asks for control points. That early answer leaves
// *maximumDistance unwritten, so read it only when *inPlane is true or the caller has set it
// beforehand.
GxStatus GxBSplineCurve::IsInPlane(const GxVector3d& planePoint, const GxVector3d& planeNormal, double tolerance,
                                   bool* inPlane, double* maximumDistance) const {
  if (!planeNormal.IsUnit()) return kGxBadArgument;
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  double worst = 0.0;
  for (double t : {natural.m_dMin, natural.m_dMax, 0.5 * (natural.m_dMin + natural.m_dMax)}) {
    GxVector3d p;
    const GxStatus status = EvaluatePoint(t, &p);
    if (status != kGxSuccess) return status;
    const double d = std::fabs(Dot(p - planePoint, planeNormal));
    if (d > tolerance) {
      *inPlane = false;
      return kGxSuccess;
    }
    worst = std::fmax(worst, d);
  }
  // Distance from a plane changes linearly along a line, so the ends sampled above already give
  // its maximum.
  if (!IsKindOf(kGxClassLine)) {
    GxTA<GxVector3d> points;
    const GxStatus status = GetControlPointsOverInterval(natural, points);
    if (status != kGxSuccess) return status;
    for (uint32_t i = 0; i < points.GetCount(); ++i) {
      // With positive weights the curve stays inside the hull of its control points, so this is an
      // upper bound on the distance and may exceed the true one.
      worst = std::fmax(worst, std::fabs(Dot(points[i] - planePoint, planeNormal)));
    }
  }
  *maximumDistance = worst;
  *inPlane = worst < tolerance;
  return kGxSuccess;
}

/*
 * Keeps an elliptic arc in two forms at once, a frame with radii and an angle interval in degrees,
 * and a rational quadratic B-spline built from them, and answers evaluation, trimming,
 * closest-point and intersection queries on it. Construction and SetInterval rebuild the spline
 * from the analytic members, while Transform and Trim change the spline first and then bring the
 * members into line. The closest-point solver gets candidate angles from ProjectPointOnCircle and
 * turns them into spline parameters through a polar conversion. The two intersection routines
 * compute candidate points in closed form and pass them to RefineIntersections, which projects
 * them onto both curves. Cases they do not settle return success with generalNeeded left at 1.
 */
#include "geomlib/curves/GxEllipse.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxCircleGeometry.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/curves/GxArcConstruction.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxPolarConversion.h"
#include "geomlib/nurbs/GwConstruction.h"
#include "geomlib/nurbs/GwCurveRecord.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Multiplying by it turns degrees into radians and dividing turns them back; angles are stored in
// degrees, and the trigonometric calls take radians.
constexpr double kDegree = kPi / 180.0;

// The angle (degrees) of a parameter of a circle's form: the point's exact
// angle, taken the turn the polar conversion's table puts it in (the
// table's angle is exact on standard segments only).
GxStatus AngleOfParameter(const GxEllipse& circle, const GxPolarConversion& polar, double t, double* angle) {
  double table = 0.0;
  uint32_t segmentKind = 0;
  GxStatus status = polar.ParameterToAngle(t, &table, &segmentKind);
  if (status != kGxSuccess) return status;
  GxVector3d point;
  double exact = 0.0;
  // The exact angle covers a single turn, so whole turns are added until it lies nearest the
  // table's angle. At the end of a full circle the point gives 0 and the table 360, so round(360 /
  // 360) = 1 turn is added and the result is 360, not 0.
  if ((status = circle.EvaluatePoint(t, &point)) != kGxSuccess ||
      (status = circle.ComputeParameterOfPoint(point, &exact)) != kGxSuccess) {
    return status;
  }
  *angle = exact + 360.0 * std::round((table - exact) / 360.0);
  return kGxSuccess;
}

}  // namespace

// The build reads the frame, angles and radii, so the frame has to be set before it; the scalars
// are already in place from the initializer list.
GxEllipse::GxEllipse(const GxVector3d& origin, const GxVector3d& xAxis, const GxVector3d& yAxis,
                     const GxExtent1d& angles, double rx, double ry, uint32_t dimension)
    : GxBSplineCurve(dimension), m_dStart(angles.m_dMin), m_dEnd(angles.m_dMax), m_dRx(rx), m_dRy(ry) {
  (void)m_oFrame.SetOriginAndAxes(origin, xAxis, yAxis);
  (void)BuildBSplineData();
  SetCurveForm(kGxCurveFormEllipticArc);
}

GxEllipse::~GxEllipse() = default;

// The allowance grows with the larger radius and has a floor for small ones: about 2e-12 at radius
// 1 and about 1e-9 at radius 1000.
bool GxEllipse::IsCircular() const {
  return std::fabs(m_dRx - m_dRy) < (std::max(m_dRx, m_dRy) + 1.0) * 1e-12;
}

GxStatus GxEllipse::Copy(GxContext* context, GxCurve** copy) const {
  GxEllipse* made = new (context) GxEllipse(m_oFrame.m_oOrigin, m_oFrame.m_oX, m_oFrame.m_oY, {m_dStart, m_dEnd},
                                            m_dRx, m_dRy, GetDimension());
  *copy = made;
  if (made == nullptr) return kGxOutOfMemory;
  // The constructor has just built a form from the angles, but this curve's own data can have
  // another parameter range, for instance after Trim. Handing it over keeps parameters valid on
  // the copy.
  if (const GwCurve* data = GetCurveData()) (void)made->SetDefinition(GetDimension(), data);
  return kGxSuccess;
}

// The old data is dropped before the new is made, so a failed build leaves no earlier form behind.
// A null result is reported as kGxBadArgument, whatever the status argument received.
GxStatus GxEllipse::BuildBSplineData() {
  DropData();
  GxStatus status = kGxSuccess;
  GwCurve* data = GxMakeEllipticArcCurve(GetContext(), GetDimension(), m_oFrame.m_oOrigin, m_oFrame.m_oX,
                                         m_oFrame.m_oY, m_dRx, m_dRy, m_dStart, m_dEnd, kGwArcQuadratic, &status);
  if (data == nullptr) return kGxBadArgument;
  AdoptData(data);
  return kGxSuccess;
}

// Replaces the B-spline form only. Frame, radii and angles are not derived from the source, so the
// caller must pass a form of this same arc to keep the two descriptions in agreement.
GxStatus GxEllipse::SetDefinition(uint32_t dimension, const GwCurve* source) {
  return GxBSplineCurve::SetDefinition(dimension, source);
}

GxExtent1d* GxEllipse::GetInterval(GxExtent1d* interval) const {
  interval->m_dMin = m_dStart;
  interval->m_dMax = m_dEnd;
  return interval;
}

GxStatus GxEllipse::SetInterval(const GxExtent1d& angles) {
  const double a = angles.m_dMin, b = angles.m_dMax;
  // An interval equal to the present one within round-off returns early, with no rebuild and no
  // events. For an arc from 0 to 90 the allowance is about 9.1e-11 degrees, so a start of 5e-11
  // changes nothing.
  const double t1 = (std::fabs(a) + 1.0 + std::fabs(b)) * 1e-12;
  const double t2 = (std::fabs(m_dStart) + 1.0 + std::fabs(m_dEnd)) * 1e-12;
  if (m_dStart - t1 <= a && a <= m_dStart + t2 && m_dEnd - t2 <= b && b <= m_dEnd + t1) return kGxSuccess;
  m_dStart = a;
  m_dEnd = b;
  // The first event goes out while the old B-spline data is still in place; the second follows
  // only a successful rebuild.
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  const GxStatus status = BuildBSplineData();
  if (status != kGxSuccess) return status;
  Notify(kGxEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

GxStatus GxEllipse::Transform(const GxAxis2Placement& frame, const double* scale) {
  double s = 1.0;
  if (scale != nullptr) {
    // The three factors may differ by round-off relative to the first: for a scale of 2 the limit
    // is 3e-12. The negated comparison also rejects a NaN.
    const double e = (std::fabs(scale[0]) + 1.0) * 1e-12;
    if (!(std::fabs(scale[0] - scale[1]) < e && std::fabs(scale[0] - scale[2]) < e)) return kGxBadArgument;
    s = scale[0];
  }
  GxAxis2Placement scaled;
  // The scale acts about the world origin and before the move: with a factor of 2, an origin at
  // (1, 0, 0) goes to (2, 0, 0) and is then placed by the frame. The axes stay unit, so the radii
  // carry the size.
  GxStatus status = scaled.SetOriginAndAxes(s * m_oFrame.m_oOrigin, m_oFrame.m_oX, m_oFrame.m_oY);
  if (status != kGxSuccess) return status;
  GxAxis2Placement moved;
  if ((status = GxAxis2Placement::Compose(scaled, frame, &moved)) != kGxSuccess) return status;
  // The members are assigned only after each step that can fail, so an error returned here leaves
  // the frame and radii as they were. A curve without spline data just moves its frame.
  if (HasData() && (status = GxBSplineCurve::Transform(frame, scale)) != kGxSuccess) return status;
  m_oFrame = moved;
  m_dRx *= s;
  m_dRy *= s;
  return kGxSuccess;
}

// The interval is in B-spline parameters, not angles. One that covers the whole natural interval
// returns before anything is touched, so the stored angles do not pick up round-off.
GxStatus GxEllipse::Trim(const GxExtent1d& interval) {
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  const double tol = (std::fabs(natural.m_dMin) + 1.0 + std::fabs(natural.m_dMax)) * 1e-12;
  if (interval.m_dMin <= natural.m_dMin + tol && interval.m_dMax >= natural.m_dMax - tol) return kGxSuccess;
  GxStatus status = GxBSplineCurve::Trim(interval);
  if (status != kGxSuccess) return status;
  // The natural interval is read again because the trim has changed it; the angles come from the
  // points at the form's actual ends.
  GxExtent1d trimmed;
  GetNaturalInterval(&trimmed);
  GxVector3d p, q;
  double a0 = 0.0, a1 = 0.0;
  if ((status = EvaluatePoint(trimmed.m_dMin, &p)) != kGxSuccess) return status;
  if ((status = ComputeParameterOfPoint(p, &a0)) != kGxSuccess) return status;
  if ((status = EvaluatePoint(trimmed.m_dMax, &q)) != kGxSuccess) return status;
  if ((status = ComputeParameterOfPoint(q, &a1)) != kGxSuccess) return status;
  // Angle 0 and angle 360 are one point, so the angle computed there can be either. A start just
  // below 360 becomes 0 and an end at 0 becomes 360: a full circle cut to its second half yields
  // 180 and 0, stored as 180 to 360.
  if (a0 > 359.999999) a0 = 0.0;
  if (a1 < 1e-12 || (a1 < 0.01 && a0 > a1)) a1 = 360.0;
  if (a1 > a0 && a0 > 359.99) a0 = 0.0;
  // A piece across the direction of angle 0 keeps the angles it had.
  if (a0 <= a1) {
    m_dStart = a0;
    m_dEnd = a1;
  }
  return kGxSuccess;
}

GxStatus GxEllipse::EvaluateExact(double angle, uint32_t derivatives, bool, GxVector3d* out) const {
  if (derivatives > 1) return kGxBadArgument;
  // An angle outside the arc gives the point and derivative of the nearer bound in degrees, not of
  // the end nearer round the circle. std::clamp requires m_dStart not to exceed m_dEnd.
  const double theta = std::clamp(angle, m_dStart, m_dEnd) * kDegree;
  const double c = std::cos(theta), s = std::sin(theta);
  out[0] = m_oFrame.m_oOrigin + (m_dRx * c) * m_oFrame.m_oX + (m_dRy * s) * m_oFrame.m_oY;
  // The factor kDegree is the chain rule for an angle in degrees. With both radii 2, at 90 degrees
  // the derivative is about -0.0349 along the X axis.
  if (derivatives == 1) out[1] = kDegree * ((-m_dRx * s) * m_oFrame.m_oX + (m_dRy * c) * m_oFrame.m_oY);
  return kGxSuccess;
}

// The angle is not limited to the arc's own interval, and an offset along the frame's Z axis does
// not enter the result.
GxStatus GxEllipse::ComputeParameterOfPoint(const GxVector3d& point, double* angle) const {
  const GxVector3d d = point - m_oFrame.m_oOrigin;
  const double x = Dot(d, m_oFrame.m_oX), y = Dot(d, m_oFrame.m_oY);
  // The test is on squared ratios, so the radial slack is about half of 1e-5 of the radius. On a
  // unit circle a distance of 1.000004 passes (8e-6), and 1.00001 is refused (2e-5).
  if (std::fabs(x * x / (m_dRx * m_dRx) + y * y / (m_dRy * m_dRy) - 1.0) > 1e-5) return kGxBadArgument;
  const double c = std::clamp(x / m_dRx, -1.0, 1.0);
  // Dividing by the X radius gives the ellipse's own parameter, not the geometric polar angle. The
  // clamp before it keeps round-off from pushing acos outside its domain.
  double theta = c == 1.0 ? 0.0 : c == -1.0 ? kPi : std::acos(c);
  // acos covers only the upper half, so points below the X axis are mirrored: at the lowest point
  // it gives 90 and the result is 270. A point a hair below the seam can come out as exactly 360.
  if (y < -1e-12) theta = 2.0 * kPi - theta;
  *angle = theta / kDegree;
  return kGxSuccess;
}

GxStatus GxEllipse::ParameterOfAngle(double angle, double* t) const {
  // Segment i of the arc spans the same angle as every other and the
  // distinct knots k_i..k_i+1; on it the rational quadratic runs with
  // tan((φ - mid) / 2) = tan(h / 2) (2 s - 1), h the half sweep.
  GxTA<double> knots;
  const GxStatus status = GetKnots(knots, nullptr);
  if (status != kGxSuccess) return status;
  const uint32_t segments = knots.GetCount() - 1;
  if (segments < 1) return kGxBadArgument;
  // An interval whose end is not above its start is read as running through angle 0: 300 to 60 has
  // a sweep of 120.
  double sweep = m_dEnd - m_dStart;
  if (sweep <= 0.0) sweep += 360.0;
  const double step = sweep / segments;
  const double local = std::clamp(angle - m_dStart, 0.0, sweep);
  // The arc's end gives an index equal to the segment count; the minimum puts it back into the
  // last segment, so knots[i + 1] exists.
  const uint32_t i = std::min<uint32_t>(segments - 1, static_cast<uint32_t>(local / step));
  const double h = 0.5 * step * kDegree;
  const double alpha = (local - (i + 0.5) * step) * kDegree;
  // The parameter is not proportional to the angle. On one 90 degree segment, 45 degrees gives s =
  // 0.5, but 22.5 gives 0.5 * (tan(-11.25) / tan(22.5) + 1), about 0.26. The clamp absorbs
  // round-off at the segment ends.
  const double s = std::clamp(0.5 * (std::tan(0.5 * alpha) / std::tan(0.5 * h) + 1.0), 0.0, 1.0);
  *t = knots[i] + s * (knots[i + 1] - knots[i]);
  return kGxSuccess;
}

GxStatus GxEllipse::SolvePointDistanceSpecialCase(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                                  const void* hint, double tolerance, const double* value,
                                                  uint32_t maxSolutions, GxSolutionArray& solutions) const {
  solutions.Empty();
  // Only circles qualify, because the method relies on the nearest point lying at the query
  // point's own angle about the axis, which does not hold for unequal radii.
  if ((type != kGxProblemNearest && type != kGxProblemNearest0) || !IsCircular()) return kGxBadArgument;
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  const GxExtent1d range = ResolveInterval(interval);
  if (range.IsEmpty() || range.m_dMin < natural.m_dMin || range.m_dMax > natural.m_dMax) return kGxBadArgument;
  GxPolarConversion polar;
  GxStatus status = polar.Build(*this, m_oFrame);
  if (status != kGxSuccess || !polar.IsValid()) return kGxBadArgument;
  // The angles of the part asked for: on a part the nearest point off it is
  // the part's end nearer round the circle, as for the whole arc.
  double start = m_dStart, end = m_dEnd;
  // Ends that coincide with the natural interval keep the stored angles exactly; only inner cuts
  // go through the conversion.
  if (range.m_dMin != natural.m_dMin) status = AngleOfParameter(*this, polar, range.m_dMin, &start);
  if (status == kGxSuccess && range.m_dMax != natural.m_dMax) {
    status = AngleOfParameter(*this, polar, range.m_dMax, &end);
  }
  if (status != kGxSuccess) return status;

  uint32_t count = 0;
  double candidates[2] = {0.0, 0.0};
  if ((status = ProjectPointOnCircle(point, tolerance, &count, candidates)) != kGxSuccess) return status;
  if (count == 2 && hint != nullptr) {
    // In the seam's direction: the hint says from which side.
    const double c = Dot(*static_cast<const GxVector3d*>(hint), m_oFrame.m_oY);
    // At angle 0 the circle runs along +Y, so a hint with a positive Y part picks the start side,
    // which ProjectPointOnCircle lists first. A part within 1e-6 of zero decides nothing and both
    // candidates stay.
    if (c > 1e-6) {
      count = 1;
    } else if (c < -1e-6) {
      count = 1;
      // The loop below reads from index 0, so the end-side candidate has to move there.
      candidates[0] = candidates[1];
    }
  } else if (count == 0) {
    // On the axis every point is as near: both ends answer.
    count = 2;
    candidates[0] = start;
    candidates[1] = end;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const double alpha = candidates[i];
    const double reduced = alpha - 360.0 * std::floor(alpha / 360.0);
    double angle = reduced;
    // A candidate of 360 reduces to 0 and would be taken for the start. When it matches the end
    // angle, the end is kept, so a full circle can report both of its ends.
    if (std::fabs(reduced) < 1e-12 && std::fabs(alpha - end) < (std::fabs(alpha) + 1.0) * 1e-12) {
      angle = end;
    } else if (reduced < start || reduced > end) {
      // Off the arc: the end nearer round the circle.
      const double toStart = reduced < start ? start - reduced : start + 360.0 - reduced;
      const double toEnd = reduced < start ? reduced + 360.0 - end : reduced - end;
      // Equal gaps go to the end. For an arc from 90 to 180 and a reduced angle of 350, the gap to
      // the start is 100 and to the end 170, so the start is taken; at 250 they are 200 and 70, so
      // the end is.
      angle = toEnd > toStart ? start : end;
    }
    double t = 0.0;
    uint32_t segmentKind = 0;
    if ((status = polar.AngleToParameter(angle, &t, &segmentKind)) != kGxSuccess) return status;
    // Keeps conversion round-off from putting the parameter outside the part asked for.
    t = std::clamp(t, range.m_dMin, range.m_dMax);
    if (segmentKind == 0) {
      // A segment not in the standard arc form: its parameter is found
      // from the exact point.
      GxVector3d exact;
      if ((status = EvaluateExact(angle, 0, true, &exact)) != kGxSuccess) return status;
      const double target[3] = {exact.x, exact.y, exact.z};
      uint32_t found = 0;
      GxSolution local{};
      status = SolveCurvePropertyLocally(range, 23, t, nullptr, target, &found, &local);
      if (status != kGxSuccess) return status;
      // When the local solve finds nothing, the converted parameter stands as the answer.
      if (found != 0) t = std::clamp(local.a.t1, range.m_dMin, range.m_dMax);
    }
    // The seam's two angles land on one point of a part that holds the
    // seam's one side only.
    if (i == 1 && solutions.GetCount() == 1 && t == solutions[0].a.t1) continue;
    GxVector3d on;
    if ((status = EvaluatePoint(t, &on)) != kGxSuccess) return status;
    const double distance = (on - point).Length();
    // kGxProblemNearest0 keeps only points within the tolerance of the curve. kGxProblemNearest
    // keeps the closest point at any distance, unless value sets a bound, which the tolerance
    // widens. An empty result is still a success.
    if (type == kGxProblemNearest0 && distance > tolerance) continue;
    if (type == kGxProblemNearest && value != nullptr && distance > tolerance + *value) continue;
    GxSolution r{};
    r.kind = kGxSolutionPoint;
    r.kind2 = 1;
    r.a.value = distance;
    r.a.t1 = t;
    r.curveCount = 1;
    r.curve1 = this;
    solutions.Add(r);
  }
  // Only a maxSolutions of 0 reduces the answer to one point. With any other value both seam
  // candidates may be returned, so callers must be ready for two.
  if (maxSolutions == 0 && solutions.GetCount() > 1) {
    // The nearer of the seam's two candidates; the start side where they
    // are as near.
    if (solutions[1].a.value < solutions[0].a.value) solutions[0] = solutions[1];
    solutions.SetSize(1);
  }
  return kGxSuccess;
}

GxCircle::GxCircle(const GxVector3d& origin, const GxVector3d& xAxis, const GxVector3d& yAxis,
                   const GxExtent1d& angles, double radius, uint32_t dimension)
    : GxEllipse(origin, xAxis, yAxis, angles, radius, radius, dimension) {
  // The base constructor has already marked the form as an elliptic arc, so the circular form must
  // be set after it.
  SetCurveForm(kGxCurveFormCircularArc);
}

GxCircle::~GxCircle() = default;

// The copy's form is built anew from the frame, angles and radius; the spline data of this circle
// is not handed over, so parameters taken on a trimmed circle need not fit the copy, while angles
// do.
GxStatus GxCircle::Copy(GxContext* context, GxCurve** copy) const {
  const GxAxis2Placement& frame = GetFrame();
  GxExtent1d angles;
  GetInterval(&angles);
  *copy = new (context) GxCircle(frame.m_oOrigin, frame.m_oX, frame.m_oY, angles, GetXRadius(), GetDimension());
  return *copy != nullptr ? kGxSuccess : kGxOutOfMemory;
}

GxStatus GxEllipse::ProjectPointOnCircle(const GxVector3d& point, double tolerance, uint32_t* count,
                                         double angles[2]) const {
  *count = 0;
  const GxVector3d& O = m_oFrame.m_oOrigin;
  double distance = 0.0;
  GxStatus status = GxDistancePointToLine(O, m_oFrame.m_oZ, point, &distance);
  if (status != kGxSuccess) return status;
  const double scale = std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)}) + 1.0;
  // The angle is undefined on the axis. Success with a count of 0 tells the caller so; the limit
  // grows with the point's coordinates to follow their round-off.
  if (distance < scale * 1e-12) return kGxSuccess;
  // The tolerance as an arc length turned into degrees, with a tenth added. At radius 1 and
  // tolerance 0.01 it is about 0.63 degrees.
  const double seam = tolerance / m_dRx / kDegree * 1.1;
  double angle = 0.0;
  if ((status = GxAngleAroundAxis(m_oFrame.m_oZ, m_oFrame.m_oX, point - O, &angle)) != kGxSuccess) return status;
  // The reduction to a non-negative angle is done in radians, before the change to degrees.
  if (angle < 0.0) angle += 2.0 * kPi;
  angle /= kDegree;
  *count = 1;
  angles[0] = angle;
  // Within the tolerance of the seam, on either side of it, a whole circle
  // has a candidate at each of its ends: the start side first.
  const bool wholeCircle = std::fabs(m_dEnd - m_dStart - 360.0) < seam;
  if (angle < seam) {
    if (wholeCircle) {
      *count = 2;
      angles[1] = 360.0;
    } else if (m_dStart > seam && m_dEnd > 360.0 - seam) {
      // The arc does not hold angle 0 but does hold 360, so a point slightly past the seam belongs
      // to its end. On an arc from 90 to 360, a point at 0.001 degrees is answered with 360.
      angles[0] = m_dEnd;
    }
  } else if (angle > 360.0 - seam && wholeCircle) {
    *count = 2;
    // The start side goes first here too, since callers pick a side by index: a point at 359.9
    // inside the seam width gives 0 and 359.9.
    angles[0] = 0.0;
    angles[1] = angle;
  }
  return kGxSuccess;
}

GxStatus GxEllipse::SolvePointDistanceAnalytic(const GxExtent1d& angles, uint32_t type, const GxVector3d& point,
                                               double tolerance, const double* value, uint32_t maxSolutions,
                                               GxSolutionArray& solutions) {
  // The interval must be set first: a rebuild replaces the spline, and the natural interval read
  // next has to belong to the new one.
  GxStatus status = SetInterval(angles);
  if (status != kGxSuccess) return status;
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  status = SolvePointDistance(natural, type, point, tolerance, value, nullptr, maxSolutions, solutions);
  if (status != kGxSuccess) return status;
  const auto toAngle = [&](double& t) {
    // The ends are matched by parameter, because on a full circle they are the same point and its
    // angle alone could not tell 0 from 360.
    if (std::fabs(t - natural.m_dMin) <= 1e-12) {
      t = m_dStart;
      return kGxSuccess;
    }
    if (std::fabs(t - natural.m_dMax) <= 1e-12) {
      t = m_dEnd;
      return kGxSuccess;
    }
    GxVector3d p;
    const GxStatus st = EvaluatePoint(t, &p);
    return st != kGxSuccess ? st : ComputeParameterOfPoint(p, &t);
  };
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    if ((status = toAngle(solutions[i].a.t1)) != kGxSuccess) return status;
    // The second parameter is converted only for range solutions.
    if (solutions[i].kind == kGxSolutionRange && (status = toAngle(solutions[i].b.t1)) != kGxSuccess) return status;
  }
  return kGxSuccess;
}

namespace {

// The sine of 10 degrees.
constexpr double kSine10 = 0.17364817766693036;

}  // namespace

GxStatus GxEllipse::RefineIntersections(const GxExtent1d& interval, const GxCurve& other,
                                        const GxExtent1d& otherInterval, double tolerance,
                                        const GxVector3d* candidates, uint32_t count, bool allowLocal,
                                        bool otherFirst, GxSolutionArray& solutions) const {
  for (uint32_t c = 0; c < count; ++c) {
    GxSolutionArray own, others;
    // These references swap the order of projection while own stays tied to this curve and others
    // to the other one, so the code after the two solves need not know the order.
    const GxCurve& firstCurve = otherFirst ? other : static_cast<const GxCurve&>(*this);
    const GxCurve& secondCurve = otherFirst ? static_cast<const GxCurve&>(*this) : other;
    GxSolutionArray& firstFound = otherFirst ? others : own;
    GxSolutionArray& secondFound = otherFirst ? own : others;
    // The projection is ten times looser than the final test, so a candidate that is slightly off
    // survives until the local solve can improve it. A candidate that misses the first curve skips
    // the second solve.
    GxStatus status = firstCurve.SolvePointDistance(otherFirst ? otherInterval : interval, kGxProblemNearest0,
                                                    candidates[c], 10.0 * tolerance, nullptr, nullptr, 1, firstFound);
    if (status != kGxSuccess) return status;
    if (firstFound.GetCount() == 0) continue;
    status = secondCurve.SolvePointDistance(otherFirst ? interval : otherInterval, kGxProblemNearest0, candidates[c],
                                            10.0 * tolerance, nullptr, nullptr, 1, secondFound);
    if (status != kGxSuccess) return status;
    for (uint32_t i = 0; i < own.GetCount(); ++i) {
      for (uint32_t j = 0; j < others.GetCount(); ++j) {
        double ta = own[i].a.t1, tb = others[j].a.t1;
        GxVector3d P, R;
        if ((status = EvaluatePoint(ta, &P)) != kGxSuccess) return status;
        if ((status = other.EvaluatePoint(tb, &R)) != kGxSuccess) return status;
        double d = (P - R).Length();
        // Pairs closer than a hundredth of the tolerance are good enough as they are. With a
        // tolerance of 0.01, a gap of 0.00005 is kept unrefined and one of 0.05 is refined.
        if (allowLocal && d > tolerance / 100.0 && d < 10.0 * tolerance) {
          uint32_t found = 0;
          GxSolution local{};
          status = SolveCurveCurveLocally(interval, other, otherInterval, kGxProblemNearest, tolerance, &d, nullptr, ta,
                                          tb, &found, &local);
          if (status != kGxSuccess) return status;
          // A refined pair replaces the projected one only if it is within the tolerance;
          // otherwise the old distance goes on to the test below.
          if (found != 0 && local.a.value < tolerance) {
            d = local.a.value;
            ta = local.a.t1;
            tb = local.a.t2;
          }
        }
        if (!(d < tolerance)) continue;
        // The seam of a closed circle projects onto both of its ends: one
        // meeting, kept once.
        GxVector3d here;
        if ((status = EvaluatePoint(ta, &here)) != kGxSuccess) return status;
        bool repeated = false;
        for (uint32_t k = 0; k < solutions.GetCount() && !repeated; ++k) {
          GxVector3d Q;
          // A repeat needs exactly the same parameter on the other curve and the same point on
          // this one. Comparing parameters of this curve would miss the seam, where two of them
          // share a point.
          if (solutions[k].a.t2 != tb || (status = EvaluatePoint(solutions[k].a.t1, &Q)) != kGxSuccess) continue;
          repeated = (Q - here).Length() <= (std::fabs(here.x) + std::fabs(here.y) + std::fabs(here.z) + 1.0) * 1e-12;
        }
        if (repeated) continue;
        solutions.Add(GxCurveCurvePoint(this, &other, d, ta, tb, 2));
      }
    }
  }
  return kGxSuccess;
}

GxStatus GxEllipse::IntersectCurveSpecialCase(const GxExtent1d& interval, const GxCurve& other,
                                              const GxExtent1d& otherInterval, double tolerance,
                                              uint32_t* generalNeeded, GxSolutionArray& solutions) const {
  solutions.Empty();
  *generalNeeded = 1;
  // Only a circle with a circle; any other curve kind is not read as one.
  if (!IsCircular() || !other.IsKindOf(kGxClassEllipse)) return kGxSuccess;
  const GxEllipse& circle = static_cast<const GxEllipse&>(other);
  if (!circle.IsCircular()) return kGxSuccess;
  const GxVector3d &O1 = m_oFrame.m_oOrigin, &Z1 = m_oFrame.m_oZ;
  const GxVector3d &O2 = circle.m_oFrame.m_oOrigin, &Z2 = circle.m_oFrame.m_oZ;
  const double r1 = m_dRx, r2 = circle.m_dRx;
  // The absolute value makes circles with opposite normals count as parallel.
  const double c = std::fabs(Dot(Z1, Z2));
  GxVector3d candidates[2];
  uint32_t count = 0;
  bool allowLocal = false;
  GxStatus status = kGxSuccess;
  if (std::fabs(c - 1.0) <= 1e-12) {
    GxVector3d projected;
    if ((status = GxProjectPointOnPlane(O2, O1, Z1, &projected)) != kGxSuccess) return status;
    // Parallel planes apart: the general method.
    if ((O2 - projected).Length() > tolerance) return kGxSuccess;
    uint32_t kind = 0;
    if ((status = GxIntersectCircleCircle(Z1, O1, r1, O2, r2, tolerance, &kind, candidates)) != kGxSuccess)
      return status;
    // The circles do not meet: an empty result is the complete answer, so the general method is
    // switched off.
    if (kind == 0) {
      *generalNeeded = 0;
      return kGxSuccess;
    }
    // Coincident circles overlap: the general method classifies that.
    if (kind == 3) return kGxSuccess;
    // With 0 and 3 ruled out, the kind serves as the number of candidate points.
    count = kind;
  } else if (std::fabs(c - 1.0) >= kSine10) {
    // Here 1 - c is at least 0.1736, so c is at most about 0.826 and the planes are some 34
    // degrees or more apart. Smaller angles take the last branch and stay with the general method.
    GxVector3d L0, L;
    if ((status = GxIntersectTwoPlanes(O1, Z1, O2, Z2, &L0, &L)) != kGxSuccess) return status;
    uint32_t kind = 0;
    double u[2] = {0.0, 0.0};
    if ((status = GxIntersectLineCircle(L0, L, O1, Z1, r1, 10.0 * tolerance, &kind, u)) != kGxSuccess) return status;
    if (kind == 0) {
      *generalNeeded = 0;
      return kGxSuccess;
    }
    count = kind == 2 ? 2 : 1;
    // These points come from this circle alone; whether the other circle passes through them is
    // decided by the projections in RefineIntersections.
    for (uint32_t i = 0; i < count; ++i) candidates[i] = L0 + u[i] * L;
    allowLocal = true;
  } else {
    return kGxSuccess;
  }
  if ((status = RefineIntersections(interval, other, otherInterval, tolerance, candidates, count, allowLocal, false,
                                    solutions)) != kGxSuccess)
    return status;
  *generalNeeded = 0;
  return kGxSuccess;
}

GxStatus GxEllipse::IntersectCurveSpecialCaseSwapped(const GxExtent1d& interval, const GxCurve& other,
                                                     const GxExtent1d& otherInterval, double tolerance,
                                                     uint32_t* generalNeeded, GxSolutionArray& solutions) const {
  solutions.Empty();
  *generalNeeded = 1;
  // The other curve is read as a straight segment: only a line is one.
  if (!IsCircular() || !other.IsKindOf(kGxClassLine)) return kGxSuccess;
  const GxVector3d &O = m_oFrame.m_oOrigin, &Z = m_oFrame.m_oZ;
  GxVector3d A, B;
  // The line is rebuilt from its two end points, so D spans the whole interval and is not a unit
  // vector.
  GxStatus status = other.EvaluatePoint(otherInterval.m_dMin, &A);
  if (status != kGxSuccess) return status;
  if ((status = other.EvaluatePoint(otherInterval.m_dMax, &B)) != kGxSuccess) return status;
  const GxVector3d D = B - A;
  const double length = D.Length();
  // A segment shorter than the round-off of its point is left to the
  // general method.
  if (!(length >= (std::max({std::fabs(A.x), std::fabs(A.y), std::fabs(A.z)}) + 1.0) * 1e-12)) return kGxSuccess;
  // The dot product with the plane's normal is the sine of the angle between line and plane: 0 for
  // a line in the plane, 1 for one along the axis.
  const double c = Dot((1.0 / length) * D, Z);
  GxVector3d candidates[2];
  uint32_t count = 0;
  bool allowLocal = true;
  if (std::fabs(c) <= kSine10) {
    // A line practically parallel to the plane needs no local refinement. A tilted one does,
    // because its projection meets the circle at points away from the line itself.
    allowLocal = std::fabs(c) > 1e-6;
    GxVector3d Ap, Dp;
    if ((status = GxProjectPointOnPlane(A, O, Z, &Ap)) != kGxSuccess) return status;
    if ((status = GxProjectVectorOnPlane(D, Z, &Dp)) != kGxSuccess) return status;
    if (Dp.SquaredLength() < 1e-24) return kGxSuccess;
    uint32_t kind = 0;
    double u[2] = {0.0, 0.0};
    if ((status = GxIntersectLineCircle(Ap, Dp, O, Z, m_dRx, 10.0 * tolerance, &kind, u)) != kGxSuccess) return status;
    // No meeting of the projection is not taken as final: generalNeeded stays 1 and the general
    // method decides.
    if (kind == 0) return kGxSuccess;
    count = kind == 2 ? 2 : 1;
    // The parameters refer to the unnormalised Dp, so the same vector has to be used here.
    for (uint32_t i = 0; i < count; ++i) candidates[i] = Ap + u[i] * Dp;
  } else {
    double s = 0.0;
    if ((status = GxIntersectLinePlane(A, D, O, Z, &s)) != kGxSuccess) return status;
    // The crossing may lie beyond the segment; it is then dropped when projected onto the line's
    // interval.
    candidates[0] = A + s * D;
    count = 1;
  }
  // The line is projected first, so a candidate off the segment is discarded before the circle is
  // solved.
  if ((status = RefineIntersections(interval, other, otherInterval, tolerance, candidates, count, allowLocal, true,
                                    solutions)) != kGxSuccess)
    return status;
  *generalNeeded = 0;
  return kGxSuccess;
}

/*
 * Models a cone as a radius that changes linearly with height along the z axis of a frame, with
 * angles and half-angle kept in degrees. The constructors derive a straight generator from these
 * values and hand it to the surface-of-revolution base as its profile. The analytic domain holds
 * angles in u and heights in v, even where the surface's own parameters are swapped. Derived
 * curves and surfaces are computed from the same radius, half-angle, frame and domain, so these
 * have to stay in step with each other.
 */
#include "geomlib/surfaces/GxCone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxOffsetSurface.h"
#include "geomlib/surfaces/GxRevolvedBSpline.h"

namespace {

// Multiplying turns degrees into radians, dividing turns radians into degrees.
constexpr double kDegree = std::numbers::pi / 180.0;

}  // namespace

// Covers a full turn and a fixed range of heights. The radius belongs to height 0, which is the
// middle of that range and not its lower end.
GxCone::GxCone(const GxVector3d& origin, const GxVector3d& x, const GxVector3d& y, double radius, double halfAngle,
               uint32_t uvSwapped, uint32_t reversedSense)
    : GxSurfOfRevolution(nullptr, origin, x, y, GxExtent2d(0.0, -12345.0, 360.0, 12345.0), uvSwapped),
      m_dRadius1(radius),
      m_dHalfAngle(halfAngle),
      m_uiReversedSense(reversedSense != 0 ? 1 : 0) {
  // Needs the domain set by the base and the half-angle. A radius of 1 at 45 degrees gives 12346
  // at the top height 12345.
  m_dRadius2 = RadiusAtHeight(GetAnalyticDomain().VMax());
  GxCurve* generator = nullptr;
  // If the generator cannot be made, the profile stays unset. A constructor has no status to
  // return, so CreateRotatedCone looks at the profile to notice this.
  if (CreateMeridianCurve(GetContext(), 0.0, &generator) == kGxSuccess) SetProfile(generator);
}

// Takes the radii at the two ends and derives the half-angle. Radii 1 and 3 over a height of 2
// give 45 degrees, and RadiusAtHeight(2) then returns 3 again. Radii within 1e-12 of each other
// count as a cylinder. An inverted angle range or a negative height collapses the domain to zeros.
GxCone::GxCone(const GxVector3d& origin, const GxVector3d& x, const GxVector3d& y, double r1, double r2, double a0,
               double a1, double h, uint32_t uvSwapped, uint32_t reversedSense, uint32_t generatorAsSegment)
    : GxSurfOfRevolution(nullptr, origin, x, y,
                         a0 <= a1 && h >= 0.0 ? GxExtent2d(a0, 0.0, a1, h) : GxExtent2d(0.0, 0.0, 0.0, 0.0),
                         uvSwapped),
      m_dRadius1(r1),
      m_dRadius2(r2),
      m_dHalfAngle(std::fabs(r2 - r1) > 1e-12 ? std::atan2(r2 - r1, h) / kDegree : 0.0),
      m_uiReversedSense(reversedSense != 0 ? 1 : 0),
      m_uiGeneratorAsSegment(generatorAsSegment != 0 ? 1 : 0) {
  GxCurve* generator = nullptr;
  if (CreateMeridianCurve(GetContext(), 0.0, &generator) == kGxSuccess) SetProfile(generator);
}

GxCone::~GxCone() = default;

GxStatus GxCone::Copy(GxContext* context, GxSurface** copy) const {
  GxCone* made = new (context) GxCone(*this);
  if (made == nullptr) return kGxOutOfMemory;
  *copy = made;
  return kGxSuccess;
}

// The zero test makes a cylinder return its radius exactly. A negative half-angle makes the radius
// shrink with height.
double GxCone::RadiusAtHeight(double height) const {
  return m_dHalfAngle == 0.0 ? m_dRadius1 : m_dRadius1 + height * std::tan(m_dHalfAngle * kDegree);
}

// The caller owns the curve, which is a spline segment or a line depending on the cone's setting.
// Half-angles of 90 degrees or more are refused, which keeps the cosine used for the scale above
// zero.
GxStatus GxCone::CreateMeridianCurve(GxContext* context, double angle, GxCurve** curve) const {
  if (!std::isfinite(angle) || !std::isfinite(m_dRadius1) || !std::isfinite(m_dHalfAngle) ||
      !(std::fabs(m_dHalfAngle) < 90.0))
    return kGxBadArgument;
  const GxAxis2Placement& f = m_oFrame;
  // The generator at angle 0 from the radius at height 0, its direction
  // the axis leaning toward x by the half-angle; a unit of the parameter
  // is a unit of height.
  const double a = m_dHalfAngle * kDegree;
  GxVector3d base = f.m_oOrigin + m_dRadius1 * f.m_oX;
  GxVector3d direction = f.m_oZ;
  double scale = 1.0;
  if (m_dHalfAngle != 0.0) {
    direction = std::cos(a) * f.m_oZ + std::sin(a) * f.m_oX;
    // Moving one unit along the leaning direction climbs only cos(a), and the scale makes up for
    // it. At 60 degrees the scale is 2, so one unit of parameter rises by one unit of height.
    scale = 1.0 / std::cos(a);
  }
  if (angle != 0.0) {
    const double phi = angle * kDegree;
    const GxVector3d d = base - f.m_oOrigin;
    // The base point and the direction are turned about the axis in the same way: the part along z
    // stays, and the part across it is rotated by phi.
    const GxVector3d along = Dot(f.m_oZ, d) * f.m_oZ;
    base = f.m_oOrigin + along + std::cos(phi) * (d - along) + std::sin(phi) * Cross(f.m_oZ, d);
    const GxVector3d dAlong = Dot(f.m_oZ, direction) * f.m_oZ;
    direction = dAlong + std::cos(phi) * (direction - dAlong) + std::sin(phi) * Cross(f.m_oZ, direction);
  }
  const GxExtent2d& domain = GetAnalyticDomain();
  if (m_uiGeneratorAsSegment != 0) {
    GxBSplineCurve* segment = nullptr;
    const GxStatus status = GxBSplineCurve::CreateLine(
        context, 3, base + (domain.VMin() * scale) * direction, base + (domain.VMax() * scale) * direction, segment);
    if (status != kGxSuccess) return status;
    *curve = segment;
    return kGxSuccess;
  }
  // With inverted heights the interval keeps its default state.
  GxExtent1d interval;
  if (domain.VMin() <= domain.VMax()) {
    interval.m_dMin = domain.VMin();
    interval.m_dMax = domain.VMax();
  }
  GxLine* line = new (context) GxLine(base, direction, interval, scale, 3);
  if (line == nullptr) return kGxOutOfMemory;
  *curve = line;
  return kGxSuccess;
}

// Projects the point on the axis and draws the circle at that height, so the point itself need not
// lie on the cone.
GxStatus GxCone::CreateParallelCircleAtPoint(GxContext* context, const GxVector3d& point, double tolerance,
                                             GxBSplineCurve** circle) const {
  if (GetFrameStatus() != kGxSuccess) return kGxBadArgument;
  double t = 0.0;
  GxStatus status = GxProjectPointOnLine(m_oFrame.m_oOrigin, m_oFrame.m_oZ, point, &t);
  if (status != kGxSuccess) return status;
  const GxExtent2d& domain = GetAnalyticDomain();
  double lo = domain.VMin(), hi = domain.VMax();
  // Without a valid height range the point's own height is the only one allowed, and it always
  // passes.
  if (!(lo <= hi)) lo = hi = t;
  // A height just outside the range is pulled to its end. With heights 0 to 10 and a tolerance of
  // 0.01, 10.005 becomes 10 while 10.5 is refused.
  if (std::fabs(t - lo) < tolerance || std::fabs(t - hi) < tolerance) t = std::clamp(t, lo, hi);
  if (!(t >= lo && t <= hi)) return kGxBadArgument;
  const GxVector3d c = m_oFrame.m_oOrigin + t * m_oFrame.m_oZ;
  const double r = RadiusAtHeight(t);
  // Turning y round makes the circle run the other way, following the reversed sense.
  const GxVector3d y = m_uiReversedSense != 0 ? -1.0 * m_oFrame.m_oY : m_oFrame.m_oY;
  const double frame[9] = {c.x, c.y, c.z, m_oFrame.m_oX.x, m_oFrame.m_oX.y, m_oFrame.m_oX.z, y.x, y.y, y.z};
  GxBSplineCurve* made = nullptr;
  status = GxBSplineCurve::CreateCircularArc(context, 3, frame, r, domain.UMin(), domain.UMax(), 0, made);
  if (status != kGxSuccess) return status;
  if (made == nullptr) return kGxOutOfMemory;
  *circle = made;
  return kGxSuccess;
}

GxStatus GxCone::SwapUV() {
  const GxStatus status = GxSurfOfRevolution::SwapUV();
  // Exchanging u and v flips the cross product of the partials, so the sense flips too, but only
  // once the base has done the exchange.
  if (status == kGxSuccess) m_uiReversedSense = m_uiReversedSense != 0 ? 0 : 1;
  return status;
}

GxStatus GxCone::CreateRotatedCone(GxContext* context, double angle, GxCone** cone) const {
  if (cone == nullptr || !std::isfinite(angle)) return kGxBadArgument;
  *cone = nullptr;
  GxAxis2Placement turn;
  // The turn is about the cone's own axis, so origin and axis stay and only the start direction of
  // the angle moves.
  GxStatus status = turn.RotateAboutAxisThroughPoint(angle * kDegree, m_oFrame.m_oOrigin, m_oFrame.m_oZ);
  GxAxis2Placement frame;
  if (status == kGxSuccess) status = GxAxis2Placement::Compose(m_oFrame, turn, &frame);
  if (status != kGxSuccess) return status;
  GxCone* made = new (context) GxCone(frame.m_oOrigin, frame.m_oX, frame.m_oY, m_dRadius1, m_dHalfAngle, 0, 0);
  if (made == nullptr) return kGxOutOfMemory;
  if (made->GetProfile() == nullptr) {
    delete made;
    return kGxBadArgument;
  }
  // This cone's range of angles and heights, and its radius at the top.
  made->SetAnalyticDomain(GetAnalyticDomain());
  // The constructor computed this radius for its own default heights, so it has to follow the new
  // domain.
  made->m_dRadius2 = made->RadiusAtHeight(GetAnalyticDomain().VMax());
  if ((status = made->BuildBSplineData()) != kGxSuccess) {
    delete made;
    return status;
  }
  *cone = made;
  return kGxSuccess;
}

// The normal is the same all along a straight generator. Moving both its ends by one offset vector
// therefore gives the generator of the offset surface, which is then revolved. Success with an
// empty array means that the offset shrank onto the axis.
GxStatus GxCone::CreateOffsetSurfaces(GxContext* context, double distance, double tolerance,
                                      GxTA<GxSurface*>& surfaces) const {
  surfaces.SetSize(0);
  if (!std::isfinite(distance) || !std::isfinite(tolerance)) return kGxBadArgument;
  const GxExtent2d n = GetNaturalUVDomain();
  if (!(n.UMin() <= n.UMax() && n.VMin() <= n.VMax())) return kGxBadArgument;
  // The generator at the start angle, its ends and its middle.
  const bool swapped = IsUVSwapped() != 0;
  const double a[2] = {n.UMin(), n.VMin()};
  // The generator runs along v, or along u when the parameters are swapped.
  const double b[2] = {swapped ? n.UMax() : n.UMin(), swapped ? n.VMin() : n.VMax()};
  const double m[2] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1])};
  GxVector3d pa, pb, normal;
  GxStatus status = EvaluatePoint(a[0], a[1], &pa);
  if (status == kGxSuccess) status = EvaluatePoint(b[0], b[1], &pb);
  if (status == kGxSuccess) status = ComputeUnitNormal(m[0], m[1], 1, 1, &normal);
  if (status != kGxSuccess) return status;
  pa = pa + distance * normal;
  pb = pb + distance * normal;
  const GxVector3d& o = m_oFrame.m_oOrigin;
  const GxVector3d& z = m_oFrame.m_oZ;
  auto offAxis = [&](const GxVector3d& p) { return ((p - o) - Dot(p - o, z) * z).Length(); };
  // For a cylinder of radius 2 moved 2 toward its axis both ends land on the axis, and no surface
  // is left to make.
  if (offAxis(pa) < tolerance && offAxis(pb) < tolerance) return kGxSuccess;
  GxBSplineCurve* line = nullptr;
  if ((status = GxBSplineCurve::CreateLine(context, 3, pa, pb, line)) != kGxSuccess) return status;
  if (line == nullptr) return kGxOutOfMemory;
  const GxExtent2d& turn = GetAnalyticDomain();
  GxBSplineSurface* swept = nullptr;
  // The line already stands at the start angle, so the sweep begins at 0 and covers just the width
  // of the range: angles 90 to 360 give a sweep of 270.
  status = GxRevolveBSplineCurve(context, *line, o, IsReversedSense() != 0 ? -1.0 * z : z, 0.0,
                                 turn.UMax() - turn.UMin(), IsUVSwapped(), swept);
  delete line;
  if (status != kGxSuccess) return status;
  if (swept == nullptr) return kGxOutOfMemory;
  GxSurface* offset = nullptr;
  // Brings the swept surface back to this cone's own parameter range, so that equal parameters
  // correspond on both.
  status = swept->Reparametrize(n);
  if (status == kGxSuccess) status = swept->CreateSimplifiedCopy(context, &offset);
  // The swept surface is only an intermediate and is deleted before the status is looked at, on
  // success and failure alike.
  delete swept;
  if (status != kGxSuccess) return status;
  if (offset == nullptr) return kGxOutOfMemory;
  return GxAppendOwnedSurface(surfaces, offset);
}

GxStatus GxCone::RecogniseForm(GxContext* context, const GxBSplineSurface& form, double tolerance,
                               GxSurfOfRevolution*& recognised) const {
  // A reference to a base-class pointer cannot bind to a GxCone pointer, hence the local variable.
  GxCone* cone = nullptr;
  const GxStatus status = CreateFromBSplineSurface(context, form, tolerance, cone);
  recognised = cone;
  return status;
}

void GxCone::TakeAnalyticData(GxSurfOfRevolution& recognised) {
  GxSurfOfRevolution::TakeAnalyticData(recognised);
  // The base data is taken from whatever was recognised, but the radii exist in a cone only, so
  // the class test has to come before the cast.
  if (!recognised.IsKindOf(kGxClassCone)) return;
  const auto& cone = static_cast<const GxCone&>(recognised);
  m_dRadius1 = cone.m_dRadius1;
  m_dRadius2 = cone.m_dRadius2;
}

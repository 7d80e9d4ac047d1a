// Surfaces of revolution and cones found in B-spline surfaces.
#include <cmath>
#include <numbers>
#include <utility>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"

namespace {

constexpr uint32_t kSamples = 17;

struct Axis {
  GxVector3d origin, direction;
};

// Height along the axis and distance from it.
void Cylindrical(const Axis& axis, const GxVector3d& p, double* h, double* r) {
  const GxVector3d d = p - axis.origin;
  *h = Dot(d, axis.direction);
  *r = (d - *h * axis.direction).Length();
}

// The circle through three points: its centre and unit normal; false for
// points (nearly) on a line.
bool CircleThrough(const GxVector3d& a, const GxVector3d& b, const GxVector3d& c, GxVector3d* centre,
                   GxVector3d* normal) {
  const GxVector3d ab = b - a, ac = c - a, n = Cross(ab, ac);
  const double n2 = n.SquaredLength();
  if (!(n2 > 1e-20 * ab.SquaredLength() * ac.SquaredLength()) || !(n2 > 0.0)) return false;
  *centre = a + (1.0 / (2.0 * n2)) * (ab.SquaredLength() * Cross(ac, n) + ac.SquaredLength() * Cross(n, ab));
  *normal = n;
  return normal->Normalize() == kGxSuccess;
}

}  // namespace

GxStatus GxSurfOfRevolution::CreateFromBSplineSurface(GxContext* context, const GxBSplineSurface& surface,
                                                      double tolerance, GxSurfOfRevolution*& revolution) {
  if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) return kGxBadArgument;
  // The profile and the circles are read from control points, which a
  // power-basis patch does not have.
  if (surface.IsPowerBasis()) return GxUnsupportedOperation();
  uint32_t p = 0, q = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> mu, mv;
  GxTA<double> ku, kv, weights;
  GxStatus status = surface.GetDefinition(&p, &q, points, mu, mv, ku, kv, weights);
  if (status != kGxSuccess) return status;
  for (uint32_t i = 0; i < points.GetCount(); ++i)
    if (!std::isfinite(points[i].SquaredLength())) return kGxBadArgument;
  if (mu.GetCount() < 2 || mu[0] != p + 1) return kGxBadArgument;  // the first column is not a curve of the surface
  const GxExtent2d n = surface.GetNaturalUVDomain();
  auto at = [&](uint32_t i, uint32_t j, GxVector3d* x) {
    return surface.EvaluatePoint(n.UMin() + (n.UMax() - n.UMin()) * i / (kSamples - 1),
                                 n.VMin() + (n.VMax() - n.VMin()) * j / (kSamples - 1), x);
  };
  // The axis from the widest circle of three points of a first-direction
  // curve.
  Axis axis;
  double widest = -1.0;
  for (uint32_t j = 0; j < kSamples; ++j) {
    GxVector3d a, b, c, centre, normal;
    if (at(0, j, &a) != kGxSuccess || at(kSamples / 3, j, &b) != kGxSuccess ||
        at(2 * kSamples / 3, j, &c) != kGxSuccess)
      return kGxBadArgument;
    if (!CircleThrough(a, b, c, &centre, &normal)) continue;
    const double radius = (a - centre).Length();
    if (radius > widest) widest = radius, axis = {centre, normal};
  }
  if (!(widest > tolerance)) return kGxBadArgument;
  // Every first-direction curve keeps its height and radius about the axis.
  GxVector3d reference;
  uint32_t farthest = 0;
  double farthestRadius = -1.0;
  for (uint32_t j = 0; j < kSamples; ++j) {
    GxVector3d x0;
    if (at(0, j, &x0) != kGxSuccess) return kGxBadArgument;
    double h0 = 0, r0 = 0;
    Cylindrical(axis, x0, &h0, &r0);
    if (r0 > farthestRadius) farthestRadius = r0, farthest = j;
    for (uint32_t i = 1; i < kSamples; ++i) {
      GxVector3d x;
      if (at(i, j, &x) != kGxSuccess) return kGxBadArgument;
      double h = 0, r = 0;
      Cylindrical(axis, x, &h, &r);
      if (!(std::fabs(h - h0) <= tolerance && std::fabs(r - r0) <= tolerance)) return kGxBadArgument;
    }
  }
  // The turn made along the first direction, at the widest curve; turning
  // clockwise about the axis reverses it.
  double turn = 0.0;
  GxVector3d previous;
  if (at(0, farthest, &reference) != kGxSuccess) return kGxBadArgument;
  previous = reference;
  for (uint32_t k = 1; k <= 8 * kSamples; ++k) {
    GxVector3d x;
    if (surface.EvaluatePoint(n.UMin() + (n.UMax() - n.UMin()) * k / (8 * kSamples), n.VMin() +
                                  (n.VMax() - n.VMin()) * farthest / (kSamples - 1), &x) != kGxSuccess)
      return kGxBadArgument;
    GxVector3d a = previous - axis.origin, b = x - axis.origin;
    a = a - Dot(a, axis.direction) * axis.direction;
    b = b - Dot(b, axis.direction) * axis.direction;
    turn += std::atan2(Dot(axis.direction, Cross(a, b)), Dot(a, b));
    previous = x;
  }
  if (turn < 0.0) turn = -turn, axis.direction = -1.0 * axis.direction;
  double degrees = turn * 180.0 / std::numbers::pi;
  if (std::fabs(degrees - 360.0) < 1e-6) degrees = 360.0;
  if (!(degrees > 1e-9) || degrees > 360.0) return kGxBadArgument;
  // The profile: the first column of the net.
  GxTA<GxVector3d> column;
  GxTA<double> columnWeights;
  const uint32_t columns = surface.GetControlPointCount(1);
  if (columns == 0 || columns > points.GetCount()) return kGxBadArgument;
  for (uint32_t j = 0; j < columns; ++j) {
    column.Add(points[j]);
    if (weights.GetCount() > 0) columnWeights.Add(weights[j]);
  }
  GxBSplineCurve* profile = nullptr;
  status = GxBSplineCurve::CreateWithMultiplicities(context, 3, q, column, 0, mv, kv, 0,
                                                    columnWeights.GetCount() > 0 ? &columnWeights : nullptr, nullptr,
                                                    profile);
  if (status != kGxSuccess) return status;
  // The frame: origin on the axis, x toward the profile's widest point.
  const GxVector3d d = reference - axis.origin;
  GxVector3d x = d - Dot(d, axis.direction) * axis.direction;
  if (x.Normalize() != kGxSuccess) {
    delete profile;
    return kGxBadArgument;
  }
  const GxVector3d y = Cross(axis.direction, x);
  GxExtent1d interval;
  profile->GetNaturalInterval(&interval);
  GxSurfOfRevolution* made = new (context)
      GxSurfOfRevolution(profile, axis.origin, x, y, GxExtent2d(0.0, interval.m_dMin, degrees, interval.m_dMax), 0);
  if (made == nullptr) {
    delete profile;
    return kGxOutOfMemory;
  }
  if (made->GetFrameStatus() != kGxSuccess || !made->IsProfileInAxisPlane()) {
    delete made;
    return kGxBadArgument;
  }
  status = made->BuildBSplineData();
  if (status != kGxSuccess) {
    delete made;
    return status;
  }
  revolution = made;
  return kGxSuccess;
}

GxStatus GxCone::CreateFromBSplineSurface(GxContext* context, const GxBSplineSurface& surface, double tolerance,
                                          GxCone*& cone) {
  GxSurfOfRevolution* revolution = nullptr;
  GxStatus status = GxSurfOfRevolution::CreateFromBSplineSurface(context, surface, tolerance, revolution);
  if (status != kGxSuccess) return status;
  // A straight profile: its ends, and every sample on the chord between.
  const GxCurve& profile = *revolution->GetProfile();
  const GxAxis2Placement f = revolution->GetFrame();
  const GxExtent2d domain = revolution->GetAnalyticDomain();
  GxVector3d a, b;
  status = profile.EvaluatePoint(domain.VMin(), &a);
  if (status == kGxSuccess) status = profile.EvaluatePoint(domain.VMax(), &b);
  bool straight = status == kGxSuccess && (b - a).Length() > tolerance;
  for (uint32_t k = 1; straight && k < 4 * kSamples; ++k) {
    GxVector3d x;
    if (profile.EvaluatePoint(domain.VMin() + (domain.VMax() - domain.VMin()) * k / (4 * kSamples), &x) != kGxSuccess) {
      straight = false;
      break;
    }
    const GxVector3d chord = b - a;
    const double t = Dot(x - a, chord) / chord.SquaredLength();
    straight = (x - (a + t * chord)).Length() <= tolerance;
  }
  delete revolution;
  if (!straight) return kGxBadArgument;
  // Heights from the lower end of the generator.
  const GxVector3d z = f.m_oZ, y = f.m_oY;
  double ha = Dot(a - f.m_oOrigin, z), hb = Dot(b - f.m_oOrigin, z);
  if (hb < ha) std::swap(a, b), std::swap(ha, hb);
  if (!(hb - ha > tolerance)) return kGxBadArgument;  // a flat ring has no generator along the axis
  const double ra = (a - f.m_oOrigin - ha * z).Length();
  double rb = (b - f.m_oOrigin - hb * z).Length();
  if (std::fabs(rb - ra) <= tolerance) rb = ra;  // a cylinder
  GxCone* made = new (context) GxCone(f.m_oOrigin + ha * z, f.m_oX, y, ra, rb, domain.UMin(), domain.UMax(), hb - ha,
                                      0, 0, 0);
  if (made == nullptr) return kGxOutOfMemory;
  if (made->GetProfile() == nullptr) {
    delete made;
    return kGxBadArgument;
  }
  status = made->BuildBSplineData();
  if (status != kGxSuccess) {
    delete made;
    return status;
  }
  cone = made;
  return kGxSuccess;
}

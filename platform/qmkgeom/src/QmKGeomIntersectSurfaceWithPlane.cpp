#include "qmkgeom/QmKGeomIntersectSurfaceWithPlane.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "QmgPlaneSectionTracer.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgHyperbola.h"
#include "qmkgeom/QmgParabola.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmkgeom/QmgVector2d.h"

namespace {

constexpr const char16_t* kSource = u"qmkgeom/QmKGeomIntersectSurfaceWithPlane";
constexpr double kTwoPi = 6.283185307179586;
// Samples of an exact curve when it is cut to the domain.
constexpr uint32_t kClipSamples = 96;
constexpr int kClipBisections = 60;
// A direction component below this counts as zero.
constexpr double kAligned = 1e-12;

uint32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

bool Finite(const QmgVector3d& v) { return std::isfinite(v.m_dX) && std::isfinite(v.m_dY) && std::isfinite(v.m_dZ); }

QmgVector3d Unit(QmgVector3d v) {
  v.Normalize();
  return v;
}

// A unit vector across the unit vector n.
QmgVector3d Across(const QmgVector3d& n) {
  const QmgVector3d helper = std::fabs(n.m_dX) < 0.6 ? QmgVector3d(1, 0, 0) : QmgVector3d(0, 1, 0);
  return Unit(n.Cross(helper));
}

struct Piece {
  QmgCountedPtr<QmgCurve> curve;
  bool exact = true;
};

// The section in the local frame of a surface whose placement is a
// similarity: curves are built in local coordinates and placed.
class Section {
 public:
  Section(const QmgSurface& surface, const QmgDomain& domain, const QmgVector3d& planePoint,
          const QmgVector3d& normal, double tolerance)
      : m_surface(surface), m_domain(domain), m_tolerance(tolerance) {
    m_scale = std::fabs(surface.GetPlacement().m_scale.m_dX);
    m_localTolerance = tolerance / m_scale;
    const QmgVector3d q = surface.UnplacePoint(planePoint);
    m_normal = Unit(surface.UnplacePoint(planePoint + normal) - q);
    m_offset = m_normal.Dot(q);
    m_across = std::hypot(m_normal.m_dX, m_normal.m_dY);
  }

  std::vector<Piece> pieces;
  bool inPlane = false;

  // false when the surface and position have no closed form here.
  bool Exact(uint32_t* status) {
    switch (m_surface.GetType()) {
      case kQmgTypePlane:
        *status = PlaneSection();
        return true;
      case kQmgTypeCylinder:
        *status = CylinderSection();
        return true;
      case kQmgTypeSphere:
        *status = SphereSection();
        return true;
      case kQmgTypeCone:
        return ConeSection(status);
      case kQmgTypeTorus:
        return TorusSection(status);
      default:
        return false;
    }
  }

 private:
  // Range of the local z coordinate over the domain (along the axis of a
  // cylinder or cone, where it does not depend on the angle).
  uint32_t AxialRange(double* zMin, double* zMax) const {
    *zMin = 1e300, *zMax = -1e300;
    for (int k = 0; k < 4; ++k) {
      const QmgVector2d uv(k & 1 ? m_domain.m_max.m_dX : m_domain.m_min.m_dX,
                           k & 2 ? m_domain.m_max.m_dY : m_domain.m_min.m_dY);
      QmgVector3d p;
      if (const uint32_t status = m_surface.Evaluate(uv, &p); status != 0) return status;
      const double z = m_surface.UnplacePoint(p).m_dZ;
      *zMin = std::min(*zMin, z), *zMax = std::max(*zMax, z);
    }
    return 0;
  }

  // The placement of a local frame (centre, unit x, unit y) in space.
  QmgAxis2Placement Place(const QmgVector3d& centre, const QmgVector3d& x, const QmgVector3d& y) const {
    QmgAxis2Placement placement;
    placement.m_origin = m_surface.PlacePoint(centre);
    placement.m_xAxis = Unit(m_surface.PlaceVector(x));
    placement.m_yAxis = Unit(m_surface.PlaceVector(y));
    placement.m_zAxis = Unit(placement.m_xAxis.Cross(placement.m_yAxis));
    return placement;
  }

  uint32_t Circle(const QmgVector3d& centre, const QmgVector3d& normal, double radius) {
    const QmgVector3d x = Across(normal);
    QmgCountedPtr<QmgCurve> curve;
    if (const uint32_t status =
            QmKGeomCreateArcCurve(Place(centre, x, normal.Cross(x)), radius * m_scale, 0.0, kTwoPi, 3, &curve);
        status != 0)
      return status;
    return Clip(curve);
  }

  uint32_t Ellipse(const QmgVector3d& centre, const QmgVector3d& major, const QmgVector3d& minor, double a,
                   double b) {
    QmgCountedPtr<QmgCurve> curve;
    if (const uint32_t status =
            QmgEllipse::Create(Place(centre, major, minor), a * m_scale, b * m_scale, 0.0, kTwoPi, 3, &curve);
        status != 0)
      return status;
    return Clip(curve);
  }

  // The segment between the local points placed in space; none (0) when
  // it is shorter than the tolerance.
  uint32_t PlacedSegment(const QmgVector3d& from, const QmgVector3d& to, QmgCountedPtr<QmgCurve>* curve) const {
    if ((to - from).SquaredLength() <= m_localTolerance * m_localTolerance) return 0;
    return QmKGeomCreateLineCurve(m_surface.PlacePoint(from), m_surface.PlacePoint(to), 3, curve);
  }

  uint32_t Line(const QmgVector3d& from, const QmgVector3d& to) {
    QmgCountedPtr<QmgCurve> curve;
    if (const uint32_t status = PlacedSegment(from, to, &curve); status != 0) return status;
    return curve ? Clip(curve) : 0;
  }

  // (u, v) with each periodic direction brought into the domain modulo its
  // period where it can be; the slack of each direction in *slack.
  QmgVector2d Wrapped(const QmgVector2d& uv, double slack[2]) const {
    double value[2] = {uv.m_dX, uv.m_dY};
    const double lo[2] = {m_domain.m_min.m_dX, m_domain.m_min.m_dY};
    const double hi[2] = {m_domain.m_max.m_dX, m_domain.m_max.m_dY};
    for (int k = 0; k < 2; ++k) {
      slack[k] = (hi[k] - lo[k] + 1.0) * 1e-9;
      double& x = value[k];
      const double period = m_surface.IsPeriodicInDirection(k == 0) ? m_surface.GetPeriod(k == 0) : 0.0;
      if (period > 0.0) {
        x = lo[k] + std::fmod(x - lo[k], period);
        if (x < lo[k] - slack[k]) x += period;
        if (x > hi[k] + slack[k] && x - period >= lo[k] - slack[k]) x -= period;
      }
    }
    return QmgVector2d(value[0], value[1]);
  }

  // Whether (u, v) lies in the domain (a periodic direction modulo its
  // period).
  bool InDomain(const QmgVector2d& uv) const {
    double slack[2];
    const QmgVector2d w = Wrapped(uv, slack);
    return w.m_dX >= m_domain.m_min.m_dX - slack[0] && w.m_dX <= m_domain.m_max.m_dX + slack[0] &&
           w.m_dY >= m_domain.m_min.m_dY - slack[1] && w.m_dY <= m_domain.m_max.m_dY + slack[1];
  }

  // Whether the point p of the surface lies over the domain, from the
  // closed-form feet of the kinds that have them: the one foot within the
  // tolerance, or the domain's point nearest it in parameters when the
  // foot lies beyond the border. false when the closed forms do not settle
  // it (no such foot, or several, as at an apex or on an axis).
  bool InsideByClosedForm(const QmgVector3d& p, double tolerance, bool* inside) const {
    QmgArray<QmgVector2d> own;
    if (!m_surface.GetAnalyticProjections(m_surface.UnplacePoint(p), &own)) return false;
    const double squared = tolerance * tolerance;
    uint32_t found = 0;
    QmgVector2d uv;
    for (uint32_t k = 0; k < own.Count(); ++k) {
      QmgVector2d candidate;
      m_surface.FromOwn(own[k].m_dX, own[k].m_dY, &candidate.m_dX, &candidate.m_dY);
      QmgVector3d foot;
      if (!std::isfinite(candidate.m_dX) || !std::isfinite(candidate.m_dY) ||
          m_surface.Evaluate(candidate, &foot) != 0)
        return false;
      if ((foot - p).SquaredLength() > squared) continue;
      if (++found > 1) return false;
      uv = candidate;
    }
    if (found != 1) return false;
    if (InDomain(uv)) {
      *inside = true;
      return true;
    }
    double slack[2];
    QmgVector2d nearest = Wrapped(uv, slack);
    nearest.m_dX = std::clamp(nearest.m_dX, m_domain.m_min.m_dX, m_domain.m_max.m_dX);
    nearest.m_dY = std::clamp(nearest.m_dY, m_domain.m_min.m_dY, m_domain.m_max.m_dY);
    QmgVector3d q;
    if (m_surface.Evaluate(nearest, &q) != 0) return false;
    *inside = (q - p).SquaredLength() <= squared;
    return true;
  }

  uint32_t Inside(const QmgCurve& curve, double t, bool* inside) const {
    QmgVector3d p;
    if (const uint32_t status = curve.EvaluatePoint(t, &p); status != 0) return status;
    QmgVector2d uv;
    // The points of the exact curves lie on the surface up to rounding: a
    // point farther off lies beyond the domain's border, where the
    // projection stops.
    const double tolerance = std::max(m_tolerance * 1e-3, 1e-11 * (1.0 + std::sqrt(p.SquaredLength())));
    if (InsideByClosedForm(p, tolerance, inside)) return 0;
    *inside = m_surface.InvertPoint(p, &tolerance, &uv) == 0 && InDomain(uv);
    return 0;
  }

  // Keeps the parts of the curve over the domain: the whole curve when
  // every sample lies in it, else its runs, each end solved by bisection.
  uint32_t Clip(const QmgCountedPtr<QmgCurve>& curve) {
    const QmgInterval range = curve->GetInterval();
    const double step = range.Length() / kClipSamples;
    std::vector<char> inside(kClipSamples + 1);
    bool all = true, none = true;
    for (uint32_t k = 0; k <= kClipSamples; ++k) {
      bool in = false;
      const double t = k == kClipSamples ? range.m_dMax : range.m_dMin + step * k;
      if (const uint32_t status = Inside(*curve, t, &in); status != 0) return status;
      inside[k] = in;
      all = all && in, none = none && !in;
    }
    if (all) {
      pieces.push_back(Piece{curve, true});
      return 0;
    }
    if (none) return 0;
    auto boundary = [&](double in, double out, double* t) -> uint32_t {
      for (int k = 0; k < kClipBisections; ++k) {
        const double m = 0.5 * (in + out);
        bool mid = false;
        if (const uint32_t status = Inside(*curve, m, &mid); status != 0) return status;
        (mid ? in : out) = m;
      }
      *t = in;
      return 0;
    };
    std::vector<QmgInterval> runs;
    for (uint32_t k = 0; k <= kClipSamples;) {
      if (inside[k] == 0) {
        ++k;
        continue;
      }
      uint32_t last = k;
      while (last < kClipSamples && inside[last + 1] != 0) ++last;
      const double tk = range.m_dMin + step * k, tl = last == kClipSamples ? range.m_dMax : range.m_dMin + step * last;
      double t0 = range.m_dMin, t1 = range.m_dMax;
      if (k > 0)
        if (const uint32_t status = boundary(tk, tk - step, &t0); status != 0) return status;
      if (last < kClipSamples)
        if (const uint32_t status = boundary(tl, tl + step, &t1); status != 0) return status;
      runs.push_back(QmgInterval(t0, t1));
      k = last + 1;
    }
    // On a closed periodic curve the runs at both ends are one.
    if (curve->IsPeriodic() && runs.size() > 1 && runs.front().m_dMin == range.m_dMin &&
        runs.back().m_dMax == range.m_dMax) {
      runs.front() = QmgInterval(runs.back().m_dMin, runs.front().m_dMax + range.Length());
      runs.pop_back();
    }
    for (const QmgInterval& run : runs) {
      if (run.Length() <= (std::fabs(run.m_dMin) + 1.0) * 1e-12) continue;
      QmgCountedPtr<QmgCurve> part;
      if (const uint32_t status = curve->Clone(&part); status != 0) return status;
      if (const uint32_t status = part->Trim(run); status != 0) return status;
      pieces.push_back(Piece{part, true});
    }
    return 0;
  }

  uint32_t PlaneSection() {
    if (m_across <= kAligned) {
      inPlane = std::fabs(m_offset) <= m_localTolerance;
      return 0;
    }
    // The local xy box of the domain (the plane's own parameters are its
    // local x and y).
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int k = 0; k < 4; ++k) {
      const QmgVector2d uv(k & 1 ? m_domain.m_max.m_dX : m_domain.m_min.m_dX,
                           k & 2 ? m_domain.m_max.m_dY : m_domain.m_min.m_dY);
      QmgVector3d p;
      if (const uint32_t status = m_surface.Evaluate(uv, &p); status != 0) return status;
      const QmgVector3d local = m_surface.UnplacePoint(p);
      x0 = std::min(x0, local.m_dX), x1 = std::max(x1, local.m_dX);
      y0 = std::min(y0, local.m_dY), y1 = std::max(y1, local.m_dY);
    }
    const double a2 = m_across * m_across;
    const QmgVector2d origin(m_offset * m_normal.m_dX / a2, m_offset * m_normal.m_dY / a2);
    const QmgVector2d direction(-m_normal.m_dY / m_across, m_normal.m_dX / m_across);
    double t0 = 0.0, t1 = 0.0;
    if (!QmgDomain(x0, y0, x1, y1).IntersectLine(origin, direction, &t0, &t1)) return 0;
    const QmgVector3d from(origin.m_dX + t0 * direction.m_dX, origin.m_dY + t0 * direction.m_dY, 0.0);
    const QmgVector3d to(origin.m_dX + t1 * direction.m_dX, origin.m_dY + t1 * direction.m_dY, 0.0);
    QmgCountedPtr<QmgCurve> curve;
    if (const uint32_t status = PlacedSegment(from, to, &curve); status != 0) return status;
    if (curve) pieces.push_back(Piece{curve, true});
    return 0;
  }

  // The angles s where the unit direction (cos s, sin s) meets
  // nx cos s + ny sin s = c (nx, ny the local normal's, c given): none, one
  // (a touch) or two.
  std::vector<double> Angles(double c) const {
    const double phi = std::atan2(m_normal.m_dY, m_normal.m_dX);
    const double ratio = c / m_across;
    if (std::fabs(ratio) > 1.0 + 1e-12) return {};
    if (std::fabs(ratio) >= 1.0 - 1e-12) return {ratio > 0.0 ? phi : phi + kTwoPi * 0.5};
    const double delta = std::acos(ratio);
    return {phi - delta, phi + delta};
  }

  uint32_t CylinderSection() {
    const double r = static_cast<const QmgCylinder&>(m_surface).GetRadius();
    double z0 = 0.0, z1 = 0.0;
    if (const uint32_t status = AxialRange(&z0, &z1); status != 0) return status;
    const QmgVector3d axis(0, 0, 1);
    if (m_across <= kAligned) {
      const double z = m_offset * m_normal.m_dZ;
      if (z < z0 - m_localTolerance || z > z1 + m_localTolerance || !(r > 0.0)) return 0;
      return Circle(QmgVector3d(0, 0, z), axis, r);
    }
    if (std::fabs(m_normal.m_dZ) <= kAligned) {
      if (!(r > 0.0)) return 0;
      for (double s : Angles(m_offset / r)) {
        const double x = r * std::cos(s), y = r * std::sin(s);
        if (const uint32_t status = Line(QmgVector3d(x, y, z0), QmgVector3d(x, y, z1)); status != 0) return status;
      }
      return 0;
    }
    if (!(r > 0.0)) return 0;
    const QmgVector3d minor = Unit(axis.Cross(m_normal));
    const QmgVector3d major = m_normal.Cross(minor);
    return Ellipse(QmgVector3d(0, 0, m_offset / m_normal.m_dZ), major, minor, r / std::fabs(m_normal.m_dZ), r);
  }

  uint32_t SphereSection() {
    const double r = static_cast<const QmgSphere&>(m_surface).GetRadius();
    const double rho2 = r * r - m_offset * m_offset;
    // A plane that only touches the sphere leaves a point, no curve.
    if (!(rho2 > 2.0 * r * m_localTolerance)) return 0;
    return Circle(m_normal * m_offset, m_normal, std::sqrt(rho2));
  }

  bool ConeSection(uint32_t* status) {
    const QmgCone& cone = static_cast<const QmgCone&>(m_surface);
    const double tanA = cone.TanOfSemiAngle(), r = cone.GetRadius();
    double z0 = 0.0, z1 = 0.0;
    if ((*status = AxialRange(&z0, &z1)) != 0) return true;
    const QmgVector3d axis(0, 0, 1);
    if (m_across <= kAligned) {
      const double z = m_offset * m_normal.m_dZ;
      const double rho = std::fabs(r + z * tanA);
      if (z < z0 - m_localTolerance || z > z1 + m_localTolerance || rho <= m_localTolerance) return true;
      *status = Circle(QmgVector3d(0, 0, z), axis, rho);
      return true;
    }
    const QmgVector3d apex(0, 0, -r / tanA);
    if (std::fabs(m_normal.Dot(apex) - m_offset) > m_localTolerance) {
      *status = ConeConic(tanA, r, z0, z1);
      return true;
    }
    // Through the apex: the generators along (tan a cos s, tan a sin s, 1)
    // that lie in the plane.
    for (double s : Angles(-m_normal.m_dZ / tanA)) {
      const QmgVector3d g(tanA * std::cos(s), tanA * std::sin(s), 1.0);
      if ((*status = Line(apex + g * (z0 - apex.m_dZ), apex + g * (z1 - apex.m_dZ))) != 0) return true;
    }
    return true;
  }

  // A plane that misses the apex: in the plane's frame (e1 down its
  // slope, e2 across the axis) the cone x^2 + y^2 = (r + z tan a)^2 reads
  // A a^2 + 2 B a + b^2 + C = 0: an ellipse for A > 0, a hyperbola of two
  // branches for A < 0, a parabola for A = 0.
  uint32_t ConeConic(double tanA, double r, double z0, double z1) {
    const QmgVector3d axis(0, 0, 1);
    const QmgVector3d e2 = Unit(axis.Cross(m_normal));
    const QmgVector3d e1 = m_normal.Cross(e2);
    const QmgVector3d c0 = m_normal * m_offset;
    const double t2 = tanA * tanA;
    const double a11 = e1.m_dX * e1.m_dX + e1.m_dY * e1.m_dY - t2 * e1.m_dZ * e1.m_dZ;
    const double b1 = e1.m_dX * c0.m_dX + e1.m_dY * c0.m_dY - t2 * e1.m_dZ * c0.m_dZ - r * tanA * e1.m_dZ;
    const double c = c0.m_dX * c0.m_dX + c0.m_dY * c0.m_dY - (r + tanA * c0.m_dZ) * (r + tanA * c0.m_dZ);
    // A bound of the in-plane coordinates over the domain's part of the
    // cone.
    const double zAbs = std::max(std::fabs(z0), std::fabs(z1));
    const double rho = std::max(std::fabs(r + z0 * tanA), std::fabs(r + z1 * tanA));
    const double reach = std::hypot(rho, zAbs);
    if (std::fabs(a11) <= 1e-12 * (1.0 + t2)) {
      if (std::fabs(b1) <= 1e-300) return 0;
      // a = -(b^2 + C) / 2B: the vertex at a = -C / 2B, opening against B.
      const double focal = std::fabs(b1) * 0.5;
      const QmgVector3d vertex = c0 + e1 * (-c / (2.0 * b1));
      const double range = (reach + std::sqrt(vertex.SquaredLength())) / (2.0 * focal);
      QmgCountedPtr<QmgCurve> curve;
      if (const uint32_t status = QmgParabola::Create(Place(vertex, e1 * (b1 > 0.0 ? -1.0 : 1.0), e2),
                                                      focal * m_scale, QmgInterval(-range, range), 3, &curve);
          status != 0)
        return status;
      return Clip(curve);
    }
    const double a0 = -b1 / a11;
    const double k = b1 * b1 / a11 - c;
    const QmgVector3d centre = c0 + e1 * a0;
    if (a11 > 0.0) {
      if (!(k > 0.0)) return 0;
      return Ellipse(centre, e1, e2, std::sqrt(k / a11), std::sqrt(k));
    }
    if (std::fabs(k) <= m_localTolerance * m_localTolerance) return 0;
    // Transverse axis along e2 (k > 0) or e1 (k < 0), one curve a branch.
    const bool across = k > 0.0;
    const double semi = across ? std::sqrt(k) : std::sqrt(-k / -a11);
    const double image = across ? std::sqrt(k / -a11) : std::sqrt(-k);
    const QmgVector3d transverse = across ? e2 : e1, other = across ? e1 : e2;
    const double d = reach + std::sqrt(centre.SquaredLength());
    const double range = std::asinh(d / std::min(semi, image)) + 1.0;
    for (double side : {1.0, -1.0}) {
      QmgCountedPtr<QmgCurve> curve;
      if (const uint32_t status = QmgHyperbola::Create(Place(centre, transverse * side, other), semi * m_scale,
                                                       image * m_scale, QmgInterval(-range, range), 3, &curve);
          status != 0)
        return status;
      if (const uint32_t status = Clip(curve); status != 0) return status;
    }
    return 0;
  }

  bool TorusSection(uint32_t* status) {
    const QmgTorus& torus = static_cast<const QmgTorus&>(m_surface);
    const double R = torus.m_dMajorRadius, r = torus.m_dMinorRadius;
    const QmgVector3d axis(0, 0, 1);
    if (m_across <= kAligned) {
      const double h = m_offset * m_normal.m_dZ;
      const double w2 = r * r - h * h;
      if (!(w2 > 2.0 * r * m_localTolerance)) {
        // A touch along the top or bottom circle of the tube.
        if (std::fabs(w2) <= 2.0 * r * m_localTolerance && std::fabs(R) > m_localTolerance)
          *status = Circle(QmgVector3d(0, 0, h), axis, std::fabs(R));
        return true;
      }
      const double w = std::sqrt(w2);
      if ((*status = Circle(QmgVector3d(0, 0, h), axis, std::fabs(R) + w)) != 0) return true;
      if (std::fabs(std::fabs(R) - w) > m_localTolerance)
        *status = Circle(QmgVector3d(0, 0, h), axis, std::fabs(std::fabs(R) - w));
      return true;
    }
    if (std::fabs(m_normal.m_dZ) > kAligned || std::fabs(m_offset) > m_localTolerance) return false;
    // Through the axis: the two circles of the tube in the plane.
    const QmgVector3d radial = Unit(m_normal.Cross(axis));
    if ((*status = Circle(radial * R, m_normal, r)) != 0) return true;
    *status = Circle(radial * -R, m_normal, r);
    return true;
  }

  const QmgSurface& m_surface;
  QmgDomain m_domain;
  double m_tolerance;
  double m_scale = 1.0;
  double m_localTolerance = 0.0;
  QmgVector3d m_normal;
  double m_offset = 0.0;
  // Length of the local normal's part across the z axis.
  double m_across = 0.0;
};

void ReleaseCurves(QmgArray<QmgCurve*>* curves) {
  for (uint32_t k = 0; k < curves->Count(); ++k) QmgCountedObject::Release((*curves)[k]);
  curves->SetSize(0);
}

}  // namespace

uint32_t QmKGeomIntersectSurfaceWithPlane(const QmgSurface* surface, const QmgDomain& domain, const QmgSurface* plane,
                                          const double* tolerance, uint32_t, QmKGeomCurveSurfaceCallback,
                                          QmKGeomSurfaceSurfaceCallback, uint8_t* notHandled, uint32_t* word,
                                          QmgArray<QmgCurve*>* curves, QmgArray<QmgVector3d>* points,
                                          QmgArray<uint8_t>* flags, QmgArray<double>* tolerances) {
  if (curves == nullptr || points == nullptr || flags == nullptr) return Fail(200, __LINE__);
  ReleaseCurves(curves);
  points->SetSize(0);
  flags->SetSize(0);
  if (tolerances != nullptr) tolerances->SetSize(0);
  if (notHandled != nullptr) *notHandled = 0;
  if (word != nullptr) *word = 0;
  if (surface == nullptr || plane == nullptr || plane->GetType() != kQmgTypePlane) return Fail(200, __LINE__);
  QmgVector3d planePoint, normal;
  static_cast<const QmgPlane*>(plane)->GetDefinition(&planePoint, &normal);
  const QmgDomain used = domain.IsEmpty() ? surface->GetDomain() : domain;
  if (!Finite(planePoint) || !Finite(normal) || normal.SquaredLength() < 0.5 || used.IsEmpty() ||
      !std::isfinite(used.m_min.m_dX) || !std::isfinite(used.m_min.m_dY) || !std::isfinite(used.m_max.m_dX) ||
      !std::isfinite(used.m_max.m_dY))
    return Fail(200, __LINE__);
  if (tolerance != nullptr && !std::isfinite(*tolerance)) return Fail(200, __LINE__);
  double tol = tolerance != nullptr && *tolerance > 0.0 ? *tolerance : 0.0;
  if (tol == 0.0) tol = std::max(1e-9, 1e-6 * surface->GetCharacteristicSize());

  std::vector<Piece> pieces;
  bool inPlane = false;
  bool exact = false;
  if (surface->IsSimilarityPlacement()) {
    Section section(*surface, used, planePoint, normal, tol);
    uint32_t status = 0;
    exact = section.Exact(&status);
    if (status != 0) return Fail(status, __LINE__);
    pieces = std::move(section.pieces);
    inPlane = section.inPlane;
  }
  if (!exact) {
    std::vector<QmgCountedPtr<QmgCurve>> traced;
    if (const uint32_t status = qmg_plane_section::TraceSection(*surface, used, planePoint, normal, tol, &traced);
        status != 0)
      return Fail(status, __LINE__);
    for (QmgCountedPtr<QmgCurve>& curve : traced) pieces.push_back(Piece{std::move(curve), false});
  }

  const uint32_t n = static_cast<uint32_t>(pieces.size());
  if (!curves->SetSize(n) || !points->SetSize(n) || !flags->SetSize(n) ||
      (tolerances != nullptr && !tolerances->SetSize(n))) {
    curves->SetSize(0), points->SetSize(0), flags->SetSize(0);
    if (tolerances != nullptr) tolerances->SetSize(0);
    return Fail(200, __LINE__);
  }
  for (uint32_t k = 0; k < n; ++k) {
    QmgCurve* curve = pieces[k].curve.Get();
    curve->AddReference();
    (*curves)[k] = curve;
    QmgVector3d start;
    curve->EvaluatePoint(curve->GetInterval().m_dMin, &start);
    (*points)[k] = start;
    (*flags)[k] = pieces[k].exact ? 1 : 0;
    if (tolerances != nullptr) (*tolerances)[k] = pieces[k].exact ? 0.0 : tol;
  }
  if (word != nullptr) *word = inPlane ? 1 : 0;
  return 0;
}

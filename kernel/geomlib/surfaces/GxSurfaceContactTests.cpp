/*
 * Decides which near contacts between a curve piece and a surface patch are worth keeping, and
 * predicts where a second crossing may lie. The tests work on first and second derivatives at a
 * candidate's parameters, comparing directions through angles and dot products. The
 * second-crossing estimate replaces curve and surface by circles or lines in one plane, then turns
 * the far crossing back into parameters through the projection coefficient. Another routine
 * intersects an iso curve of one surface with another surface and reports whether they touch
 * tangentially. Results go to output arguments, which carry a default whenever no contact is
 * found.
 */
#include "geomlib/surfaces/GxSurfaceContactTests.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/base/GxCircleGeometry.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxIsoCurve.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// Compared with squared lengths, so it stands for a length of 1e-12.
constexpr double kTiny = 1e-24;
constexpr double kDegree = std::numbers::pi / 180.0;

double MaxAbs(const GxVector3d& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

// The slack grows with the size of the bound: 1e-12 at a side of 0, 1e-9 at a side of 999.
bool OnSide(double x, double side) { return std::fabs(x - side) <= (std::fabs(side) + 1.0) * 1e-12; }

// |angle(a, b) - pi/2| below the bound; false when it cannot be measured.
bool NearlyPerpendicular(const GxVector3d& a, const GxVector3d& b, double bound) {
  double angle = 0.0;
  return a.SquaredLength() > kTiny && b.SquaredLength() > kTiny && a.AngleBetween(b, &angle) == kGxSuccess &&
         std::fabs(angle - std::numbers::pi / 2) < bound;
}

}  // namespace

// Gives the multiple of d that lies closest to w, which is a first-order parameter step when d is
// a derivative. With d = (2,0,0) and w = (6,1,0) it is 12 / 4 = 3. A vanishing derivative gives 0,
// so the parameter stays put.
double GxProjectionCoefficient(const GxVector3d& d, const GxVector3d& w) {
  const double squared = d.SquaredLength();
  return std::sqrt(squared) < 1e-12 ? 0.0 : Dot(d, w) / squared;
}

bool GxExtentContainsPoint(const GxExtent2d& extent, double u, double v, double tolerance) {
  return u >= extent.UMin() - tolerance && u <= extent.UMax() + tolerance && v >= extent.VMin() - tolerance &&
         v <= extent.VMax() + tolerance;
}

// Keep is set to true up front, so a failed evaluation leaves the candidate kept; only the final
// edge test can clear it.
GxStatus GxKeepIntersectionCandidate(const GxSurface& surface, const GxExtent2d& patch, const GxCurve& curve,
                                     const GxExtent1d& piece, const uint32_t uEdges[2], const uint32_t vEdges[2],
                                     const uint32_t curveEnds[2], const GxContactCandidate& candidate, bool* keep) {
  *keep = true;
  if (candidate.distance < 1e-12) return kGxSuccess;
  GxVector3d c[2];
  GxStatus status = curve.Evaluate(candidate.t, 1, true, c);
  if (status != kGxSuccess) return status;
  // Rounding grows with the coordinates, so the distance that counts as touching does too: about
  // 1e-8 for coordinates near 1000.
  if (candidate.distance < (MaxAbs(c[0]) + 1.0) * 1e-11) return kGxSuccess;
  GxVector3d s, su, sv;
  if ((status = surface.EvaluatePointAndTangents(candidate.u, candidate.v, 1, 1, &s, &su, &sv)) != kGxSuccess)
    return status;
  GxVector3d n = Cross(su, sv);
  // Where the tangents are parallel or vanish, as at a pole, their cross product gives no
  // direction and the surface is asked for its normal instead.
  if (n.SquaredLength() < kTiny && (status = surface.ComputeUnitNormal(candidate.u, candidate.v, 1, 1, &n)) != kGxSuccess)
    return status;
  if ((status = n.Normalize()) != kGxSuccess) return status;
  const GxVector3d d = c[0] - s;
  if (d.SquaredLength() > kTiny) {
    double angle = 0.0;
    if (n.AngleBetween(d, &angle) == kGxSuccess) {
      // The curve point may lie on either side of the surface, so 178 degrees from the normal
      // counts as 2.
      angle = std::min(angle, std::numbers::pi - angle);
      // A gap along the normal and across the curve is a stationary point of the distance, so the
      // candidate is kept.
      if (angle < 5.0 * kDegree && NearlyPerpendicular(c[1], d, 5.0 * kDegree)) return kGxSuccess;
    }
  }
  // At an examined end or edge, a distance that grows into the piece.
  const auto examined = [](uint32_t state) { return state <= kGxExaminedSide; };
  // The squared distance changes with t as 2 C'.d, but with u and v as -2 Su.d and -2 Sv.d, since
  // d runs from surface to curve. That is why the signs for the surface edges are opposite to
  // those for the curve ends.
  const bool back = (examined(curveEnds[0]) && OnSide(candidate.t, piece.m_dMin) && Dot(c[1], d) > 0.0) ||
                    (examined(curveEnds[1]) && OnSide(candidate.t, piece.m_dMax) && Dot(c[1], d) < 0.0) ||
                    (examined(uEdges[0]) && OnSide(candidate.u, patch.UMin()) && Dot(su, d) < 0.0) ||
                    (examined(uEdges[1]) && OnSide(candidate.u, patch.UMax()) && Dot(su, d) > 0.0) ||
                    (examined(vEdges[0]) && OnSide(candidate.v, patch.VMin()) && Dot(sv, d) < 0.0) ||
                    (examined(vEdges[1]) && OnSide(candidate.v, patch.VMax()) && Dot(sv, d) > 0.0);
  *keep = back;
  return kGxSuccess;
}

// Success with found false means no estimate; t, u and v are written only when found is true.
GxStatus GxEstimateSecondCrossing(const GxSurface& surface, const GxExtent2d& patch, const GxCurve& curve,
                                  const GxExtent1d& piece, const GxContactCandidate& candidate, bool* found, double* t,
                                  double* u, double* v) {
  *found = false;
  GxVector3d normal, c[3];
  GxStatus status = surface.ComputeUnitNormal(candidate.u, candidate.v, 1, 1, &normal);
  if (status == kGxSuccess) status = curve.Evaluate(candidate.t, 2, true, c);
  if (status != kGxSuccess) return status;
  // Goes on only if the curve runs within 20 degrees of the tangent plane. This also ensures a
  // nonzero C', which the divisions by speed2 need.
  if (!NearlyPerpendicular(c[1], normal, 20.0 * kDegree)) return kGxSuccess;
  GxVector3d tangent, sectionNormal, s, su, sv;
  double ks = 0.0;
  if ((status = surface.EvaluateNormalCurvature(candidate.u, candidate.v, 1, 1, c[1], &tangent, &ks, &sectionNormal)) !=
          kGxSuccess ||
      (status = surface.EvaluatePointAndTangents(candidate.u, candidate.v, 1, 1, &s, &su, &sv)) != kGxSuccess)
    return status;
  // The curve's curvature vector: the part of C'' across C', over |C'|^2.
  const double speed2 = c[1].SquaredLength();
  // For a circle of radius 2 run at speed 3, C'' has length 4.5, and 4.5 / 9 gives the curvature
  // 1/2.
  const GxVector3d k = (1.0 / speed2) * (c[2] - (Dot(c[2], c[1]) / speed2) * c[1]);
  // The plane of the tangent and the normal.
  const GxVector3d planeNormal = Cross(tangent, normal);
  if (planeNormal.SquaredLength() < kTiny) return kGxSuccess;
  GxVector3d pn = planeNormal;
  if ((status = pn.Normalize()) != kGxSuccess) return status;
  const double tolerance = 1e-12;
  const double kc = k.Length();
  // Below this curvature a side is treated as a line, which avoids dividing by almost zero. Two
  // lines offer no second crossing.
  const bool curveStraight = kc < 1e-12, surfaceStraight = std::fabs(ks) < 1e-12;
  if (curveStraight && surfaceStraight) return kGxSuccess;
  GxVector3d crossings[2];
  uint32_t kind = 0;
  if (!curveStraight && !surfaceStraight) {
    // k has length kc, so k / kc^2 reaches the centre at distance 1 / kc. The sign of ks selects
    // the side on which the surface's centre lies, while its radius takes the absolute value.
    const GxVector3d centreC = c[0] + (1.0 / (kc * kc)) * k, centreS = s + (1.0 / ks) * sectionNormal;
    status = GxIntersectCircleCircle(pn, centreC, 1.0 / kc, centreS, 1.0 / std::fabs(ks), tolerance, &kind, crossings);
  } else {
    // The straight side is the line through its point along the tangent.
    const GxVector3d& p = curveStraight ? c[0] : s;
    // Not normalised; the line parameters in ts are multiples of this same vector.
    const GxVector3d& d = curveStraight ? c[1] : tangent;
    const GxVector3d centre = curveStraight ? s + (1.0 / ks) * sectionNormal : c[0] + (1.0 / (kc * kc)) * k;
    const double r = curveStraight ? 1.0 / std::fabs(ks) : 1.0 / kc;
    double ts[2] = {0.0, 0.0};
    status = GxIntersectLineCircle(p, d, centre, pn, r, tolerance, &kind, ts);
    if (status == kGxSuccess) crossings[0] = p + ts[0] * d, crossings[1] = p + ts[1] * d;
  }
  if (status != kGxSuccess) return status;
  if (kind != 2) return kGxSuccess;
  // The crossing nearer to s belongs to the contact already known, so the farther one is taken.
  const GxVector3d& far =
      (crossings[0] - s).SquaredLength() >= (crossings[1] - s).SquaredLength() ? crossings[0] : crossings[1];
  // One offset from the surface point drives all three parameter steps, and clamping keeps the
  // estimate inside the piece and the patch.
  const GxVector3d d = far - s;
  *t = std::clamp(candidate.t + GxProjectionCoefficient(c[1], d), piece.m_dMin, piece.m_dMax);
  *u = std::clamp(candidate.u + GxProjectionCoefficient(su, d), patch.UMin(), patch.UMax());
  *v = std::clamp(candidate.v + GxProjectionCoefficient(sv, d), patch.VMin(), patch.VMax());
  *found = true;
  return kGxSuccess;
}

GxStatus GxIntersectIsoCurveWithSurface(const GxSurface& surface, const GxExtent2d& extent, const GxSurface& isoSurface,
                                        uint32_t direction, double value, double tolerance, double u0, double v0,
                                        double t0, GxIsoContact* contact) {
  *contact = GxIsoContact{};
  const GxIsoCurve iso(&isoSurface, direction, value, 1);
  GxExtent1d interval;
  iso.GetNaturalInterval(&interval);
  // A closed iso curve is not searched; the caller gets success with an empty contact.
  if (iso.IsClosed(interval, tolerance)) return kGxSuccess;
  bool found = false;
  GxPointSolveResult result;
  // The starting t0 may lie outside the iso curve's interval, so it is clamped first.
  GxStatus status = surface.IntersectCurveLocally(extent, iso, interval, tolerance, u0, v0,
                                                  std::clamp(t0, interval.m_dMin, interval.m_dMax), &found, &result);
  if (status != kGxSuccess || !found) return status;
  // The contact is filled only after both evaluations succeed. Its last value tells whether the
  // iso curve runs within 0.01 radians of the tangent plane there.
  GxVector3d c[2], n;
  if ((status = iso.Evaluate(result.t, 1, true, c)) != kGxSuccess ||
      (status = surface.ComputeUnitNormal(result.u, result.v, 1, 1, &n)) != kGxSuccess)
    return status;
  *contact = {true, result.t, result.u, result.v, result.distance, NearlyPerpendicular(c[1], n, 0.01)};
  return kGxSuccess;
}

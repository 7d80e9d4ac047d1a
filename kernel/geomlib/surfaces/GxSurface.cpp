/*
 * Supplies the base-class answers of a parametric surface: tangents, normals, degeneracy, closure
 * and parameter steps, all derived from point and partial-derivative evaluation. The base
 * evaluators themselves refuse, so the derived queries give useful answers once a kind overrides
 * them. Partials arrive as a grid with the v order running fastest: for first order d[0] is the
 * point, d[1] is Sv and d[2] is Su; for second order d[1], d[2], d[3], d[4] and d[6] are Sv, Svv,
 * Su, Suv and Suu. Tangent evaluation falls back on the normal, which evaluates partials directly
 * and so does not call back into it. The direction and parameter estimates then solve a small
 * linear system on those tangents.
 */
#include "geomlib/surfaces/GxSurface.h"

#include <algorithm>
#include <cmath>

namespace {

GxVector3d Diff(const GxVector3d& a, const GxVector3d& b) { return a - b; }

double MaxAbs(const GxVector3d& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

// Moves a coordinate 1e-8 of its range off the lower bound, or down from
// anywhere else.
double Nudge(double c, double lo, double hi) {
  // The step is relative to the range but the test for the lower bound is absolute: in a range
  // from 0 to 2, c = 0 becomes 2e-8 and c = 2 becomes 2 - 2e-8.
  const double step = 1e-8 * (hi - lo);
  return std::fabs(lo - c) < 1e-8 ? c + step : c - step;
}

// The two equations of du Su + dv Sv = w kept after dropping the
// coordinate of the normal's largest component.
void SelectRows(const GxVector3d& n, int* r1, int* r2) {
  // The determinant of the two kept rows equals, up to sign, the dropped component of Su x Sv, so
  // dropping the largest keeps the best conditioned pair. A normal along z keeps the x and y rows.
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (az > ax && az > ay) {
    *r1 = 0, *r2 = 1;
  } else if (ay > ax) {
    *r1 = 0, *r2 = 2;
  } else {
    *r1 = 1, *r2 = 2;
  }
}

double Coord(const GxVector3d& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Solves a1 du + b1 dv = c1 and a2 du + b2 dv = c2: dv by Cramer's rule, then du by substitution
// into one row. Rows (2, 0, 4) and (0, 1, 3) have determinant 2 and give dv = 6 / 2 = 3 and du = 4
// / 2 = 2.
GxStatus SolveRows(double a1, double b1, double c1, double a2, double b2, double c2, double* du, double* dv) {
  const double det = a1 * b2 - a2 * b1;
  // Written as a negated comparison so that a NaN determinant is refused as well.
  if (!(std::fabs(det) >= 1e-12)) return kGxBadArgument;
  *dv = (a1 * c2 - a2 * c1) / det;
  const double t = std::max(1e-12, std::fabs(*dv)) * 1e-12;
  // du is divided by the larger of a1 and a2 where possible, since a tiny divisor would magnify
  // the rounding error carried in by dv.
  if ((std::fabs(a1) > t && std::fabs(a1) > std::fabs(a2)) || std::fabs(a2) <= t) {
    *du = (c1 - *dv * b1) / a1;
    return kGxSuccess;
  }
  if (std::fabs(a2) <= 1e-12) return kGxBadArgument;
  *du = (c2 - *dv * b2) / a2;
  return kGxSuccess;
}

bool Inside(const GxExtent2d& d, double u, double v) {
  return u >= d.UMin() && u <= d.UMax() && v >= d.VMin() && v <= d.VMax();
}

}  // namespace

GxSurface::~GxSurface() = default;

// A kind that does not evaluate answers kGxNotAvailable (the iso-curves
// and the other forwarding curves pass it on).
GxStatus GxSurface::Evaluate(double, double, uint32_t, uint32_t, uint32_t, uint32_t, uint16_t, GxVector3d*) const {
  return kGxNotAvailable;
}

GxStatus GxSurface::EvaluateDerivatives(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                                        uint16_t totalOrder, GxVector3d* out) const {
  // IsDegenerateAt evaluates through this entry, while the tangent and normal queries call
  // Evaluate directly; a kind overriding just one of the two affects just those callers.
  return Evaluate(u, v, ou, ov, sideU, sideV, totalOrder, out);
}

GxStatus GxSurface::EvaluatePoint(double, double, GxVector3d*) const { return kGxNotAvailable; }

// With this empty domain Nudge has a zero step and returns its parameter unchanged.
GxExtent2d GxSurface::GetNaturalUVDomain() const { return GxExtent2d(0.0, 0.0, 0.0, 0.0); }

int32_t GxSurface::GetDegree(uint32_t) const { return kGxNoSurfaceDegree; }

GxStatus GxSurface::Copy(GxContext*, GxSurface**) const { return kGxBadArgument; }

GxStatus GxSurface::ApproximateByBSpline(GxContext*, const GxExtent2d*, const GxQmApproximationParams*,
                                         GxBSplineSurface** surface, void** auxiliary) const {
  // Both outputs are cleared before refusing, so a caller that looks at them after the failure
  // finds null.
  if (surface != nullptr) *surface = nullptr;
  if (auxiliary != nullptr) *auxiliary = nullptr;
  return kGxBadArgument;
}

namespace {

// Steps 2 to 5 of the tangent repairs on the partials d of (u, v): a short
// tangent is taken from just inside the domain, one still vanishing is
// built from the normal that normalAt gives (for the u tangent, then for
// the v tangent).
template <class NormalAt>
GxStatus RepairTangents(const GxSurface& s, double u, double v, uint32_t sideU, uint32_t sideV, GxVector3d* d,
                        GxVector3d* point, GxVector3d* su, GxVector3d* sv, NormalAt normalAt) {
  *point = d[0];
  *su = d[2];
  *sv = d[1];
  const GxExtent2d domain = s.GetNaturalUVDomain();
  // The limits are on squared lengths: 1e-12 here means a tangent shorter than 1e-6, and 1e-24 in
  // the loop below means one shorter than 1e-12.
  const bool shortU = su->SquaredLength() < 1e-12, shortV = sv->SquaredLength() < 1e-12;
  if (shortU || shortV) {
    // Both parameters move even when one tangent is short, and d is overwritten. The point was
    // copied out beforehand, so it stays the one at (u, v).
    const GxStatus status = s.Evaluate(Nudge(u, domain.UMin(), domain.UMax()), Nudge(v, domain.VMin(), domain.VMax()),
                                       1, 1, sideU, sideV, 0, d);
    if (status != kGxSuccess) return status;
    if (shortU) *su = d[2];
    if (shortV) *sv = d[1];
  }
  // The u tangent goes first, so that a rebuilt Su is already in place when Sv is built from it.
  for (uint32_t which = 0; which < 2; ++which) {
    GxVector3d& t = which == 0 ? *su : *sv;
    if (t.SquaredLength() >= 1e-24) continue;
    GxVector3d n;
    const GxStatus status = normalAt(which, &n);
    if (status != kGxSuccess) return status;
    // The factor order keeps Su, Sv and the normal right-handed: with Sv = y and n = z, y x z
    // gives Su = x, and z x x gives Sv = y. The rebuilt tangent takes its length from the other
    // one. A zero normal or a zero partner leaves it zero, still with success.
    t = which == 0 ? Cross(*sv, n) : Cross(n, *su);
  }
  return kGxSuccess;
}

}  // namespace

GxStatus GxSurface::EvaluatePointAndTangents(double u, double v, uint32_t sideU, uint32_t sideV, GxVector3d* point,
                                             GxVector3d* su, GxVector3d* sv) const {
  GxVector3d d[4];
  const GxStatus status = Evaluate(u, v, 1, 1, sideU, sideV, 0, d);
  if (status != kGxSuccess) return status;
  // The fallback normal is taken at the caller's own parameters, not at the nudged ones.
  return RepairTangents(*this, u, v, sideU, sideV, d, point, su, sv,
                        [&](uint32_t, GxVector3d* n) { return ComputeUnitNormal(u, v, 1, 1, n); });
}

GxStatus GxSurface::EvaluatePointAndTangentsWithExtension(double u, double v, uint32_t sideU, uint32_t sideV,
                                                          GxVector3d* point, GxVector3d* su, GxVector3d* sv,
                                                          bool extend) const {
  GxVector3d d[4];
  const GxStatus status = EvaluateWithExtension(u, v, 1, 1, sideU, sideV, 0, extend, d);
  if (status != kGxSuccess) return status;
  const GxExtent2d domain = GetNaturalUVDomain();
  return RepairTangents(*this, u, v, sideU, sideV, d, point, su, sv, [&](uint32_t which, GxVector3d* n) {
    // Just the parameter whose tangent is being rebuilt is pulled into the domain; the other may
    // stay on the extension. In a domain from 0 to 1, u = 1.2 is read as 1 for the u tangent and
    // stays 1.2 for the v tangent.
    const double cu = which == 0 ? std::clamp(u, domain.UMin(), domain.UMax()) : u;
    const double cv = which == 1 ? std::clamp(v, domain.VMin(), domain.VMax()) : v;
    return ComputeUnitNormalWithExtension(cu, cv, 1, 1, extend, n);
  });
}

GxStatus GxSurface::EvaluateSecondDerivatives(double u, double v, uint32_t sideU, uint32_t sideV, GxVector3d* point,
                                              GxVector3d* su, GxVector3d* sv, GxVector3d* suv, GxVector3d* suu,
                                              GxVector3d* svv) const {
  GxVector3d d[9];
  GxStatus status = Evaluate(u, v, 2, 2, sideU, sideV, 0, d);
  if (status != kGxSuccess) return status;
  *point = d[0], *sv = d[1], *svv = d[2], *su = d[3], *suv = d[4], *suu = d[6];
  const GxExtent2d domain = GetNaturalUVDomain();
  const bool shortU = su->SquaredLength() < 1e-24, shortV = sv->SquaredLength() < 1e-24;
  if (shortU) {
    // Su vanishes along a line of constant v that has shrunk to a point, so moving v, not u,
    // leaves that line. The second derivatives involving u are taken from the same place to match
    // the new Su.
    status = Evaluate(u, Nudge(v, domain.VMin(), domain.VMax()), 2, 2, sideU, sideV, 0, d);
    if (status != kGxSuccess) return status;
    *su = d[3], *suv = d[4], *suu = d[6];
  }
  if (shortV) {
    // The mirror case moves u. When both tangents were short, the mixed derivative from this
    // evaluation is the one kept.
    status = Evaluate(Nudge(u, domain.UMin(), domain.UMax()), v, 2, 2, sideU, sideV, 0, d);
    if (status != kGxSuccess) return status;
    *sv = d[1], *suv = d[4], *svv = d[2];
  }
  GxVector3d n;
  if (su->SquaredLength() < 1e-24) {
    status = ComputeUnitNormal(u, v, 1, 1, &n);
    if (status != kGxSuccess) return status;
    *su = Cross(*sv, n);
    // A tangent that cannot be rebuilt is an error here, unlike in the first-order evaluators,
    // which hand back the zero vector.
    if (su->SquaredLength() < 1e-24) return kGxBadArgument;
  }
  if (sv->SquaredLength() < 1e-24) {
    status = ComputeUnitNormal(u, v, 1, 1, &n);
    if (status != kGxSuccess) return status;
    *sv = Cross(n, *su);
    if (sv->SquaredLength() < 1e-24) return kGxBadArgument;
  }
  return kGxSuccess;
}

GxStatus GxSurface::ComputeUnitNormal(double u, double v, uint32_t sideU, uint32_t sideV, GxVector3d* normal) const {
  GxVector3d d[4];
  GxStatus status = Evaluate(u, v, 1, 1, sideU, sideV, 0, d);
  if (status != kGxSuccess) return status;
  // The limit grows with the distance from the origin, as rounding in the coordinates does: a
  // largest coordinate of 999 gives 1e-9.
  const double t = (MaxAbs(d[0]) + 1.0) * 1e-12;
  GxVector3d n = Cross(d[2], d[1]);
  if (n.SquaredLength() >= t * t) {
    status = n.Normalize();
    if (status == kGxSuccess) *normal = n;
    return status;
  }
  // Ten passes of a growing neighbourhood: 1e-8 ... 0.1, then 0.2 and 0.4.
  const GxExtent2d domain = GetNaturalUVDomain();
  const double su = sideU != 0 ? 1.0 : -1.0, sv = sideV != 0 ? 1.0 : -1.0;
  static constexpr double kSteps[] = {1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 0.2, 0.4};
  for (double h : kSteps) {
    // The first trial steps towards the requested sides, the next four along the diagonals. Each
    // changes u and v together, so it leaves a singular line of either direction. The steps are
    // absolute parameter distances, not fractions of the domain.
    const double pairs[5][2] = {{u + h * su, v + h * sv}, {u + h, v + h}, {u - h, v - h}, {u - h, v + h}, {u + h, v - h}};
    for (const auto& pair : pairs) {
      if (!Inside(domain, pair[0], pair[1])) continue;
      // A neighbour that fails to evaluate is passed over, so one bad sample does not end the
      // search.
      if (Evaluate(pair[0], pair[1], 1, 1, sideU, sideV, 0, d) != kGxSuccess) continue;
      n = Cross(d[2], d[1]);
      if (n.SquaredLength() > t * t && n.Normalize() == kGxSuccess) {
        *normal = n;
        return kGxSuccess;
      }
    }
  }
  *normal = {};
  // Success with a zero vector means that no neighbour had a usable normal; callers have to test
  // the length before dividing by it.
  return kGxSuccess;
}

GxStatus GxSurface::ComputeNormalAtDegeneracy(double u, double v, GxVector3d* normal) const {
  uint32_t direction = 0;
  const uint32_t degenerate = IsDegenerateAt(u, v, &direction, nullptr, false);
  // The answer shares one integer with the status codes: 0 is regular, 1 is degenerate, and
  // anything else is an evaluation failure to pass on.
  if (degenerate != 1) return degenerate == 0 ? kGxBadArgument : degenerate;
  const GxExtent2d d = GetNaturalUVDomain();
  GxVector3d sum;
  for (uint32_t k = 0; k < 17; ++k) {
    double a, b;
    // Direction 1 means Sv vanishes, so the line of constant u has collapsed. The samples sit on a
    // neighbouring line one hundredth of the u range away, stepping inwards if that would pass the
    // upper end, and run along v.
    if (direction == 1) {
      const double step = (d.UMax() - d.UMin()) / 100.0;
      a = u + step > d.UMax() ? u - step : u + step;
      // Dividing by 17 while k stops at 16 leaves out the upper end, so on a closed ring the
      // normal at the join is not counted twice.
      b = std::clamp(d.VMin() + (d.VMax() - d.VMin()) * k / 17.0, d.VMin(), d.VMax());
    } else {
      const double step = (d.VMax() - d.VMin()) / 100.0;
      b = v + step > d.VMax() ? v - step : v + step;
      a = std::clamp(d.UMin() + (d.UMax() - d.UMin()) * k / 17.0, d.UMin(), d.UMax());
    }
    GxVector3d n;
    const GxStatus status = ComputeUnitNormal(a, b, 1, 1, &n);
    if (status != kGxSuccess) return status;
    sum += n;
  }
  // Normals that cancel around the ring define no direction.
  if (sum.SquaredLength() < 1e-24) return kGxDegenerate;
  sum.Normalize();
  *normal = sum;
  return kGxSuccess;
}

uint32_t GxSurface::IsDegenerateAt(double u, double v, uint32_t* direction, const double* tolerance, bool quick) const {
  GxVector3d d[4];
  const GxStatus status = EvaluateDerivatives(u, v, 1, 1, 1, 1, 0, d);
  if (status != kGxSuccess) return status;
  // The first limit is compared with a squared length, so the default 1e-6 means a tangent shorter
  // than 1e-3; the second is compared with a plain length. A given tolerance serves as both.
  const double a = tolerance != nullptr ? *tolerance : 1e-6, b = tolerance != nullptr ? *tolerance : 1e-10;
  const GxExtent2d domain = GetNaturalUVDomain();
  // Speed times range estimates the length swept across the domain, which makes the test
  // independent of how the parameters are scaled. With |Su| = 1e-4 and a u range of 10, lu is
  // 1e-3, and u counts as degenerate only if lv exceeds 1e3.
  const double lu = d[2].Length() * (domain.UMax() - domain.UMin());
  const double lv = d[1].Length() * (domain.VMax() - domain.VMin());
  // The quick form trusts the tangent length alone. As u is tested first, a point where both
  // tangents vanish reports direction 0.
  if (d[2].SquaredLength() < a && (quick || lu < 1e-6 * lv || lu < b)) {
    if (direction != nullptr) *direction = 0;
    return 1;
  }
  if (d[1].SquaredLength() < a && (quick || lv < 1e-6 * lu || lv < b)) {
    if (direction != nullptr) *direction = 1;
    return 1;
  }
  return 0;
}

namespace {

// The six boundary pairs of a closure test across the direction.
void BoundaryPair(const GxExtent2d& r, uint32_t direction, int k, double a[2], double b[2]) {
  // Both callers run k from 1 to 6, so the samples lie at 1/7 to 6/7 and avoid the corners.
  const double t = k / 7.0;
  const double ut = std::clamp(r.UMin() + t * (r.UMax() - r.UMin()), r.UMin(), r.UMax());
  const double vt = std::clamp(r.VMin() + t * (r.VMax() - r.VMin()), r.VMin(), r.VMax());
  if (direction == 0) {
    a[0] = r.UMin(), a[1] = vt, b[0] = r.UMax(), b[1] = vt;
  } else {
    a[0] = ut, a[1] = r.VMin(), b[0] = ut, b[1] = r.VMax();
  }
}

bool Differ(const GxVector3d& a, const GxVector3d& b, double limit) { return Diff(a, b).SquaredLength() > limit * limit; }

}  // namespace

uint32_t GxSurface::IsPositionClosedInDirection(const GxExtent2d& r, uint32_t direction, const double* tolerance) const {
  bool collapsed = true;
  for (int k = 1; k <= 6; ++k) {
    double a[2], b[2];
    BoundaryPair(r, direction, k, a, b);
    GxVector3d pa, pb, pm;
    EvaluatePoint(a[0], a[1], &pa);
    EvaluatePoint(b[0], b[1], &pb);
    // The default limit is a thousand times looser than that of IsClosedInDirection: a largest
    // coordinate of 99 gives 1e-7 here and 1e-10 there.
    const double limit = tolerance != nullptr ? *tolerance : (MaxAbs(pb) + 1.0) * 1e-12 * 1000.0;
    if (Differ(pa, pb, limit)) return 0;
    if (collapsed) {
      // The midpoint tells a real loop from a line shrunk to a point, whose ends coincide
      // trivially. One sample that moves away is enough, after which the check is skipped.
      EvaluatePoint(0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), &pm);
      if (Differ(pm, pa, limit) || Differ(pm, pb, limit)) collapsed = false;
    }
  }
  // A boundary line that has collapsed onto one point closes nothing.
  return collapsed ? 0 : 1;
}

bool GxSurface::GetPeriod(uint32_t direction, double* period, const double* tolerance) const {
  const GxExtent2d d = GetNaturalUVDomain();
  // The range width is stored whether or not the surface is closed; the return value says if it is
  // a period.
  if (period != nullptr) *period = direction == 0 ? d.UMax() - d.UMin() : d.VMax() - d.VMin();
  return IsClosedInDirection(d, direction, tolerance) == 1;
}

uint32_t GxSurface::HasSeamInDirection(const GxExtent2d& domain, uint32_t direction, const double* tolerance) const {
  // A seam needs matching positions only, while GetPeriod also compares the tangents.
  return direction <= 1 && IsPositionClosedInDirection(domain, direction, tolerance) == 1 ? 1 : 0;
}

uint32_t GxSurface::IsClosedInDirection(const GxExtent2d& r, uint32_t direction, const double* tolerance) const {
  uint32_t collapses = 0;
  for (int k = 1; k <= 6; ++k) {
    double a[2], b[2];
    BoundaryPair(r, direction, k, a, b);
    GxVector3d da[4], db[4];
    if (Evaluate(a[0], a[1], 1, 1, 1, 1, 0, da) != kGxSuccess || Evaluate(b[0], b[1], 1, 1, 1, 1, 0, db) != kGxSuccess) {
      return 0;
    }
    const double limit = tolerance != nullptr ? std::fabs(*tolerance) : (MaxAbs(db[0]) + 1.0) * 1e-12;
    if (Differ(da[0], db[0], limit)) return 0;
    // The sign of the tolerance is a switch and its magnitude is the limit. A negative one skips
    // the derivative in the closing direction, so a crease across the seam is accepted.
    const bool negative = tolerance != nullptr && *tolerance < 0.0;
    for (int which : {1, 2}) {
      if (negative && ((which == 1 && direction == 1) || (which == 2 && direction == 0))) continue;
      // Tangents differing in length alone still match, since they are compared again as unit
      // vectors: (2, 0, 0) and (3, 0, 0) both become (1, 0, 0).
      if (Differ(da[which], db[which], limit)) {
        GxStatus status = da[which].Normalize();
        if (status == kGxSuccess) status = db[which].Normalize();
        if (status != kGxSuccess) return status;
        if (Differ(da[which], db[which], limit)) return 0;
      }
    }
    const GxVector3d& along = direction == 0 ? da[2] : da[1];
    const double width = direction == 0 ? r.UMax() - r.UMin() : r.VMax() - r.VMin();
    // Three of the six samples with almost no extent in the closing direction are enough to treat
    // it as collapsed rather than closed.
    if (along.SquaredLength() * width * width < 2.0 * limit * limit && ++collapses >= 3) return 0;
  }
  return 1;
}

GxStatus GxSurface::ComputeUVDirections(double u, double v, uint32_t sideU, uint32_t sideV, uint32_t count,
                                        const GxVector3d* vectors, double (*uv)[2]) const {
  // Null arrays are accepted when there is nothing to convert.
  if (count > 0 && (vectors == nullptr || uv == nullptr)) return kGxBadArgument;
  GxVector3d p, su, sv;
  const GxStatus status = EvaluatePointAndTangents(u, v, sideU, sideV, &p, &su, &sv);
  if (status != kGxSuccess) return status;
  return GxDecomposeInTangentBasis(su, sv, count, vectors, uv);
}

GxStatus GxSurface::ComputeUVDirectionsWithExtension(double u, double v, uint32_t sideU, uint32_t sideV,
                                                     uint32_t count, const GxVector3d* vectors, double (*uv)[2],
                                                     bool extend) const {
  if (count > 0 && (vectors == nullptr || uv == nullptr)) return kGxBadArgument;
  GxVector3d p, su, sv;
  const GxStatus status = EvaluatePointAndTangentsWithExtension(u, v, sideU, sideV, &p, &su, &sv, extend);
  if (status != kGxSuccess) return status;
  return GxDecomposeInTangentBasis(su, sv, count, vectors, uv);
}

GxStatus GxSurface::EstimateUVOfPoints(double u, double v, uint32_t sideU, uint32_t sideV, uint32_t count,
                                       const GxVector3d* points, double (*uv)[2]) const {
  GxVector3d p, su, sv;
  GxStatus status = EvaluatePointAndTangents(u, v, sideU, sideV, &p, &su, &sv);
  if (status != kGxSuccess) return status;
  if (su.SquaredLength() < 1e-24 || sv.SquaredLength() < 1e-24) {
    // Without two usable tangents no step can be estimated, so each point gets the starting
    // parameters and the call succeeds.
    for (uint32_t i = 0; i < count; ++i) uv[i][0] = u, uv[i][1] = v;
    return kGxSuccess;
  }
  GxVector3d n = Cross(su, sv);
  if (n.SquaredLength() < 1e-24) {
    status = ComputeUnitNormal(u, v, sideU, sideV, &n);
    if (status != kGxSuccess) return status;
  }
  status = n.Normalize();
  if (status != kGxSuccess) return status;
  int r1, r2;
  SelectRows(n, &r1, &r2);
  for (uint32_t i = 0; i < count; ++i) {
    GxVector3d w;
    GxProjectVectorOntoTangentPlane(points[i] - p, &w, n);
    // Scaling a whole equation leaves its solution alone but lets the absolute determinant limit
    // in SolveRows work for small tangents: the row (0, 0.003, 0.004) becomes (0, 0.6, 0.8), and
    // dv is 4/3 either way.
    GxVector3d row1{Coord(su, r1), Coord(sv, r1), Coord(w, r1)}, row2{Coord(su, r2), Coord(sv, r2), Coord(w, r2)};
    row1.Normalize();
    row2.Normalize();
    double du = 0, dv = 0;
    if (SolveRows(row1.x, row1.y, row1.z, row2.x, row2.y, row2.z, &du, &dv) != kGxSuccess) return kGxBadArgument;
    // This is a single first-order step, exact for a plane with linear parameters, and it is not
    // clamped to the domain.
    uv[i][0] = u + du;
    uv[i][1] = v + dv;
  }
  return kGxSuccess;
}

GxVector3d GxProjectVectorOntoTangentPlane(const GxVector3d& w, GxVector3d* out, const GxVector3d& n) {
  // (n x w) x n is w without its part along n, scaled by |n| squared, so n need not have unit
  // length. A w parallel to n gives the zero vector.
  GxVector3d b = Cross(Cross(n, w), n);
  if (b.SquaredLength() < 1e-24) {
    *out = {};
    return *out;
  }
  b = (1.0 / b.Length()) * b;
  *out = Dot(w, b) * b;
  return *out;
}

GxStatus GxDecomposeInTangentBasis(GxVector3d su, GxVector3d sv, uint32_t count, const GxVector3d* vectors,
                                   double (*uv)[2]) {
  if (su.SquaredLength() < 1e-24 || sv.SquaredLength() < 1e-24) {
    for (uint32_t i = 0; i < count; ++i) uv[i][0] = uv[i][1] = 0.0;
    return kGxSuccess;
  }
  // Short tangents are scaled up together so that the system stays well
  // conditioned; the components are scaled back at the end.
  double s = 1.0, t = 1.0;
  if (su.SquaredLength() < 1e-12) s = su.Length(), su.Normalize();
  if (sv.SquaredLength() < 1e-12) t = sv.Length(), sv.Normalize();
  if (s != 1.0 || t != 1.0) {
    // Both tangents end up divided by the same length, the smaller of s and t, which keeps their
    // ratio. With |Su| = 1e-8 and Sv of ordinary size, s = 1e-8 and t = 1, so r = 1e-8, Sv is
    // multiplied by 1e8 and t becomes 1e-8.
    const double r = s / t;
    if (r > 1.0) {
      su = r * su;
      s = t;
    } else {
      sv = (1.0 / r) * sv;
      t = s;
    }
  }
  GxVector3d n = Cross(su, sv);
  if (n.SquaredLength() < 1e-24) return kGxBadArgument;
  int r1, r2;
  SelectRows(n, &r1, &r2);
  n.Normalize();
  for (uint32_t i = 0; i < count; ++i) {
    if (vectors[i].SquaredLength() < 1e-24) {
      uv[i][0] = uv[i][1] = 0.0;
      continue;
    }
    GxVector3d w;
    GxProjectVectorOntoTangentPlane(vectors[i], &w, n);
    double du = 0, dv = 0;
    if (SolveRows(Coord(su, r1), Coord(sv, r1), Coord(w, r1), Coord(su, r2), Coord(sv, r2), Coord(w, r2), &du, &dv) !=
        kGxSuccess) {
      return kGxBadArgument;
    }
    // The solved components belong to the scaled tangents. With Su = (1e-8, 0, 0), the vector (1,
    // 0, 0) solves to du = 1 and is returned as 1e8.
    uv[i][0] = du / s;
    uv[i][1] = dv / t;
  }
  return kGxSuccess;
}

// Applies the chain rule to a curve running in the parameter plane: d1 and d2 hold the first and
// second derivatives of its (u, v). With d1 = (1, 2) the weights of Suu, Suv and Svv are 1, 4 and
// 4. The result is both stored and returned.
GxVector3d GxComposeSecondDerivative(GxVector3d* out, const double d1[2], const double d2[2], const GxVector3d& su,
                                     const GxVector3d& sv, const GxVector3d& suv, const GxVector3d& suu,
                                     const GxVector3d& svv) {
  *out = (d1[0] * d1[0]) * suu + (2.0 * d1[0] * d1[1]) * suv + (d1[1] * d1[1]) * svv + d2[0] * su + d2[1] * sv;
  return *out;
}

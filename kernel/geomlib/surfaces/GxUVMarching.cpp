/*
 * Traces a model-space curve through a surface's uv space one step at a time and collects the
 * result as cubic B-spline curves. A step predicts the next uv from the last record's velocity,
 * corrects it by projecting the curve point, and keeps it only if the point lies on the surface
 * normal there. Two such records define a Hermite cubic, which is checked at inner samples, has
 * its tangents flattened along domain edges, and joins a Bezier chain. The unit normal passes from
 * step to step through the caller, so steps must follow the curve in order. The chain holds its
 * segments until a gap or a call to Flush, so the last run needs an explicit Flush.
 */
#include "geomlib/surfaces/GxUVMarching.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxHermiteCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxOffsetSurface.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// The null result for other classes is what callers branch on to choose between the extending
// B-spline calls and the general surface calls.
const GxBSplineSurface* AsBSpline(const GxSurface& surface) {
  return surface.IsKindOf(kGxClassBSplineSurface) ? static_cast<const GxBSplineSurface*>(&surface) : nullptr;
}

void ClampInto(const GxExtent2d& domain, double* u, double* v) {
  *u = std::clamp(*u, domain.UMin(), domain.UMax());
  *v = std::clamp(*v, domain.VMin(), domain.VMax());
}

// Brings x within half a period of the reference.
double WrapNear(double x, double reference, double period) {
  // The floor leaves x in [reference, reference + period), and the next line moves the upper half
  // down one period. With x = 9.8, reference = 0.1 and period = 10 the floor changes nothing, then
  // 9.7 > 5 gives -0.2. The period must not be zero.
  x -= std::floor((x - reference) / period) * period;
  if (x - reference > 0.5 * period) x -= period;
  return x;
}

double Width(const GxExtent2d& d, uint32_t direction) {
  return direction == 0 ? d.UMax() - d.UMin() : d.VMax() - d.VMin();
}

// The local projection of the marching step: feet found farther than 100
// times the tolerance do not count.
GxStatus ProjectLocally(const GxSurface& surface, const GxExtent2d& domain, const GxVector3d& q, double u0, double v0,
                        double tolerance, bool* found, GxPointSolveResult* result) {
  // A failing projection counts as no foot and the status returned is success, so the caller goes
  // on to the global search instead of giving up. The negated comparison below also discards a NaN
  // distance.
  const GxStatus status = surface.ProjectPointLocally(domain, q, u0, v0, found, result);
  if (status != kGxSuccess) *found = false;
  if (*found && !(result->distance <= 100.0 * tolerance)) *found = false;
  return kGxSuccess;
}

}  // namespace

void GxClampUVPoint(const GxExtent2d& domain, const GxUVMarchMode& mode, double uv[2], const double* reference) {
  const double lo[2] = {domain.UMin(), domain.VMin()}, hi[2] = {domain.UMax(), domain.VMax()};
  const bool closed[2] = {mode.closedU, mode.closedV};
  for (uint32_t k = 0; k < 2; ++k) {
    // Periodic wrapping applies only to a closed direction in periodic mode; otherwise the
    // coordinate is clamped. The width test below keeps WrapNear from dividing by zero on an empty
    // range.
    if (!mode.periodic || !closed[k]) {
      uv[k] = std::clamp(uv[k], lo[k], hi[k]);
    } else if (reference != nullptr && hi[k] > lo[k]) {
      uv[k] = WrapNear(uv[k], reference[k], hi[k] - lo[k]);
    }
  }
}

bool GxUVPointInDomain(const GxExtent2d& domain, const double uv[2], const GxUVMarchMode& mode, double tolerance) {
  const bool testU = !mode.periodic || !mode.closedU, testV = !mode.periodic || !mode.closedV;
  if (testU && !(domain.UMin() <= uv[0] + tolerance && uv[0] - tolerance <= domain.UMax())) return false;
  return !testV || (domain.VMin() <= uv[1] + tolerance && uv[1] - tolerance <= domain.VMax());
}

bool GxUVPointOnBoundary(const GxExtent2d& domain, const double uv[2], const GxUVMarchMode& mode, double tolerance) {
  const bool testU = !mode.periodic || !mode.closedU, testV = !mode.periodic || !mode.closedV;
  // Each test measures the distance to the edge's whole line, so a point far outside in v still
  // counts when its u is at UMin. Use GxUVPointInDomain first where that matters. The comparison
  // is strict, so a tolerance of 0 matches nothing.
  if (testU && (std::fabs(uv[0] - domain.UMin()) < tolerance || std::fabs(uv[0] - domain.UMax()) < tolerance))
    return true;
  return testV && (std::fabs(uv[1] - domain.VMin()) < tolerance || std::fabs(uv[1] - domain.VMax()) < tolerance);
}

GxStatus GxEvaluateUVPoint(const GxSurface& surface, double u, double v, bool extend, GxVector3d* point,
                           GxVector3d* su, GxVector3d* sv) {
  GxVector3d d[4];
  const GxBSplineSurface* bspline = AsBSpline(surface);
  GxStatus status;
  if (bspline != nullptr) {
    status = bspline->EvaluateWithExtension(u, v, 1, 1, 1, 1, 0, extend, d);
  } else {
    // The clamp uses the surface's natural domain, which may differ from the domain a caller is
    // marching in. With extend set, other surface classes are evaluated at the raw parameters.
    if (!extend) ClampInto(surface.GetNaturalUVDomain(), &u, &v);
    status = surface.Evaluate(u, v, 1, 1, 1, 1, 0, d);
  }
  if (status != kGxSuccess) return status;
  // The derivative array holds the point, then the v partial, then the u partial, hence su from
  // d[2] and sv from d[1].
  if (point != nullptr) *point = d[0];
  if (su != nullptr) *su = d[2];
  if (sv != nullptr) *sv = d[1];
  return kGxSuccess;
}

GxStatus GxUVUnitNormal(const GxSurface& surface, double u, double v, bool extend, GxVector3d* normal) {
  const GxBSplineSurface* bspline = AsBSpline(surface);
  if (bspline != nullptr) return bspline->ComputeUnitNormalWithExtension(u, v, 1, 1, extend, normal);
  // Surfaces that are not B-splines are clamped here even when extend is set, unlike in
  // GxEvaluateUVPoint.
  ClampInto(surface.GetNaturalUVDomain(), &u, &v);
  return surface.ComputeUnitNormal(u, v, 1, 1, normal);
}

GxStatus GxUVDirection(const GxSurface& surface, double u, double v, bool extend, const GxVector3d& vector,
                       double* du, double* dv) {
  GxVector3d su, sv;
  const GxStatus status = GxEvaluateUVPoint(surface, u, v, extend, nullptr, &su, &sv);
  if (status != kGxSuccess) return status;
  // Solves the least-squares normal equations by Cramer's rule. With Su = (2,0,0), Sv = (0,4,0)
  // and vector (2,4,5): e = 4, f = 0, g = 16, det = 64, a = 4, b = 16, so du = 1 and dv = 1. The
  // part along the normal, 5, drops out.
  const double e = Dot(su, su), f = Dot(su, sv), g = Dot(sv, sv);
  const double det = e * g - f * f;
  // det / (e * g) is the squared sine of the angle between Su and Sv, so the limit is a sine of
  // about 1e-12 whatever the parameter scale. The second test covers a zero partial, where both
  // sides of the first vanish, and NaN fails too.
  if (!(det > 1e-24 * (e * g)) || !(det > 0.0)) return kGxDegenerate;
  const double a = Dot(su, vector), b = Dot(sv, vector);
  *du = (a * g - b * f) / det;
  *dv = (b * e - a * f) / det;
  return std::isfinite(*du) && std::isfinite(*dv) ? kGxSuccess : kGxDegenerate;
}

bool GxIsOnNormalLine(const GxVector3d& p, const GxVector3d& n, const GxVector3d& q, double tolerance,
                      double* squaredDistance) {
  *squaredDistance = 0.0;
  // Dividing by the squared length lets n have any nonzero length. For p = 0, n = (0,0,2), q =
  // (0.001,0,5) the factor is 10 / 4 = 2.5, the foot is (0,0,5) and q is 0.001 off the line,
  // however far it is from p.
  const GxVector3d foot = p + (Dot(q - p, n) / n.SquaredLength()) * n;
  if (!((foot - q).Length() < tolerance)) return false;
  *squaredDistance = (q - p).SquaredLength();
  return true;
}

GxStatus GxTestCurvePointOverUV(const GxSurface& surface, const GxExtent2d& domain, double u, double v,
                                const GxVector3d& q, double tolerance, const GxUVMarchMode& mode, bool* found,
                                GxStatus* reason, double* squaredDistance) {
  *found = false;
  *squaredDistance = 0.0;
  double uv[2] = {u, v};
  if (!mode.extend) GxClampUVPoint(domain, mode, uv, nullptr);
  GxVector3d p, su, sv, n;
  GxStatus status = GxEvaluateUVPoint(surface, uv[0], uv[1], mode.extend, &p, &su, &sv);
  if (status == kGxSuccess) n = Cross(su, sv);
  // Fallbacks for a failed evaluation or a vanishing cross product, as at a pole. The point is
  // evaluated again without extension only if it failed; the normal then comes from the unit
  // normal, and last from the degenerate-point routine. The status is tested first because n is
  // not computed after a failure.
  if (status != kGxSuccess || n.SquaredLength() < 1e-24) {
    if (status != kGxSuccess && (status = GxEvaluateUVPoint(surface, uv[0], uv[1], false, &p, nullptr, nullptr)) != kGxSuccess)
      return status;
    if ((status = GxUVUnitNormal(surface, uv[0], uv[1], false, &n)) != kGxSuccess) return status;
    if (n.SquaredLength() < 1e-24 && (status = surface.ComputeNormalAtDegeneracy(uv[0], uv[1], &n)) != kGxSuccess)
      return status;
  }
  if (!(n.SquaredLength() > 0.0)) return kGxDegenerate;
  if (GxIsOnNormalLine(p, n, q, tolerance, squaredDistance)) {
    *found = true;
    return kGxSuccess;
  }
  // The reason is judged at the uv passed in, not the clamped copy. A point on an edge counts as
  // off the domain, because a prediction clamped onto the edge usually means the curve is leaving
  // there.
  const double at[2] = {u, v};
  *reason = GxUVPointInDomain(domain, at, mode, 0.0) && !GxUVPointOnBoundary(domain, at, mode, 1e-6) ? kGxUVOffSurface
                                                                                                     : kGxUVOffDomain;
  return kGxSuccess;
}

GxStatus GxMarchCurvePoint(GxSurface& marching, const GxSurface& surface, const GxExtent2d& domain,
                           const GxCurve& curve, double tolerance, double tA, const GxUVRecord& a, double tB,
                           GxUVRecord* b, double* squaredDistance, GxVector3d* normal, const double* cap,
                           const GxUVMarchMode& mode) {
  // The prediction, kept at the start where the surface folds over.
  double uv[2] = {a.u + (tB - tA) * a.du, a.v + (tB - tA) * a.dv};
  if (!mode.extend) GxClampUVPoint(domain, mode, uv, nullptr);
  GxVector3d nb;
  // The caller must supply in normal the surface normal at a. A predicted normal pointing the
  // other way means the step went past a fold, so the search starts again from a.
  if (GxUVUnitNormal(surface, uv[0], uv[1], true, &nb) == kGxSuccess && Dot(nb, *normal) < 0.0) {
    uv[0] = a.u;
    uv[1] = a.v;
  }
  GxVector3d cd[2];
  GxStatus status = curve.Evaluate(tB, 1, true, cd);
  if (status != kGxSuccess) return status;
  const GxVector3d& q = cd[0];
  bool found = false;
  GxStatus reason = kGxUVOffSurface;
  double d2 = 0.0;
  // This test also sets the reason that is returned if no foot is found at all, since the loop
  // below tests again only after it has one.
  if ((status = GxTestCurvePointOverUV(surface, domain, uv[0], uv[1], q, tolerance, mode, &found, &reason, &d2)) !=
      kGxSuccess)
    return status;

  // The local projection from the prediction, a coordinate beyond the
  // domain in a closed direction brought into it by whole periods first
  // and the foot brought back within half a period of the prediction.
  GxPointSolveResult result;
  double start[2] = {uv[0], uv[1]};
  bool wrapped[2] = {false, false};
  const double lo[2] = {domain.UMin(), domain.VMin()}, hi[2] = {domain.UMax(), domain.VMax()};
  for (uint32_t k = 0; k < 2; ++k) {
    const double w = hi[k] - lo[k];
    if (!(w > 0.0) || (start[k] >= lo[k] && start[k] <= hi[k])) continue;
    // Periodic mode trusts the caller's closed flags; otherwise the surface itself is asked.
    const bool closed = mode.periodic ? (k == 0 ? mode.closedU : mode.closedV)
                                      : surface.IsClosedInDirection(domain, k, nullptr) == 1;
    if (!closed) continue;
    // For the range [0, 10] and a prediction of -0.5 the floor is -1, so the projection starts at
    // 9.5. A foot at 9.6 is later wrapped back to -0.4, which keeps the uv curve continuous across
    // the seam.
    start[k] -= std::floor((start[k] - lo[k]) / w) * w;
    wrapped[k] = true;
  }
  (void)ProjectLocally(surface, domain, q, start[0], start[1], tolerance, &found, &result);
  if (found) {
    if (wrapped[0]) result.u = WrapNear(result.u, uv[0], Width(domain, 0));
    if (wrapped[1]) result.v = WrapNear(result.v, uv[1], Width(domain, 1));
  }
  // The value 2 means no degenerate direction; 0 is u and 1 is v.
  uint32_t degenerateDirection = 2;
  const double* degenerateTolerance = cap;
  if (found) {
    uint32_t direction = 0;
    // Where a direction collapses to a point, the projection cannot determine that coordinate, so
    // the predicted value replaces it.
    if (surface.IsDegenerateAt(result.u, result.v, &direction, degenerateTolerance, false) == 1) {
      degenerateDirection = direction;
      if (direction == 0) result.u = uv[0];
      else result.v = uv[1];
    }
  }

  // At most two passes, the second (or a first without a local foot) over
  // the whole domain.
  bool accepted = false;
  for (uint32_t pass = 0; pass < 2 && !accepted; ++pass) {
    bool global = false;
    uint32_t globalCount = 0;
    // The global search runs at most once: either in the first pass, when there is no local foot,
    // or in the second, after the local foot was turned down.
    if (!found) {
      GxSolutionArray solutions;
      const GxBSplineSurface* bspline = AsBSpline(surface);
      status = bspline != nullptr
                   ? bspline->ProjectPointWithExtension(domain, 3, q, 1e-12, nullptr, true, mode.extend, solutions)
                   : kGxBadArgument;
      if (status != kGxSuccess || bspline == nullptr) {
        // Discards whatever the extending projection may have left, so the general solver starts
        // from an empty list.
        solutions.Empty();
        status = surface.SolvePointDistance(domain, GxFeetProblemType(surface), q, 1e-12, nullptr, true, solutions);
        if (status != kGxSuccess) return status;
      }
      global = true;
      globalCount = solutions.GetCount();
      double best = 1e300;
      for (uint32_t k = 0; k < solutions.GetCount(); ++k) {
        // In the periodic mode a foot across the seam is taken next to the
        // prediction.
        double foot[2] = {solutions[k].a.t1, solutions[k].a.t2};
        if (mode.periodic) GxClampUVPoint(domain, mode, foot, uv);
        // Among the feet, the one closest to the prediction in uv wins, not the one closest to q
        // in space. This keeps the march on the same branch of the surface.
        const double gap = std::fabs(foot[0] - uv[0]) + std::fabs(foot[1] - uv[1]);
        if (gap < best) {
          best = gap;
          result.u = foot[0];
          result.v = foot[1];
          found = true;
        }
      }
    }
    bool rejected = false;
    if (found) {
      // A jump is a move of more than two thirds of the domain width from both a and the
      // prediction. With width 3 the limit is 2: from a.u = 0.1 and a prediction of 0.2, a foot at
      // 2.9 is a jump. It is refused when the surface closes in that direction, or when a
      // second-pass global search had several feet to choose from.
      const double wu = Width(domain, 0) / 1.5, wv = Width(domain, 1) / 1.5;
      const bool jumpU = std::fabs(result.u - a.u) > wu && std::fabs(result.u - uv[0]) > wu;
      const bool jumpV = std::fabs(result.v - a.v) > wv && std::fabs(result.v - uv[1]) > wv;
      if ((jumpU && (surface.IsPositionClosedInDirection(domain, 0, cap) == 1 || (pass == 1 && globalCount > 1))) ||
          (jumpV && (surface.IsPositionClosedInDirection(domain, 1, cap) == 1 || (pass == 1 && globalCount > 1))))
        rejected = true;
    }
    if (found && !rejected) {
      uv[0] = result.u;
      uv[1] = result.v;
      if ((status = GxTestCurvePointOverUV(surface, domain, uv[0], uv[1], q, tolerance, mode, &found, &reason, &d2)) !=
          kGxSuccess)
        return status;
      accepted = found;
    }
    if (!accepted) {
      // After a global search there is nothing wider to try, so the step ends here. Clearing found
      // below sends a failed local foot to the global search in the next pass.
      if (global) return rejected ? kGxUVOffDomain : reason;
      found = false;
    }
  }
  if (!accepted) return reason;

  // The signed distance of the curve point above the surface goes to the
  // marching surface; the velocity comes from the curve's tangent.
  GxVector3d p1;
  if ((status = GxEvaluateUVPoint(surface, uv[0], uv[1], mode.extend, &p1, nullptr, nullptr)) != kGxSuccess)
    return status;
  if ((status = GxUVUnitNormal(surface, uv[0], uv[1], mode.extend, &nb)) != kGxSuccess &&
      (status = GxUVUnitNormal(surface, uv[0], uv[1], false, &nb)) != kGxSuccess)
    return status;
  double d = (p1 - q).Length();
  // p1 - q along the normal means the curve point is below the surface, which makes the distance
  // negative.
  if (Dot(p1 - q, nb) > 0.0) d = -d;
  // The distance must be set before the velocity is computed, because GxUVDirection evaluates the
  // marching surface at this offset.
  if (marching.IsKindOf(kGxClassOffsetSurface)) static_cast<GxOffsetSurface&>(marching).SetDistance(d);
  if (!mode.extend) GxClampUVPoint(marching.GetNaturalUVDomain(), mode, uv, nullptr);
  b->u = uv[0];
  b->v = uv[1];
  // The base surface stands in where the marching surface gives no usable direction. On failure b
  // already holds the new u and v, while normal and squaredDistance keep their old values.
  if (GxUVDirection(marching, uv[0], uv[1], mode.extend || mode.periodic, cd[1], &b->du, &b->dv) != kGxSuccess &&
      (status = GxUVDirection(surface, uv[0], uv[1], false, cd[1], &b->du, &b->dv)) != kGxSuccess)
    return status;
  if (degenerateDirection == 0) b->du = b->u - a.u;
  if (degenerateDirection == 1) b->dv = b->v - a.v;
  *normal = nb;
  *squaredDistance = d2;
  return kGxSuccess;
}

GxStatus GxTestHermiteSegment(const GxSurface& surface, const GxExtent2d& domain, const GxCurve& curve, double tA,
                              const GxUVRecord& a, double tB, const GxUVRecord& b, double tolerance,
                              const GxUVMarchMode& mode, bool* accepted) {
  *accepted = false;
  const double dt = tB - tA;
  GxExtent1d interval;
  curve.GetNaturalInterval(&interval);
  // For a curve interval of length 5 this accepts steps under 0.005 unchecked. A zero or negative
  // dt is accepted as well.
  if (dt < 0.001 * (interval.m_dMax - interval.m_dMin)) {
    *accepted = true;
    return kGxSuccess;
  }
  // The cubic runs over [0, 1], so velocities per curve parameter are scaled by dt: du = 4 with dt
  // = 0.5 gives an end tangent of 2.
  const GxHermiteCurve h({a.u, a.v, 0}, {dt * a.du, dt * a.dv, 0}, {b.u, b.v, 0}, {dt * b.du, dt * b.dv, 0}, 2);
  for (const double s : {0.25, 0.5, 0.75}) {
    GxVector3d p;
    GxStatus status = h.EvaluatePoint(s, &p);
    if (status != kGxSuccess) return status;
    double uv[2] = {p.x, p.y};
    if (!mode.extend && !GxUVPointInDomain(domain, uv, mode, 0.0)) {
      double c[2] = {uv[0], uv[1]};
      ClampInto(domain, &c[0], &c[1]);
      GxVector3d pc, ps;
      if ((status = GxEvaluateUVPoint(surface, c[0], c[1], false, &pc, nullptr, nullptr)) != kGxSuccess ||
          (status = GxEvaluateUVPoint(surface, uv[0], uv[1], true, &ps, nullptr, nullptr)) != kGxSuccess)
        return status;
      // A sample outside the domain is tolerable only if clamping moves its surface point by no
      // more than the tolerance; the clamped uv is then tested. A refusal returns success with
      // accepted false, as error codes are kept for failed evaluations.
      if ((pc - ps).Length() > tolerance) return kGxSuccess;
      uv[0] = c[0];
      uv[1] = c[1];
    }
    GxVector3d q;
    if ((status = curve.EvaluatePoint(tA + s * dt, &q)) != kGxSuccess) return status;
    bool found = false;
    GxStatus reason = kGxSuccess;
    double d2 = 0.0;
    if ((status = GxTestCurvePointOverUV(surface, domain, uv[0], uv[1], q, tolerance, mode, &found, &reason, &d2)) !=
        kGxSuccess)
      return status;
    if (!found) return kGxSuccess;
  }
  *accepted = true;
  return kGxSuccess;
}

void GxPinBoundaryTangents(const GxExtent2d& domain, GxUVRecord* a, GxUVRecord* b) {
  const double du = a->u - b->u, dv = a->v - b->v;
  // Records closer than about 3.2e-12 in uv are treated as the same point and use wider edge
  // tolerances than the rest.
  if (du * du + dv * dv < 1e-23) {
    const auto near = [](double x, double y, double bound, double tolerance) {
      return std::fabs(std::fabs(x) - std::fabs(bound)) < tolerance &&
             std::fabs(std::fabs(y) - std::fabs(bound)) < tolerance;
    };
    if (near(a->u, b->u, domain.UMin(), 0.001) || near(a->u, b->u, domain.UMax(), 0.001)) a->du = b->du = 0.0;
    if (near(a->v, b->v, domain.VMin(), 0.001) || near(a->v, b->v, domain.VMax(), 0.0001)) a->dv = b->dv = 0.0;
    return;
  }
  const auto on = [](double x, double y, double bound) {
    // The tolerance grows with the bound, 1e-10 for a bound of 99, and stays at 1e-12 for a bound
    // of 0.
    const double r = (std::fabs(bound) + 1.0) * 1e-12;
    return std::fabs(x - bound) <= r && std::fabs(y - bound) <= r;
  };
  // With both ends on the edge and no velocity across it, the four Bezier points share that
  // coordinate, so the cubic cannot bulge off the edge.
  if (on(a->u, b->u, domain.UMin()) || on(a->u, b->u, domain.UMax())) a->du = b->du = 0.0;
  if (on(a->v, b->v, domain.VMin()) || on(a->v, b->v, domain.VMax())) a->dv = b->dv = 0.0;
}

void GxUVBezierChain::Clear() {
  m_aKnots.SetSize(0);
  m_aPoints.SetSize(0);
}

GxStatus GxUVBezierChain::AppendHermite(GxContext* context, const GxExtent2d& domain, const GxUVRecord& a,
                                        const GxUVRecord& b, double tA, double tB, const GxUVMarchMode& mode,
                                        GxTA<GxCurve*>& curves) {
  const double dt = tB - tA;
  double b0[2] = {a.u, a.v}, b3[2] = {b.u, b.v};
  // The inner Bezier points lie a third of the scaled tangent from the ends: a.u = 1, a.du = 6 and
  // dt = 0.5 give 1 + 3 / 3 = 2.
  const GxVector3d b1{a.u + dt * a.du / 3.0, a.v + dt * a.dv / 3.0, 0.0};
  const GxVector3d b2{b.u - dt * b.du / 3.0, b.v - dt * b.dv / 3.0, 0.0};
  if (!IsEmpty()) {
    const GxVector3d& last = m_aPoints[m_aPoints.GetCount() - 1];
    // The start is compared as given, before the clamping below. If the flush fails, the new
    // segment is not added.
    if (std::fabs(GetLastKnot() - tA) > 1e-12 || (last - GxVector3d{b0[0], b0[1], 0.0}).Length() > 1e-12) {
      const GxStatus status = Flush(context, curves);
      if (status != kGxSuccess) return status;
    }
  }
  if (!mode.extend) {
    GxClampUVPoint(domain, mode, b0, nullptr);
    GxClampUVPoint(domain, mode, b3, nullptr);
  }
  // Only the first segment stores its start; later ones share the previous end. After k segments
  // there are k + 1 knots and 3k + 1 points, which Flush relies on.
  if (IsEmpty()) {
    m_aKnots.Add(tA);
    m_aPoints.Add({b0[0], b0[1], 0.0});
  }
  m_aKnots.Add(tB);
  m_aPoints.Add(b1);
  m_aPoints.Add(b2);
  m_aPoints.Add({b3[0], b3[1], 0.0});
  const uint32_t n = m_aPoints.GetCount();
  // The segment is already stored when this reports the limit. With a maximum of 1000 the first
  // refusal comes at 2002 points (667 segments), with 3000 at 3001 points.
  return n >= 2001 && n > m_uiMaximumPoints ? kGxBadArgument : kGxSuccess;
}

GxStatus GxUVBezierChain::Flush(GxContext* context, GxTA<GxCurve*>& curves) {
  if (IsEmpty()) return kGxSuccess;
  // Multiplicities must add up to the point count plus 4 for a cubic. Two segments have 7 points
  // and multiplicities 4, 3, 4, which is 11.
  GxTA<unsigned long> multiplicities;
  for (uint32_t i = 0; i < m_aKnots.GetCount(); ++i)
    multiplicities.Add(i == 0 || i + 1 == m_aKnots.GetCount() ? 4ul : 3ul);
  GxBSplineCurve* curve = nullptr;
  const GxStatus status = GxBSplineCurve::CreateWithMultiplicities(context, 2, 3, m_aPoints, 0, multiplicities,
                                                                   m_aKnots, 0, nullptr, nullptr, curve);
  // The chain is emptied only once the curve is in the list; on failure its segments remain.
  if (status == kGxSuccess) {
    curves.Add(curve);
    Clear();
  }
  return status;
}

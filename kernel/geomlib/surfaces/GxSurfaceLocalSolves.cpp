// Local solves of a surface against a curve, a line and a second surface:
// Newton solves of the systems of GxSurfaceSolveFunctions.h inside the
// box of the extents and intervals, with the hand-overs between them at
// tangential contacts and domain edges.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/cache/GxLocalSolveNd.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceContactTests.h"
#include "geomlib/surfaces/GxSurfaceGrid.h"
#include "geomlib/surfaces/GxSurfaceSolveFunctions.h"

namespace {

// Compared with squared lengths, so it stands for a length of 1e-12.
constexpr double kTiny = 1e-24;
// The range given to the offset along a direction, an unknown without a natural limit.
constexpr double kUnbounded = 1e20;
// Angles that count as a near-tangential contact.
constexpr double kCurveContactAngle = std::numbers::pi / 12.0;  // 15 degrees off a right angle
constexpr double kSurfaceContactAngle = std::numbers::pi / 60.0;  // 3 degrees off parallel

double MaxAbs(const GxVector3d& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

bool Finite(const GxVector3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// An interval of a single point is usable; NaN and infinite bounds are not.
bool UsableInterval(const GxExtent1d& i) {
  return std::isfinite(i.m_dMin) && std::isfinite(i.m_dMax) && i.m_dMin <= i.m_dMax;
}

// The solve's box and start, one interval per unknown.
struct Box {
  // Five is the largest system here: four parameters of two surfaces and an offset. The arrays are
  // declared before the lists because the lists are built on them.
  GxExtent1d storage[5];
  double startStorage[5];
  GxTA<GxExtent1d> ranges{storage, 5};
  GxTA<double> start{startStorage, 5};
  // The start is pulled into its range, so a solve begins inside the box. The bounds must be in
  // order, which the callers check before they build one.
  void Add(double lo, double hi, double at) {
    ranges.Add(GxExtent1d{lo, hi});
    start.Add(std::clamp(at, lo, hi));
  }
  void Add(const GxExtent2d& e, double u, double v) {
    Add(e.UMin(), e.UMax(), u);
    Add(e.VMin(), e.VMax(), v);
  }
};

// Filled by brace lists in this order at each call, so the order of the members must not change.
struct Settings {
  uint32_t boundLimit;
  int32_t damping;
  uint32_t iterations;
  double stepTolerance;
};

// Runs the solve; the point holds the result, or the start when it fails.
GxStatus RunSolve(GxEvalNFunctionsObject& function, const Box& box, const Settings& s, double acceptance,
                  bool* solved, bool* onBound, GxTA<double>& point) {
  // The solver keeps pointers to the function and to the box's ranges, so both have to outlive the
  // solve.
  GxLocalSolveNd solver;
  solver.m_pFunction = &function;
  solver.m_pDomain = &box.ranges;
  solver.m_iBoundMode = 0;
  solver.m_uiBoundLimit = s.boundLimit;
  solver.m_iStepReduction = s.damping;
  solver.m_uiMaxIterations = s.iterations;
  solver.m_dTolerance = s.stepTolerance;
  const GxStatus status = solver.Solve(box.start, acceptance, solved, point);
  // Tells callers whether an unsolved run ended at the edge of the box, which some of them accept
  // as an answer.
  if (onBound != nullptr) *onBound = solver.m_bStoppedOnBound;
  return status;
}

// Normals may point the same way or opposite ways, so 178 degrees counts as parallel just as 2
// degrees does.
bool NearlyParallel(double angle) {
  return angle < kSurfaceContactAngle || angle > std::numbers::pi - kSurfaceContactAngle;
}

// A curve that only touches the surface meets it at a double root: the
// intersection solve settles anywhere within about the square root of the
// working precision along the curve, where the normals still differ by
// that much over the curvature radius and a tangency test cannot see the
// contact. Where the curve runs within a few degrees of the tangent plane,
// the touch itself (the curve's tangent in the tangent plane, the curve
// point moved along the normal onto the surface: a simple root) is taken
// instead, when it lies on the surface as closely as the find. A
// transversal crossing has no such root there, and a shallow one dips
// deeper than its crossings.
GxStatus RefineTouch(const GxSurface& surface, const GxExtent2d& extent, const GxCurve& curve,
                     const GxExtent1d& interval, double* t, double* u, double* v, double* distance,
                     GxVector3d* point) {
  // The parameters, the distance and the point come in as a find and are replaced together, or not
  // at all.
  GxVector3d c[2], n;
  GxStatus status = curve.Evaluate(*t, 1, true, c);
  if (status == kGxSuccess) status = surface.ComputeUnitNormal(*u, *v, 1, 1, &n);
  if (status != kGxSuccess) return status;
  const double speed = c[1].Length();
  // The product with the unit normal is the speed times the sine of the angle to the tangent
  // plane; at speed 2 the limit is about 0.105. The length test drops normals that could not be
  // formed.
  if (!(speed > 1e-12) || !(n.SquaredLength() > 0.5) ||
      std::fabs(Dot(c[1], n)) > speed * std::sin(kSurfaceContactAngle))
    return kGxSuccess;
  bool found = false;
  GxPointSolveResult touch;
  // The normal at the find is held fixed as the direction, and the solve moves the curve point
  // along it.
  if ((status = surface.SolveCurveDistanceLocally(extent, curve, interval, kGxDirectionalTouch, &n, *u, *v, *t,
                                                  &found, &touch)) != kGxSuccess)
    return status;
  // The touch may be as far off as the find, or within rounding of the coordinates: about 1e-9 for
  // a coordinate of 1000. The solved distance is signed, hence the absolute value.
  if (!found || !(std::fabs(touch.distance) <= std::max(*distance, (MaxAbs(c[0]) + 1.0) * 1e-12))) return kGxSuccess;
  *t = touch.t, *u = touch.u, *v = touch.v, *distance = std::fabs(touch.distance), *point = touch.point;
  return kGxSuccess;
}

}  // namespace

// Solves for the meeting point by Newton's method, tries the closest approach when the curve runs
// near the tangent plane, applies the tolerance and last moves a touching find onto the touch. A
// miss is reported as success with found false.
GxStatus GxSurface::IntersectCurveLocally(const GxExtent2d& extent, const GxCurve& curve, const GxExtent1d& interval,
                                          double tolerance, double u0, double v0, double t0, bool* found,
                                          GxPointSolveResult* result) const {
  *found = false;
  if (!GxIsUsableExtent(extent) || !UsableInterval(interval) || !std::isfinite(u0) || !std::isfinite(v0) ||
      !std::isfinite(t0) || !(tolerance > 0.0))
    return kGxBadArgument;
  // The unknowns are t, u, v in this order, and the solution is read back the same way.
  Box box;
  box.Add(interval.m_dMin, interval.m_dMax, t0);
  box.Add(extent, u0, v0);
  GxCSIntersectENFO function(curve, *this);
  double xs[3];
  GxTA<double> x(xs, 3);
  bool solved = false;
  // The solve accepts more loosely than the caller's tolerance; the distance measured afterwards
  // decides.
  GxStatus status = RunSolve(function, box, {6, 1, 20, 1e-17}, 4.0 * tolerance, &solved, nullptr, x);
  if (status != kGxSuccess) return status;
  // A failed solve does not end the search: the closest approach below can still succeed from the
  // start, which has been clamped into the box.
  double t = solved ? x[0] : box.start[0], u = solved ? x[1] : box.start[1], v = solved ? x[2] : box.start[2];
  GxVector3d c[2], p, n;
  if ((status = curve.Evaluate(t, 1, true, c)) != kGxSuccess || (status = EvaluatePoint(u, v, &p)) != kGxSuccess ||
      (status = ComputeUnitNormal(u, v, 1, 1, &n)) != kGxSuccess)
    return status;
  double d = (c[0] - p).Length();
  double angle = 0.0;
  // Near a tangential contact the intersection solve stalls short of the
  // surface: the closest approach may be nearer.
  if (d > (MaxAbs(p) + 1.0) * 1e-12 && n.SquaredLength() > kTiny && c[1].SquaredLength() > kTiny &&
      n.AngleBetween(c[1], &angle) == kGxSuccess && std::fabs(angle - std::numbers::pi / 2) < kCurveContactAngle) {
    bool closest = false;
    GxPointSolveResult record;
    // Starts from the point reached so far, and its result counts just when it is nearer.
    status = SolveCurveDistanceLocally(extent, curve, interval, 3, nullptr, u, v, t, &closest, &record);
    if (status != kGxSuccess) return status;
    if (closest && record.distance < d) {
      t = record.t, u = record.u, v = record.v, d = record.distance;
      if ((status = EvaluatePoint(u, v, &p)) != kGxSuccess) return status;
    }
  }
  // The strict comparison, written in the negative, also turns away a NaN distance.
  if (!(d < tolerance)) return kGxSuccess;
  if ((status = RefineTouch(*this, extent, curve, interval, &t, &u, &v, &d, &p)) != kGxSuccess) return status;
  *found = true;
  result->kind = kGxSolvedOnCurveAndSurface;
  result->t = t, result->u = u, result->v = v, result->distance = d, result->point = p;
  // The surface normal belongs to the final parameters, which the touch may have moved, so it is
  // computed last and its status is the one returned.
  return ComputeUnitNormal(u, v, 1, 1, &result->normal);
}

// Solves for a curve point and a surface point related by the mode. In the directional touch mode
// a fourth unknown joins t, u and v: the offset along the given direction, starting at 0.
GxStatus GxSurface::SolveCurveDistanceLocally(const GxExtent2d& extent, const GxCurve& curve,
                                              const GxExtent1d& interval, uint32_t mode, const GxVector3d* direction,
                                              double u0, double v0, double t0, bool* found,
                                              GxPointSolveResult* result) const {
  *found = false;
  const bool touch = mode == kGxDirectionalTouch;
  if (!GxIsUsableExtent(extent) || !UsableInterval(interval) || !std::isfinite(u0) || !std::isfinite(v0) ||
      !std::isfinite(t0) || (touch && (direction == nullptr || !Finite(*direction))))
    return kGxBadArgument;
  Box box;
  box.Add(interval.m_dMin, interval.m_dMax, t0);
  box.Add(extent, u0, v0);
  if (touch) box.Add(-kUnbounded, kUnbounded, 0.0);
  GxCSNormalizeENFO function(curve, *this, mode, direction);
  double xs[4];
  GxTA<double> x(xs, 4);
  bool solved = false, onBound = false;
  GxStatus status = RunSolve(function, box, {5, 0, 100, 1e-13}, 1e-6, &solved, &onBound, x);
  if (status != kGxSuccess) return status;
  // A run that ended on an edge of the box still counts, since the nearest place may lie there,
  // unless the mode refuses such stops.
  if (!solved && (!onBound || mode == kGxRejectBoundaryStop)) return kGxSuccess;
  GxVector3d c, p;
  if ((status = curve.EvaluatePoint(x[0], &c)) != kGxSuccess || (status = EvaluatePoint(x[1], x[2], &p)) != kGxSuccess)
    return status;
  *found = true;
  result->kind = kGxSolvedOnCurveAndSurface;
  result->t = x[0], result->u = x[1], result->v = x[2], result->point = p;
  result->distance = (p - c).Length();
  // In touch mode the distance carries a sign: negative when the surface point lies against the
  // direction as seen from the curve point. Callers that compare sizes need the absolute value.
  if (touch && Dot(p - c, *direction) < 0.0) result->distance = -result->distance;
  return kGxSuccess;
}

// Alternates between the line's point on the current tangent plane and a step on the surface
// towards that point. If the steps do not settle, the line is solved as a curve. The parameter t
// counts multiples of the direction, which need not have unit length.
GxStatus GxSurface::IntersectLineLocally(const GxExtent2d& extent, const GxVector3d& point,
                                         const GxVector3d& direction, const GxExtent1d& interval, double tolerance,
                                         double stopDistance, double u0, double v0, bool* found,
                                         GxPointSolveResult* result) const {
  *found = false;
  if (!GxIsUsableExtent(extent) || !UsableInterval(interval) || !Finite(point) || !Finite(direction) ||
      !std::isfinite(u0) || !std::isfinite(v0) || !(tolerance > 0.0))
    return kGxBadArgument;
  if (direction.SquaredLength() < kTiny) return kGxBadArgument;
  // The extent's corners as vectors, with x holding u and y holding v.
  const GxVector3d lo{extent.UMin(), extent.VMin(), 0}, hi{extent.UMax(), extent.VMax(), 0};
  double u = std::clamp(u0, lo.x, hi.x), v = std::clamp(v0, lo.y, hi.y);
  GxVector3d p, su, sv, n;
  // The point, tangents and normal (Su x Sv, or the unit normal where it
  // vanishes) at (u, v).
  const auto evaluate = [&]() {
    GxStatus s = EvaluatePointAndTangents(u, v, 1, 1, &p, &su, &sv);
    if (s != kGxSuccess) return s;
    // The point, both tangents and the normal are shared with the loop, so evaluate() has to
    // follow each change of u or v before they are read.
    n = Cross(su, sv);
    if (n.SquaredLength() < kTiny) s = ComputeUnitNormal(u, v, 1, 1, &n);
    return s;
  };
  GxStatus status = evaluate();
  if (status != kGxSuccess) return status;
  double t = 0.0;
  // The first line parameter is the foot of the surface's start point on the line, kept within the
  // interval.
  if ((status = GxProjectPointOnLine(point, direction, p, &t)) != kGxSuccess) return status;
  t = std::clamp(t, interval.m_dMin, interval.m_dMax);
  const double startT = t;
  // Slack for steps that end on an edge; for the unit square it is 2e-12.
  const double eps = (std::max(std::fabs(hi.x), std::fabs(hi.y)) + 1.0 + std::max(std::fabs(lo.x), std::fabs(lo.y))) *
                     1e-12;
  const double stop = std::max(stopDistance, 0.0);
  bool fallback = false;
  uint32_t outside = 0;
  // Ends once the surface point and the line point are nearer than the stop distance. The
  // comparison is of squares, so 0.001 is tested as 1e-6.
  for (uint32_t step = 0; (p - (point + t * direction)).SquaredLength() >= stop * stop; ++step) {
    const double gap = (p - (point + t * direction)).SquaredLength();
    // A large gap is tolerated in the first three steps, when a poor start can still come back;
    // after that it counts as divergence. A hundred steps are the limit in any case.
    if ((gap >= 1e20 && step > 2) || step >= 100 || !(gap == gap)) {
      fallback = true;
      break;
    }
    // Onto the tangent plane, then back onto the surface along its tangents.
    if (GxIntersectLinePlane(point, direction, p, n, &t) != kGxSuccess) {
      // A line parallel to the tangent plane gives no point to step towards.
      fallback = true;
      break;
    }
    const GxVector3d x = point + t * direction;
    // The feet on the two tangent lines give the step directly in parameters: with a tangent of
    // length 2 and a target 3 along it, du is 1.5. Each tangent is treated by itself, so where
    // they are not at right angles the step is approximate and later steps correct it.
    double du = 0.0, dv = 0.0;
    if ((status = GxProjectPointOnLine(p, su, x, &du)) != kGxSuccess ||
        (status = GxProjectPointOnLine(p, sv, x, &dv)) != kGxSuccess)
      return status;
    u += du, v += dv;
    if (u < lo.x - eps || v < lo.y - eps || u > hi.x + eps || v > hi.y + eps) {
      // One step outside is clamped and tried again; three in a row mean that the line passes the
      // surface outside the extent.
      if (++outside == 3) return kGxSuccess;
    } else {
      outside = 0;
    }
    // Clamped before the evaluation, so the surface is not evaluated beyond the extent.
    u = std::clamp(u, lo.x, hi.x), v = std::clamp(v, lo.y, hi.y);
    if ((status = evaluate()) != kGxSuccess) return status;
  }
  // The plane intersections moved t freely, so its interval is tested at the end; a crossing
  // beyond it is not a find.
  if (!fallback) {
    // The line parameter stays in its interval.
    if (t < interval.m_dMin || t > interval.m_dMax) return kGxSuccess;
    const double d = (p - (point + t * direction)).Length();
    *found = true;
    result->kind = kGxSolvedOnCurveAndSurface;
    result->u = u, result->v = v, result->t = t, result->distance = d, result->point = p;
    // The normal used in the steps may be the plain cross product, so it is scaled to unit length
    // here, or set to zero when it cannot be.
    result->normal = n;
    if (result->normal.Normalize() != kGxSuccess) result->normal = {};
    return kGxSuccess;
  }
  // The steps did not settle: the curve solve on the line as a curve (its
  // parameter in multiples of the direction, as here).
  GxLine line(point, direction, interval, 1.0, 3);
  // First from where the steps broke off, then, if nothing is found, from the caller's own start,
  // since the steps may have wandered away from a good one.
  status = IntersectCurveLocally(extent, line, interval, tolerance, u, v, t, found, result);
  if (status == kGxSuccess && !*found)
    status = IntersectCurveLocally(extent, line, interval, tolerance, u0, v0, startT, found, result);
  return status;
}

// The counterpart for two surfaces: the unknowns are u, v of this surface, then u, v of the other,
// and the offset along the direction in touch mode.
GxStatus GxSurface::SolveSurfaceDistanceLocally(const GxExtent2d& extent, const GxSurface& other,
                                                const GxExtent2d& otherExtent, uint32_t mode,
                                                const GxVector3d* direction, double u0, double v0, double u20,
                                                double v20, bool* found, GxPointSolveResult* result) const {
  *found = false;
  const bool touch = mode == kGxDirectionalTouch;
  if (!GxIsUsableExtent(extent) || !GxIsUsableExtent(otherExtent) || !std::isfinite(u0) || !std::isfinite(v0) ||
      !std::isfinite(u20) || !std::isfinite(v20) || (touch && (direction == nullptr || !Finite(*direction))))
    return kGxBadArgument;
  Box box;
  box.Add(extent, u0, v0);
  box.Add(otherExtent, u20, v20);
  if (touch) box.Add(-kUnbounded, kUnbounded, 0.0);
  GxSSNormalizeENFO function(*this, other, mode, direction);
  double xs[5];
  GxTA<double> x(xs, 5);
  bool solved = false, onBound = false;
  GxStatus status = RunSolve(function, box, {8, 0, 100, 1e-13}, 1e-6, &solved, &onBound, x);
  if (status != kGxSuccess) return status;
  // Unlike the solve against a curve, a touch that stopped on an edge is refused here; in the
  // other modes an edge stop counts unless it is ruled out.
  if (!solved && (touch || !onBound || mode == kGxRejectBoundaryStop)) return kGxSuccess;
  GxVector3d p1, p2;
  if ((status = EvaluatePoint(x[0], x[1], &p1)) != kGxSuccess ||
      (status = other.EvaluatePoint(x[2], x[3], &p2)) != kGxSuccess)
    return status;
  *found = true;
  result->kind = kGxSolvedOnTwoSurfaces;
  result->u = x[0], result->v = x[1], result->u2 = x[2], result->v2 = x[3], result->point = p1;
  result->distance = (p1 - p2).Length();
  // Negative when the other surface's point lies against the direction as seen from this one's.
  if (touch && Dot(p2 - p1, *direction) < 0.0) result->distance = -result->distance;
  return kGxSuccess;
}

namespace {

// Four parameters (ua, va, ub, vb) of a point of two surfaces.
struct PairPoint {
  double x[4];
};

bool NearBound(double x, double lo, double hi, double eps) { return std::fabs(x - lo) <= eps || std::fabs(x - hi) <= eps; }

// Grows with the value: 1e-12 at zero and about 1e-9 at 1000.
double Eps(double x) { return (std::fabs(x) + 1.0) * 1e-12; }

// The edge iso-curves through the parameters of x that lie on a bound of
// their extent, each met with the other surface; the last point found
// wins. Once one is found only upper bounds start a case.
GxStatus MeetEdgeIsoCurves(const GxSurface& a, const GxExtent2d& ea, const GxSurface& b, const GxExtent2d& eb,
                           double tolerance, const PairPoint& x, bool* found, PairPoint* out) {
  *found = false;
  const GxExtent2d* extents[2] = {&ea, &eb};
  const GxSurface* surfaces[2] = {&a, &b};
  for (int k = 0; k < 4; ++k) {
    // The four parameters are taken in turn. For k = 3 the second surface is the one cut, with its
    // v fixed; the free parameter is then entry 2, its u, and the first surface is the target.
    const int own = k / 2, direction = k % 2;  // direction 0: u fixed
    const GxExtent2d& e = *extents[own];
    const double lo = direction == 0 ? e.UMin() : e.VMin(), hi = direction == 0 ? e.UMax() : e.VMax();
    const double value = x.x[k], eps = Eps(value);
    const bool onLow = std::fabs(value - lo) <= eps, onHigh = std::fabs(value - hi) <= eps;
    if (!(onHigh || (onLow && !*found))) continue;
    const GxSurface& iso = *surfaces[own];
    const GxSurface& target = *surfaces[1 - own];
    const GxExtent2d& targetExtent = *extents[1 - own];
    const double free = x.x[own * 2 + 1 - direction];
    // The start on the target is its own pair in x: entries 2 and 3 when the first surface is cut,
    // 0 and 1 otherwise.
    const double* targetStart = &x.x[(1 - own) * 2];
    GxIsoContact contact;
    const GxStatus status = GxIntersectIsoCurveWithSurface(target, targetExtent, iso, direction, value, tolerance,
                                                           targetStart[0], targetStart[1], free, &contact);
    if (status != kGxSuccess) return status;
    if (!contact.found) continue;
    *found = true;
    // Each find is built from the given point and not from an earlier find, so results of
    // different edges do not mix.
    PairPoint p = x;
    p.x[k] = value;
    p.x[own * 2 + 1 - direction] = contact.t;
    p.x[(1 - own) * 2] = contact.u;
    p.x[(1 - own) * 2 + 1] = contact.v;
    *out = p;
  }
  return kGxSuccess;
}

}  // namespace

// Finds a common point of two surfaces in stages: the edges when the start lies on one, Newton's
// method, a choice between the two results, then refinement where the surfaces are nearly tangent,
// and last the caller's tolerance. Each stage hands its point on in x. Ending without a point is a
// success with found false.
GxStatus GxSurface::IntersectSurfaceLocally(const GxExtent2d& extent, const GxSurface& other,
                                            const GxExtent2d& otherExtent, double tolerance, double u0, double v0,
                                            double u20, double v20, const GxVector3d* sectionNormal,
                                            const double* referenceUV, bool boundary, bool* found,
                                            GxPointSolveResult* result) const {
  *found = false;
  if (!GxIsUsableExtent(extent) || !GxIsUsableExtent(otherExtent) || !std::isfinite(u0) || !std::isfinite(v0) ||
      !std::isfinite(u20) || !std::isfinite(v20) || !(tolerance > 0.0) ||
      (sectionNormal != nullptr && !Finite(*sectionNormal)))
    return kGxBadArgument;
  // Bounds and points share one order throughout: u and v of this surface, then u and v of the
  // other.
  const double lo[4] = {extent.UMin(), extent.VMin(), otherExtent.UMin(), otherExtent.VMin()};
  const double hi[4] = {extent.UMax(), extent.VMax(), otherExtent.UMax(), otherExtent.VMax()};
  PairPoint start{{std::clamp(u0, lo[0], hi[0]), std::clamp(v0, lo[1], hi[1]), std::clamp(u20, lo[2], hi[2]),
                   std::clamp(v20, lo[3], hi[3])}};
  // A start on an edge: that edge's iso-curve against the other surface.
  bool startOnEdge = false, edgeFound = false;
  PairPoint edge = start;
  for (int k = 0; k < 4; ++k) startOnEdge = startOnEdge || NearBound(start.x[k], lo[k], hi[k], Eps(start.x[k]));
  GxStatus status = kGxSuccess;
  // An edge point is just noted here; it is weighed against Newton's result further down.
  if (boundary && startOnEdge &&
      (status = MeetEdgeIsoCurves(*this, extent, other, otherExtent, tolerance, start, &edgeFound, &edge)) != kGxSuccess)
    return status;

  // Newton's method on the section plane.
  GxVector3d p1, p2;
  if ((status = EvaluatePoint(start.x[0], start.x[1], &p1)) != kGxSuccess ||
      (status = other.EvaluatePoint(start.x[2], start.x[3], &p2)) != kGxSuccess)
    return status;
  GxVector3d plane;
  // Without a section plane the cross product of the normals, the direction in which the surfaces
  // intersect, takes its place. Where the normals are parallel there is no such direction and the
  // search ends without a find.
  if (sectionNormal == nullptr) {
    GxVector3d na, nb;
    if ((status = ComputeUnitNormal(start.x[0], start.x[1], 1, 1, &na)) != kGxSuccess ||
        (status = other.ComputeUnitNormal(start.x[2], start.x[3], 1, 1, &nb)) != kGxSuccess)
      return status;
    plane = Cross(na, nb);
    if (plane.SquaredLength() < kTiny) return kGxSuccess;
  } else {
    plane = *sectionNormal;
  }
  if (plane.Normalize() != kGxSuccess) return kGxBadArgument;
  // One of these two is solved: the first when the caller gave no section plane, the second to
  // stay on the plane through the middle of the two start points.
  GxSSPIntersectENFO moving(*this, other);
  GxSSPIntersectENFO fixed(*this, other, 0.5 * (p1 + p2), plane);
  Box box;
  box.Add(extent, start.x[0], start.x[1]);
  box.Add(otherExtent, start.x[2], start.x[3]);
  double xs[4];
  GxTA<double> solution(xs, 4);
  bool solved = false, onBound = false;
  status = RunSolve(sectionNormal == nullptr ? static_cast<GxEvalNFunctionsObject&>(moving) : fixed, box,
                    {3, 0, 20, 1e-24}, 4.0 * tolerance, &solved, &onBound, solution);
  if (status != kGxSuccess) return status;
  // When the solve failed these are the start values, which the edge handling below may still use.
  PairPoint x{{solution[0], solution[1], solution[2], solution[3]}};
  // A solution that reached an edge: again from there, with the edge
  // handling (the start then lies on an edge, so this happens once).
  if (boundary && !startOnEdge && solved) {
    // The nested call cannot nest again: its start lies within 1e-12 of a bound, and the test for
    // a start on an edge is at least that wide.
    for (int k = 0; k < 4; ++k)
      if (NearBound(x.x[k], lo[k], hi[k], 1e-12))
        return IntersectSurfaceLocally(extent, other, otherExtent, tolerance, x.x[0], x.x[1], x.x[2], x.x[3],
                                       sectionNormal, referenceUV, boundary, found, result);
  }
  // The edge point replaces a failed solve and normally a successful one too. With a reference,
  // Newton's point stays when the edge point is over a hundred times nearer to the reference:
  // distances 0.001 and 0.5 keep Newton's point, 0.01 and 0.5 take the edge's.
  if (edgeFound) {
    if (!solved) {
      x = edge;
      solved = true;
    } else if (referenceUV == nullptr ||
               std::hypot(referenceUV[0] - edge.x[0], referenceUV[1] - edge.x[1]) * 100.0 >=
                   std::hypot(referenceUV[0] - x.x[0], referenceUV[1] - x.x[1])) {
      x = edge;
    }
  }
  // A solve that stopped on an edge without converging gets one more try along that edge, from
  // where it stopped.
  if (boundary && !solved && onBound) {
    bool met = false;
    PairPoint onEdge = x;
    if ((status = MeetEdgeIsoCurves(*this, extent, other, otherExtent, tolerance, x, &met, &onEdge)) != kGxSuccess)
      return status;
    if (met) {
      x = onEdge;
      solved = true;
    }
  }
  if (!solved) return kGxSuccess;

  double angle = 0.0;
  GxVector3d na, nb;
  // Leaves both normals and their angle in the shared variables, so it must run again whenever x
  // moves and the angle is still needed.
  const auto normalsAt = [&](const PairPoint& at) {
    GxStatus s = ComputeUnitNormal(at.x[0], at.x[1], 1, 1, &na);
    if (s == kGxSuccess) s = other.ComputeUnitNormal(at.x[2], at.x[3], 1, 1, &nb);
    if (s == kGxSuccess) s = na.AngleBetween(nb, &angle);
    return s;
  };
  // Overwrites the shared points p1 and p2, also for candidates that are not taken later; code
  // that needs p1 at x has to evaluate it again.
  const auto distanceAt = [&](const PairPoint& at, double* d) {
    GxStatus s = EvaluatePoint(at.x[0], at.x[1], &p1);
    if (s == kGxSuccess) s = other.EvaluatePoint(at.x[2], at.x[3], &p2);
    *d = (p1 - p2).Length();
    return s;
  };
  double d = 0.0;
  if ((status = distanceAt(x, &d)) != kGxSuccess) return status;
  // Nearly tangent surfaces: the closest points may lie nearer.
  bool measured = normalsAt(x) == kGxSuccess;
  // Skipped when a section plane is given, because the closest points are not held to that plane.
  if (sectionNormal == nullptr && measured && NearlyParallel(angle)) {
    bool closest = false;
    GxPointSolveResult record;
    status = SolveSurfaceDistanceLocally(extent, other, otherExtent, 3, nullptr, x.x[0], x.x[1], x.x[2], x.x[3],
                                         &closest, &record);
    if (status != kGxSuccess) return status;
    if (closest && record.distance < d) {
      x = {{record.u, record.v, record.u2, record.v2}};
      d = record.distance;
      // The point has moved, so the normals for the next test are taken at the new place.
      measured = normalsAt(x) == kGxSuccess;
    }
  }
  // Still nearly tangent and not yet exact, so two more solves may bring the points closer
  // together.
  if (d > 1e-12 && measured && NearlyParallel(angle)) {
    // The closest points of the two sections by the plane across the
    // contact, then the common normal with edge stops refused.
    GxVector3d n = sectionNormal == nullptr ? Cross(na, nb) : plane;
    // Parallel normals leave no usable cross product; the plane direction fixed at the start takes
    // over.
    if (n.SquaredLength() <= kTiny) n = plane;
    if (n.Normalize() != kGxSuccess) return kGxBadArgument;
    if ((status = EvaluatePoint(x.x[0], x.x[1], &p1)) != kGxSuccess) return status;
    // The plane is passed as its normal and constant: with the constant -Dot(n, p1) it goes
    // through the current point of this surface.
    GxSSINormalizeENFO sections(*this, other, n, -Dot(n, p1));
    Box refine;
    refine.Add(extent, x.x[0], x.x[1]);
    refine.Add(otherExtent, x.x[2], x.x[3]);
    double ys[4];
    GxTA<double> y(ys, 4);
    bool converged = false;
    status = RunSolve(sections, refine, {8, 0, 100, 1e-13}, 1e-6, &converged, nullptr, y);
    if (status != kGxSuccess) return status;
    // Both refinements start from the same point, so the second does not depend on whether the
    // first one moved x.
    const PairPoint from = x;
    if (converged) {
      const PairPoint candidate{{y[0], y[1], y[2], y[3]}};
      double dc = 0.0;
      if ((status = distanceAt(candidate, &dc)) != kGxSuccess) return status;
      // A candidate is taken just when it is nearer, so refinement cannot make the find worse.
      if (dc < d) x = candidate, d = dc;
    }
    // A distance of exactly zero cannot be improved.
    if (d != 0.0) {
      bool closest = false;
      GxPointSolveResult record;
      status = SolveSurfaceDistanceLocally(extent, other, otherExtent, kGxRejectBoundaryStop, nullptr, from.x[0],
                                           from.x[1], from.x[2], from.x[3], &closest, &record);
      if (status != kGxSuccess) return status;
      if (closest && record.distance < d) x = {{record.u, record.v, record.u2, record.v2}}, d = record.distance;
    }
  }
  // The looser limits of the solves and the points taken from edges all pass through this one test
  // against the caller's tolerance.
  if (!(d < tolerance)) return kGxSuccess;
  // The shared point may belong to a rejected candidate, so it is evaluated at the final
  // parameters.
  if ((status = EvaluatePoint(x.x[0], x.x[1], &p1)) != kGxSuccess) return status;
  *found = true;
  result->kind = kGxSolvedOnTwoSurfaces;
  result->u = x.x[0], result->v = x.x[1], result->u2 = x.x[2], result->v2 = x.x[3];
  result->distance = d;
  result->point = p1;
  // The normal reported is that of this surface, not of the other.
  return ComputeUnitNormal(x.x[0], x.x[1], 1, 1, &result->normal);
}

// The local curve/curve solves of every curve kind: from a start pair, the
// meeting of two curves by Newton steps on their gap along two axes (the
// axes chosen across the tangents' normal), and the curve/curve distance
// problems by Newton steps on their equation systems (common normals and
// their variants by problem type); the apparent meeting of two curves seen
// along a direction on their projections.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/cache/GxLocalSolveNd.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxCurveSolverSupport.h"
#include "geomlib/curves/GxProjectedCurve.h"
#include "geomlib/solvers/GxCurveCurveFunctions.h"

namespace {

constexpr double kOneDegree = 0.017453292519943295;
constexpr double kPi = 3.14159265358979323846;

GxVector3d At(const void* data, int i) {
  const auto* d = static_cast<const double*>(data);
  return {d[3 * i], d[3 * i + 1], d[3 * i + 2]};
}

double LargestCoordinate(const GxVector3d& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// One Newton solve in (s, t) over the two intervals from the start pair.
struct PairSolve {
  double firstTolerance;
  uint32_t iterations;
  GxStatus Run(GxEvalNFunctionsObject& function, const GxExtent1d& r1, const GxExtent1d& r2, double acceptance,
               double s, double t, bool* converged, double* outS, double* outT) const {
    GxExtent1d domainStore[2];
    GxTA<GxExtent1d> domain(domainStore, 2);
    domain.SetSize(2);
    domain[0] = r1;
    domain[1] = r2;
    double startStore[2], pointStore[2];
    GxTA<double> start(startStore, 2), point(pointStore, 2);
    start.SetSize(2);
    start[0] = s;
    start[1] = t;
    GxLocalSolveNd solver;
    solver.m_pFunction = &function;
    solver.m_dTolerance = firstTolerance;
    solver.m_uiMaxIterations = iterations;
    solver.m_pDomain = &domain;
    *converged = false;
    const GxStatus status = solver.Solve(start, acceptance, converged, point);
    if (status != kGxSuccess) return status;
    if (point.GetCount() < 2) return kGxOutOfMemory;
    *outS = point[0];
    *outT = point[1];
    return kGxSuccess;
  }
};

// Newton steps on the gaps (C(s) - D(t)).e1 and .e2 within the intervals,
// a step shortened tenfold (at most four times) until the summed gaps
// fall; converged when they end below the acceptance. The gap equations'
// own two by two solve: the general solver's set-up would cost more than
// the steps.
// startC and startD are the points and first derivatives of both curves at
// the start (*s, *t).
GxStatus SolveGaps(const GxCurve& c, const GxExtent1d& rc, const GxCurve& d, const GxExtent1d& rd,
                   const GxVector3d& e1, const GxVector3d& e2, const GxVector3d startC[2], const GxVector3d startD[2],
                   double acceptance, double* s, double* t, bool* converged) {
  *converged = false;
  GxVector3d p[2] = {startC[0], startC[1]}, q[2] = {startD[0], startD[1]};
  auto gapsHere = [&](double* f0, double* f1, bool* ok) {
    *ok = false;
    if (p[1].SquaredLength() < 1e-24 || q[1].SquaredLength() < 1e-24) return;
    const GxVector3d gap = p[0] - q[0];
    *f0 = Dot(gap, e1);
    *f1 = Dot(gap, e2);
    *ok = std::isfinite(*f0) && std::isfinite(*f1);
  };
  auto gaps = [&](double x, double y, double* f0, double* f1, bool* ok) {
    *ok = false;
    // At the upper end of an interval the derivatives are those of its own
    // side: a corner there turns the next piece's way.
    GxStatus status = c.Evaluate(x, 1, x < rc.m_dMax, p);
    if (status != kGxSuccess || (status = d.Evaluate(y, 1, y < rd.m_dMax, q)) != kGxSuccess) return status;
    gapsHere(f0, f1, ok);
    return kGxSuccess;
  };
  double f0 = 0.0, f1 = 0.0;
  bool ok = false;
  gapsHere(&f0, &f1, &ok);
  if (!ok) return kGxSuccess;
  GxStatus status = kGxSuccess;
  double r = std::fabs(f0) + std::fabs(f1);
  for (uint32_t step = 0; step < 100 && r >= 1e-17; ++step) {
    const double a = Dot(p[1], e1), b = -Dot(q[1], e1), cc = Dot(p[1], e2), dd = -Dot(q[1], e2);
    const double det = a * dd - b * cc;
    if (!(std::fabs(det) > 0.0)) break;
    const double ds = (-f0 * dd + f1 * b) / det, dt = (-f1 * a + f0 * cc) / det;
    if (!std::isfinite(ds) || !std::isfinite(dt)) break;
    bool moved = false;
    double lambda = 1.0;
    for (int k = 0; k < 5 && !moved; ++k, lambda *= 0.1) {
      const double ns = std::clamp(*s + lambda * ds, rc.m_dMin, rc.m_dMax);
      const double nt = std::clamp(*t + lambda * dt, rd.m_dMin, rd.m_dMax);
      if (!(std::fabs(ns - *s) + std::fabs(nt - *t) >= 1e-24)) break;
      double g0 = 0.0, g1 = 0.0;
      if ((status = gaps(ns, nt, &g0, &g1, &ok)) != kGxSuccess) return status;
      if (!ok) break;
      const double rt = std::fabs(g0) + std::fabs(g1);
      if (rt < r) {
        *s = ns, *t = nt, f0 = g0, f1 = g1, r = rt;
        moved = true;
      }
    }
    // The step taken was the last evaluated: p and q hold the derivatives
    // of the point reached for the next step.
    if (!moved) break;
  }
  *converged = r < acceptance;
  return kGxSuccess;
}

GxStatus Distance(const GxCurve& c, double s, const GxCurve& d, double t, double* distance) {
  GxVector3d p, q;
  GxStatus status = c.EvaluatePoint(s, &p);
  if (status != kGxSuccess || (status = d.EvaluatePoint(t, &q)) != kGxSuccess) return status;
  *distance = (p - q).Length();
  return kGxSuccess;
}

// The meeting of the two curves from the start pair: the gap along two
// axes, the axis most across both tangents dropped first, then tightened
// along the first tangent and across it.
GxStatus MeetLocally(const GxCurve& c, const GxExtent1d& rc, const GxCurve& d, const GxExtent1d& rd, double tolerance,
                     double start, double otherStart, uint32_t* found, double* outS, double* outT, double* outD) {
  *found = 0;
  GxVector3d e[2], g[2];
  GxStatus status = c.Evaluate(start, 1, start < rc.m_dMax, e);
  if (status != kGxSuccess || (status = d.Evaluate(otherStart, 1, otherStart < rd.m_dMax, g)) != kGxSuccess)
    return status;
  int order[3] = {0, 1, 2};
  GxVector3d n = Cross(e[1], g[1]);
  // The gaps along the two axes kept have the Jacobian determinant n's
  // component along the dropped one: a pair whose determinant vanishes at
  // the start (both tangents in its plane, as for curves in a plane of
  // the axes) cannot be solved for the meeting, and is not tried.
  bool usable[3] = {true, true, true};
  if (n.SquaredLength() >= 1e-24 && n.Normalize() == kGxSuccess) {
    usable[0] = std::fabs(n.x) > 1e-9;
    usable[1] = std::fabs(n.y) > 1e-9;
    usable[2] = std::fabs(n.z) > 1e-9;
    const double x = std::fabs(n.x), y = std::fabs(n.y), z = std::fabs(n.z);
    if (x > y && x > z) {
      order[0] = 0, order[1] = y > z ? 1 : 2, order[2] = y > z ? 2 : 1;
    } else if (y > x && y > z) {
      order[0] = 1, order[1] = z > x ? 2 : 0, order[2] = z > x ? 0 : 2;
    } else {
      order[0] = 2, order[1] = x > y ? 0 : 1, order[2] = x > y ? 1 : 0;
    }
  }
  const GxVector3d axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const PairSolve solve{1e-17, 100};
  for (int dropped : order) {
    if (!usable[dropped]) continue;
    const GxVector3d& e1 = axes[(dropped + 1) % 3];
    const GxVector3d& e2 = axes[(dropped + 2) % 3];
    bool converged = false;
    double s = start, t = otherStart;
    if ((status = SolveGaps(c, rc, d, rd, e1, e2, e, g, 2.0 * tolerance, &s, &t, &converged)) != kGxSuccess)
      return status;
    if (!converged) continue;
    double distance = 0.0;
    if ((status = Distance(c, s, d, t, &distance)) != kGxSuccess) return status;
    if (!(distance < tolerance)) continue;
    if (distance > 1e-12) {
      // Along the tangent of this curve and across it in the plane of both
      // tangents.
      GxVector3d ce[2], dg[2];
      if ((status = c.Evaluate(s, 1, true, ce)) != kGxSuccess || (status = d.Evaluate(t, 1, true, dg)) != kGxSuccess)
        return status;
      GxVector3d T = ce[1];
      if (T.SquaredLength() >= 1e-24) {
        if ((status = T.Normalize()) != kGxSuccess) return status;
        GxVector3d across = dg[1] - Dot(dg[1], T) * T;
        if (across.SquaredLength() >= 1e-24) {
          if ((status = across.Normalize()) != kGxSuccess) return status;
          GxCCIntersectENFO tight(&c, &d, 1e-28, T, across);
          bool again = false;
          double s2 = s, t2 = t, d2 = distance;
          if ((status = solve.Run(tight, rc, rd, 2.0 * tolerance, s, t, &again, &s2, &t2)) != kGxSuccess)
            return status;
          if (again && (status = Distance(c, s2, d, t2, &d2)) != kGxSuccess) return status;
          if (again && d2 < distance) {
            s = s2, t = t2, distance = d2;
          }
        }
      }
    }
    if (distance > 1e-12) {
      uint32_t nearer = 0;
      GxSolution closest{};
      status = c.SolveCurveCurveLocally(rc, d, rd, kGxProblemNearest, tolerance, nullptr, nullptr, s, t, &nearer,
                                        &closest);
      if (status != kGxSuccess) return status;
      if (nearer != 0 && closest.a.value < distance) {
        s = closest.a.t1, t = closest.a.t2, distance = closest.a.value;
      }
    }
    *found = 1;
    *outS = s;
    *outT = t;
    *outD = distance;
    return kGxSuccess;
  }
  return kGxSuccess;
}

}  // namespace

double GxSignedDistanceToSightLine(const GxCurve& curve, double t, const GxVector3d& point, const GxVector3d& A,
                                   bool flip, const GxVector3d& reference, uint32_t kind) {
  GxVector3d q;
  const GxStatus status = curve.EvaluatePoint(t, &q);
  if (status != kGxSuccess) return static_cast<double>(status);
  GxVector3d r = Cross(Cross(A, point - q), A);
  const double d = r.Length();
  if (kind >= 11 && kind <= 14) return d;
  if (flip) r = -1.0 * r;
  return Dot(r, reference) < 0.0 ? -d : d;
}

double GxAngleSeenFromOrigin(const GxVector3d& P, const GxVector3d& Q, const GxVector3d& O, const GxVector3d& A,
                             const GxVector3d& D) {
  const GxVector3d u = P - O, w = Q - O;
  if (u.SquaredLength() < 1e-24 || w.SquaredLength() < 1e-24 || Dot(w, D) < 0.0) return kGxNoBound;
  double angle = 0.0;
  if (GxAngleAroundAxis(A, u, w, &angle) != kGxSuccess) return kGxNoBound;
  return angle;
}

GxStatus GxCurve::IntersectCurveLocally(const GxExtent1d& interval, const GxCurve& other,
                                        const GxExtent1d& otherInterval, double tolerance, double start,
                                        double otherStart, uint32_t* found, double* t, double* otherT,
                                        double* distance) const {
  if (found == nullptr || t == nullptr || otherT == nullptr || distance == nullptr) return kGxBadArgument;
  *found = 0;
  if (!std::isfinite(start) || !std::isfinite(otherStart) || !(tolerance >= 0.0)) return kGxBadArgument;
  const GxExtent1d rc = ResolveInterval(interval);
  const GxExtent1d rd = other.ResolveInterval(otherInterval);
  if (rc.IsEmpty() || rd.IsEmpty()) return kGxBadArgument;
  return MeetLocally(*this, rc, other, rd, tolerance, start, otherStart, found, t, otherT, distance);
}

GxStatus GxCurve::SolveCurveCurveLocally(const GxExtent1d& interval, const GxCurve& other,
                                         const GxExtent1d& otherInterval, uint32_t kind, double tolerance,
                                         const double* value, const void* vectorData, double start,
                                         double otherStart, uint32_t* found, GxSolution* solution) const {
  if (found == nullptr || solution == nullptr) return kGxBadArgument;
  *found = 0;
  if (!std::isfinite(start) || !std::isfinite(otherStart)) return kGxBadArgument;
  const GxExtent1d rc = ResolveInterval(interval);
  const GxExtent1d rd = other.ResolveInterval(otherInterval);
  if (rc.IsEmpty() || rd.IsEmpty()) return kGxBadArgument;
  const bool needsData = kind == kGxProblemApparentMeeting || (kind >= 10 && kind <= 14) || kind == 18 || kind == 19;
  if (needsData && vectorData == nullptr) return kGxBadArgument;
  GxStatus status;

  if (kind == kGxProblemApparentMeeting) {
    const GxVector3d A = At(vectorData, 0);
    GxProjectedCurve seen, otherSeen;
    seen.Initialize(this, {0, 0, 0}, A, 0);
    otherSeen.Initialize(&other, {0, 0, 0}, A, 0);
    uint32_t met = 0;
    double s = start, t = otherStart, gap = 0.0;
    status = MeetLocally(seen, rc, otherSeen, rd, tolerance, start, otherStart, &met, &s, &t, &gap);
    if (status != kGxSuccess) return status;
    if (met != 0) {
      GxVector3d p, q;
      if ((status = EvaluatePoint(s, &p)) != kGxSuccess || (status = other.EvaluatePoint(t, &q)) != kGxSuccess)
        return status;
      const GxVector3d D = q - p;
      *solution = GxCurveCurvePoint(this, &other, Dot(D, A) < 0.0 ? -D.Length() : D.Length(), s, t, 2);
      *found = 1;
      return kGxSuccess;
    }
    // The views do not meet: curves lying in one plane with the direction
    // meet along it where their tangents, seen across the plane, are
    // parallel.
    GxVector3d e[2], g[2];
    if ((status = Evaluate(start, 1, true, e)) != kGxSuccess ||
        (status = other.Evaluate(otherStart, 1, true, g)) != kGxSuccess)
      return status;
    GxVector3d n = Cross(e[1], A);
    if (n.SquaredLength() < 1e-24) return kGxSuccess;
    if ((status = n.Normalize()) != kGxSuccess) return status;
    const double flatness = (LargestCoordinate(g[0]) + 1.0) * 1e-6;
    if (!(std::fabs(Dot(g[0] - e[0], n)) <= flatness) || !(std::fabs(Dot(n, g[1])) <= 1e-6)) return kGxSuccess;
    const double data[6] = {n.x, n.y, n.z, A.x, A.y, A.z};
    uint32_t parallel = 0;
    GxSolution candidate{};
    status = SolveCurveCurveLocally(rc, other, rd, 10, tolerance, value, data, start, otherStart, &parallel,
                                    &candidate);
    if (status != kGxSuccess || parallel == 0) return status;
    GxVector3d p, q;
    if ((status = EvaluatePoint(candidate.a.t1, &p)) != kGxSuccess ||
        (status = other.EvaluatePoint(candidate.a.t2, &q)) != kGxSuccess)
      return status;
    const GxVector3d D = q - p;
    if (D.SquaredLength() < 1e-24) return kGxSuccess;
    double angle = GxSafeAcos(std::clamp(Dot(D, A) / (D.Length() * A.Length()), -1.0, 1.0));
    if (angle > 0.5 * kPi) angle = kPi - angle;
    if (!(angle <= kOneDegree)) return kGxSuccess;
    *solution = candidate;
    *found = 1;
    return kGxSuccess;
  }

  GxFindCCNormalENFO normals(this, &other, kind, value != nullptr ? *value : 0.0,
                             static_cast<const double*>(vectorData));
  const PairSolve solve{1e-13, kind == kGxProblemAtDistance ? 300u : 100u};
  bool converged = false;
  double s = start, t = otherStart;
  if ((status = solve.Run(normals, rc, rd, tolerance, start, otherStart, &converged, &s, &t)) != kGxSuccess)
    return status;
  if (!converged) return kGxSuccess;
  GxVector3d p, q;
  if ((status = EvaluatePoint(s, &p)) != kGxSuccess || (status = other.EvaluatePoint(t, &q)) != kGxSuccess)
    return status;
  GxSolution r = GxCurveCurvePoint(this, &other, (p - q).Length(), s, t, solution->kind2);
  if (kind >= 10 && kind <= 14) {
    const GxVector3d A = At(vectorData, 0);
    const GxVector3d reference = kind <= 12 ? At(vectorData, 1) : A;
    r.a.value = GxSignedDistanceToSightLine(other, t, p, A, true, reference, kind);
  } else if (kind == 19) {
    r.a.value = GxAngleSeenFromOrigin(p, q, At(vectorData, 1), At(vectorData, 0), At(vectorData, 2));
  }
  *solution = r;
  *found = 1;
  return kGxSuccess;
}

// The point evaluation of the surface intersector and its marching step:
// a prediction along the tangent, the local intersection solve on the
// plane across the step, and the tests on the turning of the tangent, the
// direction in the parameter plane and the chord deviation.
#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxSurfaceIntersector.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceSolveFunctions.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The cubic Hermite arc over [0, 1] from a with end tangent ta to b with
// end tangent tb, at t.
GxVector3d Hermite(const GxVector3d& a, const GxVector3d& ta, const GxVector3d& b, const GxVector3d& tb, double t) {
  // The weights at t = 0.5 are 0.5, 0.125, 0.5 and -0.125. The end tangents belong to the whole
  // unit interval, so callers multiply unit tangents by the step length first.
  const double t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * a + (t3 - 2 * t2 + t) * ta + (-2 * t3 + 3 * t2) * b + (t3 - t2) * tb;
}

GxVector3d UV3(const double uv[2]) { return {uv[0], uv[1], 0.0}; }

// A crossing record keeps its stored tangent in ComputeMarchingDirection. Setting it back to
// regular makes a later use of the same record compute the tangent anew from the normals.
void Reject(GxTsectPnt* q) {
  if (q->kind == kGxTsectCrossing) q->kind = kGxTsectRegular;
}

}  // namespace

// Fills q at the given parameters: surface values, normals, mid point, unit tangent, parameter
// directions and normal angle. A start point passes null for previous and step, which turns off
// the pole correction and the move to a tangency point. Success does not mean a usable tangent:
// for an isolated or undecided point it returns early, with the parameter directions and the angle
// not set, so callers have to look at the kind first.
GxStatus GxSurfaceIntersector::ComputeMarchingDirection(const double uv[4], GxTsectPnt* q,
                                                        const GxTsectPnt* previous, const double* step) {
  const GxSurface* surfaces[2] = {m_pSurface1, m_pSurface2};
  GxStatus status = kGxSuccess;
  for (uint32_t k = 0; k < 2; ++k) {
    GxVector3d* e = q->Eval(k);
    const double u = uv[2 * k], v = uv[2 * k + 1];
    if ((status = surfaces[k]->Evaluate(u, v, 2, 2, 1, 1, 0, e)) != kGxSuccess) return status;
    GxVector3d n = Cross(e[kGxTsectSu], e[kGxTsectSv]);
    if (!std::isfinite(n.SquaredLength())) return kGxBadArgument;
    // Where the partials are parallel or one vanishes, their cross product gives no normal and the
    // surface is asked for one instead.
    if (n.SquaredLength() < 1e-24) {
      if ((status = surfaces[k]->ComputeUnitNormal(u, v, 1, 1, &n)) != kGxSuccess) return status;
      if (n.SquaredLength() < 1e-24) return kGxBadArgument;
    } else if (std::fabs(n.SquaredLength() - 1.0) > 1e-12) {
      n = (1.0 / n.Length()) * n;
    }
    e[kGxTsectNormal] = n;
    q->UV(k)[0] = u;
    q->UV(k)[1] = v;
  }
  q->point = 0.5 * (q->eval1[kGxTsectS] + q->eval2[kGxTsectS]);
  const GxVector3d& n1 = q->eval1[kGxTsectNormal];
  const GxVector3d& n2 = q->eval2[kGxTsectNormal];
  GxVector3d t = q->tangent;
  if (q->kind != kGxTsectCrossing) {
    q->kind = kGxTsectRegular;
    // For unit normals the length of this product is the sine of the angle between them, so the
    // limit 1e-21 on its square is a sine of about 3e-11. The sign decides which way along the
    // intersection the march goes.
    t = m_dDirectionSign * Cross(n1, n2);
    // Written as a negated comparison so that a NaN also takes the singular path. After a
    // one-direction point this path is taken even when the product is long enough.
    if (!(t.SquaredLength() >= 1e-21) || (previous != nullptr && previous->kind == kGxTsectOneDirection)) {
      uint32_t direction = 0;
      const bool degenerate = m_pSurface1->IsDegenerateAt(uv[0], uv[1], &direction, nullptr, false) == 1 ||
                              m_pSurface2->IsDegenerateAt(uv[2], uv[3], &direction, nullptr, false) == 1;
      if (degenerate && previous != nullptr) {
        // For a unit n1 this is the previous tangent without its part along n1. With n1 = (0, 0,
        // 1) and a tangent (0.6, 0, 0.8) it gives (0.6, 0, 0), which is scaled to unit length
        // below.
        t = Cross(Cross(n1, previous->tangent), n1);
        q->kind = kGxTsectOneDirection;
      } else {
        q->tangent = t;
        if (HandleSingularPoint(uv, q) != kGxSuccess) return kGxBadArgument;
        if (q->kind == kGxTsectIsolated || q->kind == kGxTsectUndecided) return kGxSuccess;
        t = q->tangent;
      }
    }
  }
  if (t.SquaredLength() < 1e-24) {
    q->kind = kGxTsectIsolated;
    return kGxSuccess;
  }
  t = (1.0 / t.Length()) * t;
  q->tangent = t;

  if (previous != nullptr && step != nullptr) {
    for (uint32_t k = 0; k < 2; ++k) {
      const GxVector3d* e = q->Eval(k);
      // Only a partial shorter than 1e-3 makes a pole possible, which spares the query on ordinary
      // points.
      if (e[kGxTsectSu].SquaredLength() >= 1e-6 && e[kGxTsectSv].SquaredLength() >= 1e-6) continue;
      uint32_t direction = 0;
      if (surfaces[k]->IsDegenerateAt(q->UV(k)[0], q->UV(k)[1], &direction, nullptr, false) != 1) continue;
      // This must come before the parameter directions are computed, since it replaces the
      // partials and the tangent they are built from.
      if ((status = FixPolePoint(direction, k, previous, q, *step)) != kGxSuccess) return status;
    }
  }
  for (uint32_t k = 0; k < 2; ++k) {
    const GxVector3d* e = q->Eval(k);
    double duv[1][2];
    if ((status = GxDecomposeInTangentBasis(e[kGxTsectSu], e[kGxTsectSv], 1, &q->tangent, duv)) != kGxSuccess)
      return status;
    q->DUV(k)[0] = duv[0][0];
    q->DUV(k)[1] = duv[0][1];
  }
  double angle = 0.0;
  if ((status = n1.AngleBetween(n2, &angle)) != kGxSuccess) return status;
  // Opposite normals count as parallel, so the angle is folded into 0 to 90 degrees: 179 degrees
  // becomes 1.
  q->normalAngle = angle > kPi / 2.0 ? kPi - angle : angle;

  // Nearly tangent surfaces: move onto the tangency point nearby, if any.
  if (previous != nullptr && q->kind == kGxTsectRegular && q->normalAngle < kPi / 60.0) {
    double box[2][4];
    for (uint32_t k = 0; k < 2; ++k) {
      const GxExtent2d& d = GetDomain(k);
      // The previous point mirrored through q, so that the box reaches as far beyond q as the step
      // was long. From 0.2 to 0.3 the mirror is 0.4 and the box 0.2 to 0.4, unless the domain cuts
      // it off.
      double mirror[2] = {2.0 * q->UV(k)[0] - previous->UV(k)[0], 2.0 * q->UV(k)[1] - previous->UV(k)[1]};
      GxClampToExtent2d(d, mirror);
      box[k][0] = std::min(previous->UV(k)[0], mirror[0]);
      box[k][1] = std::min(previous->UV(k)[1], mirror[1]);
      box[k][2] = std::max(previous->UV(k)[0], mirror[0]);
      box[k][3] = std::max(previous->UV(k)[1], mirror[1]);
    }
    const GxExtent2d b1(box[0][0], box[0][1], box[0][2], box[0][3]);
    const GxExtent2d b2(box[1][0], box[1][1], box[1][2], box[1][3]);
    // A box without width has no tangency point inside it worth moving to.
    if (box[0][2] - box[0][0] > 1e-12 && box[0][3] - box[0][1] > 1e-12 && box[1][2] - box[1][0] > 1e-12 &&
        box[1][3] - box[1][1] > 1e-12) {
      bool found = false;
      GxPointSolveResult contact;
      status = m_pSurface1->SolveSurfaceDistanceLocally(
          b1, *m_pSurface2, b2, kGxRejectBoundaryStop, nullptr, 0.5 * (box[0][0] + box[0][2]),
          0.5 * (box[0][1] + box[0][3]), 0.5 * (box[1][0] + box[1][2]), 0.5 * (box[1][1] + box[1][3]), &found,
          &contact);
      if (status != kGxSuccess) return status;
      if (found && contact.distance <= m_dTolerance) {
        const double at[4] = {contact.u, contact.v, contact.u2, contact.v2};
        q->kind = kGxTsectFresh;
        // With previous null the nested call cannot enter this block again, so it goes only one
        // level deep.
        return ComputeMarchingDirection(at, q, nullptr, nullptr);
      }
    }
  }
  return kGxSuccess;
}

// At a pole one parameter is not determined by the point. It is read from a point 99 percent of
// the way along the step's arc, projected onto surface k: v is replaced if direction is not 0,
// otherwise u. The partials are taken at that foot too, because those at the pole are too short to
// split the tangent. The position stored in q stays as it was.
GxStatus GxSurfaceIntersector::FixPolePoint(uint32_t direction, uint32_t k, const GxTsectPnt* p, GxTsectPnt* q,
                                            double h) {
  // The tangent of the previous point is taken over first, so the arc below uses it at both ends.
  // It stays replaced even if no foot is found.
  q->tangent = p->tangent;
  const GxVector3d x = Hermite(p->point, h * p->tangent, q->point, h * q->tangent, 0.99);
  const GxSurface* surface = GetSurface(k);
  const GxExtent2d& domain = GetDomain(k);
  bool found = false;
  GxPointSolveResult foot;
  GxStatus status = surface->ProjectPointLocally(domain, x, p->UV(k)[0], p->UV(k)[1], &found, &foot);
  if (status != kGxSuccess) return status;
  double fu = foot.u, fv = foot.v;
  if (!found) {
    // The local projection starts from the previous point's parameters; if it finds nothing, the
    // whole domain is searched and the first solution is used.
    GxSolutionArray solutions;
    status = surface->SolvePointDistance(domain, GxFeetProblemType(*surface), x, m_dTolerance > 0.0 ? m_dTolerance : 1e-9, nullptr, true,
                                         solutions);
    if (status != kGxSuccess) return status;
    if (solutions.GetCount() == 0) return kGxSuccess;
    fu = solutions[0].a.t1;
    fv = solutions[0].a.t2;
  }
  GxVector3d* e = q->Eval(k);
  GxVector3d point;
  if ((status = surface->EvaluatePointAndTangents(fu, fv, 1, 1, &point, &e[kGxTsectSu], &e[kGxTsectSv])) !=
      kGxSuccess)
    return status;
  if (direction != 0)
    q->UV(k)[1] = fv;
  else
    q->UV(k)[0] = fu;
  return kGxSuccess;
}

// The result is in outcome rather than in the status. A step that is refused returns success with
// accepted and stop both 0, and stop = 1 means that the march cannot go on from p. The record q
// may be partly filled in either case.
GxStatus GxSurfaceIntersector::MarchStep(GxTsectPnt* p, double h, GxTsectPnt* q, GxMarchOutcome* outcome) {
  *outcome = GxMarchOutcome{};
  if (!InDomain(0, p->uv1) || !InDomain(1, p->uv2)) return kGxBadArgument;
  // The step is cut by the first domain and the result by the second, so h2 stays inside both. The
  // relative slack keeps mere rounding from being reported as clipping.
  const double h1 = GxClipStepToExtent2d(m_oDomain1, p->uv1, p->duv1, h);
  const double h2 = GxClipStepToExtent2d(m_oDomain2, p->uv2, p->duv2, h1);
  outcome->clipped = std::fabs(h2) < std::fabs(h) - std::fabs(h) * 1e-12 ? 1 : 0;
  // Nothing is left of the step: p already lies on a domain edge in the marching direction.
  if (std::fabs(h2) < 1e-12) {
    outcome->stop = 1;
    return kGxSuccess;
  }
  double uv1[2] = {p->uv1[0] + h2 * p->duv1[0], p->uv1[1] + h2 * p->duv1[1]};
  double uv2[2] = {p->uv2[0] + h2 * p->duv2[0], p->uv2[1] + h2 * p->duv2[1]};
  // Rounding can put the prediction just outside, so it is clamped before it starts the solve.
  GxClampToExtent2d(m_oDomain1, uv1);
  GxClampToExtent2d(m_oDomain2, uv2);

  double tolerance = m_dTolerance;
  // The solve gets ten times the tolerance when it leaves a one-direction or crossing point. Kinds
  // that are not marched from end as a refused step.
  if (p->kind == kGxTsectOneDirection || p->kind == kGxTsectCrossing)
    tolerance = 10.0 * m_dTolerance;
  else if (p->kind != kGxTsectRegular && p->kind != kGxTsectFresh)
    return kGxSuccess;
  bool found = false;
  GxPointSolveResult r;
  GxStatus status = m_pSurface1->IntersectSurfaceLocally(m_oDomain1, *m_pSurface2, m_oDomain2, tolerance, uv1[0],
                                                         uv1[1], uv2[0], uv2[1], &p->tangent, p->uv1, true, &found, &r);
  if (status != kGxSuccess) return status;
  if (!found) return kGxSuccess;
  double at[4] = {r.u, r.v, r.u2, r.v2};
  const double d1 = std::hypot(r.u - p->uv1[0], r.v - p->uv1[1]);
  double d0 = std::hypot(uv1[0] - p->uv1[0], uv1[1] - p->uv1[1]);
  if (d0 < 1e-12) d0 = 1.0;
  // The step length is corrected by how far the solution moved in the first parameter plane
  // compared with the prediction: h2 = 0.1, d0 = 0.05 and d1 = 0.045 give 0.09. A d0 near zero is
  // replaced by 1 to avoid the division.
  double length = h2 * d1 / d0;
  // The solution fell back almost onto p. The second solve is no longer given the previous
  // parameters and uses the plain tolerance.
  if (std::fabs(length) < 1e-12 || d1 < d0 / 100.0) {
    bool again = false;
    GxPointSolveResult r2;
    status = m_pSurface1->IntersectSurfaceLocally(m_oDomain1, *m_pSurface2, m_oDomain2, m_dTolerance, uv1[0], uv1[1],
                                                  uv2[0], uv2[1], &p->tangent, nullptr, false, &again, &r2);
    if (status != kGxSuccess) return status;
    // A second solve back on the previous point counts as none.
    if (again && (r2.u != p->uv1[0] || r2.v != p->uv1[1])) {
      at[0] = r2.u, at[1] = r2.v, at[2] = r2.u2, at[3] = r2.v2;
      length = h;
    }
  }
  if (std::fabs(length) < 1e-12) {
    outcome->stop = 1;
    return kGxSuccess;
  }
  h = length;

  status = ComputeMarchingDirection(at, q, p, &h);
  // A failed evaluation ends the march here instead of being passed on as an error.
  if (status != kGxSuccess || q->kind == kGxTsectIsolated || q->kind == kGxTsectUndecided) {
    outcome->stop = 1;
    return kGxSuccess;
  }
  if (q->tangent.SquaredLength() < 1e-24) return kGxBadArgument;
  if ((status = p->tangent.AngleBetween(q->tangent, &outcome->angle)) != kGxSuccess) return status;
  // A step of 1e-10 or less passes whatever its turning, so shortening alone cannot have steps
  // refused forever.
  if (outcome->angle > m_dMaxAngle && h > 1e-10) {
    Reject(q);
    return kGxSuccess;
  }
  const double dd = p->duv1[0] * p->duv1[0] + p->duv1[1] * p->duv1[1];
  if (dd > 1e-24) {
    // The signed share of the move along the old parameter direction. With duv1 = (1, 0) and a
    // move of (-0.01, 0.02) it is -0.01, so the solution lies behind p and is refused. Without a
    // usable duv1 the test is skipped.
    const double t = ((q->uv1[0] - p->uv1[0]) * p->duv1[0] + (q->uv1[1] - p->uv1[1]) * p->duv1[1]) / dd;
    if (t < 0.0) {
      Reject(q);
      return kGxSuccess;
    }
  }
  q->s = p->s + h;

  // The chord test: the surfaces along the step's uv arcs against each
  // other and against the step's 3D arc.
  const double limit = 0.5 * m_dTolerance;
  double worst = 0.0;
  for (int i = 0; i < 5; ++i) {
    // The samples lie at 1/6 to 5/6, since the arcs meet the two records at the ends.
    const double t = (i + 1) / 6.0;
    const GxVector3d a1 = Hermite(UV3(p->uv1), h * UV3(p->duv1), UV3(q->uv1), h * UV3(q->duv1), t);
    const GxVector3d a2 = Hermite(UV3(p->uv2), h * UV3(p->duv2), UV3(q->uv2), h * UV3(q->duv2), t);
    double w1[2] = {a1.x, a1.y}, w2[2] = {a2.x, a2.y};
    GxClampToExtent2d(m_oDomain1, w1);
    GxClampToExtent2d(m_oDomain2, w2);
    GxVector3d x1, x2;
    if ((status = m_pSurface1->EvaluatePoint(w1[0], w1[1], &x1)) != kGxSuccess) return status;
    if ((status = m_pSurface2->EvaluatePoint(w2[0], w2[1], &x2)) != kGxSuccess) return status;
    const GxVector3d hx = Hermite(p->point, h * p->tangent, q->point, h * q->tangent, t);
    const double d2 = std::max({(x1 - x2).SquaredLength(), (x1 - hx).SquaredLength(), (x2 - hx).SquaredLength()});
    worst = std::max(worst, d2);
    // Squares are compared to save the root: a tolerance of 1e-6 refuses distances above 5e-7. The
    // short-step exemption applies here too, so an accepted deviation can be larger than the
    // limit.
    if (d2 > limit * limit && h > 1e-10) {
      Reject(q);
      return kGxSuccess;
    }
  }
  outcome->deviation = std::sqrt(worst);
  outcome->accepted = 1;
  return kGxSuccess;
}

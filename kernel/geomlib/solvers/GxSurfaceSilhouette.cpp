// The silhouette tracer's box test, corrector, boundary start points and
// point test.
#include "geomlib/solvers/GxSurfaceSilhouette.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxCircleGeometry.h"
#include "geomlib/base/GxDirectionCone.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

double Bound(double x) { return (std::fabs(x) + 1.0) * 1e-12; }

}  // namespace

// For a parallel projection the view is a direction and is made unit length. Otherwise it is the
// eye point, which normalising would move, so it is kept as given.
GxSurfaceSilhouette::GxSurfaceSilhouette(const GxSurface* surface, const GxExtent2d& domain, uint32_t projection,
                                         const GxVector3d& view)
    : GxSurfaceTracer(surface, domain), m_uiProjection(projection), m_oView(view) {
  if (projection == 0) m_oView.Normalize();
}

GxSurfaceSilhouette::~GxSurfaceSilhouette() = default;

GxStatus GxSurfaceSilhouette::Trace(GxContext* context, const double* lengthTolerance, const double* angleTolerance,
                                    GxTA<GxCurve*>* curves3d, GxTA<GxCurve*>* uvCurves, GxTA<double>* values) {
  if (!std::isfinite(m_oView.x) || !std::isfinite(m_oView.y) || !std::isfinite(m_oView.z)) return kGxBadArgument;
  // The constructor has no status to return, so a view direction shorter than 1e-12 is reported
  // here, before any tracing.
  if (IsParallel() && m_oView.SquaredLength() < 1e-24) return kGxDegenerate;
  return GxSurfaceTracer::Trace(context, lengthTolerance, angleTolerance, curves3d, uvCurves, values);
}

// The value is the cosine between the unit normal and the line of sight, so it is zero on the
// silhouette and changes sign across it. A normal (0, 0, 1) seen along (0.6, 0, 0.8) gives 0.8. An
// eye lying on the surface point has no line of sight and is degenerate.
GxStatus GxSurfaceSilhouette::EvaluateCondition(const double uv[2], double* f) const {
  GxVector3d n, p;
  GxStatus status = m_pSurface->ComputeUnitNormal(uv[0], uv[1], 1, 1, &n);
  if (status != kGxSuccess) return status;
  GxVector3d w = m_oView;
  if (!IsParallel()) {
    if ((status = m_pSurface->EvaluatePoint(uv[0], uv[1], &p)) != kGxSuccess) return status;
    w = p - m_oView;
    if (w.Normalize() != kGxSuccess) return kGxDegenerate;
  }
  *f = Dot(n, w);
  return kGxSuccess;
}

// An answer of 1 only means that the node cannot be ruled out, so missing data or a failed cone
// gives 1. 0 needs cones that exclude a silhouette, since a wrong 0 would lose a branch.
int GxSurfaceSilhouette::MayContainSolution(const GxNodeList& list) {
  GxTreeNode* node = list.nodes[0];
  if (node == nullptr || (node->m_uiKind != kGxSurfaceBezierLeaf && node->m_uiKind != kGxSurfaceInteriorNode))
    return 1;
  GxSurfaceCache* cache = GetSurfaceCache();
  if (cache == nullptr || GxSurfaceCache::GetPatch(node) == nullptr) return 1;
  const GxDirectionCone* normals = cache->GetPatchNormalCone(node);
  if (normals == nullptr || !normals->IsBounded()) return 1;
  if (IsParallel()) return normals->MayBePerpendicularTo(m_oView) ? 1 : 0;
  // The lines of sight to the patch (from E to the corners of its slab,
  // which holds it) and their projections into the patch's tangent planes,
  // (n x w) x n: a silhouette point has a line of sight in its tangent
  // plane, parallel to its own projection.
  GxVector3d corners[8];
  if (GxSurfaceCache::GetPatch(node)->m_oVolume.GetCorners(corners) != kGxSuccess) return 1;
  GxDirectionCone sight;
  for (const GxVector3d& c : corners) {
    const GxVector3d d = c - m_oView;
    // A corner within 1e-6 of the eye gives no reliable direction, so the node is kept.
    if (d.SquaredLength() <= 1e-12) return 1;
    if (sight.AddDirection(d) != kGxSuccess) return 1;
  }
  GxDirectionCone across, projected;
  if (GxDirectionCone::CombineTangentCones(*normals, sight, &across) != kGxSuccess ||
      GxDirectionCone::CombineTangentCones(across, *normals, &projected) != kGxSuccess)
    return 1;
  return projected.IsDisjointFrom(sight) ? 0 : 1;
}

GxStatus GxSurfaceSilhouette::FindPointsOnBoundaryCurve(const GxCurve*, const GxExtent1d& interval, uint32_t side,
                                                        uint32_t alongU, GxSolutionArray& solutions) {
  const GxExtent2d& D = m_oDomain;
  const double fixed = alongU != 0 ? (side == 0 ? D.VMin() : D.VMax()) : (side == 0 ? D.UMin() : D.UMax());
  // Samples: 8 per knot span of the running direction (64 at least, 4096
  // at most), so that each crossing of F is bracketed.
  GxTA<double> knots;
  // This count stands when the knots cannot be had and gives the minimum of 64 samples; 20 spans
  // give 160.
  uint32_t spans = 8;
  if (m_pSurface->GetKnots(alongU != 0 ? 0 : 1, knots, nullptr) == kGxSuccess && knots.GetCount() > 1)
    spans = knots.GetCount() - 1;
  const uint32_t n = std::clamp(8u * spans, 64u, 4096u);
  const double lo = interval.m_dMin, hi = interval.m_dMax;
  auto at = [&](double t, double* f) {
    const double uv[2] = {alongU != 0 ? t : fixed, alongU != 0 ? fixed : t};
    return EvaluateCondition(uv, f);
  };
  double t0 = lo, f0 = 0.0;
  GxStatus status = at(t0, &f0);
  if (status != kGxSuccess) return status;
  for (uint32_t i = 1; i <= n; ++i) {
    // The last sample takes hi itself, so rounding cannot move it off the end of the interval.
    const double t1 = i == n ? hi : lo + (hi - lo) * i / n;
    double f1 = 0.0;
    if ((status = at(t1, &f1)) != kGxSuccess) return status;
    double root = 0.0;
    bool found = false;
    // A sample that is exactly zero is reported by the interval it begins, and only the last one
    // by the interval it ends. Without this split a root on a sample would be added twice.
    if (f0 == 0.0) {
      root = t0, found = true;
    } else if (f1 == 0.0 && i == n) {
      root = t1, found = true;
    } else if ((f0 < 0.0) != (f1 < 0.0) && f1 != 0.0) {
      double a = t0, b = t1, fa = f0;
      // Bisection keeps the sign of fa at a, so the root stays between a and b until the bracket
      // is a tenth of the parameter tolerance or 80 halvings are done.
      for (int it = 0; it < 80 && b - a > Bound(b) * 0.1; ++it) {
        const double m = 0.5 * (a + b);
        double fm = 0.0;
        if ((status = at(m, &fm)) != kGxSuccess) return status;
        if ((fm < 0.0) == (fa < 0.0)) a = m, fa = fm;
        else b = m;
      }
      root = 0.5 * (a + b), found = true;
    }
    if (found) {
      GxSolution s{};
      s.kind = kGxSolutionPoint;
      s.a.t1 = root;
      s.paramCount = 1;
      solutions.Add(s);
    }
    t0 = t1, f0 = f1;
  }
  return kGxSuccess;
}

// Without refinement the condition at uv has to be under 1e-6. With it the corrector has to
// converge, and uv is replaced only if the corrected point has the smaller value, so a point can
// be accepted and still keep its parameters.
int GxSurfaceSilhouette::IsCurvePoint(double uv[2], uint32_t refine) {
  double f = 0.0;
  if (EvaluateCondition(uv, &f) != kGxSuccess) return 0;
  if (refine == 0) return std::fabs(f) < 1e-6 ? 1 : 0;
  GxTracePnt scratch{};
  uint32_t converged = 0;
  double c[2] = {uv[0], uv[1]};
  if (CorrectPoint(scratch, uv, &scratch, &converged, c) != kGxSuccess || converged == 0) return 0;
  double g = 0.0;
  if (EvaluateCondition(c, &g) != kGxSuccess) return 0;
  if (std::fabs(g) < std::fabs(f)) uv[0] = c[0], uv[1] = c[1];
  return 1;
}

GxStatus GxSurfaceSilhouette::CorrectPoint(const GxTracePnt&, const double uvGuess[2], GxTracePnt*,
                                           uint32_t* converged, double uvOut[2]) {
  *converged = 0;
  return Correct(uvGuess, 0, converged, uvOut);
}

// Takes a guess to the silhouette in two stages: the circle that fits the surface across the
// silhouette gives a direction and a length, then an interpolation finds the zero of the condition
// along that line in the parameters. kGxSuccess with converged still 0 means that no point was
// found; other statuses come from failed evaluations.
GxStatus GxSurfaceSilhouette::Correct(const double g[2], uint32_t depth, uint32_t* converged, double uvOut[2]) {
  const GxExtent2d& D = m_oDomain;
  const double umin = D.UMin(), umax = D.UMax(), vmin = D.VMin(), vmax = D.VMax();
  const bool onU = std::fabs(g[0] - umin) < Bound(g[0]) || std::fabs(g[0] - umax) < Bound(g[0]);
  const bool onV = std::fabs(g[1] - vmin) < Bound(g[1]) || std::fabs(g[1] - vmax) < Bound(g[1]);
  GxStatus status;
  if (onU && onV) {
    // A corner: retried a thousandth of the side inside, along u, then v.
    if (depth > 0) return kGxSuccess;
    // For u from 0 to 10, a corner at 0 is retried at 0.01 and one at 10 at 9.99. The retry lies
    // on one bound only, and the depth test keeps it from starting further retries.
    const double fu = std::fabs(g[0] - umin) < Bound(g[0]) ? 0.001 : 0.999;
    const double u1 = std::clamp(umin + fu * (umax - umin), umin, umax);
    if (std::fabs(u1 - umin) < Bound(u1) || std::fabs(u1 - umax) < Bound(u1)) return kGxSuccess;
    const double g1[2] = {u1, g[1]};
    if ((status = Correct(g1, depth + 1, converged, uvOut)) != kGxSuccess || *converged != 0) return status;
    const double fv = std::fabs(g[1] - vmin) < Bound(g[1]) ? 0.001 : 0.999;
    const double v1 = std::clamp(vmin + fv * (vmax - vmin), vmin, vmax);
    if (std::fabs(v1 - vmin) < Bound(v1) || std::fabs(v1 - vmax) < Bound(v1)) return kGxSuccess;
    const double g2[2] = {g[0], v1};
    return Correct(g2, depth + 1, converged, uvOut);
  }
  GxVector3d d[9];
  // Entry 3i + j holds the derivative taken i times in u and j times in v, so d[3] is Su and d[1]
  // is Sv.
  if ((status = m_pSurface->Evaluate(g[0], g[1], 2, 2, 1, 1, 0, d)) != kGxSuccess) return status;
  GxVector3d Su = d[3], Sv = d[1];
  const GxVector3d &Suu = d[6], &Suv = d[4], &Svv = d[2], &S = d[0];
  GxVector3d N = Cross(Su, Sv);
  // At a pole the cross product vanishes. The surface then supplies the normal, and a vanished
  // derivative is replaced by a direction perpendicular to the other one, so that a tangent basis
  // remains.
  if (N.SquaredLength() < 1e-24) {
    if ((status = m_pSurface->ComputeUnitNormal(g[0], g[1], 1, 1, &N)) != kGxSuccess) return status;
    if (N.SquaredLength() < 1e-24) return kGxSuccess;
    if (Su.SquaredLength() < 1e-24) Su = Cross(Sv, N);
    if (Sv.SquaredLength() < 1e-24) Sv = Cross(N, Su);
  } else {
    N.Normalize();
  }
  const GxVector3d W = LineOfSight(S);
  const double Fu = Dot(Cross(Suu, Sv) + Cross(Su, Suv), W), Fv = Dot(Cross(Suv, Sv) + Cross(Su, Svv), W);
  // The gradient has to be nonzero as well: where it vanishes the silhouette has no single
  // direction, and the guess is not accepted on its value alone.
  if (std::fabs(Dot(N, W)) < 1e-12 && Fu * Fu + Fv * Fv > 1e-24) {
    uvOut[0] = g[0], uvOut[1] = g[1];
    *converged = 1;
    return kGxSuccess;
  }
  // Moving by (Fv, -Fu) in the parameters changes F by Fu * Fv - Fv * Fu = 0, so T runs along the
  // silhouette and B, perpendicular to it in the tangent plane, runs across.
  const GxVector3d T = Fv * Su - Fu * Sv;
  if (T.SquaredLength() < 1e-24) return kGxSuccess;
  GxVector3d B = Cross(T, N);
  GxVector3d b, n2;
  double k = 0.0;
  if ((status = m_pSurface->EvaluateNormalCurvature(g[0], g[1], 1, 1, B, &b, &k, &n2)) != kGxSuccess) return status;
  // A flat section has no circle to fit, so the guess is given up without convergence.
  if (std::fabs(k) < 1e-12) return kGxSuccess;
  // The osculating circle of the normal section across the silhouette.
  const GxVector3d centre = S + (1.0 / k) * N;
  int found = 0;
  GxVector3d q1, q2;
  if ((status = GxCircleSilhouettePoints(centre, Cross(b, N), 1.0 / std::fabs(k), IsParallel() ? 0 : 1, m_oView,
                                         &found, &q1, &q2)) != kGxSuccess)
    return status;
  if (found == 0) return kGxSuccess;
  const GxVector3d Q = (q1 - S).SquaredLength() <= (q2 - S).SquaredLength() ? q1 : q2;
  if (B.Normalize() != kGxSuccess) return kGxSuccess;
  GxVector3d s = (Q - S).Length() * B;
  const double tol = m_dLengthTolerance;
  // With a tolerance of 0.01, a step under 1e-6 accepts the guess as it stands, and a step over
  // 0.01 is shortened to 0.01 below.
  if (s.SquaredLength() < (tol / 10000.0) * (tol / 10000.0)) {
    uvOut[0] = g[0], uvOut[1] = g[1];
    *converged = 1;
    return kGxSuccess;
  }
  if (s.Length() > tol) s = (tol / s.Length()) * s;
  double duv[1][2];
  if ((status = GxDecomposeInTangentBasis(Su, Sv, 1, &s, duv)) != kGxSuccess) return status;
  // A guess on a bound keeps that parameter, so a boundary point moves only along its boundary.
  double du = onU ? 0.0 : duv[0][0], dv = onV ? 0.0 : duv[0][1];
  auto limit = [&](double divisor) {
    // Both components are scaled together to keep the direction. On a unit domain a step of (0.05,
    // 0.02) becomes (0.01, 0.004).
    if (std::fabs(du) > (umax - umin) / divisor) {
      const double r = ((umax - umin) / divisor) / std::fabs(du);
      du *= r, dv *= r;
    }
    if (std::fabs(dv) > (vmax - vmin) / divisor) {
      const double r = ((vmax - vmin) / divisor) / std::fabs(dv);
      du *= r, dv *= r;
    }
  };
  limit(100.0);
  auto leaves = [&](double t) {
    const double u = g[0] + t * du, v = g[1] + t * dv;
    return u < umin - 1e-12 || u > umax + 1e-12 || v < vmin - 1e-12 || v > vmax + 1e-12;
  };
  double s1 = 1.0, s2 = 2.0;
  const double step[2] = {du, dv};
  if (leaves(1.0)) {
    // The three samples have to stay distinct and inside the domain: if the step is cut at 0.6,
    // they are taken at 0, 0.3 and 0.6.
    const double t = GxClipTraceStepToExtent2d(D, g, step, 1.0);
    s2 = t, s1 = t / 2.0;
  } else if (leaves(2.0)) {
    s2 = GxClipTraceStepToExtent2d(D, g, step, 2.0);
  }
  // f at g + t (du, dv) with the unit normal there and W of the guess.
  auto sample = [&](double t, double* uv, double* f) {
    uv[0] = g[0] + t * du, uv[1] = g[1] + t * dv;
    GxClampToExtent2d(D, uv);
    GxVector3d n;
    const GxStatus st = m_pSurface->ComputeUnitNormal(uv[0], uv[1], 1, 1, &n);
    if (st == kGxSuccess) *f = Dot(n, W);
    return st;
  };
  double p1[2], p2[2];
  const double f0 = Dot(N, W);
  double f1 = 0.0, f2 = 0.0;
  if ((status = sample(s1, p1, &f1)) != kGxSuccess || (status = sample(s2, p2, &f2)) != kGxSuccess) return status;
  auto accept = [&](const double* uv) {
    uvOut[0] = uv[0], uvOut[1] = uv[1];
    *converged = 1;
    return kGxSuccess;
  };
  // Values near zero are accepted before the loop because the test there divides by e0 and e2.
  if (std::fabs(f1) < 1e-12) return accept(p1);
  if (std::fabs(f0) < 1e-12) return accept(g);
  if (std::fabs(f2) < 1e-12) return accept(p2);
  double s0 = 0.0, e0 = f0, e1 = f1, e2 = f2;
  for (uint32_t counter = 1;; ++counter) {
    // Two equal values would make a denominator of the interpolation zero. The newest sample is
    // then taken if it is under 1e-6, otherwise the search ends unconverged.
    if ((e0 / e2 - 1.0) * (e1 / e2 - 1.0) * (e1 / e0 - 1.0) == 0.0 || std::fabs(e1 - e2) < 1e-24) {
      if (std::fabs(e2) < 1e-6) {
        double p[2];
        double f = 0.0;
        if ((status = sample(s2, p, &f)) != kGxSuccess) return status;
        return accept(p);
      }
      return kGxSuccess;
    }
    // The quadratic for s as a function of f is evaluated at f = 0. Values 0.3, 0.1 and -0.1 at s
    // = 0, 1 and 2 give 0 + 0.75 + 0.75 = 1.5. The result may be negative, so the silhouette can
    // also lie opposite to the first step.
    double s = s0 * e1 * e2 / ((e0 - e1) * (e0 - e2)) + s1 * e0 * e2 / ((e1 - e0) * (e1 - e2)) +
               s2 * e0 * e1 / ((e2 - e0) * (e2 - e1));
    if (!std::isfinite(s)) return kGxSuccess;
    if (leaves(s)) s = GxClipTraceStepToExtent2d(D, g, step, 1.0);
    double p[2];
    double f = 0.0;
    // With a parallel view the guess's line of sight holds at each point, so the sampler can be
    // used again.
    if (IsParallel()) {
      if ((status = sample(s, p, &f)) != kGxSuccess) return status;
    } else {
      // The line of sight of the new point itself.
      p[0] = g[0] + s * du, p[1] = g[1] + s * dv;
      GxClampToExtent2d(D, p);
      GxVector3d n, at;
      if ((status = m_pSurface->ComputeUnitNormal(p[0], p[1], 1, 1, &n)) != kGxSuccess) return status;
      if ((status = m_pSurface->EvaluatePoint(p[0], p[1], &at)) != kGxSuccess) return status;
      f = Dot(n, at - m_oView);
    }
    if (std::fabs(f) < 1e-12) return accept(p);
    // Once the rounds run out or the last two positions coincide, 1e-6 is enough in place of
    // 1e-12.
    if (counter > 100 || std::fabs(s1 - s2) < 1e-12) return std::fabs(f) < 1e-6 ? accept(p) : kGxSuccess;
    // The oldest sample is dropped whatever its sign, so the three samples need not enclose the
    // zero.
    s0 = s1, e0 = e1;
    s1 = s2, e1 = e2;
    s2 = s, e2 = f;
  }
}

// The B-spline surface continued linearly past its natural domain, for
// solvers whose steps leave it: beyond an edge the edge point plus the
// first partial times the overshoot, beyond a corner with the bilinear
// term as well.
#include <cmath>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

// Moves the pair to the nearest point of the extent and tells which border it met: 0 and 1 for low
// and high u, 2 and 3 for low and high v, 4 for a corner, 5 for none.
uint32_t GxBSplineSurface::ClampToExtent(const GxExtent2d& e, double u, double v, double* clampedU,
                                         double* clampedV) {
  // Values exactly on a bound count as on the border, although clamping does not move them. On [0,
  // 1] x [0, 1] the pair (1.5, 0.5) gives code 1, while (1.5, 0) gives the corner code 4 with no
  // overshoot in v.
  const bool low = u <= e.UMin(), high = u >= e.UMax(), below = v <= e.VMin(), above = v >= e.VMax();
  *clampedU = u < e.UMin() ? e.UMin() : (u > e.UMax() ? e.UMax() : u);
  *clampedV = v < e.VMin() ? e.VMin() : (v > e.VMax() ? e.VMax() : v);
  if ((low || high) && (below || above)) return 4;
  if (low) return 0;
  if (high) return 1;
  if (below) return 2;
  if (above) return 3;
  return 5;
}

// Inside the domain this is the plain evaluation. Outside, closed directions are wrapped first,
// and what still lies beyond an edge is continued linearly. The result is a table of ou + 1 rows
// and ov + 1 columns, the u order choosing the row.
GxStatus GxBSplineSurface::EvaluateWithExtension(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU,
                                                 uint32_t sideV, uint16_t totalOrder, bool extend,
                                                 GxVector3d* out) const {
  if (!extend) return Evaluate(u, v, ou, ov, sideU, sideV, totalOrder, out);
  if (out == nullptr || std::isnan(u) || std::isnan(v)) return kGxBadArgument;
  const GxExtent2d d = GetNaturalUVDomain();
  const auto inside = [&d](double a, double b) {
    return a >= d.UMin() && a <= d.UMax() && b >= d.VMin() && b <= d.VMax();
  };
  if (inside(u, v)) return Evaluate(u, v, ou, ov, sideU, sideV, totalOrder, out);
  // A closed direction has no edge to continue across: wrap by the period.
  const auto wrap = [](double t, double lo, double hi) {
    const double period = hi - lo;
    if (!(period > 0.0) || (t >= lo && t <= hi)) return t;
    // Whole periods are taken off: on [0, 1], 2.25 becomes 0.25 and -0.25 becomes 0.75. Rounding
    // may land just above the upper end, which the next line catches.
    const double w = t - std::floor((t - lo) / period) * period;
    return w > hi ? hi : w;
  };
  if ((u < d.UMin() || u > d.UMax()) && IsClosedInDirection(d, 0, nullptr) == 1) u = wrap(u, d.UMin(), d.UMax());
  if ((v < d.VMin() || v > d.VMax()) && IsClosedInDirection(d, 1, nullptr) == 1) v = wrap(v, d.VMin(), d.VMax());
  if (inside(u, v)) return Evaluate(u, v, ou, ov, sideU, sideV, totalOrder, out);
  // Keeps the local table large enough: order 3 needs order 4 of the surface, which makes 5 rows
  // of 5.
  if (ou > 3 || ov > 3) return kGxBadArgument;
  const uint32_t width = ov + 1;
  // Entries not written below have to read as zero, because a linear continuation has no second or
  // higher derivative across the edge.
  for (uint32_t i = 0; i < (ou + 1) * width; ++i) out[i] = {};
  double uc = u, vc = v;
  const uint32_t code = ClampToExtent(d, u, v, &uc, &vc);
  if (code == 5) return kGxBadArgument;
  const double du = u - uc, dv = v - vc;
  // The partials at the clamped pair, one order more each way.
  const uint32_t bw = ov + 2;
  GxVector3d b[5 * 5];
  // The extra order supplies the slopes: a continued entry of order j in v needs the mixed partial
  // of order 1 in u and j in v.
  const GxStatus status = Evaluate(uc, vc, ou + 1, ov + 1, sideU, sideV, 0, b);
  if (status != kGxSuccess) return status;
  const auto B = [&b, bw](uint32_t i, uint32_t j) { return b[i * bw + j]; };
  for (uint32_t i = 0; i <= ou; ++i)
    for (uint32_t j = 0; j <= ov; ++j) {
      GxVector3d& e = out[i * width + j];
      if (code <= 1) {
        // Past a u edge the value moves along the first u partial, and the same holds for its v
        // derivatives. The first u derivative is constant there.
        if (i == 0) e = B(0, j) + du * B(1, j);
        if (i == 1) e = B(1, j);
      } else if (code <= 3) {
        if (j == 0) e = B(i, 0) + dv * B(i, 1);
        if (j == 1) e = B(i, 1);
      } else if (i <= 1 && j <= 1) {
        const double a = i == 0 ? du : 0.0, c = j == 0 ? dv : 0.0;
        // The value is S + du Su + dv Sv + du dv Suv. With du = 0.5 and dv = 0.2 the mixed partial
        // weighs 0.1. Differentiating once in u leaves Su + dv Suv, and likewise for v.
        e = B(i, j) + (i == 0 ? a * B(1, j) : GxVector3d{}) + (j == 0 ? c * B(i, 1) : GxVector3d{}) +
            (i == 0 && j == 0 ? a * c * B(1, 1) : GxVector3d{});
      }
    }
  return kGxSuccess;
}

GxStatus GxBSplineSurface::ComputeUnitNormalWithExtension(double u, double v, uint32_t sideU, uint32_t sideV,
                                                          bool extend, GxVector3d* normal) const {
  if (normal == nullptr) return kGxBadArgument;
  const GxExtent2d d = GetNaturalUVDomain();
  const double far = 1e-12;
  // Overshoots up to 1e-12 are treated as rounding and go to the ordinary normal computation.
  if (extend && (u < d.UMin() - far || u > d.UMax() + far || v < d.VMin() - far || v > d.VMax() + far)) {
    GxVector3d e[4];
    const GxStatus status = EvaluateWithExtension(u, v, 1, 1, sideU, sideV, 1, true, e);
    if (status != kGxSuccess) return status;
    // With one order each way the table reads S, Sv, Su, Suv.
    GxVector3d su = e[2], sv = e[1];
    if (Dot(su, su) < 1e-24 || Dot(sv, sv) < 1e-24) return kGxBadArgument;
    // With unit tangents the length of the cross product depends on their angle alone, so the
    // degeneracy test is not swayed by how the surface is parametrised.
    su = (1.0 / su.Length()) * su;
    sv = (1.0 / sv.Length()) * sv;
    GxVector3d n = Cross(su, sv);
    if (n.Normalize() != kGxSuccess) return kGxDegenerate;
    *normal = n;
    return kGxSuccess;
  }
  return ComputeUnitNormal(u, v, sideU, sideV, normal);
}

namespace {

constexpr uint32_t kMaxContinuationSteps = 50;

// The foot of the point on the continued surface by Gauss-Newton steps
// from (u, v); found when a step becomes negligible.
GxStatus ProjectOnContinuation(const GxBSplineSurface& s, const GxVector3d& x, double u, double v, bool* found,
                               double* fu, double* fv, double* distance) {
  *found = false;
  for (uint32_t step = 0; step < kMaxContinuationSteps; ++step) {
    GxVector3d d[4];  // S, Sv, Su, Suv
    const GxStatus status = s.EvaluateWithExtension(u, v, 1, 1, 1, 1, 0, true, d);
    if (status != kGxSuccess) return status;
    const GxVector3d r = d[0] - x;
    const GxVector3d &su = d[2], &sv = d[1];
    const double a = Dot(su, su), b = Dot(su, sv), c = Dot(sv, sv);
    const double det = a * c - b * b;
    // Parallel or vanishing partials give no unique step. The negated comparison also catches a
    // NaN determinant.
    if (!(std::fabs(det) > 1e-30 * (a * c + 1e-300))) return kGxSuccess;
    const double gu = Dot(su, r), gv = Dot(sv, r);
    // Solves the 2 x 2 normal equations by Cramer's rule. With orthonormal partials the step is
    // simply minus the residual's components along Su and Sv.
    const double du = -(c * gu - b * gv) / det, dv = -(a * gv - b * gu) / det;
    if (!std::isfinite(du) || !std::isfinite(dv)) return kGxSuccess;
    u += du;
    v += dv;
    if (std::fabs(du) <= 1e-14 * (std::fabs(u) + 1.0) && std::fabs(dv) <= 1e-14 * (std::fabs(v) + 1.0)) {
      GxVector3d p;
      if (s.EvaluatePointWithExtension(u, v, true, &p) != kGxSuccess) return kGxSuccess;
      *found = true;
      *fu = u;
      *fv = v;
      *distance = (p - x).Length();
      return kGxSuccess;
    }
  }
  return kGxSuccess;
}

}  // namespace

// With extend set, the search starts from the nearest points on the whole natural domain, and the
// given extent plays no part. Candidates that are not true feet are carried on past the boundary.
GxStatus GxBSplineSurface::ProjectPointWithExtension(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                                     double tolerance, const double* distance, bool allSolutions,
                                                     bool extend, GxSolutionArray& solutions) const {
  // The minima (type 3) are the nearest points the general solve finds.
  if (type != kGxProblemNearest0 && type != kGxProblemNearest) return kGxBadArgument;
  if (!extend)
    return SolvePointDistance(extent, kGxProblemNearest, point, tolerance, distance, allSolutions, solutions);
  const double t = tolerance > 0.0 && std::isfinite(tolerance) ? tolerance : 1e-9;
  GxSolutionArray candidates;
  GxStatus status = SolvePointDistance(GetNaturalUVDomain(), kGxProblemNearest, point, t, nullptr, true, candidates);
  if (status != kGxSuccess) return status;
  // The best candidate first, the others in their order.
  const uint32_t n = candidates.GetCount();
  uint32_t best = 0;
  auto score = [&](const GxSolution& c) {
    // With a wanted distance the closest match to it ranks first, otherwise the nearest point
    // does.
    return distance != nullptr ? std::fabs(std::fabs(c.a.value) - *distance) : c.a.value;
  };
  for (uint32_t i = 1; i < n; ++i)
    if (score(candidates[i]) < score(candidates[best])) best = i;
  for (uint32_t k = 0; k < n; ++k) {
    // With four candidates and the best at index 2, the order of visits is 2, 0, 1, 3.
    const GxSolution& c = candidates[k == 0 ? best : (k <= best ? k - 1 : k)];
    GxVector3d y, normal;
    if ((status = EvaluatePoint(c.a.t1, c.a.t2, &y)) != kGxSuccess) return status;
    if ((status = ComputeUnitNormal(c.a.t1, c.a.t2, 0, 0, &normal)) != kGxSuccess) return status;
    const GxVector3d w = point - y;
    // This is the part of the offset lying in the tangent plane, which vanishes at a true foot.
    const double r = (w - Dot(w, normal) * normal).Length();
    if (r < t) {
      // A true foot point: the line from it along the normal holds the point.
      solutions.Add(c);
    } else {
      // The foot lies past the boundary, on the continued surface.
      bool found = false;
      double u = 0, v = 0, reached = 0;
      if ((status = ProjectOnContinuation(*this, point, c.a.t1, c.a.t2, &found, &u, &v, &reached)) != kGxSuccess)
        return status;
      if (!found || (distance != nullptr && std::fabs(*distance - reached) > t)) continue;
      // The other problem type accepts a foot on the continuation only if the point practically
      // lies on it.
      if (type != kGxProblemNearest0 || reached < t) {
        GxSolution foot{};
        foot.kind = kGxSolutionPoint;
        foot.a.value = reached;
        foot.a.t1 = u;
        foot.a.t2 = v;
        foot.curve1 = this;
        solutions.Add(foot);
      }
    }
    if (solutions.GetCount() == 0) continue;
    const double last = solutions[solutions.GetCount() - 1].a.value;
    // The search ends early once the latest solution meets the wanted distance, or zero when none
    // was given.
    if (distance == nullptr ? last < t : std::fabs(last - std::fabs(*distance)) < t) break;
  }
  // If no candidate led to a foot, the boundary points found by the general solve are handed back
  // as they are.
  if (solutions.GetCount() == 0) solutions.Append(candidates);
  return kGxSuccess;
}

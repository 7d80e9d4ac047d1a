#include "geomlib/surfaces/GxCurveSurfaceHitMerge.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

constexpr double kFirstProbe = 0.45678;
constexpr double kSecondProbe = 0.65432;
// How far apart, in multiples of the square root of the tolerance, two
// finds of one tangential contact may lie.
constexpr double kContactSpread = 10.0;

double U(const GxSolutionEnd& e) { return e.t2; }
double V(const GxSolutionEnd& e) { return e.extra[0]; }

// Whether the curve point at t lies on the surface within the tolerance,
// by the local projection from the parameters between the two ends'.
GxStatus ProbeOnSurface(const GxSurface& surface, const GxExtent2d& extent, const GxCurve& curve, double tolerance,
                        const GxSolutionEnd& a, const GxSolutionEnd& b, double fraction, bool* on) {
  *on = false;
  GxVector3d x;
  GxStatus status = curve.EvaluatePoint(a.t1 + fraction * (b.t1 - a.t1), &x);
  if (status != kGxSuccess) return status;
  const double starts[3][2] = {{U(a) + fraction * (U(b) - U(a)), V(a) + fraction * (V(b) - V(a))},
                               {U(a), V(a)},
                               {U(b), V(b)}};
  for (const auto& start : starts) {
    bool found = false;
    GxPointSolveResult r;
    if ((status = surface.ProjectPointLocally(extent, x, start[0], start[1], &found, &r)) != kGxSuccess) return status;
    if (found && r.distance <= tolerance) {
      *on = true;
      return kGxSuccess;
    }
  }
  return kGxSuccess;
}

}  // namespace

GxStatus GxMergeCurveSurfaceHits(const GxSurface& surface, const GxExtent2d& extent, const GxCurve& curve,
                                 double tolerance, GxSolutionArray& solutions) {
  std::vector<GxSolution> hits;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    GxSolution s = solutions[i];
    s.curveCount = 0;
    s.paramCount = 0;
    for (const void*& n : s.nodes) n = nullptr;
    s.curve1 = &curve;
    s.curve2 = &surface;
    hits.push_back(s);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const GxSolution& a, const GxSolution& b) { return a.a.t1 < b.a.t1; });
  solutions.Empty();
  std::vector<GxSolution> kept;
  GxStatus status;
  for (const GxSolution& hit : hits) {
    if (kept.empty()) {
      kept.push_back(hit);
      continue;
    }
    GxSolution& last = kept.back();
    GxSolutionEnd& end = last.kind == kGxSolutionRange ? last.b : last.a;
    const double tSame = (std::fabs(end.t1) + 1.0) * 1e-9;
    bool samePlace = std::fabs(hit.a.t1 - end.t1) <= tSame;
    if (!samePlace) {
      // A tangential contact is found to about the square root of the
      // tolerance along the curve: two finds that close are one contact.
      GxVector3d p, q;
      if ((status = curve.EvaluatePoint(end.t1, &p)) != kGxSuccess ||
          (status = curve.EvaluatePoint(hit.a.t1, &q)) != kGxSuccess)
        return status;
      samePlace = (p - q).Length() <= kContactSpread * std::sqrt(tolerance);
    }
    if (samePlace) {
      // One place of the curve (seen from both sides of a seam too): the
      // record nearer the surface stands for it.
      if (last.kind == kGxSolutionPoint && hit.kind == kGxSolutionPoint && hit.a.value < last.a.value) {
        last.a = hit.a;
      } else if (hit.kind == kGxSolutionRange && hit.b.t1 > end.t1) {
        end = hit.b;
        last.kind = kGxSolutionRange;
      }
      continue;
    }
    bool first = false, second = false;
    if ((status = ProbeOnSurface(surface, extent, curve, tolerance, end, hit.a, kFirstProbe, &first)) != kGxSuccess)
      return status;
    if (first &&
        (status = ProbeOnSurface(surface, extent, curve, tolerance, end, hit.a, kSecondProbe, &second)) != kGxSuccess)
      return status;
    if (!first || !second) {
      kept.push_back(hit);
      continue;
    }
    const GxSolutionEnd reach = hit.kind == kGxSolutionRange ? hit.b : hit.a;
    last.b = reach;
    last.kind = kGxSolutionRange;
  }
  for (const GxSolution& s : kept) solutions.Add(s);
  return kGxSuccess;
}

#include "geomlib/solvers/GxSolveCurveOnPatch.h"

#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxIsoCurve.h"
#include "geomlib/solvers/GxCommonNormalTests.h"
#include "geomlib/solvers/GxSolvePointOnPatch.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// The solve mode of the common normal that keeps a solve held by the
// extent's edge.
constexpr uint32_t kCommonNormal = 3;
// Projections of one operand on the other for the nearest points.
constexpr uint32_t kAlternations = 60;

GxSolution Record(double t, double u, double v, double distance) {
  GxSolution s = GxCurveSurfacePoint(distance, t, u, v);
  s.paramCount = 3;
  return s;
}

GxVector3d Center(const GxExtent2d& e) { return {0.5 * (e.UMin() + e.UMax()), 0.5 * (e.VMin() + e.VMax()), 0.0}; }

// The range's ends that are searched, as parameters.
uint32_t SearchedEnds(const GxPreparedPiece& piece, double ends[2]) {
  uint32_t n = 0;
  if (piece.ends[0] <= kGxSideOnCrease) ends[n++] = piece.range.m_dMin;
  if (piece.ends[1] <= kGxSideOnCrease) ends[n++] = piece.range.m_dMax;
  return n;
}

// Whether the solve lies on a side of the extent or at an end of the range.
bool OnBorder(const GxExtent2d& E, const GxExtent1d& I, const GxPointSolveResult& r) {
  const auto near = [](double a, double b) { return std::fabs(a - b) <= (std::fabs(a) + 1.0) * 1e-12; };
  return near(r.u, E.UMin()) || near(r.u, E.UMax()) || near(r.v, E.VMin()) || near(r.v, E.VMax()) ||
         near(r.t, I.m_dMin) || near(r.t, I.m_dMax);
}

}  // namespace

GxStatus GxExtremeByAlternation(const GxSurface& surface, const GxExtent2d& extent, const GxCurve& curve,
                                const GxExtent1d& range, double t0, bool farthest, bool* found,
                                GxPointSolveResult* result) {
  *found = false;
  double t = std::clamp(t0, range.m_dMin, range.m_dMax), u = 0.0, v = 0.0, last = farthest ? -1.0 : HUGE_VAL;
  GxVector3d c;
  GxStatus status = curve.EvaluatePoint(t, &c);
  if (status != kGxSuccess) return status;
  if ((status = GxFindPatchStartPoint(surface, extent, c, &u, &v)) != kGxSuccess) return status;
  if (farthest) {
    // The climb starts from the corner farthest from the curve point.
    double best = -1.0;
    for (const double cu : {extent.UMin(), extent.UMax()})
      for (const double cv : {extent.VMin(), extent.VMax()}) {
        GxVector3d p;
        if ((status = surface.EvaluatePoint(cu, cv, &p)) != kGxSuccess) return status;
        if ((p - c).Length() > best) best = (p - c).Length(), u = cu, v = cv;
      }
  }
  for (uint32_t step = 0; step < kAlternations; ++step) {
    bool settled = false;
    GxPointSolveResult r;
    status = farthest ? surface.FindFarthestPointLocally(extent, c, u, v, &settled, &r)
                      : surface.ProjectPointLocally(extent, c, u, v, &settled, &r);
    if (status != kGxSuccess) return status;
    u = r.u, v = r.v;
    uint32_t onCurve = 0;
    GxSolution s{};
    if ((status = curve.SolvePointCurveLocally(range, farthest ? 4 : 3, r.point, nullptr, nullptr, nullptr, t,
                                               &onCurve, &s)) != kGxSuccess)
      return status;
    if (onCurve != 0) t = std::clamp(s.a.t1, range.m_dMin, range.m_dMax);
    if ((status = curve.EvaluatePoint(t, &c)) != kGxSuccess) return status;
    const double d = (c - r.point).Length();
    *found = true;
    result->t = t, result->u = u, result->v = v, result->point = r.point, result->distance = d;
    result->kind = kGxSolvedOnCurveAndSurface;
    const bool gained = farthest ? d > last + 1e-15 * (1.0 + d) : d < last - 1e-15 * (1.0 + d);
    if (!gained) break;
    last = d;
  }
  return kGxSuccess;
}

GxStatus GxNearestByAlternation(const GxSurface& surface, const GxExtent2d& extent, const GxCurve& curve,
                                const GxExtent1d& range, double t0, bool* found, GxPointSolveResult* result) {
  return GxExtremeByAlternation(surface, extent, curve, range, t0, false, found, result);
}

GxStatus GxSolveCurveEndsAgainstCurve(const GxCurve& a, const GxExtent1d& intervalA, const uint32_t endsA[2],
                                      const GxCurve& b, const GxExtent1d& intervalB, const uint32_t endsB[2],
                                      uint32_t type, double tolerance, GxSolutionArray& out) {
  if (type != 3 && type != 4) return kGxBadArgument;
  GxStatus status = kGxSuccess;
  for (uint32_t pass = 0; pass < 2; ++pass) {
    const GxCurve& from = pass == 0 ? a : b;
    const GxCurve& onto = pass == 0 ? b : a;
    const GxExtent1d& fromRange = pass == 0 ? intervalA : intervalB;
    const GxExtent1d& ontoRange = pass == 0 ? intervalB : intervalA;
    const uint32_t* ends = pass == 0 ? endsA : endsB;
    for (uint32_t k = 0; k < 2; ++k) {
      if (ends[k] >= (k == 0 ? 3u : 2u)) continue;
      const double t = k == 0 ? fromRange.m_dMin : fromRange.m_dMax;
      GxVector3d p;
      if ((status = from.EvaluatePoint(t, &p)) != kGxSuccess) return status;
      uint32_t found = 0;
      GxSolution s{};
      if ((status = onto.SolvePointCurveLocally(ontoRange, type, p, &tolerance, nullptr, nullptr,
                                                0.5 * (ontoRange.m_dMin + ontoRange.m_dMax), &found, &s)) !=
          kGxSuccess)
        return status;
      if (found == 0) continue;
      const double other = std::clamp(s.a.t1, ontoRange.m_dMin, ontoRange.m_dMax);
      GxVector3d q;
      if ((status = onto.EvaluatePoint(other, &q)) != kGxSuccess) return status;
      GxSolution r{};
      r.kind = kGxSolutionPoint;
      r.a.value = (p - q).Length();
      r.a.t1 = pass == 0 ? t : other;
      r.a.t2 = pass == 0 ? other : t;
      r.paramCount = 2;
      out.Add(r);
    }
  }
  return kGxSuccess;
}

GxExtent2d GxPatchSideExtent(const GxExtent2d& e, uint32_t k) {
  switch (k) {
    case 0: return GxExtent2d(e.UMin(), e.VMin(), e.UMin(), e.VMax());
    case 1: return GxExtent2d(e.UMax(), e.VMin(), e.UMax(), e.VMax());
    case 2: return GxExtent2d(e.UMin(), e.VMin(), e.UMax(), e.VMin());
    default: return GxExtent2d(e.UMin(), e.VMax(), e.UMax(), e.VMax());
  }
}

GxStatus GxIntersectCurveWithPatch(const GxSurface& surface, const GxPreparedPatch& patch, const GxCurve& curve,
                                   const GxPreparedPiece& piece, double tolerance, bool boundaryOnly,
                                   GxSolutionArray& out) {
  const GxExtent2d& E = patch.extent;
  const GxExtent1d& I = piece.range;
  GxStatus status;
  if (!boundaryOnly) {
    // Starts: the estimate of the middle of the range when it falls in the
    // patch, else of an end that does, else the patch's centre with the
    // middle and both ends.
    double starts[4][3];
    uint32_t count = 0;
    const double tm = 0.5 * (I.m_dMin + I.m_dMax);
    for (double t : {tm, I.m_dMin, I.m_dMax}) {
      GxVector3d c;
      if ((status = curve.EvaluatePoint(t, &c)) != kGxSuccess) return status;
      double uv[1][2];
      const GxVector3d m = Center(E);
      if ((status = surface.EstimateUVOfPoints(m.x, m.y, 1, 1, 1, &c, uv)) != kGxSuccess) return status;
      if (uv[0][0] >= E.UMin() && uv[0][0] <= E.UMax() && uv[0][1] >= E.VMin() && uv[0][1] <= E.VMax()) {
        starts[0][0] = t, starts[0][1] = uv[0][0], starts[0][2] = uv[0][1];
        count = 1;
        break;
      }
    }
    if (count == 0) {
      const GxVector3d m = Center(E);
      for (double t : {tm, I.m_dMin, I.m_dMax}) starts[count][0] = t, starts[count][1] = m.x, starts[count++][2] = m.y;
    }
    for (uint32_t i = 0; i < count; ++i) {
      bool found = false;
      GxPointSolveResult r;
      if ((status = surface.IntersectCurveLocally(E, curve, I, tolerance, starts[i][1], starts[i][2], starts[i][0],
                                                  &found, &r)) != kGxSuccess)
        return status;
      if (found && r.distance <= tolerance) {
        out.Add(Record(r.t, r.u, r.v, r.distance));
        break;
      }
    }
  }
  // The range's ends on the patch.
  double ends[2];
  const uint32_t endCount = SearchedEnds(piece, ends);
  for (uint32_t k = 0; k < endCount; ++k) {
    GxVector3d c;
    if ((status = curve.EvaluatePoint(ends[k], &c)) != kGxSuccess) return status;
    double u = 0.0, v = 0.0;
    if ((status = GxFindPatchStartPoint(surface, E, c, &u, &v)) != kGxSuccess) return status;
    bool found = false;
    GxPointSolveResult r;
    if ((status = surface.ProjectPointLocally(E, c, u, v, &found, &r)) != kGxSuccess) return status;
    if (found && r.distance <= tolerance) out.Add(Record(ends[k], r.u, r.v, r.distance));
  }
  // The searched sides, as patches of no width.
  for (uint32_t k = 0; k < 4; ++k) {
    if (!patch.Searched(k)) continue;
    const GxExtent2d side = GxPatchSideExtent(E, k);
    const GxVector3d m = Center(side);
    bool found = false;
    GxPointSolveResult r;
    if ((status = surface.IntersectCurveLocally(side, curve, I, tolerance, m.x, m.y, 0.5 * (I.m_dMin + I.m_dMax),
                                                &found, &r)) != kGxSuccess)
      return status;
    if (found && r.distance <= tolerance) out.Add(Record(r.t, r.u, r.v, r.distance));
  }
  return kGxSuccess;
}

GxStatus GxSolveCurveOnPatch(const GxSurface& surface, const GxPreparedPatch& patch, const GxCurve& curve,
                             const GxPreparedPiece& piece, double tolerance, uint32_t type, bool skipInterior,
                             GxSolutionArray& out) {
  const GxExtent2d& E = patch.extent;
  const GxExtent1d& I = piece.range;
  GxStatus status;
  const auto add = [&](const GxPointSolveResult& r) {
    GxVector3d c;
    if (curve.EvaluatePoint(r.t, &c) != kGxSuccess) return;
    out.Add(Record(r.t, r.u, r.v, (r.point - c).Length()));
  };
  // A solve held by a side the boundary-search switch leaves unsearched
  // counts only where it is a common normal.
  const auto heldOutside = [&](const GxPointSolveResult& r) {
    return GxIsOnUnsearchedSide(patch, r.u, r.v) && !GxIsCurveSurfaceCriticalPoint(surface, r.u, r.v, curve, r.t);
  };
  // The range's searched ends as points on the patch (their nearest
  // points; the farthest come from the sides and corners).
  double ends[2];
  const uint32_t endCount = SearchedEnds(piece, ends);
  for (uint32_t k = 0; k < endCount && type != 4; ++k) {
    GxVector3d c;
    if ((status = curve.EvaluatePoint(ends[k], &c)) != kGxSuccess) return status;
    GxSolution storage[2];
    GxSolutionArray feet(storage, 2);
    if ((status = GxSolvePointOnPatch(surface, patch, c, tolerance, type == 5 ? 5 : 3, true, feet)) != kGxSuccess)
      return status;
    for (uint32_t i = 0; i < feet.GetCount(); ++i)
      out.Add(Record(ends[k], feet[i].a.t1, feet[i].a.t2, feet[i].a.value));
  }
  // The interior and the searched sides: common normals from the centre
  // with the middle and the ends of the range.
  const double tm = 0.5 * (I.m_dMin + I.m_dMax);
  // Whether the interior common normal is a strict minimum of the
  // distance inside the patch and the range.
  bool inner = false;
  for (uint32_t k = 0; k < 5; ++k) {
    const bool interior = k == 4;
    if (interior ? skipInterior : !patch.Searched(k)) continue;
    const GxExtent2d region = interior ? E : GxPatchSideExtent(E, k);
    const GxVector3d m = Center(region);
    for (double t0 : {tm, I.m_dMin, I.m_dMax}) {
      bool found = false;
      GxPointSolveResult r;
      if ((status = surface.SolveCurveDistanceLocally(region, curve, I, kCommonNormal, nullptr, m.x, m.y, t0, &found,
                                                      &r)) != kGxSuccess)
        return status;
      if (!found) continue;
      // Every common normal: one inside the patch must be one.
      if (interior && type == 5 && !GxIsCurveSurfaceCriticalPoint(surface, r.u, r.v, curve, r.t)) continue;
      if (heldOutside(r)) continue;
      add(r);
      if (interior)
        inner = type == 3 && !OnBorder(E, I, r) && GxIsCurveSurfaceStrictMinimalNormal(surface, r.u, r.v, curve, r.t);
      break;
    }
  }
  // The nearest points: projections of each on the other from the middle
  // and the ends of the range, which keep to the patch and the range.
  // The farthest points likewise, climbing.
  // The descents are left out for the nearest points where the interior
  // common normal is a strict minimum inside the pair: they would come
  // down to it, or leave it for points held by the pair's sides and ends,
  // which the neighbouring pairs hold inside where they are nearer (the
  // searched sides and ends are solved here).
  if (type != 3 && type != 4) return kGxSuccess;
  for (double t0 : {tm, I.m_dMin, I.m_dMax}) {
    if (type == 3 && inner) break;
    bool found = false;
    GxPointSolveResult r;
    if ((status = GxExtremeByAlternation(surface, E, curve, I, t0, type == 4, &found, &r)) != kGxSuccess)
      return status;
    if (found && !heldOutside(r)) out.Add(Record(r.t, r.u, r.v, r.distance));
  }
  // The ends of the range and of each searched side against the other,
  // the side as its iso-curve.
  for (uint32_t k = 0; k < 4; ++k) {
    if (!patch.Searched(k)) continue;
    const bool fixedU = k < 2;
    const double fixed = k == 0 ? E.UMin() : k == 1 ? E.UMax() : k == 2 ? E.VMin() : E.VMax();
    const GxExtent1d range = fixedU ? GxExtent1d{E.VMin(), E.VMax()} : GxExtent1d{E.UMin(), E.UMax()};
    if (!(range.m_dMax > range.m_dMin)) continue;
    GxIsoCurve side(&surface, fixedU ? 0 : 1, fixed, k % 2 == 0 ? 1 : 0);
    if (side.IsClosed(range, 1e-12)) continue;
    const uint32_t sideEnds[2] = {patch.sides[fixedU ? 2 : 0], patch.sides[fixedU ? 3 : 1]};
    GxSolution storage[4];
    GxSolutionArray found(storage, 4);
    if ((status = GxSolveCurveEndsAgainstCurve(curve, I, piece.ends, side, range, sideEnds, type, tolerance,
                                               found)) != kGxSuccess)
      return status;
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      const double along = found[i].a.t2;
      out.Add(Record(found[i].a.t1, fixedU ? fixed : along, fixedU ? along : fixed, found[i].a.value));
    }
  }
  return kGxSuccess;
}

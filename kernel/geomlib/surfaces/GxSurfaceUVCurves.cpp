// The parameter-space image of a model-space curve lying on a surface:
// start candidates from projecting the curve's start, then for each either
// the iso-line image or a march over the pieces of the curve's evaluation
// cache, whose accepted Hermite segments are chained into cubic uv
// B-splines (GxUVMarching.h). The march projects onto an offset of the
// surface at the curve's signed distance, so that a curve a little above
// the surface is followed as well as one on it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxOffsetSurface.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxUVMarching.h"

namespace {

constexpr double kPeriodicMarker = 1.6180339887;

struct Candidate {
  double u, v;
  bool snapped = false;
  // Before snapping, and the curve parameters of the two projections.
  double u0 = 0.0, v0 = 0.0, tSnapped = 0.0, tMoved = 0.0;
  // The coordinate that is ill-defined at the snapped point (0 u, 1 v).
  uint32_t direction = 0;
};

// The feet of the point over the domain, nearest first; without a foot
// with extension, once more without it.
GxStatus ProjectStart(const GxSurface& surface, const GxExtent2d& domain, const GxVector3d& point, double tolerance,
                      bool extend, GxSolutionArray& solutions) {
  solutions.Empty();
  GxStatus status = kGxBadArgument;
  if (surface.IsKindOf(kGxClassBSplineSurface)) {
    const auto& bspline = static_cast<const GxBSplineSurface&>(surface);
    status = bspline.ProjectPointWithExtension(domain, 3, point, tolerance, nullptr, true, extend, solutions);
    if (status != kGxSuccess && extend) {
      solutions.Empty();
      status = bspline.ProjectPointWithExtension(domain, 3, point, tolerance, nullptr, true, false, solutions);
    }
    return status;
  }
  return surface.SolvePointDistance(domain, GxFeetProblemType(surface), point, tolerance, nullptr, true, solutions);
}

GxStatus ProjectCurvePoint(const GxSurface& surface, const GxExtent2d& domain, const GxCurve& curve, double t,
                           double tolerance, bool extend, GxSolutionArray& solutions) {
  GxVector3d p;
  const GxStatus status = curve.EvaluatePoint(t, &p);
  return status != kGxSuccess ? status : ProjectStart(surface, domain, p, tolerance, extend, solutions);
}

void ToCandidates(const GxSolutionArray& solutions, bool firstOnly, std::vector<Candidate>& candidates) {
  candidates.clear();
  for (uint32_t k = 0; k < solutions.GetCount() && !(firstOnly && k > 0); ++k)
    candidates.push_back({solutions[k].a.t1, solutions[k].a.t2});
}

// The uv point lies on the uv curve (a foot closer than 1e-12).
bool LiesOnUVCurve(const GxCurve& uvCurve, double u, double v) {
  GxExtent1d interval;
  uvCurve.GetNaturalInterval(&interval);
  GxSolutionArray solutions;
  if (uvCurve.SolvePointDistance(interval, 0, {u, v, 0.0}, 5e-9, nullptr, nullptr, 1, solutions) != kGxSuccess)
    return false;
  return solutions.GetCount() > 0 && solutions[0].a.value < 1e-12;
}

// The march of one candidate over the curve cache's pieces into the chain
// (and the output); the status to report when no curve results.
struct March {
  const GxSurface& surface;
  GxOffsetSurface& marching;
  const GxExtent2d& domain;
  const GxCurve& curve;
  const GxCurveCache& cache;
  double t0, t1, tolerance, pieceTolerance;
  const double* cap;
  GxUVMarchMode mode;
  GxContext* context;
  GxUVBezierChain& chain;
  GxTA<GxCurve*>& curves;
  double* largest;
  bool* lateStart;

  // The start on a pole from the feet of three curve points just along it,
  // each followed from the last: the open coordinate and both velocities
  // of the parabola through them, taken at tA. kGxBadArgument, the start
  // unchanged, when a foot is missing or the three do not follow a curve.
  GxStatus FitPoleStart(double tA, double tB, uint32_t direction, GxUVRecord* start) const {
    const double step = std::min(0.01 * (t1 - t0), (tB - tA) / 3.0);
    if (!(step > 0.0)) return kGxBadArgument;
    double u[3], v[3], at[2] = {start->u, start->v};
    GxSolutionArray solutions;
    for (int k = 0; k < 3; ++k) {
      GxStatus status = ProjectCurvePoint(surface, domain, curve, tA + (k + 1) * step, 1e-12, mode.extend, solutions);
      if (status != kGxSuccess || solutions.GetCount() == 0) return kGxBadArgument;
      double best = HUGE_VAL, foot[2] = {at[0], at[1]};
      for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
        double uv[2] = {solutions[i].a.t1, solutions[i].a.t2};
        GxClampUVPoint(domain, mode, uv, at);
        const double gap = std::fabs(uv[0] - at[0]) + std::fabs(uv[1] - at[1]);
        if (gap < best) best = gap, foot[0] = uv[0], foot[1] = uv[1];
      }
      u[k] = at[0] = foot[0];
      v[k] = at[1] = foot[1];
    }
    // Three feet of a smooth image change by nearly equal steps.
    const auto smooth = [](const double* x) {
      const double d1 = x[1] - x[0], d2 = x[2] - x[1];
      return std::fabs(d2 - d1) <= 0.5 * (std::fabs(d1) + std::fabs(d2)) + 1e-12;
    };
    if (!smooth(u) || !smooth(v)) return kGxBadArgument;
    const auto origin = [](const double* x) { return 3.0 * x[0] - 3.0 * x[1] + x[2]; };
    const auto slope = [step](const double* x) { return (-2.5 * x[0] + 4.0 * x[1] - 1.5 * x[2]) / step; };
    if (direction == 0) start->u = origin(u);
    else start->v = origin(v);
    double uv[2] = {start->u, start->v};
    if (!mode.extend) GxClampUVPoint(domain, mode, uv, nullptr);
    start->u = uv[0];
    start->v = uv[1];
    start->du = slope(u);
    start->dv = slope(v);
    return kGxSuccess;
  }

  // Traces [tA, tB] from the start record; the end of the last accepted
  // segment comes back in start. stuckEnds: a stuck trace ends the piece.
  GxStatus TracePiece(double tA, double tB, GxUVRecord* start, bool bridge, double bridgeKnot, bool stuckEnds,
                      const Candidate* first, bool* stop) const {
    GxVector3d cd[2];
    GxStatus status = curve.Evaluate(tA, 1, true, cd);
    if (status != kGxSuccess) return status;
    GxVector3d p, n;
    if ((status = GxEvaluateUVPoint(surface, start->u, start->v, mode.extend, &p, nullptr, nullptr)) != kGxSuccess)
      return status;
    if ((status = GxUVUnitNormal(surface, start->u, start->v, mode.extend, &n)) != kGxSuccess &&
        (status = GxUVUnitNormal(surface, start->u, start->v, false, &n)) != kGxSuccess)
      return status;
    double d = (cd[0] - p).Length();
    if (Dot(p - cd[0], n) > 0.0) d = -d;
    marching.SetDistance(d);
    *largest = std::max(*largest, d * d);
    double uv[2] = {start->u, start->v};
    if (!mode.extend) GxClampUVPoint(marching.GetNaturalUVDomain(), mode, uv, nullptr);
    start->u = uv[0];
    start->v = uv[1];
    if (first != nullptr && first->snapped) {
      // A snapped start moved off a pole: the coordinate the pole leaves
      // open and the velocity are those of the image just along; failing
      // that, the velocity of the move.
      if ((status = FitPoleStart(tA, tB, first->direction, start)) != kGxSuccess) {
        const double dt = first->tMoved - first->tSnapped;
        start->du = (first->u - first->u0) / (dt != 0.0 ? dt : 1.0);
        start->dv = (first->v - first->v0) / (dt != 0.0 ? dt : 1.0);
      }
    } else if (GxUVDirection(marching, start->u, start->v, mode.extend || mode.periodic, cd[1], &start->du,
                             &start->dv) != kGxSuccess &&
               (status = GxUVDirection(surface, start->u, start->v, mode.extend, cd[1], &start->du, &start->dv)) !=
                   kGxSuccess) {
      return status;
    }
    GxTA<double> stackT;
    GxTA<GxUVRecord> stack;
    GxUVRecord end;
    double e2 = 0.0;
    status = GxMarchCurvePoint(marching, surface, domain, curve, tolerance, tA, *start, tB, &end, &e2, &n, cap, mode);
    if (status != kGxSuccess) {
      *stop = true;
      return status;
    }
    *largest = std::max(*largest, e2);
    stackT.Add(tB);
    stack.Add(end);
    double segmentStart = bridge ? bridgeKnot : tA;
    uint32_t failures = 0;
    while (stack.GetCount() > 0) {
      const uint32_t top = stack.GetCount() - 1;
      const double tT = stackT[top];
      GxUVRecord& b = stack[top];
      GxPinBoundaryTangents(domain, start, &b);
      bool accepted = false;
      if ((status = GxTestHermiteSegment(surface, domain, curve, tA, *start, tT, b, tolerance, mode, &accepted)) !=
          kGxSuccess)
        return status;
      if (8000.0 * std::fabs(tT - tA) < t1 - t0) {
        GxUVRecord again;
        if (GxMarchCurvePoint(marching, surface, domain, curve, tolerance, tA, *start, tT, &again, &e2, &n, cap,
                              mode) == kGxSuccess)
          b = again;
        accepted = true;
      }
      const double du = b.u - start->u, dv = b.v - start->v;
      const double moved = du * du + dv * dv;
      if (moved < 1e-24) {
        if (stuckEnds) return kGxSuccess;
        chain.Clear();
        *stop = true;
        return kGxUVTraceStuck;
      }
      if (!accepted) {
        double tM = 0.5 * (tT + tA);
        GxUVRecord middle;
        while ((status = GxMarchCurvePoint(marching, surface, domain, curve, tolerance, tA, *start, tM, &middle, &e2,
                                           &n, cap, mode)) != kGxSuccess) {
          if (++failures >= 7) {
            *stop = true;
            return status;
          }
          tM = 0.5 * (tM + tA);
        }
        stackT.Add(tM);
        stack.Add(middle);
        continue;
      }
      *largest = std::max(*largest, e2);
      failures = 0;
      if ((status = chain.AppendHermite(context, domain, *start, b, segmentStart, tT, mode, curves)) != kGxSuccess)
        return status;
      segmentStart = tT;
      *start = b;
      tA = tT;
      stackT.SetSize(top);
      stack.SetSize(top);
    }
    return kGxSuccess;
  }

  // Every piece of the cache that meets [t0, t1], the small ones bridged
  // by the next traced piece.
  GxStatus Run(const Candidate& candidate, bool* fatal) const {
    *fatal = false;
    GxUVRecord start{candidate.u, candidate.v, 0.0, 0.0};
    bool firstTraced = true, skippedLast = false, firstSkipped = false;
    GxStatus kept = kGxSuccess;
    const uint32_t count = cache.GetPieceCount();
    for (uint32_t k = 0; k < count; ++k) {
      const GxExtent1d piece = cache.GetPieceInterval(k);
      const double a = piece.m_dMin, b = piece.m_dMax;
      if (b < t0 || a > t1) continue;
      const double e = (std::fabs(a) + std::fabs(b) + 1.0) * 1e-12;
      const double tA = std::max(a, t0), tB = std::min(b, t1);
      if (tB - tA < (std::fabs(tB) + 1.0) * 1e-11) continue;
      const bool inside = t0 <= a + e && b - e <= t1;
      // The size of the piece's slab over its part of the interval.
      GxParallelepiped volume;
      double size = 0.0;
      if (curve.ComputeBoundingVolume({tA, tB}, nullptr, &volume) == kGxSuccess) {
        GxExtent1d x, y, z;
        volume.GetIntervals(&x, &y, &z);
        size = x.Length() + y.Length() + z.Length();
      }
      const bool last = k + 1 == count || b >= t1 - e;
      (void)inside;
      if (size < pieceTolerance && !last) {
        skippedLast = true;
        if (k == 0) firstSkipped = true;
        continue;
      }
      if (firstSkipped && firstTraced) *lateStart = true;
      const bool bridge = skippedLast && !chain.IsEmpty();
      bool stop = false;
      const GxStatus status = TracePiece(tA, tB, &start, bridge, bridge ? chain.GetLastKnot() : tA,
                                         last && size < pieceTolerance, firstTraced ? &candidate : nullptr, &stop);
      firstTraced = false;
      skippedLast = false;
      if (status != kGxSuccess) {
        kept = status;
        if (stop) break;
        chain.Clear();
        *fatal = true;
        return status;
      }
    }
    const GxStatus flushed = chain.Flush(context, curves);
    return flushed != kGxSuccess ? flushed : kept;
  }
};

// In the periodic mode a start on the seam of a closed direction (both
// sides of which are the one point) is taken on the side the curve leaves
// it into, so that the image is followed within the domain. A curve that
// sets off along the seam (a seam edge, whose two sides are told apart
// elsewhere) keeps its start.
void TakeSeamSide(const GxSurface& surface, const GxExtent2d& domain, const GxUVMarchMode& mode,
                  const GxCurve& curve, double t0, Candidate& c) {
  GxVector3d d[2];
  if (curve.Evaluate(t0, 1, true, d) != kGxSuccess) return;
  double step[2] = {0.0, 0.0};
  GxVector3d su, sv;
  if (GxUVDirection(surface, c.u, c.v, true, d[1], &step[0], &step[1]) != kGxSuccess ||
      GxEvaluateUVPoint(surface, c.u, c.v, true, nullptr, &su, &sv) != kGxSuccess)
    return;
  const bool closed[2] = {mode.closedU, mode.closedV};
  const double lo[2] = {domain.UMin(), domain.VMin()}, hi[2] = {domain.UMax(), domain.VMax()};
  // The curve's speed across the seam, in space.
  const double across[2] = {std::fabs(step[0]) * su.Length(), std::fabs(step[1]) * sv.Length()};
  const double speed = d[1].Length();
  double* at[2] = {&c.u, &c.v};
  for (uint32_t k = 0; k < 2; ++k) {
    const double w = hi[k] - lo[k];
    if (!closed[k] || !(w > 0.0) || !(across[k] > 1e-3 * speed)) continue;
    const double slack = 1e-6 * w;
    if (std::fabs(*at[k] - hi[k]) <= slack && step[k] > 0.0) *at[k] -= w;
    else if (std::fabs(*at[k] - lo[k]) <= slack && step[k] < 0.0) *at[k] += w;
  }
}

// The images' intervals together reach from t0 (unless they begin late,
// after a small first piece) to t1.
bool CoversInterval(const GxTA<GxCurve*>& curves, double t0, double t1, bool late) {
  std::vector<GxExtent1d> intervals(curves.GetCount());
  for (uint32_t k = 0; k < curves.GetCount(); ++k) curves[k]->GetNaturalInterval(&intervals[k]);
  std::sort(intervals.begin(), intervals.end(),
            [](const GxExtent1d& a, const GxExtent1d& b) { return a.m_dMin < b.m_dMin; });
  const double e = (std::fabs(t0) + std::fabs(t1) + 1.0) * 1e-9;
  if (intervals.empty() || (!late && intervals[0].m_dMin > t0 + e)) return false;
  double reach = intervals[0].m_dMax;
  for (const GxExtent1d& interval : intervals) {
    if (interval.m_dMin > reach + e) return false;
    reach = std::max(reach, interval.m_dMax);
  }
  return reach >= t1 - e;
}

// The samples that measure a uv curve: four per control point, 64 to 4096.
uint32_t SampleCount(const GxCurve& uvCurve) {
  const uint32_t points =
      uvCurve.IsKindOf(kGxClassBSplineCurve) ? static_cast<const GxBSplineCurve&>(uvCurve).GetControlPointCount() : 0;
  return std::clamp<uint32_t>(4 * std::min<uint32_t>(points, 1024), 64, 4096);
}

// The image measured against the curve at equal parameters: the largest
// distance of C(t) from S(uv(t)), and the largest distance of C(t) from the
// surface along its normal there.
GxStatus MeasureImage(const GxSurface& surface, const GxCurve& curve, const GxCurve& uvCurve, bool extend,
                      double* deviation, double* distance) {
  *deviation = 0.0;
  *distance = 0.0;
  GxExtent1d interval;
  uvCurve.GetNaturalInterval(&interval);
  const uint32_t samples = SampleCount(uvCurve);
  for (uint32_t k = 0; k <= samples; ++k) {
    const double t = k == samples ? interval.m_dMax : interval.m_dMin + interval.Length() * k / samples;
    GxVector3d uv, p, q, n;
    GxStatus status = uvCurve.EvaluatePoint(t, &uv);
    if (status == kGxSuccess) status = curve.EvaluatePoint(t, &q);
    if (status == kGxSuccess) status = GxEvaluateUVPoint(surface, uv.x, uv.y, extend, &p, nullptr, nullptr);
    if (status != kGxSuccess) return status;
    const GxVector3d off = q - p;
    *deviation = std::max(*deviation, off.Length());
    if (GxUVUnitNormal(surface, uv.x, uv.y, extend, &n) != kGxSuccess &&
        GxUVUnitNormal(surface, uv.x, uv.y, false, &n) != kGxSuccess)
      n = GxVector3d{};
    *distance = std::max(*distance, n.SquaredLength() > 0.0 ? std::fabs(Dot(off, n)) : off.Length());
  }
  return kGxSuccess;
}

// A uv curve whose interior control points lie within the tolerance of its
// chord (measured on the surface), and whose points at equal parameters lie
// within the tolerance of the chord's evenly run ones, becomes the uv line
// of the chord.
GxStatus Straighten(GxContext* context, const GxSurface& surface, double tolerance, bool extend, GxCurve** curve) {
  if (!(*curve)->IsKindOf(kGxClassBSplineCurve)) return kGxSuccess;
  auto* bspline = static_cast<GxBSplineCurve*>(*curve);
  const GwCurve* data = bspline->GetCurveData();
  if (data == nullptr || bspline->GetControlPointCount() <= 2) return kGxSuccess;
  GxExtent1d interval;
  bspline->GetNaturalInterval(&interval);
  GxVector3d a, b;
  GxStatus status = bspline->EvaluatePoint(interval.m_dMin, &a);
  if (status == kGxSuccess) status = bspline->EvaluatePoint(interval.m_dMax, &b);
  if (status != kGxSuccess) return status;
  GxVector3d chord = b - a;
  if (!(chord.Length() > 1e-11) || chord.Normalize() != kGxSuccess) return kGxSuccess;
  uint32_t dimension = 0, degree = 0, form = 0, knotType = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots, weights;
  if ((status = bspline->GetDefinition(&dimension, &degree, points, &form, multiplicities, knots, &knotType,
                                       weights)) != kGxSuccess)
    return status;
  for (uint32_t j = 1; j + 1 < points.GetCount(); ++j) {
    const GxVector3d w = (points[j] - a) - Dot(points[j] - a, chord) * chord;
    GxVector3d su, sv;
    if ((status = GxEvaluateUVPoint(surface, points[j].x, points[j].y, extend, nullptr, &su, &sv)) != kGxSuccess)
      return status;
    const double size2 = su.SquaredLength() * w.x * w.x + sv.SquaredLength() * w.y * w.y + 2.0 * Dot(su, sv) * w.x * w.y;
    if (!(std::sqrt(std::max(size2, 0.0)) <= tolerance)) return kGxSuccess;
  }
  // The line runs evenly: it stands for the curve only where the curve
  // runs as evenly along it, point for point on the surface.
  const uint32_t samples = SampleCount(*bspline);
  for (uint32_t k = 1; k < samples; ++k) {
    const double f = static_cast<double>(k) / samples;
    GxVector3d uv, p, q;
    if ((status = bspline->EvaluatePoint(interval.m_dMin + f * interval.Length(), &uv)) != kGxSuccess) return status;
    const GxVector3d even = a + f * (b - a);
    if ((status = GxEvaluateUVPoint(surface, uv.x, uv.y, extend, &p, nullptr, nullptr)) != kGxSuccess ||
        (status = GxEvaluateUVPoint(surface, even.x, even.y, extend, &q, nullptr, nullptr)) != kGxSuccess)
      return status;
    if (!((p - q).Length() <= tolerance)) return kGxSuccess;
  }
  GxTA<GxVector3d> ends;
  ends.Add(a);
  ends.Add(b);
  GxTA<unsigned long> endMultiplicities;
  endMultiplicities.Add(2);
  endMultiplicities.Add(2);
  GxTA<double> endKnots;
  endKnots.Add(interval.m_dMin);
  endKnots.Add(interval.m_dMax);
  GxBSplineCurve* line = nullptr;
  if (GxBSplineCurve::CreateWithMultiplicities(context, 2, 1, ends, 0, endMultiplicities, endKnots, 0, nullptr, nullptr,
                                               line) != kGxSuccess)
    return kGxSuccess;  // the old curve is kept
  delete *curve;
  *curve = line;
  return kGxSuccess;
}

}  // namespace

// extend lets a B-spline surface's continuation past its domain be used;
// cap, when smaller than the tolerance, bounds the pieces traced on their
// own and is the degeneracy tolerance; quick goes to the first degeneracy
// test; lateStart is set when the images begin after a small first piece.
GxStatus GxSurface::CreateUVCurvesFromCurve(GxContext* context, const GxExtent2d& domain, const GxCurve& curve,
                                            const GxExtent1d& interval, double tolerance, double* maxDeviation,
                                            double* value, GxTA<GxCurve*>& curves, bool extend, const double* cap,
                                            bool quick, bool* lateStart) const {
  if (maxDeviation == nullptr || value == nullptr || context == nullptr) return kGxBadArgument;
  const bool periodic = *value == kPeriodicMarker;
  curves.SetSize(0);
  *value = 0.0;
  *maxDeviation = 0.0;
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  if (!(t0 <= t1) || !(tolerance > 0.0)) return kGxBadArgument;
  const int32_t complexity = curve.IsKindOf(kGxClassBSplineCurve)
                                 ? static_cast<const GxBSplineCurve&>(curve).GetControlPointCount() + 1
                                 : 0;
  const double pieceTolerance = cap != nullptr && *cap < tolerance ? *cap : tolerance;
  const double* degeneracyTolerance = cap;
  GxVector3d p0;
  GxStatus status = curve.EvaluatePoint(t0, &p0);
  if (status != kGxSuccess) return status;

  // The start candidates.
  GxSolutionArray solutions;
  if ((status = ProjectStart(*this, domain, p0, tolerance, extend, solutions)) != kGxSuccess) return status;
  std::vector<Candidate> candidates;
  ToCandidates(solutions, false, candidates);
  const double wu = domain.UMax() - domain.UMin(), wv = domain.VMax() - domain.VMin();
  for (std::size_t i = 1; i < candidates.size();) {
    bool duplicate = false;
    for (std::size_t j = 0; j < i && !duplicate; ++j)
      duplicate = std::fabs(candidates[i].u - candidates[j].u) < (wu + 1.0) * 0.001 &&
                  std::fabs(candidates[i].v - candidates[j].v) < (wv + 1.0) * 0.001;
    if (duplicate) candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  }
  uint32_t direction = 0;
  if (!candidates.empty() &&
      IsDegenerateAt(candidates[0].u, candidates[0].v, &direction, degeneracyTolerance, quick) == 1) {
    // A start on a degenerate point: the candidates of a point just along.
    double band = 1.0, tn = std::clamp(t0 + 0.0095 * (t1 - t0), t0, t1);
    if ((status = ProjectCurvePoint(*this, domain, curve, tn, 1e-12, extend, solutions)) != kGxSuccess) return status;
    if (!periodic && solutions.GetCount() >= 2) {
      tn = std::clamp(t0 + 0.095 * (t1 - t0), t0, t1);
      if ((status = ProjectCurvePoint(*this, domain, curve, tn, tolerance / 10.0, extend, solutions)) != kGxSuccess)
        return status;
      band = 10.0;
    }
    ToCandidates(solutions, periodic, candidates);
    const double f = 0.02 * band;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      Candidate& c = candidates[i];
      const double u = c.u, v = c.v;
      if (wu > 0.0 && (c.u - domain.UMin()) / wu < f) c.u = domain.UMin();
      if (wu > 0.0 && (c.u - domain.UMin()) / wu > 1.0 - f) c.u = domain.UMax();
      if (wv > 0.0 && (c.v - domain.VMin()) / wv < f) c.v = domain.VMin();
      if (wv > 0.0 && (c.v - domain.VMin()) / wv > 1.0 - f) c.v = domain.VMax();
      if (c.u != u || c.v != v) {
        c.snapped = true;
        c.u0 = u;
        c.v0 = v;
        c.tSnapped = tn;
      }
      if (i > 0 && std::fabs(c.u - candidates[i - 1].u) < 1e-6 * wu &&
          std::fabs(c.v - candidates[i - 1].v) < 1e-6 * wv) {
        candidates.resize(i);
        break;
      }
    }
  }

  // The march's state.
  GxUVMarchMode mode;
  mode.extend = extend;
  mode.periodic = periodic;
  if (periodic) {
    const GxExtent2d natural = GetNaturalUVDomain();
    mode.closedU = IsClosedInDirection(natural, 0, &tolerance) == 1;
    mode.closedV = IsClosedInDirection(natural, 1, &tolerance) == 1;
  }
  GxUVBezierChain chain(static_cast<uint32_t>(std::max<int64_t>(10000, 4 * int64_t{complexity})));
  GxOffsetSurface marching(const_cast<GxSurface*>(this), 1.0, false);
  double largest = 0.0;
  GxStatus kept = kGxBadArgument, stopped = kGxSuccess;
  std::vector<GxCurve*> isoLines;
  const double separation = std::min((wu + 1.0 + wv) / 10000.0, std::min(wu, wv) / 1000.0);
  GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindCurve, const_cast<GxCurve*>(&curve));
  GxCurveCacheEntry* cacheEntry =
      entry != nullptr && entry->IsKindOf(kGxClassCurveCache) ? static_cast<GxCurveCacheEntry*>(entry) : nullptr;
  GxCurveCache* cache = cacheEntry != nullptr ? cacheEntry->AsCurveCache() : nullptr;
  // The curve's cache stays in the global cache while its pieces are
  // walked, and is left as it was on every way out.
  struct InUse {
    GxCurveCacheEntry* entry;
    bool was;
    ~InUse() {
      if (entry != nullptr) entry->SetInUse(was);
    }
  } inUse{cacheEntry, cacheEntry != nullptr && cacheEntry->IsInUse()};
  if (cacheEntry != nullptr) cacheEntry->SetInUse(true);
  bool late = false;

  for (std::size_t i = 0; i < candidates.size(); ++i) {
    Candidate c = candidates[i];
    bool onIsoLine = false;
    for (GxCurve* line : isoLines) onIsoLine = onIsoLine || LiesOnUVCurve(*line, c.u, c.v);
    if (onIsoLine) continue;
    if (i > 0 && std::fabs(c.u - candidates[i - 1].u) + std::fabs(c.v - candidates[i - 1].v) < separation) continue;
    // A start on a degenerate point takes its ill-defined coordinate from
    // a point further along the curve.
    double shift = 0.0;
    bool moved = false;
    // A candidate that fails once images are made leaves them standing: the
    // failure counts only where they leave part of the interval uncovered.
    const auto fail = [&](GxStatus why) {
      if (curves.GetCount() == 0) return why;
      kept = stopped = why;
      return kGxSuccess;
    };
    status = kGxSuccess;
    while (IsDegenerateAt(c.u, c.v, &direction, degeneracyTolerance, false) == 1 && shift < 0.5) {
      shift += 0.05;
      if ((status = ProjectCurvePoint(*this, domain, curve, std::clamp(t0 + shift * (t1 - t0), t0, t1),
                                      tolerance / 10.0, extend, solutions)) != kGxSuccess ||
          (status = solutions.GetCount() == 0 ? kGxBadArgument : kGxSuccess) != kGxSuccess)
        break;
      const uint32_t pick = periodic ? 0 : static_cast<uint32_t>(i);
      if (pick < solutions.GetCount()) {
        if (direction == 0) c.u = solutions[pick].a.t1;
        else c.v = solutions[pick].a.t2;
        c.direction = direction;
        c.tMoved = std::clamp(t0 + shift * (t1 - t0), t0, t1);
        moved = true;
      }
    }
    if (status != kGxSuccess) {
      if ((status = fail(status)) != kGxSuccess) return status;
      continue;
    }
    if (!moved) c.snapped = false;
    if (periodic) TakeSeamSide(*this, domain, mode, curve, t0, c);

    bool handled = false;
    double lineValue = periodic ? kPeriodicMarker : 0.0;
    GxBSplineCurve* line = nullptr;
    if ((status = RecognizeIsoLineImage(context, domain, curve, interval, c.u, c.v, tolerance, &handled, &lineValue,
                                        &line)) != kGxSuccess) {
      if ((status = fail(status)) != kGxSuccess) return status;
      continue;
    }
    if (handled && line != nullptr) {
      curves.Add(line);
      isoLines.push_back(line);
      largest = std::max(largest, lineValue * lineValue);
      continue;
    }
    if (cache == nullptr) {
      // Without pieces only a curve that is one point can be followed.
      GxExtent1d natural;
      curve.GetNaturalInterval(&natural);
      if (curve.ApproximateLength(natural, 4) < 1e-10) {
        GxBSplineCurve* point = nullptr;
        status = GxBSplineCurve::CreatePointCurve(context, 2, {c.u, c.v, 0.0}, point);
        if (status != kGxSuccess) return status;
        curves.Add(point);
        return kGxSuccess;
      }
      return kGxOutOfMemory;
    }
    const March march{*this, marching, domain, curve, *cache, t0, t1, tolerance, pieceTolerance, cap, mode, context,
                      chain, curves, &largest, &late};
    bool fatal = false;
    const GxStatus result = march.Run(c, &fatal);
    if (fatal) return result;
    if (result != kGxSuccess) kept = stopped = result;
    if (periodic && curves.GetCount() > 0) break;
  }
  if (lateStart != nullptr && late) *lateStart = true;
  if (curves.GetCount() == 0) return kept;
  // A march that stopped on a failure and left part of the interval without
  // an image is that failure, the images made kept for the caller.
  if (stopped != kGxSuccess && !CoversInterval(curves, t0, t1, late)) return stopped;

  // Straight uv curves become lines; then the deviation of each from the
  // curve on the surface, and the far ones dropped when some are close.
  for (uint32_t k = 0; k < curves.GetCount(); ++k)
    if ((status = Straighten(context, *this, tolerance, extend, &curves[k])) != kGxSuccess) return status;
  std::vector<double> deviations(curves.GetCount(), 0.0), distances(curves.GetCount(), 0.0);
  for (uint32_t k = 0; k < curves.GetCount(); ++k) {
    if ((status = MeasureImage(*this, curve, *curves[k], extend, &deviations[k], &distances[k])) != kGxSuccess)
      return status;
    *maxDeviation = std::max(*maxDeviation, deviations[k]);
  }
  std::vector<bool> keep(curves.GetCount(), true);
  if (*maxDeviation > 10.0 * tolerance && curves.GetCount() > 1) {
    bool anyClose = false;
    for (uint32_t k = 0; k < curves.GetCount(); ++k) anyClose = anyClose || deviations[k] < tolerance;
    for (uint32_t k = 0; k < curves.GetCount() && anyClose; ++k) keep[k] = deviations[k] < tolerance;
  }
  // The distance is the curve's from the surface along its kept images.
  uint32_t keptCount = 0;
  *maxDeviation = 0.0;
  *value = 0.0;
  for (uint32_t k = 0; k < curves.GetCount(); ++k) {
    if (!keep[k]) {
      delete curves[k];
      continue;
    }
    *maxDeviation = std::max(*maxDeviation, deviations[k]);
    *value = std::max(*value, distances[k]);
    curves[keptCount++] = curves[k];
  }
  curves.SetSize(keptCount);
  return kGxSuccess;
}

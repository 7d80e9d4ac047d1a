// Point/curve solving of every curve kind: the closed form of the kind or
// of the cached analytic form first, then the point/curve solver over the
// pieces of the curve's evaluation cache. A curve without a cache answers
// the closest, farthest and at-a-distance points from a polygon of samples
// (knots and enough points per span) refined by safeguarded Newton steps
// within the samples around each candidate. Every iteration is bounded.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxInterrupt.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxLocalSolve1d.h"
#include "geomlib/cache/GxLocalSolveNd.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxCurveSampling.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/curves/GxCurveSolverSupport.h"
#include "geomlib/solvers/GxCurveGlobalSolvers.h"
#include "geomlib/solvers/GxCurvePointFunctions.h"

namespace {

constexpr uint32_t kNewtonSteps = 50;
constexpr uint32_t kHalvings = 40;
// Samples per span: enough for the turns a span of the degree can make.
uint32_t SamplesPerSpan(const GxCurve& curve) {
  const int32_t degree = curve.GetDegree();
  return static_cast<uint32_t>(std::clamp(2 * (degree + 1), 8, 48));
}

double SquaredDistance(const GxCurve& curve, double t, const GxVector3d& point, GxStatus* status) {
  GxVector3d c;
  *status = curve.EvaluatePoint(t, &c);
  return (c - point).SquaredLength();
}

// Minimises sign x |C(t) - P|^2 over [lo, hi] from t (sign -1 maximises):
// Newton on (C - P)·C' with a descent check that halves the step.
GxStatus RefineExtremum(const GxCurve& curve, const GxVector3d& point, double lo, double hi, double sign, double* t,
                        double* squared) {
  GxStatus status = kGxSuccess;
  double f = sign * SquaredDistance(curve, *t, point, &status);
  if (status != kGxSuccess) return status;
  for (uint32_t step = 0; step < kNewtonSteps; ++step) {
    GxVector3d d[3];
    if ((status = curve.Evaluate(*t, 2, true, d)) != kGxSuccess) return status;
    const GxVector3d r = d[0] - point;
    const double g = sign * Dot(r, d[1]);
    const double gp = sign * (Dot(d[1], d[1]) + Dot(r, d[2]));
    double delta;
    if (gp > 0.0 && std::isfinite(g / gp)) {
      delta = -g / gp;
    } else {
      // No descent from the second order: a gradient step across a tenth
      // of the bracket.
      delta = g > 0.0 ? -(hi - lo) * 0.1 : (hi - lo) * 0.1;
      if (g == 0.0) break;
    }
    bool moved = false;
    for (uint32_t h = 0; h < kHalvings; ++h) {
      const double candidate = std::clamp(*t + delta, lo, hi);
      const double fc = sign * SquaredDistance(curve, candidate, point, &status);
      if (status != kGxSuccess) return status;
      if (fc <= f) {
        moved = candidate != *t;
        const double change = std::fabs(candidate - *t);
        *t = candidate;
        f = fc;
        if (change <= (std::fabs(*t) + 1.0) * 1e-15) moved = false;
        break;
      }
      delta *= 0.5;
    }
    if (!moved) break;
  }
  *squared = sign * f;
  return kGxSuccess;
}

// The root of |C(t) - P|^2 - v^2 between a and b (values of opposite sign)
// by bisection with secant steps.
GxStatus FindDistanceRoot(const GxCurve& curve, const GxVector3d& point, double v2, double a, double fa, double b,
                          double* t) {
  GxStatus status = kGxSuccess;
  for (uint32_t step = 0; step < 100 && std::fabs(b - a) > (std::fabs(a) + 1.0) * 1e-15; ++step) {
    double m = a - fa * (b - a) / (SquaredDistance(curve, b, point, &status) - v2 - fa);
    if (status != kGxSuccess) return status;
    if (!(m > std::min(a, b) && m < std::max(a, b)) || step % 3 == 2) m = 0.5 * (a + b);
    const double fm = SquaredDistance(curve, m, point, &status) - v2;
    if (status != kGxSuccess) return status;
    if (fm == 0.0) {
      a = b = m;
      break;
    }
    if ((fm < 0.0) == (fa < 0.0)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  *t = 0.5 * (a + b);
  return kGxSuccess;
}

GxSolution PointSolution(const GxCurve& curve, double distance, double t) {
  GxSolution s{};
  s.kind = kGxSolutionPoint;
  s.a.value = distance;
  s.a.t1 = t;
  s.curveCount = 1;
  s.curve1 = &curve;
  return s;
}

// Adds the solution unless one within the parameter tolerance is kept
// already (the better of the two stays).
void AddDistinct(GxSolutionArray& solutions, const GxSolution& s, double parameterTolerance, bool keepSmaller) {
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    if (std::fabs(solutions[i].a.t1 - s.a.t1) <= parameterTolerance) {
      if (keepSmaller ? s.a.value < solutions[i].a.value : s.a.value > solutions[i].a.value) solutions[i] = s;
      return;
    }
  }
  solutions.Add(s);
}

double BoxDistance(const GxExtent3d& box, const GxVector3d& p) {
  const double dx = std::fmax(0.0, std::fmax(box.m_oMin.x - p.x, p.x - box.m_oMax.x));
  const double dy = std::fmax(0.0, std::fmax(box.m_oMin.y - p.y, p.y - box.m_oMax.y));
  const double dz = std::fmax(0.0, std::fmax(box.m_oMin.z - p.z, p.z - box.m_oMax.z));
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The nearest point when the curve bounds its pieces: the pieces in the
// order of their boxes' distance, each sampled and refined, until the next
// box lies farther than the best point found (no point of it can be
// nearer). solved stays false when the curve has no piece bounds.
GxStatus SolveNearestByPieces(const GxCurve& curve, const GxExtent1d& range, const GxVector3d& point,
                              const double* value, GxSolutionArray& solutions, bool* solved) {
  *solved = false;
  GxTA<double> breaks;
  GxTA<GxExtent3d> boxes;
  if (curve.GetPieceBounds(range, breaks, boxes) != kGxSuccess) return kGxSuccess;
  struct Piece {
    double bound;
    uint32_t index;
  };
  GxTA<Piece> order;
  for (uint32_t i = 0; i < boxes.GetCount(); ++i) order.Add({BoxDistance(boxes[i], point), i});
  if (order.GetCount() != boxes.GetCount()) return kGxOutOfMemory;
  std::sort(order.GetData(), order.GetData() + order.GetCount(),
            [](const Piece& a, const Piece& b) { return a.bound < b.bound; });
  const uint32_t perPiece = SamplesPerSpan(curve);
  double best = kGxNoBound, bestT = range.m_dMin;
  GxStatus status;
  for (uint32_t k = 0; k < order.GetCount(); ++k) {
    if (order[k].bound >= best) break;
    if (GxIsInterruptRequested()) return kGxInterrupted;
    const double a = breaks[order[k].index], b = breaks[order[k].index + 1];
    double previous2 = kGxNoBound, current2 = kGxNoBound;
    double t[3] = {a, a, a};
    // A sliding window of three samples: every local minimum (the piece's
    // ends included) is refined within its neighbours.
    for (uint32_t i = 0; i <= perPiece + 1; ++i) {
      double next2 = kGxNoBound;
      double tn = b;
      if (i <= perPiece) {
        tn = a + (b - a) * i / perPiece;
        GxVector3d c;
        if ((status = curve.EvaluatePoint(tn, &c)) != kGxSuccess) return status;
        next2 = (c - point).SquaredLength();
      }
      t[0] = t[1];
      t[1] = t[2];
      t[2] = tn;
      if (i >= 1 && current2 <= previous2 && current2 <= next2) {
        double u = t[1], squared = current2;
        const double lo = i >= 2 ? t[0] : a, hi = i <= perPiece ? t[2] : b;
        if ((status = RefineExtremum(curve, point, lo, hi, 1.0, &u, &squared)) != kGxSuccess) return status;
        const double distance = std::sqrt(squared);
        if (distance < best) {
          best = distance;
          bestT = u;
        }
      }
      previous2 = current2;
      current2 = next2;
    }
  }
  *solved = true;
  if (best == kGxNoBound) return kGxSuccess;
  if (value != nullptr && best * best > *value * std::fabs(*value)) return kGxSuccess;
  solutions.Add(PointSolution(curve, best, bestT));
  return kGxSuccess;
}

// The closest, farthest and at-a-distance points of a curve that has no
// evaluation cache to search (no context, or a kind the cache does not
// cut into pieces): candidates from a polygon of samples.
GxStatus SolveBySamples(const GxCurve& curve, const GxExtent1d& range, uint32_t type, const GxVector3d& point,
                        const double* value, uint32_t maxSolutions, GxSolutionArray& solutions) {
  const bool nearest = type == kGxProblemNearest || type == kGxProblemNearest0;
  const bool farthest = type == kGxProblemFarthest;
  const bool atDistance = type == kGxProblemAtDistance;
  if (!nearest && !farthest && !atDistance) return kGxNotAvailable;
  if (nearest && maxSolutions == 0) {
    bool solved = false;
    const GxStatus pruned = SolveNearestByPieces(curve, range, point, value, solutions, &solved);
    if (pruned != kGxSuccess || solved) return pruned;
  }
  GxTA<double> parameters;
  GxTA<GxVector3d> points;
  GxStatus status = GxSampleCurve(curve, range, SamplesPerSpan(curve), parameters, points);
  if (status != kGxSuccess) return status;
  const uint32_t n = points.GetCount();
  GxTA<double> f;
  f.SetSize(n);
  if (f.GetCount() != n) return kGxOutOfMemory;
  for (uint32_t i = 0; i < n; ++i) f[i] = (points[i] - point).SquaredLength();
  const double parameterTolerance = (std::fabs(range.m_dMin) + std::fabs(range.m_dMax) + 1.0) * 1e-10;

  if (atDistance) {
    const double v2 = *value * *value;
    for (uint32_t i = 0; i + 1 < n; ++i) {
      const double fa = f[i] - v2, fb = f[i + 1] - v2;
      if (fa == 0.0 || (fa < 0.0) != (fb < 0.0)) {
        double t = parameters[i];
        if (fa != 0.0 && (status = FindDistanceRoot(curve, point, v2, parameters[i], fa, parameters[i + 1], &t)) !=
                             kGxSuccess) {
          return status;
        }
        GxVector3d c;
        if ((status = curve.EvaluatePoint(t, &c)) != kGxSuccess) return status;
        AddDistinct(solutions, PointSolution(curve, (c - point).Length(), t), parameterTolerance, true);
        if (maxSolutions == 0) return kGxSuccess;
      }
    }
    if (n > 0 && f[n - 1] == v2) AddDistinct(solutions, PointSolution(curve, *value, parameters[n - 1]), parameterTolerance, true);
    return kGxSuccess;
  }

  // Candidates: the samples that are local extrema of the squared
  // distance, refined within their neighbours.
  const double sign = nearest ? 1.0 : -1.0;
  double bound = kGxNoBound;
  if (value != nullptr && nearest) bound = *value * std::fabs(*value);
  // The best candidates first; with a single solution wanted, a candidate
  // whose neighbourhood cannot come nearer (farther) than the best found is
  // not refined: every point between its neighbours lies within one and a
  // half neighbouring chords of its sample.
  GxTA<uint32_t> candidates;
  for (uint32_t i = 0; i < n; ++i) {
    const double here = sign * f[i];
    const bool left = i == 0 || here <= sign * f[i - 1];
    const bool right = i + 1 == n || here <= sign * f[i + 1];
    if (left && right) candidates.Add(i);
  }
  std::sort(candidates.GetData(), candidates.GetData() + candidates.GetCount(),
            [&](uint32_t a, uint32_t b) { return sign * f[a] < sign * f[b]; });
  double best = nearest ? kGxNoBound : -1.0;
  for (uint32_t c = 0; c < candidates.GetCount(); ++c) {
    const uint32_t i = candidates[c];
    if (GxIsInterruptRequested()) return kGxInterrupted;
    if (maxSolutions == 0 && solutions.GetCount() > 0) {
      double chord = 0.0;
      if (i > 0) chord = std::max(chord, (points[i] - points[i - 1]).Length());
      if (i + 1 < n) chord = std::max(chord, (points[i + 1] - points[i]).Length());
      const double reach = std::sqrt(f[i]);
      if (nearest ? reach - 1.5 * chord > best : reach + 1.5 * chord < best) continue;
    }
    double t = parameters[i];
    double squared = f[i];
    const double lo = parameters[i == 0 ? 0 : i - 1];
    const double hi = parameters[i + 1 == n ? n - 1 : i + 1];
    if ((status = RefineExtremum(curve, point, lo, hi, sign, &t, &squared)) != kGxSuccess) return status;
    if (nearest && bound != kGxNoBound && squared > bound) continue;
    const double distance = std::sqrt(squared);
    if (nearest ? distance < best : distance > best) best = distance;
    AddDistinct(solutions, PointSolution(curve, distance, t), parameterTolerance, nearest);
  }
  if (maxSolutions == 0 && solutions.GetCount() > 1) {
    uint32_t best = 0;
    for (uint32_t i = 1; i < solutions.GetCount(); ++i) {
      if (nearest ? solutions[i].a.value < solutions[best].a.value : solutions[i].a.value > solutions[best].a.value) {
        best = i;
      }
    }
    const GxSolution kept = solutions[best];
    solutions.SetSize(1);
    solutions[0] = kept;
  }
  return kGxSuccess;
}

// The point at t, on the continuation beyond the ends when allowed; a
// kind without a continued evaluation is evaluated plainly inside.
GxStatus PointAt(const GxCurve& curve, double t, double tolerance, bool outside, GxVector3d* c) {
  GxStatus status = curve.EvaluatePointExtended(t, tolerance, outside, c, false);
  if (status == kGxNotAvailable && !outside) status = curve.EvaluatePoint(t, c);
  return status;
}

// Whether no parameter next to the start (within the range unless the
// curve may be followed beyond it; across the seam of a smoothly closed
// curve when wrapping) is nearer to the point than the start.
bool KeepsStart(const GxCurve& curve, const GxExtent1d& range, const GxVector3d& point, double start,
                double tolerance, bool outside, bool wrap) {
  if (!outside && (start < range.m_dMin || start > range.m_dMax)) return false;
  GxVector3d c;
  if (PointAt(curve, start, tolerance, outside, &c) != kGxSuccess) return false;
  const double here = (c - point).SquaredLength();
  if (!std::isfinite(here)) return false;
  const double h = (std::fabs(start) + 1.0) * 1e-8;
  const double period = range.m_dMax - range.m_dMin;
  const bool wraps = wrap && period > 2.0 * h && curve.IsSmoothlyClosed(range);
  for (double next : {start - h, start + h}) {
    if (wraps && next < range.m_dMin) next += period;
    if (wraps && next > range.m_dMax) next -= period;
    if (!outside) next = std::clamp(next, range.m_dMin, range.m_dMax);
    if (next == start) continue;
    if (PointAt(curve, next, tolerance, outside, &c) != kGxSuccess) return false;
    if (!((c - point).SquaredLength() >= here)) return false;
  }
  return true;
}

// Whether the point lies farther than the tolerance from the box of the
// control points over the range, which holds the arc of a plain B-spline
// curve (exactly that class: the derived kinds evaluate otherwise) whose
// weights are all positive: no point of that arc lies within the
// tolerance.
bool BeyondControlBox(const GxCurve& curve, const GxExtent1d& range, const GxVector3d& point, double tolerance) {
  if (curve.GetTypeId() != kGxClassBSplineCurve) return false;
  const GwCurve* data = static_cast<const GxBSplineCurve&>(curve).GetCurveData();
  if (data == nullptr || GwIsCurveEmpty(data)) return false;
  for (uint32_t i = 0; i <= data->points->n; ++i) {
    const double w = data->points->points[i].w;
    if (w != kGwNonRationalW && !(w > 0.0)) return false;
  }
  GxExtent3d box;
  if (curve.ComputeBoundingVolume(range, &box, nullptr) != kGxSuccess || box.IsEmpty()) return false;
  const double margin = tolerance + (std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)}) + 1.0) * 1e-9;
  return BoxDistance(box, point) > margin;
}

}  // namespace

GxStatus GxCurve::SolvePointDistance(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                     double tolerance, const double* value, const void* vectorData,
                                     uint32_t maxSolutions, GxSolutionArray& solutions) const {
  const bool nearest = type == kGxProblemNearest || type == kGxProblemNearest0;
  if (nearest &&
      SolvePointDistanceSpecialCase(interval, type, point, nullptr, tolerance, value, maxSolutions, solutions) ==
          kGxSuccess) {
    return kGxSuccess;
  }
  solutions.Empty();
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return kGxBadArgument;
  if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) return kGxBadArgument;
  if (value != nullptr && !std::isfinite(*value)) return kGxBadArgument;
  if (type == kGxProblemAtDistance && value == nullptr) return kGxOutOfMemory;
  const GxExtent1d range = ResolveInterval(interval);
  if (range.IsEmpty()) return kGxBadArgument;

  // The evaluation cache is a memo of the curve: the curve the caller sees
  // does not change.
  GxCurveCacheEntry* entry = nullptr;
  GxCurveCache* cache = nullptr;
  if (GxCurveCache::GetForCurve(const_cast<GxCurve*>(this), &entry, &cache) != kGxSuccess)
    return SolveBySamples(*this, range, type, point, value, maxSolutions, solutions);
  GxCacheInUseMark mark(entry);
  if (nearest) {
    GxCurve* form = cache->GetAnalyticCurve();
    if (form != nullptr &&
        form->SolvePointDistanceSpecialCase(range, type, point, nullptr, tolerance, value, maxSolutions, solutions) ==
            kGxSuccess) {
      return kGxSuccess;
    }
    solutions.Empty();
  }

  GxTreeNode pointNode{};
  GxTree pointTree(point, 0.0, &pointNode, nullptr);
  GxCPGlobalSolver solver(&pointTree, cache->GetTree(), &range, cache);
  if (type == kGxProblemAtDistance) solver.SetTargetDistance(*value);
  const double bound = GxSolverBoundForType(GxBoundSolver::kPointCurve, type, value);
  const GxStatus status = solver.Run(type, maxSolutions != 0 ? 1 : 0, tolerance, bound,
                                     static_cast<const double*>(vectorData), &solutions);
  if (status != kGxSuccess) solutions.Empty();
  return status;
}

GxStatus GxCurve::IsPointOnCurveInDirection(const GxExtent1d& interval, const GxVector3d& point,
                                            const GxVector3d* direction, double tolerance, const double* start,
                                            uint32_t* found, double* t, double* distance) const {
  *found = 0;
  const GxExtent1d range = ResolveInterval(interval);
  GxSolutionArray solutions;
  GxStatus status;
  if (start != nullptr) {
    // The local solve refuses a start that is not finite and an empty range
    // itself; elsewhere a point beyond the arc's box finds nothing.
    if (std::isfinite(*start) && !range.IsEmpty() && BeyondControlBox(*this, range, point, tolerance))
      return kGxSuccess;
    GxSolution s{};
    uint32_t local = 0;
    status = SolvePointCurveLocally(range, kGxProblemNearest, point, nullptr, nullptr, nullptr, *start, &local, &s);
    if (status != kGxSuccess) return status;
    if (local != 0) solutions.Add(s);
  } else {
    if (tolerance >= 0.0 && !range.IsEmpty() && BeyondControlBox(*this, range, point, tolerance)) return kGxSuccess;
    status = SolvePointDistance(range, kGxProblemNearest, point, tolerance, &tolerance, nullptr, 0, solutions);
    if (status != kGxSuccess) return status;
  }
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    const GxSolution& s = solutions[i];
    if (!(s.a.value < tolerance)) continue;
    // At an end of the interval the direction must point into the curve.
    double parameter = s.a.t1;
    uint32_t accepted = 0;
    if ((status = GxCheckEndDirection(*this, range, direction, &parameter, tolerance, &accepted)) != kGxSuccess)
      return status;
    if (accepted == 0) continue;
    *found = 1;
    *t = parameter;
    *distance = s.a.value;
    return kGxSuccess;
  }
  return kGxSuccess;
}

GxStatus GxCurve::SolvePointCurveLocally(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                         const double* tolerance, const double* value, const GxVector3d* direction,
                                         double start, uint32_t* found, GxSolution* solution) const {
  if (found == nullptr || solution == nullptr) return kGxBadArgument;
  *found = 0;
  if (!std::isfinite(start)) return kGxBadArgument;
  const GxExtent1d range = ResolveInterval(interval);
  if (range.IsEmpty()) return kGxBadArgument;
  GxStatus status;

  if (type == kGxProblemNearestToLine || type == kGxProblemNearestToLine2) {
    // The closest approach to the line through the point along the
    // direction: a stationary distance to that axis, kept when it lies
    // within the tolerance of the line.
    if (tolerance == nullptr || direction == nullptr) return kGxOutOfMemory;
    const double frame[9] = {point.x, point.y, point.z, direction->x, direction->y, direction->z, 0.0, 0.0, 0.0};
    uint32_t local = 0;
    GxSolution s{};
    if ((status = SolveCurvePropertyLocally(range, 20, start, tolerance, frame, &local, &s)) != kGxSuccess)
      return status;
    if (local == 0) return kGxSuccess;
    GxVector3d c;
    double u = 0.0;
    if ((status = EvaluatePoint(s.a.t1, &c)) != kGxSuccess ||
        (status = GxProjectPointOnLine(point, *direction, c, &u)) != kGxSuccess)
      return status;
    if (!(*tolerance > (c - (point + u * *direction)).Length())) return kGxSuccess;
    s.a.value = u;
    *solution = s;
    *found = 1;
    return kGxSuccess;
  }

  if (type == kGxProblemAtDistance) {
    // The parameter and the squared gaps per axis, from a tenth each; the
    // gaps are measured in units of the distance, whose squares far from
    // the point would outgrow the solver's absolute tolerances.
    if (value == nullptr) return kGxOutOfMemory;
    GxExtent1d domainStore[4];
    GxTA<GxExtent1d> domain(domainStore, 4);
    domain.SetSize(4);
    domain[0] = range;
    for (uint32_t i = 1; i < 4; ++i) domain[i] = GxExtent1d{};
    double startStore[4], resultStore[4];
    GxTA<double> from(startStore, 4), result(resultStore, 4);
    from.SetSize(4);
    from[0] = start;
    for (uint32_t i = 1; i < 4; ++i) from[i] = 0.1;
    GxCPDistAtENFO atDistance(this, point, *value * *value, std::max(1.0, std::fabs(*value)));
    GxLocalSolveNd solver;
    solver.m_pFunction = &atDistance;
    solver.m_dTolerance = 1e-13;
    solver.m_uiMaxIterations = 100;
    solver.m_pDomain = &domain;
    bool solved = false;
    if (solver.Solve(from, 1e-12, &solved, result) != kGxSuccess) return kGxBadArgument;
    if (!solved || result.GetCount() < 1) return kGxSuccess;
    // Newton steps on |C(t) - Q| - d in lengths, kept while they bring the
    // distance nearer: the solver stops at a precision of the squares, which
    // far from the point leaves the parameter short of what the lengths
    // allow, and the same point found twice would count twice.
    double t = result[0];
    GxVector3d e[2];
    if ((status = Evaluate(t, 1, true, e)) != kGxSuccess) return status;
    double gap = (e[0] - point).Length() - *value;
    for (int k = 0; k < 4 && gap != 0.0; ++k) {
      const GxVector3d d = e[0] - point;
      const double slope = Dot(d, e[1]) / d.Length();
      if (!(std::fabs(slope) > 0.0) || !std::isfinite(slope)) break;
      const double next = std::clamp(t - gap / slope, range.m_dMin, range.m_dMax);
      GxVector3d f[2];
      if (next == t || Evaluate(next, 1, true, f) != kGxSuccess) break;
      const double nextGap = (f[0] - point).Length() - *value;
      if (!(std::fabs(nextGap) < std::fabs(gap))) break;
      t = next;
      gap = nextGap;
      e[0] = f[0];
      e[1] = f[1];
    }
    *solution = PointSolution(*this, (e[0] - point).Length(), t);
    *found = 1;
    return kGxSuccess;
  }

  // A local extremum of the distance (the kind tells which).
  GxFindPCExtremaEFO extremum(this, point, 1e-24, type);
  GxLocalSolve1d solver;
  solver.m_iBounded = 1;
  solver.m_dMin = range.m_dMin;
  solver.m_dMax = range.m_dMax;
  solver.m_iMode = GxLocalSolve1d::kPlainRoot;
  solver.m_pFunction = &extremum;
  solver.m_dTolerance = 1e-12;
  solver.m_uiMaxIterations = 100;
  solver.m_iPeriodic = 0;
  bool converged = false;
  double t = start;
  if (solver.Solve(start, tolerance != nullptr ? *tolerance : 1e-8, &converged, &t) != kGxSuccess) return kGxSuccess;
  if (!converged && !(solver.m_iResult == GxLocalSolve1d::kAtDomainEnd && type != 5)) return kGxSuccess;
  GxVector3d c{0, 0, 0};
  if (!extremum.GetLastPoint(t, &c)) EvaluatePoint(t, &c);
  *solution = PointSolution(*this, (c - point).Length(), t);
  *found = 1;
  return kGxSuccess;
}

GxStatus GxCurve::RefinePointProjection(const GxExtent1d& interval, uint32_t, const GxVector3d& point,
                                        const double* tolerance, double start, uint32_t* found, bool allowOutside,
                                        GxSolution* solution, bool wrap) const {
  if (found == nullptr || solution == nullptr) return kGxBadArgument;
  *found = 0;
  if (!std::isfinite(start) || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
    return kGxBadArgument;
  const GxExtent1d range = ResolveInterval(interval);
  if (range.IsEmpty()) return kGxBadArgument;
  // A tolerance that is not a positive number counts as none; one below
  // what double precision can tell at the point's magnitude is raised to
  // that.
  double tol = tolerance != nullptr && *tolerance > 0.0 && std::isfinite(*tolerance) ? *tolerance : 5e-9;
  const double magnitude = std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)});
  tol = std::max(tol, (magnitude + 1.0) * 1e-13);
  uint32_t projected = 0;
  double t = start;
  GxStatus status = ProjectPointNewton(*this, point, start, tol, &projected, &t, allowOutside, wrap, &range);
  // The iteration gave up: the start is kept where no parameter next to it
  // is nearer (a corner it could not settle, or a foot closer than the
  // offset test can tell).
  if (status == kGxBadArgument && KeepsStart(*this, range, point, start, tol, allowOutside, wrap)) {
    status = kGxSuccess;
    projected = 1;
    t = start;
  }
  if (status != kGxSuccess || projected == 0) return status;
  GxVector3d c;
  if ((status = PointAt(*this, t, tol, allowOutside, &c)) != kGxSuccess) return status;
  GxSolution s = PointSolution(*this, (c - point).Length(), t);
  s.kind2 = 1;
  *solution = s;
  *found = 1;
  return kGxSuccess;
}

GxStatus GxCurve::SolvePointDistanceWithin(const GxExtent1d& interval, const GxVector3d& point, double tolerance,
                                           double maximumDistance, uint32_t maxSolutions, bool allowOutside,
                                           GxSolutionArray& solutions) const {
  const bool refine = maximumDistance > tolerance;
  const uint32_t type = refine ? kGxProblemNearest : kGxProblemNearest0;
  const double bound = refine ? tolerance : maximumDistance;
  GxStatus status = SolvePointDistanceExtended(interval, type, point, bound, nullptr, nullptr, maxSolutions, solutions,
                                               allowOutside);
  // A kind without an extended solve answers the plain one.
  if (status == kGxNotAvailable) {
    status = SolvePointDistance(interval, type, point, bound, nullptr, nullptr, maxSolutions, solutions);
  }
  if (status != kGxSuccess) {
    solutions.Empty();
    return status;
  }
  if (!refine) return status;
  for (uint32_t i = 0; i < solutions.GetCount();) {
    uint32_t found = 0;
    GxSolution refined{};
    if ((status = RefinePointProjection(interval, kGxProblemNearest, point, &tolerance, solutions[i].a.t1, &found,
                                        allowOutside, &refined, true)) != kGxSuccess) {
      solutions.Empty();
      return status;
    }
    if (found == 0) {
      solutions.RemoveAt(i);
      continue;
    }
    solutions[i].a.value = refined.a.value;
    solutions[i].a.t1 = refined.a.t1;
    ++i;
  }
  for (uint32_t i = 0; i < solutions.GetCount();) {
    if (solutions[i].a.value > maximumDistance) {
      solutions.RemoveAt(i);
    } else {
      ++i;
    }
  }
  return kGxSuccess;
}

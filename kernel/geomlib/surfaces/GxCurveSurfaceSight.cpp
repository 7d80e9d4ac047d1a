// The curve/surface and surface/surface distances seen along a direction,
// by dense sampling of the parameters and a pattern search from the best
// samples; and the curve/surface and surface/surface component across a
// direction within a plane, on the pairs whose joining vector lies in it.
#include "geomlib/surfaces/GxCurveSurfaceSight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

constexpr uint32_t kCurveSamples = 65;
constexpr uint32_t kSurfaceSamples = 33;
// Samples each way of either surface of a surface pair.
constexpr uint32_t kPairSurfaceSamples = 17;
// Samples refined by the pattern search.
constexpr std::size_t kStarts = 4;
// Measures spent on one pattern search at most.
constexpr uint32_t kMaxSearchSteps = 4000;

GxVector3d Projected(const GxVector3d& p, const GxVector3d& unit) { return p - Dot(p, unit) * unit; }

// One operand of a distance seen along a direction: its point at one or
// two parameters over their ranges, sampled evenly in each.
struct SightOperand {
  uint32_t count;  // 1 for a curve, 2 for a surface
  std::array<double, 2> lo, hi;
  uint32_t samples;
  std::function<GxStatus(const double*, GxVector3d*)> point;
};

struct Sample {
  double score;  // the distance, negated when the farthest is sought
  std::array<double, 4> x;
};

// The projected sample points of the operand, each with its parameters.
GxStatus SampleOperand(const SightOperand& o, const GxVector3d& unit, std::vector<GxVector3d>* points,
                       std::vector<std::array<double, 2>>* params) {
  const uint32_t rows = o.count == 2 ? o.samples : 1;
  for (uint32_t i = 0; i < o.samples; ++i)
    for (uint32_t j = 0; j < rows; ++j) {
      std::array<double, 2> x = {0.0, 0.0};
      const uint32_t ij[2] = {i, j};
      for (uint32_t k = 0; k < o.count; ++k)
        x[k] = ij[k] + 1 == o.samples ? o.hi[k] : o.lo[k] + (o.hi[k] - o.lo[k]) * ij[k] / (o.samples - 1);
      GxVector3d p;
      const GxStatus status = o.point(x.data(), &p);
      if (status != kGxSuccess) return status;
      points->push_back(Projected(p, unit));
      params->push_back(x);
    }
  return kGxSuccess;
}

// The pair of the two operands whose distance seen along the unit
// direction is smallest (largest with farthest): every pair of samples,
// the best few refined by a compass search, a step along each parameter
// either way while one improves, the steps halved when none does. x gets
// the first operand's parameters, then the second's.
GxStatus SeenPairSearch(const SightOperand& first, const SightOperand& second, const GxVector3d& unit,
                        bool farthest, std::array<double, 4>* x, double* value) {
  const double sign = farthest ? -1.0 : 1.0;
  std::vector<GxVector3d> points1, points2;
  std::vector<std::array<double, 2>> params1, params2;
  GxStatus status = SampleOperand(first, unit, &points1, &params1);
  if (status == kGxSuccess) status = SampleOperand(second, unit, &points2, &params2);
  if (status != kGxSuccess) return status;
  const uint32_t n = first.count + second.count;
  std::array<double, 4> lo{}, hi{}, h{};
  for (uint32_t k = 0; k < n; ++k) {
    const SightOperand& o = k < first.count ? first : second;
    const uint32_t c = k < first.count ? k : k - first.count;
    lo[k] = o.lo[c], hi[k] = o.hi[c], h[k] = (o.hi[c] - o.lo[c]) / (o.samples - 1);
  }
  const auto join = [&](const std::array<double, 2>& a, const std::array<double, 2>& b) {
    std::array<double, 4> y{};
    for (uint32_t k = 0; k < first.count; ++k) y[k] = a[k];
    for (uint32_t k = 0; k < second.count; ++k) y[first.count + k] = b[k];
    return y;
  };
  std::vector<Sample> starts;
  for (std::size_t i = 0; i < points1.size(); ++i)
    for (std::size_t j = 0; j < points2.size(); ++j) {
      const double score = sign * (points1[i] - points2[j]).Length();
      if (starts.size() == kStarts && !(score < starts.back().score)) continue;
      if (starts.size() == kStarts) starts.pop_back();
      const Sample s{score, join(params1[i], params2[j])};
      starts.insert(std::upper_bound(starts.begin(), starts.end(), s,
                                     [](const Sample& a, const Sample& b) { return a.score < b.score; }),
                    s);
    }
  const auto measure = [&](const std::array<double, 4>& y, double* score) {
    GxVector3d a, b;
    GxStatus st = first.point(y.data(), &a);
    if (st == kGxSuccess) st = second.point(y.data() + first.count, &b);
    *score = sign * Projected(a - b, unit).Length();
    return st;
  };
  Sample answer = starts.front();
  for (const Sample& start : starts) {
    Sample cur = start;
    std::array<double, 4> step = h;
    uint32_t steps = 0;
    while (steps < kMaxSearchSteps) {
      bool moved = false;
      for (uint32_t k = 0; k < n && steps < kMaxSearchSteps; ++k)
        for (const double s : {1.0, -1.0}) {
          std::array<double, 4> y = cur.x;
          y[k] = std::clamp(cur.x[k] + s * step[k], lo[k], hi[k]);
          if (y[k] == cur.x[k]) continue;
          double score = 0.0;
          ++steps;
          if ((status = measure(y, &score)) != kGxSuccess) return status;
          if (score < cur.score) {
            cur = {score, y};
            moved = true;
            break;
          }
        }
      if (moved) continue;
      bool small = true;
      for (uint32_t k = 0; k < n; ++k) {
        step[k] *= 0.5;
        small = small && step[k] <= (std::fabs(cur.x[k]) + 1.0) * 1e-13;
      }
      if (small) break;
    }
    if (cur.score < answer.score) answer = cur;
  }
  *x = answer.x;
  *value = sign * answer.score;
  return kGxSuccess;
}

SightOperand CurveOperand(const GxCurve& curve, const GxExtent1d& interval) {
  return {1, {interval.m_dMin, 0.0}, {interval.m_dMax, 0.0}, kCurveSamples,
          [&curve](const double* t, GxVector3d* p) { return curve.EvaluatePoint(t[0], p); }};
}

SightOperand SurfaceOperand(const GxSurface& surface, const GxExtent2d& extent, uint32_t samples) {
  return {2, {extent.UMin(), extent.VMin()}, {extent.UMax(), extent.VMax()}, samples,
          [&surface](const double* uv, GxVector3d* p) { return surface.EvaluatePoint(uv[0], uv[1], p); }};
}

// The record (value, u, v, u2, v2) of a pair of surfaces.
GxSolution SurfacePairRecord(double value, const std::array<double, 4>& x) {
  GxSolution best{};
  best.kind = kGxSolutionPoint;
  best.a.value = value;
  best.a.t1 = x[0], best.a.t2 = x[1], best.a.extra[0] = x[2], best.a.extra[1] = x[3];
  return best;
}

// The search along the direction made unit; kGxDegenerate for a null one.
GxStatus SeenPair(const SightOperand& first, const SightOperand& second, const GxVector3d& direction, bool farthest,
                  std::array<double, 4>* x, double* value) {
  GxVector3d unit = direction;
  if (direction.SquaredLength() < 1e-24 || unit.Normalize() != kGxSuccess) return kGxDegenerate;
  return SeenPairSearch(first, second, unit, farthest, x, value);
}

}  // namespace

GxStatus GxSolveCurveSurfaceSight(const GxSurface& surface, const GxExtent2d& extent, const GxCurve& curve,
                                  const GxExtent1d& interval, const GxVector3d& direction, bool farthest,
                                  GxSolution* best) {
  std::array<double, 4> x{};
  double value = 0.0;
  const GxStatus status = SeenPair(CurveOperand(curve, interval), SurfaceOperand(surface, extent, kSurfaceSamples),
                                   direction, farthest, &x, &value);
  if (status == kGxSuccess) *best = GxCurveSurfacePoint(value, x[0], x[1], x[2]);
  return status;
}

GxStatus GxSolveSurfaceSurfaceSight(const GxSurface& first, const GxExtent2d& extent, const GxSurface& second,
                                    const GxExtent2d& otherExtent, const GxVector3d& direction, bool farthest,
                                    GxSolution* best) {
  std::array<double, 4> x{};
  double value = 0.0;
  const GxStatus status = SeenPair(SurfaceOperand(first, extent, kPairSurfaceSamples),
                                   SurfaceOperand(second, otherExtent, kPairSurfaceSamples), direction, farthest, &x,
                                   &value);
  if (status == kGxSuccess) *best = SurfacePairRecord(value, x);
  return status;
}

namespace {

// Steps of the solve of the free parameter onto the plane.
constexpr uint32_t kMaxPlaneSteps = 40;

struct PlanePair {
  double score;
  std::array<double, 4> x;  // the first operand's parameters, then the second's
  uint32_t free;            // the parameter solved on the plane
};

// Among the pairs of the two operands whose joining vector (from the
// first to the second) lies in the plane of a and b, the best by the mode:
// the crossings of the plane along the sampled lines of each surface
// operand, against the other's samples, refined by a compass search over
// the other parameters with the free one solved back onto the plane.
GxStatus InPlaneSearch(const SightOperand& first, const SightOperand& second, const GxVector3d& a,
                       const GxVector3d& b, uint32_t mode, bool* found, std::array<double, 4>* best,
                       double* value) {
  *found = false;
  GxVector3d normal = Cross(b, a), across = b - (Dot(b, a) / std::max(Dot(a, a), 1e-300)) * a, unitA = a;
  if (a.SquaredLength() < 1e-24 || b.SquaredLength() < 1e-24 || unitA.Normalize() != kGxSuccess ||
      normal.SquaredLength() < 1e-24 * a.SquaredLength() * b.SquaredLength() || normal.Normalize() != kGxSuccess ||
      across.Normalize() != kGxSuccess)
    return kGxDegenerate;
  const SightOperand* ops[2] = {&first, &second};
  const uint32_t offset[2] = {0, first.count}, n = first.count + second.count;
  std::array<double, 4> lo{}, hi{};
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t o = k < first.count ? 0 : 1, c = k - offset[o];
    lo[k] = ops[o]->lo[c], hi[k] = ops[o]->hi[c];
  }
  const auto at = [&](uint32_t k, uint32_t i, uint32_t samples) {
    return i + 1 == samples ? hi[k] : lo[k] + (hi[k] - lo[k]) * i / (samples - 1);
  };
  const auto score = [&](const GxVector3d& w) {
    const double c = Dot(w, across);
    return mode == 0 ? c : mode == 1 ? std::fabs(c) : -std::fabs(c);
  };
  const auto points = [&](const std::array<double, 4>& x, GxVector3d* w) {
    GxVector3d p, q;
    GxStatus st = first.point(x.data(), &p);
    if (st == kGxSuccess) st = second.point(x.data() + first.count, &q);
    *w = q - p;
    return st;
  };
  // The free parameter moved onto the plane from where it is, by secant
  // steps kept in its range; false when it leaves the range or stalls.
  const auto onPlane = [&](std::array<double, 4>* x, uint32_t k, bool* ok) {
    *ok = false;
    GxVector3d w;
    GxStatus st = points(*x, &w);
    if (st != kGxSuccess) return st;
    double g = Dot(w, normal), x0 = (*x)[k];
    const double h = (hi[k] - lo[k]) * 1e-6;
    std::array<double, 4> y = *x;
    y[k] = x0 + h <= hi[k] ? x0 + h : x0 - h;
    if ((st = points(y, &w)) != kGxSuccess) return st;
    double x1 = y[k], g1 = Dot(w, normal);
    const double scale = (w.Length() + 1.0) * 1e-12;
    for (uint32_t i = 0; i < kMaxPlaneSteps; ++i) {
      if (std::fabs(g1) <= scale) {
        (*x)[k] = x1;
        *ok = true;
        return kGxSuccess;
      }
      if (g1 == g) return kGxSuccess;
      const double x2 = x1 - g1 * (x1 - x0) / (g1 - g);
      if (!(x2 >= lo[k] && x2 <= hi[k])) return kGxSuccess;
      x0 = x1, g = g1, x1 = x2;
      y[k] = x1;
      if ((st = points(y, &w)) != kGxSuccess) return st;
      g1 = Dot(w, normal);
    }
    return kGxSuccess;
  };

  // The sample points of both operands (a surface's in rows of fixed
  // first parameter); then, for each surface operand, the crossings of the
  // plane along its lines of either fixed parameter against every sample of
  // the other, their scores interpolated, the best few kept.
  std::vector<GxVector3d> samples[2];
  std::vector<std::array<double, 2>> params[2];
  GxStatus status = kGxSuccess;
  for (uint32_t o = 0; o < 2; ++o)
    if ((status = SampleOperand(*ops[o], GxVector3d{0.0, 0.0, 0.0}, &samples[o], &params[o])) != kGxSuccess)
      return status;
  std::vector<PlanePair> starts;
  const auto offer = [&](const PlanePair& s) {
    if (starts.size() == kStarts && !(s.score < starts.back().score)) return;
    if (starts.size() == kStarts) starts.pop_back();
    starts.insert(std::upper_bound(starts.begin(), starts.end(), s,
                                   [](const PlanePair& p, const PlanePair& q) { return p.score < q.score; }),
                  s);
  };
  for (uint32_t lined = 0; lined < 2; ++lined) {
    const SightOperand& l = *ops[lined];
    if (l.count != 2) continue;
    const uint32_t other = 1 - lined, m = l.samples;
    const double toward = lined == 1 ? 1.0 : -1.0;  // the joining vector runs from the first to the second
    for (std::size_t i = 0; i < samples[other].size(); ++i)
      for (uint32_t line = 0; line < m; ++line)
        for (uint32_t freeC = 0; freeC < 2; ++freeC)
          for (uint32_t j = 0; j + 1 < m; ++j) {
            const uint32_t p = freeC == 1 ? line * m + j : j * m + line;
            const uint32_t q = freeC == 1 ? p + 1 : p + m;
            const GxVector3d w0 = toward * (samples[lined][p] - samples[other][i]);
            const GxVector3d w1 = toward * (samples[lined][q] - samples[other][i]);
            const double g0 = Dot(w0, normal), g1 = Dot(w1, normal);
            if ((g0 > 0.0) == (g1 > 0.0) && g0 != 0.0) continue;
            const double f = g0 == g1 ? 0.0 : g0 / (g0 - g1);
            const uint32_t free = offset[lined] + freeC, fixed = offset[lined] + 1 - freeC;
            PlanePair s{score(w0 + f * (w1 - w0)), {}, free};
            for (uint32_t c = 0; c < ops[other]->count; ++c) s.x[offset[other] + c] = params[other][i][c];
            s.x[free] = at(free, j, m) + f * (at(free, j + 1, m) - at(free, j, m));
            s.x[fixed] = at(fixed, line, m);
            offer(s);
          }
  }

  // Each start solved onto the plane, then a compass search over the
  // other parameters, every trial solved onto the plane.
  bool have = false;
  PlanePair answer{};
  for (PlanePair cur : starts) {
    bool ok = false;
    if ((status = onPlane(&cur.x, cur.free, &ok)) != kGxSuccess) return status;
    if (!ok) continue;
    GxVector3d w;
    if ((status = points(cur.x, &w)) != kGxSuccess) return status;
    cur.score = score(w);
    std::array<double, 4> h{};
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t o = k < first.count ? 0 : 1;
      h[k] = k == cur.free ? 0.0 : (hi[k] - lo[k]) / (ops[o]->samples - 1);
    }
    uint32_t steps = 0;
    while (steps < kMaxSearchSteps) {
      bool moved = false;
      for (uint32_t k = 0; k < n; ++k)
        for (const double s : {1.0, -1.0}) {
          if (k == cur.free || moved || steps >= kMaxSearchSteps) break;
          std::array<double, 4> y = cur.x;
          y[k] = std::clamp(cur.x[k] + s * h[k], lo[k], hi[k]);
          if (y[k] == cur.x[k]) continue;
          ++steps;
          if ((status = onPlane(&y, cur.free, &ok)) != kGxSuccess) return status;
          if (!ok) continue;
          if ((status = points(y, &w)) != kGxSuccess) return status;
          const double sc = score(w);
          if (sc < cur.score) {
            cur.score = sc;
            cur.x = y;
            moved = true;
          }
        }
      if (moved) continue;
      bool small = true;
      for (uint32_t k = 0; k < n; ++k) {
        h[k] *= 0.5;
        small = small && (k == cur.free || h[k] <= (std::fabs(cur.x[k]) + 1.0) * 1e-13);
      }
      if (small) break;
    }
    if (!have || cur.score < answer.score) answer = cur, have = true;
  }
  if (!have) return kGxSuccess;
  *found = true;
  *best = answer.x;
  *value = mode == 2 ? -answer.score : answer.score;
  return kGxSuccess;
}

}  // namespace

GxStatus GxSolveCurveSurfaceInPlane(const GxSurface& surface, const GxExtent2d& extent, const GxCurve& curve,
                                    const GxExtent1d& interval, const GxVector3d& a, const GxVector3d& b,
                                    uint32_t mode, bool* found, GxSolution* best) {
  std::array<double, 4> x{};
  double value = 0.0;
  const GxStatus status = InPlaneSearch(CurveOperand(curve, interval), SurfaceOperand(surface, extent, kSurfaceSamples),
                                        a, b, mode, found, &x, &value);
  if (status == kGxSuccess && *found) *best = GxCurveSurfacePoint(value, x[0], x[1], x[2]);
  return status;
}

GxStatus GxSolveSurfaceSurfaceInPlane(const GxSurface& first, const GxExtent2d& extent, const GxSurface& second,
                                      const GxExtent2d& otherExtent, const GxVector3d& a, const GxVector3d& b,
                                      uint32_t mode, bool* found, GxSolution* best) {
  std::array<double, 4> x{};
  double value = 0.0;
  const GxStatus status = InPlaneSearch(SurfaceOperand(first, extent, kPairSurfaceSamples),
                                        SurfaceOperand(second, otherExtent, kPairSurfaceSamples), a, b, mode, found,
                                        &x, &value);
  if (status == kGxSuccess && *found) *best = SurfacePairRecord(value, x);
  return status;
}

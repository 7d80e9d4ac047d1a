// The curve/surface distance seen along a direction, by dense sampling of
// the three parameters and a pattern search from the best samples.
#include "geomlib/surfaces/GxCurveSurfaceSight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

constexpr uint32_t kCurveSamples = 65;
constexpr uint32_t kSurfaceSamples = 33;
// Samples refined by the pattern search.
constexpr std::size_t kStarts = 4;
// Measures spent on one pattern search at most.
constexpr uint32_t kMaxSearchSteps = 4000;

GxVector3d Projected(const GxVector3d& p, const GxVector3d& unit) { return p - Dot(p, unit) * unit; }

struct Sample {
  double score;  // the distance, negated when the farthest is sought
  std::array<double, 3> x;
};

}  // namespace

GxStatus GxSolveCurveSurfaceSight(const GxSurface& surface, const GxExtent2d& extent, const GxCurve& curve,
                                  const GxExtent1d& interval, const GxVector3d& direction, bool farthest,
                                  GxSolution* best) {
  GxVector3d unit = direction;
  if (direction.SquaredLength() < 1e-24 || unit.Normalize() != kGxSuccess) return kGxDegenerate;
  const double sign = farthest ? -1.0 : 1.0;
  const std::array<double, 3> lo = {interval.m_dMin, extent.UMin(), extent.VMin()};
  const std::array<double, 3> hi = {interval.m_dMax, extent.UMax(), extent.VMax()};
  const auto at = [&](uint32_t k, uint32_t i, uint32_t n) {
    return i + 1 == n ? hi[k] : lo[k] + (hi[k] - lo[k]) * i / (n - 1);
  };

  // The projected samples of both operands, then every pair of them.
  std::vector<GxVector3d> curvePoints(kCurveSamples), surfacePoints(kSurfaceSamples * kSurfaceSamples);
  GxStatus status = kGxSuccess;
  for (uint32_t i = 0; i < kCurveSamples; ++i) {
    if ((status = curve.EvaluatePoint(at(0, i, kCurveSamples), &curvePoints[i])) != kGxSuccess) return status;
    curvePoints[i] = Projected(curvePoints[i], unit);
  }
  for (uint32_t i = 0; i < kSurfaceSamples; ++i)
    for (uint32_t j = 0; j < kSurfaceSamples; ++j) {
      GxVector3d& p = surfacePoints[i * kSurfaceSamples + j];
      if ((status = surface.EvaluatePoint(at(1, i, kSurfaceSamples), at(2, j, kSurfaceSamples), &p)) != kGxSuccess)
        return status;
      p = Projected(p, unit);
    }
  std::vector<Sample> starts;
  for (uint32_t i = 0; i < kCurveSamples; ++i)
    for (uint32_t j = 0; j < surfacePoints.size(); ++j) {
      const Sample s{sign * (curvePoints[i] - surfacePoints[j]).Length(),
                     {at(0, i, kCurveSamples), at(1, j / kSurfaceSamples, kSurfaceSamples),
                      at(2, j % kSurfaceSamples, kSurfaceSamples)}};
      if (starts.size() < kStarts || s.score < starts.back().score) {
        if (starts.size() == kStarts) starts.pop_back();
        starts.insert(std::upper_bound(starts.begin(), starts.end(), s,
                                       [](const Sample& a, const Sample& b) { return a.score < b.score; }),
                      s);
      }
    }

  const auto measure = [&](const std::array<double, 3>& x, double* score) {
    GxVector3d c, p;
    GxStatus st = curve.EvaluatePoint(x[0], &c);
    if (st == kGxSuccess) st = surface.EvaluatePoint(x[1], x[2], &p);
    *score = sign * Projected(c - p, unit).Length();
    return st;
  };
  // A compass search from each start: a step along each parameter either
  // way while one improves, the steps halved when none does.
  Sample answer = starts.front();
  for (const Sample& start : starts) {
    Sample cur = start;
    std::array<double, 3> h = {(hi[0] - lo[0]) / (kCurveSamples - 1), (hi[1] - lo[1]) / (kSurfaceSamples - 1),
                               (hi[2] - lo[2]) / (kSurfaceSamples - 1)};
    uint32_t steps = 0;
    while (steps < kMaxSearchSteps) {
      bool moved = false;
      for (uint32_t k = 0; k < 3 && steps < kMaxSearchSteps; ++k)
        for (const double s : {1.0, -1.0}) {
          std::array<double, 3> y = cur.x;
          y[k] = std::clamp(cur.x[k] + s * h[k], lo[k], hi[k]);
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
      for (uint32_t k = 0; k < 3; ++k) {
        h[k] *= 0.5;
        small = small && h[k] <= (std::fabs(cur.x[k]) + 1.0) * 1e-13;
      }
      if (small) break;
    }
    if (cur.score < answer.score) answer = cur;
  }
  *best = GxCurveSurfacePoint(sign * answer.score, answer.x[0], answer.x[1], answer.x[2]);
  return kGxSuccess;
}

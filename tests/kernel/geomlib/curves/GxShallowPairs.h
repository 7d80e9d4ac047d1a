#pragma once
// Seeded pairs of plane polynomial B-spline curves that cross many times
// at shallow angles: a wave against its own small rotation (sometimes
// moved a little, or drawn at another degree), and random pairs; degrees
// 1 to 5, sometimes over parts of their intervals.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"

struct GxPairRandom {
  uint64_t state;
  // In [0, 1).
  double Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
  double In(double lo, double hi) { return lo + (hi - lo) * Next(); }
  int Below(int n) { return std::min(n - 1, static_cast<int>(Next() * n)); }
};

// A clamped B-spline over [0, spans] with simple inner knots.
inline GxBSplineCurve* GxClampedPlaneCurve(GxContext* context, uint32_t degree, const std::vector<GxVector3d>& points) {
  const int spans = static_cast<int>(points.size()) - static_cast<int>(degree);
  GxTA<GxVector3d> p;
  for (const GxVector3d& x : points) p.Add(x);
  GxTA<double> knots;
  GxTA<unsigned long> multiplicities;
  for (int k = 0; k <= spans; ++k) {
    knots.Add(k);
    multiplicities.Add(k == 0 || k == spans ? degree + 1 : 1);
  }
  GxBSplineCurve* curve = nullptr;
  if (GxBSplineCurve::CreateWithMultiplicities(context, 3, degree, p, kGxCurveFormGeneral, multiplicities, knots, 1,
                                               nullptr, nullptr, curve) != kGxSuccess)
    return nullptr;
  return curve;
}

struct GxShallowPair {
  uint32_t degree1 = 0, degree2 = 0;
  std::vector<GxVector3d> points1, points2;
  GxExtent1d interval1{}, interval2{};
  double tolerance = 0.0;
};

// Pair k of the seed: two in three a wave and its rotation by 0.5 to 6
// degrees, else two random polygons in a 10 by 10 square.
inline GxShallowPair GxMakeShallowPair(uint64_t seed, int k) {
  GxPairRandom r{seed * 1000003ull + static_cast<uint64_t>(k) * 7919ull + 17ull};
  for (int i = 0; i < 3; ++i) r.Next();
  GxShallowPair pair;
  const double tolerances[3] = {1e-9, 1e-6, 1e-3};
  pair.tolerance = tolerances[r.Below(3)];
  pair.degree1 = 1 + static_cast<uint32_t>(r.Below(5));
  pair.degree2 = pair.degree1;
  const int count1 = static_cast<int>(pair.degree1) + 1 + r.Below(9);
  if (r.Below(3) != 0) {
    const double amplitude = r.In(0.3, 3.0), omega = r.In(0.7, 2.3), phase = r.In(0.0, 6.283185307179586);
    double x = 0.0;
    for (int i = 0; i < count1; ++i) {
      pair.points1.push_back({x, amplitude * std::sin(omega * i + phase), 0.0});
      x += r.In(0.6, 1.4);
    }
    const double angle = r.In(0.5, 6.0) * 3.141592653589793 / 180.0 * (r.Below(2) == 0 ? 1.0 : -1.0);
    const GxVector3d centre{r.In(-2.0, count1 + 2.0), r.In(-30.0, 30.0), 0.0};
    const double move = r.Below(2) == 0 ? 0.0 : r.In(-0.05, 0.05);
    const double c = std::cos(angle), s = std::sin(angle);
    for (const GxVector3d& p : pair.points1) {
      const GxVector3d q = p - centre;
      pair.points2.push_back({centre.x + c * q.x - s * q.y, centre.y + s * q.x + c * q.y + move, 0.0});
    }
    if (r.Below(4) == 0) pair.degree2 = 1 + static_cast<uint32_t>(r.Below(std::min(5, count1 - 1)));
  } else {
    pair.degree2 = 1 + static_cast<uint32_t>(r.Below(5));
    const int count2 = static_cast<int>(pair.degree2) + 1 + r.Below(9);
    for (int i = 0; i < count1; ++i) pair.points1.push_back({r.In(0, 10), r.In(0, 10), 0.0});
    for (int i = 0; i < count2; ++i) pair.points2.push_back({r.In(0, 10), r.In(0, 10), 0.0});
  }
  const double spans1 = static_cast<double>(pair.points1.size() - pair.degree1);
  const double spans2 = static_cast<double>(pair.points2.size() - pair.degree2);
  pair.interval1 = {0.0, spans1};
  pair.interval2 = {0.0, spans2};
  if (r.Below(3) == 0) {
    const double a = r.In(0.0, 0.4 * spans1), b = r.In(0.6 * spans1, spans1);
    const double c = r.In(0.0, 0.4 * spans2), d = r.In(0.6 * spans2, spans2);
    pair.interval1 = {a, b};
    pair.interval2 = {c, d};
  }
  return pair;
}

#pragma once
// Test curves with their own storage and a plain de Boor recursion in long
// double: the reference the C-level curve routines are measured against.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geomlib/nurbs/GwRecords.h"

namespace gwtest {

using Real = long double;

// A curve with its own storage; Bind() points the records at it again
// after every copy or move.
struct TestCurve {
  std::vector<GwPoint> points;
  std::vector<double> knots;
  GwPointVector pointVector{};
  GwKnotVector knotVector{};
  GwCurve curve{};
  uint32_t p = 0;

  void Bind() {
    pointVector = {static_cast<uint32_t>(points.size() - 1), points.data()};
    knotVector = {static_cast<uint32_t>(knots.size() - 1), knots.data()};
    curve = {&pointVector, static_cast<uint16_t>(p), &knotVector};
  }
  bool Rational() const { return points[0].w != kGwNonRationalW; }
  bool Planar() const { return points[0].z == kGwPlanarZ; }
};

struct Shape {
  uint32_t p;
  uint32_t extra;  // n - p
  bool rational;
  bool planar;
  bool clamped;
};

inline TestCurve MakeCurve(const Shape& shape, std::mt19937& random) {
  std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
  std::uniform_real_distribution<double> weight(0.4, 2.5);
  std::uniform_real_distribution<double> gap(0.25, 1.25);
  std::uniform_int_distribution<int> repeat(0, 3);
  TestCurve c;
  c.p = shape.p;
  const uint32_t n = shape.p + shape.extra;
  const uint32_t m = n + shape.p + 1;
  for (uint32_t i = 0; i <= n; ++i) {
    GwPoint P{coordinate(random), coordinate(random), shape.planar ? kGwPlanarZ : coordinate(random),
              kGwNonRationalW};
    if (shape.rational) {
      P.w = weight(random);
      P.x *= P.w;
      P.y *= P.w;
      if (!shape.planar) P.z *= P.w;
    }
    c.points.push_back(P);
  }
  // Interior knots repeat up to p times (never p + 1: the curve stays
  // continuous); clamped ends repeat p + 1 times.
  double t = -1.5;
  while (c.knots.size() <= m) {
    c.knots.push_back(t);
    uint32_t run = 1;
    const bool atStart = c.knots.size() == 1;
    if (shape.clamped && atStart) run = shape.p + 1;
    else if (repeat(random) == 0) run = 1 + static_cast<uint32_t>(random() % shape.p);
    for (uint32_t k = 1; k < run && c.knots.size() <= m; ++k) c.knots.push_back(t);
    t += gap(random);
  }
  if (shape.clamped) {
    double end = c.knots[m - shape.p];
    if (end == c.knots[m - shape.p - 1]) end += 1.0;
    for (uint32_t i = m - shape.p; i <= m; ++i) c.knots[i] = end;
  }
  c.Bind();
  return c;
}

// The span of u from the side: side 1 the last non-empty span starting at
// or before u, side 2 the first non-empty span ending at or after u.
inline uint32_t ReferenceSpan(const std::vector<double>& knots, uint32_t p, Real u, int side) {
  const uint32_t m = static_cast<uint32_t>(knots.size() - 1);
  uint32_t chosen = 0;
  bool found = false;
  for (uint32_t s = p; s < m - p; ++s) {
    if (!(knots[s] < knots[s + 1])) continue;
    if (side == 1) {
      if (knots[s] <= u) chosen = s, found = true;
    } else if (u <= knots[s + 1]) {
      return s;
    }
  }
  EXPECT_TRUE(found || side == 2);
  return chosen;
}

struct Homogeneous {
  Real v[4];
};

// De Boor's recursion of degree q over the local points d[0..q] of span s.
inline Homogeneous DeBoor(const std::vector<double>& knots, std::vector<Homogeneous> d, uint32_t q, uint32_t s,
                          Real u) {
  for (uint32_t r = 1; r <= q; ++r) {
    for (uint32_t j = q; j >= r; --j) {
      const Real left = knots[s - q + j];
      const Real right = knots[s + 1 + j - r];
      const Real alpha = (u - left) / (right - left);
      for (int k = 0; k < 4; ++k) d[j].v[k] = (1 - alpha) * d[j - 1].v[k] + alpha * d[j].v[k];
    }
  }
  return d[q];
}

// The homogeneous curve over the points (four coordinates each) and its
// derivatives to the given order, from its derivative control points.
inline std::vector<Homogeneous> HomogeneousReference(const std::vector<double>& knots, uint32_t p,
                                                     const std::vector<Homogeneous>& points, Real u, int side,
                                                     uint32_t order) {
  const uint32_t s = ReferenceSpan(knots, p, u, side);
  std::vector<Homogeneous> level(points.begin() + (s - p), points.begin() + (s + 1));
  std::vector<Homogeneous> homogeneous;
  for (uint32_t k = 0; k <= order; ++k) {
    if (k > p) {
      homogeneous.push_back({{0, 0, 0, 0}});
      continue;
    }
    if (k > 0) {
      // level[j] holds P^(k)_i with i = s-p+j-k, for j >= k: the k-th
      // derivative is the B-spline of degree p-k over them.
      for (uint32_t j = p; j >= k; --j) {
        const uint32_t i = s - p + j - k;
        const Real span = static_cast<Real>(knots[i + p + 1]) - knots[i + k];
        for (int e = 0; e < 4; ++e) level[j].v[e] = (p - k + 1) * (level[j].v[e] - level[j - 1].v[e]) / span;
      }
    }
    std::vector<Homogeneous> local(level.begin() + k, level.end());
    homogeneous.push_back(DeBoor(knots, local, p - k, s, u));
  }
  return homogeneous;
}

// A stored point in four coordinates (weight 1 for a non-rational point,
// z = 0 for a planar one).
inline Homogeneous ToHomogeneous(const GwPoint& P) {
  return {{P.x, P.y, P.z == kGwPlanarZ ? 0.0L : static_cast<Real>(P.z), P.w == kGwNonRationalW ? 1.0L : static_cast<Real>(P.w)}};
}

// Position and derivatives to the given order, in long double: derivatives
// of the homogeneous curve, then the quotient rule.
inline std::vector<std::array<Real, 3>> Reference(const TestCurve& c, Real u, int side, uint32_t order) {
  std::vector<Homogeneous> points;
  for (const GwPoint& P : c.points) points.push_back(ToHomogeneous(P));
  const std::vector<Homogeneous> homogeneous = HomogeneousReference(c.knots, c.p, points, u, side, order);
  std::vector<std::array<Real, 3>> rows(order + 1);
  for (uint32_t k = 0; k <= order; ++k) {
    for (int e = 0; e < 3; ++e) {
      Real v = homogeneous[k].v[e];
      Real binomial = 1;
      for (uint32_t i = 1; i <= k; ++i) {
        binomial = binomial * (k - i + 1) / i;
        v -= binomial * homogeneous[i].v[3] * rows[k - i][e];
      }
      rows[k][e] = v / homogeneous[0].v[3];
    }
  }
  return rows;
}

// The Cartesian point of the curve at u from the side, in long double.
inline std::array<Real, 3> ReferencePoint(const TestCurve& c, Real u, int side = 1) { return Reference(c, u, side, 0)[0]; }

// A test curve holding a copy of a record's data.
inline TestCurve FromRecord(const GwCurve& curve) {
  TestCurve c;
  c.p = curve.p;
  c.points.assign(curve.points->points, curve.points->points + curve.points->n + 1);
  c.knots.assign(curve.knots->knots, curve.knots->knots + curve.knots->m + 1);
  c.Bind();
  return c;
}

// The largest distance between the two curves at count + 1 parameters
// spread over [a, b] and at every knot of the first in it, the second
// taken at map(u); both in long double.
template <typename Map>
Real MaxDeviation(const TestCurve& first, const TestCurve& second, Real a, Real b, Map map, int count = 200) {
  std::vector<Real> u;
  for (int i = 0; i <= count; ++i) u.push_back(a + (b - a) * i / count);
  for (double k : first.knots)
    if (a <= k && k <= b) u.push_back(k);
  Real worst = 0;
  for (Real t : u) {
    const auto A = ReferencePoint(first, t, t == b ? 2 : 1);
    const Real lowEnd = second.knots[second.p];
    const Real highEnd = second.knots[second.knots.size() - 1 - second.p];
    // A mapped parameter may round past the second curve's range.
    const Real mapped = std::clamp(map(t), lowEnd, highEnd);
    const int side = mapped >= highEnd ? 2 : mapped <= lowEnd ? 1 : (t == b ? 2 : 1);
    const auto B = ReferencePoint(second, mapped, side);
    Real d = 0;
    for (int e = 0; e < 3; ++e) d += (A[e] - B[e]) * (A[e] - B[e]);
    worst = std::max(worst, std::sqrt(d));
  }
  return worst;
}

inline Real MaxDeviation(const TestCurve& first, const TestCurve& second, Real a, Real b) {
  return MaxDeviation(first, second, a, b, [](Real t) { return t; });
}

// The first and last parameter of the curve's range.
inline double RangeStart(const TestCurve& c) { return c.knots[c.p]; }
inline double RangeEnd(const TestCurve& c) { return c.knots[c.knots.size() - 1 - c.p]; }

}  // namespace gwtest

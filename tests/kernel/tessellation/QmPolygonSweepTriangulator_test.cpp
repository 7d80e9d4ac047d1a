#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "RandomHoledFaces.h"
#include "tessellation/QmPolygonSweepTriangulator.h"
#include "tessellation/QmPolygonTriangulator.h"

namespace {

using P2 = std::pair<double, double>;
using Loop = std::vector<P2>;

struct Shape {
  std::string name;
  std::vector<Loop> loops;
  double area;
};

// The loops as the triangulators take them: every point its own id, in
// order over all loops.
template <class T>
void AddLoops(T& triangulator, const std::vector<Loop>& loops, std::vector<P2>& byId) {
  for (const Loop& l : loops) {
    std::vector<QmPolygonTriangulator::Vertex> vs;
    for (const P2& p : l) {
      vs.push_back({p.first, p.second, static_cast<uint32_t>(byId.size())});
      byId.push_back(p);
    }
    triangulator.AddLoop(vs);
  }
}

double Cross(const P2& a, const P2& b, const P2& c) {
  return (b.first - a.first) * (c.second - a.second) - (b.second - a.second) * (c.first - a.first);
}

using holedfaces::InsideLoops;

// Area, turn and cover of a triangulation: the triangles' area equals the
// region's, every one turns counter-clockwise, and samples on an offset
// grid over the loops' box lie under one triangle inside the region and
// under none outside.
void CheckCover(const Shape& s, const std::vector<uint32_t>& ids, const std::vector<P2>& byId, int grid) {
  ASSERT_EQ(ids.size() % 3, 0u);
  double area = 0.0;
  int turned = 0;
  std::vector<std::array<P2, 3>> tris;
  for (size_t t = 0; t < ids.size(); t += 3) {
    const std::array<P2, 3> c = {byId[ids[t]], byId[ids[t + 1]], byId[ids[t + 2]]};
    const double a = 0.5 * Cross(c[0], c[1], c[2]);
    if (!(a > 0.0)) ++turned;
    area += a;
    tris.push_back(c);
  }
  EXPECT_EQ(turned, 0);
  EXPECT_NEAR(area, s.area, 1e-9 * (1.0 + s.area));
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (const Loop& l : s.loops)
    for (const P2& p : l) {
      lo[0] = std::min(lo[0], p.first), hi[0] = std::max(hi[0], p.first);
      lo[1] = std::min(lo[1], p.second), hi[1] = std::max(hi[1], p.second);
    }
  int uncovered = 0, twice = 0, outside = 0;
  for (int i = 0; i < grid; ++i)
    for (int j = 0; j < grid; ++j) {
      const P2 q = {lo[0] + (hi[0] - lo[0]) * (i + 0.5123456) / grid, lo[1] + (hi[1] - lo[1]) * (j + 0.5234567) / grid};
      int count = 0;
      for (const auto& c : tris)
        if (Cross(c[0], c[1], q) > 0 && Cross(c[1], c[2], q) > 0 && Cross(c[2], c[0], q) > 0) ++count;
      if (InsideLoops(s.loops, q.first, q.second)) {
        uncovered += count == 0 ? 1 : 0;
        twice += count > 1 ? 1 : 0;
      } else {
        outside += count > 0 ? 1 : 0;
      }
    }
  EXPECT_EQ(uncovered, 0);
  EXPECT_EQ(twice, 0);
  EXPECT_EQ(outside, 0);
}

using holedfaces::LoopArea;

TEST(QmPolygonSweepTriangulator, ShapesWithHolesAndTouchingLoopsAreCoveredExactlyOnce) {
  const Loop square4 = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const std::vector<Shape> shapes = {
      {"convex square", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, 4.0},
      {"clockwise square", {{{0, 0}, {0, 2}, {2, 2}, {2, 0}}}, 4.0},
      {"concave L", {{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}}, 5.0},
      {"comb", {{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}}, 11.0},
      {"upside-down comb", {{{0, 3}, {0, 0}, {1, 0}, {1, 2}, {2, 2}, {2, 0}, {3, 0}, {3, 2}, {4, 2}, {4, 0}, {5, 0}, {5, 3}}},
       11.0},
      {"square with hole", {square4, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}}, 12.0},
      {"hole wound the same way", {square4, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}}, 12.0},
      {"two holes side by side",
       {{{0, 0}, {6, 0}, {6, 3}, {0, 3}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, {{4, 1}, {5, 1}, {5, 2}, {4, 2}}},
       16.0},
      {"diamond holes at one height",
       {{{0, 0}, {10, 0}, {10, 4}, {0, 4}}, {{2, 1}, {3, 2}, {2, 3}, {1, 2}}, {{6, 1}, {7, 2}, {6, 3}, {5, 2}}},
       36.0},
      {"collinear points on the edges", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {0, 2}, {0, 1}}}, 6.0},
      {"repeated points", {{{0, 0}, {0, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}, {0, 0}}}, 4.0},
      {"hole at a corner of the outer loop", {square4, {{0, 0}, {2, 1}, {1, 2}}}, 14.5},
      {"hole touching an outer edge", {square4, {{2, 0}, {3, 1}, {1, 1}}}, 15.0},
      {"two holes sharing an edge",
       {{{0, 0}, {6, 0}, {6, 4}, {0, 4}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, {{3, 1}, {5, 1}, {5, 3}, {3, 3}}},
       16.0},
      {"two holes sharing part of an edge",
       {{{0, 0}, {6, 0}, {6, 4}, {0, 4}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, {{3, 2}, {5, 2}, {5, 3.5}, {3, 3.5}}},
       17.0},
      {"two holes touching at a corner", {square4, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, {{2, 2}, {3, 2}, {3, 3}, {2, 3}}},
       14.0},
      {"zero-width spike out of the square", {{{0, 0}, {4, 0}, {4, 2}, {6, 2}, {4, 2}, {4, 4}, {0, 4}}}, 16.0},
      {"zero-width spike into the square", {{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {2, 4}, {0, 4}}}, 16.0},
      {"slanted spike into the square", {{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {1, 1}, {2, 4}, {0, 4}}}, 16.0},
      {"slit to a hole (keyhole)",
       {{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 3}, {3, 3}, {3, 1}, {1, 1}, {1, 3}, {2, 3}, {2, 4}, {0, 4}}},
       12.0},
      {"hole filling the outer loop's middle row of a 3 by 3 grid",
       {{{0, 0}, {3, 0}, {3, 3}, {0, 3}}, {{0, 1}, {3, 1}, {3, 2}, {0, 2}}},
       6.0},
      {"island in a hole", {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{1, 1}, {5, 1}, {5, 5}, {1, 5}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}},
       24.0},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    QmPolygonSweepTriangulator sweep;
    std::vector<P2> byId;
    AddLoops(sweep, s.loops, byId);
    std::vector<uint32_t> ids = {7, 7, 7};  // kept: the triangles are appended
    ASSERT_EQ(sweep.Triangulate(ids), 0u);
    ASSERT_EQ((std::vector<uint32_t>(ids.begin(), ids.begin() + 3)), (std::vector<uint32_t>{7, 7, 7}));
    ids.erase(ids.begin(), ids.begin() + 3);
    CheckCover(s, ids, byId, 120);
  }
}

TEST(QmPolygonSweepTriangulator, RandomFacesWithHolesAreCoveredExactlyOnce) {
  // Star-shaped outer loops round the origin with up to four small
  // triangles as holes apart from each other; every third face on a
  // quarter-unit lattice (few enough outer vertices that their angles keep
  // their order), so that many vertices share a height or a side.
  std::mt19937 random(20261230u);
  const holedfaces::FaceShape fine{8, 30, 5, 2.5, 0.4, 0.0}, lattice{6, 10, 5, 2.5, 0.4, 0.25};
  for (int f = 0; f < 300; ++f) {
    Shape s{"random face " + std::to_string(f), {}, 0.0};
    s.loops = holedfaces::RandomHoledFace(random, f % 3 == 0 ? lattice : fine, s.area);
    SCOPED_TRACE(s.name);
    QmPolygonSweepTriangulator sweep;
    std::vector<P2> byId;
    AddLoops(sweep, s.loops, byId);
    std::vector<uint32_t> ids;
    ASSERT_EQ(sweep.Triangulate(ids), 0u);
    CheckCover(s, ids, byId, 40);
  }
}

TEST(QmPolygonSweepTriangulator, CrossingLoopsAndLoopsWithoutAreaGiveAStatus) {
  const std::vector<Shape> bad = {
      {"bow tie", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}, 0.0},
      {"figure eight", {{{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {3, 4}, {3, 1}, {0, 1}}}, 0.0},
      {"pentagram", {{{0, 10}, {5.9, -8.1}, {-9.5, 3.1}, {9.5, 3.1}, {-5.9, -8.1}}}, 0.0},
      {"hole cutting through the outer loop", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{3, 1}, {5, 1}, {5, 3}, {3, 3}}}, 0.0},
      {"spike run along twice crossing an edge", {{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, -1}, {2, 4}, {0, 4}}}, 0.0},
      {"all collinear", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, 0.0},
      {"two vertices", {{{0, 0}, {1, 0}}}, 0.0},
      {"one point repeated", {{{1, 1}, {1, 1}, {1, 1}}}, 0.0},
      {"one loop run twice", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, 0.0},
      {"no loop", {}, 0.0},
  };
  for (const Shape& s : bad) {
    SCOPED_TRACE(s.name);
    QmPolygonSweepTriangulator sweep;
    std::vector<P2> byId;
    AddLoops(sweep, s.loops, byId);
    std::vector<uint32_t> ids;
    EXPECT_EQ(sweep.Triangulate(ids), 0xFFFFFFFFu);
    EXPECT_TRUE(ids.empty());
  }
}

std::vector<P2> SquashedStar(int n) {
  std::vector<P2> star;
  for (int i = 0; i < n; ++i) {
    const double r = i % 2 == 0 ? 10.0 : 9.0, a = i * 2.0 * M_PI / n;
    const double x = r * std::cos(a), y = r * std::sin(a);
    star.push_back({0.8 * x - 0.6 * y, 0.7 * (0.6 * x + 0.8 * y)});
  }
  return star;
}

// Every loop edge is a triangle edge once, run the loop's way when the loop
// is counter-clockwise, and every other triangle edge is met once each way.
void CheckEdges(const Loop& loop, const std::vector<uint32_t>& ids, const std::vector<P2>& byId, bool ccw) {
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  int turned = 0;
  double area = 0.0;
  for (size_t t = 0; t < ids.size(); t += 3) {
    for (int k = 0; k < 3; ++k) ++edges[{ids[t + k], ids[t + (k + 1) % 3]}];
    const double a = 0.5 * Cross(byId[ids[t]], byId[ids[t + 1]], byId[ids[t + 2]]);
    turned += a > 0.0 ? 0 : 1;
    area += a;
  }
  EXPECT_EQ(turned, 0);
  EXPECT_NEAR(area, LoopArea(loop), 1e-9 * LoopArea(loop));
  const uint32_t n = static_cast<uint32_t>(loop.size());
  int badBoundary = 0, badInner = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t a = ccw ? i : (i + 1) % n, b = ccw ? (i + 1) % n : i;
    if (edges[{a, b}] != 1 || edges.count({b, a}) != 0) ++badBoundary;
    edges.erase({a, b});
  }
  for (const auto& [e, count] : edges)
    if (count != 1 || edges.count({e.second, e.first}) == 0 || edges.at({e.second, e.first}) != 1) ++badInner;
  EXPECT_EQ(badBoundary, 0);
  EXPECT_EQ(badInner, 0);
}

TEST(QmPolygonSweepTriangulator, SmallFacesComeOutDelaunay) {
  // Convex faces on an ellipse long in the sweep direction and star-shaped
  // ones, 20 to 120 vertices: the flips leave no edge between two triangles
  // with the far corner of one inside the other's circumcircle, where the
  // monotone pieces alone are fans of slivers. (Across the sweep a long
  // face's zigzag can need a square number of flips: the budget then
  // stops them.)
  std::mt19937 random(20261231u);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int f = 0; f < 40; ++f) {
    SCOPED_TRACE(f);
    Loop loop;
    const int n = 20 + static_cast<int>(unit(random) * 100);
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * (i + 0.5 * unit(random)) / n, r = f % 2 == 0 ? 1.0 : 0.7 + 0.3 * unit(random);
      loop.push_back({r * std::cos(a), 3.0 * r * std::sin(a)});
    }
    QmPolygonSweepTriangulator sweep;
    std::vector<P2> byId;
    AddLoops(sweep, {loop}, byId);
    std::vector<uint32_t> ids;
    ASSERT_EQ(sweep.Triangulate(ids), 0u);
    CheckEdges(loop, ids, byId, true);
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> apexOf;
    for (size_t t = 0; t < ids.size(); t += 3)
      for (int k = 0; k < 3; ++k) apexOf[{ids[t + k], ids[t + (k + 1) % 3]}] = ids[t + (k + 2) % 3];
    int notDelaunay = 0;
    for (const auto& [e, apex] : apexOf) {
      const auto other = apexOf.find({e.second, e.first});
      if (other == apexOf.end()) continue;
      // In-circle determinant of (e.first, e.second, apex) against the far corner.
      const P2 &a = byId[e.first], &b = byId[e.second], &c = byId[apex], &d = byId[other->second];
      const double adx = a.first - d.first, ady = a.second - d.second, bdx = b.first - d.first,
                   bdy = b.second - d.second, cdx = c.first - d.first, cdy = c.second - d.second;
      const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) -
                         (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
                         (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
      if (det > 1e-9) ++notDelaunay;
    }
    EXPECT_EQ(notDelaunay, 0);
  }
}

TEST(QmPolygonSweepTriangulator, WorkOnTheSquashedStarGrowsAsNLogN) {
  // The alternating star whose loop edges are long thin spikes across the
  // Delaunay triangles of its points: the sweep's steps per n log n vertex
  // stay flat from 4,000 to 40,000 vertices.
  double perNLogN[2] = {0.0, 0.0};
  const int sizes[2] = {4000, 40000};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(sizes[k]);
    const Loop star = SquashedStar(sizes[k]);
    QmPolygonSweepTriangulator sweep;
    std::vector<P2> byId;
    AddLoops(sweep, {star}, byId);
    std::vector<uint32_t> ids;
    ASSERT_EQ(sweep.Triangulate(ids), 0u);
    EXPECT_EQ(ids.size(), 3 * size_t(sizes[k] - 2));
    CheckEdges(star, ids, byId, true);
    perNLogN[k] = double(sweep.Steps()) / (sizes[k] * std::log2(double(sizes[k])));
  }
  EXPECT_LE(perNLogN[1], 1.15 * perNLogN[0]);
  EXPECT_LE(perNLogN[1], 60.0);
}

// A rectangle whose loop runs into it from its left side along one line,
// back and forth between ever nearer points (n / 2 edges along each other,
// the longest over n vertices), and back: the run bounds nothing.
Loop ZigzagInRectangle(int n) {
  Loop loop = {{0, -5}, {n + 10.0, -5}, {n + 10.0, 5}, {0, 5}, {0, 0}};
  for (int k = 1; k <= n / 2; ++k) {
    loop.push_back({double(n - k), 0});
    loop.push_back({double(k), 0});
  }
  loop.push_back({0, 0});
  return loop;
}

TEST(QmPolygonSweepTriangulator, EdgesAlongEachOtherCostWorkNearTheirNumber) {
  double perNLogN[2] = {0.0, 0.0};
  const int sizes[2] = {2000, 20000};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(sizes[k]);
    const Loop loop = ZigzagInRectangle(sizes[k]);
    for (const bool sweepOnly : {true, false}) {
      std::vector<P2> byId;
      std::vector<uint32_t> ids;
      QmPolygonSweepTriangulator sweep;
      QmPolygonTriangulator triangulator;
      if (sweepOnly) {
        AddLoops(sweep, {loop}, byId);
        ASSERT_EQ(sweep.Triangulate(ids), 0u);
        perNLogN[k] = double(sweep.Steps()) / (loop.size() * std::log2(double(loop.size())));
      } else {
        AddLoops(triangulator, {loop}, byId);
        ASSERT_EQ(triangulator.Triangulate(ids), 0u);
      }
      double area = 0.0;
      int turned = 0;
      for (size_t t = 0; t < ids.size(); t += 3) {
        const double a = 0.5 * Cross(byId[ids[t]], byId[ids[t + 1]], byId[ids[t + 2]]);
        turned += a > 0.0 ? 0 : 1;
        area += a;
      }
      EXPECT_EQ(turned, 0);
      EXPECT_NEAR(area, 10.0 * (sizes[k] + 10.0), 1e-9 * sizes[k]);
    }
  }
  EXPECT_LE(perNLogN[1], 1.3 * perNLogN[0]);
}

TEST(QmPolygonSweepTriangulator, TheTriangulatorHandsSpikyLoopsToTheSweep) {
  // The fine squashed star, both windings, and with a hole: the polygon
  // triangulator gives the sweep's exact cover instead of the Delaunay
  // work square in the size; a long comb is covered too.
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
    Loop star = SquashedStar(20000);
    if (reversed) std::reverse(star.begin(), star.end());
    QmPolygonTriangulator triangulator;
    std::vector<P2> byId;
    AddLoops(triangulator, {star}, byId);
    std::vector<uint32_t> ids;
    ASSERT_EQ(triangulator.Triangulate(ids), 0u);
    CheckEdges(star, ids, byId, !reversed);
  }
  // A comb of 5,000 teeth along one long edge: thousands of triangles
  // round its two base corners.
  {
    Loop comb = {{0, -1}, {5000, -1}};
    for (int i = 5000; i-- > 0;) {
      comb.push_back({i + 0.75, 0});
      comb.push_back({i + 0.5, 3});
      comb.push_back({i + 0.25, 0});
    }
    QmPolygonTriangulator triangulator;
    std::vector<P2> byId;
    AddLoops(triangulator, {comb}, byId);
    std::vector<uint32_t> ids;
    ASSERT_EQ(triangulator.Triangulate(ids), 0u);
    CheckEdges(comb, ids, byId, true);
  }
  const Loop star = SquashedStar(20000);
  const Loop hole = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  QmPolygonTriangulator triangulator;
  std::vector<P2> byId;
  AddLoops(triangulator, {star, hole}, byId);
  std::vector<uint32_t> ids;
  ASSERT_EQ(triangulator.Triangulate(ids), 0u);
  double area = 0.0;
  for (size_t t = 0; t < ids.size(); t += 3) area += 0.5 * Cross(byId[ids[t]], byId[ids[t + 1]], byId[ids[t + 2]]);
  EXPECT_NEAR(area, LoopArea(star) - 4.0, 1e-9 * LoopArea(star));
}

}  // namespace

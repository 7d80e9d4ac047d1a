// Triangulation of hostile point sets, with and without constraints: the
// result is a valid triangulation of the hull, Delaunay on every edge that
// is not a constraint, and every constraint is present.
#include "tessellation/delaunay2/DelaunayMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DelaunayMeshChecks.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"
#include "tessellation/delaunay2/QmDelaunayException.h"

using namespace qmdelaunay;
using delaunaytest::P2;

namespace {

std::vector<P2> RandomPoints(size_t n, uint32_t seed, double scale = 1.0, double offset = 0.0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> d(0.0, 1.0);
  std::vector<P2> p(n);
  for (P2& q : p) q = {offset + scale * d(rng), offset + scale * d(rng)};
  return p;
}

std::vector<P2> Grid(int n, double step, double u0, double v0) {
  std::vector<P2> p;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) p.push_back({u0 + i * step, v0 + j * step});
  return p;
}

struct PointSetCase {
  const char* name;
  std::function<std::vector<P2>()> points;
};

const std::vector<PointSetCase>& PointSets() {
  static const std::vector<PointSetCase> cases = {
      {"random", [] { return RandomPoints(2000, 1); }},
      {"exact-collinear-run",
       [] {
         std::vector<P2> p;
         for (int i = 0; i < 100; ++i) p.push_back({double(i), 2.0 * i + 1.0});
         p.push_back({10.0, 0.0});
         p.push_back({60.0, 200.0});
         p.push_back({-5.0, 30.0});
         return p;
       }},
      {"rounded-collinear-run",
       [] {
         std::vector<P2> p;
         for (int i = 0; i < 200; ++i) p.push_back({0.1 * i, 0.3 * (0.1 * i) + 0.1});
         p.push_back({1.0, 5.0});
         p.push_back({15.0, -3.0});
         return p;
       }},
      {"integer-grid", [] { return Grid(30, 1.0, 0.0, 0.0); }},
      {"offset-grid", [] { return Grid(25, 0.1, 0.1, 0.7); }},
      {"circle",
       [] {
         std::vector<P2> p;
         for (int i = 0; i < 256; ++i) p.push_back({std::cos(i * 0.0245436926), std::sin(i * 0.0245436926)});
         p.push_back({0.0, 0.0});
         return p;
       }},
      {"cluster-1e-12",
       [] {
         std::vector<P2> p = Grid(12, 1e-12, 0.5, 0.5);
         std::vector<P2> r = RandomPoints(200, 2);
         p.insert(p.end(), r.begin(), r.end());
         p.push_back({0, 0});
         p.push_back({1, 0});
         p.push_back({1, 1});
         p.push_back({0, 1});
         return p;
       }},
      {"duplicated",
       [] {
         std::vector<P2> r = RandomPoints(300, 3), p;
         for (int k = 0; k < 3; ++k) p.insert(p.end(), r.begin(), r.end());
         return p;
       }},
      {"huge", [] { return RandomPoints(500, 4, 1e60, 3e60); }},
      {"tiny", [] { return RandomPoints(500, 5, 1e-60, 1e-59); }},
      {"square-and-center", [] { return std::vector<P2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}}; }},
      // Large sets in convex position: every merge of the halves deletes
      // edges by the thousand.
      {"ellipse-60000",
       [] {
         std::vector<P2> p;
         for (int k = 0; k < 60000; ++k) {
           const double t = k * (2 * 3.14159265358979323846 / 60000);
           p.push_back({3.0 * std::cos(t), std::sin(t)});
         }
         return p;
       }},
      {"parabola-25000",
       [] {
         std::vector<P2> p;
         for (int k = 0; k < 25000; ++k) {
           const double x = -1.0 + k * (2.0 / 25000);
           p.push_back({x, x * x});
         }
         return p;
       }},
      // Long enough for the sort of long inputs: both signs, both zeros,
      // columns of equal u and repeated points.
      {"large-signed-columns-duplicated",
       [] {
         std::vector<P2> p = RandomPoints(6000, 11, 2.0, -1.0);
         for (int j = 0; j < 300; ++j) {
           const double v = -1.0 + j / 150.0;
           p.push_back({j % 2 == 0 ? 0.0 : -0.0, v});
           p.push_back({-0.5, v});
           p.push_back({0.25, -v});
         }
         for (int k = 0; k < 400; ++k) p.push_back(p[(k * 37) % p.size()]);
         return p;
       }},
  };
  return cases;
}

void Load(DelaunayMesh& mesh, const std::vector<P2>& p) {
  for (size_t i = 0; i < p.size(); ++i) mesh.NewVertex(p[i].u, p[i].v, p[i].u, p[i].v, 0.0, uint32_t(3 * i));
}

// The triangle (0, 0), (1, 0), (0, 1), lying in space as in the plane.
void LoadUnitTriangle(DelaunayMesh& mesh) { Load(mesh, {{0, 0}, {1, 0}, {0, 1}}); }

// Vertices - edges + triangles of a triangulated disc is 1.
void ExpectDisc(DelaunayMesh& mesh) {
  std::set<const DelaunayVertex*> vertices;
  size_t halfEdges = 0, hullEdges = 0, triangles = 0;
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    ++triangles;
    for (int i = 0; i < 3; ++i) {
      vertices.insert(t->m_corner[i]);
      ++halfEdges;
      if (mesh.IsDummy(t->m_neighbour[i])) ++hullEdges;
    }
  });
  const size_t edges = (halfEdges + hullEdges) / 2;
  EXPECT_EQ(long(vertices.size()) - long(edges) + long(triangles), 1);
}

TEST(DelaunayMesh, HostilePointSetsGiveValidDelaunayTriangulations) {
  for (const PointSetCase& c : PointSets()) {
    SCOPED_TRACE(c.name);
    const std::vector<P2> p = c.points();
    DelaunayMesh mesh;
    Load(mesh, p);
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    const delaunaytest::MeshSummary s = delaunaytest::CheckTriangulation(mesh);
    const double hull = delaunaytest::HullArea2(p);
    EXPECT_NEAR(s.area2, hull, 1e-9 * hull);
    ExpectDisc(mesh);
    // Every distinct input point is a corner.
    std::set<const DelaunayVertex*> used;
    mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) { used.insert(t->m_corner, t->m_corner + 3); });
    size_t live = 0;
    mesh.ForEachLiveVertex([&](DelaunayVertex*) { ++live; });
    EXPECT_EQ(used.size(), live);
    // Exactly one vertex stays per distinct place (the two zeros are one).
    std::set<std::pair<double, double>> places;
    for (const P2& q : p) places.insert({q.u, q.v});
    EXPECT_EQ(live, places.size());
  }
}

TEST(DelaunayMesh, ResultDoesNotDependOnInputOrder) {
  std::vector<P2> p = Grid(10, 1.0, 0.0, 0.0);
  std::vector<P2> r = RandomPoints(100, 9, 9.0);
  p.insert(p.end(), r.begin(), r.end());
  auto triangles = [](const std::vector<P2>& q) {
    DelaunayMesh mesh;
    Load(mesh, q);
    EXPECT_EQ(mesh.TriangulateVertices(), 0);
    std::set<std::vector<double>> out;
    mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
      std::vector<std::pair<double, double>> c;
      for (int i = 0; i < 3; ++i) c.push_back({t->m_corner[i]->u, t->m_corner[i]->v});
      std::sort(c.begin(), c.end());
      out.insert({c[0].first, c[0].second, c[1].first, c[1].second, c[2].first, c[2].second});
    });
    return out;
  };
  const auto first = triangles(p);
  std::vector<P2> q = r;  // random points first, then the grid reversed
  for (int i = 0; i < 100; ++i) q.push_back(p[99 - i]);
  const auto second = triangles(q);
  // Only the grid squares (cocircular ties) may pick the other diagonal,
  // so compare the triangles that have a random point as corner.
  size_t common = 0;
  for (const auto& t : first) common += second.count(t);
  EXPECT_GE(common, first.size() - 2 * 81);
  EXPECT_EQ(first.size(), second.size());
}

TEST(DelaunayMesh, TinyCoordinatesGiveTheTriangulationOfTheirUnitCopy) {
  // The same random points at unit size and scaled (exactly) by 2^-530
  // and 2^-660, about 1e-160 and 1e-199: one triangulation, valid and
  // Delaunay at every scale.
  const std::vector<P2> unit = RandomPoints(2000, 31);
  auto triangles = [](DelaunayMesh& mesh) {
    std::set<std::vector<uint32_t>> out;
    mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
      std::vector<uint32_t> c = {t->m_corner[0]->m_id, t->m_corner[1]->m_id, t->m_corner[2]->m_id};
      std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
      out.insert(c);
    });
    return out;
  };
  DelaunayMesh reference;
  Load(reference, unit);
  ASSERT_EQ(reference.TriangulateVertices(), 0);
  const auto expected = triangles(reference);
  for (const int exponent : {-530, -660}) {
    SCOPED_TRACE(exponent);
    std::vector<P2> p = unit;
    for (P2& q : p) q = {std::ldexp(q.u, exponent), std::ldexp(q.v, exponent)};
    DelaunayMesh mesh;
    Load(mesh, p);
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    delaunaytest::CheckTriangulation(mesh);
    ExpectDisc(mesh);
    EXPECT_EQ(triangles(mesh), expected);
  }
}

TEST(DelaunayMesh, DegenerateAndBadInputGiveAStatus) {
  {
    DelaunayMesh mesh;  // empty
    EXPECT_EQ(mesh.TriangulateVertices(), -1);
  }
  {
    DelaunayMesh mesh;
    Load(mesh, {{0, 0}, {1, 1}});
    EXPECT_EQ(mesh.TriangulateVertices(), -1);
  }
  {
    DelaunayMesh mesh;  // all collinear: no triangle, but a hull of edges
    std::vector<P2> p;
    for (int i = 0; i < 20; ++i) p.push_back({double(i), 3.0 * i});
    Load(mesh, p);
    EXPECT_EQ(mesh.TriangulateVertices(), 0);
    EXPECT_EQ(mesh.LiveTriangleCount(), 0u);
  }
  {
    DelaunayMesh mesh;  // the same point three times
    Load(mesh, {{2, 2}, {2, 2}, {2, 2}});
    EXPECT_EQ(mesh.TriangulateVertices(), -1);
  }
  for (double bad : {std::nan(""), double(INFINITY), 1e300}) {
    DelaunayMesh mesh;
    std::vector<P2> p = RandomPoints(50, 6);
    p[17].v = bad;
    Load(mesh, p);
    EXPECT_EQ(mesh.TriangulateVertices(), -1) << bad;
    EXPECT_EQ(mesh.LiveTriangleCount(), 0u);
  }
  {
    DelaunayMesh mesh;  // constraints before any triangle, and bad numbers
    Load(mesh, RandomPoints(10, 8));
    EXPECT_EQ(mesh.InsertConstraintSegment(1, 2, nullptr, nullptr), -1);
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    EXPECT_EQ(mesh.InsertConstraintSegment(0, 2, nullptr, nullptr), -1);
    EXPECT_EQ(mesh.InsertConstraintSegment(3, 99, nullptr, nullptr), -1);
    EXPECT_EQ(mesh.InsertConstraintSegment(4, 4, nullptr, nullptr), 0);
  }
}

struct ConstraintCase {
  const char* name;
  std::function<std::vector<P2>()> points;
  std::vector<std::pair<uint32_t, uint32_t>> segments;  // 1-based vertex numbers
};

std::vector<std::pair<uint32_t, uint32_t>> RandomSegments(uint32_t n, uint32_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<uint32_t> d(1, n);
  std::vector<std::pair<uint32_t, uint32_t>> s;
  for (uint32_t i = 0; i < count; ++i) s.push_back({d(rng), d(rng)});
  return s;
}

TEST(DelaunayMesh, ConstraintsArePresentAndCrossingsSplitThem) {
  const std::vector<ConstraintCase> cases = {
      {"random-crossing", [] { return RandomPoints(1000, 11); }, RandomSegments(1000, 40, 12)},
      {"grid-lines-and-diagonals", [] { return Grid(20, 1.0, 0.0, 0.0); },
       // (0,0)-(19,19) diagonal through grid points, a row, a column, and
       // slopes that pass between points.
       {{1, 400}, {1, 381}, {5, 385}, {2, 399}, {20, 381}, {3, 118}}},
      {"offset-grid", [] { return Grid(15, 0.1, 0.1, 0.7); }, {{1, 225}, {15, 211}, {8, 218}, {2, 150}}},
      {"cluster-1e-12",
       [] {
         std::vector<P2> p = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
         std::vector<P2> g = Grid(6, 1e-12, 0.5, 0.5);
         p.insert(p.end(), g.begin(), g.end());
         return p;
       },
       {{1, 3}, {2, 4}, {5, 40}, {10, 35}}},
      {"nearly-collinear-vertices",
       [] {
         std::vector<P2> p = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
         for (int i = 1; i < 40; ++i) {
           const double t = i / 40.0;
           p.push_back({t, t + ((i % 2) ? 1e-13 : -1e-13)});
         }
         return p;
       },
       {{1, 2}, {3, 4}}},
      // 32 diameters of a circle, all through (or within rounding of) its
      // centre, among 500 random points: the crossings crowd one point.
      {"diameters-through-one-point",
       [] {
         std::vector<P2> p = RandomPoints(500, 17);
         for (int k = 0; k < 64; ++k) {
           const double a = k * (2 * 3.14159265358979323846 / 64);
           p.push_back({0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)});
         }
         p.push_back({0.5, 0.5});
         return p;
       },
       [] {
         std::vector<std::pair<uint32_t, uint32_t>> s;
         for (uint32_t k = 0; k < 32; ++k) s.push_back({501 + k, 533 + k});
         return s;
       }()},
      {"huge", [] { return RandomPoints(300, 13, 1e60); }, RandomSegments(300, 15, 14)},
      {"tiny", [] { return RandomPoints(300, 15, 1e-60); }, RandomSegments(300, 15, 16)},
      // Every point loaded twice: the second copies are dropped as
      // duplicates, and their numbers stand for the kept ones, also after
      // the earlier segments' splits have made new vertices.
      {"ends-are-dropped-duplicates",
       [] {
         std::vector<P2> p = RandomPoints(300, 23);
         p.insert(p.end(), p.begin(), p.end());
         return p;
       },
       [] {
         std::vector<std::pair<uint32_t, uint32_t>> s;
         for (const auto& r : RandomSegments(300, 20, 24))
           if (r.first != r.second) s.push_back({r.first + (s.size() % 2 == 0 ? 300 : 0), r.second + 300});
         return s;
       }()},
  };
  for (const ConstraintCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<P2> p = c.points();
    DelaunayMesh mesh;
    Load(mesh, p);
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    for (const auto& s : c.segments) EXPECT_EQ(mesh.InsertConstraintSegment(s.first, s.second, nullptr, nullptr), 0);
    const delaunaytest::MeshSummary sum = delaunaytest::CheckTriangulation(mesh);
    const double hull = delaunaytest::HullArea2(p);
    EXPECT_NEAR(sum.area2, hull, 1e-9 * hull);
    ExpectDisc(mesh);
    for (const auto& s : c.segments)
      if (s.first != s.second) delaunaytest::ExpectConstraintPresent(mesh, p[s.first - 1], p[s.second - 1]);
  }
}

// A mesh whose pools start with blocks of a few records spreads them over
// many blocks: its triangles, walked in record order, are those of a mesh
// of the usual blocks, corner for corner.
TEST(DelaunayMesh, SmallBlocksGiveTheSameTrianglesInTheSameOrder) {
  const std::vector<P2> p = RandomPoints(700, 21);
  const std::vector<std::pair<uint32_t, uint32_t>> segments = RandomSegments(700, 30, 22);
  auto triangles = [&](DelaunayMesh& mesh) {
    Load(mesh, p);
    EXPECT_EQ(mesh.TriangulateVertices(), 0);
    for (const auto& s : segments) EXPECT_EQ(mesh.InsertConstraintSegment(s.first, s.second, nullptr, nullptr), 0);
    std::vector<double> out;
    mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
      for (int i = 0; i < 3; ++i) {
        out.push_back(t->m_corner[i]->u);
        out.push_back(t->m_corner[i]->v);
      }
    });
    return out;
  };
  DelaunayMesh usual;
  const std::vector<double> expected = triangles(usual);
  for (const uint32_t records : {1u, 4u, 16u}) {
    SCOPED_TRACE(records);
    DelaunayMesh small(records);
    EXPECT_EQ(triangles(small), expected);
  }
}

// Vertices killed before the triangulation stay out of it, wherever they
// lie (on a live vertex's place or elsewhere): the mesh gets the triangles,
// in record order, of a mesh made of the live vertices alone.
TEST(DelaunayMesh, VerticesKilledBeforeTheTriangulationStayOutOfIt) {
  auto triangles = [](DelaunayMesh& mesh) {
    EXPECT_EQ(mesh.TriangulateVertices(), 0);
    std::vector<double> out;
    mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
      for (int i = 0; i < 3; ++i) {
        out.push_back(t->m_corner[i]->u);
        out.push_back(t->m_corner[i]->v);
        out.push_back(t->m_corner[i]->m_pointIndex);
      }
    });
    return out;
  };
  for (const PointSetCase& c : PointSets()) {
    SCOPED_TRACE(c.name);
    const std::vector<P2> p = c.points();
    DelaunayMesh alone;
    Load(alone, p);
    const std::vector<double> expected = triangles(alone);
    ASSERT_FALSE(expected.empty());
    DelaunayMesh mixed;
    std::vector<DelaunayVertex*> killed;
    for (size_t i = 0; i < p.size(); ++i) {
      mixed.NewVertex(p[i].u, p[i].v, p[i].u, p[i].v, 0.0, uint32_t(3 * i));
      if (i % 3 != 0) continue;
      const double du = i % 2 == 0 ? 0.0 : 0.375 * (p[i].u - p[0].u) + 1.0;
      killed.push_back(mixed.NewVertex(p[i].u + du, p[i].v - du, 0.0, 0.0, 0.0, 1u));
    }
    for (DelaunayVertex* v : killed) mixed.KillVertex(v);
    EXPECT_EQ(triangles(mixed), expected);
  }
}

TEST(DelaunayMesh, CrossingConstraintsMeetAtANewVertexWithInterpolatedPoint) {
  DelaunayMesh mesh;
  Load(mesh, {{0, 0}, {4, 0}, {4, 4}, {1, 4}, {1, 2}, {3, 2.5}, {0, 4}});
  ASSERT_EQ(mesh.TriangulateVertices(), 0);
  EXPECT_EQ(mesh.InsertConstraintSegment(1, 3, nullptr, nullptr), 0);
  EXPECT_FALSE(mesh.stSegmentCrossed);
  // (4,0)-(1,4) crosses y = x at (16/7, 16/7), away from its midpoint.
  EXPECT_EQ(mesh.InsertConstraintSegment(2, 4, nullptr, nullptr), 0);
  EXPECT_TRUE(mesh.stSegmentCrossed);
  bool found = false;
  mesh.ForEachLiveVertex([&](DelaunayVertex* v) {
    if (std::fabs(v->u - 16.0 / 7) < 1e-12 && std::fabs(v->v - 16.0 / 7) < 1e-12) {
      found = true;
      // The 3D point of the crossing lies on the first constraint (x = u, y = v here).
      EXPECT_NEAR(v->x, 16.0 / 7, 1e-12);
      EXPECT_NEAR(v->y, 16.0 / 7, 1e-12);
    }
  });
  EXPECT_TRUE(found);
  delaunaytest::CheckTriangulation(mesh);
  delaunaytest::ExpectConstraintPresent(mesh, {0, 0}, {4, 4});
  delaunaytest::ExpectConstraintPresent(mesh, {4, 0}, {1, 4});
}

// A face's loop segment that takes a point on its way (a crossing, a
// midpoint, or a vertex met on it moved onto its chord) gets a point its
// neighbouring face lacks: the mesh counts them, and the face driver
// answers that such a mesh does not meet its request.
TEST(DelaunayMesh, PointsPutOnConstraintsAreCounted) {
  struct Case {
    const char* what;
    std::vector<P2> points;
    std::vector<std::pair<uint32_t, uint32_t>> segments;
    bool flips;  // segments imposed by flips
    bool counted;
  };
  const Case cases[] = {
      {"an edge of the triangulation", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 2}}, false, false},
      {"a diagonal imposed by flips", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2.1, 2.0}, {1.9, 2.0}}, {{1, 3}}, true, false},
      {"a vertex met on the way", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 0}}, {{1, 2}}, false, true},
      {"two segments crossing", {{0, 0}, {4, 0}, {4, 4}, {1, 4}, {1, 2}, {3, 2.5}, {0, 4}}, {{1, 3}, {2, 4}}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DelaunayMesh mesh;
    Load(mesh, c.points);
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    mesh.stProjectCollinear = true;
    mesh.stFlipConstraints = c.flips;
    for (const auto& [a, b] : c.segments) EXPECT_EQ(mesh.InsertConstraintSegment(a, b, nullptr, nullptr), 0);
    EXPECT_EQ(mesh.PointsPutOnConstraints() != 0, c.counted) << mesh.PointsPutOnConstraints();
    delaunaytest::CheckTriangulation(mesh);
  }
}

// The triangulation of the points, ready for segments put in by flips.
void TriangulateForSegmentsByFlips(DelaunayMesh& mesh, const std::vector<P2>& points) {
  Load(mesh, points);
  ASSERT_EQ(mesh.TriangulateVertices(), 0);
  mesh.stProjectCollinear = true;
  mesh.stFlipConstraints = true;
}

// A mesh of the given vertices, none added, valid, with one constraint
// edge, from a to b.
void ExpectOneConstraintWithoutNewPoints(DelaunayMesh& mesh, size_t vertexCount, const P2& a, const P2& b) {
  EXPECT_EQ(mesh.PointsPutOnConstraints(), 0u);
  const delaunaytest::MeshSummary sum = delaunaytest::CheckTriangulation(mesh);
  EXPECT_EQ(sum.constraintEdges, 1u);
  size_t vertices = 0;
  mesh.ForEachLiveVertex([&](const DelaunayVertex*) { ++vertices; });
  EXPECT_EQ(vertices, vertexCount);
  delaunaytest::ExpectConstraintPresent(mesh, a, b);
}

// A segment put in without new points that passes a vertex on one side
// crossing every triangle at it (the vertex's three neighbours lie round
// it, the segment runs below it through all three): the crossed triangles
// close round the vertex instead of making two polygons either side. It
// went in as a failure (a thread's root curves on a neck cylinder, whose
// face was then meshed again with points on its loop); a flip of a crossed
// edge opens them, and the segment goes in with no point added. Mirrored,
// the same from the other side.
TEST(DelaunayMesh, SegmentByFlipsPastAVertexAllOfWhoseTrianglesItCrosses) {
  for (const double side : {1.0, -1.0}) {
    SCOPED_TRACE(side > 0 ? "vertex above the segment" : "vertex below it");
    const std::vector<P2> points = {{-6, -0.5 * side}, {-3, -1 * side}, {3, -1 * side},
                                    {6, -0.5 * side},  {0, 3 * side},   {0, 0}};
    DelaunayMesh mesh;
    Load(mesh, points);
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    mesh.stProjectCollinear = true;
    mesh.stFlipConstraints = true;
    ASSERT_EQ(mesh.InsertConstraintSegment(1, 4, nullptr, nullptr), 0);
    ExpectOneConstraintWithoutNewPoints(mesh, points.size(), points[0], points[3]);
  }
}

// A segment put in without new points across a band of triangles between
// two rows of vertices: the cavity's corners and edges are looked up in
// tables that hold a few in place and hash the rest, so the bands cross
// from a few triangles to many more than that. Each is the constrained
// Delaunay triangulation with the segment a constraint edge, no vertex
// added.
TEST(DelaunayMesh, SegmentsByFlipsAcrossBandsOfEveryLength) {
  // The longest band's lists outgrow the memory the mesh keeps for them.
  for (const int columns : {1, 3, 6, 7, 8, 9, 15, 30, 600}) {
    SCOPED_TRACE(columns);
    std::vector<P2> points = {{-1.0, 0.0}, {columns + 1.0, 0.0}};
    for (int i = 0; i <= columns; ++i) {
      points.push_back({double(i), -1.0});
      points.push_back({i + 0.5, 1.0});
    }
    DelaunayMesh mesh;
    ASSERT_NO_FATAL_FAILURE(TriangulateForSegmentsByFlips(mesh, points));
    const uint64_t crossedBefore = mesh.stConstraintCrossed;
    ASSERT_EQ(mesh.InsertConstraintSegment(1, 2, nullptr, nullptr), 0);
    EXPECT_GE(mesh.stConstraintCrossed - crossedBefore, uint64_t(2 * columns));
    ExpectOneConstraintWithoutNewPoints(mesh, points.size(), points[0], points[1]);
  }
}

// Segments put in without new points one after the other on one mesh,
// each crossing triangles, one of them through a vertex on its way: the
// piece up to the vertex goes in by its cavity, the rest from the vertex
// by one of its own, and the next segment finds the mesh as the first
// left it. Every piece is a constraint edge, no vertex added, the mesh
// the constrained Delaunay triangulation.
TEST(DelaunayMesh, SegmentsByFlipsOneAfterAnotherAndThroughAVertex) {
  const std::vector<P2> points = {{0, 0},     {4, 0},     {4, 4},     {0, 4},     {2, 2},     {0.9, 1.1},
                                  {1.1, 0.9}, {2.9, 3.1}, {3.1, 2.9}, {0.9, 2.9}, {1.1, 3.1}, {3.1, 1.1},
                                  {2.9, 0.9}};
  DelaunayMesh mesh;
  ASSERT_NO_FATAL_FAILURE(TriangulateForSegmentsByFlips(mesh, points));
  const uint64_t crossedBefore = mesh.stConstraintCrossed;
  // Ids count from 1: (0, 0) to (4, 4) through (2, 2), then (4, 0) to (0, 4).
  ASSERT_EQ(mesh.InsertConstraintSegment(1, 3, nullptr, nullptr), 0);
  const uint64_t crossedFirst = mesh.stConstraintCrossed - crossedBefore;
  EXPECT_GE(crossedFirst, 2u);
  ASSERT_EQ(mesh.InsertConstraintSegment(2, 4, nullptr, nullptr), 0);
  EXPECT_GT(mesh.stConstraintCrossed - crossedBefore, crossedFirst);
  // (2, 2), met on the way of both, counts once for each.
  EXPECT_EQ(mesh.PointsPutOnConstraints(), 2u);
  const delaunaytest::MeshSummary sum = delaunaytest::CheckTriangulation(mesh);
  EXPECT_EQ(sum.constraintEdges, 4u);
  size_t vertices = 0;
  mesh.ForEachLiveVertex([&](const DelaunayVertex*) { ++vertices; });
  EXPECT_EQ(vertices, points.size());
  for (const auto& [a, b] : {std::pair<P2, P2>{{0, 0}, {2, 2}}, {{2, 2}, {4, 4}}, {{4, 0}, {2, 2}}, {{2, 2}, {0, 4}}})
    delaunaytest::ExpectConstraintPresent(mesh, a, b);
}

// A star-shaped loop round the origin: its corners by increasing angle,
// each at its own distance, then the points scattered inside and out. On
// the integer lattice the corners are lattice points (none on the ray of
// another) and the scattered points the lattice's other points, so that
// four points share a circle everywhere and segments pass points on their
// way.
std::vector<P2> StarLoopAndScatter(bool lattice, uint32_t seed, size_t& corners) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> d(0.0, 1.0);
  constexpr int kCorners = 40;
  constexpr double kPi = 3.14159265358979323846;
  std::vector<P2> loop;
  for (int k = 0; k < kCorners; ++k) {
    const double angle = 2.0 * kPi * (k + 0.8 * d(rng)) / kCorners, radius = 6.0 + 5.0 * d(rng);
    P2 p{radius * std::cos(angle), radius * std::sin(angle)};
    if (lattice) p = {std::round(p.u), std::round(p.v)};
    loop.push_back(p);
  }
  const auto angleOf = [](const P2& p) { return std::atan2(p.v, p.u); };
  std::sort(loop.begin(), loop.end(), [&](const P2& a, const P2& b) { return angleOf(a) < angleOf(b); });
  loop.erase(std::unique(loop.begin(), loop.end(), [&](const P2& a, const P2& b) { return angleOf(a) == angleOf(b); }),
             loop.end());
  corners = loop.size();
  std::vector<P2> points = loop;
  if (lattice) {
    for (int i = -12; i <= 12; ++i)
      for (int j = -12; j <= 12; ++j)
        if (std::find_if(loop.begin(), loop.end(), [&](const P2& p) { return p.u == i && p.v == j; }) == loop.end())
          points.push_back({double(i), double(j)});
  } else {
    for (int k = 0; k < 600; ++k) points.push_back({24.0 * d(rng) - 12.0, 24.0 * d(rng) - 12.0});
  }
  return points;
}

// Loops put in without new points as chains, each segment from the end of
// the one before, forwards and backwards (as the face run puts in a loop
// kept reversed): most segments cross a few triangles and are made edges
// by flips, a few cross many or meet a vertex on their way. Every segment
// is a constraint edge, no vertex is added, and the mesh is the
// constrained Delaunay triangulation (every edge but the constraints
// locally Delaunay), on scattered points and on the lattice's ties.
TEST(DelaunayMesh, LoopsByFlipsChainedEitherWayAreConstrainedDelaunay) {
  struct Case {
    const char* what;
    bool lattice;
    uint32_t seed;
    bool backwards;
  };
  const Case cases[] = {
      {"scattered, forwards", false, 5, false}, {"scattered, backwards", false, 6, true},
      {"lattice, forwards", true, 7, false},    {"lattice, backwards", true, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t corners = 0;
    const std::vector<P2> points = StarLoopAndScatter(c.lattice, c.seed, corners);
    ASSERT_GE(corners, 20u);
    DelaunayMesh mesh;
    ASSERT_NO_FATAL_FAILURE(TriangulateForSegmentsByFlips(mesh, points));
    // Ids count from 1; corner k is id k + 1.
    for (size_t k = 0; k < corners; ++k) {
      const size_t at = c.backwards ? corners - k : k;
      const size_t next = c.backwards ? at + corners - 1 : at + 1;
      const uint32_t from = uint32_t(at % corners) + 1, to = uint32_t(next % corners) + 1;
      ASSERT_EQ(mesh.InsertConstraintSegment(from, to, nullptr, nullptr), 0) << k;
    }
    size_t vertices = 0;
    mesh.ForEachLiveVertex([&](const DelaunayVertex*) { ++vertices; });
    EXPECT_EQ(vertices, points.size());
    delaunaytest::CheckTriangulation(mesh);
    for (size_t k = 0; k < corners; ++k)
      delaunaytest::ExpectConstraintPresent(mesh, points[k], points[(k + 1) % corners]);
  }
}

// The flips towards space's Delaunay pairs end where none of their tests
// asks for another: the parameter plane squeezed along a cylinder's turn,
// so that the triangulation of scattered points there is far from space's,
// the flips run once and then again, and the second run finds nothing to
// flip. A pair left untested in the first run (its first pass meets each
// pair from both sides and tests it once) would be flipped by the second.
TEST(DelaunayMesh, SpaceFlipsLeaveNoPairForASecondRun) {
  constexpr double kSqueeze = 0.1;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> turn(0.0, 1.5), height(0.0, 1.0);
  DelaunayMesh mesh;
  for (uint32_t i = 0; i < 1000; ++i) {
    const double a = turn(random), z = height(random);
    mesh.NewVertex(kSqueeze * a, z, std::cos(a), std::sin(a), z, 3 * i);
  }
  ASSERT_EQ(mesh.TriangulateVertices(), 0);
  const DelaunayMesh::SurfacePointAt surfacePoint = [&](const double uv[2], double xyz[3], double normal[3]) {
    const double a = uv[0] / kSqueeze;
    xyz[0] = normal[0] = std::cos(a);
    xyz[1] = normal[1] = std::sin(a);
    xyz[2] = uv[1];
    normal[2] = 0.0;
    return true;
  };
  auto triangles = [&]() {
    std::vector<std::array<uint32_t, 3>> all;
    mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
      std::array<uint32_t, 3> c = {t->m_corner[0]->m_id, t->m_corner[1]->m_id, t->m_corner[2]->m_id};
      std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
      all.push_back(c);
    });
    std::sort(all.begin(), all.end());
    return all;
  };
  const auto before = triangles();
  mesh.FlipTowardsSpaceDelaunay(surfacePoint);
  const auto once = triangles();
  EXPECT_NE(once, before);  // the squeeze asks for flips
  mesh.FlipTowardsSpaceDelaunay(surfacePoint);
  EXPECT_EQ(triangles(), once);
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) { EXPECT_EQ(t->m_uSpaceFlipFlags, 0u); });
}

TEST(DelaunayMesh, InsertionReportsDuplicatesAndConstraintEdges) {
  DelaunayMesh mesh;
  Load(mesh, {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  ASSERT_EQ(mesh.TriangulateVertices(), 0);
  const uint32_t before = mesh.LiveTriangleCount();
  DelaunayVertex* dup = mesh.NewExtraVertex(2, 2, 0, 0, 0, 0);
  OrientedTriangle t;
  mesh.PrepareLocate(dup->UV(), t);
  EXPECT_EQ(mesh.InsertVertex(dup, t), InsertDuplicate);
  EXPECT_EQ(mesh.LiveTriangleCount(), before);
  EXPECT_EQ(mesh.InsertConstraintSegment(1, 2, nullptr, nullptr), 0);  // the hull edge y = 0
  DelaunayVertex* onEdge = mesh.NewExtraVertex(1, 0, 0, 0, 0, 0);
  mesh.PrepareLocate(onEdge->UV(), t);
  EXPECT_EQ(mesh.InsertVertex(onEdge, t), InsertOnSegment);
  EXPECT_EQ(mesh.LiveTriangleCount(), before);
  // With the segment given, it is split into two pieces and the hull grows.
  const uint32_t hull = mesh.stHullSize;
  EXPECT_EQ(mesh.InsertVertex(onEdge, t, DelaunayMesh::SegmentOf(t)), InsertSuccess);
  EXPECT_EQ(DelaunayMesh::Org(t), onEdge);
  EXPECT_EQ(mesh.stHullSize, hull + 1);
  const delaunaytest::MeshSummary s = delaunaytest::CheckTriangulation(mesh);
  EXPECT_EQ(s.constraintEdges, 2u);
  delaunaytest::ExpectConstraintPresent(mesh, {0, 0}, {2, 0});
}

TEST(DelaunayMesh, FoldedInsertionInThreeDimensionsThrowsWithTheCrossingFlag) {
  for (bool check : {true, false}) {
    DelaunayMesh mesh;
    mesh.stCrossingCheck = check;
    LoadUnitTriangle(mesh);
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    // Inside in the plane, but its 3D point lies far outside the 3D triangle.
    DelaunayVertex* v = mesh.NewExtraVertex(0.25, 0.25, 3.0, 3.0, 0.0, 9);
    OrientedTriangle t;
    mesh.PrepareLocate(v->UV(), t);
    if (check) {
      try {
        mesh.InsertVertex(v, t);
        ADD_FAILURE() << "no crossing reported";
      } catch (const QmDelaunayException& e) {
        EXPECT_TRUE(e.IsCrossing());
      }
    } else {
      EXPECT_EQ(mesh.InsertVertex(v, t), InsertSuccess);
    }
  }
}

// The middle of the inner edge a-b, (1.1, 1.15) in doubles, lies a hair
// right of it, inside a-d-b; its point in space lies off the chord towards
// c. Put in inside a-d-b, the fan holds a sliver along a-b that faces
// against the other two in space, which the fold test takes for a
// crossing; taken onto the edge it splits both triangles and the mesh stays
// a valid Delaunay triangulation. Only an inner edge a hair from the point
// is taken: not the triangle's centre, a thousandth of the edge away, a
// hull edge, a constraint, nor an edge whose other triangle lies outside.
TEST(DelaunayMesh, AMiddleAHairInsideATriangleGoesOntoItsEdge) {
  struct Case {
    const char* name;
    double u, v;
    bool constraint, otherOutside, onEdge;
  };
  const Case cases[] = {
      {"the inner edge's middle", 1.1, 1.15, false, false, true},
      {"the triangle's centre", (0.1 + 3.0 + 2.1) / 3.0, (0.1 - 1.0 + 2.2) / 3.0, false, false, false},
      {"a thousandth of the edge from it", 1.1 + 0.002, 1.15 - 0.002, false, false, false},
      {"a hair inside the hull edge a-d", 1.55, -0.45 + 1e-13, false, false, false},
      {"the middle of a constraint", 1.1, 1.15, true, false, false},
      {"the middle of an edge to the outside", 1.1, 1.15, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DelaunayMesh mesh;
    mesh.stCrossingCheck = true;
    Load(mesh, {{0.1, 0.1}, {2.1, 2.2}, {-1.0, 3.0}, {3.0, -1.0}});  // a, b, c, d
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    ASSERT_EQ(mesh.LiveTriangleCount(), 2u);
    DelaunayVertex* a = mesh.GetVertexByNumber(1);
    DelaunayVertex* b = mesh.GetVertexByNumber(2);
    double middle[2];
    mesh.Midpoint(a, b, middle);
    ASSERT_LT(Orientation2d(a->UV(), b->UV(), middle), 0.0) << "the middle is not a hair right of a-b";
    if (c.constraint) {
      ASSERT_EQ(mesh.InsertConstraintSegment(1, 2, nullptr, nullptr), 0);
    }
    if (c.otherOutside)
      mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
        for (DelaunayVertex* corner : t->m_corner)
          if (corner == mesh.GetVertexByNumber(3)) t->m_bExterior = true;
      });
    DelaunayVertex* w = mesh.NewExtraVertex(c.u, c.v, 1.0, 1.25, 0.3, 12);
    OrientedTriangle t;
    mesh.PrepareLocate(w->UV(), t);
    ASSERT_EQ(mesh.DelaunayLocate(w->UV(), t), LocInTriangle);
    const bool turned = mesh.TurnToInnerEdgeNear(w, t, 1e-9);
    EXPECT_EQ(turned, c.onEdge);
    if (!turned) continue;
    const std::set<const DelaunayVertex*> ends = {DelaunayMesh::Org(t), DelaunayMesh::Dest(t)};
    EXPECT_EQ(ends, (std::set<const DelaunayVertex*>{a, b}));
    OrientedTriangle inside = t;
    EXPECT_THROW(mesh.InsertVertex(w, inside), QmDelaunayException) << "the sliver is no fold";
  }
  // Onto the edge: four triangles round the middle, all counterclockwise
  // and Delaunay.
  DelaunayMesh mesh;
  mesh.stCrossingCheck = true;
  Load(mesh, {{0.1, 0.1}, {2.1, 2.2}, {-1.0, 3.0}, {3.0, -1.0}});
  ASSERT_EQ(mesh.TriangulateVertices(), 0);
  DelaunayVertex* w = mesh.NewExtraVertex(1.1, 1.15, 1.0, 1.25, 0.3, 12);
  OrientedTriangle t;
  mesh.PrepareLocate(w->UV(), t);
  ASSERT_EQ(mesh.DelaunayLocate(w->UV(), t), LocInTriangle);
  ASSERT_TRUE(mesh.TurnToInnerEdgeNear(w, t, 1e-9));
  ASSERT_EQ(mesh.InsertVertexOnEdge(w, t), InsertSuccess);
  EXPECT_EQ(DelaunayMesh::Org(t), w);
  const delaunaytest::MeshSummary summary = delaunaytest::CheckTriangulation(mesh);
  EXPECT_EQ(summary.triangles, 4u);
  EXPECT_NEAR(summary.area2, delaunaytest::HullArea2({{0.1, 0.1}, {2.1, 2.2}, {-1.0, 3.0}, {3.0, -1.0}}), 1e-12);
}

// The fold test asked before an insertion answers as the checked insertion
// does: it throws the crossing exactly where the fan folds in space.
TEST(DelaunayMesh, TheFoldTestAnswersAsTheCheckedInsertion) {
  struct Case {
    const char* name;
    double x, y, z;
    bool folds;
  };
  const Case cases[] = {
      {"over the triangle", 0.25, 0.25, 0.1, false},
      {"a little off the chord's side", 0.3, 0.3, -0.2, false},
      {"far beyond the triangle's corner", 3.0, 3.0, 0.0, true},
      {"beyond a side, below it", 0.5, -1.0, -0.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DelaunayMesh mesh;
    mesh.stCrossingCheck = true;
    LoadUnitTriangle(mesh);
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    DelaunayVertex* v = mesh.NewExtraVertex(0.25, 0.25, c.x, c.y, c.z, 9);
    OrientedTriangle t;
    mesh.PrepareLocate(v->UV(), t);
    ASSERT_EQ(mesh.DelaunayLocate(v->UV(), t), LocInTriangle);
    EXPECT_EQ(mesh.FoldsInSpace(v, t), c.folds);
    bool thrown = false;
    try {
      mesh.InsertVertex(v, t);
    } catch (const QmDelaunayException& e) {
      thrown = e.IsCrossing();
    }
    EXPECT_EQ(thrown, c.folds);
  }
}

TEST(DelaunayMesh, PrimitivesOfTheVertexPool) {
  DelaunayMesh mesh;
  mesh.stScaleU = 2.0;
  const float xyz[3] = {1, 2, 3};
  const double uv[2] = {0.25, 0.5};
  bool same = true;
  const uint32_t first = mesh.CreateVertexChecked(uv, xyz, 0, same);
  EXPECT_EQ(first, 1u);
  EXPECT_FALSE(same);
  // 5e-7 away in scaled units: the same vertex; 2e-6 away: a new one.
  const double near[2] = {0.25 + 2.5e-7, 0.5};
  same = true;
  EXPECT_EQ(mesh.CreateVertexChecked(near, xyz, 3, same), first);
  EXPECT_TRUE(same);
  const float other[3] = {1, 2, 4};
  same = true;
  EXPECT_EQ(mesh.CreateVertexChecked(near, other, 3, same), first);
  EXPECT_FALSE(same);  // same place in the plane, another 3D point
  const double far[2] = {0.25 + 1e-6, 0.5};
  EXPECT_EQ(mesh.CreateVertex(far, xyz, 6), 2u);
  EXPECT_EQ(mesh.GetVertexByNumber(2)->u, (0.25 + 1e-6) * 2.0);
  mesh.KillVertex(mesh.GetVertexByNumber(1));
  mesh.RenumberVertices();
  EXPECT_EQ(mesh.GetVertexByNumber(2)->m_id, 1u);
  // Near an existing vertex across a cell boundary of the search index.
  const double across[2] = {0.25 + 1e-6 - 2e-7, 0.5};
  bool same2 = false;
  EXPECT_EQ(mesh.CreateVertexChecked(across, xyz, 9, same2), mesh.GetVertexByNumber(2)->m_id);
  // The reproducible random choice starts from seed 1.
  EXPECT_EQ(mesh.RandomChoice(10), 2u);
}

TEST(DelaunayMesh, DenseCrossingConstraintsOnHostileSets) {
  // Many long constraints crossing each other and passing through or near
  // vertices of grids, clusters and collinear runs.
  struct Dense {
    const char* name;
    std::vector<P2> points;
  };
  std::vector<P2> mixed = Grid(12, 1.0, 0.0, 0.0);
  for (const P2& q : RandomPoints(60, 21, 11.0)) mixed.push_back(q);
  std::vector<P2> cluster = Grid(5, 1e-9, 0.3, 0.3);
  for (const P2& q : RandomPoints(40, 22)) cluster.push_back(q);
  const std::vector<Dense> sets = {{"grid-and-random", mixed},
                                   {"cluster", cluster},
                                   {"random", RandomPoints(150, 23)},
                                   {"huge", RandomPoints(100, 24, 1e60, -3e60)},
                                   {"tiny", RandomPoints(100, 25, 1e-60, 2e-60)}};
  for (const Dense& d : sets) {
    SCOPED_TRACE(d.name);
    for (uint32_t seed = 0; seed < 12; ++seed) {
      DelaunayMesh mesh;
      Load(mesh, d.points);
      ASSERT_EQ(mesh.TriangulateVertices(), 0);
      const auto segments = RandomSegments(uint32_t(d.points.size()), 40, 100 + seed);
      for (const auto& s : segments) EXPECT_EQ(mesh.InsertConstraintSegment(s.first, s.second, nullptr, nullptr), 0);
      const delaunaytest::MeshSummary sum = delaunaytest::CheckTriangulation(mesh);
      const double hull = delaunaytest::HullArea2(d.points);
      EXPECT_NEAR(sum.area2, hull, 1e-9 * hull);
      ExpectDisc(mesh);
      for (const auto& s : segments)
        if (s.first != s.second)
          delaunaytest::ExpectConstraintPresent(mesh, d.points[s.first - 1], d.points[s.second - 1]);
    }
  }
}

TEST(DelaunayMesh, TheSamePlaceIsFoundWithinItsDistanceInEveryDirection) {
  // A vertex at each place (on the index's cell borders, between them, far
  // out and below zero), probed in sixteen directions just within the
  // same-place distance (found) and just beyond it (not).
  const double places[][2] = {{0.0, 0.0}, {4e-6, 8e-6}, {1e-6, -3e-6}, {0.123456789, 0.987654321},
                              {-2.0 + 2e-6, 5.0 - 4e-6}, {1000.0, -1000.0}, {3.5e5 + 1e-6, 7e4}};
  for (const auto& place : places) {
    SCOPED_TRACE(std::to_string(place[0]) + ", " + std::to_string(place[1]));
    DelaunayMesh mesh;
    const float xyz[3] = {0, 0, 0};
    bool same = false;
    // Neighbours two distances away on either side, so that a search
    // looking in the wrong cells would find one of them instead.
    const double left[2] = {place[0] - 2e-6, place[1]}, below[2] = {place[0], place[1] - 2e-6};
    mesh.CreateVertexChecked(left, xyz, 0, same);
    mesh.CreateVertexChecked(below, xyz, 0, same);
    const uint32_t id = mesh.CreateVertexChecked(place, xyz, 0, same);
    ASSERT_EQ(id, 3u);
    for (int k = 0; k < 16; ++k) {
      const double angle = k * 3.14159265358979323846 / 8.0;
      for (const double distance : {0.9e-6, 1.1e-6}) {
        const double u = place[0] + distance * std::cos(angle), v = place[1] + distance * std::sin(angle);
        // The nearest of the three by the same test of squared distances.
        uint32_t expected = 0;
        for (uint32_t n = 1; n <= 3 && expected == 0; ++n) {
          const DelaunayVertex* w = mesh.GetVertexByNumber(n);
          const double du = w->u - u, dv = w->v - v;
          if (du * du + dv * dv < 1e-12) expected = n;
        }
        if (distance < 1e-6) {
          EXPECT_NE(expected, 0u) << "direction " << k;
        }
        bool unused = false;
        EXPECT_EQ(mesh.FindVertexNear(u, v, unused, 0.0, 0.0, 0.0), expected)
            << "direction " << k << " at " << distance;
      }
    }
  }
}

// The same-place search through the cell index answers as a search of
// every vertex does: the first created within the distance of the place
// or, on a closed plane, of its copies one period away. Clusters of
// vertices a hair apart lie across cell borders on both sides of zero and
// across the period's ends, in more cells than the index's first table
// holds.
TEST(DelaunayMesh, TheSamePlaceSearchAnswersAsASearchOfEveryVertex) {
  struct Case {
    const char* name;
    bool closedU, closedV;
  };
  const Case cases[] = {{"open", false, false}, {"closed-u", true, false}, {"closed-both", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DelaunayMesh mesh;
    const double period = 2.0;
    if (c.closedU || c.closedV) {
      mesh.stDomain[0] = mesh.stDomain[1] = -1.0;
      mesh.stDomain[2] = mesh.stDomain[3] = 1.0;
      mesh.SetPeriodic(c.closedU, period, c.closedV, period);
    }
    std::mt19937 rng(47);
    std::uniform_real_distribution<double> hair(-1.5e-6, 1.5e-6);
    // Cluster centres on cell borders (multiples of 1.6e-5), at zero and
    // at both ends of the period.
    std::vector<std::array<double, 2>> centres;
    for (int k = -300; k <= 300; k += 3) centres.push_back({k * 1.6e-5, -k * 1.6e-5 + 0.25});
    for (const double end : {-1.0, 1.0}) centres.push_back({end, end});
    const float xyz[3] = {0, 0, 0};
    for (const auto& centre : centres)
      for (int k = 0; k < 3; ++k) {
        const double uv[2] = {centre[0] + hair(rng), centre[1] + hair(rng)};
        mesh.CreateVertex(uv, xyz, 0);
      }
    auto everyVertex = [&](double u, double v) {
      uint32_t first = 0;
      for (uint32_t n = 1; n <= mesh.VertexSlotCount(); ++n) {
        const DelaunayVertex* w = mesh.GetVertexByNumber(n);
        for (int a = -1; a <= 1; ++a)
          for (int b = -1; b <= 1; ++b) {
            if ((a != 0 && !mesh.stClosedU) || (b != 0 && !mesh.stClosedV)) continue;
            const double du = w->u - (u + a * mesh.stPeriodU), dv = w->v - (v + b * mesh.stPeriodV);
            if (first == 0 && du * du + dv * dv < 1e-12) first = w->m_id;
          }
      }
      return first;
    };
    size_t found = 0;
    for (const auto& centre : centres)
      for (int k = 0; k < 4; ++k) {
        const double u = centre[0] + hair(rng), v = centre[1] + hair(rng);
        bool same = false;
        const uint32_t expected = everyVertex(u, v);
        found += expected != 0;
        EXPECT_EQ(mesh.FindVertexNear(u, v, same, 0.0, 0.0, 0.0), expected) << u << ", " << v;
      }
    // Most probes lie within the distance of a vertex of their cluster.
    EXPECT_GT(found, centres.size());
  }
}

TEST(DelaunayMesh, ManyVerticesAreDeduplicatedWithoutQuadraticCost) {
  // 90000 probes on a 150 x 150 grid: each point offered four times, within
  // and just beyond the same-place distance.
  DelaunayMesh mesh;
  const float xyz[3] = {0, 0, 0};
  uint32_t created = 0;
  for (int pass = 0; pass < 4; ++pass) {
    const double offset = pass == 0 ? 0.0 : (pass == 1 ? 4e-7 : (pass == 2 ? -4e-7 : 3e-6));
    for (int i = 0; i < 150; ++i)
      for (int j = 0; j < 150; ++j) {
        const double uv[2] = {i * 1e-3 + offset, j * 1e-3};
        const uint32_t before = mesh.VertexCount();
        bool same = false;
        mesh.CreateVertexChecked(uv, xyz, 0, same);
        created += mesh.VertexCount() != before;
      }
  }
  EXPECT_EQ(created, 2u * 150 * 150);  // the first and the last pass make vertices
  ASSERT_EQ(mesh.TriangulateVertices(), 0);
}

}  // namespace

TEST(DelaunayMesh, TheFirstCreatedOfCoincidentVerticesStays) {
  // Several vertices at each of a few places, created in scrambled order
  // among many others: whatever order the sort leaves them in, the one
  // created first survives and the later ones are gone.
  // Short and long inputs (the long ones are sorted another way).
  for (const int count : {3000, 9000}) {
    SCOPED_TRACE(count);
    DelaunayMesh mesh;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> d(0.0, 1.0);
    const double places[3][2] = {{0.5, 0.5}, {0.25, 0.75}, {0.9, 0.1}};
    std::vector<std::vector<uint32_t>> created(3);
    for (int i = 0; i < count; ++i) {
      if (i % 97 == 0) {
        const int p = (i / 97) % 3;
        created[p].push_back(mesh.NewVertex(places[p][0], places[p][1], 0, 0, 0, 0)->m_id);
      } else {
        mesh.NewVertex(d(rng), d(rng), 0, 0, 0, 0);
      }
    }
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    for (const auto& ids : created) {
      ASSERT_GE(ids.size(), 2u);
      EXPECT_FALSE(DelaunayMesh::IsDead(mesh.GetVertexByNumber(ids[0])));
      for (size_t k = 1; k < ids.size(); ++k) EXPECT_TRUE(DelaunayMesh::IsDead(mesh.GetVertexByNumber(ids[k])));
    }
  }
}

TEST(DelaunayMesh, LongThinConstraintsGoInWithoutPointsInWorkNearTheirCrossings) {
  // Stars of 20,000 vertices, every other one reflex, squashed as on a
  // tilted plane: each loop edge is a long spike across the thin triangles
  // between the two rings, crossing tens of them. Put in without new
  // points, a loop edge crossing k triangles costs work near k log k, and
  // the result is the constrained Delaunay triangulation with every loop
  // edge a constraint edge.
  struct StarCase {
    const char* name;
    double inner;
  };
  const StarCase cases[] = {{"radii 10 and 9", 9.0}, {"radii 10 and 8", 8.0}};
  constexpr int kVertices = 20000;
  for (const StarCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<P2> p;
    for (int i = 0; i < kVertices; ++i) {
      const double r = i % 2 == 0 ? 10.0 : c.inner, a = i * (2 * 3.14159265358979323846 / kVertices);
      const double x = r * std::cos(a), y = r * std::sin(a);
      p.push_back({0.8 * x - 0.6 * y, 0.7 * (0.6 * x + 0.8 * y)});
    }
    DelaunayMesh mesh;
    Load(mesh, p);
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    mesh.ForEachLiveTriangle([](DelaunayTriangle* t) {
      for (DelaunayVertex* corner : t->m_corner) corner->m_pTriangle = t;
    });
    mesh.stFlipConstraints = true;
    int failed = 0;
    for (uint32_t i = 0; i < kVertices; ++i)
      if (mesh.InsertConstraintSegment(i + 1, (i + 1) % kVertices + 1, nullptr, nullptr) != 0) ++failed;
    EXPECT_EQ(failed, 0);
    const delaunaytest::MeshSummary sum = delaunaytest::CheckTriangulation(mesh);
    EXPECT_EQ(sum.constraintEdges, size_t{kVertices});
    size_t vertices = 0;
    mesh.ForEachLiveVertex([&](const DelaunayVertex*) { ++vertices; });
    EXPECT_EQ(vertices, size_t{kVertices});
    const double crossed = double(mesh.stConstraintCrossed);
    EXPECT_GT(crossed, 5.0 * kVertices);
    EXPECT_LE(double(mesh.stConstraintSteps), 4.0 * crossed * std::log2(2.0 + crossed / kVertices));
  }
}

// Locating a vertex by LocateVertex answers as the walk from the vertex's
// own triangle does: the same code, triangle and edge, recent triangle and
// shifts, with the vertex at each corner of its own triangle and with own
// triangles the insertions killed and handed out again.
TEST(DelaunayMesh, LocatingAVertexAnswersAsTheWalkFromItsOwnTriangle) {
  struct Case {
    const char* name;
    std::function<std::vector<P2>()> points;
    bool byFlips;
    bool closedU, closedV;  // the plane periodic in [0, 1) that way
  };
  const std::vector<Case> cases = {
      {"random-conforming", [] { return RandomPoints(1000, 31); }, false, false, false},
      {"random-by-flips", [] { return RandomPoints(1000, 33); }, true, false, false},
      {"grid-conforming", [] { return Grid(20, 1.0, 0.0, 0.0); }, false, false, false},
      {"grid-by-flips", [] { return Grid(20, 0.1, 0.1, 0.7); }, true, false, false},
      {"cylinder-conforming", [] { return RandomPoints(600, 37); }, false, true, false},
      {"cylinder-by-flips", [] { return RandomPoints(600, 39); }, true, false, true},
      {"torus-conforming", [] { return RandomPoints(600, 41); }, false, true, true},
      {"torus-grid-by-flips", [] { return Grid(16, 1.0 / 16, 0.0, 0.0); }, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<P2> p = c.points();
    DelaunayMesh mesh;
    if (c.closedU || c.closedV) {
      mesh.stDomain[0] = mesh.stDomain[1] = 0.0;
      mesh.stDomain[2] = mesh.stDomain[3] = 1.0;
      mesh.SetPeriodic(c.closedU, 1.0, c.closedV, 1.0);
    }
    Load(mesh, p);
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    mesh.stFlipConstraints = c.byFlips;
    // Segments over apart ranges of u, which cannot cross (the insertion
    // by flips puts in no crossing), and for the conforming insertion
    // crossing ones as well.
    std::vector<uint32_t> byU(p.size());
    for (uint32_t i = 0; i < byU.size(); ++i) byU[i] = i + 1;
    std::sort(byU.begin(), byU.end(), [&](uint32_t a, uint32_t b) {
      return p[a - 1].u != p[b - 1].u ? p[a - 1].u < p[b - 1].u : p[a - 1].v < p[b - 1].v;
    });
    std::vector<std::pair<uint32_t, uint32_t>> segments;
    for (size_t k = 0; 20 * k + 19 < byU.size(); ++k) segments.push_back({byU[20 * k + 3], byU[20 * k + 19]});
    if (!c.byFlips)
      for (const auto& s : RandomSegments(static_cast<uint32_t>(p.size()), 30, 35)) segments.push_back(s);
    for (const auto& s : segments) EXPECT_EQ(mesh.InsertConstraintSegment(s.first, s.second, nullptr, nullptr), 0);
    size_t atCorner[3] = {0, 0, 0};
    mesh.ForEachLiveVertex([&](DelaunayVertex* v) {
      if (DelaunayMesh::HasLiveTriangle(v))
        for (int k = 0; k < 3; ++k) atCorner[k] += v->m_pTriangle->m_corner[k] == v ? 1 : 0;
      DelaunayTriangle* const recent = mesh.stRecentTriangle;
      OrientedTriangle walked;
      mesh.PrepareLocateVertex(v, walked);
      const int walkedCode = mesh.DelaunayLocate(v->UV(), walked);
      DelaunayTriangle* const walkedRecent = mesh.stRecentTriangle;
      const int walkedShiftU = mesh.stLocateShiftU, walkedShiftV = mesh.stLocateShiftV;
      mesh.stRecentTriangle = recent;
      mesh.stLocateShiftU = mesh.stLocateShiftV = 7;
      OrientedTriangle located;
      EXPECT_EQ(mesh.LocateVertex(v, located), walkedCode);
      EXPECT_TRUE(located == walked) << "vertex " << v->m_id;
      EXPECT_EQ(mesh.stRecentTriangle, walkedRecent);
      EXPECT_EQ(mesh.stLocateShiftU, walkedShiftU);
      EXPECT_EQ(mesh.stLocateShiftV, walkedShiftV);
    });
    for (size_t n : atCorner) EXPECT_GT(n, 0u);
  }
}

namespace {

// Random segments among random points, none crossing another nor passing a
// point: the segments that go in without new points.
std::vector<std::pair<uint32_t, uint32_t>> SegmentsAmong(const std::vector<P2>& points, std::mt19937& rng, double reach,
                                                         size_t wanted) {
  const auto turn = [&](uint32_t a, uint32_t b, uint32_t c) {
    return Orientation2d(&points[a].u, &points[b].u, &points[c].u);
  };
  // Whether c lies on the segment a-b, its ends apart.
  const auto passes = [&](uint32_t a, uint32_t b, uint32_t c) {
    const P2 &p = points[a], &q = points[b], &r = points[c];
    return c != a && c != b && turn(a, b, c) == 0.0 && (r.u - p.u) * (r.u - q.u) + (r.v - p.v) * (r.v - q.v) <= 0.0;
  };
  const auto crosses = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const double t[4] = {turn(a, b, c), turn(a, b, d), turn(c, d, a), turn(c, d, b)};
    return ((t[0] > 0.0 && t[1] < 0.0) || (t[0] < 0.0 && t[1] > 0.0)) &&
           ((t[2] > 0.0 && t[3] < 0.0) || (t[2] < 0.0 && t[3] > 0.0));
  };
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (int tries = 0; tries < 3000 && out.size() < wanted; ++tries) {
    const uint32_t a = uint32_t(rng() % points.size()), b = uint32_t(rng() % points.size());
    if (a == b || std::hypot(points[a].u - points[b].u, points[a].v - points[b].v) > reach) continue;
    bool free = true;
    for (uint32_t c = 0; c < points.size() && free; ++c) free = !passes(a, b, c);
    for (const auto& [c, d] : out)
      free = free && !crosses(a, b, c, d) && !passes(c, d, a) && !passes(c, d, b) && !passes(a, b, c) &&
             !passes(a, b, d);
    if (free) out.push_back({a, b});
  }
  return out;
}

}  // namespace

// Segments put in without new points one after another among scattered
// points, long enough to cross many triangles: some pass round a vertex,
// crossing every triangle at it, which a flip of a crossed edge opens
// before the cavity. The mesh keeps its vertices, every segment is a
// constraint edge, and it is the constrained Delaunay triangulation: every
// other edge locally Delaunay, those beside the opening flip's triangle
// too.
TEST(DelaunayMesh, SegmentsWithoutNewPointsAmongScatteredPointsLeaveTheConstrainedDelaunayMesh) {
  for (uint32_t seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const std::vector<P2> points = RandomPoints(300, seed);
    const std::vector<std::pair<uint32_t, uint32_t>> segments = SegmentsAmong(points, rng, 0.2, 60);
    ASSERT_FALSE(segments.empty());
    DelaunayMesh mesh;
    ASSERT_NO_FATAL_FAILURE(TriangulateForSegmentsByFlips(mesh, points));
    // Ids count from 1.
    for (const auto& [a, b] : segments) ASSERT_EQ(mesh.InsertConstraintSegment(a + 1, b + 1, nullptr, nullptr), 0);
    size_t vertices = 0;
    mesh.ForEachLiveVertex([&](const DelaunayVertex*) { ++vertices; });
    EXPECT_EQ(vertices, points.size());
    delaunaytest::CheckTriangulation(mesh);
    for (const auto& [a, b] : segments) delaunaytest::ExpectConstraintPresent(mesh, points[a], points[b]);
    if (HasFailure()) return;
  }
}

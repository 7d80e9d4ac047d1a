// The simplification of a triangle face by edge collapse: only edges
// between two inner points of one plane go, the shortest first; locked
// points, lifted points and faces of too many candidates stay as they are.
#include "tools/boolean/FaceSimplifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmPoolOfPoints.h"

namespace {

using QmKernelTools::Boolean::Tessellated::FaceSimplifier;
using QmKernelTools::Boolean::Tessellated::Quadric;
using QmKernelTools::Boolean::Tessellated::TriangleVertexIndices;

struct Face {
  QmCstPtr<QmPoolOfPoints> pool{new QmPoolOfPoints};
  std::vector<TriangleVertexIndices> triangles;
  std::vector<uint8_t> classes;

  Face(const std::vector<QmgVector3d>& points, const std::vector<uint32_t>& corners) {
    for (const QmgVector3d& p : points) pool->AddPoint(p);
    for (size_t k = 0; k + 2 < corners.size(); k += 3) {
      TriangleVertexIndices t;
      for (int c = 0; c < 3; ++c) t.Point(c) = 3 * corners[k + c];
      triangles.push_back(t);
      classes.push_back(static_cast<uint8_t>(k / 3));
    }
  }
  std::vector<uint32_t> Corners() const {
    std::vector<uint32_t> out;
    for (const TriangleVertexIndices& t : triangles)
      for (int c = 0; c < 3; ++c) out.push_back(t.Point(c) / 3);
    return out;
  }
  QmgVector3d At(uint32_t offset) const {
    const float* p = pool->GetPointData(offset);
    return QmgVector3d(p[0], p[1], p[2]);
  }
  double Area() const {
    double area = 0.0;
    for (const TriangleVertexIndices& t : triangles) {
      const QmgVector3d a = At(t.Point(0)), b = At(t.Point(1)), c = At(t.Point(2));
      const QmgVector3d n = (b - a).Cross(c - a);
      area += 0.5 * (n.m_dZ >= 0 ? 1 : -1) * std::sqrt(n.SquaredLength());
    }
    return area;
  }
  // Sides used by one triangle only, as (from, to) point numbers.
  std::map<std::pair<uint32_t, uint32_t>, int> Boundary() const {
    std::map<std::pair<uint32_t, uint32_t>, int> sides;
    for (const TriangleVertexIndices& t : triangles)
      for (int c = 0; c < 3; ++c) ++sides[{t.Point(c) / 3, t.Point((c + 1) % 3) / 3}];
    std::map<std::pair<uint32_t, uint32_t>, int> boundary;
    for (const auto& [side, count] : sides)
      if (sides.count({side.second, side.first}) == 0) boundary[side] = count;
    return boundary;
  }
};

// The square (0,0)-(4,4) at height z with the inner points P (5) and R (6)
// joined by an edge; P has five triangles, R four. E (4) lies on a side.
Face TwoInnerPoints(double pz) {
  const double z = 5.0;
  return Face({{0, 0, z}, {4, 0, z}, {4, 4, z}, {0, 4, z}, {0, 2, z}, {1.5, 2, pz}, {2.5, 2, z}},
              {0, 1, 6, 1, 2, 6, 2, 5, 6, 0, 6, 5, 2, 3, 5, 3, 4, 5, 4, 0, 5});
}

// An n by n grid of unit cells in z = 0 (n wide and rows high when given),
// two triangles a cell.
Face Grid(uint32_t n, uint32_t rows = 0) {
  if (rows == 0) rows = n;
  std::vector<QmgVector3d> points;
  std::vector<uint32_t> corners;
  for (uint32_t j = 0; j <= rows; ++j)
    for (uint32_t i = 0; i <= n; ++i) points.emplace_back(i, j, 0);
  for (uint32_t j = 0; j < rows; ++j)
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
      corners.insert(corners.end(), {a, b, c, a, c, d});
    }
  return Face(points, corners);
}

// Appends an n by n grid at x >= 20 whose heights vary from point to
// point, so that none of its edges is a candidate; but the points of a
// flat block of that many points a side about the middle at height 0.
void AppendBumpyGrid(uint32_t n, std::vector<QmgVector3d>& points, std::vector<uint32_t>& corners,
                     uint32_t flatBlock = 0) {
  const auto base = static_cast<uint32_t>(points.size());
  const uint32_t from = n / 2 - flatBlock / 2, to = from + flatBlock;
  for (uint32_t j = 0; j <= n; ++j)
    for (uint32_t i = 0; i <= n; ++i) {
      const double h = std::sin(12.9898 * i + 78.233 * j) * 43758.5453;
      const bool flat = i >= from && i < to && j >= from && j < to;
      points.emplace_back(20.0 + i, j, flat ? 0.0 : 0.5 * (h - std::floor(h)));
    }
  for (uint32_t j = 0; j < n; ++j)
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t a = base + j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
      corners.insert(corners.end(), {a, b, c, a, c, d});
    }
}

// The flat grid, then (with higher point numbers) the bumpy grid beside it.
Face FlatThenBumpy(uint32_t flat, uint32_t n) {
  const Face first = Grid(flat);
  std::vector<QmgVector3d> points;
  for (uint32_t i = 0; i < first.pool->GetNumberOfPoints(); ++i) points.push_back(first.At(3 * i));
  std::vector<uint32_t> corners = first.Corners();
  AppendBumpyGrid(n, points, corners);
  return Face(points, corners);
}

TEST(FaceSimplifier, AnEdgeBetweenTwoInnerPointsOfOnePlaneCollapsesOntoTheEndOfFewerTriangles) {
  Face face = TwoInnerPoints(5.0);
  FaceSimplifier(face.triangles, *face.pool, &face.classes).Run();
  // The two triangles on PR go; P's other triangles take R.
  EXPECT_EQ(face.Corners(), (std::vector<uint32_t>{0, 1, 6, 1, 2, 6, 2, 3, 6, 3, 4, 6, 4, 0, 6}));
  EXPECT_EQ(face.classes, (std::vector<uint8_t>{0, 1, 4, 5, 6}));
  EXPECT_DOUBLE_EQ(face.Area(), 16.0);
}

TEST(FaceSimplifier, FacesWithoutACandidateOrWithTooManyStayAsTheyAre) {
  const struct {
    const char* name;
    Face face;
  } cases[] = {
      {"two triangles", Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3})},
      {"a fan round one inner point", Face({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}},
                                           {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4})},
      {"an inner point lifted out of the plane", TwoInnerPoints(5.5)},
      // 64 inner points: more than 50 candidate edges.
      {"a fine grid", Grid(9)},
      // The same among many more points that give no candidate, numbered
      // after it.
      {"a fine grid before a large bumpy one", FlatThenBumpy(9, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Face face = c.face;
    FaceSimplifier(face.triangles, *face.pool, &face.classes).Run();
    EXPECT_EQ(face.Corners(), c.face.Corners());
  }
}

// A strip two cells high has one row of inner points, cells - 1 of them,
// and as many candidate edges as one less: each edge, a side of two
// triangles, counts once whatever the order of the triangles, so that
// fifty candidates are collapsed and fifty-one left as they are.
TEST(FaceSimplifier, TheCandidatesAtTheLimitCountEachEdgeOnce) {
  const struct {
    uint32_t cells;
    bool reversed;
    bool simplified;
  } cases[] = {{52, false, true}, {52, true, true}, {53, false, false}, {53, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cells << (c.reversed ? " reversed" : ""));
    Face face = Grid(c.cells, 2);
    if (c.reversed) std::reverse(face.triangles.begin(), face.triangles.end());
    const Face before = face;
    FaceSimplifier(face.triangles, *face.pool, &face.classes).Run();
    EXPECT_EQ(face.triangles.size() < before.triangles.size(), c.simplified);
    EXPECT_NEAR(face.Area(), before.Area(), 1e-9);
    EXPECT_EQ(face.Boundary(), before.Boundary());
  }
}

TEST(FaceSimplifier, AGridLosesInnerPointsAndKeepsItsAreaAndOutline) {
  Face face = Grid(4);
  const auto outline = face.Boundary();
  FaceSimplifier(face.triangles, *face.pool, &face.classes).Run();
  EXPECT_LT(face.triangles.size(), 32u);
  EXPECT_EQ(face.classes.size(), face.triangles.size());
  EXPECT_NEAR(face.Area(), 16.0, 1e-12);
  EXPECT_EQ(face.Boundary(), outline);
  // No triangle is left flat or turned over.
  for (const TriangleVertexIndices& t : face.triangles) {
    const QmgVector3d a = face.At(t.Point(0)), b = face.At(t.Point(1)), c = face.At(t.Point(2));
    EXPECT_GT((b - a).Cross(c - a).m_dZ, 1e-9);
  }
}

// A few candidates among many points that give none: the flat part is
// simplified as it is alone, the rest is kept.
TEST(FaceSimplifier, AFewCandidatesAmongManyPointsAreCollapsed) {
  Face alone = Grid(4);
  FaceSimplifier(alone.triangles, *alone.pool, &alone.classes).Run();
  Face face = FlatThenBumpy(4, 40);
  const size_t bumpy = face.triangles.size() - 32;
  FaceSimplifier(face.triangles, *face.pool, &face.classes).Run();
  ASSERT_EQ(face.triangles.size(), alone.triangles.size() + bumpy);
  const std::vector<uint32_t> corners = face.Corners(), first = alone.Corners();
  EXPECT_EQ(std::vector<uint32_t>(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(first.size())), first);
}

// A flat patch inside a curved face, its points numbered among the
// curved ones: the patch's inner points go, the rest stays.
TEST(FaceSimplifier, AFlatPatchInsideACurvedFaceIsSimplified) {
  constexpr uint32_t kCells = 16;
  const struct {
    uint32_t block;
    bool simplified;
  } cases[] = {{0, false}, {2, false}, {4, true}, {5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    std::vector<QmgVector3d> points;
    std::vector<uint32_t> corners;
    AppendBumpyGrid(kCells, points, corners, c.block);
    Face face(points, corners);
    const Face before = face;
    FaceSimplifier(face.triangles, *face.pool, &face.classes).Run();
    EXPECT_EQ(face.triangles.size() < before.triangles.size(), c.simplified);
    EXPECT_EQ(face.classes.size(), face.triangles.size());
    EXPECT_NEAR(face.Area(), before.Area(), 1e-9);
    EXPECT_EQ(face.Boundary(), before.Boundary());
  }
}

TEST(FaceSimplifier, ATriangleNamingAPointPastThePoolIsAFailedInvariant) {
  Face face = TwoInnerPoints(5.0);
  face.triangles[3].Point(1) = 3 * 7;  // the pool holds points 0 to 6
  EXPECT_THROW(FaceSimplifier(face.triangles, *face.pool, &face.classes).Run(), QmStrongAssertFailed);
}

TEST(FaceSimplifier, QuadricsMeasureTheSquaredDistanceToTheirPlanes) {
  Quadric q = Quadric::FromTriangle({0, 0, 5}, {1, 0, 5}, {0, 1, 5});
  EXPECT_EQ(q.Evaluate(3, -2, 5), 0.0);
  EXPECT_DOUBLE_EQ(q.Evaluate(3, -2, 7), 4.0);
  q.Add(Quadric::FromTriangle({0, 0, 0}, {0, 0, 1}, {0, 1, 0}));  // x = 0
  EXPECT_DOUBLE_EQ(q.m_dWeight, 2.0);
  EXPECT_DOUBLE_EQ(q.Evaluate(3, 0, 7), 4.0 + 9.0);
  Quadric locked;
  locked.Invalidate();
  q.Add(locked);
  EXPECT_EQ(q.Evaluate(0, 0, 5), 10000.0);
  // A degenerate triangle adds no plane but counts.
  const Quadric flat = Quadric::FromTriangle({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
  EXPECT_EQ(flat.Evaluate(4, 5, 6), 0.0);
  EXPECT_EQ(flat.m_dWeight, 1.0);
}

}  // namespace

// Triangles without area in model space leave a face mesh before it is
// written: collapsed ones go outside, a flat one has its longest side
// flipped inside the face (a sliver's too), and along a loop segment the
// segment is moved through its flat corner, whose point then joins the
// edge's shared chain.
// The mesh stays linked, and no inside triangle without area is left.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmkgeom/QmgLine.h"
#include "tessellation/iterativetessellation/IterativeDegenerateTriangles.h"
#include "tessellation/iterativetessellation/IterativeFaceTessellation.h"

namespace {

// A square loop (0, 0) to (4, 4) in the parameter plane, its corners at
// the same place in model space (z = 0), and inner points whose model-space
// places are given: a face mesh before output.
struct Inner {
  double u, v;
  QmgVector3d xyz;
  int samePointAs = -1;  // shares the point of this inner point instead
};

enum class Bottom { Plain, Edge, EdgeUsedTwice, WindowSide };

struct Fixture {
  IterativeTessContext context;
  IterativePreparedFace face;
  IterativeEdgeTess edge;
  std::vector<int> corners, inner;

  Fixture(const std::vector<Inner>& points, Bottom bottom) {
    IterativeFaceMesh& mesh = face.mesh;
    mesh.Start(-1, -1, 5, 5);
    const double square[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (const auto& c : square) corners.push_back(Add(c[0], c[1], QmgVector3d(c[0], c[1], 0), -1));
    for (const Inner& p : points)
      inner.push_back(Add(p.u, p.v, p.xyz, p.samePointAs < 0 ? -1 : inner[static_cast<size_t>(p.samePointAs)]));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mesh.ForceSegment(corners[i], corners[(i + 1) % 4]), 0);
    EXPECT_GT(mesh.ClassifyInside(), 0u);
    // The bottom side, from corner 0 to corner 1, as a loop segment.
    if (bottom == Bottom::Plain) return;
    IterativeBoundarySegment s;
    s.a = corners[0], s.b = corners[1];
    if (bottom == Bottom::WindowSide) {
      s.windowSide = 1, s.sideValue = 0.0;
    } else {
      QmgCountedPtr<QmgCurve> line;
      EXPECT_EQ(QmgLine::Create(QmgVector3d(0, 0, 0), QmgVector3d(4, 0, 0), &line), 0u);
      edge.curve = line.Get();
      edge.range = QmgInterval(0.0, 1.0);
      edge.points = {{0.0, Point(corners[0]), 0}, {1.0, Point(corners[1]), 0}};
      s.edge = &edge, s.ta = 0.0, s.tb = 1.0;
      face.uses[&edge] = bottom == Bottom::EdgeUsedTwice ? 2u : 1u;
    }
    face.segmentOf[{s.a, s.b}] = 0;
    face.segments.push_back(s);
  }
  int Add(double u, double v, const QmgVector3d& xyz, int samePointAs) {
    IterativeMeshVertex vertex;
    vertex.u = vertex.x = u, vertex.v = vertex.y = v;
    vertex.point = samePointAs >= 0 ? Point(samePointAs) : context.AddPoint(xyz);
    return face.mesh.AddVertex(vertex);
  }
  uint32_t Point(int vertex) const { return face.mesh.Vertices()[static_cast<size_t>(vertex)].point; }
  // Inside triangles with no area in model space: a repeated point, a
  // side below 1e-12, or a corner within 1e-12 of the line of another side.
  uint32_t Degenerate() const {
    uint32_t n = 0;
    for (const IterativeMeshTriangle& t : face.mesh.Triangles()) {
      if (!t.alive || !t.inside) continue;
      const QmgVector3d& a = context.points[Point(t.v[0])];
      const QmgVector3d& b = context.points[Point(t.v[1])];
      const QmgVector3d& c = context.points[Point(t.v[2])];
      double longest = 0.0, shortest = 1e300;
      for (const QmgVector3d& d : {b - a, c - b, a - c}) {
        longest = std::fmax(longest, std::sqrt(d.SquaredLength()));
        shortest = std::fmin(shortest, std::sqrt(d.SquaredLength()));
      }
      const double height = std::sqrt((b - a).Cross(c - a).SquaredLength()) / std::fmax(longest, 1e-300);
      if (shortest < 1e-12 || height < 1e-12) ++n;
    }
    return n;
  }
  double InsideArea() const {
    double area = 0.0;
    for (const IterativeMeshTriangle& t : face.mesh.Triangles()) {
      if (!t.alive || !t.inside) continue;
      const auto& a = face.mesh.Vertices()[static_cast<size_t>(t.v[0])];
      const auto& b = face.mesh.Vertices()[static_cast<size_t>(t.v[1])];
      const auto& c = face.mesh.Vertices()[static_cast<size_t>(t.v[2])];
      area += 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
    return area;
  }
};

TEST(IterativeDegenerateTriangles, TrianglesWithoutAreaLeaveAndTheMeshStaysLinked) {
  // An inner point on the bottom side in model space, a quarter of the way
  // along, slightly up in the parameter plane: its triangle with the bottom
  // side is flat.
  const Inner overBottom{1.0, 0.5, QmgVector3d(1, 0, 0)};
  struct Case {
    const char* name;
    std::vector<Inner> points;
    Bottom bottom;
    bool mayEditEdges;
    IterativeDegenerateCounts expected;
    double area;       // inside parameter area after the call
    size_t chain;      // points of the bottom edge's chain after it
  } const cases[] = {
      {"two corners on one point", {{1.0, 2.0, QmgVector3d(1, 2, 0)}, {1.2, 2.6, {}, 0}}, Bottom::Plain, true,
       {2, 0, 0, 0}, 16.0, 0},
      {"a side shorter than 1e-12",
       {{1.0, 2.0, QmgVector3d(1, 2, 0)}, {1.2, 2.6, QmgVector3d(1, 2 + 1e-13, 0)}}, Bottom::Plain, true,
       {2, 0, 0, 0}, 16.0, 0},
      {"flat across an inner side",
       {{1.0, 2.0, QmgVector3d(1, 2, 0)}, {3.0, 2.2, QmgVector3d(3, 2, 0)}, {2.0, 2.6, QmgVector3d(2, 2, 0)}},
       Bottom::Plain, true, {0, 1, 0, 0}, 16.0, 0},
      // Its middle corner 1e-8 off the line: a sliver, whose facing single
      // precision would lose, flipped as well; along a loop segment one
      // stays.
      {"a sliver across an inner side",
       {{1.0, 2.0, QmgVector3d(1, 2, 0)}, {3.0, 2.2, QmgVector3d(3, 2, 0)}, {2.0, 2.6, QmgVector3d(2, 2 + 1e-8, 0)}},
       Bottom::Plain, true, {0, 1, 0, 0}, 16.0, 0},
      {"a sliver along an edge", {{1.0, 0.5, QmgVector3d(1, 1e-8, 0)}}, Bottom::Edge, true, {0, 0, 0, 0}, 16.0, 2},
      {"flat along an edge used once", {overBottom}, Bottom::Edge, true, {0, 0, 1, 0}, 15.0, 3},
      {"flat along an edge, edges kept", {overBottom}, Bottom::Edge, false, {0, 0, 0, 1}, 16.0, 2},
      {"flat along a seam edge", {overBottom}, Bottom::EdgeUsedTwice, true, {0, 0, 0, 1}, 16.0, 2},
      {"flat along a window side", {overBottom}, Bottom::WindowSide, false, {0, 0, 1, 0}, 15.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.points, c.bottom);
    // The two collapsed cases have one triangle per repeated point pair
    // inside: the count before the call is what must go.
    const uint32_t before = f.Degenerate();
    IterativeDegenerateCounts counts;
    ASSERT_EQ(RemoveDegenerateTriangles(f.context, f.face, c.mayEditEdges, &counts), 0u);
    EXPECT_EQ(counts.collapsed, c.expected.collapsed);
    EXPECT_EQ(counts.flipped, c.expected.flipped);
    EXPECT_EQ(counts.throughCorner, c.expected.throughCorner);
    EXPECT_EQ(counts.kept, c.expected.kept);
    EXPECT_TRUE(f.face.mesh.CheckLinks());
    EXPECT_EQ(f.Degenerate(), counts.kept) << "of " << before;
    if (c.bottom != Bottom::WindowSide && c.bottom != Bottom::Plain) {
      EXPECT_EQ(f.edge.points.size(), c.chain);
    }
    if (c.expected.collapsed == 0) {
      EXPECT_NEAR(f.InsideArea(), c.area, 1e-12);
    }
    if (counts.throughCorner != 0) {
      // The boundary runs through the flat corner: its halves are the
      // segments now, and on an edge the corner's point lies between the
      // segment's points in the chain, its parameter by its place.
      const int corner = f.inner[0];
      EXPECT_EQ(f.face.segmentOf.count({f.corners[0], f.corners[1]}), 0u);
      EXPECT_EQ(f.face.segmentOf.count({f.corners[0], corner}), 1u);
      EXPECT_EQ(f.face.segmentOf.count({corner, f.corners[1]}), 1u);
      int k = -1;
      const int t = f.face.mesh.TriangleOnLeft(corner, f.corners[1], k);
      ASSERT_GE(t, 0);
      EXPECT_TRUE(f.face.mesh.Triangles()[static_cast<size_t>(t)].c[k]);
      if (c.bottom == Bottom::Edge) {
        EXPECT_EQ(f.edge.points[1].point, f.Point(corner));
        EXPECT_DOUBLE_EQ(f.edge.points[1].t, 0.25);
        EXPECT_EQ(f.edge.points[1].flags, kIterativeEdgePointOnChord);
        EXPECT_EQ(f.edge.version, 1u);
      }
    } else if (c.bottom == Bottom::Edge || c.bottom == Bottom::EdgeUsedTwice) {
      EXPECT_EQ(f.edge.version, 0u);
    }
  }
}

}  // namespace

// Ear clipping of simple loops, loops with holes and loops tied by
// enforced segments: every triangle lies inside the polygon (no triangle
// overlaps another, their areas sum to the polygon's), the cost stays
// bounded, and the index loop operations behave as the triangulator
// relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tessellation/triangulate_ear_clipping/EarClipping.h"
#include "tessellation/triangulate_ear_clipping/IndexLoops.h"
#include "tessellation/triangulate_ear_clipping/Polyline2d.h"

namespace {

using namespace kernel::tessellation::triangulate_ear_clipping;
using Loop = std::vector<uint32_t>;

struct Points {
  std::vector<QmgVector2d> p;
  uint32_t Add(double x, double y) {
    p.emplace_back(x, y);
    return static_cast<uint32_t>(p.size() - 1);
  }
  PointAccessor2d Accessor() const {
    return [this](uint32_t i) -> const QmgVector2d& { return p[i]; };
  }
  Loop Ring(const std::vector<std::pair<double, double>>& xy) {
    Loop loop;
    for (const auto& [x, y] : xy) loop.push_back(Add(x, y));
    loop.push_back(loop.front());
    return loop;
  }
};

double SignedArea(const Points& pts, uint32_t a, uint32_t b, uint32_t c) {
  const QmgVector2d &pa = pts.p[a], &pb = pts.p[b], &pc = pts.p[c];
  return 0.5 * ((pb.m_dX - pa.m_dX) * (pc.m_dY - pa.m_dY) - (pb.m_dY - pa.m_dY) * (pc.m_dX - pa.m_dX));
}

double LoopArea(const Points& pts, const Loop& loop) { return Polyline2d(&loop, pts.Accessor()).SignedArea(); }

// The triangles cover the region exactly: all turn the way of the outer
// loop, none is flat, their areas add up to the region's (outer minus
// holes), and every centroid lies inside the outer loop and outside the
// holes.
void ExpectPartition(const Points& pts, const std::vector<Loop>& loops, const Triangles& triangles,
                     double relative = 1e-9) {
  const double outer = LoopArea(pts, loops[0]);
  double region = std::fabs(outer);
  for (size_t h = 1; h < loops.size(); ++h) region -= std::fabs(LoopArea(pts, loops[h]));
  double sum = 0.0;
  for (const auto& t : triangles) {
    const auto& i = t.GetPointIndices();
    const double a = SignedArea(pts, i[0], i[1], i[2]);
    EXPECT_GT(a * outer, 0.0) << "flat or turned triangle " << i[0] << " " << i[1] << " " << i[2];
    sum += std::fabs(a);
    const QmgVector2d c((pts.p[i[0]].m_dX + pts.p[i[1]].m_dX + pts.p[i[2]].m_dX) / 3.0,
                        (pts.p[i[0]].m_dY + pts.p[i[1]].m_dY + pts.p[i[2]].m_dY) / 3.0);
    EXPECT_EQ(Polyline2d(&loops[0], pts.Accessor()).Classify(c, 0.0), 1);
    for (size_t h = 1; h < loops.size(); ++h) EXPECT_EQ(Polyline2d(&loops[h], pts.Accessor()).Classify(c, 0.0), 0);
  }
  EXPECT_NEAR(sum, region, relative * std::fabs(outer));
}

TEST(EarClipping, SimpleLoopsArePartitioned) {
  const struct {
    const char* what;
    std::vector<std::pair<double, double>> ring;
    size_t triangles;
  } cases[] = {
      {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 1},
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2},
      {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 2},
      {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 10},
      // Collinear runs: points on the sides are corners of triangles, never
      // clipped themselves.
      {"collinear runs", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Points pts;
    const Loop loop = pts.Ring(c.ring);
    EarClipping clipper(pts.Accessor());
    Triangles out;
    ASSERT_EQ(clipper.Triangulate(loop, out), 0);
    EXPECT_EQ(out.size(), c.triangles);
    ExpectPartition(pts, {loop}, out);
  }
}

TEST(EarClipping, UnitSquareClipsTheSmallestIndexFirst) {
  Points pts;
  const Loop loop = pts.Ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EarClipping clipper(pts.Accessor());
  Triangles out;
  ASSERT_EQ(clipper.Triangulate(loop, out), 0);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].GetPointIndices(), (QmKernel::Tessellation::TriangleIndices::Triple{3, 0, 1}));
  EXPECT_EQ(out[1].GetPointIndices(), (QmKernel::Tessellation::TriangleIndices::Triple{1, 2, 3}));
}

TEST(EarClipping, InvalidLoopsAreRefused) {
  Points pts;
  pts.Ring({{0, 0}, {1, 0}, {0, 1}});
  EarClipping clipper(pts.Accessor());
  Triangles out;
  EXPECT_EQ(clipper.Triangulate({0, 1, 0}, out), 20);
  EXPECT_EQ(clipper.Triangulate({0, 1, 2}, out), 20);  // open
  EXPECT_EQ(clipper.Triangulate({}, out), 20);
  EXPECT_EQ(clipper.TriangulateWithHoles({}, out), 20);
  EXPECT_EQ(clipper.TriangulateWithSegments({}, {}, out), 0);
  EXPECT_TRUE(out.empty());
}

TEST(EarClipping, HolesAreBridged) {
  const struct {
    const char* what;
    std::vector<std::vector<std::pair<double, double>>> rings;  // outer ccw, holes cw
  } cases[] = {
      {"one hole", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}}},
      {"two holes side by side",
       {{{0, 0}, {10, 0}, {10, 4}, {0, 4}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}, {{6, 1}, {6, 3}, {8, 3}, {8, 1}}}},
      {"hole touching the outer loop's side at a vertex",
       {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 3}, {4.0 - 1e-3, 2}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Points pts;
    std::vector<Loop> loops;
    for (const auto& ring : c.rings) loops.push_back(pts.Ring(ring));
    EarClipping clipper(pts.Accessor());
    Triangles out;
    ASSERT_EQ(clipper.TriangulateWithHoles(loops, out), 0);
    ExpectPartition(pts, loops, out);
  }
}

TEST(EarClipping, TouchingHolesShareAVertex) {
  // Two holes meeting in one point (the same index in both).
  Points pts;
  Loop outer = pts.Ring({{0, 0}, {6, 0}, {6, 4}, {0, 4}});
  const uint32_t shared = pts.Add(3, 2);
  const uint32_t a = pts.Add(1, 1), b = pts.Add(1, 3);
  const uint32_t c = pts.Add(5, 3), d = pts.Add(5, 1);
  const Loop left = {a, b, shared, a};    // clockwise
  const Loop right = {shared, c, d, shared};  // clockwise
  ASSERT_LT(LoopArea(pts, left), 0.0);
  ASSERT_LT(LoopArea(pts, right), 0.0);
  EarClipping clipper(pts.Accessor());
  Triangles out;
  ASSERT_EQ(clipper.TriangulateWithHoles({outer, left, right}, out), 0);
  ExpectPartition(pts, {outer, left, right}, out);
}

TEST(EarClipping, HoleOrientedLikeTheOuterLoopIsRefused) {
  Points pts;
  const Loop outer = pts.Ring({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  const Loop hole = pts.Ring({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  EarClipping clipper(pts.Accessor());
  Triangles out;
  EXPECT_EQ(clipper.TriangulateWithHoles({outer, hole}, out), 20);
}

TEST(EarClipping, EnforcedSegmentsBecomeEdges) {
  // An outer square and a clockwise inner square tied by segments from the
  // outer corners to the inner ones, plus one segment across the outer
  // loop that would cross the hole (dropped).
  Points pts;
  const Loop outer = pts.Ring({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  const Loop inner = pts.Ring({{1, 1}, {1, 3}, {3, 3}, {3, 1}});
  std::vector<EnforcedSegment> segments = {{0, 4, 2.0}, {1, 7, 2.0}, {2, 6, 2.0}, {3, 5, 2.0}, {0, 2, 32.0}};
  EarClipping clipper(pts.Accessor());
  Triangles out;
  ASSERT_EQ(clipper.TriangulateWithSegments({outer, inner}, segments, out), 0);
  ExpectPartition(pts, {outer, inner}, out);
  // Every kept segment is an edge of some triangle.
  for (size_t s = 0; s < 4; ++s) {
    bool found = false;
    for (const auto& t : out) {
      const auto& i = t.GetPointIndices();
      for (int k = 0; k < 3; ++k) {
        const uint32_t x = i[static_cast<size_t>(k)], y = i[static_cast<size_t>((k + 1) % 3)];
        if ((x == segments[s].loopPoint && y == segments[s].cellPoint) ||
            (y == segments[s].loopPoint && x == segments[s].cellPoint))
          found = true;
      }
    }
    EXPECT_TRUE(found) << "segment " << s;
  }
  // A segment splitting one loop: both parts are clipped.
  Points square;
  const Loop hexagon = square.Ring({{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}, {-1, 1}});
  Triangles split;
  EarClipping other(square.Accessor());
  ASSERT_EQ(other.TriangulateWithSegments({hexagon}, {{2, 5, 16.0}}, split), 0);
  ExpectPartition(square, {hexagon}, split);
}

TEST(EarClipping, ASegmentFromAVertexToItselfIsNoEdge) {
  // The band of a face whose tree is one cell: the outline (the cell's
  // corners among its vertices, its upper side cut by an arc and two
  // notches) and a hole, every vertex tied to its cell's nearest corner,
  // which for the corners is the vertex itself. Such a segment, once
  // bridges had made its vertex stand twice in one loop, split the loop
  // between its two places and left a part with an edge of no length that
  // no ear clipping got past.
  Points pts;
  const double uv[][2] = {
      {0, 49.9},          {0, 0},              {110, 0},           {110, 49.9},        {102.997, 49.9},
      {102.741, 49.0149}, {102.151, 48.3647},  {101.388, 48.0381}, {100.577, 48.0454}, {99.7346, 48.4512},
      {99.1993, 49.1296}, {99.0025, 49.9},     {95.9999, 49.9},    {95.284, 42.856},   {93.028, 35.6769},
      {89.0106, 28.6837}, {83.4302, 22.6683},  {75.7789, 17.6422}, {67.4719, 14.7839}, {60.0851, 14.0001},
      {52.7072, 14.7464}, {45.5289, 17.0366},  {38.7357, 20.9513}, {32.6922, 26.5419}, {28.1101, 33.2956},
      {24.9857, 41.6336}, {24.0001, 49.9},     {20.9975, 49.9},    {20.7406, 49.0149}, {20.1514, 48.3647},
      {19.3885, 48.0381}, {18.5765, 48.0454},  {17.7346, 48.4512}, {17.1993, 49.1296}, {17.0025, 49.9},
      {60, 7},            {59.1315, 7.19842},  {58.4625, 7.72094}, {58.0816, 8.4344},  {58.0109, 9.20808},
      {58.3046, 10.061},  {58.8957, 10.6675},  {59.6326, 10.966},  {60.4107, 10.9574}, {61.2353, 10.5729},
      {61.7728, 9.92586}, {61.992, 9.17891},   {61.9055, 8.39258}, {61.4363, 7.60823}, {60.7458, 7.14426}};
  for (const auto& p : uv) pts.Add(p[0], p[1]);
  Loop outer, hole;
  for (uint32_t i = 0; i < 35; ++i) outer.push_back(i);
  outer.push_back(0);
  for (uint32_t i = 35; i < 50; ++i) hole.push_back(i);  // clockwise
  hole.push_back(35);
  ASSERT_GT(LoopArea(pts, outer), 0.0);
  ASSERT_LT(LoopArea(pts, hole), 0.0);
  // The corner each vertex is tied to.
  const uint32_t corner[50] = {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 0, 0,
                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  std::vector<EnforcedSegment> segments;
  for (uint32_t i = 0; i < 50; ++i) {
    const double dx = pts.p[i].m_dX - pts.p[corner[i]].m_dX, dy = pts.p[i].m_dY - pts.p[corner[i]].m_dY;
    segments.push_back({i, corner[i], dx * dx + dy * dy});
  }
  EarClipping clipper(pts.Accessor());
  Triangles out;
  ASSERT_EQ(clipper.TriangulateWithSegments({outer, hole}, segments, out), 0);
  ExpectPartition(pts, {outer, hole}, out);
}

TEST(EarClipping, AHoleWhoseRightwardBridgeIsBlockedIsBridgedElsewhere) {
  // The band between a face's loops and its inner cells: a hole of the
  // face between two regions of inner cells (clockwise loops too), the
  // region on its right as tall as the hole. Every vertex of the outer loop
  // the hole's rightmost vertex sees, the other loops left aside, lies
  // beyond that region. Asked to, the clipper joins the hole across the
  // gap above it; otherwise it fails.
  const struct {
    const char* what;
    std::vector<std::pair<double, double>> rightRegion;  // clockwise
  } cases[] = {
      {"a region beside the hole", {{6, 0.5}, {6, 3.5}, {9, 3.5}, {9, 0.5}}},
      {"a region beside the hole and reaching above it", {{5, 0.5}, {5, 3.8}, {9, 3.8}, {9, 0.5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Points pts;
    const std::vector<Loop> loops = {pts.Ring({{0, 0}, {10, 0}, {10, 4}, {0, 4}}),
                                     pts.Ring({{3, 1}, {3, 3}, {4, 3}, {4, 1}}),
                                     pts.Ring({{0.5, 0.5}, {0.5, 3.5}, {2, 3.5}, {2, 0.5}}),
                                     pts.Ring(c.rightRegion)};
    for (size_t h = 1; h < loops.size(); ++h) ASSERT_LT(LoopArea(pts, loops[h]), 0.0);
    // One segment ties the left region to the outer loop; none reaches the
    // hole or the right region.
    const std::vector<EnforcedSegment> segments = {{loops[0][0], loops[2][0], 0.5}};
    EarClipping clipper(pts.Accessor());
    Triangles out;
    EXPECT_EQ(clipper.TriangulateWithSegments(loops, segments, out), -1);
    clipper.bridgeAroundLoops = true;
    ASSERT_EQ(clipper.TriangulateWithSegments(loops, segments, out), 0);
    ExpectPartition(pts, loops, out);
    // One region of 16 corners and 3 holes, every loop joined in by its
    // bridges: 16 + 2 * 3 - 2 triangles, each corner in one of them.
    EXPECT_EQ(out.size(), 20u);
    std::vector<bool> used(pts.p.size(), false);
    for (const auto& t : out)
      for (const uint32_t i : t.GetPointIndices()) used[i] = true;
    for (size_t i = 0; i < used.size(); ++i) EXPECT_TRUE(used[i]) << "corner " << i << " in no triangle";
  }
}

// An Archimedean spiral band of n points: every vertex of its inner arm is
// reflex, the worst shape for an ear test.
TEST(EarClipping, SpiralOfTenThousandPoints) {
  Points pts;
  const int half = 5000;
  const double turns = 4.0;
  Loop loop;
  for (int k = 0; k < half; ++k) {
    const double t = turns * 2.0 * M_PI * k / (half - 1);
    const double r = 2.0 + t;
    loop.push_back(pts.Add(r * std::cos(t), r * std::sin(t)));
  }
  for (int k = half - 1; k >= 0; --k) {
    const double t = turns * 2.0 * M_PI * k / (half - 1);
    const double r = 0.5 + t;
    loop.push_back(pts.Add(r * std::cos(t), r * std::sin(t)));
  }
  loop.push_back(loop.front());
  EarClipping clipper(pts.Accessor());
  Triangles out;
  ASSERT_EQ(clipper.Triangulate(loop, out), 0);
  EXPECT_EQ(out.size(), 2u * half - 2u);
  ExpectPartition(pts, {loop}, out, 1e-9);
  // No worse than quadratic: the point-in-triangle tests stay below n^2.
  const double n = 2.0 * half;
  EXPECT_LT(static_cast<double>(clipper.IntruderTests()), n * n);
}

TEST(IndexLoops, JoinSpliceSplitAndChain) {
  {
    Loop a = {1, 2, 3}, b = {5, 4, 3};
    EXPECT_TRUE(JoinPolylines(a, b));
    EXPECT_EQ(a, (Loop{1, 2, 3, 4, 5}));
    EXPECT_TRUE(b.empty());
    Loop c = {3, 4}, d = {3, 2, 1};
    EXPECT_TRUE(PrependPolyline(c, d));
    EXPECT_EQ(c, (Loop{1, 2, 3, 4}));
  }
  {
    Loop a = {0, 1, 2, 0};
    EXPECT_TRUE(SpliceLoop(a, {5, 6, 7, 5}, 1, 0));
    EXPECT_EQ(a, (Loop{0, 1, 5, 6, 7, 5, 1, 2, 0}));
    Loop b = {0, 1, 2, 0};
    EXPECT_TRUE(SpliceLoop(b, {1, 6, 7, 1}, 1, 0));
    EXPECT_EQ(b, (Loop{0, 1, 6, 7, 1, 2, 0}));
  }
  {
    Loop first, second;
    EXPECT_TRUE(SplitLoop({0, 1, 2, 3, 4, 0}, 1, 3, first, second));
    EXPECT_EQ(first, (Loop{1, 2, 3, 1}));
    EXPECT_EQ(second, (Loop{3, 4, 0, 1, 3}));
    EXPECT_FALSE(SplitLoop({0, 1, 2, 3, 4, 0}, 1, 2, first, second));
    EXPECT_FALSE(SplitLoop({0, 1, 2, 3, 4, 0}, 0, 4, first, second));
  }
  {
    std::vector<Loop> square = {{2, 3}, {0, 1}, {3, 0}, {2, 1}};
    ChainLoops(square);
    ASSERT_EQ(square.size(), 1u);
    EXPECT_TRUE(IsClosed(square[0]));
    EXPECT_EQ(square[0].size(), 5u);
  }
  {
    // Two squares sharing corner 0: one loop through 0 twice.
    std::vector<Loop> pieces = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}};
    ChainLoops(pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(IsClosed(pieces[0]));
    EXPECT_EQ(std::count(pieces[0].begin(), pieces[0].end() - 1, 0u), 2);
  }
  {
    // Three ends at one point stay open.
    std::vector<Loop> pieces = {{0, 1}, {0, 2}, {0, 3}};
    ChainLoops(pieces);
    for (const Loop& p : pieces) EXPECT_FALSE(IsClosed(p));
  }
}

}  // namespace

// A vertex a hair's breadth beside an ear's diagonal (the corner of a
// band between a surface's domain and its inner cells: the inner corner
// lies within 2e-4 of the line between the two loop points beside it)
// blocks the ear when a clearance is asked: no triangle is left with
// nearly no width, which a curved surface turns over in space. The
// triangles still partition the loop; without ears but such blocked ones
// the clipping takes them all the same.
TEST(EarClipping, AVertexBesideADiagonalBlocksTheEarWhenAClearanceIsAsked) {
  {
    Points pts;
    const Loop loop = pts.Ring({{0, 0}, {6.6403, 0}, {13.2806, 0}, {26, 0}, {26, 13.2831}, {6.6405, 13.2831},
                                {6.6405, 40}, {0, 40}, {0, 26.5663}, {0, 13.2831}});
    EarClipping clipper(pts.Accessor());
    clipper.diagonalClearance = 1e-3;
    // The band's score took the corner's ears first: the corner, the
    // point above it, then the one beside it, whose diagonal passes along
    // the inner corner.
    clipper.earScore = [&](uint32_t a, uint32_t b, uint32_t c) {
      const double area = std::fabs(SignedArea(pts, a, b, c));
      return b == loop[0] ? 30.0 : b == loop[9] ? 20.0 : b == loop[1] ? 10.0 : area * 1e-3;
    };
    Triangles triangles;
    ASSERT_EQ(clipper.Triangulate(loop, triangles), 0);
    ExpectPartition(pts, {loop}, triangles);
    double thinnest = 1.0;
    for (const auto& t : triangles) {
      const auto& i = t.GetPointIndices();
      double longest = 0.0;
      for (int k = 0; k < 3; ++k) {
        const QmgVector2d &a = pts.p[i[k]], &b = pts.p[i[(k + 1) % 3]];
        longest = std::max(longest, (a.m_dX - b.m_dX) * (a.m_dX - b.m_dX) + (a.m_dY - b.m_dY) * (a.m_dY - b.m_dY));
      }
      thinnest = std::min(thinnest, 2.0 * std::fabs(SignedArea(pts, i[0], i[1], i[2])) / longest);
    }
    EXPECT_GT(thinnest, 0.05) << "without the clearance the thinnest is 5e-6 wide";
  }
}

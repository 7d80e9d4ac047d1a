// The triangle index record: corner and edge arithmetic, splitting, the
// PRC index layouts and the points through a tessellation.
#include <gtest/gtest.h>

#include <vector>

#include "tessellation/QmMarkupTessData.h"
#include "tessellation/TriangleIndices.h"

namespace {

using QmKernel::Tessellation::TriangleIndices;
using QmKernel::Tessellation::TriangleOnTessData;
constexpr uint32_t N = TriangleIndices::kNone;
using Entries = std::vector<uint32_t>;

// Edge e joins corner e to corner (e + 1) % 3, so edge 2 closes the triangle from corner 2 back to
// corner 0. The order of the two corners does not matter; equal corners or one outside 0 to 2 name
// no edge.
TEST(TriangleIndices, CornerAndEdgeArithmetic) {
  struct Pair {
    uint32_t a, b, edge;
  };
  for (const Pair& p : {Pair{0, 1, 0}, Pair{1, 0, 0}, Pair{1, 2, 1}, Pair{2, 1, 1}, Pair{0, 2, 2}, Pair{2, 0, 2},
                        Pair{1, 1, N}, Pair{0, 3, N}, Pair{N, 0, N}, Pair{N, N, N}})
    EXPECT_EQ(TriangleIndices::GetEdgeOfCorners(p.a, p.b), p.edge) << p.a << "," << p.b;

  struct Corner {
    uint32_t in, next, previous, opposite;  // opposite corner of edge "in"
  };
  for (const Corner& c : {Corner{0, 1, 2, 2}, Corner{1, 2, 0, 0}, Corner{2, 0, 1, 1}, Corner{3, N, N, N},
                          Corner{N, N, N, N}}) {
    EXPECT_EQ(TriangleIndices::GetNextCorner(c.in), c.next);
    EXPECT_EQ(TriangleIndices::GetPreviousCorner(c.in), c.previous);
    EXPECT_EQ(TriangleIndices::GetOppositeCorner(c.in), c.opposite);
    // Neither 7 is a possible answer, so an out argument left unwritten shows up; a bad edge must
    // set both to unset.
    uint32_t a = 7, b = 7;
    TriangleIndices::GetCornersOfEdge(c.in, a, b);
    EXPECT_EQ(a, c.in < 3 ? c.in : N);
    EXPECT_EQ(b, c.in < 3 ? (c.in + 1) % 3 : N);
  }

  const TriangleIndices t(4, 1, 30, 10, 20);
  EXPECT_EQ(t.GetCornerOfPoint(10), 1u);
  EXPECT_EQ(t.GetCornerOfPoint(11), N);
  EXPECT_EQ(t.GetEdgeOfPoints(20, 30), 2u);
  EXPECT_EQ(t.GetEdgeOfPoints(20, 99), N);
  EXPECT_EQ(t.GetPointIndex(N), N);
  TriangleIndices::Triple key;
  // The key holds the edge's two points with the smaller first, then the face, so a neighbour in
  // face 4 that runs from 10 to 30 gets the same key.
  t.GetEdgeKey(0, key);
  EXPECT_EQ(key, (TriangleIndices::Triple{10, 30, 4}));
}

TEST(TriangleIndices, NormalModesEqualityReverseAndMoves) {
  struct Mode {
    uint32_t n0, n1, n2, mode;
  };
  for (const Mode& m : {Mode{5, 5, 5, 1}, Mode{N, N, N, 0}, Mode{5, 5, 8, 3}, Mode{N, 5, 5, 3}}) {
    TriangleIndices t(0);
    t.SetNormalIndices(m.n0, m.n1, m.n2);
    EXPECT_EQ(t.GetNormalMode(), m.mode);
  }

  TriangleIndices a(1, 2, 0, 3, 6);
  a.SetNormalIndices(9, 12, 15);
  a.AddTextureIndices({0, 2, 4});
  TriangleIndices b = a;
  EXPECT_TRUE(a == b);
  // Reversing keeps corner 0 and swaps corners 1 and 2, in the texture triples as in the points:
  // 0, 2, 4 becomes 0, 4, 2, so corner 1 reads 4.
  b.Reverse();
  EXPECT_EQ(b.GetPointIndices(), (TriangleIndices::Triple{0, 6, 3}));
  EXPECT_EQ(b.GetTextureIndex(1, 0), 4u);
  b.Reverse();
  EXPECT_TRUE(a == b);
  b.SetTextureIndices({{0, 2, 6}});  // differ only in a texture triple
  EXPECT_FALSE(a == b);
  EXPECT_EQ(a.GetTextureIndex(0, 1), N);

  TriangleIndices moved(std::move(b));
  EXPECT_EQ(moved.GetNumberOfTextureSets(), 1u);
  EXPECT_EQ(b.GetNumberOfTextureSets(), 0u);
  EXPECT_EQ(b.GetPointIndices(), (TriangleIndices::Triple{0, 3, 6}));
}

TEST(TriangleIndices, SplittingAnEdgeKeepsTheOrientation) {
  TriangleIndices t(0, 0, 10, 20, 30);
  t.SetNormalIndices(1, 2, 3);
  t.AddTextureIndices({100, 200, 300});
  TriangleIndices::Triple first, second;
  ASSERT_EQ(t.GetSplitCorners(10, 20, first, second), 0);  // edge 0, opposite corner 2
  // In a split triple N marks the place of the new point and the other entries are corners of the
  // source. With 40 put in, 10, 20, 30 becomes 30, 40, 20 and 40, 30, 10, both turning the same
  // way as the source.
  EXPECT_EQ(first, (TriangleIndices::Triple{2, N, 1}));
  EXPECT_EQ(second, (TriangleIndices::Triple{N, 2, 0}));
  EXPECT_EQ(t.GetSplitCorners(10, 99, first, second), -1);
  EXPECT_EQ(first, (TriangleIndices::Triple{N, N, N}));

  ASSERT_EQ(t.GetSplitCorners(10, 20, first, second), 0);
  TriangleIndices a(0), b(0);
  TriangleIndices::MakeSubTriangle(t, first, 40, 4, {400}, a);
  TriangleIndices::MakeSubTriangle(t, second, 40, 4, {}, b);
  EXPECT_EQ(a.GetPointIndices(), (TriangleIndices::Triple{30, 40, 20}));
  EXPECT_EQ(a.GetNormalIndices(), (TriangleIndices::Triple{3, 4, 2}));
  EXPECT_EQ(a.GetTextureIndices(), (std::vector<TriangleIndices::Triple>{{300, 400, 200}}));
  EXPECT_EQ(b.GetPointIndices(), (TriangleIndices::Triple{40, 30, 10}));
  EXPECT_EQ(b.GetTextureIndices(), (std::vector<TriangleIndices::Triple>{{N, 300, 100}}));
  // The source may be the out triangle.
  TriangleIndices::MakeSubTriangle(t, first, 40, 4, {400}, t);
  // Corner 2 takes the old point of corner 1; writing straight into the source corner by corner
  // would have put 40 there before it was read.
  EXPECT_EQ(t.GetPointIndices(), (TriangleIndices::Triple{30, 40, 20}));
}

TEST(TriangleIndices, IndexLayoutsOfThePrcTriangleKinds) {
  TriangleIndices flat(0, 0, 10, 20, 30);
  flat.SetAllNormalIndices(7);
  flat.AddTextureIndices({1, 2, 3});
  TriangleIndices smooth = flat;
  smooth.SetNormalIndices(7, 8, 9);

  struct Case {
    const char* name;
    const TriangleIndices* t;
    uint32_t kind, sets;
    int status;
    Entries entries;
  };
  // Kinds 2 and 512 write a normal for each corner, kinds 32 and 8192 a single leading one, which
  // fails when the three differ. Texture indices come right before their corner's point. The set
  // count asked for may be below what the triangle holds, but not above it.
  const std::vector<Case> cases = {
      {"per-vertex normals", &smooth, 2, 0, 0, {7, 10, 8, 20, 9, 30}},
      {"one normal", &flat, 32, 0, 0, {7, 10, 20, 30}},
      {"one normal, three normals", &smooth, 32, 0, -1, {}},
      {"textured", &smooth, 512, 1, 0, {7, 1, 10, 8, 2, 20, 9, 3, 30}},
      {"textured, no sets", &smooth, 512, 0, 0, {7, 10, 8, 20, 9, 30}},
      {"textured, too many sets", &smooth, 512, 2, -1, {}},
      {"one normal textured", &flat, 8192, 1, 0, {7, 1, 10, 2, 20, 3, 30}},
      {"one normal textured, three normals", &smooth, 8192, 1, -1, {}},
      {"one normal textured, too many sets", &flat, 8192, 2, -1, {}},
      {"unknown kind", &flat, 4, 0, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 99 tells replacing from appending on success, and shows that a failed write leaves the
    // vector as it was.
    Entries out = {99};
    EXPECT_EQ(c.t->WriteTessIndexes(c.kind, out, c.sets), c.status);
    if (c.status == 0) {
      EXPECT_EQ(out, c.entries);
      uint32_t count = 0;
      ASSERT_EQ(TriangleIndices::GetTessIndexCount(c.kind, c.sets, count), 0);
      EXPECT_EQ(count, out.size());
    } else {
      EXPECT_EQ(out, Entries{99});
    }
  }
  // A vector that held a longer triangle's entries holds the new ones only.
  Entries reused = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_EQ(smooth.WriteTessIndexes(2, reused, 0), 0);
  EXPECT_EQ(reused, (Entries{7, 10, 8, 20, 9, 30}));
  uint32_t count = 0;
  // With s sets a triangle takes 3 * (2 + s) entries for kind 512 and 1 + 3 * (1 + s) for kind
  // 8192, hence 9 and 7 for one set.
  EXPECT_EQ(TriangleIndices::GetTessIndexCount(512, 1, count), 0);
  EXPECT_EQ(count, 9u);
  EXPECT_EQ(TriangleIndices::GetTessIndexCount(8192, 1, count), 0);
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(TriangleIndices::GetTessIndexCount(4, 0, count), -1);
}

TEST(TriangleIndices, PointsThroughTheTessellation) {
  QmMarkupTessData t;
  t.AddPointFloats(0, 0, 0);
  t.AddPointFloats(1, 0, 0);
  t.AddPointFloats(0, 1, 0);
  TriangleOnTessData tri(2, &t);
  EXPECT_EQ(tri.GetFaceIndex(), 2u);
  // A point index is the position of its x coordinate in the flat array, so the three points are
  // 0, 3 and 6, not 0, 1 and 2.
  tri.SetPointIndices(6, 0, 3);
  QmgVector3d p[3];
  ASSERT_TRUE(tri.GetPoints(p));
  EXPECT_EQ(p[0], QmgVector3d(0, 1, 0));
  EXPECT_EQ(p[2], QmgVector3d(1, 0, 0));
  // Indexes past the coordinates or unset give no points.
  for (uint32_t bad : {7u, 9u, N}) {
    // Nine coordinates are stored, at 0 to 8. Index 7 lies inside the array but its z would be at
    // 9, so testing the index alone is not enough.
    tri.SetPointIndices(0, bad, 3);
    EXPECT_FALSE(tri.GetPoints(p));
  }
  EXPECT_FALSE(TriangleOnTessData(nullptr).GetPoints(p));
}

}  // namespace

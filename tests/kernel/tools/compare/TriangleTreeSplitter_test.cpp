/*
 * Checks the tree that groups a mesh's triangles into leaves by their boxes. ComputeTriangleBoxes
 * runs first, and BuildMeshTriangleTree uses its boxes to split nodes, undoing splits that
 * separate too few triangles. Build runs both steps for a hand-made mesh, and LeafCounts then
 * shows whether each triangle landed in exactly one leaf. The last test takes the same path from a
 * face's tessellation through BuildFaceTriangleTree.
 */
#include "tools/compare/TriangleTreeSplitter.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "CompareTestSupport.h"

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tools/compare/QmCompareBox.h"
#include "tools/compare/QmCompareFaceData.h"

using namespace QmKernelTools::Compare;

namespace {

// A raw mesh: points and three point numbers per triangle.
struct Mesh {
  QmTArray<QmgVector3d> points;
  QmTArray<uint32_t> triangles;
  // The triangle (x0, 0, 0), (x0 + w, 0, 0), (x0, 1, 1).
  void AddTriangle(double x0, double w = 1.0) {
    // The number is read before the points are appended, so it names the first of the three.
    // Triangles share no points here, even where they coincide.
    const uint32_t first = points.GetCount();
    points.Append(QmgVector3d(x0, 0, 0));
    points.Append(QmgVector3d(x0 + w, 0, 0));
    points.Append(QmgVector3d(x0, 1, 1));
    for (uint32_t k = 0; k < 3; ++k) triangles.Append(first + k);
  }
};

struct Built {
  QmCompareTriangleNode root;
  // Indexed by triangle number, the same number the leaves list.
  std::vector<QmgBox> boxes;
  uint32_t largest = 0;
};

void Build(const Mesh& mesh, Built& built) {
  ASSERT_EQ(ComputeTriangleBoxes(mesh.points, mesh.triangles, built.boxes), 0);
  // The boxes must already be filled, one per triangle. A failed ASSERT only returns from this
  // helper, and the calling test runs on.
  ASSERT_EQ(BuildMeshTriangleTree(mesh.points, mesh.triangles, built.boxes, built.root, &built.largest), 0);
}

// Every listed triangle once over the leaves; inner nodes list nothing.
std::vector<int> LeafCounts(const QmCompareTriangleNode& root, uint32_t triangleCount) {
  std::vector<int> seen(triangleCount, 0);
  std::function<void(const QmCompareTriangleNode&)> walk = [&](const QmCompareTriangleNode& node) {
    if (node.IsLeaf()) {
      // The checked access throws if a leaf lists a number past the triangle count, instead of
      // writing outside the vector.
      for (uint32_t i = 0; i < node.m_aTriangles.GetCount(); ++i) ++seen.at(node.m_aTriangles[i]);
      return;
    }
    EXPECT_EQ(node.m_aTriangles.GetCount(), 0u);
    walk(*node.m_pFirst);
    walk(*node.m_pSecond);
  };
  walk(root);
  return seen;
}

}  // namespace

TEST(TriangleTreeSplitter, NodeSizesAndSplitShares) {
  struct Case {
    const char* name;
    int low, high;  // triangles at x = 0 .. and in a cluster at x = 10
    bool split;
    // The size of the biggest leaf shows what became of a split. With 1 of 40 triangles on one
    // side the split is undone and the root lists all 40, while 2 of 40 is kept and leaves 38 in
    // the larger child.
    uint32_t largest;
  } cases[] = {
      {"19 triangles stay one leaf", 9, 10, false, 19},
      {"20 triangles are split", 10, 10, true, 10},
      {"1 of 40 below (2.5 %) is undone", 1, 39, false, 40},
      {"2 of 40 below (5 %) stays split", 2, 38, true, 38},
      {"the same box everywhere stays one leaf", 0, 30, false, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh mesh;
    for (int i = 0; i < c.low; ++i) mesh.AddTriangle(0.0);
    for (int i = 0; i < c.high; ++i) mesh.AddTriangle(10.0);
    Built built;
    Build(mesh, built);
    EXPECT_EQ(!built.root.IsLeaf(), c.split);
    EXPECT_EQ(built.largest, c.largest);
    if (c.split) {
      EXPECT_EQ(built.root.m_pFirst->m_aTriangles.GetCount(), static_cast<uint32_t>(c.low));
      EXPECT_EQ(built.root.m_pSecond->m_aTriangles.GetCount(), static_cast<uint32_t>(c.high));
      // The low cluster has the corners (0, 0, 0), (1, 0, 0) and (0, 1, 1), so the first child's
      // box must be cut down to it and not reach the cluster at x = 10.
      EXPECT_EQ(built.root.m_pFirst->m_oBox, QmgBox(0, 0, 0, 1, 1, 1));
    }
    for (int s : LeafCounts(built.root, mesh.triangles.GetCount() / 3)) EXPECT_EQ(s, 1);
  }
}

TEST(TriangleTreeSplitter, ARandomSoupEndsInSmallLeavesUnderTheirBoxes) {
  std::mt19937_64 g(11);
  // Sides of at least 0.1 in two different directions keep each triangle far from degenerate, so
  // all 3000 must be listed.
  std::uniform_real_distribution<double> u(0, 100), small(0.1, 1.0);
  Mesh mesh;
  for (int i = 0; i < 3000; ++i) {
    const uint32_t first = mesh.points.GetCount();
    const QmgVector3d p(u(g), u(g), u(g) / 4);
    mesh.points.Append(p);
    mesh.points.Append(p + QmgVector3d(small(g), 0, 0));
    mesh.points.Append(p + QmgVector3d(0, small(g), small(g)));
    for (uint32_t k = 0; k < 3; ++k) mesh.triangles.Append(first + k);
  }
  Built built;
  Build(mesh, built);
  EXPECT_FALSE(built.root.IsLeaf());
  // The bound is well above 19 because a node whose split is undone stays a leaf at a larger size.
  EXPECT_LT(built.largest, 60u);
  for (int s : LeafCounts(built.root, 3000)) EXPECT_EQ(s, 1);
  std::function<void(const QmCompareTriangleNode&)> holds = [&](const QmCompareTriangleNode& node) {
    for (uint32_t i = 0; i < node.m_aTriangles.GetCount(); ++i) {
      // Adding a box that already lies inside changes nothing, so an unchanged copy proves
      // containment. Inner nodes list no triangles, so the check does its work at the leaves.
      QmgBox grown = node.m_oBox;
      AddBoxToCompareBox(grown, built.boxes[node.m_aTriangles[i]]);
      EXPECT_EQ(grown, node.m_oBox);
    }
    if (!node.IsLeaf()) {
      holds(*node.m_pFirst);
      holds(*node.m_pSecond);
    }
  };
  holds(built.root);
}

TEST(TriangleTreeSplitter, ADegenerateTriangleGivesItsBoxButIsNotListed) {
  Mesh mesh;
  mesh.AddTriangle(0.0);
  mesh.AddTriangle(5.0, 1e-7);  // two corners 1e-7 apart
  Built built;
  Build(mesh, built);
  // LeafCounts would report 0 for triangle 1, so the list is checked directly. The root's box must
  // still reach that triangle's far corner at 5 + 1e-7.
  ASSERT_EQ(built.root.m_aTriangles.GetCount(), 1u);
  EXPECT_EQ(built.root.m_aTriangles[0], 0u);
  EXPECT_EQ(built.root.m_oBox.m_max.m_dX, 5.0 + 1e-7);
}

TEST(TriangleTreeSplitter, APointNumberPastThePointsIsAnInvariantFailure) {
  Mesh mesh;
  mesh.AddTriangle(0.0);
  // The mesh has the points 0 to 2, so 3 is the first number out of range. The failure arrives as
  // an exception, not as a return value.
  mesh.triangles[2] = 3;
  std::vector<QmgBox> boxes;
  EXPECT_THROW(ComputeTriangleBoxes(mesh.points, mesh.triangles, boxes), QmStrongAssertFailed);
}

TEST(TriangleTreeSplitter, AFaceTreeListsEveryTriangleOfTheFirstTessellation) {
  // A strip of 60 triangles along x.
  const QmCstPtr<QmArrayOfTessData> set = Testing::StripTessellation(30);
  // This points at the tessellation inside the set that the face will hold, so the change made to
  // it below reaches the face's next build.
  auto* tess = dynamic_cast<QmSolidFaceTessData*>(set->GetAt(0));
  ASSERT_NE(tess, nullptr);
  QmCompareFaceData face;
  EXPECT_EQ(BuildFaceTriangleTree(face), -1);  // no tessellation set yet
  face.m_pTessellation = set;
  ASSERT_EQ(BuildFaceTriangleTree(face), 0);
  EXPECT_FALSE(face.m_oTriangleTree.IsLeaf());
  EXPECT_EQ(face.m_oTriangleTree.m_oBox, QmgBox(0, 0, 0, 30, 1, 0));
  for (int s : LeafCounts(face.m_oTriangleTree, 60)) EXPECT_EQ(s, 1);

  // Built again from scratch; a corner past the pool is an invariant failure.
  tess->m_aTriangles[59].m_aVertices[2].m_uiPoint = 3 * 62;
  // The strip has 62 points of three coordinates each, and a corner stores the position of its
  // first coordinate. The last valid position is 3 * 61 = 183, so 186 is the first one past the
  // pool.
  EXPECT_THROW(BuildFaceTriangleTree(face), QmStrongAssertFailed);
}

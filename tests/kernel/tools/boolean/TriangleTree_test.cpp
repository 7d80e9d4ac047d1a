#include "tools/boolean/TriangleTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "TessellatedTestSolids.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/TessellatedSolid.h"
#include "tools/spacepartitionning/SpacePartitionTree.h"
#include "transformation/QmMatrix.h"

namespace {

using QmKernelTools::Boolean::Tessellated::Face;
using QmKernelTools::Boolean::Tessellated::FaceTriangle;
using QmKernelTools::Boolean::Tessellated::Solid;
using QmKernelTools::Boolean::Tessellated::TriangleVertexIndices;
using namespace qm::test::boolean;  // NOLINT: the test solids

QmCstPtr<Solid> MakeSolid(const Mesh& mesh) {
  const QmCstPtr<Qm3DTessData> tess = ToTessellation(mesh);
  QmCstPtr<Solid> solid;
  EXPECT_EQ(Solid::Create(tess.Get(), nullptr, nullptr, true, solid, -1, 1), 0);
  return solid;
}

QmgBox BoxOf(const Solid& solid, const TriangleVertexIndices& t) {
  QmgBox box;
  for (int c = 0; c < 3; ++c) {
    QmgVector3d p;
    solid.GetPoint(t.Point(c), p);
    box.Extend(p);
  }
  return box;
}

// The box query of a face through its solid's tree finds every source
// triangle whose box meets the query box, each once, and answers no for a
// face the tree does not hold as it is.
TEST(TriangleTree, FaceBoxQueriesFindEveryMeetingTriangleUntilThePointsMove) {
  Mesh shape = Sphere(0, 0, 0, 1, 20, 28);
  const Mesh box = Box(-1.5, -0.2, -0.3, 1.5, 0.2, 0.3);
  shape.faces.push_back(box.faces[0]);  // a second face record: its own range
  for (uint32_t& p : shape.faces.back()) p += static_cast<uint32_t>(shape.points.size() / 3);
  shape.points.insert(shape.points.end(), box.points.begin(), box.points.end());
  QmCstPtr<Solid> solid = MakeSolid(shape);
  QmCstPtr<Solid> other = MakeSolid(Sphere(0.5, 0, 0, 1, 8, 10));
  ASSERT_TRUE(solid.Get() != nullptr && other.Get() != nullptr);
  ASSERT_EQ(solid->m_aFaces.size(), 2u);
  ASSERT_NE(solid->m_pTriangleTree, nullptr);

  std::mt19937_64 g(45);
  std::uniform_real_distribution<double> u(-1.2, 1.2);
  std::vector<uint32_t> near;
  int32_t status = -5;
  for (Face* f : solid->m_aFaces) {
    const auto* face = dynamic_cast<FaceTriangle*>(f);
    ASSERT_NE(face, nullptr);
    for (int q = 0; q < 30; ++q) {
      const double x = u(g), y = u(g), z = u(g);
      const QmgBox query(x, y, z, x + 0.3, y + 0.2, z + 0.25);
      ASSERT_TRUE(solid->m_pTriangleTree->CollectFaceTrianglesInBox(*face, query, near, status));
      EXPECT_EQ(status, 0);
      const std::set<uint32_t> found(near.begin(), near.end());
      EXPECT_EQ(found.size(), near.size());
      for (uint32_t t : near) ASSERT_LT(t, face->m_aSourceTriangles.size());
      for (uint32_t t = 0; t < face->m_aSourceTriangles.size(); ++t) {
        if (QmKernelTools::SpacePartition::BoxesMeet(BoxOf(*solid, face->m_aSourceTriangles[t]), query)) {
          ASSERT_TRUE(found.count(t)) << "misses triangle " << t;
        }
      }
    }
  }
  const auto* first = dynamic_cast<FaceTriangle*>(solid->m_aFaces[0]);
  const auto* foreign = dynamic_cast<FaceTriangle*>(other->m_aFaces[0]);
  const QmgBox all(-2, -2, -2, 2, 2, 2);
  EXPECT_FALSE(solid->m_pTriangleTree->CollectFaceTrianglesInBox(*foreign, all, near, status));
  EXPECT_TRUE(near.empty());
  QmMatrix shift;
  shift.SetTranslation(0.25, 0, 0);
  solid->Transform(shift);
  EXPECT_FALSE(solid->m_pTriangleTree->CollectFaceTrianglesInBox(*first, all, near, status));
}

// The leaves in order, each with its elements, of a tree split whole.
std::vector<std::vector<uint32_t>> LeavesOf(const QmKernelTools::SpacePartition::TreeNode* node) {
  std::vector<std::vector<uint32_t>> leaves;
  std::vector<const QmKernelTools::SpacePartition::TreeNode*> stack{node};
  while (!stack.empty()) {
    const auto* at = stack.back();
    stack.pop_back();
    if (at->IsLeaf()) {
      leaves.push_back(at->m_aElements);
      continue;
    }
    stack.push_back(at->m_pChild1);
    stack.push_back(at->m_pChild0);
  }
  return leaves;
}

// The tree reads its triangles' boxes in single precision where the
// processor allows: the same splits as from the double boxes alone.
TEST(TriangleTree, SinglePrecisionBoxesGiveTheSameTree) {
  for (const Mesh& mesh : {Sphere(0.1, -0.2, 0.3, 1.3, 40, 56), Box(-1.5, -0.2, -0.3, 1.5, 0.2, 0.3)}) {
    QmCstPtr<Solid> single = MakeSolid(mesh), doubles = MakeSolid(mesh);
    ASSERT_TRUE(single.Get() != nullptr && doubles.Get() != nullptr);
    ASSERT_EQ(single->m_pTriangleTree->m_aSingleBoxes.size(), 6 * single->m_pTriangleTree->m_aBoxes.size());
    doubles->m_pTriangleTree->m_aSingleBoxes.clear();
    ASSERT_EQ(single->m_pTriangleTree->Build(nullptr), 0);
    ASSERT_EQ(doubles->m_pTriangleTree->Build(nullptr), 0);
    EXPECT_EQ(LeavesOf(single->m_pTriangleTree->GetRoot()), LeavesOf(doubles->m_pTriangleTree->GetRoot()));
  }
}

}  // namespace

namespace {

// A line given by a direction of any length is the same line: the scan
// takes the boxes it meets even where the direction's products with the
// coordinates would pass single precision's range (a length of 1e38 from
// ten units away), and leaves coordinates too large to square to the walk.
TEST(TriangleTree, ScansTakeTheBoxesALineOfAnyLengthMeets) {
  QmCstPtr<Solid> solid = MakeSolid(Sphere(0.0, 0.0, 0.0, 1, 24, 36));
  ASSERT_NE(solid.Get(), nullptr);
  auto& tree = *solid->m_pTriangleTree;
  const QmgVector3d point(10.0, 10.0, 10.0);
  std::vector<uint32_t> scanned;
  for (const double length : {1.0, 1e-30, 1e38}) {
    SCOPED_TRACE(length);
    const QmgVector3d direction(-length, -length, -length);
    ASSERT_TRUE(tree.ScanTrianglesAlongLine(point, direction, 0.0, scanned));
    const std::set<uint32_t> found(scanned.begin(), scanned.end());
    size_t taken = 0, missed = 0;
    for (size_t t = 0; t < tree.m_aBoxes.size(); ++t) {
      if (!tree.m_aBoxes[t].IntersectsLine(point, QmgVector3d(-1.0, -1.0, -1.0))) continue;
      ++taken;
      if (found.count(static_cast<uint32_t>(t)) == 0) ++missed;
    }
    EXPECT_GT(taken, 0u);
    EXPECT_EQ(missed, 0u);
  }
  EXPECT_FALSE(tree.ScanTrianglesAlongLine(QmgVector3d(1e19, 0.0, 0.0), QmgVector3d(1.0, 0.0, 0.0), 0.0, scanned));
  EXPECT_TRUE(scanned.empty());
}

// The scans in place of the first walks of a tree take every triangle
// whose box, grown by the tolerance, meets the line (or the query box),
// even where the line only grazes a box's face, edge or corner and far
// from the origin, where the scan's single precision rounds the most;
// once they have passed the triangles the set number of times they say
// no, and the caller walks.
TEST(TriangleTree, ScansTakeEveryTriangleTheExactTestsTake) {
  struct Row {
    const char* name;
    double offset;     // the sphere's centre on every axis
    double tolerance;  // the boxes' growth for the line
  } rows[] = {
      {"at the origin", 0.0, 0.0},
      {"grown by a tolerance", 0.0, 1e-4},
      {"far from the origin", 5000.0, 0.0},
      {"far and grown", -20000.0, 1e-6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QmCstPtr<Solid> solid = MakeSolid(Sphere(row.offset, row.offset, row.offset, 1, 24, 36));
    ASSERT_NE(solid.Get(), nullptr);
    auto& tree = *solid->m_pTriangleTree;
    const size_t n = tree.m_aTriangles.size();
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<uint32_t> scanned;
    size_t missed = 0, taken = 0;
    for (int q = 0; q < 16; ++q) {
      // Half the lines touch a corner of a grown triangle box square to its
      // diagonal, or run along a side of it: they graze it.
      QmgVector3d point(row.offset + u(g), row.offset + u(g), row.offset + u(g));
      QmgVector3d direction(u(g), u(g), u(g));
      if (q % 2 == 1) {
        const QmgBox& box = tree.m_aBoxes[static_cast<size_t>(q) * 37 % n];
        const QmgVector3d grow(row.tolerance, row.tolerance, row.tolerance);
        point = box.m_max + grow;
        direction = q % 4 == 1 ? (box.m_max - box.m_min + grow * 2.0).Cross(QmgVector3d(1.0, 2.0, 3.0))
                               : QmgVector3d(0.0, 1.0, 0.0);
      }
      ASSERT_TRUE(tree.ScanTrianglesAlongLine(point, direction, row.tolerance, scanned));
      const std::set<uint32_t> found(scanned.begin(), scanned.end());
      EXPECT_EQ(found.size(), scanned.size());
      for (size_t t = 0; t < n; ++t) {
        const QmgBox& b = tree.m_aBoxes[t];
        const double e = row.tolerance;
        const QmgBox grown(b.m_min.m_dX - e, b.m_min.m_dY - e, b.m_min.m_dZ - e, b.m_max.m_dX + e,
                           b.m_max.m_dY + e, b.m_max.m_dZ + e);
        if (!grown.IntersectsLine(point, direction)) continue;
        ++taken;
        if (found.count(static_cast<uint32_t>(t)) == 0) ++missed;
      }
      // The box query, with a box whose corner touches a triangle box's
      // corner.
      const QmgBox& corner = tree.m_aBoxes[static_cast<size_t>(q) * 53 % n];
      const double side = q % 2 == 0 ? 0.05 : 0.0;
      const QmgBox query(corner.m_max.m_dX, corner.m_max.m_dY, corner.m_max.m_dZ, corner.m_max.m_dX + side,
                         corner.m_max.m_dY + side, corner.m_max.m_dZ + side);
      ASSERT_TRUE(tree.ScanTrianglesInBox(query, scanned));
      const std::set<uint32_t> inBox(scanned.begin(), scanned.end());
      for (size_t t = 0; t < n; ++t)
        if (QmKernelTools::SpacePartition::BoxesMeet(query, tree.m_aBoxes[t]) && inBox.count(static_cast<uint32_t>(t)) == 0)
          ++missed;
    }
    EXPECT_GT(taken, 16u);
    EXPECT_EQ(missed, 0u);
    // 32 scans in all, then the walks.
    for (int q = 0; q < 32 - 2 * 16; ++q)
      EXPECT_TRUE(tree.ScanTrianglesAlongLine(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 0.0, scanned));
    EXPECT_FALSE(tree.ScanTrianglesAlongLine(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 0.0, scanned));
    EXPECT_TRUE(scanned.empty());
    EXPECT_FALSE(tree.ScanTrianglesInBox(QmgBox(0, 0, 0, 1, 1, 1), scanned));
  }
}

// The box scans answer exactly the triangles whose box meets the query
// box, closed (a box touching one at a corner meets it), in their order,
// whatever the count of triangles against the eight the scan measures at
// a time: the query's bounds are single-precision numbers, as the boxes'
// are, so that the scan's rounding leaves nothing to spare.
TEST(TriangleTree, BoxScansTakeExactlyTheMeetingBoxesInOrder) {
  const struct {
    const char* name;
    Mesh mesh;
  } rows[] = {
      {"six triangles", Sphere(0.1, 0.2, 0.3, 1, 2, 3)},
      {"twenty", Sphere(0.1, 0.2, 0.3, 1, 3, 5)},
      {"seventy", Sphere(0.1, 0.2, 0.3, 1, 6, 7)},
      {"a few hundred", Sphere(-0.3, 0.2, 0.1, 2, 13, 17)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QmCstPtr<Solid> solid = MakeSolid(row.mesh);
    ASSERT_NE(solid.Get(), nullptr);
    auto& tree = *solid->m_pTriangleTree;
    const size_t n = tree.m_aTriangles.size();
    std::mt19937_64 g(11);
    std::uniform_real_distribution<float> u(-2.5f, 2.5f);
    std::vector<QmgBox> queries;
    for (int q = 0; q < 12; ++q) {
      const float a[3] = {u(g), u(g), u(g)}, b[3] = {u(g), u(g), u(g)};
      queries.emplace_back(std::min(a[0], b[0]), std::min(a[1], b[1]), std::min(a[2], b[2]), std::max(a[0], b[0]),
                           std::max(a[1], b[1]), std::max(a[2], b[2]));
    }
    // Touching a box at its highest corner, holding every box, a point,
    // and lying beside them all.
    const QmgBox& some = tree.m_aBoxes[n / 2];
    queries.emplace_back(some.m_max.m_dX, some.m_max.m_dY, some.m_max.m_dZ, 3.0, 3.0, 3.0);
    queries.emplace_back(-3.0, -3.0, -3.0, 3.0, 3.0, 3.0);
    queries.emplace_back(some.m_min.m_dX, some.m_min.m_dY, some.m_min.m_dZ, some.m_min.m_dX, some.m_min.m_dY,
                         some.m_min.m_dZ);
    queries.emplace_back(5.0, 5.0, 5.0, 6.0, 6.0, 6.0);
    std::vector<uint32_t> scanned;
    for (size_t q = 0; q < queries.size(); ++q) {
      SCOPED_TRACE(q);
      ASSERT_TRUE(tree.ScanTrianglesInBox(queries[q], scanned));
      std::vector<uint32_t> meeting;
      for (size_t t = 0; t < n; ++t)
        if (QmKernelTools::SpacePartition::BoxesMeet(queries[q], tree.m_aBoxes[t]))
          meeting.push_back(static_cast<uint32_t>(t));
      EXPECT_EQ(scanned, meeting);
    }
  }
}

}  // namespace

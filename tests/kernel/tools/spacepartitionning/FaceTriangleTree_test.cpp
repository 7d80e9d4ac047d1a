#include "tools/spacepartitionning/FaceTriangleTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"
#include "tools/spacepartitionning/TriangleMortonTree.h"
#include "tools/spacepartitionning/QmVertexTree.h"
#include "topology/QmVertex.h"
#include "transformation/QmMatrix.h"

using namespace QmKernelTools::SpacePartition;

namespace {

// A tessellation of faces of small random triangles: face f holds
// trianglesPerFace triangles near the centre (f, 0, 0), or spread over the
// unit cube when clustered is false.
QmCstPtr<Qm3DTessData> TriangleSoup(uint32_t faces, uint32_t trianglesPerFace, bool clustered, uint64_t seed) {
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  std::mt19937_64 g(seed);
  std::uniform_real_distribution<double> u(0, 1), small(-0.02, 0.02);
  std::normal_distribution<double> near(0, 0.05);
  QmTArray<float>& coordinates = tess->GetCoordinatesForWrite();
  QmFaceTessData* records = tess->SetNumberOfFaces(faces);
  uint32_t point = 0;
  for (uint32_t f = 0; f < faces; ++f) {
    records[f].m_usUsedEntitiesFlag = kQmTessTriangle;
    records[f].m_aSizesTriangulated.Append(trianglesPerFace);
    records[f].m_uiStartTriangulated = tess->m_aTriangulatedIndexes.GetCount();
    for (uint32_t t = 0; t < trianglesPerFace; ++t) {
      const double cx = clustered ? f + near(g) : u(g), cy = clustered ? near(g) : u(g),
                   cz = clustered ? near(g) : u(g);
      for (int k = 0; k < 3; ++k) {
        coordinates.Append(static_cast<float>(cx + small(g)));
        coordinates.Append(static_cast<float>(cy + small(g)));
        coordinates.Append(static_cast<float>(cz + small(g)));
        tess->m_aTriangulatedIndexes.Append(0);
        tess->m_aTriangulatedIndexes.Append(3 * point++);
      }
    }
  }
  return tess;
}

double BruteDistanceToPoint(const FaceTriangleTree& tree, const double p[3]) {
  double best = std::numeric_limits<double>::max();
  for (uint32_t t = 0; t < tree.GetTriangleCount(); ++t) {
    double c[3][3];
    tree.GetTrianglePoints(t, c);
    const double nine[9] = {c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[1][2], c[2][0], c[2][1], c[2][2]};
    best = std::min(best, ComputePointTriangleSquaredDistance(nine, p));
  }
  return std::sqrt(best);
}

double BruteDistanceToTriangle(const FaceTriangleTree& tree, const double q[3][3]) {
  double best = std::numeric_limits<double>::max();
  for (uint32_t t = 0; t < tree.GetTriangleCount(); ++t) {
    double c[3][3], sA, tA, sB, tB;
    tree.GetTrianglePoints(t, c);
    best = std::min(best, ComputeTriangleTriangleSquaredDistance(c[0], c[1], c[2], q[0], q[1], q[2], 5e-9, sA, tA,
                                                                 sB, tB));
  }
  return std::sqrt(best);
}

}  // namespace

TEST(FaceTriangleTree, NearestDistancesAreTheBruteForceOnes) {
  for (bool clustered : {false, true}) {
    SCOPED_TRACE(clustered ? "clustered" : "uniform");
    QmCstPtr<Qm3DTessData> tess = TriangleSoup(4, 1000, clustered, 44103);
    FaceTriangleTree tree;
    ASSERT_EQ(tree.Initialize(*tess, nullptr), 0);
    EXPECT_EQ(tree.GetTriangleCount(), 4000u);
    EXPECT_TRUE(tree.GetRoot()->IsLeaf());  // nothing split before a query
    std::mt19937_64 g(9);
    std::uniform_real_distribution<double> u(-0.5, 4.5);
    for (int q = 0; q < 40; ++q) {
      const double p[3] = {u(g), u(g) / 4, u(g) / 4};
      double d = -2;
      ASSERT_EQ(tree.ComputeDistanceToPoint(p, d), 0);
      const double brute = BruteDistanceToPoint(tree, p);
      EXPECT_DOUBLE_EQ(d, brute) << q;
      // Asked to stop at a distance enough, the search answers a triangle
      // within it where there is one (not always the nearest), and the
      // nearest where there is none.
      ASSERT_EQ(tree.ComputeDistanceToPoint(p, d, nullptr, 2.0 * brute), 0);
      EXPECT_GE(d, brute) << q;
      EXPECT_LE(d, 2.0 * brute) << q;
      ASSERT_EQ(tree.ComputeDistanceToPoint(p, d, nullptr, 0.5 * brute), 0);
      EXPECT_DOUBLE_EQ(d, brute) << q;
      const double tri[3][3] = {{p[0], p[1], p[2]}, {p[0] + 0.1, p[1], p[2]}, {p[0], p[1] + 0.1, p[2] + 0.05}};
      ASSERT_EQ(tree.ComputeDistanceToTriangle(tri, d), 0);
      EXPECT_DOUBLE_EQ(d, BruteDistanceToTriangle(tree, tri)) << q;
    }
    EXPECT_FALSE(tree.GetRoot()->IsLeaf());
  }
}

TEST(FaceTriangleTree, FacesPlacementsMaximaAndBadInput) {
  QmCstPtr<Qm3DTessData> tess = TriangleSoup(3, 50, true, 1);
  {  // one face only, but every point copied
    FaceTriangleTree tree;
    ASSERT_EQ(tree.Initialize(*tess, nullptr, 2), 0);
    EXPECT_EQ(tree.GetTriangleCount(), 50u);
    for (uint32_t t = 0; t < 50; ++t) EXPECT_EQ(tree.GetFaceIndex(t), 2u);
    EXPECT_EQ(tree.m_aCoordinates.size(), tess->GetCoordinatesForWrite().GetCount());
  }
  {  // placed by a matrix: the distance is the one to the moved triangles
    FaceTriangleTree plain, moved;
    QmMatrix up;
    up.SetTranslation(0, 0, 10);
    ASSERT_EQ(plain.Initialize(*tess, nullptr), 0);
    ASSERT_EQ(moved.Initialize(*tess, &up), 0);
    const double p[3] = {1, 0, 0}, lifted[3] = {1, 0, 10};
    double a = 0, b = 0;
    ASSERT_EQ(plain.ComputeDistanceToPoint(p, a), 0);
    ASSERT_EQ(moved.ComputeDistanceToPoint(lifted, b), 0);
    EXPECT_NEAR(a, b, 1e-5);
  }
  {  // a maximum below every distance answers the maximum; inside a
     // triangle the distance is 0
    FaceTriangleTree tree;
    ASSERT_EQ(tree.Initialize(*tess, nullptr), 0);
    const double far[3] = {100, 100, 100};
    const double one = 1.0;
    double d = 0;
    ASSERT_EQ(tree.ComputeDistanceToPoint(far, d, &one), 0);
    EXPECT_EQ(d, 1.0);
    double c[3][3];
    tree.GetTrianglePoints(7, c);
    const double centroid[3] = {(c[0][0] + c[1][0] + c[2][0]) / 3, (c[0][1] + c[1][1] + c[2][1]) / 3,
                                (c[0][2] + c[1][2] + c[2][2]) / 3};
    ASSERT_EQ(tree.ComputeDistanceToPoint(centroid, d), 0);
    EXPECT_LT(d, 1e-7);
  }
  {  // no coordinates, or a second initialisation: refused
    QmCstPtr<Qm3DTessData> empty(new Qm3DTessData);
    FaceTriangleTree tree;
    EXPECT_EQ(tree.Initialize(*empty, nullptr), -1);
    FaceTriangleTree twice;
    ASSERT_EQ(twice.Initialize(*tess, nullptr), 0);
    EXPECT_EQ(twice.Initialize(*tess, nullptr), -1);
  }
  {  // a face index past the faces: an empty tree, whose distance without
     // a maximum is the square root of the largest double
    FaceTriangleTree tree;
    ASSERT_EQ(tree.Initialize(*tess, nullptr, 99), 0);
    const double p[3] = {0, 0, 0};
    double d = 0;
    ASSERT_EQ(tree.ComputeDistanceToPoint(p, d), 0);
    EXPECT_EQ(d, std::sqrt(std::numeric_limits<double>::max()));
  }
}

TEST(QmVertexTree, VerticesAreFoundWithinTheirTolerance) {
  std::vector<QmCstPtr<QmUniqueVertex>> held;
  std::vector<QmVertex*> vertices;
  auto add = [&](double x, double y, double z, double tolerance) {
    held.emplace_back(new QmUniqueVertex(QmgVector3d(x, y, z), tolerance));
    vertices.push_back(held.back().Get());
  };
  add(0, 0, 0, 0);
  add(0, 0, 0, 0);  // coincident with the first
  add(5, 0, 0, 0.5);
  std::mt19937_64 g(2);
  std::uniform_real_distribution<double> u(10, 20);
  for (int i = 0; i < 2000; ++i) add(u(g), u(g), u(g), 0.01);
  QmVertexTree tree(vertices);
  EXPECT_EQ(tree.GetBuildStatus(), 0);
  std::vector<QmVertex*> found;
  // Both coincident vertices, and only them near the origin.
  EXPECT_EQ(tree.GetVerticesInBox(QmgBox(-0.1, -0.1, -0.1, 0.1, 0.1, 0.1), found), 0);
  EXPECT_EQ(found, (std::vector<QmVertex*>{vertices[0], vertices[1]}));
  // A box coming within the tolerance of a point finds it; one beyond not.
  tree.GetVerticesInBox(QmgBox(5.4, -1, -1, 6, 1, 1), found);
  EXPECT_EQ(found, (std::vector<QmVertex*>{vertices[2]}));
  tree.GetVerticesInBox(QmgBox(5.6, -1, -1, 6, 1, 1), found);
  EXPECT_TRUE(found.empty());
  // Against brute force in the crowd.
  const QmgBox query(14, 14, 14, 16, 16, 16);
  tree.GetVerticesInBox(query, found);
  size_t expected = 0;
  for (size_t i = 3; i < vertices.size(); ++i) {
    QmgVector3d p;
    vertices[i]->GetPoint(p);
    const bool meets = p.m_dX + 0.01 >= 14 && p.m_dX - 0.01 <= 16 && p.m_dY + 0.01 >= 14 && p.m_dY - 0.01 <= 16 &&
                       p.m_dZ + 0.01 >= 14 && p.m_dZ - 0.01 <= 16;
    if (!meets) continue;
    ++expected;
    EXPECT_NE(std::find(found.begin(), found.end(), vertices[i]), found.end()) << i;
  }
  EXPECT_GE(found.size(), expected);
  EXPECT_GT(expected, 0u);
}

// Each triangle's box is its corners' exact bounds, whatever their order;
// a triangle with a corner that is not a number gets the box its corners
// grow point by point, and the root the union of all of them.
TEST(FaceTriangleTree, TriangleBoxesAreTheCornersBoundsInAnyOrder) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float corners[][3][3] = {
      {{0, 0, 0}, {1, 2, 3}, {-1, 5, -2}},
      {{-1, 5, -2}, {0, 0, 0}, {1, 2, 3}},
      {{1, 2, 3}, {-1, 5, -2}, {0, 0, 0}},
      {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}},
      {{0, 0, 0}, {nan, 1, 1}, {4, 4, 4}},
      {{0, 0, 0}, {1, 1, inf}, {-inf, 2, 2}},
  };
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  QmTArray<float>& coordinates = tess->GetCoordinatesForWrite();
  QmFaceTessData* record = tess->SetNumberOfFaces(1);
  record->m_usUsedEntitiesFlag = kQmTessTriangle;
  record->m_aSizesTriangulated.Append(static_cast<uint32_t>(std::size(corners)));
  uint32_t point = 0;
  for (const auto& triangle : corners)
    for (const auto& corner : triangle) {
      for (float c : corner) coordinates.Append(c);
      tess->m_aTriangulatedIndexes.Append(0);
      tess->m_aTriangulatedIndexes.Append(3 * point++);
    }
  FaceTriangleTree tree;
  ASSERT_EQ(tree.Initialize(*tess, nullptr), 0);
  ASSERT_EQ(tree.GetTriangleCount(), std::size(corners));
  QmgBox all;
  for (size_t t = 0; t < std::size(corners); ++t) {
    QmgBox expected;
    for (const auto& corner : corners[t]) expected.Extend(QmgVector3d(corner[0], corner[1], corner[2]));
    const QmgBox& box = tree.m_aBoxes[t];
    for (const auto& [got, want] : {std::pair{box.m_min, expected.m_min}, std::pair{box.m_max, expected.m_max}}) {
      for (const auto& [g, w] : {std::pair{got.m_dX, want.m_dX}, std::pair{got.m_dY, want.m_dY},
                                 std::pair{got.m_dZ, want.m_dZ}})
        EXPECT_TRUE(g == w || (std::isnan(g) && std::isnan(w))) << "triangle " << t << ": " << g << " for " << w;
    }
    all.Extend(expected);
  }
  QmgBox root;
  ASSERT_EQ(tree.GetBox(root), 0);
  EXPECT_EQ(root.m_min.m_dX, all.m_min.m_dX);
  EXPECT_EQ(root.m_max.m_dZ, all.m_max.m_dZ);
}

// A corner offset without room for its point's three coordinates stops
// the set-up wherever it stands (the first, among the lanes, in the last
// lanes or after them), at the first offset past the last with room and at
// one only a set top bit makes large; the last offset with room is taken.
// The root then holds every triangle in order under the union of the
// triangles' boxes (to the bit), boxes with a corner that is not a number
// left out of it wherever they break the runs the bounds are taken over.
TEST(FaceTriangleTree, CornerOffsetsAndRootBoundsAtEveryPlaceOfTheLanes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const uint32_t triangles : {1u, 2u, 3u, 5u, 6u, 7u, 11u, 16u, 21u, 22u}) {
    SCOPED_TRACE(triangles);
    const QmCstPtr<Qm3DTessData> tess = TriangleSoup(1, triangles, false, 7 + triangles);
    QmTArray<uint32_t>& indexes = tess->m_aTriangulatedIndexes;
    const uint32_t points = tess->GetCoordinatesForWrite().GetCount();
    for (uint32_t corner = 0; corner < 3 * triangles; ++corner) {
      SCOPED_TRACE(corner);
      const uint32_t kept = indexes[2 * corner + 1];
      const struct {
        uint32_t offset;
        bool taken;
      } offsets[] = {{points - 3, true}, {points - 2, false}, {0x80000000u, false}, {0xFFFFFFFFu, false}};
      for (const auto& o : offsets) {
        indexes[2 * corner + 1] = o.offset;
        FaceTriangleTree tree;
        if (o.taken)
          EXPECT_EQ(tree.Initialize(*tess, nullptr), 0);
        else
          EXPECT_THROW(tree.Initialize(*tess, nullptr), QmStrongAssertFailed) << o.offset;
      }
      indexes[2 * corner + 1] = kept;
    }
    // A triangle with a corner that is not a number at each place in turn.
    QmTArray<float>& coordinates = tess->GetCoordinatesForWrite();
    for (uint32_t unusual = 0; unusual <= triangles; ++unusual) {
      SCOPED_TRACE(unusual);
      const uint32_t at = indexes[2 * (3 * std::min(unusual, triangles - 1)) + 1];
      const float kept = coordinates[at];
      if (unusual < triangles) coordinates[at] = nan;
      FaceTriangleTree tree;
      ASSERT_EQ(tree.Initialize(*tess, nullptr), 0);
      ASSERT_EQ(tree.GetRoot()->m_aElements.size(), triangles);
      for (uint32_t t = 0; t < triangles; ++t) EXPECT_EQ(tree.GetRoot()->m_aElements[t], t);
      double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
      for (uint32_t t = 0; t < triangles; ++t) {
        if (t == unusual) continue;
        const QmgBox& b = tree.m_aBoxes[t];
        const double bl[3] = {b.m_min.m_dX, b.m_min.m_dY, b.m_min.m_dZ}, bh[3] = {b.m_max.m_dX, b.m_max.m_dY, b.m_max.m_dZ};
        for (int k = 0; k < 3; ++k) {
          lo[k] = std::min(lo[k], bl[k]);
          hi[k] = std::max(hi[k], bh[k]);
        }
      }
      // The box type's own growth adds the box with the corner that is not
      // a number, as the set-up does.
      QmgBox expected;
      if (lo[0] <= hi[0]) expected = QmgBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
      if (unusual < triangles) expected.Extend(tree.m_aBoxes[unusual]);
      const QmgBox& root = tree.GetRoot()->m_sBox;
      const double got[6] = {root.m_min.m_dX, root.m_min.m_dY, root.m_min.m_dZ,
                             root.m_max.m_dX, root.m_max.m_dY, root.m_max.m_dZ};
      const double want[6] = {expected.m_min.m_dX, expected.m_min.m_dY, expected.m_min.m_dZ,
                              expected.m_max.m_dX, expected.m_max.m_dY, expected.m_max.m_dZ};
      for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(got[k] == want[k] || (std::isnan(got[k]) && std::isnan(want[k]))) << k << ": " << got[k];
      coordinates[at] = kept;
    }
  }
}

// The set-up with the processor's wide registers and the plain one give
// the same boxes, centroids, root and root box to the bit, zeros' signs,
// corners that are not numbers and infinite ones included, and the boxes
// in single precision are the same values; the boxes of this many
// triangles take the large-block memory, the centroids the heap.
TEST(FaceTriangleTree, TheWideSetUpGivesThePlainOnesElementsBitForBit) {
  QmCstPtr<Qm3DTessData> tess = TriangleSoup(3, 15000, false, 44103);
  QmTArray<float>& coordinates = tess->GetCoordinatesForWrite();
  // Coordinates below 0 clamped to zeros of either sign, so that bounds of
  // the root and of many boxes are zeros; a few not numbers or infinite.
  for (uint32_t i = 0; i < coordinates.GetCount(); ++i) {
    if (coordinates[i] < 0) coordinates[i] = (i / 3) % 2 == 0 ? -0.0f : 0.0f;
    if (i % 7919 == 0) coordinates[i] = std::numeric_limits<float>::quiet_NaN();
    if (i % 7907 == 0) coordinates[i] = (i / 7907) % 2 == 0 ? std::numeric_limits<float>::infinity() : -HUGE_VALF;
  }
  auto bitsOf = [](const auto& array) {
    std::vector<unsigned char> bytes(array.size() * sizeof(array[0]));
    if (!array.empty()) std::memcpy(bytes.data(), array.data(), bytes.size());
    return bytes;
  };
  for (uint32_t face : {FaceTriangleTree::kEveryFace, 1u}) {
    SCOPED_TRACE(face);
    FaceTriangleTree wide, plain;
    ASSERT_EQ(wide.Initialize(*tess, nullptr, face), 0);
    Tree::AllowWidePass(false);
    const int32_t status = plain.Initialize(*tess, nullptr, face);
    Tree::AllowWidePass(true);
    ASSERT_EQ(status, 0);
    ASSERT_GE(wide.m_aBoxes.size(), face == FaceTriangleTree::kEveryFace ? 45000u : 15000u);
    EXPECT_EQ(bitsOf(wide.m_aBoxes), bitsOf(plain.m_aBoxes));
    EXPECT_EQ(bitsOf(wide.m_aCentres), bitsOf(plain.m_aCentres));
    EXPECT_EQ(bitsOf(wide.m_aSingleBoxes), bitsOf(plain.m_aSingleBoxes));
    // The boxes in single precision are the boxes (the split rule's pass
    // reads those).
    const size_t n = wide.m_aBoxes.size();
    ASSERT_EQ(wide.m_aSingleBoxes.size(), 6 * n);
    size_t differing = 0;
    for (size_t t = 0; t < n; ++t) {
      const QmgBox& b = wide.m_aBoxes[t];
      const double bounds[6] = {b.m_min.m_dX, b.m_min.m_dY, b.m_min.m_dZ, b.m_max.m_dX, b.m_max.m_dY, b.m_max.m_dZ};
      for (int k = 0; k < 6; ++k) {
        const double single = wide.m_aSingleBoxes[k * n + t];
        differing += std::memcmp(&single, &bounds[k], sizeof single) != 0;
      }
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(wide.GetRoot()->m_aElements, plain.GetRoot()->m_aElements);
    QmgBox a, b;
    ASSERT_EQ(wide.GetBox(a), 0);
    ASSERT_EQ(plain.GetBox(b), 0);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  }
}

namespace {

// The centroid sums the set-up hands to the root's split.
struct SumProbe : FaceTriangleTree {
  bool Known() const { return m_bRootCentreSumKnown; }
  const double* Sum() const { return m_aRootCentreSum; }
};

std::vector<double> ShapeOf(const Tree& tree) {
  std::vector<double> out;
  std::vector<const TreeNode*> stack = {tree.GetRoot()};
  while (!stack.empty()) {
    const TreeNode* node = stack.back();
    stack.pop_back();
    const QmgBox& b = node->m_sBox;
    for (const double v : {b.m_min.m_dX, b.m_min.m_dY, b.m_min.m_dZ, b.m_max.m_dX, b.m_max.m_dY, b.m_max.m_dZ})
      out.push_back(v);
    out.push_back(static_cast<double>(node->m_aElements.size()));
    out.insert(out.end(), node->m_aElements.begin(), node->m_aElements.end());
    if (node->m_pChild0 != nullptr) {
      stack.push_back(node->m_pChild0);
      stack.push_back(node->m_pChild1);
    }
  }
  return out;
}

}  // namespace

// A face-triangle tree (boxes also in single precision, the root's
// centroid sums from its set-up) splits as a plain tree over the same boxes
// and centroids does, whichever pass each takes; the sums are those of the
// centroids in triangle order, to the bit.
TEST(FaceTriangleTree, SplitsAsAPlainTreeOverItsBoxesAndCentroids) {
  for (const bool clustered : {false, true}) {
    SCOPED_TRACE(clustered ? "clustered" : "uniform");
    QmCstPtr<Qm3DTessData> tess = TriangleSoup(5, 2001, clustered, 7);
    for (const bool wide : {true, false}) {
      SCOPED_TRACE(wide ? "wide" : "narrow");
      Tree::AllowWidePass(wide);
      SumProbe tree;
      ASSERT_EQ(tree.Initialize(*tess, nullptr), 0);
      ASSERT_TRUE(tree.Known());
      double sum[3] = {0.0, 0.0, 0.0};
      for (const QmgVector3d& c : tree.m_aCentres) {
        sum[0] += c.m_dX;
        sum[1] += c.m_dY;
        sum[2] += c.m_dZ;
      }
      EXPECT_EQ(std::memcmp(sum, tree.Sum(), sizeof sum), 0);
      Tree plain(10);
      plain.m_aBoxes = tree.m_aBoxes;
      plain.m_aCentres = tree.m_aCentres;
      ASSERT_EQ(plain.CreateRoot(), 0);
      ASSERT_EQ(tree.Build(nullptr), 0);
      ASSERT_EQ(plain.Build(nullptr), 0);
      Tree::AllowWidePass(true);
      const std::vector<double> a = ShapeOf(tree), b = ShapeOf(plain);
      EXPECT_GT(a.size(), 10000u);
      EXPECT_TRUE(a == b);
    }
  }
}

namespace {

// The soups of the light hierarchy's tests: spread, clustered, every
// centroid in one Morton cell (one tiny cluster), and with a triangle
// whose corner is not a number.
struct MortonCase {
  const char* name;
  uint32_t faces, perFace;
  bool clustered;
  float shrink;  // the points scaled by it (a tiny cluster)
  bool withNaN;
};
constexpr MortonCase kMortonCases[] = {
    {"spread", 3, 700, false, 1.0f, false},
    {"clustered", 6, 300, true, 1.0f, false},
    {"one cell", 1, 200, true, 1e-30f, false},
    {"a corner not a number", 2, 400, false, 1.0f, true},
};

QmCstPtr<Qm3DTessData> MortonSoup(const MortonCase& c) {
  QmCstPtr<Qm3DTessData> tess = TriangleSoup(c.faces, c.perFace, c.clustered, 5077);
  QmTArray<float>& xyz = tess->GetCoordinatesForWrite();
  for (uint32_t i = 0; i < xyz.GetCount(); ++i) xyz[i] = xyz[i] * c.shrink + 1.0f;
  if (c.withNaN) xyz[3 * 3 * 17 + 1] = std::numeric_limits<float>::quiet_NaN();
  return tess;
}

// The tree over the case's soup (which it copies), null when it fails.
std::unique_ptr<FaceTriangleTree> MortonCaseTree(const MortonCase& c) {
  auto tree = std::make_unique<FaceTriangleTree>();
  if (tree->Initialize(*MortonSoup(c), nullptr) != 0) return nullptr;
  return tree;
}

}  // namespace

// Split all the way down, the light hierarchy holds every triangle in
// exactly one leaf of fewer than its leaf size, and each node's box is
// exactly the union of its triangles' valid boxes (so it holds its
// children's).
TEST(FaceTriangleTree, ItsMortonTreeHoldsEveryTriangleOnceInTheUnionOfTheirBoxes) {
  for (const MortonCase& c : kMortonCases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<FaceTriangleTree> made = MortonCaseTree(c);
    ASSERT_NE(made, nullptr);
    FaceTriangleTree& tree = *made;
    TriangleMortonTree& morton = tree.GetMortonTree();
    ASSERT_TRUE(morton.HasRoot());
    std::vector<uint32_t> seen(tree.GetTriangleCount(), 0);
    std::vector<uint32_t> stack{0};
    uint32_t leaves = 0;
    while (!stack.empty()) {
      const uint32_t node = stack.back();
      stack.pop_back();
      uint32_t count = 0;
      const TriangleMortonTree::Entry* entries = morton.GetEntries(node, count);
      QmgBox expected;
      for (uint32_t i = 0; i < count; ++i)
        if (tree.m_aBoxes[entries[i].triangle].IsValid()) expected.Extend(tree.m_aBoxes[entries[i].triangle]);
      const QmgBox box = morton.GetBox(node);
      EXPECT_EQ(box.IsValid(), expected.IsValid()) << node;
      if (expected.IsValid()) {
        EXPECT_TRUE(box == expected) << node;
      }
      if (morton.Split(node)) {
        const uint32_t child = morton.GetFirstChild(node);
        uint32_t n0 = 0, n1 = 0;
        const TriangleMortonTree::Entry* e0 = morton.GetEntries(child, n0);
        const TriangleMortonTree::Entry* e1 = morton.GetEntries(child + 1, n1);
        EXPECT_EQ(e0, entries);
        EXPECT_EQ(e1, entries + n0);
        EXPECT_EQ(n0 + n1, count);
        EXPECT_GT(n0, 0u);
        EXPECT_GT(n1, 0u);
        stack.push_back(child);
        stack.push_back(child + 1);
        continue;
      }
      ++leaves;
      EXPECT_LT(count, TriangleMortonTree::kLeafBelow);
      for (uint32_t i = 0; i < count; ++i) ++seen[entries[i].triangle];
    }
    EXPECT_GT(leaves, tree.GetTriangleCount() / TriangleMortonTree::kLeafBelow);
    for (uint32_t t = 0; t < seen.size(); ++t) EXPECT_EQ(seen[t], 1u) << t;
  }
}

// A line walk finds every triangle whose box meets the line, once.
TEST(FaceTriangleTree, ItsMortonTreeFindsEveryTriangleWhoseBoxMeetsALine) {
  for (const MortonCase& c : kMortonCases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<FaceTriangleTree> made = MortonCaseTree(c);
    ASSERT_NE(made, nullptr);
    FaceTriangleTree& tree = *made;
    std::mt19937_64 g(31);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    QmgBox root;
    ASSERT_EQ(tree.GetBox(root), 0);
    const QmgVector3d middle = (root.m_min + root.m_max) * 0.5, half = (root.m_max - root.m_min) * 0.5;
    for (int q = 0; q < 30; ++q) {
      const QmgVector3d point(middle.m_dX + half.m_dX * u(g), middle.m_dY + half.m_dY * u(g),
                              middle.m_dZ + half.m_dZ * u(g));
      const QmgVector3d direction(u(g), u(g), u(g));
      std::vector<uint32_t> found;
      tree.GetMortonTree().CollectAlongLine(point, direction, 1e-3 * half.m_dX, found);
      const std::set<uint32_t> unique(found.begin(), found.end());
      EXPECT_EQ(unique.size(), found.size()) << q;
      uint32_t meeting = 0;
      for (uint32_t t = 0; t < tree.GetTriangleCount(); ++t)
        if (GrownBox(tree.m_aBoxes[t], 1e-3 * half.m_dX).MeetsLine(point, direction)) {
          ++meeting;
          EXPECT_EQ(unique.count(t), 1u) << q << " " << t;
        }
      if (c.shrink == 1.0f) {
        EXPECT_LT(found.size(), tree.GetTriangleCount() / 2) << q;
      }
      EXPECT_GE(found.size(), meeting);
    }
  }
}

// The triangle search of the point-cloud projection: the nearest triangle
// of each face in best-first order against brute force over a small mesh,
// ties broken by the lower face, the offset and the orientation rules.
#include "tools/projectpointcloud/PointCloudTriangleTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "tools/projectpointcloud/QmProjectPointCloudResult.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"

namespace {

using namespace QmKernelTools::ProjectPointCloud;

// A grid of n x n squares in z = 0 split into two triangles each, every
// square row its own face, and a second sheet at z = 1 facing down (face n).
struct Mesh {
  QmTArray<float> coordinates;
  QmTArray<unsigned int> triangles;
  QmTArray<unsigned int> faces;
};

Mesh MakeMesh(int n) {
  Mesh m;
  auto vertex = [&](double x, double y, double z) {
    const unsigned int at = m.coordinates.GetCount();
    m.coordinates.Append(static_cast<float>(x));
    m.coordinates.Append(static_cast<float>(y));
    m.coordinates.Append(static_cast<float>(z));
    return at;
  };
  auto triangle = [&](unsigned a, unsigned b, unsigned c, unsigned face) {
    m.triangles.Append(a);
    m.triangles.Append(b);
    m.triangles.Append(c);
    m.faces.Append(face);
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const unsigned a = vertex(i, j, 0), b = vertex(i + 1, j, 0), c = vertex(i + 1, j + 1, 0), d = vertex(i, j + 1, 0);
      triangle(a, b, c, j);
      triangle(a, c, d, j);
    }
  const unsigned a = vertex(0, 0, 1), b = vertex(n, 0, 1), c = vertex(n, n, 1), d = vertex(0, n, 1);
  triangle(a, c, b, n);  // facing -z
  triangle(a, d, c, n);
  return m;
}

double BruteForce(const Mesh& m, const double p[3], unsigned face) {
  double best = std::numeric_limits<double>::infinity();
  for (unsigned t = 0; t < m.faces.GetCount(); ++t) {
    if (m.faces[t] != face) continue;
    double v[3][3];
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) v[k][i] = m.coordinates[m.triangles[3 * t + k] + i];
    double e0[3], e1[3], s, u;
    for (int i = 0; i < 3; ++i) e0[i] = v[1][i] - v[0][i], e1[i] = v[2][i] - v[0][i];
    best = std::min(best, QmKernelTools::SpacePartition::ComputePointTriangleSquaredDistance(p, v[0], v[1], v[2], e0,
                                                                                            e1, s, u));
  }
  return best;
}

TEST(PointCloudTriangleTree, TheBestTriangleOfEachFaceComesOutBestFirst) {
  const int n = 6;
  const Mesh m = MakeMesh(n);
  TriangleTree tree;
  ASSERT_EQ(tree.Build(nullptr, m.coordinates, m.triangles), 0);
  EXPECT_EQ(tree.Build(nullptr, m.coordinates, m.triangles), -1);  // a second build
  std::mt19937 random(7);
  std::uniform_real_distribution<double> xy(-1.0, n + 1.0), z(-0.5, 1.5);
  for (int k = 0; k < 200; ++k) {
    const double p[3] = {xy(random), xy(random), z(random)};
    TriangleCandidateList list(false, 0.0);
    double d2 = 0.0;
    tree.FindNearest(p, nullptr, m.coordinates, m.triangles, 1e-3, 0.0, 0.0, list, d2, m.faces);
    ASSERT_NE(list.GetHead(), nullptr);
    // The head is the nearest of all faces (within the ranking's 5e-9).
    double best = std::numeric_limits<double>::infinity();
    for (unsigned f = 0; f <= static_cast<unsigned>(n); ++f) best = std::min(best, BruteForce(m, p, f));
    EXPECT_NEAR(d2, best, 1e-9);
    // Every listed face once, each with its own nearest triangle, in
    // ranking order.
    std::map<unsigned, int> seen;
    const TriangleCandidate* previous = nullptr;
    for (const TriangleCandidate* c = list.GetHead(); c != nullptr; c = c->m_pNext) {
      EXPECT_EQ(seen[c->m_uiFace]++, 0);
      if (previous != nullptr) {
        EXPECT_FALSE(list.RanksBefore(*c, *previous));
      }
      previous = c;
    }
    const TriangleCandidate* head = list.GetHead();
    EXPECT_NEAR(head->m_dSquaredDistance, BruteForce(m, p, head->m_uiFace), 1e-9);
  }
}

TEST(PointCloudTriangleTree, AHintChangesNothingWithinReach) {
  // Whatever triangle is given as a hint, near the point or far from it,
  // the list's candidates within the head's reach are those of the search
  // without one; a positive offset or the orientation rules leave the hint
  // unused.
  const int n = 8;
  const Mesh m = MakeMesh(n);
  TriangleTree tree;
  ASSERT_EQ(tree.Build(nullptr, m.coordinates, m.triangles), 0);
  const double tolerance = 0.3;
  auto withinReach = [&](const TriangleCandidateList& list) {
    std::vector<std::pair<uint32_t, double>> out;
    const TriangleCandidate* head = list.GetHead();
    for (const TriangleCandidate* c = head; c != nullptr; c = c->m_pNext)
      if (std::sqrt(c->m_dSquaredDistance) <= std::sqrt(head->m_dSquaredDistance) + tolerance)
        out.emplace_back(c->m_uiTriangle, c->m_dSquaredDistance);
    return out;
  };
  std::mt19937 random(3);
  std::uniform_real_distribution<double> xy(-1.0, n + 1.0), z(-0.5, 1.5);
  std::uniform_int_distribution<uint32_t> triangle(0, m.faces.GetCount() - 1);
  for (int k = 0; k < 300; ++k) {
    const double p[3] = {xy(random), xy(random), z(random)};
    for (const double offset : {0.0, 0.2}) {
      TriangleCandidateList plain(false, 0.0);
      double d2 = 0.0;
      tree.FindNearest(p, nullptr, m.coordinates, m.triangles, tolerance, offset, 0.0, plain, d2, m.faces);
      ASSERT_NE(plain.GetHead(), nullptr);
      // The best triangle itself, the tightest hint, and any other.
      for (const uint32_t hint : {plain.GetHead()->m_uiTriangle, triangle(random)}) {
        TriangleCandidateList hinted(false, 0.0);
        double hintedD2 = 0.0;
        tree.FindNearest(p, nullptr, m.coordinates, m.triangles, tolerance, offset, 0.0, hinted, hintedD2, m.faces,
                         hint);
        ASSERT_NE(hinted.GetHead(), nullptr);
        EXPECT_EQ(hintedD2, d2);
        EXPECT_EQ(withinReach(hinted), withinReach(plain)) << k << " offset " << offset << " hint " << hint;
      }
    }
  }
}

TEST(PointCloudTriangleTree, EqualDistancesRankByTheLowerFace) {
  const Mesh m = MakeMesh(2);
  TriangleTree tree;
  ASSERT_EQ(tree.Build(nullptr, m.coordinates, m.triangles), 0);
  // Above the line y = 1 that rows 0 and 1 share: both at distance 1.
  const double p[3] = {1.5, 1.0, 0.4};
  TriangleCandidateList list(false, 0.0);
  double d2 = 0.0;
  tree.FindNearest(p, nullptr, m.coordinates, m.triangles, 1e-3, 0.0, 0.0, list, d2, m.faces);
  ASSERT_NE(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetHead()->m_uiFace, 0u);
  EXPECT_NEAR(d2, 0.16, 1e-12);
}

TEST(PointCloudTriangleTree, AFaceKeepsItsNearestTriangleWithinTheRankingMargin) {
  // Squared distances 4e-9 apart, within the ranking's margin of 5e-9: the
  // margin orders faces (the lower face first), but the candidate of one
  // face is always its nearest triangle, whichever comes first; triangles
  // apart by rounding only (meeting at the nearest point) keep the first.
  auto candidate = [](uint32_t triangle, uint32_t face, double d2) {
    TriangleCandidate c;
    c.m_uiTriangle = triangle;
    c.m_uiFace = face;
    c.m_dSquaredDistance = c.m_dAdjusted = d2;
    return c;
  };
  struct Case {
    const char* what;
    TriangleCandidate first, second;
    uint32_t headTriangle;
  } cases[] = {
      {"the nearer second", candidate(1, 0, 1e-6 + 4e-9), candidate(2, 0, 1e-6), 2},
      {"the nearer first", candidate(1, 0, 1e-6), candidate(2, 0, 1e-6 + 4e-9), 1},
      {"two faces: the lower face first", candidate(1, 1, 1e-6), candidate(2, 0, 1e-6 + 4e-9), 2},
      {"equal: the first kept", candidate(1, 0, 1e-6), candidate(2, 0, 1e-6), 1},
      {"apart by rounding only: the first kept", candidate(1, 0, 1e-6), candidate(2, 0, 1e-6 * (1 - 1e-14)), 1},
  };
  for (const Case& c : cases) {
    TriangleCandidateList list(false, 0.0);
    list.InsertOrImprove(c.first);
    list.InsertOrImprove(c.second);
    ASSERT_NE(list.GetHead(), nullptr) << c.what;
    EXPECT_EQ(list.GetHead()->m_uiTriangle, c.headTriangle) << c.what;
  }
}

TEST(PointCloudTriangleTree, OffsetAndOrientation) {
  TriangleCandidateList list(false, 0.0);
  // Offset 2 with a triangle at distance 1.5: adjusted value 0.25.
  const Mesh m = MakeMesh(1);
  TriangleTree tree;
  ASSERT_EQ(tree.Build(nullptr, m.coordinates, m.triangles), 0);
  const double p[3] = {0.5, 0.25, -1.5};
  double d2 = 0.0;
  tree.FindNearest(p, nullptr, m.coordinates, m.triangles, 1e-3, 2.0, 0.0, list, d2, m.faces);
  ASSERT_NE(list.GetHead(), nullptr);
  // Each candidate's adjusted value is its distance error squared; a face's
  // candidate is its triangle whose distance comes nearest the offset (the
  // sheet z = 0 is 1.5 away at its nearest triangle, 0.25; its other
  // triangle, a little farther, comes nearer 2).
  for (const TriangleCandidate* c = list.GetHead(); c != nullptr; c = c->m_pNext) {
    const double d = std::sqrt(c->m_dSquaredDistance);
    EXPECT_NEAR(c->m_dAdjusted, (d - 2.0) * (d - 2.0), 1e-12);
  }
  EXPECT_LE(list.GetHead()->m_dAdjusted, 0.25);
  EXPECT_EQ(list.GetHead()->m_bBehind, 1);  // below the sheet facing +z

  // Orientation on: between the two sheets the point prefers the sheet
  // whose normal faces it; the sheet at z = 1 faces down, towards it.
  const double q[3] = {0.5, 0.25, 0.4};
  TriangleCandidateList oriented(true, 4.0);
  tree.FindNearest(q, nullptr, m.coordinates, m.triangles, 1e-3, 0.0, 2.0, oriented, d2, m.faces);
  ASSERT_NE(oriented.GetHead(), nullptr);
  // Both face the point (z = 0 faces up, z = 1 faces down): the nearer wins.
  EXPECT_EQ(oriented.GetHead()->m_uiFace, 0u);
  const double normal[3] = {0.0, 0.0, -1.0};  // a point normal looking down
  TriangleCandidateList withNormal(true, 4.0);
  tree.FindNearest(q, normal, m.coordinates, m.triangles, 1e-3, 0.0, 2.0, withNormal, d2, m.faces);
  ASSERT_NE(withNormal.GetHead(), nullptr);
  EXPECT_EQ(withNormal.GetHead()->m_uiFace, 1u);  // the sheet whose normal agrees
}

TEST(PointCloudTriangleTree, DefaultRecordAndSideClasses) {
  QmProjectPointCloudResult r;
  EXPECT_EQ(r.m_dDistance, DBL_MAX);
  EXPECT_EQ(r.m_dSurfaceDistance, DBL_MAX);
  EXPECT_EQ(r.GetSideClass(), 0);
  EXPECT_EQ(r.m_uiItem, 0xFFFFFFFFu);
  EXPECT_EQ(r.m_pNext, nullptr);
  struct Case {
    double side;
    int cls;
  } cases[] = {{-1e-13, 1}, {-1e-12, 3}, {0.5, 2}, {0.0, 1}};
  for (const Case& c : cases) {
    r.m_dSide = c.side;
    EXPECT_EQ(r.GetSideClass(), c.cls) << c.side;
  }
  TriangleTree empty;
  TriangleCandidateList list(false, 0.0);
  double d2 = 0.0;
  const double p[3] = {0, 0, 0};
  QmTArray<float> none;
  QmTArray<unsigned int> noTriangles, noFaces;
  empty.FindNearest(p, nullptr, none, noTriangles, 1e-3, 0.0, 0.0, list, d2, noFaces);
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_TRUE(std::isinf(d2));
}

}  // namespace

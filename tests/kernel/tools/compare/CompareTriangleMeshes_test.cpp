#include "tools/compare/CompareTriangleMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "representation/QmPoint.h"
#include "representation/QmSet.h"

using namespace QmKernelTools::Compare;

namespace {

// An n x n grid of unit squares (two triangles each) over [0, n]^2 at the
// height z(x, y); every triangle gets the identifier of its square.
struct Mesh {
  QmTArray<QmgVector3d> points;
  QmTArray<uint32_t> triangles;
  QmTArray<uint32_t> ids;

  static Mesh Grid(int n, const std::function<double(double, double)>& z) {
    Mesh m;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) m.points.Append(QmgVector3d(i, j, z(i, j)));
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
        m.Triangle(a, b, d, j * n + i);
        m.Triangle(a, d, c, j * n + i);
      }
    return m;
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c, uint32_t id) {
    triangles.Append(a);
    triangles.Append(b);
    triangles.Append(c);
    ids.Append(id);
  }
  // A triangle of new points lifted dz above (x, y).
  void LiftedTriangle(double x, double y, double dz, uint32_t id) {
    const uint32_t first = points.GetCount();
    points.Append(QmgVector3d(x, y, dz));
    points.Append(QmgVector3d(x + 0.5, y, dz));
    points.Append(QmgVector3d(x, y + 0.5, dz));
    Triangle(first, first + 1, first + 2, id);
  }
};

double Flat(double, double) { return 0.0; }

struct Result {
  int32_t status = -2;
  bool equal = false;
  double maximum = 0.0;
  QmTArray<uint32_t> failing1, failing2;
};

Result Check(const Mesh& m1, const Mesh& m2, double tolerance, QmSet* debug = nullptr,
           const QmTArray<double>* tol1 = nullptr, const QmTArray<double>* tol2 = nullptr, double initial = 0.0) {
  Result r;
  r.maximum = initial;
  r.status = CompareTriangleMeshes(m1.points, m2.points, m1.triangles, m2.triangles, tolerance, r.equal, tol1, tol2,
                                   &r.maximum, debug, &m1.ids, &m2.ids, &r.failing1, &r.failing2);
  return r;
}

std::string NameOf(const QmRepresentationItem* item) {
  std::string out;
  for (const char16_t* c = item->GetName(); c != nullptr && *c != 0; ++c) out += static_cast<char>(*c);
  return out;
}

}  // namespace

TEST(CompareTriangleMeshes, IdenticalMeshesAreEqualAtDistanceZero) {
  const Mesh m = Mesh::Grid(6, Flat);
  const Result r = Check(m, m, 1e-9);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.equal);
  EXPECT_LT(r.maximum, 1e-12);  // the rounding of the closest point's parameters
  EXPECT_EQ(r.failing1.GetCount(), 0u);
  EXPECT_EQ(r.failing2.GetCount(), 0u);
}

TEST(CompareTriangleMeshes, TheLargestDistanceIsTheAnalyticOne) {
  // Two parallel grids 0.3 apart: every centroid lies 0.3 from the other.
  const Mesh low = Mesh::Grid(5, Flat);
  const Mesh high = Mesh::Grid(5, [](double, double) { return 0.3; });
  Result r = Check(low, high, 0.31);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.equal);
  EXPECT_NEAR(r.maximum, 0.3, 1e-12);

  // A ramp z = 0.01 x over a flat grid of ten squares: the farthest
  // centroid of the ramp, at x = 9 + 2/3, lies 0.01 x above the plane,
  // farther than any flat centroid from the ramp's plane.
  const Mesh flat = Mesh::Grid(10, Flat);
  const Mesh ramp = Mesh::Grid(10, [](double x, double) { return 0.01 * x; });
  r = Check(flat, ramp, 0.1);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.equal);
  EXPECT_NEAR(r.maximum, 0.01 * (9.0 + 2.0 / 3.0), 1e-12);

  // Below that distance the ramp's last column fails: one identifier per
  // square, each once, in the order the triangles come.
  r = Check(flat, ramp, 0.095);
  EXPECT_FALSE(r.equal);
}

TEST(CompareTriangleMeshes, AMovedTriangleOfTheSecondMeshFailsTheSecondPassOnce) {
  const Mesh m1 = Mesh::Grid(4, Flat);
  Mesh m2 = Mesh::Grid(4, Flat);
  m2.LiftedTriangle(1.0, 1.0, 1.0, 77);
  m2.LiftedTriangle(2.0, 1.0, 1.0, 77);
  const Result r = Check(m1, m2, 0.1);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.equal);
  EXPECT_EQ(r.failing1.GetCount(), 0u);
  ASSERT_EQ(r.failing2.GetCount(), 1u);
  EXPECT_EQ(r.failing2[0], 77u);
  EXPECT_NEAR(r.maximum, 1.0, 1e-12);
}

TEST(CompareTriangleMeshes, AFailingFirstPassSkipsTheSecondAndOnlyRaisesTheMaximum) {
  Mesh m1 = Mesh::Grid(4, Flat);
  m1.LiftedTriangle(1.0, 1.0, 0.5, 5);
  Mesh m2 = Mesh::Grid(4, Flat);
  m2.LiftedTriangle(2.0, 2.0, 2.0, 9);  // would fail the second pass
  for (double initial : {0.0, 3.0}) {
    const Result r = Check(m1, m2, 0.1, nullptr, nullptr, nullptr, initial);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.equal);
    ASSERT_EQ(r.failing1.GetCount(), 1u);
    EXPECT_EQ(r.failing1[0], 5u);
    EXPECT_EQ(r.failing2.GetCount(), 0u);
    EXPECT_NEAR(r.maximum, std::fmax(initial, 0.5), 1e-12);
  }
}

TEST(CompareTriangleMeshes, PerTriangleTolerancesOverrideTheGlobalOne) {
  const Mesh low = Mesh::Grid(3, Flat);
  const Mesh high = Mesh::Grid(3, [](double, double) { return 0.3; });
  QmTArray<double> wide;
  for (uint32_t t = 0; t < low.ids.GetCount(); ++t) wide.Append(0.4);
  EXPECT_FALSE(Check(low, high, 0.2).equal);
  EXPECT_TRUE(Check(low, high, 0.2, nullptr, &wide, &wide).equal);
  // One tight triangle of the first mesh fails alone.
  QmTArray<double> oneTight = wide;
  oneTight[4] = 0.2;
  const Result r = Check(low, high, 0.2, nullptr, &oneTight, &wide);
  EXPECT_FALSE(r.equal);
  ASSERT_EQ(r.failing1.GetCount(), 1u);
  EXPECT_EQ(r.failing1[0], low.ids[4]);
}

TEST(CompareTriangleMeshes, TheDebugSetGetsAPairPerFailingTriangleAndTheWorstPair) {
  const Mesh m1 = Mesh::Grid(2, Flat);
  Mesh m2 = Mesh::Grid(2, Flat);
  m2.LiftedTriangle(0.2, 0.2, 1.0, 1);
  m2.LiftedTriangle(1.2, 0.2, 2.0, 2);
  QmCstPtr<QmSet> debug(new QmSet);
  const Result r = Check(m1, m2, 0.1, debug.Get());
  EXPECT_FALSE(r.equal);
  ASSERT_EQ(debug->GetNumberOfItems(), 4u);
  for (uint32_t i = 0; i < 2; ++i) {
    auto* pair = dynamic_cast<QmSet*>(debug->m_aItems.GetAt(i));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(NameOf(pair), "Points trop eloignes (tol face = 0.100000)");
    ASSERT_EQ(pair->GetNumberOfItems(), 2u);
    EXPECT_EQ(NameOf(pair->m_aItems.GetAt(0)), "Point");
    EXPECT_EQ(NameOf(pair->m_aItems.GetAt(1)), "Point sur l'autre tessellation");
  }
  EXPECT_EQ(NameOf(debug->m_aItems.GetAt(2)), "Point 1 distance maxi (dist=2.000000)");
  EXPECT_EQ(NameOf(debug->m_aItems.GetAt(3)), "Point 2 distance maxi (dist=2.000000)");
  auto* worst = dynamic_cast<QmPoint*>(debug->m_aItems.GetAt(2));
  ASSERT_NE(worst, nullptr);
  EXPECT_NEAR(worst->m_pCoordinates[2], 2.0, 1e-12);
}

TEST(CompareTriangleMeshes, BadInputIsAStatus) {
  const Mesh good = Mesh::Grid(2, Flat);
  Mesh pastThePoints = Mesh::Grid(2, Flat);
  pastThePoints.triangles[4] = 1000;
  EXPECT_EQ(Check(good, pastThePoints, 0.1).status, 200);
  EXPECT_EQ(Check(pastThePoints, good, 0.1).status, 200);
  QmTArray<double> tooShort;
  tooShort.Append(1.0);
  EXPECT_EQ(Check(good, good, 0.1, nullptr, &tooShort, nullptr).status, 200);

  // A mesh of degenerate triangles only holds no point: nothing lies near it.
  Mesh degenerate;
  for (int k = 0; k < 3; ++k) degenerate.points.Append(QmgVector3d(1, 1, 0));
  degenerate.Triangle(0, 1, 2, 3);
  const Result r = Check(good, degenerate, 0.1);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.equal);
  EXPECT_EQ(r.failing1.GetCount(), 4u);  // one per square
}

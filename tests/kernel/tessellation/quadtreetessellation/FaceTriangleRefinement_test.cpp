// A split the refinement refuses leaves no point in the face's pool: a
// point left there would be found again by its parameters as "a point
// there already", and every later pass, the projected refinement's and
// the next refinement's on the same pool, would skip the edge it lies on.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "QmSampleBodies.h"
#include "qmkgeom/QmgCylinder.h"
#include "tessellation/quadtreetessellation/FaceTriangleRefinement.h"
#include "tessellation/quadtreetessellation/RefinementTriangleShape.h"

namespace {

namespace qt = kernel::tessellation::quadtreetessellation;
using QmKernel::Tessellation::TriangleIndices;

TEST(FaceTriangleRefinement, ARefusedSplitLeavesTheEdgeToALaterRefinement) {
  // A cylinder of radius 10; the edge from 0 to 60 degrees at height 0
  // sags 1.34 below the surface. Above it a tall triangle; below it, in the
  // first refinement, a sliver whose far corner lies a thousandth below
  // the edge's middle, so that its pieces would have next to no area and
  // the split is refused; in the second, a tall triangle again.
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 10.0,
                                &cylinder),
            0);
  const QmgDomain whole = cylinder->GetDomain();
  const auto at = [&](double degrees, double height) {
    return QmgVector2d(whole.m_min.m_dX + degrees / 360.0 * (whole.m_max.m_dX - whole.m_min.m_dX), height);
  };
  qt::PoolOfEvaluatedSurfacePoint pool;
  uint32_t a = 0, b = 0, c = 0, sliver = 0, tall = 0;
  for (const auto& [uv, index] : {std::pair{at(0, 0), &a}, std::pair{at(60, 0), &b}, std::pair{at(30, 5), &c},
                                  std::pair{at(30, -0.001), &sliver}, std::pair{at(30, -5), &tall}})
    ASSERT_EQ(pool.AddPoint(uv, *cylinder, *index, qt::refinement::kNormalTolerance), 0);
  const size_t given = pool.Size();
  const auto pair = [&](uint32_t below) {
    qt::FaceTriangles t;
    for (const auto& [x, y, z] : {std::array{a, b, c}, std::array{b, a, below}}) {
      t.emplace_back(0, TriangleIndices::kNone, x, y, z);
      t.back().SetNormalIndices(x, y, z);
    }
    return t;
  };
  const double chord = 0.5;

  qt::FaceTriangles first = pair(sliver);
  double left = 0.0;
  ASSERT_EQ(qt::RefineFaceTrianglesByChord(first, pool, *cylinder, chord, &left), 0);
  // Every point the refinement added is a corner of its triangles.
  std::set<uint32_t> corners;
  for (const TriangleIndices& t : first)
    for (const uint32_t p : t.GetPointIndices()) corners.insert(p);
  for (uint32_t p = static_cast<uint32_t>(given); p < pool.Size(); ++p) EXPECT_EQ(corners.count(p), 1u) << p;

  qt::FaceTriangles second = pair(tall);
  ASSERT_EQ(qt::RefineFaceTrianglesByChord(second, pool, *cylinder, chord, &left), 0);
  EXPECT_LE(left, chord);
  // The edge is split at its middle.
  const QmgVector2d middle = at(30, 0);
  bool split = false;
  for (const TriangleIndices& t : second)
    for (const uint32_t p : t.GetPointIndices())
      split = split || (std::fabs(pool[p].uv.m_dX - middle.m_dX) < 1e-9 && std::fabs(pool[p].uv.m_dY) < 1e-9);
  EXPECT_TRUE(split);
}

}  // namespace

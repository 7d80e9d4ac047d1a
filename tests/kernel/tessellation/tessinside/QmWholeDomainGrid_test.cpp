// The grid of a free-form face covered over its whole domain: on a twisted
// patch whose iso lines are all straight (so the probes find only their
// ends) the grid is refined until every cell's two triangles, whichever
// diagonal cuts it, keep the chord height; analytic surfaces get none.
#include "tessellation/tessinside/QmWholeDomainGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/tessellation/tessinside/FaceRecordSupport.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"

namespace {

using facetest::Request;

QmgCountedPtr<QmgBSplineSurface> TwistedPatch(double lift) {
  // Bilinear: three corners flat, the fourth lifted.
  const double knots[4] = {0, 0, 1, 1};
  const QmgVector3d net[4] = {QmgVector3d(0, 0, 0), QmgVector3d(0, 1, 0), QmgVector3d(1, 0, 0),
                              QmgVector3d(1, 1, lift)};
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(1, 1, 2, 2, knots, knots, net, nullptr, &s), 0u);
  return s;
}

// The largest distance of a cell's centre from the middles of its two
// diagonals' chords.
double WorstCellSag(const QmgSurface& surface, const std::vector<double>& u, const std::vector<double>& v) {
  double worst = 0.0;
  auto at = [&](double a, double b) {
    QmgVector3d p;
    EXPECT_EQ(surface.Evaluate(QmgVector2d(a, b), &p), 0u);
    return p;
  };
  for (size_t j = 0; j + 1 < v.size(); ++j)
    for (size_t i = 0; i + 1 < u.size(); ++i) {
      const QmgVector3d c = at(0.5 * (u[i] + u[i + 1]), 0.5 * (v[j] + v[j + 1]));
      const QmgVector3d d1 = (at(u[i], v[j]) + at(u[i + 1], v[j + 1])) * 0.5;
      const QmgVector3d d2 = (at(u[i + 1], v[j]) + at(u[i], v[j + 1])) * 0.5;
      worst = std::max({worst, std::sqrt((c - d1).SquaredLength()), std::sqrt((c - d2).SquaredLength())});
    }
  return worst;
}

TEST(QmWholeDomainGrid, TwistedPatchesGetCellsWithinTheChordHeight) {
  for (const double lift : {0.2, 1.0, 3.0}) {
    for (const double chord : {0.02, 0.005}) {
      SCOPED_TRACE(testing::Message() << "lift " << lift << " chord " << chord);
      auto patch = TwistedPatch(lift);
      std::vector<double> u, v;
      ASSERT_TRUE(ComputeWholeDomainGrid(*patch, patch->GetDomain(), Request(chord, 40.0), u, v));
      ASSERT_GE(u.size(), 3u);
      ASSERT_GE(v.size(), 3u);
      EXPECT_LE(u.size(), kMaxWholeDomainGridLines);
      EXPECT_TRUE(std::is_sorted(u.begin(), u.end()) && std::is_sorted(v.begin(), v.end()));
      EXPECT_EQ(u.front(), 0.0);
      EXPECT_EQ(u.back(), 1.0);
      EXPECT_LE(WorstCellSag(*patch, u, v), chord * (1 + 1e-9));
      // Not needlessly fine: the cells together stay within a few times
      // what the twist needs (the sag of a cell falls with its area).
      const double needed = lift / 4.0 / chord;
      EXPECT_LE(double(u.size() - 1) * double(v.size() - 1), 8.0 * needed + 16.0);
    }
  }
}

TEST(QmWholeDomainGrid, AnalyticSurfacesAndUnusableRequestsGetNoGrid) {
  QmgCountedPtr<QmgSurface> plane, sphere;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  std::vector<double> u, v;
  EXPECT_FALSE(ComputeWholeDomainGrid(*plane, QmgDomain(0, 0, 1, 1), Request(0.01, 40.0), u, v));
  EXPECT_FALSE(ComputeWholeDomainGrid(*sphere, sphere->GetDomain(), Request(0.01, 40.0), u, v));
  auto patch = TwistedPatch(1.0);
  for (const double chord : {0.0, -1.0, std::nan("")}) {
    EXPECT_FALSE(ComputeWholeDomainGrid(*patch, patch->GetDomain(), Request(chord, 40.0), u, v));
    EXPECT_TRUE(u.empty() && v.empty());
  }
}

}  // namespace

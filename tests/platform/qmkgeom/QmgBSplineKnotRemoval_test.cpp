// Removal of coincident control points of B-spline surfaces: a knot of
// multiplicity degree + 1 at which the surface is continuous goes, with
// one of its two equal rows, and the surface stays the same point for
// point; where the rows differ nothing changes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmgBSplineSurface.h"

using qmgsurftest::Dist;

namespace {

// Two bicubic patches joined along u = 0.5 (knot of multiplicity 4):
// rows 0-3 the first, rows 4-7 the second; continuous when row 4 repeats
// row 3. transpose: the join runs along v instead.
QmgCountedPtr<QmgBSplineSurface> TwoPatches(bool continuous, bool rational, bool transpose) {
  std::vector<QmgVector3d> points;
  std::vector<double> weights;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) {
      const int row = (continuous && i == 4) ? 3 : i;
      const double x = row <= 3 ? row : row - 1.0, z = std::sin(0.7 * row + 0.4 * j);
      points.emplace_back(x, j, z + (continuous || i < 4 ? 0.0 : 0.5));
      weights.push_back(1.0 + 0.1 * ((row + j) % 3));
    }
  const double join[12] = {0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1};
  const double plain[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  std::vector<QmgVector3d> net = points;
  std::vector<double> w = weights;
  if (transpose) {
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 4; ++j) {
        net[j * 8 + i] = points[i * 4 + j];
        w[j * 8 + i] = weights[i * 4 + j];
      }
  }
  QmgCountedPtr<QmgBSplineSurface> s;
  const uint32_t status =
      transpose ? QmgBSplineSurface::CreateWithFullKnots(3, 3, 4, 8, plain, join, net.data(), rational ? w.data() : nullptr, &s)
                : QmgBSplineSurface::CreateWithFullKnots(3, 3, 8, 4, join, plain, net.data(), rational ? w.data() : nullptr, &s);
  EXPECT_EQ(status, 0u);
  return s;
}

void ExpectSameSurface(const QmgSurface& a, const QmgSurface& b) {
  const QmgDomain d = a.GetDomain();
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 6; ++j) {
      const QmgVector2d uv(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * i / 20,
                           d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * j / 6);
      QmgVector3d p, q;
      ASSERT_EQ(a.Evaluate(uv, &p), 0u);
      ASSERT_EQ(b.Evaluate(uv, &q), 0u);
      EXPECT_LE(Dist(p, q), 1e-12) << i << "," << j;
    }
}

}  // namespace

TEST(QmgBSplineKnotRemoval, AContinuousJoinLosesItsDuplicateRow) {
  for (bool rational : {false, true})
    for (bool transpose : {false, true}) {
      SCOPED_TRACE(std::string(rational ? "rational" : "plain") + (transpose ? ", along v" : ", along u"));
      QmgCountedPtr<QmgBSplineSurface> s = TwoPatches(true, rational, transpose);
      QmgCountedPtr<QmgBSplineSurface> before(static_cast<QmgBSplineSurface*>(s->Clone()));
      uint32_t removed = 99;
      ASSERT_EQ(s->RemoveCoincidentControlPoints(-1.0, &removed), 0u);
      EXPECT_EQ(removed, 1u);
      const int d = transpose ? 1 : 0;
      EXPECT_EQ(s->m_uiCount[d], 7u);
      EXPECT_EQ(s->m_knots[d].Count(), 11u);
      EXPECT_EQ(s->Validate(), 0u);
      ExpectSameSurface(*before, *s);
      // Nothing more to remove.
      ASSERT_EQ(s->RemoveCoincidentControlPoints(-1.0, &removed), 0u);
      EXPECT_EQ(removed, 0u);
    }
}

TEST(QmgBSplineKnotRemoval, DifferentRowsOrNoJoinStayAsTheyAre) {
  QmgCountedPtr<QmgBSplineSurface> broken = TwoPatches(false, false, false);
  uint32_t removed = 99;
  ASSERT_EQ(broken->RemoveCoincidentControlPoints(1e-9, &removed), 0u);
  EXPECT_EQ(removed, 0u);
  EXPECT_EQ(broken->m_uiCount[0], 8u);
  // A bad tolerance is refused.
  EXPECT_NE(broken->RemoveCoincidentControlPoints(std::nan(""), &removed), 0u);
}

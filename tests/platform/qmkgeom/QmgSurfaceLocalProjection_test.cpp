// The Newton search of a local projection onto a B-spline surface ends on
// the foot: from starts near and far in the parameters (across the bowl,
// where full steps overshoot and are damped), for points on the surface
// and off it along its normal, on a net by the origin and on the
// same net moved far from it (where the distance's rounding is coarser
// than the last steps, which the search must stop short of without
// stopping short of the foot), and, told the distance the caller needs the
// foot to, ends within it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmkgeom/QmgBSplineSurface.h"

namespace {

// A bicubic bowl over [0, 3] x [0, 3] (one interior knot each way), about
// 30 across, moved by offset.
QmgCountedPtr<QmgBSplineSurface> Bowl(const QmgVector3d& offset) {
  const std::vector<double> knots = {0, 0, 0, 0, 1.5, 3, 3, 3, 3};
  std::vector<QmgVector3d> points;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      const double x = 7.5 * i - 15.0, y = 7.5 * j - 15.0;
      points.push_back(offset + QmgVector3d(x, y, 0.02 * (x * x + y * y) + 0.01 * x * y));
    }
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(3, 3, 5, 5, knots.data(), knots.data(), points.data(), nullptr, &s),
            0u);
  return s;
}

TEST(QmgSurfaceLocalProjection, NewtonEndsOnTheFoot) {
  struct Case {
    const char* name;
    QmgVector3d offset;
    QmgVector2d foot;
    double off;   // along the unit normal at the foot
    QmgVector2d start;
  };
  const QmgVector3d near(0, 0, 0), far(40000, -25000, 12000);
  const Case cases[] = {
      {"on, started at the foot", near, {1.2, 1.7}, 0.0, {1.2, 1.7}},
      {"on, started close", near, {1.2, 1.7}, 0.0, {1.2 + 1e-7, 1.7 - 1e-7}},
      {"on, started a tenth off", near, {0.4, 2.6}, 0.0, {0.5, 2.5}},
      {"above, started a third off", near, {2.1, 0.8}, 0.5, {1.8, 1.1}},
      {"below, started a third off", near, {2.1, 0.8}, -0.5, {2.4, 0.5}},
      {"far, on, started at the foot", far, {1.2, 1.7}, 0.0, {1.2, 1.7}},
      {"far, on, started close", far, {1.2, 1.7}, 0.0, {1.2 - 1e-7, 1.7 + 1e-7}},
      {"far, on, started a tenth off", far, {0.4, 2.6}, 0.0, {0.5, 2.5}},
      {"far, above, started a third off", far, {2.1, 0.8}, 0.5, {1.8, 1.1}},
      {"far, below, started a third off", far, {2.1, 0.8}, -0.5, {2.4, 0.5}},
      {"above, started across the bowl", near, {1.9, 1.2}, 4.0, {0.3, 2.8}},
      {"far, above, started across the bowl", far, {1.9, 1.2}, 4.0, {0.3, 2.8}},
      {"below, started at a corner", near, {1.0, 2.0}, -3.0, {3.0, 0.0}},
  };
  for (const Case& c : cases) {
    const QmgCountedPtr<QmgBSplineSurface> s = Bowl(c.offset);
    ASSERT_TRUE(s) << c.name;
    // The table of order 2: the point, then d/dv at 1 and d/du at 3.
    QmgVector3d d[9];
    ASSERT_EQ(s->EvaluateDerivativesAt(c.foot, 2, nullptr, 0, d), 0u) << c.name;
    QmgVector3d normal = d[3].Cross(d[1]);
    normal = normal * (1.0 / std::sqrt(normal.SquaredLength()));
    const QmgVector3d point = d[0] + normal * c.off;
    uint8_t found = 0;
    QmgSurfacePointResult r;
    ASSERT_EQ(s->ProjectPointLocalOfSize(s->GetCharacteristicSize(), nullptr, point, c.start, nullptr, &found, &r), 0u)
        << c.name;
    EXPECT_EQ(found, 1) << c.name;
    EXPECT_NEAR(r.m_dU, c.foot.m_dX, 1e-9) << c.name;
    EXPECT_NEAR(r.m_dV, c.foot.m_dY, 1e-9) << c.name;
    EXPECT_NEAR(r.m_dDistance, std::fabs(c.off), 1e-9) << c.name;
    EXPECT_LE(std::sqrt((r.m_point - d[0]).SquaredLength()), 1e-8) << c.name;
    // A search told to end once its steps move the point by less than a
    // distance ends that near the foot, not at its start nor a step short
    // of it; a distance that is not positive and finite asks for the whole
    // search.
    for (const double settled : {1e-6, 1e-3}) {
      QmgSurfacePointResult e;
      ASSERT_EQ(s->ProjectPointLocalOfSize(s->GetCharacteristicSize(), nullptr, point, c.start, nullptr, &found, &e,
                                           settled),
                0u)
          << c.name;
      EXPECT_EQ(found, 1) << c.name << " settled " << settled;
      EXPECT_LE(std::sqrt((e.m_point - d[0]).SquaredLength()), settled) << c.name << " settled " << settled;
      EXPECT_NEAR(e.m_dDistance, std::fabs(c.off), settled) << c.name << " settled " << settled;
    }
    for (const double whole : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
      QmgSurfacePointResult e;
      ASSERT_EQ(s->ProjectPointLocalOfSize(s->GetCharacteristicSize(), nullptr, point, c.start, nullptr, &found, &e,
                                           whole),
                0u)
          << c.name;
      EXPECT_EQ(e.m_dU, r.m_dU) << c.name << " settled " << whole;
      EXPECT_EQ(e.m_dV, r.m_dV) << c.name << " settled " << whole;
    }
  }
}

}  // namespace

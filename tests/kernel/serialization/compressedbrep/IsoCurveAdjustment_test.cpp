// Fitting the copy of an iso face's known side onto its far side: circles
// moved along their axis, re-centred on a surface axis or turned about it,
// other curves replaced by the segment between the far corners.
#include <gtest/gtest.h>

#include <cmath>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/compressedbrep/QmVJIsoCurveAdjustment.h"

namespace {

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// A circle about the z axis at height h, or (meridian) in the xz plane
// centred at (c, 0, 0).
QmgCountedPtr<QmgCurve> Parallel(double radius, double h) {
  QmgAxis2Placement frame;
  frame.m_origin = QmgVector3d(0, 0, h);
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateCircleCurve(frame, radius, &curve, 0.0, 90.0, 3);
  return curve;
}

QmgCountedPtr<QmgCurve> Meridian(double centre, double radius) {
  QmgAxis2Placement frame;
  frame.m_origin = QmgVector3d(centre, 0, 0);
  frame.m_xAxis = QmgVector3d(1, 0, 0);
  frame.m_yAxis = QmgVector3d(0, 0, 1);
  frame.m_zAxis = QmgVector3d(0, -1, 0);
  frame.Update();
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateCircleCurve(frame, radius, &curve, 0.0, 90.0, 3);
  return curve;
}

QmgVector3d Start(const QmgCurve& curve) {
  QmgVector3d p;
  curve.EvaluatePoint(curve.GetInterval().m_dMin, &p);
  return p;
}

TEST(IsoCurveAdjustment, ConeSidesAreFittedOrReplacedBySegments) {
  const struct {
    const char* name;
    QmgVector3d p1, p2;
    double length;  // of the segment; < 0: the circle stays a circle
    QmgVector3d direction;
  } cases[] = {
      {"segment", QmgVector3d(1, 2, 3), QmgVector3d(4, 6, 3), 5.0, QmgVector3d(0.6, 0.8, 0)},
      {"coincident corners", QmgVector3d(1, 2, 3), QmgVector3d(1, 2, 3), 0.0, QmgVector3d(1, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmgCountedPtr<QmgCurve> curve;
    ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), 3, &curve), 0u);
    ASSERT_TRUE(AdjustVJConeIsoCurve(c.p1, c.p2, &curve));
    ASSERT_EQ(curve->GetType(), kQmgTypeLine);
    const QmgInterval range = curve->GetInterval();
    EXPECT_NEAR(range.m_dMin, 0.0, 1e-12);
    EXPECT_NEAR(range.m_dMax, c.length, 1e-12);
    QmgVector3d d[2];
    ASSERT_EQ(curve->Evaluate(0.0, 1e-9, 1, d), 0u);
    EXPECT_LE(Distance(d[0], c.p1), 1e-12);
    QmgVector3d unit = d[1];
    unit.Normalize();
    EXPECT_LE(Distance(unit, c.direction), 1e-12);
  }
  // A circle moves along its axis through the far corner and takes its
  // distance from the axis as radius.
  QmgCountedPtr<QmgCurve> circle = Parallel(2.0, 1.0);
  ASSERT_TRUE(AdjustVJConeIsoCurve(QmgVector3d(0, 3, 4), QmgVector3d(3, 0, 4), &circle));
  ASSERT_EQ(circle->GetType(), kQmgTypeCircle);
  EXPECT_LE(Distance(Start(*circle), QmgVector3d(3, 0, 4)), 1e-12);
}

TEST(IsoCurveAdjustment, TorusParallelsMoveAndMeridiansTurn) {
  QmgAxis2Placement axis;  // the z axis through the origin
  // A parallel between corners at heights 1 and 3 sits at height 2.
  QmgCountedPtr<QmgCurve> parallel = Parallel(4.0, 0.0);
  ASSERT_TRUE(AdjustVJRevolvedIsoCurve(axis.m_origin, axis.m_zAxis, QmgVector3d(4, 0, 0), QmgVector3d(5, 0, 1),
                                       QmgVector3d(0, 5, 3), *parallel));
  QmgAxis2Placement placement;
  double radius = 0.0;
  QmgVector3d scale;
  ASSERT_EQ(static_cast<QmgCircle*>(parallel.Get())->GetDefinition(&placement, &radius, &scale), 0u);
  EXPECT_NEAR(placement.m_origin.m_dZ, 2.0, 1e-12);
  EXPECT_NEAR(radius * scale.m_dX, (std::sqrt(26.0) + std::sqrt(26.0)) / 2.0, 1e-12);
  // A meridian turns about the axis by the angle between the half-planes
  // of the corners: a quarter turn, and half a turn for opposite sides.
  const struct {
    QmgVector3d to;
    QmgVector3d start;
  } turns[] = {
      {QmgVector3d(0, 7, 1), QmgVector3d(0, 4, 0)},
      {QmgVector3d(-7, 0, -1), QmgVector3d(-4, 0, 0)},
      {QmgVector3d(0, -2, 0), QmgVector3d(0, -4, 0)},
  };
  for (const auto& t : turns) {
    QmgCountedPtr<QmgCurve> meridian = Meridian(3.0, 1.0);
    ASSERT_TRUE(AdjustVJRevolvedIsoCurve(axis.m_origin, axis.m_zAxis, QmgVector3d(4, 0, 0), QmgVector3d(),
                                         t.to, *meridian));
    EXPECT_LE(Distance(Start(*meridian), t.start), 1e-12);
  }
  // Only circles are fitted; a degenerate axis is refused.
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), 3, &line), 0u);
  EXPECT_FALSE(AdjustVJRevolvedIsoCurve(axis.m_origin, axis.m_zAxis, QmgVector3d(), QmgVector3d(), QmgVector3d(), *line));
  EXPECT_FALSE(AdjustVJRevolvedIsoCurve(axis.m_origin, QmgVector3d(), QmgVector3d(4, 0, 0), QmgVector3d(),
                                        QmgVector3d(0, 4, 0), *parallel));
}

}  // namespace

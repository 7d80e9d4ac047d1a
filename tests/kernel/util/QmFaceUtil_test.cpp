// Curve end points and the joints of parameter-space curves in a loop.
#include "util/QmFaceUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/TPrintFunctions.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgPlane.h"

namespace {

// Cylinders take their angle in degrees: the seam lies at u = 0 and 360.
constexpr double kSeam = 360.0;

int g_warnings = 0;
std::u16string g_context;  // of the last warning ("-" for none)
int CountWarning(const char16_t* context, const char16_t*, ...) {
  ++g_warnings;
  g_context = context != nullptr ? context : u"-";
  return 0;
}

// Counts the warnings issued; restores the print table.
class QmFaceUtil : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = g_PrintFunctions;
    g_PrintFunctions.m_warning = &CountWarning;
    g_warnings = 0;
  }
  void TearDown() override { g_PrintFunctions = m_saved; }

  TPrintFunctions m_saved;
};

// The plane z = 0 with (u, v) = (x, y).
QmgCountedPtr<QmgSurface> Plane() {
  QmgCountedPtr<QmgSurface> plane;
  QmgPlane::Create(QmgAxis2Placement(), &plane);
  return plane;
}

// The segment from a to b, parameter 0 to 1.
QmgLine Segment(const QmgVector3d& a, const QmgVector3d& b) {
  const QmgInterval unit(0.0, 1.0);
  return QmgLine(a, QmgVector3d(b.m_dX - a.m_dX, b.m_dY - a.m_dY, b.m_dZ - a.m_dZ), &unit);
}

void ExpectPoint(const QmgVector3d& got, const QmgVector3d& want) {
  EXPECT_NEAR(got.m_dX, want.m_dX, 1e-12);
  EXPECT_NEAR(got.m_dY, want.m_dY, 1e-12);
  EXPECT_NEAR(got.m_dZ, want.m_dZ, 1e-12);
}

TEST_F(QmFaceUtil, CurveEndPointsFollowTheReversedFlag) {
  const QmgInterval own(1.0, 3.0);
  const QmgLine line(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), &own);
  const QmgInterval given(1.5, 2.5);
  struct Case {
    uint8_t flag;
    const QmgInterval* interval;
    double start, end;
  };
  const Case cases[] = {
      {0, nullptr, 1.0, 3.0}, {1, nullptr, 3.0, 1.0}, {2, nullptr, 1.0, 3.0},  // 2: orientation not set
      {255, nullptr, 1.0, 3.0}, {0, &given, 1.5, 2.5}, {1, &given, 2.5, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flag));
    QmgVector3d start(9, 9, 9), end(9, 9, 9);
    EXPECT_EQ(ComputeCurveStartPoint(line, c.flag, start, c.interval), 0u);
    EXPECT_EQ(ComputeCurveEndPoint(line, c.flag, end, c.interval), 0u);
    ExpectPoint(start, QmgVector3d(c.start, 0, 0));
    ExpectPoint(end, QmgVector3d(c.end, 0, 0));
  }
}

TEST_F(QmFaceUtil, NearerPoint) {
  struct Case {
    const char* what;
    QmgVector3d a, b;
    double tolerance;
    bool aIsNearer;
    int32_t status;
  };
  const QmgVector3d p(0, 0, 0);
  const Case cases[] = {
      {"a nearer, within", {0.5, 0, 0}, {2, 0, 0}, 1.0, true, 0},
      {"b nearer, within", {2, 0, 0}, {0, 0.5, 0}, 1.0, false, 0},
      {"a tie goes to a", {0, 0, 0.5}, {0.5, 0, 0}, 1.0, true, 0},
      {"beyond the tolerance", {3, 0, 0}, {4, 0, 0}, 1.0, true, -1},
      {"tolerance equal to the distance", {1, 0, 0}, {4, 0, 0}, 1.0, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool aIsNearer = !c.aIsNearer;
    EXPECT_EQ(FindNearerPoint(p, c.a, c.b, c.tolerance, aIsNearer), c.status);
    EXPECT_EQ(aIsNearer, c.aIsNearer);
  }
}

TEST_F(QmFaceUtil, NearestEndPair) {
  struct Case {
    const char* what;
    QmgVector3d a, b;
    bool withP2, withA;
    int32_t status;
  };
  // p1 at the origin, p2 at (10, 0, 0).
  const QmgVector3d p1(0, 0, 0), p2(10, 0, 0);
  const Case cases[] = {
      {"p1 and a", {0.1, 0, 0}, {5, 0, 0}, false, true, 0},
      {"p1 and b", {5, 0, 0}, {0, 0.1, 0}, false, false, 0},
      {"p2 and a", {10.1, 0, 0}, {5, 0, 0}, true, true, 0},
      {"p2 and b", {5, 0, 0}, {10, 0.1, 0}, true, false, 0},
      {"a tie takes the earlier pair", {0.5, 0, 0}, {10.5, 0, 0}, false, true, 0},
      {"too far apart, a tie again", {5, 0, 0}, {5, 1, 0}, false, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool withP2 = !c.withP2, withA = !c.withA;
    EXPECT_EQ(FindNearestEndPair(p1, p2, c.a, c.b, 1.0, withP2, withA), c.status);
    EXPECT_EQ(withP2, c.withP2);
    EXPECT_EQ(withA, c.withA);
  }
}

TEST_F(QmFaceUtil, NextCurveOnAPlane) {
  const QmgCountedPtr<QmgSurface> planeHolder = Plane();
  ASSERT_NE(planeHolder.Get(), nullptr);
  const QmgSurface& plane = *planeHolder;
  const QmgLine curve = Segment({0, 0, 0}, {1, 0, 0});
  struct Case {
    const char* what;
    QmgVector3d at;
    bool forward;
    QmgVector3d next;
    int warnings;
  };
  const Case cases[] = {
      {"at the start", {0, 0, 0}, true, {1, 0, 0}, 0},
      {"at the end", {1, 0, 0}, false, {0, 0, 0}, 0},
      {"within the precision", {1.0005, 0, 0}, false, {0, 0, 0}, 0},
      {"open towards the end", {1.5, 0, 0}, false, {0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_warnings = 0;
    QmgVector3d point = c.at;
    EXPECT_EQ(OrientNextUVCurve(curve, plane, 1e-3, 1e-3, point), c.forward);
    ExpectPoint(point, c.next);
    EXPECT_EQ(g_warnings, c.warnings);
  }
}

TEST_F(QmFaceUtil, NextCurveWithBothEndsAtThePointRunsForward) {
  const QmgCountedPtr<QmgSurface> planeHolder = Plane();
  ASSERT_NE(planeHolder.Get(), nullptr);
  const QmgSurface& plane = *planeHolder;
  const QmgInterval one(1.0, 1.0);
  const QmgLine curve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), &one);
  QmgVector3d point(1, 0, 0);
  EXPECT_TRUE(OrientNextUVCurve(curve, plane, 1e-6, 1e-6, point));
  ExpectPoint(point, QmgVector3d(1, 0, 0));
}

TEST_F(QmFaceUtil, NextCurveAcrossASeamIsOrientedOnTheSurface) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  // The loop ends at u = 360; the next curve runs from u = 0 (the same
  // place on the surface) to u = 4. In parameter space its end is nearer.
  const QmgLine curve = Segment({0, 0.5, 0}, {4.0, 0.5, 0});
  QmgVector3d point(kSeam, 0.5, 0);
  EXPECT_TRUE(OrientNextUVCurve(curve, *cylinder, 1e-6, 1e-6, point));
  ExpectPoint(point, QmgVector3d(4.0, 0.5, 0));
  EXPECT_EQ(g_warnings, 0);
}

TEST_F(QmFaceUtil, NextCurveFromAPointThatIsNotANumber) {
  const QmgCountedPtr<QmgSurface> planeHolder = Plane();
  ASSERT_NE(planeHolder.Get(), nullptr);
  const QmgSurface& plane = *planeHolder;
  const QmgLine curve = Segment({0, 0, 0}, {1, 0, 0});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QmgVector3d point(nan, nan, nan);
  EXPECT_TRUE(OrientNextUVCurve(curve, plane, 1e-3, 1e-3, point));
  ExpectPoint(point, QmgVector3d(1, 0, 0));
}

TEST_F(QmFaceUtil, CurvePairJoints) {
  const QmgCountedPtr<QmgSurface> planeHolder = Plane();
  ASSERT_NE(planeHolder.Get(), nullptr);
  const QmgSurface& plane = *planeHolder;
  const QmgVector3d p(0, 0, 0), q(1, 0, 0), r(1, 1, 0);
  struct Case {
    const char* what;
    QmgLine curve2, curve1;
    uint8_t flag1, flag2;
    QmgVector3d free2, free1;
  };
  // curve 2 meets curve 1 at q, in the four orientations.
  const Case cases[] = {
      {"end of 2, start of 1", Segment(p, q), Segment(q, r), 1, 1, p, r},
      {"end of 2, end of 1", Segment(p, q), Segment(r, q), 1, 0, p, r},
      {"start of 2, start of 1", Segment(q, p), Segment(q, r), 0, 1, p, r},
      {"start of 2, end of 1", Segment(q, p), Segment(r, q), 0, 0, p, r},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t flag1 = 7, flag2 = 7;
    QmgVector3d free2(9, 9, 9), free1(9, 9, 9);
    double ratio = -1;
    EXPECT_EQ(OrientUVCurvePair(c.curve1, c.curve2, plane, flag1, flag2, 1e-6, 1e-6, free2, free1, ratio), 0);
    EXPECT_EQ(flag1, c.flag1);
    EXPECT_EQ(flag2, c.flag2);
    ExpectPoint(free2, c.free2);
    ExpectPoint(free1, c.free1);
    EXPECT_DOUBLE_EQ(ratio, 0.0);  // a clear joint: gap 0 against gap 1
  }
  EXPECT_EQ(g_warnings, 0);
}

TEST_F(QmFaceUtil, CurvePairRatio) {
  const QmgCountedPtr<QmgSurface> planeHolder = Plane();
  ASSERT_NE(planeHolder.Get(), nullptr);
  const QmgSurface& plane = *planeHolder;
  uint8_t flag1 = 0, flag2 = 0;
  QmgVector3d free2, free1;
  double ratio = -1;
  // Two curves closing a loop: both joints coincide, the ratio is 1.
  OrientUVCurvePair(Segment({1, 0, 0}, {0, 0, 0}), Segment({0, 0, 0}, {1, 0, 0}), plane, flag1, flag2, 1e-6, 1e-6,
                    free2, free1, ratio);
  EXPECT_DOUBLE_EQ(ratio, 1.0);
  // Curve 1 starts 0.5 after curve 2 ends; the next nearest pair is 2.5
  // apart.
  OrientUVCurvePair(Segment({2.5, 0, 0}, {5, 0, 0}), Segment({0, 0, 0}, {2, 0, 0}), plane, flag1, flag2, 1.0, 1.0,
                    free2, free1, ratio);
  EXPECT_EQ(flag1, 1);
  EXPECT_EQ(flag2, 1);
  ExpectPoint(free2, QmgVector3d(0, 0, 0));
  ExpectPoint(free1, QmgVector3d(5, 0, 0));
  EXPECT_DOUBLE_EQ(ratio, 0.5 / 2.5);
  EXPECT_EQ(g_warnings, 0);
  // The same gap beyond the precision and the minimum: the surface decides
  // and the open face is reported.
  OrientUVCurvePair(Segment({2.5, 0, 0}, {5, 0, 0}), Segment({0, 0, 0}, {2, 0, 0}), plane, flag1, flag2, 0.1, 0.1,
                    free2, free1, ratio);
  EXPECT_EQ(flag1, 1);
  EXPECT_EQ(flag2, 1);
  EXPECT_EQ(g_warnings, 1);
  EXPECT_EQ(g_context, u"-") << "no item given, none named";
  // A caller that has the item's name has the warning name it.
  OrientUVCurvePair(Segment({2.5, 0, 0}, {5, 0, 0}), Segment({0, 0, 0}, {2, 0, 0}), plane, flag1, flag2, 0.1, 0.1,
                    free2, free1, ratio, u"bracket face");
  EXPECT_EQ(g_warnings, 2);
  EXPECT_EQ(g_context, u"bracket face");
  QmgVector3d point(2.0, 0, 0);
  OrientNextUVCurve(Segment({2.5, 0, 0}, {5, 0, 0}), plane, 0.1, 0.1, point, u"bracket face");
  EXPECT_EQ(g_warnings, 3);
  EXPECT_EQ(g_context, u"bracket face");
}

TEST_F(QmFaceUtil, CurvePairAcrossASeam) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  // Curve 2 ends at u = 360, curve 1 starts at u = 0 at the same height:
  // the same point of the surface, far apart in parameter space.
  uint8_t flag1 = 0, flag2 = 0;
  QmgVector3d free2, free1;
  double ratio = -1;
  // In parameter space the two starts are nearest (357 against 360).
  OrientUVCurvePair(Segment({0, 0.5, 0}, {0, 1.5, 0}), Segment({kSeam - 3.0, 0.5, 0}, {kSeam, 0.5, 0}), *cylinder,
                    flag1, flag2, 1e-6, 1e-6, free2, free1, ratio);
  EXPECT_EQ(flag1, 1);
  EXPECT_EQ(flag2, 1);
  ExpectPoint(free2, QmgVector3d(kSeam - 3.0, 0.5, 0));
  ExpectPoint(free1, QmgVector3d(0, 1.5, 0));
  EXPECT_NEAR(ratio, 0.0, 1e-9);
  EXPECT_EQ(g_warnings, 0);
}

}  // namespace

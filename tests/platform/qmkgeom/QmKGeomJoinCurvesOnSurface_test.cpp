// Joining the two images of one edge: the bottom circle of a cylinder seen
// from the cylinder and from the plane of its base, curves that are not
// one edge, and bad arguments.
#include <gtest/gtest.h>

#include <cmath>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomJoinCurvesOnSurface.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Dist(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// The largest distance of the curve from the circle of the given radius
// around the z axis in z = 0, over samples of its interval.
double DeviationFromCircle(const QmgCurve& curve, double radius) {
  const QmgInterval range = curve.GetInterval();
  double worst = 0.0;
  for (int i = 0; i <= 200; ++i) {
    QmgVector3d p;
    EXPECT_EQ(curve.EvaluatePoint(range.m_dMin + range.Length() * i / 200.0, &p), 0u);
    const double r = std::sqrt(p.m_dX * p.m_dX + p.m_dY * p.m_dY);
    worst = std::fmax(worst, std::hypot(r - radius, p.m_dZ));
  }
  return worst;
}

// The half circle of radius 1 at z = 0 from angle 0 to pi, as the image of
// the cylinder's UV line v = 0 and of a UV arc on the plane z = 0 (its
// parameters are x and y); reversed runs the plane's arc from pi to 0.
struct Edge {
  QmgCountedPtr<QmgCurve> onCylinder;
  QmgCountedPtr<QmgCurve> onPlane;
};

Edge HalfCircle(bool reversed) {
  Edge edge;
  QmgCountedPtr<QmgSurface> cylinder, plane;
  EXPECT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  EXPECT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  QmgCountedPtr<QmgCurve> uvLine, uvArc;
  // Half of the cylinder's angular range, whatever its unit.
  const QmgDomain domain = cylinder->GetDomain();
  const double half = domain.m_min.m_dX + 0.5 * (domain.m_max.m_dX - domain.m_min.m_dX);
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(domain.m_min.m_dX, 0, 0), QmgVector3d(half, 0, 0), 2, &uvLine), 0u);
  EXPECT_EQ(QmKGeomCreateArcCurve(QmgAxis2Placement(), 1.0, 0.0, kPi, 2, &uvArc), 0u);
  if (reversed) {
    EXPECT_EQ(uvArc->Reverse(), 0u);
  }
  EXPECT_EQ(QmKGeomCombineCountedGeometries(cylinder.Get(), uvLine.Get(), &edge.onCylinder), 0u);
  EXPECT_EQ(QmKGeomCombineCountedGeometries(plane.Get(), uvArc.Get(), &edge.onPlane), 0u);
  return edge;
}

TEST(QmKGeomJoinCurvesOnSurface, JoinsTheTwoImagesOfOneEdge) {
  struct Case {
    const char* name;
    bool reversed;
    bool sameSense;
    double tolerance;
  };
  const Case cases[] = {
      {"same sense", false, true, 1e-6},
      {"opposite sense", true, false, 1e-6},
      {"coarse tolerance", false, true, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Edge edge = HalfCircle(c.reversed);
    ASSERT_TRUE(edge.onCylinder && edge.onPlane);
    QmgCountedPtr<QmgCurve> joined;
    ASSERT_EQ(QmKGeomJoinCurvesOnSurface(edge.onCylinder.Get(), edge.onPlane.Get(), c.sameSense, c.tolerance,
                                         &joined),
              0u);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->GetType(), static_cast<uint32_t>(kQmgTypeBSplineCurve));
    EXPECT_EQ(joined->GetDimension(), 3u);
    // Parameterised like the first curve, ends on its ends.
    const QmgInterval first = edge.onCylinder->GetInterval();
    const QmgInterval range = joined->GetInterval();
    EXPECT_NEAR(range.m_dMin, first.m_dMin, 1e-12);
    EXPECT_NEAR(range.m_dMax, first.m_dMax, 1e-12);
    QmgVector3d start, end;
    ASSERT_EQ(joined->GetEndPoints(&start, &end), 0u);
    EXPECT_LT(Dist(start, QmgVector3d(1, 0, 0)), 1e-9);
    EXPECT_LT(Dist(end, QmgVector3d(-1, 0, 0)), 1e-9);
    EXPECT_LT(DeviationFromCircle(*joined, 1.0), c.tolerance);
  }
}

TEST(QmKGeomJoinCurvesOnSurface, RefusesCurvesThatAreNotOneEdge) {
  // Two parallel segments 0.01 apart are one edge only for a tolerance
  // above their gap.
  QmgCountedPtr<QmgCurve> a, b;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &a), 0u);
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0.01, 0), QmgVector3d(1, 0.01, 0), 3, &b), 0u);
  QmgCountedPtr<QmgCurve> joined;
  EXPECT_EQ(QmKGeomJoinCurvesOnSurface(a.Get(), b.Get(), true, 1e-3, &joined), 20u);
  EXPECT_FALSE(joined);
  ASSERT_EQ(QmKGeomJoinCurvesOnSurface(a.Get(), b.Get(), true, 0.1, &joined), 0u);
  QmgVector3d mid;
  ASSERT_EQ(joined->EvaluatePoint(0.5, &mid), 0u);
  EXPECT_LT(Dist(mid, QmgVector3d(0.5, 0.005, 0)), 1e-9);
}

TEST(QmKGeomJoinCurvesOnSurface, RefusesEdgesOfDifferentExtentOrSense) {
  // A quarter of the circle is not the half circle's edge, though every
  // point of it lies on the half circle.
  const Edge edge = HalfCircle(false);
  QmgCountedPtr<QmgCurve> quarter;
  ASSERT_EQ(QmKGeomCreateArcCurve(QmgAxis2Placement(), 1.0, 0.0, kPi / 2, 3, &quarter), 0u);
  QmgCountedPtr<QmgCurve> joined;
  EXPECT_EQ(QmKGeomJoinCurvesOnSurface(quarter.Get(), edge.onPlane.Get(), true, 1e-6, &joined), 20u);
  EXPECT_EQ(QmKGeomJoinCurvesOnSurface(edge.onPlane.Get(), quarter.Get(), true, 1e-6, &joined), 20u);
  // The senses given must be the curves' own.
  EXPECT_EQ(QmKGeomJoinCurvesOnSurface(edge.onCylinder.Get(), edge.onPlane.Get(), false, 1e-6, &joined), 20u);
  EXPECT_FALSE(joined);
}

TEST(QmKGeomJoinCurvesOnSurface, BadArguments) {
  QmgCountedPtr<QmgCurve> a;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &a), 0u);
  QmgCountedPtr<QmgCurve> joined(a.Get());
  EXPECT_EQ(QmKGeomJoinCurvesOnSurface(nullptr, a.Get(), true, 1e-3, &joined), 200u);
  EXPECT_FALSE(joined);
  EXPECT_EQ(QmKGeomJoinCurvesOnSurface(a.Get(), nullptr, true, 1e-3, &joined), 200u);
  EXPECT_EQ(QmKGeomJoinCurvesOnSurface(a.Get(), a.Get(), true, 0.0, &joined), 200u);
  EXPECT_EQ(QmKGeomJoinCurvesOnSurface(a.Get(), a.Get(), true, std::nan(""), &joined), 200u);
  EXPECT_EQ(QmKGeomJoinCurvesOnSurface(a.Get(), a.Get(), true, 1e-3, nullptr), 200u);
}

}  // namespace

#include "tessellation/iterativetessellation/AnalyseSurfaceClosure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "topology/QmLoopOrientation.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct ClosureAnswer {
  uint8_t minDeg = 7, maxDeg = 7, minIsV = 7, maxIsV = 7;
  uint8_t nearU = 7, nearV = 7, nearUAtMax = 7, nearVAtMax = 7, smallDiagonal = 7;
};

uint32_t Analyse(const QmgSurface& s, double tolerance, ClosureAnswer& a) {
  return AnalyseSurfaceClosure(s, tolerance, a.minDeg, a.maxDeg, a.minIsV, a.maxIsV, &a.nearU, &a.nearV,
                               &a.nearUAtMax, &a.nearVAtMax, &a.smallDiagonal);
}

QmgCountedPtr<QmgSurface> BoundedPlane(double du, double dv) {
  QmgCountedPtr<QmgSurface> plane;
  EXPECT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  EXPECT_EQ(plane->SetDomain(QmgDomain(0.0, 0.0, du, dv)), 0u);
  return plane;
}

TEST(AnalyseSurfaceClosure, PolesOfASphereAndNoneOfPlaneCylinderTorus) {
  QmgAxis2Placement frame;
  QmgCountedPtr<QmgSurface> sphere, cylinder, torus;
  ASSERT_EQ(QmgSphere::Create(frame, 2.0, &sphere), 0u);
  ASSERT_EQ(QmgCylinder::Create(frame, 1.0, &cylinder), 0u);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(0.0, 0.0, 2.0 * kPi, 3.0)), 0u);
  ASSERT_EQ(QmgTorus::Create(frame, 5.0, 1.0, &torus), 0u);

  ClosureAnswer a;
  ASSERT_EQ(Analyse(*sphere, 1e-6, a), 0u);
  // Both sides of constant v collapse to the poles; a sphere is never
  // flagged as nearly pinched (the test runs only without a collapse).
  EXPECT_EQ(a.minDeg, 1);
  EXPECT_EQ(a.maxDeg, 1);
  EXPECT_EQ(a.minIsV, 1);
  EXPECT_EQ(a.maxIsV, 1);
  EXPECT_EQ(a.nearU, 7);
  EXPECT_EQ(a.nearV, 7);
  // The corners (umin, vmin) and (umax, vmax) are the two poles, far apart.
  EXPECT_EQ(a.smallDiagonal, 0);

  QmgCountedPtr<QmgSurface> plane = BoundedPlane(4.0, 3.0);
  const QmgSurface* open[] = {plane.Get(), cylinder.Get(), torus.Get()};
  for (const QmgSurface* s : open) {
    ClosureAnswer b;
    ASSERT_EQ(Analyse(*s, 1e-6, b), 0u);
    EXPECT_EQ(b.minDeg, 0);
    EXPECT_EQ(b.maxDeg, 0);
    // Untouched without a collapsing side.
    EXPECT_EQ(b.minIsV, 7);
    EXPECT_EQ(b.maxIsV, 7);
    EXPECT_EQ(b.nearU, 7);
    EXPECT_EQ(b.nearV, 7);
    EXPECT_EQ(b.smallDiagonal, 0);
  }
}

TEST(AnalyseSurfaceClosure, LongThinPatchesAreNotPinchedButTheirLengthsAreMeasured) {
  // A tall cylinder: its corner pairs (umin, v) and (umax, v) coincide, so
  // the sides of constant v are measured through their midpoints (4 r on
  // each end): equal, hence nothing is flagged.
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(0.0, 0.0, 2.0 * kPi, 100.0)), 0u);
  ClosureAnswer a;
  ASSERT_EQ(Analyse(*cylinder, 1e-6, a), 0u);
  EXPECT_EQ(a.nearU, 7);
  EXPECT_EQ(a.nearV, 7);
}

TEST(AnalyseSurfaceClosure, ANearlyPinchedConeBandIsFlaggedAtItsShortSide) {
  // A full band of a cone whose radius grows from 1 to 1 + t: its sides of
  // constant v are circles measured through their midpoints (4 r).
  struct Case {
    double tMax;
    uint8_t nearV;
    uint8_t nearVAtMax;
  } cases[] = {{11.0, 1, 0}, {8.0, 7, 7}};
  for (const Case& c : cases) {
    QmgCountedPtr<QmgSurface> cone;
    ASSERT_EQ(QmgCone::Create(QmgAxis2Placement(), 1.0, 45.0, &cone), 0u);
    const QmgDomain whole = cone->GetDomain();
    ASSERT_EQ(cone->SetDomain(QmgDomain(whole.m_min.m_dX, 0.0, whole.m_max.m_dX, c.tMax)), 0u);
    ClosureAnswer a;
    ASSERT_EQ(Analyse(*cone, 1e-6, a), 0u);
    EXPECT_EQ(a.minDeg, 0) << c.tMax;
    EXPECT_EQ(a.nearV, c.nearV) << c.tMax;
    EXPECT_EQ(a.nearVAtMax, c.nearVAtMax) << c.tMax;
    EXPECT_EQ(a.nearU, 7) << c.tMax;
  }
}

TEST(AnalyseSurfaceClosure, OptionalOutputsMayBeOmitted) {
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  uint8_t minDeg = 0, maxDeg = 0, minIsV = 0, maxIsV = 0;
  EXPECT_EQ(AnalyseSurfaceClosure(*sphere, 0.0, minDeg, maxDeg, minIsV, maxIsV), 0u);
  EXPECT_EQ(minDeg, 1);
  EXPECT_EQ(maxDeg, 1);
}

TEST(AnalyseSurfaceClosure, BadInputGivesAStatusAndClearsTheCollapseFlags) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QmgCountedPtr<QmgSurface> plane = BoundedPlane(1.0, 1.0);
  QmgCountedPtr<QmgSurface> unbounded;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &unbounded), 0u);
  struct Case {
    const QmgSurface* surface;
    double tolerance;
  } cases[] = {{plane.Get(), -1.0}, {plane.Get(), nan}, {plane.Get(), std::numeric_limits<double>::infinity()}};
  for (const Case& c : cases) {
    ClosureAnswer a;
    EXPECT_NE(Analyse(*c.surface, c.tolerance, a), 0u) << c.tolerance;
    EXPECT_EQ(a.minDeg, 0);
    EXPECT_EQ(a.maxDeg, 0);
  }
  // A plane over its whole unbounded range has no corners: a status, or a
  // success without a collapse, never a crash.
  ClosureAnswer b;
  if (Analyse(*unbounded, 1e-6, b) == 0u) {
    EXPECT_EQ(b.minDeg, 0);
  }
}

TEST(AnalyseSurfaceClosure, IsTheTopologysClosureService) {
  auto* service = SurfaceClosureServices().analyseSurfaceClosure;
  ASSERT_NE(service, nullptr);
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  uint8_t minDeg = 0, maxDeg = 0;
  EXPECT_EQ(service(*sphere, 1e-6, minDeg, maxDeg), 0u);
  EXPECT_EQ(minDeg, 1);
  EXPECT_EQ(maxDeg, 1);
  QmgCountedPtr<QmgSurface> plane = BoundedPlane(1.0, 1.0);
  minDeg = maxDeg = 1;
  EXPECT_EQ(service(*plane, 1e-6, minDeg, maxDeg), 0u);
  EXPECT_EQ(minDeg, 0);
  EXPECT_EQ(maxDeg, 0);
}

}  // namespace

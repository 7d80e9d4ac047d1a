// Closure and singularity answers of the surface analyser for the kinds
// with exact closure and collapsed sides.
#include "qmkgeom/QmgSurfaceAnalyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgCylindricalSurface.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"

using qmgsurftest::Dist;
using qmgsurftest::TiltedPlacement;

TEST(QmgSurfaceAnalyser, ClosureAndCollapsedSidesOfEachKind) {
  // These pointers own the surfaces. The table below holds raw pointers, so they have to live
  // until the loop ends.
  QmgCountedPtr<QmgSurface> sphere, torus, cone, cylinder, partial, plane, hemisphere;
  ASSERT_EQ(QmgSphere::Create(TiltedPlacement(), 2.0, &sphere), 0u);
  ASSERT_EQ(QmgTorus::Create(QmgAxis2Placement(), 3.0, 1.0, &torus), 0u);
  ASSERT_EQ(QmgCone::Create(QmgAxis2Placement(), 1.0, 45.0, &cone), 0u);
  // The domain's order is u min, v min, u max, v max. The cone's radius is 1 + v * tan 45, which
  // is 0 at v = -1, so its lower v side shrinks to a point.
  ASSERT_EQ(cone->SetDomain(QmgDomain(0, -1.0, 360, 2.0)), 0u);  // apex at v = -1
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(0, 0, 360, 3)), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &partial), 0u);
  // Half a turn: the sides at 0 and 180 degrees lie apart, so u is not closed although the
  // cylinder itself is periodic.
  ASSERT_EQ(partial->SetDomain(QmgDomain(0, 0, 180, 3)), 0u);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &hemisphere), 0u);
  ASSERT_EQ(hemisphere->SetDomain(QmgDomain(0, 0, 360, 90)), 0u);  // the north pole only
  struct Case {
    const char* name;
    QmgSurface* s;
    bool closedU, closedV;
    // The parameter that is constant along the collapsed side: 0 for u, 1 for v, -1 where no side
    // collapses. minEnd and maxEnd tell which of its ends collapse.
    int singularDirection;
    bool minEnd, maxEnd;
    bool whole;
  };
  const std::vector<Case> cases = {
      {"sphere", sphere.Get(), true, false, 1, true, true, true},
      {"torus", torus.Get(), true, true, -1, false, false, true},
      {"cone to its apex", cone.Get(), true, false, 1, true, false, false},
      {"cylinder", cylinder.Get(), true, false, -1, false, false, false},
      {"half cylinder", partial.Get(), false, false, -1, false, false, false},
      {"plane", plane.Get(), false, false, -1, false, false, false},
      {"hemisphere", hemisphere.Get(), true, false, 1, false, true, false},
  };
  for (const Case& c : cases) {
    QmgSurfaceAnalyser a(c.s, 1e-9);
    // The constructor does the analysis and reports through the status, so this is checked before
    // the answers are used.
    ASSERT_EQ(a.GetStatus(), 0u) << c.name;
    EXPECT_EQ(a.IsClosed(0), c.closedU) << c.name;
    EXPECT_EQ(a.IsClosed(1), c.closedV) << c.name;
    EXPECT_EQ(a.GetSingularDirection(), c.singularDirection) << c.name;
    EXPECT_EQ(a.HasSingularBoundary(), c.singularDirection >= 0) << c.name;
    EXPECT_EQ(a.IsSingularAt(0), c.minEnd) << c.name;
    EXPECT_EQ(a.IsSingularAt(1), c.maxEnd) << c.name;
    EXPECT_EQ(a.IsWholeSurface(), c.whole) << c.name;
    if (c.singularDirection >= 0) {
      // Sides are numbered 2 * direction + end: 2 is v min and 3 is v max. The hemisphere has only
      // its north pole, so flag 3 is set and flag 2 is not.
      EXPECT_EQ(a.GetSideFlag(2 * c.singularDirection), c.minEnd) << c.name;
      EXPECT_EQ(a.GetSideFlag(2 * c.singularDirection + 1), c.maxEnd) << c.name;
    }
    // Side 4 and direction 2 are one past the valid numbers; both must answer false.
    EXPECT_FALSE(a.GetSideFlag(4)) << c.name;
    EXPECT_FALSE(a.IsClosed(2)) << c.name;
    // Each collapsed end: its line runs along the side and evaluates to
    // its point everywhere.
    for (int end = 0; end < 2; ++end) {
      QmgVector2d from, to;
      QmgVector3d point;
      const uint32_t status = a.GetSingularLine(end, &from, &to, &point);
      if (!a.IsSingularAt(end)) {
        // An end that is not collapsed has no line, and the call says so with a status.
        EXPECT_EQ(status, kQmgSurfaceNoSolution) << c.name;
        continue;
      }
      ASSERT_EQ(status, 0u) << c.name;
      // Both ends and a point between them: moving along the line changes the parameter but must
      // not move the point on the surface.
      for (double f : {0.0, 0.3, 1.0}) {
        QmgVector3d p;
        ASSERT_EQ(c.s->Evaluate(
                      QmgVector2d(from.m_dX + f * (to.m_dX - from.m_dX), from.m_dY + f * (to.m_dY - from.m_dY)), &p),
                  0u);
        EXPECT_LE(Dist(p, point), 1e-9) << c.name;
      }
      EXPECT_FALSE(a.IsRegularParameter(from)) << c.name;
    }
  }
}

TEST(QmgSurfaceAnalyser, LoopsThatMissAPoleAndRegularParameters) {
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  // Taken before the analyser exists, so the comparison below would show a reference it keeps.
  const uint32_t count = sphere->GetReferenceCount();
  QmgSurfaceAnalyser a(sphere.Get(), 1e-6);
  ASSERT_EQ(a.GetStatus(), 0u);
  // The analyser only reads the surface: it takes no reference, so that
  // analysers of one surface on several threads never write to it.
  EXPECT_EQ(sphere->GetReferenceCount(), count);
  // No boundary yet: both poles missed.
  EXPECT_TRUE(a.IsSingularityMissedByLoops(0));
  EXPECT_TRUE(a.IsSingularityMissedByLoops(1));
  // A loop through the north pole (v max) reaches it; the south pole stays
  // missed.
  a.AddBoundaryPoint(QmgVector3d(1, 0, 0));
  // The point lies 1e-8 above the pole, within the analyser's tolerance of 1e-6, so it counts as
  // reaching it. The first point, on the equator, is about 1.41 from either pole and reaches
  // neither.
  a.AddBoundaryPoint(QmgVector3d(0, 0, 1 + 1e-8));
  EXPECT_TRUE(a.IsSingularityMissedByLoops(0));
  EXPECT_FALSE(a.IsSingularityMissedByLoops(1));
  a.AddBoundaryPoint(QmgVector3d(std::numeric_limits<double>::quiet_NaN(), 0, 0));  // ignored
  // A NaN has no distance to the south pole, so it must not mark that pole as reached.
  EXPECT_TRUE(a.IsSingularityMissedByLoops(0));
  // Regular inside, not on the pole rows.
  EXPECT_TRUE(a.IsRegularParameter(QmgVector2d(30, 10)));
  // On a pole row u has no influence on the point, so the parameter is not regular whatever u is.
  EXPECT_FALSE(a.IsRegularParameter(QmgVector2d(30, 90)));
  EXPECT_FALSE(a.IsRegularParameter(QmgVector2d(30, -90)));
  EXPECT_FALSE(a.IsRegularParameter(QmgVector2d(std::numeric_limits<double>::quiet_NaN(), 0)));
  QmgVector2d from, to;
  QmgVector3d point;
  // End 0 does have a line here, so the status comes from the null output. End 2 does not exist
  // and answers like an end without a line.
  EXPECT_EQ(a.GetSingularLine(0, nullptr, &to, &point), kQmgSurfaceBadArgument);
  EXPECT_EQ(a.GetSingularLine(2, &from, &to, &point), kQmgSurfaceNoSolution);
}

TEST(QmgSurfaceAnalyser, SurfacesWithoutAnswersGiveTheirStatus) {
  // A null surface or a bad tolerance: 200; a kind that cannot be
  // evaluated: its status, 22. Every answer is false.
  QmgCountedPtr<QmgSurface> plane, sphere, cylindrical;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 2.0, &sphere), 0u);
  // Creation succeeds for this kind; the failure appears when the analyser needs to evaluate it.
  ASSERT_EQ(QmgCylindricalSurface::Create(sphere.Get(), 0.01, &cylindrical), 0u);
  struct Case {
    const char* name;
    const QmgSurface* s;
    double tolerance;
    uint32_t status;
  };
  const std::vector<Case> cases = {{"null", nullptr, 1e-6, 200},
                                   {"negative tolerance", plane.Get(), -1.0, 200},
                                   {"NaN tolerance", plane.Get(), std::numeric_limits<double>::quiet_NaN(), 200},
                                   {"not evaluable", cylindrical.Get(), 1e-6, 22}};
  for (const Case& c : cases) {
    QmgSurfaceAnalyser a(c.s, c.tolerance);
    // A refused input still leaves an object that can be asked, so the calls below must work on
    // it, also for the null surface.
    EXPECT_EQ(a.GetStatus(), c.status) << c.name;
    EXPECT_FALSE(a.IsClosed(0)) << c.name;
    EXPECT_FALSE(a.HasSingularBoundary()) << c.name;
    EXPECT_FALSE(a.IsWholeSurface()) << c.name;
    EXPECT_FALSE(a.IsSingularAt(0)) << c.name;
    // With a valid analyser and no boundary points this answer is true, as the sphere test shows;
    // without a valid analysis it is false.
    EXPECT_FALSE(a.IsSingularityMissedByLoops(0)) << c.name;
    EXPECT_FALSE(a.IsRegularParameter(QmgVector2d(0, 0))) << c.name;
  }
}

TEST(QmgSurfaceAnalyser, RegularNormalIsTheNormalWhereTheParameterIsRegular) {
  // The normal of one evaluation answers where IsRegularParameter holds,
  // the same bits as EvaluateNormal's; nothing where it does not: on a
  // pole row, at an apex inside the domain, off the domain's numbers.
  QmgCountedPtr<QmgSurface> sphere, cone, torus, plane, cylindrical;
  ASSERT_EQ(QmgSphere::Create(TiltedPlacement(), 2.0, &sphere), 0u);
  ASSERT_EQ(QmgCone::Create(TiltedPlacement(), 1.0, 45.0, &cone), 0u);
  // The apex lies between the v sides, which have radius |1 - 3| = 2 and 1 + 2 = 3. Neither side
  // collapses, so the side flags alone cannot reveal the irregular parameter.
  ASSERT_EQ(cone->SetDomain(QmgDomain(0, -3.0, 360, 2.0)), 0u);  // apex at v = -1, inside
  ASSERT_EQ(QmgTorus::Create(TiltedPlacement(), 3.0, 1.0, &torus), 0u);
  ASSERT_EQ(QmgPlane::Create(TiltedPlacement(), &plane), 0u);
  ASSERT_EQ(QmgCylindricalSurface::Create(sphere.Get(), 0.01, &cylindrical), 0u);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    const QmgSurface* s;
    QmgVector2d uv;
    bool regular;
  };
  // The sphere at v = 89.9 still has a circle of radius 2 * cos 89.9, about 0.0035, far above the
  // tolerance of 1e-9, so it counts as regular.
  const std::vector<Case> cases = {
      {"sphere inside", sphere.Get(), QmgVector2d(30, 10), true},
      {"sphere near the pole", sphere.Get(), QmgVector2d(200, 89.9), true},
      {"sphere's north pole", sphere.Get(), QmgVector2d(30, 90), false},
      {"sphere's south pole", sphere.Get(), QmgVector2d(300, -90), false},
      {"cone off its apex", cone.Get(), QmgVector2d(120, 1.5), true},
      {"cone's apex inside the domain", cone.Get(), QmgVector2d(120, -1.0), false},
      {"torus", torus.Get(), QmgVector2d(77, 301), true},
      {"plane", plane.Get(), QmgVector2d(-4, 9), true},
      {"NaN parameter", plane.Get(), QmgVector2d(nan, 0), false},
      {"not evaluable", cylindrical.Get(), QmgVector2d(0, 0), false},
  };
  for (const Case& c : cases) {
    QmgSurfaceAnalyser a(c.s, 1e-9);
    EXPECT_EQ(a.IsRegularParameter(c.uv), c.regular) << c.name;
    // Preset to a vector that is not of unit length, so an output left unwritten could not pass
    // for the expected normal.
    QmgVector3d normal(7, 7, 7);
    const uint32_t status = a.EvaluateRegularNormal(c.uv, &normal);
    if (!c.regular) {
      // Which status is given depends on the cause, a pole, a NaN or a kind without evaluation, so
      // the test asks just for one other than 0.
      EXPECT_NE(status, 0u) << c.name;
      continue;
    }
    ASSERT_EQ(status, 0u) << c.name;
    QmgVector3d expected;
    ASSERT_EQ(c.s->EvaluateNormal(c.uv, &expected), 0u) << c.name;
    // Compared without a tolerance: both calls have to give equal doubles, so a change in the
    // order of the arithmetic in one of them can break this.
    EXPECT_EQ(normal.m_dX, expected.m_dX) << c.name;
    EXPECT_EQ(normal.m_dY, expected.m_dY) << c.name;
    EXPECT_EQ(normal.m_dZ, expected.m_dZ) << c.name;
    // The parameter is regular here, so the refusal is due to the null output alone.
    EXPECT_EQ(a.EvaluateRegularNormal(c.uv, nullptr), kQmgSurfaceBadArgument) << c.name;
  }
}

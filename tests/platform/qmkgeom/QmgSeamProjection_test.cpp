// Local projection on closed periodic curves and surfaces runs across the
// seam: a start just before the seam finds a point just after it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QmgCurveTestHelpers.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"

using qmgcurvetest::Dist;
using qmgcurvetest::Tilted;

// Each target point is evaluated on the surface itself, so the right answer is known: distance
// zero at the target parameters. Angles here are in degrees.
TEST(QmgSeamProjection, LocalProjectionOnSurfacesCrossesTheSeam) {
  QmgCountedPtr<QmgSurface> torus, sphere, cylinder, partial;
  ASSERT_EQ(QmgTorus::Create(QmgAxis2Placement(), 3.0, 1.0, &torus), 0u);
  ASSERT_EQ(QmgSphere::Create(Tilted(), 2.0, &sphere), 0u);
  ASSERT_EQ(QmgCylinder::Create(Tilted(), 1.5, &cylinder), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.5, &partial), 0u);
  // Cuts the cylinder to 300 of its 360 degrees, so u has two real ends instead of a seam.
  ASSERT_EQ(partial->SetDomain(QmgDomain(0, 0, 300, 1)), 0u);
  // The surface pointer is borrowed; the counted pointers above keep the surfaces alive while the
  // cases run.
  struct Case {
    const char* name;
    QmgSurface* s;
    QmgVector2d target;  // the point of the surface to find
    QmgVector2d start;
  };
  // Start and target lie close together only across the seam: from 350 to 10 is 20 degrees over it
  // and 340 the other way. "torus both" crosses in u and v at once, in opposite directions.
  const std::vector<Case> cases = {
      {"torus u", torus.Get(), {10, 40}, {350, 40}},
      {"torus v", torus.Get(), {120, 5}, {120, 355}},
      {"torus both", torus.Get(), {5, 355}, {355, 5}},
      {"sphere", sphere.Get(), {2, 20}, {357, 25}},
      {"cylinder backwards", cylinder.Get(), {355, 0.5}, {4, 0.5}},
  };
  for (const Case& c : cases) {
    QmgVector3d p;
    ASSERT_EQ(c.s->Evaluate(c.target, &p), 0u) << c.name;
    uint8_t found = 0;
    QmgSurfacePointResult r;
    ASSERT_EQ(c.s->ProjectPointLocal(nullptr, p, c.start, nullptr, 0, 0, &found, &r), 0u) << c.name;
    EXPECT_EQ(found, 1) << c.name;
    EXPECT_LE(r.m_dDistance, 1e-9) << c.name;
    // The answer must be brought back into the domain: 10, not 370, for the first case.
    EXPECT_NEAR(r.m_dU, c.target.m_dX, 1e-7) << c.name;
    EXPECT_NEAR(r.m_dV, c.target.m_dY, 1e-7) << c.name;
    const QmgDomain d = c.s->GetDomain();
    EXPECT_GE(r.m_dU, d.m_min.m_dX) << c.name;
    EXPECT_LE(r.m_dU, d.m_max.m_dX) << c.name;
    // With the surface's size given (worked out once for many points) the
    // same answer.
    uint8_t sizedFound = 0;
    QmgSurfacePointResult sized;
    ASSERT_EQ(c.s->ProjectPointLocalOfSize(c.s->GetCharacteristicSize(), nullptr, p, c.start, nullptr, &sizedFound,
                                           &sized),
              0u)
        << c.name;
    // Exact equality is meant: giving the size in advance may save work but must not change a
    // single bit.
    EXPECT_EQ(sizedFound, found) << c.name;
    EXPECT_EQ(sized.m_dU, r.m_dU) << c.name;
    EXPECT_EQ(sized.m_dV, r.m_dV) << c.name;
    EXPECT_EQ(sized.m_dDistance, r.m_dDistance) << c.name;
  }
  // A partial domain keeps its ends: the search stops at u = 300.
  QmgVector3d p;
  // Evaluate accepts u = 330, past the end of the domain. That point is 30 degrees from both ends,
  // so the search from 290 has to stay at 300 and not jump to 0.
  ASSERT_EQ(partial->Evaluate(QmgVector2d(330, 0.5), &p), 0u);
  uint8_t found = 0;
  QmgSurfacePointResult r;
  ASSERT_EQ(partial->ProjectPointLocal(nullptr, p, QmgVector2d(290, 0.5), nullptr, 0, 0, &found, &r), 0u);
  EXPECT_NEAR(r.m_dU, 300.0, 1e-9);
}

TEST(QmgSeamProjection, LocalProjectionOnCurvesCrossesTheSeam) {
  QmgCountedPtr<QmgCurve> circle, radians, ellipse, arc;
  ASSERT_EQ(QmKGeomCreateCircleCurve(Tilted(), 2.5, &circle, 0.0, 360.0, 3), 0u);
  ASSERT_EQ(QmKGeomCreateArcCurve(QmgAxis2Placement(), 1.0, 0.0, 2 * qmgcurvetest::kPi, 3, &radians), 0u);
  ASSERT_EQ(QmgEllipse::Create(Tilted(), 3.0, 1.25, 0.0, 2 * qmgcurvetest::kPi, 3, &ellipse), 0u);
  ASSERT_EQ(QmKGeomCreateArcCurve(QmgAxis2Placement(), 1.0, 0.0, 5.0, 3, &arc), 0u);
  struct Case {
    const char* name;
    QmgCurve* c;
    // Fractions let the same cases serve curves in degrees and in radians.
    double target;  // fraction of the interval
    double guess;
  };
  const std::vector<Case> cases = {
      {"circle", circle.Get(), 0.02, 0.98},
      {"circle in radians", radians.Get(), 0.2 / (2 * qmgcurvetest::kPi), 1 - 0.2 / (2 * qmgcurvetest::kPi)},
      {"ellipse backwards", ellipse.Get(), 0.97, 0.01},
  };
  // For the circle, going from 0.98 to 0.02 is 4% of a turn over the seam and 96% the other way.
  for (const Case& c : cases) {
    const QmgInterval iv = c.c->GetInterval();
    const double t = iv.m_dMin + c.target * iv.Length();
    QmgVector3d p;
    ASSERT_EQ(c.c->EvaluatePoint(t, &p), 0u) << c.name;
    bool converged = false;
    double found = 0.0;
    ASSERT_EQ(c.c->ProjectPointLocal(p, iv.m_dMin + c.guess * iv.Length(), nullptr, nullptr, &converged, &found), 0u)
        << c.name;
    EXPECT_TRUE(converged) << c.name;
    // The tolerance scales with the interval, as its length is 360 for one curve and about 6.28
    // for another.
    EXPECT_NEAR(found, t, 1e-9 * iv.Length()) << c.name;
    QmgVector3d q;
    ASSERT_EQ(c.c->EvaluatePoint(found, &q), 0u);
    EXPECT_LE(Dist(p, q), 1e-9) << c.name;
  }
  // An arc short of a whole turn keeps its end.
  QmgVector3d p(std::cos(6.0), std::sin(6.0), 0.0);
  bool converged = false;
  double found = 0.0;
  // The point lies at angle 6.0, past the arc's end at 5.0. A search from 4.9 that treated the arc
  // as closed could run on to 6.0; the check is only that the result does not pass the end.
  ASSERT_EQ(arc->ProjectPointLocal(p, 4.9, nullptr, nullptr, &converged, &found), 0u);
  const QmgInterval iv = arc->GetInterval();
  EXPECT_LE(found, iv.m_dMax);
}

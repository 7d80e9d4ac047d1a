/*
 * Checks the polyline laid along a straight UV segment of a surface, and two small box helpers.
 * Each test builds a plane, cylinder or sphere, asks TessellateParameterLine for a chord height
 * and an angle, and inspects the points returned. WorstSag measures the chord error independently
 * by evaluating the surface between neighbouring points. The same point array can serve several
 * calls, since each one replaces its contents.
 */
#include "tessellation/tessellationi/QmParameterLineTessellation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TessellatorTestSupport.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"

namespace {
using tesstest::ScopedPoints;
constexpr double kPi = 3.14159265358979323846;

QmgCountedPtr<QmgSurface> Plane() {
  QmgCountedPtr<QmgSurface> s;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so do not
  // compile in a function that returns one.
  EXPECT_EQ(QmgPlane::Create(QmgAxis2Placement(), &s), 0u);
  EXPECT_EQ(s->SetDomain(QmgDomain(0, 0, 10, 10)), 0u);
  return s;
}

QmgCountedPtr<QmgSurface> Cylinder() {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 2.0, &s), 0u);
  const QmgDomain d = s->GetDomain();
  // Only v is cut, to 0 to 5; u keeps the full range the cylinder was created with, which the
  // closed-direction test relies on.
  EXPECT_EQ(s->SetDomain(QmgDomain(d.m_min.m_dX, 0.0, d.m_max.m_dX, 5.0)), 0u);
  return s;
}

QmGraphicParameters Request(double chord, double angle) {
  QmGraphicParameters r;
  r.m_dChordHeight = chord;
  r.m_dAngle = angle;
  return r;
}

// The worst distance from the surface at each interval's UV midpoint to the
// segment between its ends.
double WorstSag(const QmgSurface& s, const QmEdgeTessPointArray& a) {
  // Samples one place per interval, the UV midpoint, so it is a lower bound of the true deviation.
  // With fewer than two points it stays 0.
  double worst = 0.0;
  for (uint32_t i = 0; i + 1 < a.m_uiCount; ++i) {
    const QmEdgeTessPoint& p = a.m_pData[i];
    const QmEdgeTessPoint& q = a.m_pData[i + 1];
    QmgVector3d m;
    const QmgVector2d uv(0.5 * (p.m_oUV.m_dX + q.m_oUV.m_dX), 0.5 * (p.m_oUV.m_dY + q.m_oUV.m_dY));
    // A failed evaluation returns a value far above the chord heights used here, so the caller's
    // comparison fails instead of passing unnoticed.
    if (s.Evaluate(uv, &m) != 0) return 1e300;
    const QmgVector3d ab = q.m_oPoint - p.m_oPoint;
    const QmgVector3d am = m - p.m_oPoint;
    const double l2 = ab.SquaredLength();
    // The projection is clamped to the segment, so beyond an end the distance is taken to that
    // end. Equal ends would divide by zero and use t = 0.
    const double t = l2 > 0 ? std::fmin(1.0, std::fmax(0.0, am.Dot(ab) / l2)) : 0.0;
    worst = std::fmax(worst, std::sqrt((am - ab * t).SquaredLength()));
  }
  return worst;
}

using ParameterLine = tesstest::TessSettingsFixture;

TEST_F(ParameterLine, StraightLinesOfAPlaneKeepTheirEnds) {
  QmgCountedPtr<QmgSurface> plane = Plane();
  ScopedPoints p;
  for (const QmgVector2d& end : {QmgVector2d(10, 0), QmgVector2d(0, 7)}) {
    // Even a chord height of 1e-6 adds no point, as a straight line has no sag.
    ASSERT_EQ(TessellateParameterLine(*plane, nullptr, QmgVector2d(0, 0), end, Request(1e-6, 5), p), 0u);
    EXPECT_EQ(p.m_uiCount, 2u);
  }
  // A segment of zero length: its two ends.
  ASSERT_EQ(TessellateParameterLine(*plane, nullptr, QmgVector2d(2, 2), QmgVector2d(2, 2), Request(0.1, 5), p), 0u);
  EXPECT_EQ(p.m_uiCount, 2u);
}

TEST_F(ParameterLine, DiagonalRunsAlongUAndEndKeepsItsUV) {
  QmgCountedPtr<QmgSurface> cylinder = Cylinder();
  ScopedPoints p;
  ASSERT_EQ(TessellateParameterLine(*cylinder, nullptr, QmgVector2d(0, 0), QmgVector2d(1, 1), Request(0.001, 10),
                                    p),
            0u);
  ASSERT_GT(p.m_uiCount, 2u);
  // Stops before the last point: v stays at the start's 0 all along, and only the end takes the v
  // of 1 that was asked for.
  for (uint32_t i = 0; i + 1 < p.m_uiCount; ++i) EXPECT_EQ(p.m_pData[i].m_oUV.m_dY, 0.0);
  EXPECT_EQ(p.m_pData[p.m_uiCount - 1].m_oUV, QmgVector2d(1, 1));
}

TEST_F(ParameterLine, FullRangeOfAClosedDirectionIsCutIntoFourSinglePrecisionSteps) {
  QmgCountedPtr<QmgSurface> cylinder = Cylinder();
  const QmgDomain d = cylinder->GetDomain();
  ScopedPoints p;
  // Chord height and angle are so loose that the inner points must come from the rule for closed
  // directions.
  ASSERT_EQ(TessellateParameterLine(*cylinder, nullptr, QmgVector2d(d.m_min.m_dX, 1.0), QmgVector2d(d.m_max.m_dX, 1.0),
                                    Request(100.0, 179.0), p),
            0u);
  // Two ends and three quarter points make at least five.
  ASSERT_GE(p.m_uiCount, 5u);
  for (int k = 1; k < 4; ++k) {
    // Compared exactly below, so the order of operations in this expression matters: another one
    // could differ in the last bit.
    const double t = d.m_min.m_dX + k * (d.m_max.m_dX - d.m_min.m_dX) / 4.0;
    bool found = false;
    for (uint32_t i = 0; i < p.m_uiCount; ++i)
      if (p.m_pData[i].m_dParameter == t) {
        found = true;
        // The parameter keeps double precision while the UV holds the same value rounded to float.
        EXPECT_EQ(p.m_pData[i].m_oUV.m_dX, static_cast<double>(static_cast<float>(t)));
      }
    EXPECT_TRUE(found) << k;
  }
}

TEST_F(ParameterLine, ChordHeightAndAngleHoldOnCurvedSurfaces) {
  struct Case {
    const char* what;
    QmgCountedPtr<QmgSurface> surface;
    QmgVector2d a;
    QmgVector2d b;
    double chord;
    double angle;
  };
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 5.0, &sphere), 0u);
  const QmgDomain sd = sphere->GetDomain();
  // The cylinder line stops at nine tenths of a turn, the meridian runs over the whole v range at
  // u = 1, and the parallel spans the whole u range at v = 0.3.
  const Case cases[] = {
      {"cylinder circle", Cylinder(), {0, 2}, {2 * kPi * 0.9, 2}, 0.01, 30},
      {"sphere meridian", sphere, {1.0, sd.m_min.m_dY}, {1.0, sd.m_max.m_dY}, 0.005, 20},
      {"sphere parallel", sphere, {sd.m_min.m_dX, 0.3}, {sd.m_max.m_dX, 0.3}, 0.05, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedPoints p;
    ASSERT_EQ(TessellateParameterLine(*c.surface, nullptr, c.a, c.b, Request(c.chord, c.angle), p), 0u);
    EXPECT_LT(p.m_uiCount, 2001u);
    // The tiny factor leaves room for rounding: a chord height of 0.01 may be exceeded by 1e-11.
    EXPECT_LE(WorstSag(*c.surface, p), c.chord * (1.0 + 1e-9));
  }
}

TEST_F(ParameterLine, BadInputGivesAStatusOrABoundedPolyline) {
  QmgCountedPtr<QmgSurface> cylinder = Cylinder();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ScopedPoints p;
  // A NaN gives status 200, whether in the chord height, the angle or an end of the segment.
  EXPECT_EQ(TessellateParameterLine(*cylinder, nullptr, QmgVector2d(0, 0), QmgVector2d(3, 0), Request(nan, 20), p),
            200u);
  EXPECT_EQ(TessellateParameterLine(*cylinder, nullptr, QmgVector2d(0, 0), QmgVector2d(3, 0), Request(0.1, nan), p),
            200u);
  EXPECT_EQ(TessellateParameterLine(*cylinder, nullptr, QmgVector2d(nan, 0), QmgVector2d(3, 0), Request(0.1, 20), p),
            200u);
  // Zero and negative chord heights cannot be met by any sag, yet they are accepted; the result
  // still stays within 2000 points.
  for (double chord : {0.0, -1.0, 1e300}) {
    SCOPED_TRACE(chord);
    EXPECT_EQ(TessellateParameterLine(*cylinder, nullptr, QmgVector2d(0, 0), QmgVector2d(6, 0), Request(chord, 20),
                                      p),
              0u);
    EXPECT_LT(p.m_uiCount, 2001u);
  }
}

TEST_F(ParameterLine, BoxHelpers) {
  QmgBox grown;
  // The largest side is 4, so a factor of 0.5 adds 2 to each dimension, 1 at either end, whatever
  // that dimension's own size.
  ExpandBoxByLargestSide(grown, QmgBox(0, 0, 0, 4, 2, 1), 0.5);
  EXPECT_EQ(grown, QmgBox(-1, -1, -1, 5, 3, 2));
  // The corner itself counts as inside, so the bounds are inclusive.
  EXPECT_TRUE(IsPointInBox(grown, QmgVector3d(5, 3, 2)));
  EXPECT_FALSE(IsPointInBox(grown, QmgVector3d(5.0001, 0, 0)));
}

}  // namespace

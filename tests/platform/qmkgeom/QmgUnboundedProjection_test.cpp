// Planes, cylinders, cones and lines written with the unbounded domain
// (+-12345) extend without end: projection, inversion and parameter boxes
// find points far beyond that value.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgPlane.h"

using qmgsurftest::Dist;
using qmgsurftest::TiltedPlacement;

namespace {

// Maps coordinates along the axes of p to a point in space. The scale of p is not applied, so x, y
// and z are true lengths only for an unscaled frame with unit axes; the tilted row needs this, as
// its point at z = 3 must lie 3 away from its foot at z = 0.
QmgVector3d Local(const QmgAxis2Placement& p, double x, double y, double z) {
  return p.m_origin + p.m_xAxis * x + p.m_yAxis * y + p.m_zAxis * z;
}

}  // namespace

TEST(QmgUnboundedProjection, FarPointsProjectAndInvertOnUnboundedSurfaces) {
  // These pointers hold the surfaces for the whole test. The tables below keep only raw pointers
  // taken with Get(), so the surfaces have to outlive them.
  QmgCountedPtr<QmgSurface> tilted, plane, cylinder, cone, stretched;
  const QmgAxis2Placement frame = TiltedPlacement();
  ASSERT_EQ(QmgPlane::Create(frame, &tilted), 0u);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 2.0, &cylinder), 0u);
  ASSERT_EQ(QmgCone::Create(QmgAxis2Placement(), 1.0, 45.0, &cone), 0u);
  // A non-uniform scale takes the searching path instead of the closed form.
  QmgAxis2Placement scaled;
  // Stretching y keeps the surface in the plane z = 0, so the expected foot is still the point
  // with its z dropped. Only the parameters may differ, which is why the table lists feet in space
  // and no u, v.
  scaled.m_scale = QmgVector3d(1.0, 3.0, 1.0);
  ASSERT_EQ(QmgPlane::Create(scaled, &stretched), 0u);
  struct Case {
    const char* name;
    QmgSurface* s;
    QmgVector3d point;
    int allowOutside;
    // A negative entry is a marker, not a signed distance: it selects the comparison with cone45
    // and leaves foot unused.
    double distance;
    QmgVector3d foot;
  };
  // In the half plane x = 0, y > 0 the cone's side is the line y = z + 1. The point (20002, 20000)
  // is off it by 20002 - 20000 - 1 = 1 along y, hence 1 / sqrt 2 at right angles to the side.
  const double cone45 = 1.0 / std::sqrt(2.0);
  const std::vector<Case> cases = {
      {"tilted plane 1e5", tilted.Get(), Local(frame, 1e5, 2e5, 3), 0, 3.0, Local(frame, 1e5, 2e5, 0)},
      {"plane 20000 allowing outside", plane.Get(), QmgVector3d(20000, 5, 1), 1, 1.0, QmgVector3d(20000, 5, 0)},
      {"plane -13000", plane.Get(), QmgVector3d(-13000, 12346, -2), 0, 2.0, QmgVector3d(-13000, 12346, 0)},
      {"cylinder 13000", cylinder.Get(), QmgVector3d(0, 5, 13000), 0, 3.0, QmgVector3d(0, 2, 13000)},
      {"cylinder -20000", cylinder.Get(), QmgVector3d(0, -7, -20000), 0, 5.0, QmgVector3d(0, -2, -20000)},
      {"cone 20000", cone.Get(), QmgVector3d(0, 20002, 20000), 0, -1.0, QmgVector3d()},
      {"stretched plane 1e5", stretched.Get(), QmgVector3d(1e5, 3e4, 4), 0, 4.0, QmgVector3d(1e5, 3e4, 0)},
  };
  for (const Case& c : cases) {
    QmgArray<QmgSurfacePointResult> all;
    ASSERT_EQ(c.s->ProjectPoint(c.point, true, nullptr, nullptr, c.allowOutside, &all), 0u) << c.name;
    // Exactly one result is required, even on the cylinders, where the opposite side is also met
    // at a right angle: from (0, 5, 13000) the near foot is 3 away and the one at y = -2 is 7
    // away. The check is fatal because all[0] is read next.
    ASSERT_EQ(all.Count(), 1u) << c.name;
    if (c.distance >= 0.0) {
      EXPECT_NEAR(all[0].m_dDistance, c.distance, 1e-7) << c.name;
      EXPECT_LE(Dist(all[0].m_point, c.foot), 1e-7) << c.name;
    } else {
      // The cone (radius 1 at z = 0, half angle 45 degrees) at z = 20000
      // has radius 20001: the point 1 outside lies at 1 / sqrt 2.
      EXPECT_NEAR(all[0].m_dDistance, cone45, 1e-7) << c.name;
    }
    // The foot's parameters evaluate to the foot.
    QmgVector3d at;
    // Catches parameters cut off at the marker although the point itself is right: v = 12345
    // instead of 13000 on the cylinder would evaluate 655 away from the foot.
    ASSERT_EQ(c.s->Evaluate(QmgVector2d(all[0].m_dU, all[0].m_dV), &at), 0u) << c.name;
    EXPECT_LE(Dist(at, all[0].m_point), 1e-7) << c.name;
  }
  // Inversion of points of the surfaces beyond the marker value.
  struct Inversion {
    const char* name;
    QmgSurface* s;
    QmgVector3d point;
    double u, v;
  };
  const std::vector<Inversion> inversions = {
      {"plane 12346", plane.Get(), QmgVector3d(12346, 0, 0), 12346.0, 0.0},
      {"plane -1e5", plane.Get(), QmgVector3d(-1e5, 2e4, 0), -1e5, 2e4},
      {"cylinder 13000", cylinder.Get(), QmgVector3d(2, 0, 13000), 0.0, 13000.0},
  };
  for (const Inversion& c : inversions) {
    QmgVector2d uv;
    ASSERT_EQ(c.s->InvertPoint(c.point, nullptr, &uv), 0u) << c.name;
    // The row's kind is taken from the first letter of its name, so names are part of the logic
    // here: a row starting with 'c' has its u compared with 0 and 360 degrees, and its u entry is
    // never read.
    if (c.name[0] == 'c') {
      // The seam: either end of the angle.
      EXPECT_TRUE(std::fabs(uv.m_dX) < 1e-9 || std::fabs(uv.m_dX - 360.0) < 1e-9) << c.name << " " << uv.m_dX;
    } else {
      EXPECT_NEAR(uv.m_dX, c.u, 1e-7) << c.name;
    }
    EXPECT_NEAR(uv.m_dY, c.v, 1e-7) << c.name;
  }
  // Local projection from a start far out.
  uint8_t found = 0;
  QmgSurfacePointResult r;
  // The start (0, 0) is 50000 away from the foot within the plane, so the search has to cross the
  // marker value in both parameters.
  ASSERT_EQ(
      plane->ProjectPointLocal(nullptr, QmgVector3d(30000, -40000, 2), QmgVector2d(0, 0), nullptr, 0, 0, &found, &r),
      0u);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(r.m_dU, 30000.0, 1e-6);
  EXPECT_NEAR(r.m_dV, -40000.0, 1e-6);
  EXPECT_NEAR(r.m_dDistance, 2.0, 1e-9);
}

TEST(QmgUnboundedProjection, UnboundedLineHasNoEnds) {
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmgLine::Create(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), &line), 0u);
  // Without ends there is nothing outside the curve, so both settings must give the same single
  // foot. A line cut off at the marker would answer 12345 rather than 20000 when outside points
  // are not allowed.
  for (int allowOutside : {0, 1}) {
    QmgArray<QmgCurvePointResult> all;
    ASSERT_EQ(line->ProjectPoint(nullptr, QmgVector3d(20000, 1, 0), true, nullptr, nullptr, allowOutside, &all), 0u);
    ASSERT_EQ(all.Count(), 1u) << allowOutside;
    EXPECT_NEAR(all[0].m_dParameter, 20000.0, 1e-8) << allowOutside;
    EXPECT_NEAR(all[0].m_dValue, 1.0, 1e-9) << allowOutside;
  }
  bool converged = false;
  double t = 0.0;
  ASSERT_EQ(line->ProjectPointLocal(QmgVector3d(-50000, 3, 0), 0.0, nullptr, nullptr, &converged, &t), 0u);
  EXPECT_TRUE(converged);
  EXPECT_NEAR(t, -50000.0, 1e-8);
  // A bounded line keeps its ends.
  QmgInterval iv(0.0, 10.0);
  // The pointer is reused, so from here on line is the bounded one and the unbounded checks have
  // to come before this.
  ASSERT_EQ(QmgLine::Create(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), &line, &iv), 0u);
  QmgArray<QmgCurvePointResult> all;
  ASSERT_EQ(line->ProjectPoint(nullptr, QmgVector3d(20, 1, 0), true, nullptr, nullptr, 0, &all), 0u);
  ASSERT_EQ(all.Count(), 1u);
  // The perpendicular foot would be at 20, outside [0, 10], so the nearer end is the answer.
  EXPECT_NEAR(all[0].m_dParameter, 10.0, 1e-12);
}

TEST(QmgUnboundedProjection, ParameterBoxesBeyondAndAcrossTheMarker) {
  QmgCountedPtr<QmgSurface> plane, cylinder;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 2.0, &cylinder), 0u);
  struct Case {
    const char* name;
    QmgSurface* s;
    QmgBox box;
    // 0 compares the u range of the result and 1 the v range; the other parameter is not checked.
    int direction;  // of the unbounded parameter
    double from, to;
  };
  const std::vector<Case> cases = {
      {"plane beyond", plane.Get(), QmgBox(19999, -1, -1, 20001, 1, 1), 0, 19999, 20001},
      {"plane straddling", plane.Get(), QmgBox(12000, 3, -1, 13000, 4, 1), 0, 12000, 13000},
      {"plane far negative", plane.Get(), QmgBox(-5, -30000, -1, 5, -29000, 1), 1, -30000, -29000},
      {"cylinder beyond", cylinder.Get(), QmgBox(-3, -3, 19999, 3, 3, 20001), 1, 19999, 20001},
      {"cylinder straddling", cylinder.Get(), QmgBox(-3, -3, 12000, 3, 3, 13000), 1, 12000, 13000},
  };
  for (const Case& c : cases) {
    QmgDomain uv;
    ASSERT_EQ(c.s->ComputeUVBoxOfBox(c.box, 0.0, &uv), 0u) << c.name;
    const double lo = c.direction == 0 ? uv.m_min.m_dX : uv.m_min.m_dY;
    const double hi = c.direction == 0 ? uv.m_max.m_dX : uv.m_max.m_dY;
    EXPECT_LE(lo, c.from + 1e-6) << c.name;
    // In the straddling rows a range cut off at the marker would end at 12345, short of 13000, and
    // fail here.
    EXPECT_GE(hi, c.to - 1e-6) << c.name;
    // The box holds the part inside, not much more.
    EXPECT_GE(lo, c.from - 0.1 * (c.to - c.from)) << c.name;
    // The slack is a tenth of the expected length on either side: for 12000 to 13000 the result
    // may reach from 11900 to 13100. Returning the whole unbounded domain therefore fails.
    EXPECT_LE(hi, c.to + 0.1 * (c.to - c.from)) << c.name;
  }
  // A box the plane does not reach.
  QmgDomain uv;
  // The x and y ranges are those of the first row, which has a solution; only z from 1 to 2 keeps
  // this box off the plane z = 0.
  EXPECT_EQ(plane->ComputeUVBoxOfBox(QmgBox(19999, -1, 1, 20001, 1, 2), 0.0, &uv), kQmgSurfaceNoSolution);
}

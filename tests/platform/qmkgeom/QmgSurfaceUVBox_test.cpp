// The parameter box of the part of a surface inside a 3D box: it holds the
// parameters of every sampled point inside the box, stays close to them,
// and refuses bad arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"

using qmgsurftest::TiltedPlacement;

namespace {

bool Inside(const QmgBox& b, const QmgVector3d& p) {
  return p.m_dX >= b.m_min.m_dX && p.m_dX <= b.m_max.m_dX && p.m_dY >= b.m_min.m_dY && p.m_dY <= b.m_max.m_dY &&
         p.m_dZ >= b.m_min.m_dZ && p.m_dZ <= b.m_max.m_dZ;
}

}  // namespace

TEST(QmgSurfaceUVBox, HoldsThePartInsideTheBox) {
  constexpr double kPi = 3.14159265358979323846;
  QmgCountedPtr<QmgSurface> sphere, extrusion;
  ASSERT_EQ(QmgSphere::Create(TiltedPlacement(), 2.0, &sphere), 0u);
  QmgCountedPtr<QmgCurve> arc;
  ASSERT_EQ(QmKGeomCreateArcCurve(QmgAxis2Placement(), 3.0, 0.0, kPi, 3, &arc), 0u);
  ASSERT_EQ(QmgSurfOfExtrusion::Create(arc.Get(), QmgVector3d(0.5, 0, 4), &extrusion), 0u);
  QmgVector3d o = TiltedPlacement().m_origin;
  struct Case {
    QmgSurface* s;
    QmgBox box;
  };
  std::vector<Case> cases = {
      {sphere.Get(), QmgBox(o.m_dX, o.m_dY, o.m_dZ, o.m_dX + 3, o.m_dY + 3, o.m_dZ + 3)},
      {sphere.Get(), QmgBox(o.m_dX - 0.5, o.m_dY - 0.5, o.m_dZ - 3, o.m_dX + 0.5, o.m_dY + 0.5, o.m_dZ + 3)},
      {extrusion.Get(), QmgBox(0, 0, 1, 4, 4, 2)},
      {extrusion.Get(), QmgBox(-4, -1, -1, 0, 4, 5)},
  };
  for (const Case& c : cases) {
    QmgDomain uv;
    ASSERT_EQ(c.s->ComputeUVBoxOfBox(c.box, 0.0, &uv), 0u) << c.s->GetClassName();
    QmgDomain d = c.s->GetDomain();
    EXPECT_GE(uv.m_min.m_dX, d.m_min.m_dX);
    EXPECT_LE(uv.m_max.m_dY, d.m_max.m_dY);
    // Every sample inside the box has its parameters in the UV box; the
    // UV box is not much larger than the samples' range.
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    const int n = 120;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) {
        double u = d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * i / n;
        double v = d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * j / n;
        QmgVector3d p;
        ASSERT_EQ(c.s->Evaluate(QmgVector2d(u, v), &p), 0u);
        if (!Inside(c.box, p)) continue;
        EXPECT_GE(u, uv.m_min.m_dX);
        EXPECT_LE(u, uv.m_max.m_dX);
        EXPECT_GE(v, uv.m_min.m_dY);
        EXPECT_LE(v, uv.m_max.m_dY);
        lo[0] = std::min(lo[0], u), hi[0] = std::max(hi[0], u);
        lo[1] = std::min(lo[1], v), hi[1] = std::max(hi[1], v);
      }
    ASSERT_LT(lo[0], hi[0]);
    double slackU = 0.1 * (d.m_max.m_dX - d.m_min.m_dX), slackV = 0.1 * (d.m_max.m_dY - d.m_min.m_dY);
    EXPECT_GE(uv.m_min.m_dX, lo[0] - slackU);
    EXPECT_LE(uv.m_max.m_dX, hi[0] + slackU);
    EXPECT_GE(uv.m_min.m_dY, lo[1] - slackV);
    EXPECT_LE(uv.m_max.m_dY, hi[1] + slackV);
  }
  // A box away from the surface; bad arguments.
  QmgDomain uv;
  EXPECT_EQ(sphere->ComputeUVBoxOfBox(QmgBox(50, 50, 50, 51, 51, 51), 0.0, &uv), kQmgSurfaceNoSolution);
  EXPECT_EQ(sphere->ComputeUVBoxOfBox(QmgBox(), 0.0, &uv), kQmgSurfaceBadArgument);
  EXPECT_EQ(sphere->ComputeUVBoxOfBox(QmgBox(0, 0, 0, 1, 1, 1), 0.0, nullptr), kQmgSurfaceBadArgument);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(sphere->ComputeUVBoxOfBox(QmgBox(nan, 0, 0, 1, 1, 1), 0.0, &uv), kQmgSurfaceBadArgument);
  // Unbounded domains of other kinds than planes, cylinders and cones are
  // still refused.
  QmgCountedPtr<QmgSurface> cylinder, offset;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  ASSERT_EQ(QmgOffsetSurface::Create(cylinder.Get(), 0.5, &offset), 0u);
  EXPECT_EQ(offset->ComputeUVBoxOfBox(QmgBox(0, 0, 0, 1, 1, 1), 0.0, &uv), kQmgSurfaceBadArgument);
}

// Planes, cylinders and cones are unbounded along their linear directions:
// the box limits those directions. Samples over a wide range inside the box
// have their parameters in the answer, which stays near them.
TEST(QmgSurfaceUVBox, UnboundedDirectionsAreLimitedByTheBox) {
  QmgCountedPtr<QmgSurface> plane, cylinder, cone, swapped;
  ASSERT_EQ(QmgPlane::Create(TiltedPlacement(), &plane), 0u);
  ASSERT_EQ(QmgCylinder::Create(TiltedPlacement(1.5), 1.0, &cylinder), 0u);
  ASSERT_EQ(QmgCone::Create(QmgAxis2Placement(), 1.0, 20.0, &cone), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 2.0, &swapped), 0u);
  swapped->SwapParameters();
  QmgVector3d o = TiltedPlacement().m_origin;
  struct Case {
    const char* name;
    QmgSurface* s;
    QmgBox box;
  };
  std::vector<Case> cases = {
      {"plane", plane.Get(), QmgBox(o.m_dX - 1, o.m_dY - 2, o.m_dZ - 1, o.m_dX + 2, o.m_dY + 1, o.m_dZ + 1)},
      {"cylinder", cylinder.Get(), QmgBox(o.m_dX, o.m_dY, o.m_dZ, o.m_dX + 2, o.m_dY + 2, o.m_dZ + 2)},
      {"cone", cone.Get(), QmgBox(-3, -3, 0.5, 3, 0, 2.5)},
      {"swapped cylinder", swapped.Get(), QmgBox(-3, -3, -1, 3, 3, 0.5)},
  };
  for (const Case& c : cases) {
    QmgDomain uv;
    ASSERT_EQ(c.s->ComputeUVBoxOfBox(c.box, 0.0, &uv), 0u) << c.name;
    ASSERT_LE(uv.m_min.m_dX, uv.m_max.m_dX) << c.name;
    ASSERT_LT(std::fabs(uv.m_min.m_dY) + std::fabs(uv.m_max.m_dY) + std::fabs(uv.m_min.m_dX), 1000.0) << c.name;
    QmgDomain d = c.s->GetDomain();
    // Bounded directions over their domain, unbounded ones over [-20, 20].
    auto clip = [](double x) { return std::fabs(x) >= 12345.0 * (1 - 1e-12) ? std::copysign(20.0, x) : x; };
    double u0 = clip(d.m_min.m_dX), u1 = clip(d.m_max.m_dX), v0 = clip(d.m_min.m_dY), v1 = clip(d.m_max.m_dY);
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    const int n = 200;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) {
        double u = u0 + (u1 - u0) * i / n, v = v0 + (v1 - v0) * j / n;
        QmgVector3d p;
        ASSERT_EQ(c.s->Evaluate(QmgVector2d(u, v), &p), 0u);
        if (!Inside(c.box, p)) continue;
        EXPECT_GE(u, uv.m_min.m_dX) << c.name;
        EXPECT_LE(u, uv.m_max.m_dX) << c.name;
        EXPECT_GE(v, uv.m_min.m_dY) << c.name;
        EXPECT_LE(v, uv.m_max.m_dY) << c.name;
        lo[0] = std::min(lo[0], u), hi[0] = std::max(hi[0], u);
        lo[1] = std::min(lo[1], v), hi[1] = std::max(hi[1], v);
      }
    ASSERT_LT(lo[0], hi[0]) << c.name;
    // Within the cells of the subdivision (1/32 of each direction's range)
    // plus the slack of the corner bound.
    double su = std::max(0.25 * (hi[0] - lo[0]), 0.05 * (u1 - u0)), sv = std::max(0.25 * (hi[1] - lo[1]), 0.05 * (v1 - v0));
    EXPECT_GE(uv.m_min.m_dX, lo[0] - su) << c.name;
    EXPECT_LE(uv.m_max.m_dX, hi[0] + su) << c.name;
    EXPECT_GE(uv.m_min.m_dY, lo[1] - sv) << c.name;
    EXPECT_LE(uv.m_max.m_dY, hi[1] + sv) << c.name;
  }
  // A box beside the cylinder's extent.
  QmgDomain uv;
  EXPECT_EQ(swapped->ComputeUVBoxOfBox(QmgBox(10, 10, 0, 11, 11, 1), 0.0, &uv), kQmgSurfaceNoSolution);
}

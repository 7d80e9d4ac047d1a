#include "tessellation/IsSurfaceClosedInDirection.h"

#include <gtest/gtest.h>

#include <limits>

#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/triangle/AnalyseSurfaceBorders.h"

namespace {

void OwnBox(const QmgSurface& s, double box[4]) {
  const QmgDomain d = s.GetDomain();
  box[0] = d.m_min.m_dX;
  box[1] = d.m_min.m_dY;
  box[2] = d.m_max.m_dX;
  box[3] = d.m_max.m_dY;
}

// A full cylinder closes around its axis (u) only, and only over its own
// domain; a plane never closes; bad arguments answer open.
TEST(IsSurfaceClosedInDirection, ClosesOnlyOverTheSurfacesOwnDomain) {
  QmgCountedPtr<QmgSurface> cylinder, plane;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(0.0, 0.0, 360.0, 2.0)), 0u);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(plane->SetDomain(QmgDomain(0.0, 0.0, 1.0, 1.0)), 0u);
  double box[4];
  OwnBox(*cylinder, box);
  EXPECT_TRUE(IsSurfaceClosedInDirection(cylinder.Get(), box, true, 1e-6));
  EXPECT_FALSE(IsSurfaceClosedInDirection(cylinder.Get(), box, false, 1e-6));
  // Half the period: the two sides no longer meet.
  double half[4] = {box[0], box[1], box[2] / 2, box[3]};
  EXPECT_FALSE(IsSurfaceClosedInDirection(cylinder.Get(), half, true, 1e-6));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double bad[4] = {nan, box[1], box[2], box[3]};
  EXPECT_FALSE(IsSurfaceClosedInDirection(cylinder.Get(), bad, true, 1e-6));
  EXPECT_FALSE(IsSurfaceClosedInDirection(nullptr, box, true, 1e-6));
  EXPECT_FALSE(IsSurfaceClosedInDirection(cylinder.Get(), nullptr, true, 1e-6));
  OwnBox(*plane, box);
  EXPECT_FALSE(IsSurfaceClosedInDirection(plane.Get(), box, true, 1e-6));
  EXPECT_FALSE(IsSurfaceClosedInDirection(plane.Get(), box, false, 1e-6));
  // Unbounded along their length: a cylinder still closes round its axis,
  // a plane in no direction.
  QmgCountedPtr<QmgSurface> endless, endlessPlane;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &endless), 0u);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &endlessPlane), 0u);
  ASSERT_TRUE(endless->IsUnbounded());
  OwnBox(*endless, box);
  EXPECT_TRUE(IsSurfaceClosedInDirection(endless.Get(), box, true, 1e-6));
  EXPECT_FALSE(IsSurfaceClosedInDirection(endless.Get(), box, false, 1e-6));
  OwnBox(*endlessPlane, box);
  EXPECT_FALSE(IsSurfaceClosedInDirection(endlessPlane.Get(), box, true, 1e-6));
  EXPECT_FALSE(IsSurfaceClosedInDirection(endlessPlane.Get(), box, false, 1e-6));
  // A plane has no seam border: every border answer is no.
  const QmSurfaceBorderAnswers a = AnalyseSurfaceBorders(*plane, 1e-6);
  EXPECT_FALSE(a.m_abU[0] || a.m_abU[1] || a.m_abV[0] || a.m_abV[1]);
}

}  // namespace

#include "tessellation/delaunay2/GetSurfaceClosureFlags.h"

#include <gtest/gtest.h>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"

namespace {

TEST(GetSurfaceClosureFlags, PolesOfASphereAndNoneOfAPlane) {
  QmgAxis2Placement frame;
  QmgCountedPtr<QmgSurface> sphere, plane;
  ASSERT_EQ(QmgSphere::Create(frame, 2.0, &sphere), 0u);
  ASSERT_EQ(QmgPlane::Create(frame, &plane), 0u);
  bool a = false, b = false, c = false, d = false;
  GetSurfaceClosureFlags(sphere.Get(), 1e-9, a, b, c, d);
  // Both ends of the sphere's v direction collapse to its poles; its u
  // sides (meridians) do not.
  EXPECT_TRUE(a);
  EXPECT_TRUE(c);
  EXPECT_FALSE(b);
  EXPECT_FALSE(d);
  GetSurfaceClosureFlags(plane.Get(), 1e-9, a, b, c, d);
  EXPECT_FALSE(a || b || c || d);
  GetSurfaceClosureFlags(nullptr, 1e-9, a, b, c, d);
  EXPECT_FALSE(a || b || c || d);
}

}  // namespace

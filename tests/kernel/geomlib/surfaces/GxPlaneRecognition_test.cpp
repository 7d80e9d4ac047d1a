// Bilinear patches recognised as planes, and the simplest copies of
// B-spline surfaces: planes, cones, or the surface itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxPlane.h"
#include "GxTestSurfaceShapes.h"

using namespace gxsurf;

namespace {

// The bilinear patch with corners (u, v) = (0, 0), (0, 1), (2, 0), (2, 1) at
// the given points.
GxBSplineSurface* MakeBilinear(GxContext* context, GxVector3d p00, GxVector3d p01, GxVector3d p10, GxVector3d p11) {
  GxBSplineSurface* surface = nullptr;
  EXPECT_EQ(GxBSplineSurface::CreateWithMultiplicities(context, 1, 1, Points({p00, p01, p10, p11}),
                                                       Array<unsigned long>({2, 2}), Array<unsigned long>({2, 2}),
                                                       Array<double>({0, 2}), Array<double>({0, 1}), nullptr, surface),
            kGxSuccess);
  return surface;
}

double LargestGap(const GxSurface& a, const GxSurface& b) {
  const GxExtent2d d = a.GetNaturalUVDomain();
  double largest = 0.0;
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const double u = d.UMin() + (d.UMax() - d.UMin()) * i / 8, v = d.VMin() + (d.VMax() - d.VMin()) * j / 8;
      GxVector3d p, q;
      if (a.EvaluatePoint(u, v, &p) != kGxSuccess || b.EvaluatePoint(u, v, &q) != kGxSuccess) return 1e300;
      largest = std::fmax(largest, (p - q).Length());
    }
  return largest;
}

}  // namespace

TEST(GxPlaneRecognition, RectangularBilinearPatchesArePlanes) {
  GxContext context(0, 0, 0, 0);
  struct Case {
    const char* name;
    GxVector3d p00, p01, p10, p11;
    uint32_t plane;  // CreateFromBilinearSurface's answer
  };
  const double h = std::sqrt(3.0) / 2;
  for (const Case& c : std::vector<Case>{
           // A tilted rectangle 4 by 3 in the plane x + z = 1.
           {"rectangle", {0, 0, 1}, {0, 3, 1}, {2, 0, -1}, {2, 3, -1}, 1},
           // One corner lifted: the normals at opposite corners differ.
           {"twisted", {0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0.1}, 0},
           // Edges meeting at 60 degrees.
           {"parallelogram", {0, 0, 0}, {0.5, h, 0}, {2, 0, 0}, {2.5, h, 0}, 0},
       }) {
    SCOPED_TRACE(c.name);
    GxBSplineSurface* patch = MakeBilinear(&context, c.p00, c.p01, c.p10, c.p11);
    ASSERT_NE(patch, nullptr);
    GxPlane* plane = nullptr;
    ASSERT_EQ(GxPlane::CreateFromBilinearSurface(&context, *patch, &plane), c.plane);
    GxSurface* simpler = nullptr;
    ASSERT_EQ(patch->CreateSimplifiedCopy(&context, &simpler), kGxSuccess);
    ASSERT_NE(simpler, nullptr);
    EXPECT_EQ(simpler->GetTypeId(), c.plane == 1 ? kGxClassPlane : kGxClassBSplineSurface);
    EXPECT_LT(LargestGap(*patch, *simpler), 1e-13);
    if (plane != nullptr) {
      // The closed form and the data it kept describe the same patch.
      EXPECT_LT(LargestGap(*patch, *plane), 1e-13);
      EXPECT_LT(LargestGap(*plane, static_cast<const GxBSplineSurface&>(*plane)), 1e-13);
      GxVector3d n;
      ASSERT_EQ(plane->ComputeUnitNormal(1, 0.5, 1, 1, &n), kGxSuccess);
      EXPECT_NEAR(std::fabs(n.x), std::sqrt(0.5), 1e-14);
      EXPECT_NEAR(std::fabs(n.z), std::sqrt(0.5), 1e-14);
    } else {
      EXPECT_EQ(plane, nullptr);
    }
    delete simpler;
    delete plane;
    delete patch;
  }

  // A cylinder's net is copied as a cone; a plane stays a plane.
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  ASSERT_NE(cylinder, nullptr);
  GxSurface* simpler = nullptr;
  ASSERT_EQ(cylinder->CreateSimplifiedCopy(&context, &simpler), kGxSuccess);
  ASSERT_NE(simpler, nullptr);
  EXPECT_TRUE(simpler->IsKindOf(kGxClassCone));
  delete simpler;
  delete cylinder;
  GxPlane* infinite = nullptr;
  ASSERT_EQ(GxPlane::CreateFromOriginAndNormal(&context, {0, 0, 0}, {0, 0, 1}, infinite), kGxSuccess);
  ASSERT_EQ(infinite->CreateSimplifiedCopy(&context, &simpler), kGxSuccess);
  EXPECT_EQ(simpler->GetTypeId(), kGxClassPlane);
  delete simpler;
  delete infinite;
}

// Bands closed round their surface without a seam edge: the walls of the
// sample tube, each bounded by two circles of one loop each, meshed as one
// loop cut across the band. The hole's wall, used against its cylinder,
// once came out up to 0.2 (at 0.01) and 0.995 (at 0.001) from it, its mesh
// open and folded: the conversion to NURBS had swapped its circles' UV
// curves between the ends of the shrunk domain, and with them in place its
// joined loop, clockwise in the surface's parameters, was refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "QuadTreeTestSupport.h"
#include "kernel/tessellation/PoleCapSamples.h"
#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellation.h"

namespace {

using kernel::tessellation::quadtreetessellation::QuadTreeTessellation;
using kernel::tessellation::quadtreetessellation::QuadTreeTessellationParameters;

constexpr double kPi = 3.14159265358979323846;
constexpr double kOuter = 2.0, kInner = 1.0, kHeight = 2.0;

double Area(const quadtest::MeshTriangle& t) {
  return 0.5 * std::sqrt((t.corner[1] - t.corner[0]).Cross(t.corner[2] - t.corner[0]).SquaredLength());
}

double Volume(const quadtest::MeshTriangle& t) {
  return t.corner[0].Dot((t.corner[1] - t.corner[0]).Cross(t.corner[2] - t.corner[0])) / 6.0;
}

TEST(QuadTreeSeamlessBands, TheTubeWithoutSeamEdgesIsMeshedWithinTheChordClosedAndFacingOut) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  // The walls and the annuli; the volume between the cylinders.
  const double area = 2.0 * kPi * (kOuter + kInner) * kHeight + 2.0 * kPi * (kOuter * kOuter - kInner * kInner);
  const double volume = kPi * (kOuter * kOuter - kInner * kInner) * kHeight;
  for (const bool seamEdges : {false, true})
    for (const double chord : {0.05, 0.01, 0.001}) {
      SCOPED_TRACE(std::string(seamEdges ? "with" : "without") + " seam edges at " + std::to_string(chord));
      QmCstPtr<QmBrepData> body(CreateSampleTube(kOuter, kInner, kHeight, seamEdges));
      ASSERT_TRUE(body);
      QuadTreeTessellation run(QuadTreeTessellationParameters::FromRequest(chord, 20.0));
      QmCstPtr<Qm3DTessData> tess;
      ASSERT_EQ(run.Tessellate(*body, tess), 0);
      ASSERT_TRUE(tess);
      EXPECT_EQ(run.FailedFaces(), 0u);
      const std::vector<quadtest::MeshTriangle> triangles = quadtest::ReadTriangles(*tess);
      ASSERT_FALSE(triangles.empty());
      EXPECT_EQ(quadtest::UnpairedEdges(triangles), 0u);
      // Every triangle of every face measured.
      QmTArray<QmFace*> faces;
      ASSERT_EQ(body->GetFaces(faces, nullptr), 0u);
      ASSERT_EQ(tess->GetNumberOfFaces(), faces.GetCount());
      for (uint32_t f = 0; f < faces.GetCount(); ++f) {
        QmTessDeviation deviation;
        ASSERT_EQ(QmMeasureTessDeviation(*tess, f, *faces[f]->GetSurface(), 1.0, deviation), 0u);
        EXPECT_EQ(deviation.m_uiBadTriangles, 0u) << "face " << f;
        EXPECT_LE(deviation.m_dLargest, 1.001 * chord) << "face " << f;
      }
      double meshArea = 0.0, meshVolume = 0.0;
      for (const quadtest::MeshTriangle& t : triangles) {
        meshArea += Area(t);
        meshVolume += Volume(t);
      }
      // Polygons inscribed in the circles within the chord height: the
      // figures a few thousandths off over the radii; a fold, a turned
      // face or a missing strip is far more.
      EXPECT_NEAR(meshArea, area, area * chord / kInner);
      EXPECT_NEAR(meshVolume, volume, volume * chord / kInner);
    }
}

// The unit sphere's band between 45 and -30 degrees alone, along its
// sphere and used against it (facing the centre, its loops turned): the
// joined loop of the inward band runs clockwise in the sphere's
// parameters and was once refused, the two loops meshed apart. Both are
// meshed whole on their side: the cone from the centre to the mesh holds a
// third of its area, outside or inside.
TEST(QuadTreeSeamlessBands, ASphereBandIsMeshedOnItsSideEitherWay) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const double area = 2.0 * kPi * (std::sin(45.0 * kPi / 180.0) + std::sin(30.0 * kPi / 180.0));
  for (const bool inward : {false, true})
    for (const double chord : {0.01, 0.001}) {
      SCOPED_TRACE(std::string(inward ? "inward" : "outward") + " at " + std::to_string(chord));
      QmCstPtr<QmBrepData> body(MakeSphereZones({45.0, -30.0}, {false, true, false}, inward));
      ASSERT_TRUE(body);
      QuadTreeTessellation run(QuadTreeTessellationParameters::FromRequest(chord, 20.0));
      QmCstPtr<Qm3DTessData> tess;
      ASSERT_EQ(run.Tessellate(*body, tess), 0);
      ASSERT_TRUE(tess);
      EXPECT_EQ(run.FailedFaces(), 0u);
      QmTArray<QmFace*> faces;
      ASSERT_EQ(body->GetFaces(faces, nullptr), 0u);
      ASSERT_EQ(faces.GetCount(), 1u);
      QmTessDeviation deviation;
      ASSERT_EQ(QmMeasureTessDeviation(*tess, 0, *faces[0]->GetSurface(), 1.0, deviation), 0u);
      EXPECT_EQ(deviation.m_uiBadTriangles, 0u);
      EXPECT_LE(deviation.m_dLargest, 1.001 * chord);
      double meshArea = 0.0, meshVolume = 0.0;
      for (const quadtest::MeshTriangle& t : quadtest::ReadTriangles(*tess)) {
        meshArea += Area(t);
        meshVolume += Volume(t);
      }
      EXPECT_NEAR(meshArea, area, 2.0 * area * chord);
      EXPECT_NEAR(meshVolume, (inward ? -area : area) / 3.0, 2.0 * area * chord);
    }
}

}  // namespace

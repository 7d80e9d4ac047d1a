#include "topology/tools/QmComputeFaceArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "QmSampleBodies.h"
#include "topology/QmBrepData.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmFace.h"
#include "representation/QmBrepModel.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The face areas the tessellation measures against the closed forms: the
// planar faces exactly (up to the mesh's single-precision coordinates),
// the curved ones within the chord error of the accuracy 0.99.
TEST(ComputeFaceArea, SampleFacesMeasureTheirClosedForms) {
  struct Case {
    const char* name;
    QmBrepData* (*create)();
    uint32_t face;
    double area;
    double relative;
  } cases[] = {
      {"cube side", &CreateSampleUnitCube, 2, 1.0, 1e-6},
      {"square with a square hole", &CreateSampleFaceWithHole, 0, 12.0, 1e-6},
      {"cylinder lateral face", &CreateSampleCylinder, 0, 4 * kPi, 2e-2},
      {"cylinder cap", &CreateSampleCylinder, 1, kPi, 2e-2},
      {"sphere", &CreateSampleSphere, 0, 4 * kPi, 2e-2},
      {"torus", &CreateSampleTorus, 0, 12 * kPi * kPi, 2e-2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.create());
    ASSERT_TRUE(body);
    QmTArray<QmFace*> faces;
    ASSERT_EQ(body->GetFaces(faces, nullptr), 0u);
    double area = -1.0;
    const uint32_t status = QmKernelTools::ComputeFaceArea(faces[c.face], body->GetTopoContext(), &area);
    ASSERT_TRUE(status == 0 || status == kQmTessRequestUnmet) << status;
    EXPECT_NEAR(area, c.area, c.area * c.relative);
    // The measure leaves the body as it was.
    EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u);
  }
}

TEST(ComputeFaceArea, MissingFaceOrAreaIsRefusedAndAFaceWithoutSurfaceIsNoArea) {
  double area = -1.0;
  EXPECT_EQ(QmKernelTools::ComputeFaceArea(nullptr, nullptr, &area), kQmToolMissing);
  QmCstPtr<QmFace> bare(new QmFace());
  EXPECT_EQ(QmKernelTools::ComputeFaceArea(bare.Get(), nullptr, nullptr), kQmToolMissing);
  EXPECT_NE(QmKernelTools::ComputeFaceArea(bare.Get(), nullptr, &area), 0u);
  EXPECT_EQ(area, -1.0);
}

}  // namespace

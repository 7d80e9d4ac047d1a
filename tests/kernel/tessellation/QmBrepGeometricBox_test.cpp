// The geometric box of B-rep data: vertices and edge curves bound a body
// whose faces they trim; faces that no edge bounds (a sphere closed by its
// seam and poles, a torus by its two seams) add their surface's box; the
// result is the same with and without the edges-first shortcut. The
// helpers that decide how far a surface's box is trusted follow their
// tables.
#include <gtest/gtest.h>

#include <cmath>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmBrepGeometricBox.h"
#include "tessellation/QmSurfaceBoxHelpers.h"
#include "tessellation/QmTessData.h"
#include "topology/QmBrepData.h"

namespace {

class QmBrepGeometricBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

struct BodyCase {
  const char* name;
  QmBrepData* (*make)();
  QmgBox expected;
};

TEST_F(QmBrepGeometricBoxTest, SampleBodiesGetTheBoxOfTheirGeometry) {
  const BodyCase cases[] = {
      {"unit cube", &CreateSampleUnitCube, QmgBox(0, 0, 0, 1, 1, 1)},
      {"cylinder", &CreateSampleCylinder, QmgBox(-1, -1, 0, 1, 1, 2)},
      {"sphere closed by its seam and poles", &CreateSampleSphere, QmgBox(-1, -1, -1, 1, 1, 1)},
      {"torus closed by its seams", &CreateSampleTorus, QmgBox(-4, -4, -1, 4, 4, 1)},
      {"face with a hole", &CreateSampleFaceWithHole, QmgBox(0, 0, 0, 4, 4, 0)},
      {"open box", &CreateSampleOpenShell, QmgBox(0, 0, 0, 1, 1, 1)},
  };
  for (const BodyCase& c : cases) {
    for (bool edgesFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (edgesFirst ? ", edges first" : ", all surfaces"));
      QmCstPtr<QmBrepData> body(c.make());
      ASSERT_TRUE(body);
      QmgBox box;
      EXPECT_EQ(ComputeBrepGeometricBox(*body, box, edgesFirst), 0u);
      ASSERT_TRUE(box.IsValid());
      EXPECT_NEAR(box.m_min.m_dX, c.expected.m_min.m_dX, 1e-9);
      EXPECT_NEAR(box.m_min.m_dY, c.expected.m_min.m_dY, 1e-9);
      EXPECT_NEAR(box.m_min.m_dZ, c.expected.m_min.m_dZ, 1e-9);
      EXPECT_NEAR(box.m_max.m_dX, c.expected.m_max.m_dX, 1e-9);
      EXPECT_NEAR(box.m_max.m_dY, c.expected.m_max.m_dY, 1e-9);
      EXPECT_NEAR(box.m_max.m_dZ, c.expected.m_max.m_dZ, 1e-9);
    }
  }
}

// The body's own box operation answers with the geometric box and keeps it
// as its computed box.
TEST_F(QmBrepGeometricBoxTest, TheBodyStoresTheComputedBox) {
  QmCstPtr<QmBrepData> body(CreateSampleSphere());
  ASSERT_TRUE(body);
  double box[6];
  uint32_t level = 0;
  ASSERT_EQ(body->ComputeBoundingBox(box, true, &level), 0u);
  EXPECT_EQ(level, kQmBodyBoxComputed);
  EXPECT_NEAR(box[0], -1.0, 1e-6);
  EXPECT_NEAR(box[5], 1.0, 1e-6);
  EXPECT_TRUE(body->HasBoundingBox());
}

TEST(QmSurfaceBoxHelpers, PrioritiesAndLimits) {
  struct Priority {
    uint32_t kind;
    int32_t priority;
  };
  for (const Priority& p : {Priority{kQmgTypeBSplineSurface, 10}, Priority{kQmgTypeOffsetSurface, 50},
                            Priority{kQmgTypeBlendXt, 100}, Priority{kQmgTypePlane, 1}, Priority{kQmgTypeCylinder, 1}})
    EXPECT_EQ(GetSurfaceKindPriority(p.kind), p.priority) << p.kind;
  EXPECT_TRUE(HasSurfacePriorityAtLeast(kQmgTypePlane, kQmgTypeCylinder));
  EXPECT_TRUE(HasSurfacePriorityAtLeast(kQmgTypeCylinder, kQmgTypePlane));
  EXPECT_TRUE(HasSurfacePriorityAtLeast(kQmgTypeBlendXt, kQmgTypeBSplineSurface));
  EXPECT_FALSE(HasSurfacePriorityAtLeast(kQmgTypeBSplineSurface, kQmgTypeOffsetSurface));

  const double inside[6] = {-99999999.0, 0, 0, 1, 1, 1};
  const double atLimit[6] = {0, 0, 0, 1, 1e8, 1};
  const double belowLimit[6] = {0, -1e8, 0, 1, 1, 1};
  const double notANumber[6] = {0, 0, std::nan(""), 1, 1, 1};
  EXPECT_FALSE(IsBoxBeyondLimit(inside));
  EXPECT_TRUE(IsBoxBeyondLimit(atLimit));
  EXPECT_TRUE(IsBoxBeyondLimit(belowLimit));
  EXPECT_TRUE(IsBoxBeyondLimit(notANumber));
}

TEST(QmSurfaceBoxHelpers, OnlyBSplineSurfacesHaveAControlBox) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  QmgBox box(0, 0, 0, 1, 1, 1);
  uint8_t unreliable = 1;
  EXPECT_EQ(ComputeBSplineSurfaceControlBox(*plane, box, unreliable), -1);
  EXPECT_FALSE(box.IsValid());
}

TEST(QmSurfaceBoxHelpers, ScalingATessellationScalesItsPoolOnly) {
  QmTessData without;
  ScaleTessDataPoints(without, 2.0);  // no pool: nothing
  EXPECT_EQ(without.GetPoolOfPoints(), nullptr);
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  pool->AddPoint(1.0f, -2.0f, 0.5f);
  QmTessData with;
  with.SetPoolOfPoints(pool.Get());
  ScaleTessDataPoints(with, 2.0);
  float x = 0, y = 0, z = 0;
  ASSERT_TRUE(with.GetPoint(0, x, y, z));
  EXPECT_EQ(x, 2.0f);
  EXPECT_EQ(y, -4.0f);
  EXPECT_EQ(z, 1.0f);
}

}  // namespace

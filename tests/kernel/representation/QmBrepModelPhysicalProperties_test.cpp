#include "representation/QmBrepModelPhysicalProperties.h"

#include <gtest/gtest.h>

#include <vector>

#include "QmSampleBodies.h"
#include "QmBrepModelTestSupport.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmTessPhysicalAccumulator.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tools/physicalproperties/QmPhysicalPropertiesServices.h"

namespace {

struct Outputs {
  double volumeCentre[3] = {9, 9, 9};
  double surfaceCentre[3] = {9, 9, 9};
  double area = 9, volume = 9;
  uint8_t closed = 9;
  double surfaceInertia[6] = {};
  double volumeInertia[6] = {};
};

double g_tolerance = 0.0;
uint32_t g_exactStatus = 0;
double g_divisor = 0.0;

class PhysicalPropertiesTest : public breptest::BrepModelTest {
 protected:
  void SetUp() override {
    breptest::BrepModelTest::SetUp();
    m_savedItems = RepresentationItemServices();
    g_tolerance = 0.0;
    g_exactStatus = 0;
    g_divisor = 0.0;
    // The exact properties and the tessellation's reference point wait for
    // their subsystems: stand-ins.
    PhysicalPropertiesServices().computeExact = [](QmBrepModel&, double tolerance, QmPhysicalPropertiesRecord& r) {
      g_tolerance = tolerance;
      r.m_dArea = 3.0;
      r.m_dVolume = 5.0;
      for (int k = 0; k < 3; ++k) {
        r.m_adVolumeCentre[k] = k + 1.0;
        r.m_adSurfaceCentre[k] = k + 4.0;
        r.m_adSurfaceDiagonal[k] = 1.0;
        r.m_adSurfaceProducts[k] = 2.0;
        r.m_adVolumeDiagonal[k] = 3.0;
        r.m_adVolumeProducts[k] = 4.0;
      }
      return g_exactStatus;
    };
    PhysicalPropertiesServices().tessellationReferencePoint = [](const Qm3DTessData&, double out[3]) {
      out[0] = 10.0;
      out[1] = 20.0;
      out[2] = 30.0;
    };
  }
  void TearDown() override {
    RepresentationItemServices() = m_savedItems;
    breptest::BrepModelTest::TearDown();  // puts the library's registrations back
  }
  // A model without body holding the computed tessellation of the box
  // [0, 2] x [0, 1] x [0, 1] (six face records of two triangles).
  static QmCstPtr<QmBrepModel> TessellatedModel(uint32_t legacy) {
    QmCstPtr<QmBrepModel> model(new QmBrepModel);
    model->m_uiLegacyTypeId = legacy;
    model->m_pTessellation = breptest::BoxTessellation();
    return model;
  }
  static uint32_t Exact(QmBrepModel& m, const double* scale, Outputs& o, double accuracy) {
    return m.ComputePhysicalProperties(scale, o.volumeCentre, o.surfaceCentre, &o.area, &o.volume, &o.closed,
                                       o.surfaceInertia, o.volumeInertia, accuracy);
  }
  static uint32_t Tessellated(QmBrepModel& m, const double* scale, Outputs& o, double accuracy, uint32_t* count,
                              QmTessellationRequest* request = nullptr) {
    return m.ComputeTessellationPhysicalProperties(scale, o.volumeCentre, o.surfaceCentre, &o.area, &o.volume,
                                                   &o.closed, o.surfaceInertia, o.volumeInertia, accuracy, count,
                                                   request);
  }
  QmRepresentationItemServices m_savedItems;
};

TEST(PhysicalPropertiesMapping, AccuracyGivesToleranceAndDivisor) {
  struct Case {
    double accuracy, tolerance, divisor;
  } cases[] = {
      {0.0, 0.001, 50.0},
      {0.99, 1e-7, 2000.0},
      {1.0, 1e-10, 10000.0},
      {0.5, 0.001 - 0.5 * 0.0009999 / 0.99, 0.5 * 1950.0 / 0.99 + 50.0},
      {0.995, 9.9901e-6 - 0.995 * 9.990000000000001e-6, 800000.0 * 0.995 - 790000.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(PhysicalPropertiesTolerance(c.accuracy), c.tolerance, 1e-15) << c.accuracy;
    EXPECT_NEAR(PhysicalPropertiesTessellationDivisor(c.accuracy), c.divisor, 1e-6) << c.accuracy;
  }
  // Both mappings are continuous at the neutral point.
  EXPECT_NEAR(PhysicalPropertiesTolerance(0.98999999), 1e-7, 1e-10);
  EXPECT_NEAR(PhysicalPropertiesTessellationDivisor(0.99000001), 2000.0, 0.01);
}

TEST_F(PhysicalPropertiesTest, ExactResultsAreScaledByPowersOfTheScale) {
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  model->m_uiLegacyTypeId = kQmLegacyManifoldSolidBrep;
  const double scale = 2.0;
  Outputs o;
  EXPECT_EQ(Exact(*model, &scale, o, 0.0), 0u);
  EXPECT_DOUBLE_EQ(g_tolerance, 0.001);
  EXPECT_EQ(o.closed, 1);
  EXPECT_DOUBLE_EQ(o.area, 12.0);
  EXPECT_DOUBLE_EQ(o.volume, 40.0);
  EXPECT_DOUBLE_EQ(o.volumeCentre[2], 6.0);
  EXPECT_DOUBLE_EQ(o.surfaceCentre[0], 8.0);
  EXPECT_DOUBLE_EQ(o.surfaceInertia[0], 16.0);  // diagonal first
  EXPECT_DOUBLE_EQ(o.surfaceInertia[3], 32.0);  // then the products
  EXPECT_DOUBLE_EQ(o.volumeInertia[1], 96.0);
  EXPECT_DOUBLE_EQ(o.volumeInertia[5], 128.0);
  EXPECT_EQ(Exact(*model, &scale, o, 1.0), 0u);
  EXPECT_NEAR(g_tolerance, 1e-10, 1e-15);
}

TEST_F(PhysicalPropertiesTest, ExactStatusesAndBadArguments) {
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  const double scale = 1.0;
  Outputs o;
  for (uint32_t status : {406u, 7u}) {
    g_exactStatus = status;
    EXPECT_EQ(Exact(*model, &scale, o, 0.99), status);
    EXPECT_EQ(o.closed, 0);  // not a solid
  }
  EXPECT_EQ(Exact(*model, nullptr, o, 0.99), 200u);
  EXPECT_EQ(model->ComputePhysicalProperties(&scale, o.volumeCentre, o.surfaceCentre, nullptr, &o.volume,
                                             &o.closed, o.surfaceInertia, o.volumeInertia, 0.5),
            200u);
  PhysicalPropertiesServices().computeExact = nullptr;
  EXPECT_EQ(Exact(*model, &scale, o, 0.99), 0xFFFFFFFFu);
}

TEST_F(PhysicalPropertiesTest, TessellatedCentresAndInertiaAboutTheCentre) {
  QmCstPtr<QmBrepModel> model = TessellatedModel(kQmLegacyManifoldSolidBrep);
  const double scale[3] = {1.0, 2.0, 1.0};
  Outputs o;
  uint32_t count = 0;
  EXPECT_EQ(Tessellated(*model, scale, o, 0.99, &count), 0u);
  EXPECT_EQ(count, 12u);
  EXPECT_EQ(o.closed, 1);
  // Scaled, the box is [0, 2] x [0, 2] x [0, 1], whatever the reference
  // point the sums were taken about.
  EXPECT_NEAR(o.area, 16.0, 1e-9);
  EXPECT_NEAR(o.volume, 4.0, 1e-9);
  const double centre[3] = {1.0, 1.0, 0.5};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(o.surfaceCentre[k], centre[k], 1e-9) << k;
    EXPECT_NEAR(o.volumeCentre[k], centre[k], 1e-9) << k;
  }
  // About the centre: the surface's second moments are 8, 8 and 8/3, so
  // its inertia is (32/3, 32/3, 16); the solid's is V (b^2 + c^2) / 12 and
  // so on: (5/3, 5/3, 8/3). No products by symmetry.
  const double surface[6] = {32.0 / 3.0, 32.0 / 3.0, 16.0, 0.0, 0.0, 0.0};
  const double solid[6] = {5.0 / 3.0, 5.0 / 3.0, 8.0 / 3.0, 0.0, 0.0, 0.0};
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(o.surfaceInertia[k], surface[k], 1e-9) << k;
    EXPECT_NEAR(o.volumeInertia[k], solid[k], 1e-9) << k;
  }
}

TEST_F(PhysicalPropertiesTest, OpenModelReportsVolumeMinusOne) {
  QmCstPtr<QmBrepModel> model = TessellatedModel(kQmLegacyShellBasedSurfaceModel);
  const double scale[3] = {1.0, 1.0, 1.0};
  Outputs o;
  EXPECT_EQ(Tessellated(*model, scale, o, 0.5, nullptr), 0u);
  EXPECT_EQ(o.closed, 0);
  EXPECT_DOUBLE_EQ(o.volume, -1.0);
  EXPECT_NEAR(o.area, 10.0, 1e-9);
}

TEST_F(PhysicalPropertiesTest, OpenShellOfASolidMakesItNotClosed) {
  // The cube with its shell marked open.
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  body->m_aConnexes.m_pData[0]->m_aShells.m_pData[0]->m_ucClosed = 0;
  QmBrepModel* raw = nullptr;
  ASSERT_EQ(QmBrepModel::Create(body.Get(), kQmLegacyManifoldSolidBrep, raw), 0u);
  QmCstPtr<QmBrepModel> model(raw);
  const double scale[3] = {1.0, 1.0, 1.0};
  Outputs o;
  // The body has a connex, so a tessellation is made by the standard
  // tessellator. The stored flag answers while nothing refreshes it.
  const auto refresh = PhysicalPropertiesServices().updateShellClosedFlag;
  ASSERT_NE(refresh, nullptr);
  PhysicalPropertiesServices().updateShellClosedFlag = nullptr;
  EXPECT_EQ(Tessellated(*model, scale, o, 0.0, nullptr), 0u);
  EXPECT_EQ(o.closed, 0);
  // The topology's own refresh finds the cube's shell closed.
  PhysicalPropertiesServices().updateShellClosedFlag = refresh;
  EXPECT_EQ(Tessellated(*model, scale, o, 0.0, nullptr), 0u);
  EXPECT_EQ(o.closed, 1);
}

TEST_F(PhysicalPropertiesTest, FailedFaceGives404AndNoProperties) {
  QmCstPtr<QmBrepModel> model = TessellatedModel(kQmLegacyManifoldSolidBrep);
  model->m_pTessellation->m_pFaceRecords[1].m_ucFailed = 1;
  const double scale[3] = {1.0, 1.0, 1.0};
  Outputs o;
  uint32_t count = 5;
  EXPECT_EQ(Tessellated(*model, scale, o, 0.99, &count), 404u);
  EXPECT_EQ(count, 0u);
  EXPECT_DOUBLE_EQ(o.area, 0.0);
  EXPECT_DOUBLE_EQ(o.volume, 0.0);
}

TEST_F(PhysicalPropertiesTest, TessellatedStatusesForMissingPieces) {
  const double scale[3] = {1.0, 1.0, 1.0};
  Outputs o;
  // No body and no tessellation: the tessellation cannot be made.
  QmCstPtr<QmBrepModel> empty(new QmBrepModel);
  EXPECT_EQ(Tessellated(*empty, scale, o, 0.99, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(Tessellated(*empty, nullptr, o, 0.99, nullptr), 200u);
  // The face accumulation not available.
  RepresentationItemServices().accumulateFaceProperties = nullptr;  // the fixture restores it
  QmCstPtr<QmBrepModel> model = TessellatedModel(kQmLegacyManifoldSolidBrep);
  EXPECT_EQ(Tessellated(*model, scale, o, 0.99, nullptr), 22u);
}

}  // namespace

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

// The topology's own shell closure (the fixture empties the table).
const auto kUpdateShellClosedFlag = PhysicalPropertiesServices().updateShellClosedFlag;

double g_tolerance = 0.0;
uint32_t g_exactStatus = 0;
std::vector<QmFaceTessData> g_records;
double g_divisor = 0.0;

class PhysicalPropertiesTest : public breptest::BrepModelTest {
 protected:
  void SetUp() override {
    breptest::BrepModelTest::SetUp();
    PhysicalPropertiesServices() = QmPhysicalPropertiesServices();
    m_savedItems = RepresentationItemServices();
    g_tolerance = 0.0;
    g_exactStatus = 0;
    g_records.assign(2, QmFaceTessData());
    g_divisor = 0.0;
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
    // Each face record adds a unit of area and of volume, centroid sums
    // (1, 2, 3) per record and second moments 2 on the diagonal.
    RepresentationItemServices().accumulateFaceProperties =
        [](const Qm3DTessData&, const QmFaceTessData&, const double[3], const double[3],
           QmTessPhysicalAccumulator& s) {
          s.m_dArea += 1.0;
          s.m_dVolume += 1.0;
          for (int k = 0; k < 3; ++k) {
            s.m_adSurfaceCentroid[k] += k + 1.0;
            s.m_adVolumeCentroid[k] += k + 1.0;
            s.m_adSurfaceMoments[k][k] += 2.0;
            s.m_adVolumeMoments[k][k] += 2.0;
          }
          s.m_adSurfaceMoments[0][1] += 0.5;
          s.m_adSurfaceMoments[1][0] += 0.5;
          s.m_uiTriangles += 3;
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
  // A model without body holding a computed tessellation of the records.
  static QmCstPtr<QmBrepModel> TessellatedModel(uint32_t legacy) {
    QmCstPtr<QmBrepModel> model(new QmBrepModel);
    model->m_uiLegacyTypeId = legacy;
    model->m_pTessellation = new Qm3DTessData;
    model->m_pTessellation->m_pFaceRecords = g_records.data();
    model->m_pTessellation->m_uiFaceRecordCount = static_cast<uint32_t>(g_records.size());
    return model;
  }
  static void Detach(QmBrepModel& model) {
    model.m_pTessellation->m_pFaceRecords = nullptr;
    model.m_pTessellation->m_uiFaceRecordCount = 0;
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
  EXPECT_EQ(count, 6u);
  EXPECT_EQ(o.closed, 1);
  EXPECT_DOUBLE_EQ(o.area, 2.0);
  EXPECT_DOUBLE_EQ(o.volume, 2.0);
  // Offsets (1, 2, 3) plus the reference point times the scale.
  EXPECT_DOUBLE_EQ(o.surfaceCentre[0], 11.0);
  EXPECT_DOUBLE_EQ(o.surfaceCentre[1], 42.0);
  EXPECT_DOUBLE_EQ(o.volumeCentre[2], 33.0);
  // Moments 4 on the diagonal, 1 in xy, moved by 2 d_i d_j: M00 = 2,
  // M11 = -4, M22 = -14, M01 = 1 - 4 = -3, M02 = -6, M12 = -12.
  EXPECT_DOUBLE_EQ(o.surfaceInertia[0], -18.0);
  EXPECT_DOUBLE_EQ(o.surfaceInertia[1], -12.0);
  EXPECT_DOUBLE_EQ(o.surfaceInertia[2], -2.0);
  EXPECT_DOUBLE_EQ(o.surfaceInertia[3], 3.0);
  EXPECT_DOUBLE_EQ(o.surfaceInertia[4], 6.0);
  EXPECT_DOUBLE_EQ(o.surfaceInertia[5], 12.0);
  EXPECT_DOUBLE_EQ(o.volumeInertia[3], 4.0);
  Detach(*model);
}

TEST_F(PhysicalPropertiesTest, OpenModelReportsVolumeMinusOne) {
  QmCstPtr<QmBrepModel> model = TessellatedModel(kQmLegacyShellBasedSurfaceModel);
  const double scale[3] = {1.0, 1.0, 1.0};
  Outputs o;
  EXPECT_EQ(Tessellated(*model, scale, o, 0.5, nullptr), 0u);
  EXPECT_EQ(o.closed, 0);
  EXPECT_DOUBLE_EQ(o.volume, -1.0);
  EXPECT_DOUBLE_EQ(o.area, 2.0);
  Detach(*model);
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
  // The body has a connex, so a tessellation is made; without tessellator
  // it fails. The stored flag answers while nothing refreshes it.
  EXPECT_EQ(Tessellated(*model, scale, o, 0.0, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(o.closed, 0);
  // The topology's own refresh finds the cube's shell closed.
  ASSERT_NE(kUpdateShellClosedFlag, nullptr);
  PhysicalPropertiesServices().updateShellClosedFlag = kUpdateShellClosedFlag;
  EXPECT_EQ(Tessellated(*model, scale, o, 0.0, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(o.closed, 1);
}

TEST_F(PhysicalPropertiesTest, FailedFaceGives404AndNoProperties) {
  g_records[1].m_ucFailed = 1;
  QmCstPtr<QmBrepModel> model = TessellatedModel(kQmLegacyManifoldSolidBrep);
  const double scale[3] = {1.0, 1.0, 1.0};
  Outputs o;
  uint32_t count = 5;
  EXPECT_EQ(Tessellated(*model, scale, o, 0.99, &count), 404u);
  EXPECT_EQ(count, 0u);
  EXPECT_DOUBLE_EQ(o.area, 0.0);
  EXPECT_DOUBLE_EQ(o.volume, 0.0);
  Detach(*model);
}

TEST_F(PhysicalPropertiesTest, TessellatedStatusesForMissingPieces) {
  const double scale[3] = {1.0, 1.0, 1.0};
  Outputs o;
  // No body and no tessellation: the tessellation cannot be made.
  QmCstPtr<QmBrepModel> empty(new QmBrepModel);
  EXPECT_EQ(Tessellated(*empty, scale, o, 0.99, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(Tessellated(*empty, nullptr, o, 0.99, nullptr), 200u);
  // The face accumulation not available yet.
  RepresentationItemServices().accumulateFaceProperties = nullptr;
  QmCstPtr<QmBrepModel> model = TessellatedModel(kQmLegacyManifoldSolidBrep);
  EXPECT_EQ(Tessellated(*model, scale, o, 0.99, nullptr), 22u);
  Detach(*model);
}

}  // namespace

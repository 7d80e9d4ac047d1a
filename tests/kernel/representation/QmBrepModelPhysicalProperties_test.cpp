#include "representation/QmBrepModelPhysicalProperties.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "QmSampleBodies.h"
#include "QmBrepModelTestSupport.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmTessPhysicalAccumulator.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tools/physicalproperties/QmPhysicalPropertiesServices.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

struct Outputs {
  double volumeCentre[3] = {9, 9, 9};
  double surfaceCentre[3] = {9, 9, 9};
  double area = 9, volume = 9;
  uint8_t closed = 9;
  double surfaceInertia[6] = {};
  double volumeInertia[6] = {};
};

double g_divisor = 0.0;

class PhysicalPropertiesTest : public breptest::BrepModelTest {
 protected:
  void SetUp() override {
    breptest::BrepModelTest::SetUp();
    m_savedItems = RepresentationItemServices();
    g_divisor = 0.0;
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
  model->SetBrepData(CreateSampleUnitCube());
  const double scale = 2.0;
  Outputs o;
  EXPECT_EQ(Exact(*model, &scale, o, 0.99), 0u);
  EXPECT_EQ(o.closed, 1);
  EXPECT_NEAR(o.area, 24.0, 1e-9);
  EXPECT_NEAR(o.volume, 8.0, 1e-9);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(o.volumeCentre[k], 1.0, 1e-9);
    EXPECT_NEAR(o.surfaceCentre[k], 1.0, 1e-9);
    EXPECT_NEAR(o.surfaceInertia[k], 16.0 * 5.0 / 3.0, 1e-8);  // diagonal first
    EXPECT_NEAR(o.surfaceInertia[k + 3], 0.0, 1e-8);           // then the products
    EXPECT_NEAR(o.volumeInertia[k], 32.0 / 6.0, 1e-8);
    EXPECT_NEAR(o.volumeInertia[k + 3], 0.0, 1e-8);
  }
}

TEST_F(PhysicalPropertiesTest, ExactStatusesAndBadArguments) {
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  model->SetBrepData(CreateSampleOpenShell());
  const double scale = 1.0;
  Outputs o;
  EXPECT_EQ(Exact(*model, &scale, o, 0.99), 0u);
  EXPECT_EQ(o.closed, 0);  // not a solid
  EXPECT_NEAR(o.area, 5.0, 1e-9);
  EXPECT_EQ(o.volume, 0.0);
  // An edge with neither a 3D curve nor UV curves: the face splitting
  // cannot prepare the body, and its status comes back.
  QmFace* face = model->GetBrepData()->GetFace(0, nullptr, nullptr);
  QmCoEdge* broken = face->GetLoop(0)->GetCoEdge(0);
  broken->GetEdge()->SetCurve(nullptr);
  broken->SetUVCurve(nullptr);
  if (QmCoEdge* other = broken->GetNextNeighbour(); other != nullptr && other != broken) other->SetUVCurve(nullptr);
  EXPECT_EQ(Exact(*model, &scale, o, 0.99), 8u);
  EXPECT_EQ(Exact(*model, nullptr, o, 0.99), 200u);
  EXPECT_EQ(model->ComputePhysicalProperties(&scale, o.volumeCentre, o.surfaceCentre, nullptr, &o.volume,
                                             &o.closed, o.surfaceInertia, o.volumeInertia, 0.5),
            200u);
  PhysicalPropertiesServices().computeExact = nullptr;
  EXPECT_EQ(Exact(*model, &scale, o, 0.99), 0xFFFFFFFFu);
}

TEST_F(PhysicalPropertiesTest, TessellatedCentresAndInertiaAboutTheCentre) {
  QmCstPtr<QmBrepModel> model = TessellatedModel(kQmLegacyManifoldSolidBrep);
  // The sums are taken about the centre of the tessellation's sphere, here
  // away from the box.
  model->m_pTessellation->m_oBoundingSphere = QmBoundingSphere(10.0f, 20.0f, 30.0f, 1.0f);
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

// The point the sums are taken about is the centre of the tessellation's
// bounding sphere; the origin when the sphere is empty or its centre is not
// a number.
TEST_F(PhysicalPropertiesTest, ReferencePointIsTheSphereCentre) {
  auto* reference = PhysicalPropertiesServices().tessellationReferencePoint;
  ASSERT_NE(reference, nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    QmBoundingSphere sphere;
    double expected[3];
  } cases[] = {
      {QmBoundingSphere(1.5f, -2.0f, 3.25f, 4.0f), {1.5, -2.0, 3.25}},
      {QmBoundingSphere(7.0f, 8.0f, 9.0f, 0.0f), {7.0, 8.0, 9.0}},  // a single point
      {QmBoundingSphere(), {0.0, 0.0, 0.0}},
      {QmBoundingSphere(7.0f, 8.0f, 9.0f, -1.0f), {0.0, 0.0, 0.0}},  // empty, centre left over
      {QmBoundingSphere(nan, 1.0f, 1.0f, 2.0f), {0.0, 0.0, 0.0}},
      {QmBoundingSphere(1.0f, inf, 1.0f, 2.0f), {0.0, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    Qm3DTessData t;
    t.m_oBoundingSphere = c.sphere;
    double out[3] = {5, 5, 5};
    reference(t, out);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(out[k], c.expected[k]) << c.sphere.m_afCenter[0] << " " << k;
  }
}

// A tessellation far from the origin: taken about the centre of its sphere
// the sums keep their precision (about the origin the moments of
// coordinates near 10^6 would swamp the centres and the inertia).
TEST_F(PhysicalPropertiesTest, FarOffTessellationKeepsItsPrecision) {
  QmCstPtr<QmBrepModel> model = TessellatedModel(kQmLegacyManifoldSolidBrep);
  Qm3DTessData& t = *model->m_pTessellation;
  QmTArray<float>& xyz = t.GetCoordinatesForWrite();
  for (uint32_t i = 0; i < xyz.GetCount(); ++i) xyz[i] += 1.0e6f;
  const double box[6] = {1.0e6, 1.0e6, 1.0e6, 1.0e6 + 2.0, 1.0e6 + 1.0, 1.0e6 + 1.0};
  ASSERT_EQ(t.m_oBoundingSphere.SetFromBox(box), 0u);
  const double scale[3] = {1.0, 1.0, 1.0};
  Outputs o;
  uint32_t count = 0;
  ASSERT_EQ(Tessellated(*model, scale, o, 0.99, &count), 0u);
  EXPECT_EQ(count, 12u);
  EXPECT_NEAR(o.area, 10.0, 1e-9);
  EXPECT_NEAR(o.volume, 2.0, 1e-9);
  const double centre[3] = {1.0e6 + 1.0, 1.0e6 + 0.5, 1.0e6 + 0.5};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(o.volumeCentre[k], centre[k], 1e-6) << k;
    EXPECT_NEAR(o.surfaceCentre[k], centre[k], 1e-6) << k;
  }
  // The solid's inertia about its centre: V (b^2 + c^2) / 12 and so on.
  const double solid[6] = {1.0 / 3.0, 5.0 / 6.0, 5.0 / 6.0, 0.0, 0.0, 0.0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(o.volumeInertia[k], solid[k], 1e-6) << k;
}

// The cube whose top face is used reversed in its shell, its orientation
// there undetermined: the tessellation made for the computation gives the
// top's triangles the face's worked-out sense, so the cube encloses its
// volume.
TEST_F(PhysicalPropertiesTest, AFaceReversedInItsShellCountsOutward) {
  QmCstPtr<QmBrepData> body(breptest::CubeWithInwardTop());
  ASSERT_TRUE(body);
  body->m_aConnexes.m_pData[0]->m_aShells.m_pData[0]->m_aFaceOrientations.GetData()[5] = 2;
  QmBrepModel* raw = nullptr;
  ASSERT_EQ(QmBrepModel::Create(body.Get(), kQmLegacyManifoldSolidBrep, raw), 0u);
  QmCstPtr<QmBrepModel> model(raw);
  const double scale[3] = {1.0, 1.0, 1.0};
  Outputs o;
  uint32_t count = 0;
  ASSERT_EQ(Tessellated(*model, scale, o, 0.5, &count), 0u);
  EXPECT_EQ(o.closed, 1);
  EXPECT_GE(count, 12u);
  EXPECT_NEAR(o.area, 6.0, 1e-5);
  EXPECT_NEAR(o.volume, 1.0, 1e-5);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(o.volumeCentre[k], 0.5, 1e-5) << k;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(o.volumeInertia[k], 1.0 / 6.0, 1e-5) << k;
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

// A record marked failed, or one the tessellation's assembly found no
// face tessellation for (the tessellator failed on the face), stops the
// computation: the sums would lack that face.
TEST_F(PhysicalPropertiesTest, FailedFaceGives404AndNoProperties) {
  for (const bool assembly : {false, true}) {
    QmCstPtr<QmBrepModel> model = TessellatedModel(kQmLegacyManifoldSolidBrep);
    QmFaceTessData& record = model->m_pTessellation->m_pFaceRecords[1];
    (assembly ? record.m_ucNoTessellation : record.m_ucFailed) = 1;
    const double scale[3] = {1.0, 1.0, 1.0};
    Outputs o;
    uint32_t count = 5;
    EXPECT_EQ(Tessellated(*model, scale, o, 0.99, &count), 404u) << assembly;
    EXPECT_EQ(count, 0u) << assembly;
    EXPECT_DOUBLE_EQ(o.area, 0.0) << assembly;
    EXPECT_DOUBLE_EQ(o.volume, 0.0) << assembly;
  }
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

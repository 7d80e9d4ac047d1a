// The recomputation of a textured face's texture coordinates by the
// mapping of its texture application, on meshes of the sample bodies'
// faces whose texture pairs are the surface parameters.
#include "accessor/visitor/QmFaceUVCoordsUpdate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "QmSampleBodies.h"
#include "TexturedGridMesh.h"
#include "core/QmCstPtr.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

using namespace qmtexture;

namespace {

constexpr double kPi = std::numbers::pi;

QmFace* FaceOfKind(QmBrepData& body, uint32_t kind) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i]->GetSurface()->GetType() == kind) return faces[i];
  return nullptr;
}

// A started kernel; Application(type, op) is a texture application on a
// definition of that mapping, kept in the session.
class FaceUVCoordsUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }

  QmCstPtr<QmTextureApplication> Application(uint32_t type, uint32_t op) {
    QmCstPtr<QmTextureDefinition> definition(new QmTextureDefinition);
    if (type != 0) definition->SetMappingType(type, op, QmCstPtr<QmCartesianTransformation3d>());
    const uint32_t index = GetGlobalSession()->m_oTextureDefinitions.AddTextureDefinition(definition);
    QmCstPtr<QmTextureApplication> application(new QmTextureApplication(0));
    application->SetTextureDefinitionIndex(static_cast<int32_t>(index));
    return application;
  }
};

TEST_F(FaceUVCoordsUpdateTest, OperatorsScaleTheParametersToModelUnits) {
  // The torus (radii 3 and 1, both angles over periods pu and pv): at the
  // centre of its domain (half a turn in v) |Su| = (3 + cos(pi)) 2 pi / pu
  // and |Sv| = 2 pi / pv.
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  ASSERT_TRUE(torus);
  QmFace* face = torus->GetFace(0, nullptr, nullptr);
  const QmgDomain domain = face->GetSurface()->GetDomain();
  const double pu = domain.m_max.m_dX - domain.m_min.m_dX, pv = domain.m_max.m_dY - domain.m_min.m_dY;
  const double su = 2 * (2 * kPi / pu), sv = 2 * kPi / pv;
  struct Case {
    uint32_t op;
    uint8_t orientation;
    double factorU, factorV;
  };
  // Operator 5 mirrors u on a face of orientation 0; 6 never does.
  const Case cases[] = {{6, 1, su, sv}, {6, 0, su, sv}, {5, 1, su, sv}, {5, 0, -su, sv}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "operator " << c.op << " orientation " << int(c.orientation));
    QmCstPtr<Qm3DTessData> mesh = TexturedGridMesh(*face->GetSurface(), domain, 4);
    const std::vector<float> before = TexturePairs(*mesh);
    QmUVCoordWorkData work(1);
    ASSERT_EQ(UpdateFaceUVCoords(*mesh, torus.Get(), *mesh->GetFaceTessData(0), face, c.orientation, work, 0,
                                 *Application(3, c.op)),
              0u);
    const std::vector<float> after = TexturePairs(*mesh);
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); k += 2) {
      EXPECT_NEAR(after[k], before[k] * c.factorU, 1e-4);
      EXPECT_NEAR(after[k + 1], before[k + 1] * c.factorV, 1e-4);
    }
  }
}

TEST_F(FaceUVCoordsUpdateTest, OperatorTenMeasuresFromTheCentreOfTheFaceCoordinates) {
  // The first quarter of the torus's u range, the whole v range: the
  // centre is an eighth of a turn in u and half a turn in v.
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  ASSERT_TRUE(torus);
  QmFace* face = torus->GetFace(0, nullptr, nullptr);
  const QmgDomain domain = face->GetSurface()->GetDomain();
  const double pu = domain.m_max.m_dX - domain.m_min.m_dX, pv = domain.m_max.m_dY - domain.m_min.m_dY;
  const QmgDomain box(domain.m_min.m_dX, domain.m_min.m_dY, domain.m_min.m_dX + pu / 4, domain.m_max.m_dY);
  const double cu = domain.m_min.m_dX + pu / 8, cv = (domain.m_min.m_dY + domain.m_max.m_dY) / 2;
  QmCstPtr<Qm3DTessData> mesh = TexturedGridMesh(*face->GetSurface(), box, 4);
  const std::vector<float> before = TexturePairs(*mesh);
  QmUVCoordWorkData work(1);
  ASSERT_EQ(UpdateFaceUVCoords(*mesh, torus.Get(), *mesh->GetFaceTessData(0), face, 1, work, 0, *Application(3, 10)),
            0u);
  const std::vector<float> after = TexturePairs(*mesh);
  for (size_t k = 0; k < after.size(); k += 2) {
    EXPECT_NEAR(after[k], (before[k] - cu) * 2 * (2 * kPi / pu), 1e-4);
    EXPECT_NEAR(after[k + 1], (before[k + 1] - cv) * (2 * kPi / pv), 1e-4);
  }
}

TEST_F(FaceUVCoordsUpdateTest, WrappingParametricMappingBringsClosedDirectionsAroundTheCentre) {
  // The cylinder is closed in u only: u values come within half a period
  // of the centre's u (here 0), v values stay.
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  ASSERT_TRUE(cylinder);
  QmFace* face = FaceOfKind(*cylinder, kQmgTypeCylinder);
  ASSERT_NE(face, nullptr);
  ASSERT_TRUE(face->GetSurface()->IsClosedInDirection(true));
  ASSERT_FALSE(face->GetSurface()->IsClosedInDirection(false));
  const QmgDomain domain = face->GetSurface()->GetDomain();
  QmCstPtr<Qm3DTessData> mesh = TexturedGridMesh(*face->GetSurface(), domain, 4);
  const std::vector<float> before = TexturePairs(*mesh);
  QmCstPtr<QmTextureApplication> application = Application(2, 0);
  const double centre[2] = {0.0, 0.0};
  application->SetSurfaceDomainCenterUV(centre);
  QmUVCoordWorkData work(1);
  ASSERT_EQ(UpdateFaceUVCoords(*mesh, cylinder.Get(), *mesh->GetFaceTessData(0), face, 1, work, 0, *application), 0u);
  const std::vector<float> after = TexturePairs(*mesh);
  const double period = domain.m_max.m_dX - domain.m_min.m_dX;
  bool shifted = false;
  for (size_t k = 0; k < after.size(); k += 2) {
    EXPECT_GE(after[k], -period / 2 - 1e-4);
    EXPECT_LE(after[k], period / 2 + 1e-4);
    EXPECT_NEAR(std::remainder(after[k] - before[k], period), 0.0, 1e-4);
    shifted = shifted || after[k] != before[k];
    EXPECT_EQ(after[k + 1], before[k + 1]);
  }
  EXPECT_TRUE(shifted);
  // Without the wrap flag the parameters stay.
  QmCstPtr<Qm3DTessData> again = TexturedGridMesh(*face->GetSurface(), domain, 4);
  ASSERT_EQ(UpdateFaceUVCoords(*again, cylinder.Get(), *again->GetFaceTessData(0), face, 1, work, 0,
                               *Application(2, 0)),
            0u);
  EXPECT_EQ(TexturePairs(*again), before);
}

TEST_F(FaceUVCoordsUpdateTest, ATexturePairSharedByTwoVerticesIsScaledOnce) {
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  ASSERT_TRUE(torus);
  QmFace* face = torus->GetFace(0, nullptr, nullptr);
  QmCstPtr<Qm3DTessData> mesh = TexturedGridMesh(*face->GetSurface(), face->GetSurface()->GetDomain(), 1);
  // The first triangle's last corner (1, 1) takes the texture pair of the
  // corner (1, 0) with its own point and normal.
  mesh->m_aTriangulatedIndexes[7] = 2;
  const std::vector<float> before = TexturePairs(*mesh);
  QmUVCoordWorkData work(1);
  ASSERT_EQ(UpdateFaceUVCoords(*mesh, torus.Get(), *mesh->GetFaceTessData(0), face, 1, work, 0, *Application(3, 6)),
            0u);
  const QmgDomain domain = face->GetSurface()->GetDomain();
  ASSERT_NE(before[2], 0.0f);
  EXPECT_NEAR(TexturePairs(*mesh)[2], before[2] * 2 * (2 * kPi / (domain.m_max.m_dX - domain.m_min.m_dX)), 1e-4);
}

TEST_F(FaceUVCoordsUpdateTest, MappingsThatChangeNothingAndFacesWithoutSurface) {
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  ASSERT_TRUE(torus);
  QmFace* face = torus->GetFace(0, nullptr, nullptr);
  QmCstPtr<Qm3DTessData> mesh = TexturedGridMesh(*face->GetSurface(), face->GetSurface()->GetDomain(), 2);
  const std::vector<float> before = TexturePairs(*mesh);
  const QmFaceTessData& record = *mesh->GetFaceTessData(0);
  QmUVCoordWorkData work(1);
  // No mapping, a mapping type other than parametric and operator.
  EXPECT_EQ(UpdateFaceUVCoords(*mesh, torus.Get(), record, face, 1, work, 0, *Application(0, 0)), 0u);
  EXPECT_EQ(UpdateFaceUVCoords(*mesh, torus.Get(), record, face, 1, work, 0, *Application(1, 0)), 0u);
  // A tessellation without B-rep faces: the scalings need the face.
  EXPECT_EQ(UpdateFaceUVCoords(*mesh, nullptr, record, nullptr, 2, work, 0, *Application(3, 5)), 200u);
  EXPECT_EQ(UpdateFaceUVCoords(*mesh, nullptr, record, nullptr, 2, work, 0, *Application(3, 6)), 200u);
  EXPECT_EQ(UpdateFaceUVCoords(*mesh, nullptr, record, nullptr, 2, work, 0, *Application(3, 10)), 200u);
  QmCstPtr<QmTextureApplication> wrapping = Application(2, 0);
  const double centre[2] = {0.0, 0.0};
  wrapping->SetSurfaceDomainCenterUV(centre);
  EXPECT_EQ(UpdateFaceUVCoords(*mesh, nullptr, record, nullptr, 2, work, 0, *wrapping), 0xFFFFFFFFu);
  EXPECT_EQ(TexturePairs(*mesh), before);
  // A record without textured entities: nothing to change.
  mesh->GetFaceTessData(0)->m_usUsedEntitiesFlag = kQmTessTriangle;
  EXPECT_EQ(UpdateFaceUVCoords(*mesh, torus.Get(), record, face, 1, work, 0, *Application(3, 6)), 0u);
  EXPECT_EQ(TexturePairs(*mesh), before);
}

}  // namespace

namespace {

const char* AxisName(const QmgVector3d& d) {
  if (d.m_dX > 0.5) return "Xplus";
  if (d.m_dX < -0.5) return "Xmoins";
  if (d.m_dY > 0.5) return "Yplus";
  if (d.m_dY < -0.5) return "Ymoins";
  if (d.m_dZ > 0.5) return "Zplus";
  return "Zmoins";
}

TEST(TextureOrientationText, NamesTheAxesTheTextureRunsAlong) {
  // On a cube face S(u, v) = O + u X + v Y: the texture's up direction is
  // the surface's v direction and its right direction the u direction
  // (swapped parameters are read back swapped for orientation 1).
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmUVRatio ratio;
  ratio.m_fScaleU = ratio.m_fScaleV = 0.5f;
  const double lo[2] = {0, 0}, hi[2] = {1, 1};
  for (uint32_t i = 0; i < 6; ++i) {
    const QmFace& face = *cube->GetFace(i, nullptr, nullptr);
    const QmgSurface& plane = *face.GetSurface();
    QmgVector3d d[4];
    ASSERT_EQ(plane.EvaluateDerivatives({0, 0}, 1, nullptr, d), 0u);
    const std::string n = std::to_string(i + 1);
    for (uint8_t orientation : {0, 1})
      EXPECT_EQ(DescribeTextureOrientation(face, orientation, i, ratio, lo, hi),
                "UpDir_face" + n + "_" + AxisName(d[1]) + "___RightDir_face" + n + "_" + AxisName(d[2]));
  }
  // Swapped with u reflected in [0, 1]: the corners (0, 0), (1, 0), (0, 1)
  // go to (1, 0), (1, 2), (-1, 0): up runs along -X, right along +Y.
  ratio.m_bSwap = true;
  ratio.m_bReverseU = true;
  const QmFace& face = *cube->GetFace(0, nullptr, nullptr);
  QmgVector3d d[4];
  ASSERT_EQ(face.GetSurface()->EvaluateDerivatives({0, 0}, 1, nullptr, d), 0u);
  EXPECT_EQ(DescribeTextureOrientation(face, 0, 0, ratio, lo, hi),
            std::string("UpDir_face1_") + AxisName(d[2] * -1.0) + "___RightDir_face1_" + AxisName(d[1]));
  // A scale of 0 leaves nothing to describe.
  ratio.m_fScaleU = 0;
  EXPECT_EQ(DescribeTextureOrientation(face, 0, 0, ratio, lo, hi), "");
}

}  // namespace

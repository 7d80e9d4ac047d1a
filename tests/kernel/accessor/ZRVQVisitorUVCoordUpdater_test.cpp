// The texture-coordinate updater walking B-rep models beside the colour
// and material visitor: textured faces rescaled once per visitor, other
// styles untouched, the stored form on request, and the failures of items
// without tessellation or with a broken one.
#include "accessor/visitor/ZRVQVisitorUVCoordUpdater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "QmSampleAssembly.h"
#include "QmSampleBodies.h"
#include "TexturedGridMesh.h"
#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "core/QmCstPtr.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "serialization/tessellation/QmTessDataPRCReader.h"
#include "serialization/tessellation/QmTessDataPRCWriter.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

#include "../serialization/PrcTessellationStreams.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The torus's one face as a 2 x 2 grid of textured triangles, the record
// styled with style.
QmCstPtr<Qm3DTessData> TorusMesh(const QmFace& face, uint16_t style) {
  QmCstPtr<Qm3DTessData> t = TexturedGridMesh(*face.GetSurface(), face.GetSurface()->GetDomain(), 2);
  t->GetFaceTessData(0)->m_aStyles.Append(style);
  return t;
}

// A started kernel whose styles are 0: a plain colour, 1: a texture
// application of mapping operator 6; a B-rep model of the sample torus.
class UVCoordUpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    QmStepSession* session = GetGlobalSession();
    QmCstPtr<QmTextureDefinition> definition(new QmTextureDefinition);
    definition->SetMappingType(3, 6, QmCstPtr<QmCartesianTransformation3d>());
    const uint32_t index = session->m_oTextureDefinitions.AddTextureDefinition(definition);
    QmCstPtr<QmTextureApplication> application(new QmTextureApplication(0));
    application->SetTextureDefinitionIndex(static_cast<int32_t>(index));
    const uint32_t material = session->m_oMaterials.AddMaterial(QmCstPtr<QmMaterial>(application.Get()));
    QmCategory1LineStyle colour, texture;
    colour.SetRgbColorIndex(0);
    texture.SetMaterialIndex(static_cast<int32_t>(material));
    ASSERT_EQ(session->m_oLineStyles.AddLineStyle(colour), 0u);
    ASSERT_EQ(session->m_oLineStyles.AddLineStyle(texture), 1u);

    QmBrepModel* created = nullptr;
    ASSERT_EQ(QmBrepModel::Create(CreateSampleTorus(), 0, created), 0u);
    m_pModel = created;
    m_pFace = m_pModel->GetBrepData()->GetFace(0, nullptr, nullptr);
    const QmgDomain domain = m_pFace->GetSurface()->GetDomain();
    // Operator 6 divides by the scales at the domain's centre (half a turn
    // in v): |Su| = (3 - 1) 2 pi / pu, |Sv| = 2 pi / pv.
    m_dFactorU = 2 * (2 * kPi / (domain.m_max.m_dX - domain.m_min.m_dX));
    m_dFactorV = 2 * kPi / (domain.m_max.m_dY - domain.m_min.m_dY);
  }
  void TearDown() override {
    m_pModel = QmCstPtr<QmBrepModel>();
    StopKernel();
  }

  // A container of the colour visitor, then the updater.
  std::unique_ptr<ZRVQVisitorContainer> Walker(bool convert, bool withColours = true) {
    auto container = std::make_unique<ZRVQVisitorContainer>();
    if (withColours) container->AddVisitor(new ZRVQVisitorColorMaterials(container.get()));
    m_pUpdater = new ZRVQVisitorUVCoordUpdater(container.get(), convert);
    container->AddVisitor(m_pUpdater);
    return container;
  }

  QmCstPtr<QmBrepModel> m_pModel;
  QmFace* m_pFace = nullptr;
  ZRVQVisitorUVCoordUpdater* m_pUpdater = nullptr;
  double m_dFactorU = 0, m_dFactorV = 0;
};

TEST_F(UVCoordUpdaterTest, TexturedFacesAreScaledOncePerVisitor) {
  QmCstPtr<Qm3DTessData> mesh = TorusMesh(*m_pFace, 1);
  m_pModel->SetTessellation(mesh.Get());
  const std::vector<float> before = TexturePairs(*mesh);
  auto walker = Walker(false);
  ASSERT_EQ(m_pModel->Accept(*walker), 0u);
  const std::vector<float> after = TexturePairs(*mesh);
  for (size_t k = 0; k < after.size(); k += 2) {
    EXPECT_NEAR(after[k], before[k] * m_dFactorU, 1e-4);
    EXPECT_NEAR(after[k + 1], before[k + 1] * m_dFactorV, 1e-4);
  }
  // Reached again (another occurrence, another walk): not scaled twice.
  ASSERT_EQ(m_pModel->Accept(*walker), 0u);
  EXPECT_EQ(TexturePairs(*mesh), after);
  EXPECT_EQ(m_pUpdater->m_setVisitedItems.size(), 1u);

  // The recomputed coordinates are what the PRC form writes and reads.
  const uint32_t version = 8137;
  prctest::MemoryWriter writer(version);
  ASSERT_EQ(QmTessDataPRCWriter::SerializePRC(*mesh, writer.Writer()), 1u);
  prctest::MemoryReader reader(writer.Finish(), version);
  QmCstPtr<QmBaseTessData> back;
  ASSERT_NE(QmTessDataPRCReader::ReadTessellation(reader.Reader(), back), 0);
  auto* read = dynamic_cast<Qm3DTessData*>(back.Get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(TexturePairs(*read), after);
}

TEST_F(UVCoordUpdaterTest, OtherStylesAndWalksWithoutColoursChangeNothing) {
  QmCstPtr<Qm3DTessData> mesh = TorusMesh(*m_pFace, 0);
  m_pModel->SetTessellation(mesh.Get());
  const std::vector<float> before = TexturePairs(*mesh);
  auto walker = Walker(false);
  ASSERT_EQ(m_pModel->Accept(*walker), 0u);
  EXPECT_EQ(TexturePairs(*mesh), before);
  // Textured, but no colour visitor beside the updater.
  mesh->GetFaceTessData(0)->m_aStyles[0] = 1;
  auto alone = Walker(false, false);
  ASSERT_EQ(m_pModel->Accept(*alone), 0u);
  EXPECT_EQ(TexturePairs(*mesh), before);
}

TEST_F(UVCoordUpdaterTest, TheStoredFormReplacesTheTessellationOnRequest) {
  QmCstPtr<Qm3DTessData> mesh = TorusMesh(*m_pFace, 1);
  m_pModel->SetTessellation(mesh.Get());
  auto walker = Walker(true);
  ASSERT_EQ(m_pModel->Accept(*walker), 0u);
  EXPECT_EQ(m_pModel->GetTessellation(), nullptr);
  ASSERT_NE(m_pModel->GetStoredTessellation(), nullptr);
  EXPECT_TRUE(m_pModel->GetStoredTessellation()->IsKindOf(1000213));
}

TEST_F(UVCoordUpdaterTest, ModelsWithoutOrWithABrokenTessellationGiveAStatus) {
  auto walker = Walker(false);
  EXPECT_EQ(m_pModel->Accept(*walker), 200u);
  // A record whose triangles run past the indexes.
  QmCstPtr<QmBrepModel> other(new QmBrepModel(*m_pModel));
  QmCstPtr<Qm3DTessData> mesh = TorusMesh(*m_pFace, 1);
  mesh->GetFaceTessData(0)->m_aSizesTriangulated[0] = 100;
  other->SetTessellation(mesh.Get());
  auto again = Walker(false);
  EXPECT_EQ(other->Accept(*again), 0xFFFFFFFFu);
}

TEST_F(UVCoordUpdaterTest, TheSampleAssemblyStopsAtItsFirstModelWithoutTessellation) {
  // Its parts are shared by several occurrences; the models carry bodies
  // but no 3D tessellation.
  QmSampleAssembly sample = BuildSampleAssembly();
  ASSERT_TRUE(sample.m_pRoot);
  auto walker = Walker(false);
  EXPECT_EQ(sample.m_pRoot->Accept(*walker), 200u);
  EXPECT_EQ(m_pUpdater->m_setVisitedItems.size(), 1u);
}

TEST(FaceSortKeys, OrderGroupsFacesByIdentifierThenKey) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmTArray<QmFace*> faces;
  cube->GetFaces(faces, nullptr);
  ASSERT_EQ(faces.GetCount(), 6u);
  ClearFaceSortKeys();
  // Faces without additional data share one identifier: the order is that
  // of the keys, a face without key counting as 0 and recorded with it.
  const uint64_t keys[] = {50, 10, 40, 0, 20, 30};
  for (uint32_t k = 0; k < 6; ++k)
    if (keys[k] != 0) AddFaceSortKey(faces[k], keys[k]);
  AddFaceSortKey(faces[2], 5);  // replaces 40
  EXPECT_EQ(qmtexture::GetFacePersistentId(*faces[0]), "No persistant ID");
  EXPECT_EQ(qmtexture::ComputeFaceOrder(faces), (std::vector<uint32_t>{3, 2, 1, 4, 5, 0}));
  EXPECT_EQ(GetFaceSortKey(faces[3]), 0u);
  ClearFaceSortKeys();
  EXPECT_EQ(GetFaceSortKey(faces[0]), 0u);
  ClearFaceSortKeys();
}

}  // namespace

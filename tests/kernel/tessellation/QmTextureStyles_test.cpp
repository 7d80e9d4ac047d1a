// Texture information reached through the session's styles: the texture
// sets a 3D face iterator selects by style, and whether a stored face is
// drawn with a texture carrying transparency (also through chained
// texture applications).
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmPicture.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

class TextureStyles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    QmStepSession& s = *GetGlobalSession();
    const uint32_t opaque = Picture(3), transparent = Picture(5);
    const uint32_t opaqueDefinition = Definition(opaque), transparentDefinition = Definition(transparent);
    QmCstPtr<QmMaterial> generic(new QmMaterialGeneric);
    const int32_t base = static_cast<int32_t>(s.m_oMaterials.AddMaterial(generic));
    // Set 1 of an opaque texture; set 0 of a transparent one; an opaque
    // texture chained to the transparent one; one chained to itself.
    const uint32_t opaqueApp = Application(base, opaqueDefinition, 1, -1);
    const uint32_t transparentApp = Application(base, transparentDefinition, 0, -1);
    const uint32_t chained = Application(base, opaqueDefinition, -1, static_cast<int32_t>(transparentApp));
    const uint32_t looping = Application(base, opaqueDefinition, 2, static_cast<int32_t>(s.m_oMaterials.GetCount()));
    for (uint32_t m : {opaqueApp, transparentApp, chained, looping}) m_styles.push_back(Style(static_cast<int32_t>(m)));
    QmCategory1LineStyle plain;
    plain.SetRgbColorIndex(0);
    m_styles.push_back(s.m_oLineStyles.AddLineStyle(plain));
    m_styles.push_back(Style(99));  // a material the session does not have
  }
  void TearDown() override { StopKernel(); }

  uint32_t Picture(uint32_t format) {
    QmCstPtr<QmPicture> p(new QmPicture);
    p->m_uiFormat = format;
    p->m_uiWidth = format;  // keeps the two pictures apart
    return GetGlobalSession()->m_oPictures.AddPicture(p);
  }
  uint32_t Definition(uint32_t picture) {
    QmCstPtr<QmTextureDefinition> d(new QmTextureDefinition);
    d->m_iPictureIndex = static_cast<int32_t>(picture);
    return GetGlobalSession()->m_oTextureDefinitions.AddTextureDefinition(d);
  }
  uint32_t Application(int32_t base, uint32_t definition, int32_t set, int32_t next) {
    auto* a = new QmTextureApplication(base);
    a->SetTextureDefinitionIndex(static_cast<int32_t>(definition));
    a->SetUVCoordinatesIndex(set);
    a->SetNextTextureIndex(next);
    return GetGlobalSession()->m_oMaterials.AddMaterial(QmCstPtr<QmMaterial>(a));
  }
  uint16_t Style(int32_t material) {
    QmCategory1LineStyle style;
    style.SetMaterialIndex(material);
    return GetGlobalSession()->m_oLineStyles.AddLineStyle(style);
  }

  // opaque (set 1), transparent (set 0), chained, looping, plain, missing
  std::vector<uint16_t> m_styles;
};

TEST_F(TextureStyles, FaceTextureTransparencyFollowsTheChain) {
  ASSERT_EQ(m_styles.size(), 6u);
  QmCstPtr<QmStoredSCalcTessData> calc(new QmStoredSCalcTessData);
  QmStoredFaceTessData* faces = calc->SetNumberOfFaces(6);
  for (uint32_t f = 0; f < 6; ++f) faces[f].m_aStyles.Append(m_styles[f]);
  const std::vector<bool> expected = {false, true, true, false, false, false};
  for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(calc->GetFaceTextureTransparency(int32_t(f)), expected[f]) << f;
  EXPECT_FALSE(calc->GetFaceTextureTransparency(6));
  EXPECT_FALSE(calc->GetFaceTextureTransparency(-1));
  // A face whose later style is transparent.
  faces[0].m_aStyles.Append(m_styles[1]);
  EXPECT_TRUE(calc->GetFaceTextureTransparency(0));

  // The raw form looks at every style of its one record; the face number
  // only has to be below the style count.
  QmCstPtr<QmStoredSRawTessData> raw(new QmStoredSRawTessData);
  raw->m_oFace.m_aStyles.Append(m_styles[0]);
  raw->m_oFace.m_aStyles.Append(m_styles[2]);
  EXPECT_TRUE(raw->GetFaceTextureTransparency(0));
  EXPECT_TRUE(raw->GetFaceTextureTransparency(1));
  EXPECT_FALSE(raw->GetFaceTextureTransparency(2));
}

// A 3D tessellation of one textured triangle with two texture indexes per
// vertex: vertex v has the texture indexes 10 v and 10 v + 1.
QmCstPtr<Qm3DTessData> TexturedTriangle(uint16_t style) {
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) t->GetCoordinatesForWrite().Append(v);
  for (float v : {0.f, 0.f, 1.f}) t->GetNormalsForWrite().Append(v);
  QmFaceTessData& face = *t->SetNumberOfFaces(1);
  face.m_usUsedEntitiesFlag = 0x200;
  face.m_usNumberOfTextureCoordinateIndexes = 2;
  face.m_aSizesTriangulated.Append(1);
  if (style != 0xFFFF) face.m_aStyles.Append(style);
  for (uint32_t v = 0; v < 3; ++v)
    for (uint32_t e : {0u, 10 * v, 10 * v + 1, 3 * v}) t->m_aTriangulatedIndexes.Append(e);
  return t;
}

std::vector<uint32_t> Textures(Qm3DTessData& t, uint16_t style, uint8_t allSets) {
  QmTessDataIteratorTriangleNormal it(*t.GetFaceTessData(0), t, style, allSets);
  std::vector<uint32_t> textures(3 * it.m_aIndexes.GetCount());
  uint32_t v[6];
  EXPECT_EQ(it.GetNextTriangle(v, textures.data()), 0);
  return textures;
}

TEST_F(TextureStyles, IteratorSelectsTheTextureSetsOfTheStyle) {
  QmCstPtr<Qm3DTessData> own = TexturedTriangle(m_styles[0]);
  EXPECT_EQ(Textures(*own, 0xFFFF, 1), (std::vector<uint32_t>{0, 1, 10, 11, 20, 21}));
  // The face's style names set 1; a given style overrides it.
  EXPECT_EQ(Textures(*own, 0xFFFF, 0), (std::vector<uint32_t>{1, 11, 21}));
  EXPECT_EQ(Textures(*own, m_styles[1], 0), (std::vector<uint32_t>{0, 10, 20}));
  // No set: an application without one, a plain style, a missing material,
  // a style past the table, a face without style.
  for (uint16_t style : {m_styles[2], m_styles[4], m_styles[5], uint16_t{900}}) {
    EXPECT_TRUE(Textures(*own, style, 0).empty()) << style;
  }
  QmCstPtr<Qm3DTessData> none = TexturedTriangle(0xFFFF);
  EXPECT_TRUE(Textures(*none, 0xFFFF, 0).empty());
  // A set past the face's texture indexes reads as absent.
  EXPECT_EQ(Textures(*own, m_styles[3], 0), (std::vector<uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}));
}

}  // namespace

// The colour and textured-style summary of a 3D tessellation.
#include "tessellation/Qm3DTessDataColorAndTextureMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmTextureApplication.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

namespace {

// Builds face records that carry only kinds, colour bytes and style numbers, computes the summary
// and checks what it gathered. Colours come straight from the records, while styles are looked up
// in the tables of the running kernel, which the fixture fills before each test. Style numbers 0
// to 3 in the tests therefore mean the entries made there.
struct Face {
  uint16_t kinds;
  std::vector<uint8_t> colours;
  std::vector<uint16_t> styles;
};

QmCstPtr<Qm3DTessData> Tessellation(const std::vector<Face>& faces) {
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  QmFaceTessData* r = t->SetNumberOfFaces(static_cast<uint32_t>(faces.size()));
  for (size_t f = 0; f < faces.size(); ++f) {
    r[f].m_usUsedEntitiesFlag = faces[f].kinds;
    // The first byte of a block gives the format, 0 for RGB and 1 for RGBA in these tests; the
    // colours follow without gaps.
    for (uint8_t b : faces[f].colours) r[f].m_aucRGBAVertices.Append(b);
    for (uint16_t s : faces[f].styles) r[f].m_aStyles.Append(s);
  }
  return t;
}

// Keeps the stored order, so the comparisons also prove the sorting.
std::vector<unsigned int> Colours(const Qm3DTessDataColorAndTextureMap& m) {
  return std::vector<unsigned int>(m.m_auiColors.GetData(), m.m_auiColors.GetData() + m.m_auiColors.GetCount());
}
std::vector<unsigned short> Styles(const Qm3DTessDataColorAndTextureMap& m) {
  return std::vector<unsigned short>(m.m_ausTexturedStyles.GetData(),
                                     m.m_ausTexturedStyles.GetData() + m.m_ausTexturedStyles.GetCount());
}

// A started kernel whose style table holds: 0 a plain colour, 1 a generic
// material, 2 a texture application, 3 a material index past the table.
class ColorAndTextureMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The session is global: one left over from another test would already hold styles and shift
    // the numbers used here.
    ASSERT_EQ(GetGlobalSession(), nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    QmStepSession* session = GetGlobalSession();
    const uint32_t generic = session->m_oMaterials.AddMaterial(QmCstPtr<QmMaterial>(new QmMaterialGeneric()));
    const uint32_t texture = session->m_oMaterials.AddMaterial(QmCstPtr<QmMaterial>(new QmTextureApplication(0)));
    // -2 is only this loop's mark for a plain colour; the other values are handed on as material
    // indexes.
    const int32_t materials[] = {-2, static_cast<int32_t>(generic), static_cast<int32_t>(texture), 50};
    for (uint16_t s = 0; s < 4; ++s) {
      QmCategory1LineStyle style;
      if (materials[s] == -2)
        style.SetRgbColorIndex(0);
      else
        style.SetMaterialIndex(materials[s]);
      // The tests name styles by number, so each must land at its own position.
      ASSERT_EQ(session->m_oLineStyles.AddLineStyle(style), s);
    }
  }
  // Ends the global session, which the next SetUp requires to be gone.
  void TearDown() override { StopKernel(); }
};

TEST_F(ColorAndTextureMapTest, ColoursAreDistinctPackedAndSorted) {
  Qm3DTessDataColorAndTextureMap map;
  // Red, red, blue as RGB.
  ASSERT_EQ(map.Compute(*Tessellation({{kQmTessTriangle, {0, 255, 0, 0, 255, 0, 0, 0, 0, 255}, {}}})), 0u);
  // Red, green, blue and alpha fill the word from the highest byte down, and RGB colours get alpha
  // 255. Blue is 0x0000FFFF and sorts before red, 0xFF0000FF; the second red is merged.
  EXPECT_EQ(Colours(map), (std::vector<unsigned int>{0x0000FFFFu, 0xFF0000FFu}));
  EXPECT_EQ(map.m_bHasAlpha, 0);
  const uint8_t red[] = {255, 0, 0}, green[] = {0, 255, 0};
  // Without alpha three bytes are enough for the search. An absent colour and a null pointer both
  // give 0xFFFFFFFF.
  EXPECT_EQ(map.FindColor(red), 1u);
  EXPECT_EQ(map.FindColor(green), 0xFFFFFFFFu);
  EXPECT_EQ(map.FindColor(nullptr), 0xFFFFFFFFu);
  uint8_t r = 7, g = 7, b = 7, a = 7;
  // Index 5 is past the two colours, so the outputs keep their 7s.
  map.GetColor(5, r, g, b, a);
  EXPECT_EQ(std::vector<int>({r, g, b, a}), std::vector<int>({7, 7, 7, 7}));
  map.GetColor(0, r, g, b, a);
  EXPECT_EQ(std::vector<int>({r, g, b, a}), std::vector<int>({0, 0, 255, 255}));
  map.GetColor(1, r, g, b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({255, 0, 0}));

  // One RGBA face: alpha is read, from the stored block and in the search.
  ASSERT_EQ(map.Compute(*Tessellation({{kQmTessTriangle, {0, 255, 0, 0}, {}},
                                       {kQmTessTriangle, {1, 10, 20, 30, 40, 10, 20, 30, 41}, {}}})),
            0u);
  EXPECT_EQ(map.m_bHasAlpha, 1);
  // 10, 20, 30, 40 packs to 0x0A141E28. The RGB red still gets alpha 255, and the blue of the
  // first call is gone.
  EXPECT_EQ(Colours(map), (std::vector<unsigned int>{0x0A141E28u, 0x0A141E29u, 0xFF0000FFu}));
  // With alpha present the search reads four bytes: 41 instead of 40 selects entry 1, not 0.
  const uint8_t translucent[] = {10, 20, 30, 41}, opaqueRed[] = {255, 0, 0, 255};
  EXPECT_EQ(map.FindColor(translucent), 1u);
  EXPECT_EQ(map.FindColor(opaqueRed), 2u);

  // A block cut inside a colour yields its whole colours only.
  ASSERT_EQ(map.Compute(*Tessellation({{kQmTessTriangle, {0, 1, 2, 3, 4, 5}, {}},
                                       {kQmTessTriangle, {1, 9, 9, 9, 9, 8, 8}, {}}})),
            0u);
  // The RGB block holds 1, 2, 3 and a cut 4, 5; the RGBA block holds four 9s and a cut 8, 8. The
  // incomplete ends are dropped.
  EXPECT_EQ(Colours(map), (std::vector<unsigned int>{0x01020300u | 255u, 0x09090909u}));
}

TEST_F(ColorAndTextureMapTest, TexturedStyles) {
  const uint16_t textured = kQmTessTriangleTextured;
  struct Case {
    const char* name;
    std::vector<Face> faces;
    uint32_t code;
    std::vector<unsigned short> styles;
    uint8_t hasTextured;
  };
  // In the list 2, 0, 1, 3, 2, 40, styles 0 and 1 are no texture applications, 3 has no such
  // material, 40 is no style of the table, and the repeated 2 counts once. Style 2 on an
  // untextured face adds nothing. The code is 0 once a colour or a textured style is found, so a
  // textured face without either sets the mark and still answers 0xFFFFFFFF.
  const std::vector<Case> cases = {
      {"no face records", {}, 0xFFFFFFFFu, {}, 0},
      {"nothing to report", {{kQmTessTriangle, {}, {0, 1, 2}}}, 0xFFFFFFFFu, {}, 0},
      {"colours on untextured faces", {{kQmTessTriangle, {0, 1, 2, 3}, {2}}}, 0u, {}, 0},
      {"only the texture application counts",
       {{textured, {}, {2, 0, 1, 3, 2, 40}}, {kQmTessTriangle, {}, {2}}},
       0u,
       {2},
       1},
      {"textured face without textured style", {{textured, {}, {0, 1}}}, 0xFFFFFFFFu, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Qm3DTessDataColorAndTextureMap map;
    // Left-overs of an earlier call go.
    map.m_auiColors.Append(1);
    map.m_ausTexturedStyles.Append(9);
    map.m_bHasAlpha = 1;
    EXPECT_EQ(map.Compute(*Tessellation(c.faces)), c.code);
    EXPECT_EQ(Styles(map), c.styles);
    EXPECT_EQ(map.m_bHasTexturedEntities, c.hasTextured);
    // No case has an RGBA block, so the mark set above must be cleared, also when the call answers
    // 0xFFFFFFFF.
    EXPECT_EQ(map.m_bHasAlpha, 0);
  }
}

}  // namespace

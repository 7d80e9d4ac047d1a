// The sample cube tessellations in every layout of the triangulated stream.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataPhysicalProperties.h"

namespace {

std::vector<uint32_t> Entries(const Qm3DTessData& t, uint32_t from, uint32_t count) {
  std::vector<uint32_t> out;
  for (uint32_t i = from; i < from + count && i < t.m_aTriangulatedIndexes.GetCount(); ++i)
    out.push_back(t.m_aTriangulatedIndexes[i]);
  return out;
}

// Every layout, as one record and as six: the records pass the index check,
// hold twelve triangles, and the closed cube of side 100 scaled by 0.01 has
// area 6 and volume 1.
TEST(Qm3DTessDataSampleCube, EveryKindIsAClosedUnitCube) {
  const uint16_t kinds[] = {0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x200, 0x400, 0x800, 0x2000, 0x4000, 0x8000};
  for (uint16_t kind : kinds) {
    for (bool single : {true, false}) {
      SCOPED_TRACE(testing::Message() << "kind 0x" << std::hex << kind << (single ? " one face" : " six faces"));
      QmCstPtr<Qm3DTessData> t;
      Qm3DTessData::MakeSampleCube(t, single, kind, 7, true);
      ASSERT_NE(t.Get(), nullptr);
      EXPECT_EQ(t->m_usFlags & 1u, single ? 0u : 1u);
      EXPECT_EQ(t->GetNumberOfCoordinates(), 24u);
      EXPECT_EQ(t->GetNumberOfNormalCoordinates(), 18u);
      const bool textured = (kind & 0xEE00) != 0;
      EXPECT_EQ(t->GetNumberOfTextureCoordinates(), textured ? 8u : 0u);
      ASSERT_EQ(t->GetNumberOfFaces(), single ? 1u : 6u);
      EXPECT_EQ(t->GetNumberOfTriangles(), 12u);
      EXPECT_EQ(t->m_aWireIndexes.GetCount(), 30u);
      QmTessPhysicalAccumulator sums;
      const double scale[3] = {0.01, 0.01, 0.01}, reference[3] = {0, 0, 0};
      uint32_t skipped = 0, startCheck = 0;
      for (uint32_t f = 0; f < t->GetNumberOfFaces(); ++f) {
        QmFaceTessData& record = *t->GetFaceTessData(f);
        EXPECT_EQ(record.m_usUsedEntitiesFlag, kind);
        EXPECT_EQ(record.m_uiStartTriangulated, startCheck);
        EXPECT_TRUE(record.CheckIndexesAfterRead(*t, t->m_aTriangulatedIndexes, t->m_aWireIndexes, false, skipped));
        EXPECT_EQ(record.m_aucRGBAVertices.GetCount(), 1u + 4u * record.GetNumberOfVertexReferences());
        EXPECT_EQ(record.m_aucRGBAVertices[0], 1u);
        ASSERT_EQ(record.m_aStyles.GetCount(), 1u);
        EXPECT_EQ(record.m_aStyles[0], textured ? 7u : 0xFFFFu);
        EXPECT_EQ(record.m_usNumberOfTextureCoordinateIndexes, textured ? 1u : 0u);
        EXPECT_EQ(record.m_aSizesWire.GetCount(), single ? 6u : 1u);
        EXPECT_EQ(record.m_uiStartWire, single ? 0u : 5u * f);
        ASSERT_EQ(ComputeTessDataPhysicalProperties(record, *t, scale, reference, sums), 0u);
        startCheck = static_cast<uint32_t>(t->m_aTriangulatedIndexes.GetCount() * (f + 1) / t->GetNumberOfFaces());
      }
      EXPECT_NEAR(sums.m_dArea, 6.0, 1e-9);
      EXPECT_NEAR(sums.m_dVolume, 1.0, 1e-9);
      EXPECT_EQ(sums.m_uiTriangles, 12u);
    }
  }
}

TEST(Qm3DTessDataSampleCube, LayoutsOfTheStream) {
  QmCstPtr<Qm3DTessData> t;
  // Plain triangles, six faces: (P0, P1, P2) and (P2, P1, P3) of the top.
  Qm3DTessData::MakeSampleCube(t, false, 0x2, 0xFFFF, false);
  ASSERT_EQ(t->GetNumberOfFaces(), 6u);
  const QmFaceTessData* top = t->GetFaceTessData(0);
  ASSERT_EQ(top->m_aSizesTriangulated.GetCount(), 1u);
  EXPECT_EQ(top->m_aSizesTriangulated[0], 2u);
  EXPECT_EQ(Entries(*t, 0, 12), (std::vector<uint32_t>{12, 0, 12, 3, 12, 6, 12, 6, 12, 3, 12, 9}));
  EXPECT_EQ(t->GetFaceTessData(1)->m_uiStartTriangulated, 12u);
  EXPECT_EQ(top->m_aucRGBAVertices.GetCount(), 0u);
  // The top's closing wire in fan order.
  ASSERT_EQ(top->m_aSizesWire.GetCount(), 1u);
  EXPECT_EQ(top->m_aSizesWire[0], 0x8005u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(t->m_aWireIndexes[i], (std::vector<uint32_t>{0, 3, 9, 6, 0})[i]);

  // One-normal strips, one face: a single N then the four points per side.
  Qm3DTessData::MakeSampleCube(t, true, 0x80, 0xFFFF, false);
  const QmFaceTessData* all = t->GetFaceTessData(0);
  ASSERT_EQ(all->m_aSizesTriangulated.GetCount(), 7u);
  EXPECT_EQ(all->m_aSizesTriangulated[0], 6u);
  for (uint32_t i = 1; i < 7; ++i) EXPECT_EQ(all->m_aSizesTriangulated[i], 0x40000004u);
  EXPECT_EQ(t->m_aTriangulatedIndexes.GetCount(), 30u);
  EXPECT_EQ(Entries(*t, 0, 5), (std::vector<uint32_t>{12, 0, 3, 6, 9}));

  // One-normal textured triangles, one face: 12 with bit 30, N then T, P.
  Qm3DTessData::MakeSampleCube(t, true, 0x2000, 5, false);
  all = t->GetFaceTessData(0);
  ASSERT_EQ(all->m_aSizesTriangulated.GetCount(), 1u);
  EXPECT_EQ(all->m_aSizesTriangulated[0], 12u | 0x40000000u);
  EXPECT_EQ(Entries(*t, 0, 7), (std::vector<uint32_t>{12, 0, 0, 2, 3, 4, 6}));

  // Textured fans: textures 0, 2, 3, 1 at the fan order P0, P1, P3, P2.
  Qm3DTessData::MakeSampleCube(t, false, 0x400, 5, true);
  EXPECT_EQ(Entries(*t, 0, 12), (std::vector<uint32_t>{12, 0, 0, 12, 4, 3, 12, 6, 9, 12, 2, 6}));
  for (uint32_t f = 0; f < 6; ++f) {
    const QmFaceTessData* side = t->GetFaceTessData(f);
    ASSERT_EQ(side->m_aucRGBAVertices.GetCount(), 17u);
    for (uint32_t v = 0; v < 4; ++v)
      for (uint32_t c = 0; c < 4; ++c)
        EXPECT_EQ(side->m_aucRGBAVertices[1 + 4 * v + c], side->m_aucRGBAVertices[1 + c]);
  }
  EXPECT_EQ(t->GetFaceTessData(0)->m_aucRGBAVertices[1], 255u);
  EXPECT_EQ(t->GetFaceTessData(0)->m_aucRGBAVertices[4], 150u);
  EXPECT_EQ(t->GetFaceTessData(3)->m_aucRGBAVertices[4], 90u);

  // Another kind keeps its flag over the entries of plain triangles.
  QmCstPtr<Qm3DTessData> plain;
  Qm3DTessData::MakeSampleCube(plain, false, 0x2, 0xFFFF, false);
  Qm3DTessData::MakeSampleCube(t, false, 0x10, 0xFFFF, false);
  for (uint32_t f = 0; f < 6; ++f) {
    EXPECT_EQ(t->GetFaceTessData(f)->m_usUsedEntitiesFlag, 0x10u);
    EXPECT_EQ(t->GetFaceTessData(f)->GetRawSizeEntry(0), 2u);
    EXPECT_EQ(t->GetFaceTessData(f)->m_aSizesWire.GetCount(), 1u);
  }
  EXPECT_EQ(Entries(*t, 0, 72), Entries(*plain, 0, 72));
  EXPECT_EQ(t->GetNumberOfTextureCoordinates(), 0u);
}

}  // namespace

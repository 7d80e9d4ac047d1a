// A 3D tessellation read from the compressed form: the form carries no
// wires, so the reader draws every face's wires again from its triangles.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/QmCstPtr.h"
#include "serialization/tessellation/QmCompressedTessellationServices.h"
#include "serialization/tessellation/QmTessDataPRCReader.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

#include "../PrcTessellationStreams.h"

namespace {

TEST(CompressedTessellationWires, EveryFaceOfTheReadCubeHasClosedWiresOnItsTriangles) {
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, false, kQmTessTriangle, 0xFFFF, false);
  ASSERT_NE(CompressedTessellationServices().writeCompressed, nullptr);
  prctest::MemoryWriter w(8137);
  QmCompressedTessellationParameters parameters;
  parameters.m_dTolerance = 0.01;
  ASSERT_EQ(CompressedTessellationServices().writeCompressed(w.Writer(), *cube, parameters), 1u);
  prctest::MemoryReader r(w.Finish(), 8137);
  QmCstPtr<QmBaseTessData> back;
  ASSERT_NE(QmTessDataPRCReader::ReadTessellation(r.Reader(), back), 0);
  ASSERT_TRUE(back && back->IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DTessData>()));
  const Qm3DTessData& t = static_cast<const Qm3DTessData&>(*back);
  EXPECT_NE(t.m_usFlags & 0x80u, 0u);
  ASSERT_EQ(t.GetNumberOfFaces(), 6u);
  for (uint32_t f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    const QmFaceTessData& record = *t.GetFaceTessData(f);
    ASSERT_GT(record.m_aSizesWire.GetCount(), 0u);
    EXPECT_NE(record.m_aSizesWire[record.m_aSizesWire.GetCount() - 1] & kQmTessClosedWire, 0u);
    QmTArray<unsigned int> points, normals;
    ASSERT_EQ(t.CollectFaceTriangles(f, points, normals, nullptr), 0u);
    const std::set<uint32_t> own(points.GetData(), points.GetData() + points.GetCount());
    uint32_t count = 0;
    for (uint32_t w = 0; w < record.m_aSizesWire.GetCount(); ++w) count += record.m_aSizesWire[w] & 0x3FFFu;
    EXPECT_EQ(count, 6u);  // three wires: the square split at the corners it passes
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(own.count(t.m_aWireIndexes[record.m_uiStartWire + i]), 1u);
  }
}

}  // namespace

// The compressed form through the tessellation section: a writer asked for
// compressed tessellation stores 3D tessellations in it, the reader of the
// section takes them back and marks them as read compressed; a mesh the
// form cannot hold goes plain in the same section.
#include <gtest/gtest.h>

#include "../PrcTessellationStreams.h"
#include "CompressedTessMeshes.h"
#include "serialization/prc/QmPRCWriteOptions.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "tessellation/QmFaceTessData.h"

using namespace vjtesstest;

namespace {
class CompressedTessSection : public CoderState {};
}  // namespace

TEST_F(CompressedTessSection, AskedForCompressionTheSectionCarriesTheCompressedForm) {
  QmCstPtr<Qm3DTessData> cube, sphere, strips;
  Qm3DTessData::MakeSampleCube(cube, false, kQmTessTriangle, 0xFFFF, true);
  MakeSphere(sphere, 5.0, 10, 12);
  Qm3DTessData::MakeSampleCube(strips, false, kQmTessTriangleStripe, 0xFFFF, true);  // colours on strips: plain
  prctest::MemoryWriter w(8137);
  w.Data().GetOptions().SetTessellationCompressed(true);
  QmTessellationSerializationHelper& table = w.Data().GetTessellationTable();
  table.AddTessellation(cube.Get());
  table.AddTessellation(sphere.Get());
  table.AddTessellation(strips.Get());
  table.WriteSection(w.Writer());
  prctest::MemoryReader r(w.Finish(), 8137);
  QmTessellationSerializationHelper& read = r.Data().GetTessellationTable();
  ASSERT_NE(read.ReadPRCSection(r.Reader(), true), 0) << r.Reader().GetError();
  ASSERT_EQ(read.GetCount(), 3u);
  Qm3DTessData* sources[3] = {cube.Get(), sphere.Get(), strips.Get()};
  const bool compressed[3] = {true, true, false};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* t = static_cast<Qm3DTessData*>(read.GetTessellation(i));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ((t->m_usFlags & 0x80u) != 0, compressed[i]);
    const Comparison c = Compare(*sources[i], *t, 0.01, true);
    EXPECT_TRUE(c.sameTriangles);
    EXPECT_LE(c.worstDistance, 0.01);
    EXPECT_TRUE(c.sameColours);
  }
}

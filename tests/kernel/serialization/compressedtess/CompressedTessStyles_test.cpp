// Face styles in the compressed form: a face of one style carries it on its
// first coded triangle, a face of several styles one per triangle; both
// travel as written style indexes + 1 and come back through the file's
// style map.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../PrcTessellationStreams.h"
#include "CompressedTessMeshes.h"
#include "graphic/QmCategory1LineStyle.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/graphics/QmFileIndexMaps.h"
#include "tessellation/QmFaceTessData.h"

using namespace vjtesstest;

namespace {

// Styles are held by the global session, so each test here runs inside a kernel session of its
// own, on top of the coder state the base fixture provides.
class CompressedTessStyles : public CoderState {
 protected:
  // The null check comes first: a session left over from another test would already hold styles,
  // and this test would then share its table.
  void SetUp() override {
    ASSERT_EQ(GetGlobalSession(), nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
  }
  void TearDown() override {
    StopKernel();
    QmKGeomClearTrace();
  }
  // Returns the position Append gives in the session's style table, narrowed to 16 bits because
  // faces store their styles as uint16_t.
  uint16_t AddStyle(float width) {
    QmCstPtr<QmCategory1LineStyle> style(new QmCategory1LineStyle);
    style->m_fWidth = width;
    return static_cast<uint16_t>(GetGlobalSession()->m_oLineStyles.m_apStyles.Append(style.Get()));
  }
};

// Works on a copy, so the comparison ignores the order in which the decoder lists a face's styles.
std::vector<uint16_t> Sorted(const QmTArray<uint16_t>& styles) {
  std::vector<uint16_t> out(styles.GetData(), styles.GetData() + styles.GetCount());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST_F(CompressedTessStyles, OneStylePerFaceOrPerTriangleComesBack) {
  const uint16_t a = AddStyle(1.0f), b = AddStyle(2.0f), c = AddStyle(3.0f);
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, false, kQmTessTriangle, 0xFFFF, false);
  ASSERT_EQ(cube->GetNumberOfFaces(), 6u);
  // Covers the three cases: face 0 has the single style a, face 1 has b and c, face 2 has none,
  // and faces 3 to 5 share c.
  for (uint32_t f = 0; f < 6; ++f) {
    QmFaceTessData& face = *cube->GetFaceTessData(f);
    face.m_aStyles.SetCapacity(0);
    if (f == 0) face.m_aStyles.Append(a);
    if (f == 1) {
      face.m_aStyles.Append(b);
      face.m_aStyles.Append(c);
    }
    if (f >= 3) face.m_aStyles.Append(c);
  }
  prctest::MemoryWriter w(8137);
  QmFileGraphicsTables& tables = w.Data().GetGraphicsTables();
  // Register first, then build: the written indexes used by the writer and by GetWrittenStyleIndex
  // below come from these tables.
  for (uint16_t s : {a, b, c}) tables.RegisterStyle(s);
  tables.BuildWrittenTables();
  QmCompressedTessParameters parameters;
  ASSERT_EQ(WriteCompressedTessData(w.Writer(), *cube, parameters), 1);
  prctest::MemoryReader r(w.Finish(), 8137);
  // The file's style k is the session style that was written as k.
  std::vector<int32_t> bySlot(3, -1);
  // Inverts the written mapping. If c was written as 0, bySlot[0] becomes c; the range checks
  // protect the subscript.
  for (uint16_t s : {a, b, c}) {
    const int32_t written = tables.GetWrittenStyleIndex(s);
    ASSERT_GE(written, 0);
    ASSERT_LT(written, 3);
    bySlot[static_cast<size_t>(written)] = s;
  }
  // Appended in slot order, so that position k of the reader's map answers for written style k.
  for (int32_t s : bySlot) r.Data().GetIndexMaps().Append(QmFileIndexMaps::kStyles, s);
  uint32_t type = 0;
  // The type code is consumed here because ReadCompressed3DTessData is called with the reader
  // already past it.
  ASSERT_TRUE(r.Reader().ReadUnsignedInteger(&type));
  ASSERT_EQ(type, 173u);
  QmCstPtr<Qm3DTessData> decoded(new Qm3DTessData);
  ASSERT_EQ(ReadCompressed3DTessData(r.Reader(), *decoded), 0);
  ASSERT_EQ(decoded->GetNumberOfFaces(), 6u);
  EXPECT_EQ(Sorted(decoded->GetFaceTessData(0)->m_aStyles), (std::vector<uint16_t>{a}));
  EXPECT_EQ(Sorted(decoded->GetFaceTessData(1)->m_aStyles), (std::vector<uint16_t>{std::min(b, c), std::max(b, c)}));
  // A face written without styles comes back with one 0xFFFF entry, not with an empty array.
  EXPECT_EQ(Sorted(decoded->GetFaceTessData(2)->m_aStyles), (std::vector<uint16_t>{0xFFFF})) << "no style";
  for (uint32_t f = 3; f < 6; ++f) EXPECT_EQ(Sorted(decoded->GetFaceTessData(f)->m_aStyles), (std::vector<uint16_t>{c}));
}

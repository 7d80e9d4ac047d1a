// Swapping the arrays of stored tessellations to a file and reloading them
// from its image: block sizes and offsets, the data after a reload, and
// cut, foreign or missing images that must leave the tessellation as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmFileMapMgr.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmStoredTessSwapFile.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"

namespace {

// Copies the values out, so the result stays valid when a reload replaces the array it came from.
template <class T>
std::vector<T> Values(const QmTArray<T>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetCount());
}

// 9 coordinate floats, 12 triangulated indexes, optional normals, wires and
// texture coordinates, one face record.
QmCstPtr<QmStoredSCalcTessData> Small(float base, bool normals) {
  QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
  for (int i = 0; i < 9; ++i) t->GetCoordinatesForWrite().Append(base + static_cast<float>(i));
  // Even entries are the normal offset 0; odd entries run through the coordinate offsets 0, 3, 6
  // twice. That is two triangles of three pairs.
  for (uint32_t i = 0; i < 12; ++i) t->GetTriangulatedIndicesForWrite().Append(i % 2 == 0 ? 0 : 3 * (i / 2 % 3));
  if (normals) {
    for (float v : {0.f, 0.f, 1.f}) t->GetNormalsForWrite().Append(v);
    for (uint32_t w : {0u, 3u, 6u, 0u}) t->GetWireIndicesForWrite().Append(w);
  }
  // Present in both variants, although the byte totals in the tests leave these 8 bytes out:
  // texture coordinates are not swapped and have to survive a reload in memory.
  for (float v : {0.25f, 0.5f}) t->GetTextureCoordinatesForWrite().Append(v);
  QmStoredFaceTessData& face = *t->SetNumberOfFaces(1);
  face.m_usUsedEntities = 0x2;
  face.m_aTriangulatedSizes.Append(2);
  face.m_aStyles.Append(3);
  return t;
}

// A deep copy of the arrays for comparing before and after. A missing holder and an empty array
// both become an empty vector, so the comparison does not tell them apart.
struct Snapshot {
  std::vector<float> coordinates, normals, texture;
  std::vector<uint32_t> wires, triangulated;
  uint32_t faces = 0;
  explicit Snapshot(const QmStoredSTessData& t) {
    if (t.m_pCoordinates) coordinates = Values(t.m_pCoordinates->m_aValues);
    if (t.m_pNormals) normals = Values(t.m_pNormals->m_aValues);
    if (t.m_pTextureCoordinates) texture = Values(t.m_pTextureCoordinates->m_aValues);
    if (t.m_pWireIndexes) wires = Values(t.m_pWireIndexes->m_aValues);
    if (t.m_pTriangulatedIndexes) triangulated = Values(t.m_pTriangulatedIndexes->m_aValues);
    faces = t.GetNumberOfFaces();
  }
  // Floats are compared exactly, which fits because a reload must bring back the same values, not
  // close ones.
  bool operator==(const Snapshot&) const = default;
};

// An image holding a copy of the first size bytes of the swap file.
QmCstPtr<QmFileMapMgr> CutImage(QmStoredTessSwapFile& file, uint64_t size) {
  QmCstPtr<QmFileMapMgr> whole;
  // EXPECT and not ASSERT, since ASSERT can only be used in functions returning void.
  EXPECT_EQ(file.LoadImage(whole), 0);
  QmCstPtr<QmFileMapMgr> cut(new QmFileMapMgr);
  // The extra byte gives even a cut of size 0 a real view, so the empty file is a different case
  // from an image without bytes.
  cut->m_pView = AllocateZeroed(size + 1);
  // The bytes are copied because the whole image is released on return. The size is not checked
  // here, so it must not exceed that of the file.
  std::memcpy(cut->m_pView, whole->m_pView, size);
  cut->m_ullSize = size;
  return cut;
}

TEST(QmStoredTessSwap, BlocksAreWrittenAtTheRecordedOffsetsAndReloaded) {
  QmStoredTessSwapFile file;
  ASSERT_EQ(file.Open(), 0);
  QmCstPtr<QmStoredSCalcTessData> first = Small(0.0f, false);
  QmCstPtr<QmStoredSCalcTessData> second = Small(100.0f, true);
  ASSERT_EQ(file.Write(*first), 0);
  EXPECT_EQ(first->m_uiFileOffset, 0u);
  EXPECT_EQ(file.GetBytesWritten(), 84u);  // 36 coordinate + 48 index bytes
  ASSERT_EQ(file.Write(*second), 0);
  // Each block starts where the previous one ended, and the tessellation remembers that offset for
  // its own reload.
  EXPECT_EQ(second->m_uiFileOffset, 84u);
  EXPECT_EQ(file.GetBytesWritten(), 84u + 36u + 12u + 16u + 48u);

  const Snapshot before1(*first), before2(*second);
  // Another holder of the coordinates keeps the old array.
  QmSharedFloatArray* old = first->m_pCoordinates;
  // The extra owner keeps the old array alive after the reload has dropped it; without it the
  // reads through this pointer below could touch freed memory. Release further down balances it.
  old->AddOwner();
  QmCstPtr<QmFileMapMgr> image;
  ASSERT_EQ(file.LoadImage(image), 0);
  uint32_t bytes = 0;
  ASSERT_EQ(first->ReadFromFile(image, &bytes), 0);
  EXPECT_EQ(bytes, 84u);
  ASSERT_EQ(second->ReadFromFile(image, &bytes), 0);
  // 36 + 12 + 16 + 48 = 112, this tessellation's own block and not the running total of the file.
  EXPECT_EQ(bytes, 112u);
  EXPECT_TRUE(Snapshot(*first) == before1);
  EXPECT_TRUE(Snapshot(*second) == before2);
  // The reload puts a new holder in place instead of writing into the shared one, so other owners
  // see no change.
  EXPECT_NE(first->m_pCoordinates, old);
  EXPECT_EQ(old->m_aValues.GetCount(), 9u);
  old->Release();
  EXPECT_EQ(first->m_pFileImage.Get(), image.Get());
  EXPECT_TRUE(first->IsLoadedFromImage());

  // Once loaded from an image, the tessellation refuses to be written again
  // and its placement operations refuse.
  const uint32_t written = file.GetBytesWritten();
  EXPECT_EQ(file.Write(*first), -1);
  EXPECT_EQ(file.GetBytesWritten(), written);
  const double scale[3] = {2, 2, 2};
  EXPECT_EQ(first->ScaleCoordinates(scale), -1);
  // A factor of 2 would have turned this 1 into 2, so the refused call changed nothing.
  EXPECT_EQ(first->GetCoordinates()[1], 1.0f);
}

TEST(QmStoredTessSwap, ABadImageLeavesTheTessellationAsItWas) {
  QmStoredTessSwapFile file;
  ASSERT_EQ(file.Open(), 0);
  QmCstPtr<QmStoredSCalcTessData> t = Small(5.0f, true);
  ASSERT_EQ(file.Write(*t), 0);
  const Snapshot before(*t);
  // Kept for its address: a failed read must leave the very same holder in place, not an equal new
  // one.
  const QmSharedFloatArray* coordinates = t->m_pCoordinates;

  struct Case {
    const char* name;
    QmCstPtr<QmFileMapMgr> image;
  };
  QmCstPtr<QmFileMapMgr> noBytes(new QmFileMapMgr);
  // The block is 112 bytes. The cut image has 111, so even one missing byte must be noticed before
  // anything is replaced.
  std::vector<Case> cases = {{"null image", nullptr},
                             {"image without bytes", noBytes},
                             {"cut by one byte", CutImage(file, file.GetBytesWritten() - 1)},
                             {"empty file", CutImage(file, 0)}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An arbitrary mark that shows the byte count is not written on failure.
    uint32_t bytes = 777;
    EXPECT_EQ(t->ReadFromFile(c.image, &bytes), -1);
    EXPECT_EQ(bytes, 777u);
    EXPECT_FALSE(t->IsLoadedFromImage());
    EXPECT_EQ(t->m_pFileImage.Get(), nullptr);
    EXPECT_EQ(t->m_pCoordinates, coordinates);
    EXPECT_TRUE(Snapshot(*t) == before);
  }
  // An image placed elsewhere than recorded: the offset points past it.
  t->m_uiFileOffset = 4;
  EXPECT_EQ(t->ReadFromFile(CutImage(file, file.GetBytesWritten()), nullptr), -1);
  EXPECT_TRUE(Snapshot(*t) == before);
}

TEST(QmStoredTessSwap, PendingPolyFaceFormsAndWiresSwapWhatTheyHold) {
  QmStoredTessSwapFile file;
  ASSERT_EQ(file.Open(), 0);
  QmCstPtr<QmStoredSRawTessDataPolyFace> pending(new QmStoredSRawTessDataPolyFace);
  for (float v : {1.f, 2.f, 3.f}) pending->GetCoordinatesForWrite().Append(v);
  // Until it is converted, this form writes no bytes although it holds coordinates, and the call
  // still counts as a success.
  ASSERT_EQ(file.Write(*pending), 0);
  EXPECT_EQ(file.GetBytesWritten(), 0u);
  QmCstPtr<QmStoredArrayOfSolidFaceTessDataPolyFace> pendingArray(new QmStoredArrayOfSolidFaceTessDataPolyFace);
  ASSERT_EQ(file.Write(*pendingArray), 0);
  EXPECT_EQ(file.GetBytesWritten(), 0u);

  QmCstPtr<QmStoredWCalcTessData> wire(new QmStoredWCalcTessData);
  for (float v : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f}) wire->GetCoordinatesForWrite().Append(v);
  for (uint32_t w : {2u, 0u, 3u}) wire->m_aWireIndexes.Append(w);
  ASSERT_EQ(file.Write(*wire), 0);
  // 6 floats and 3 wire indexes of 4 bytes each: 24 + 12 = 36. Unlike the pending forms, wires
  // swap at once.
  EXPECT_EQ(file.GetBytesWritten(), 36u);

  QmCstPtr<QmFileMapMgr> image;
  ASSERT_EQ(file.LoadImage(image), 0);
  // Starts at 9 so that the 0 read back must have been written by the call.
  uint32_t bytes = 9;
  EXPECT_EQ(pending->ReadFromFile(image, &bytes), 0);
  EXPECT_EQ(bytes, 0u);
  // With nothing swapped there is nothing to load, so the tessellation is not marked as loaded and
  // can still be written below.
  EXPECT_FALSE(pending->IsLoadedFromImage());
  EXPECT_EQ(wire->ReadFromFile(image, &bytes), 0);
  EXPECT_EQ(bytes, 36u);
  EXPECT_EQ(Values(wire->m_aWireIndexes), (std::vector<uint32_t>{2, 0, 3}));
  EXPECT_EQ(wire->GetCoordinates()[5], 6.0f);

  // Converted, the raw form swaps as a solid one.
  pending->m_ucConverted = 1;
  QmStoredTessSwapFile second;
  ASSERT_EQ(second.Open(), 0);
  ASSERT_EQ(second.Write(*pending), 0);
  EXPECT_EQ(second.GetBytesWritten(), 12u);
}

}  // namespace

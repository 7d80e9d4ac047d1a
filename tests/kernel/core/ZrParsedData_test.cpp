// Parsed data: the current object, block-wise growth, reads that stop at
// the end, copies, and the face-pointer record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/ZrMatchingQmFaceArray.h"
#include "core/ZrParsedData.h"
#include "qmkgeom/QmgCountedPtr.h"

namespace {

// Exercises a growable byte buffer that free functions write to and read from through one shared
// current object. Default construction makes an object current, copying does not, and destroying
// an object clears the current one, so the order of construction and deletion decides which buffer
// a call reaches. The size and the read position move separately: writes append, reads go on from
// where the last one ended. The remaining tests cover two holders of pointers: a face array that
// takes over its block and a set that keeps references to its objects.
TEST(ZrParsedData, DefaultsAndCurrentObject) {
  auto* data = new ZrParsedData;
  EXPECT_EQ(GetCurrentParsedData(), data);
  EXPECT_EQ(data->m_uiIdentifier, 0u);
  EXPECT_EQ(data->m_uiSize, 0u);
  EXPECT_EQ(data->m_pBuffer, nullptr);
  EXPECT_EQ(data->m_uiReadPosition, 0u);
  EXPECT_EQ(data->m_dValue, -1.0);
  EXPECT_EQ(data->GetType(), 0u);
  // Destroying any object, also one that is not current, leaves none.
  auto* other = new ZrParsedData;
  // Constructing other made it current in turn, so data is put back first; the object deleted next
  // is then not the current one.
  SetCurrentParsedData(data);
  delete other;
  EXPECT_EQ(GetCurrentParsedData(), nullptr);
  delete data;
  // Without a current object nothing moves.
  char byte = 0;
  EXPECT_EQ(WriteParsedData(&byte, 1, 1), 0u);
  EXPECT_EQ(ReadParsedData(&byte, 1, 1), 0u);
}

TEST(ZrParsedData, WritesGrowInMillionByteSteps) {
  ZrParsedData data;
  std::vector<char> bytes(1000000, 'x');
  EXPECT_EQ(WriteParsedData(bytes.data(), 1, 10), 10u);
  EXPECT_EQ(data.m_uiSize, 10u);
  EXPECT_EQ(data.GetCapacity(), 1000000u);
  // The result counts bytes, not elements: 2 x 5 gives 10, which brings the size to 20, still
  // inside the first block.
  EXPECT_EQ(WriteParsedData(bytes.data(), 2, 5), 10u);
  EXPECT_EQ(data.GetCapacity(), 1000000u);
  // Reaching exactly 1,000,000 bytes takes the next block.
  EXPECT_EQ(WriteParsedData(bytes.data(), 1, 1000000 - 20), 1000000u - 20);
  EXPECT_EQ(data.m_uiSize, 1000000u);
  EXPECT_EQ(data.GetCapacity(), 2000000u);
  EXPECT_EQ(WriteParsedData(nullptr, 1, 1), 0u);
  // SIZE_MAX x 2 does not fit in size_t and would wrap to SIZE_MAX - 1; the write is refused as a
  // whole and the size stays as it was.
  EXPECT_EQ(WriteParsedData(bytes.data(), SIZE_MAX, 2), 0u);
  EXPECT_EQ(data.m_uiSize, 1000000u);
}

TEST(ZrParsedData, ReadsStopAtTheEnd) {
  ZrParsedData data;
  const char text[] = "abcdefgh";
  WriteParsedData(text, 1, 8);
  char out[16] = {};
  EXPECT_EQ(ReadParsedData(out, 2, 3), 6u);
  EXPECT_EQ(std::memcmp(out, "abcdef", 6), 0);
  // Six of eight bytes are consumed, so a request for one element of 4 returns the 2 bytes left: a
  // read may end inside an element.
  EXPECT_EQ(ReadParsedData(out, 4, 1), 2u);
  EXPECT_EQ(std::memcmp(out, "gh", 2), 0);
  EXPECT_EQ(data.m_uiReadPosition, 8u);
  EXPECT_EQ(ReadParsedData(out, 1, 1), 0u);
  ResetParsedDataPosition(&data);
  EXPECT_EQ(ReadParsedData(out, 1, 1), 1u);
  EXPECT_EQ(out[0], 'a');
  // A position set past the end from outside reads nothing.
  data.m_uiReadPosition = 100;
  EXPECT_EQ(ReadParsedData(out, 1, 4), 0u);
  EXPECT_EQ(ReadParsedData(nullptr, 1, 4), 0u);
  ResetParsedDataPosition(nullptr);
}

TEST(ZrParsedData, CopiesReadFromTheStartAndGrowSafely) {
  ZrParsedData data;
  data.m_uiIdentifier = 9;
  data.m_dValue = 2.5;
  WriteParsedData("hello", 1, 5);
  char out[8] = {};
  // Moves the source's read position to 3, so that the 0 found in the copy shows a rewind and not
  // a copied value.
  ReadParsedData(out, 1, 3);
  ZrParsedData copy(data);
  EXPECT_EQ(GetCurrentParsedData(), &data);  // the copy does not become current
  EXPECT_EQ(copy.m_uiIdentifier, 9u);
  EXPECT_EQ(copy.m_dValue, 2.5);
  EXPECT_EQ(copy.m_uiSize, 5u);
  EXPECT_EQ(copy.GetCapacity(), 5u);
  EXPECT_EQ(copy.m_uiReadPosition, 0u);
  SetCurrentParsedData(&copy);
  EXPECT_EQ(ReadParsedData(out, 1, 5), 5u);
  EXPECT_EQ(std::memcmp(out, "hello", 5), 0);
  // Writing to the exact-size copy grows it first.
  EXPECT_EQ(WriteParsedData("!", 1, 1), 1u);
  EXPECT_EQ(copy.m_uiSize, 6u);
  EXPECT_GE(copy.GetCapacity(), 6u);
  EXPECT_EQ(copy.m_pBuffer[5], '!');
  SetCurrentParsedData(&data);
}

TEST(ZrMatchingQmFaceArray, AdoptsAndCopiesTheBlock) {
  // The test never frees this block, because the record takes it over.
  auto** faces = static_cast<QmFace**>(std::malloc(2 * sizeof(QmFace*)));
  // Made-up addresses: the record may store and compare them but must not follow them.
  faces[0] = reinterpret_cast<QmFace*>(0x10);
  faces[1] = reinterpret_cast<QmFace*>(0x20);
  QmgCountedPtr<ZrMatchingQmFaceArray> array(new ZrMatchingQmFaceArray(2, faces, 0.75));
  EXPECT_EQ(array->m_ppFaces, faces);
  ZrMatchingQmFaceArray copy(*array);
  EXPECT_NE(copy.m_ppFaces, faces);
  EXPECT_EQ(copy.m_uiCount, 2u);
  EXPECT_EQ(copy.m_ppFaces[1], faces[1]);
  EXPECT_EQ(copy.m_dValue, 0.75);
  ZrMatchingQmFaceArray empty;
  ZrMatchingQmFaceArray emptyCopy(empty);
  EXPECT_EQ(emptyCopy.m_ppFaces, nullptr);
  // Arrays of records go element by element.
  auto* several = new ZrMatchingQmFaceArray[3];
  delete[] several;
}

}  // namespace

#include "core/QmProtectedSourceSet.h"
#include "core/QmStep.h"

namespace {

TEST(QmProtectedSourceSet, KeepsObjectsSourcesAndGuardsTogether) {
  QmgCountedPtr<QmStep> entity(new QmStep);
  {
    QmProtectedSourceSet set(7, 1);
    EXPECT_EQ(set.m_uiContext, 7u);
    EXPECT_EQ(set.m_ucFlag, 1);
    set.AddProtectedObject(entity.Get());
    // A null object is ignored in both arrays, hence the counts of 1 below.
    set.AddProtectedObject(nullptr);
    set.AddSource(reinterpret_cast<QmSource*>(0x40));
    EXPECT_EQ(set.m_aObjects.GetCount(), 1u);
    EXPECT_EQ(set.m_aGuards.GetCount(), 1u);
    EXPECT_EQ(set.m_aSources.GetCount(), 1u);
    // One reference is the test's own. The set adds a single one, although the object is entered
    // among both the objects and the guards.
    EXPECT_EQ(entity->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(entity->GetReferenceCount(), 1u);
  QmProtectedSourceSet empty;
  EXPECT_EQ(empty.m_uiContext, 0u);
  QmProtectedSourceSet context(3);
  EXPECT_EQ(context.m_ucFlag, 0);
}

}  // namespace

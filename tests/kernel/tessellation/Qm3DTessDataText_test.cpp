// The text form of a 3D tessellation read from files and memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "core/QmCstPtr.h"
#include "qmos/File.h"
#include "support/ScratchDirectory.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"

namespace {

using namespace std::string_view_literals;

// Feeds short texts to both forms of Qm3DTessData::ReadText, an open file and a block of memory,
// and checks the status together with what is left in the tessellation. The numbers are separated
// by white space and come in a fixed order: coordinates, flag byte, normals, texture coordinates,
// wire indexes, triangulated indexes, sphere radius and centre, face count, two recalculation
// values and the crease angle. Each array is preceded by its count, which counts single values and
// not points. A status of 0 means success and kFailed a refusal, after which a tessellation still
// exists and holds what was read before the error.
constexpr uint32_t kFailed = 0xFFFFFFFFu;

// Writes text to a scratch file and reads it back through an open file.
uint32_t ReadFromFile(const std::string& text, QmCstPtr<Qm3DTessData>& out) {
  // The directory object lives until the return, so the file is closed before it is destroyed.
  ScratchDirectory scratch{"tesstext"};
  // EXPECT is used because an ASSERT cannot leave a function that returns a value.
  EXPECT_TRUE(scratch.WriteFile("mesh.txt", text));
  std::FILE* f = qmos::OpenFile(scratch.File("mesh.txt"), "r");
  EXPECT_NE(f, nullptr);
  const uint32_t status = Qm3DTessData::ReadText(f, out);
  // ReadText leaves closing to the caller, on success and on refusal alike.
  if (f != nullptr) qmos::CloseFile(f);
  return status;
}

TEST(Qm3DTessDataText, EmptyTessellationWithSphere) {
  QmCstPtr<Qm3DTessData> t;
  // Six zeros cover the flag byte and the five empty arrays, then come radius 1 and the centre,
  // and the last four are face count, recalculation values and crease angle.
  ASSERT_EQ(ReadFromFile("0 0 0 0 0 0 1 0 0 0\n0 0 0 0\n", t), 0u);
  ASSERT_NE(t.Get(), nullptr);
  EXPECT_EQ(t->GetNumberOfCoordinates(), 0u);
  EXPECT_EQ(t->GetNumberOfNormalCoordinates(), 0u);
  EXPECT_EQ(t->GetNumberOfTextureCoordinates(), 0u);
  EXPECT_EQ(t->m_aWireIndexes.GetCount(), 0u);
  EXPECT_EQ(t->m_aTriangulatedIndexes.GetCount(), 0u);
  EXPECT_EQ(t->m_oBoundingSphere.m_fRadius, 1.0f);
  EXPECT_EQ(t->m_oBoundingSphere.m_afCenter[0], 0.0f);
  EXPECT_EQ(t->GetNumberOfFaces(), 0u);
  EXPECT_EQ(t->m_ucMustRecalculateNormals, 0);
  EXPECT_EQ(t->m_fCreaseAngle, 0.0f);
}

// Every field in place; line breaks anywhere; the file read in blocks.
TEST(Qm3DTessDataText, FullFormFromFileAndMemory) {
  // Read in order: 9 coordinates, flag byte 5, 3 normal values, 4 texture values, 3 wire entries,
  // 6 triangulated entries, sphere of radius 2.5, then 2 faces, 7, 3 and 0.25.
  const std::string text =
      "9 0 0 0 1 0 0\n0 1 0 5\n"
      "3 0 0 1\t4 0 0 1 1\n"
      "3 6 0 3\n6 0 0 0 3 0 6\n"
      "2.5 0.5 0.5 0\n2 7 3 0.25\n";
  QmCstPtr<Qm3DTessData> fromFile, fromMemory;
  ASSERT_EQ(ReadFromFile(text, fromFile), 0u);
  ASSERT_EQ(Qm3DTessData::ReadText(text.data(), text.size(), fromMemory), 0u);
  for (Qm3DTessData* t : {fromFile.Get(), fromMemory.Get()}) {
    SCOPED_TRACE(t == fromFile.Get() ? "file" : "memory");
    ASSERT_EQ(t->GetNumberOfCoordinates(), 9u);
    EXPECT_EQ(t->GetCoordinatesForWrite()[3], 1.0f);
    // The text supplies only the low byte of the flags, so the upper bits are masked out.
    EXPECT_EQ(t->m_usFlags & 0xFFu, 5u);
    EXPECT_EQ(t->GetNumberOfNormalCoordinates(), 3u);
    ASSERT_EQ(t->GetNumberOfTextureCoordinates(), 4u);
    EXPECT_EQ(t->GetTextureCoordinatesForWrite()[3], 1.0f);
    ASSERT_EQ(t->m_aWireIndexes.GetCount(), 3u);
    // Entries are offsets into the float array: 6 is the third point, whose values are at 6, 7 and
    // 8.
    EXPECT_EQ(t->m_aWireIndexes[0], 6u);
    ASSERT_EQ(t->m_aTriangulatedIndexes.GetCount(), 6u);
    EXPECT_EQ(t->m_aTriangulatedIndexes[5], 6u);
    EXPECT_EQ(t->m_oBoundingSphere.m_fRadius, 2.5f);
    EXPECT_EQ(t->m_oBoundingSphere.m_afCenter[0], 0.5f);
    EXPECT_EQ(t->m_oBoundingSphere.m_afCenter[2], 0.0f);
    ASSERT_EQ(t->GetNumberOfFaces(), 2u);
    for (uint32_t f = 0; f < 2; ++f) {
      // The text gives a face count but nothing about each face, so the records keep these two
      // values.
      EXPECT_EQ(t->GetFaceTessData(f)->m_usUsedEntitiesFlag, 0u);
      EXPECT_EQ(t->GetFaceTessData(f)->m_usBehaviour, 1u);
    }
    // The text says 7, which is stored as 1: a value other than zero just switches the
    // recalculation on.
    EXPECT_EQ(t->m_ucMustRecalculateNormals, 1);
    EXPECT_EQ(t->m_ucNormalsRecalculationFlags, 3);
    EXPECT_EQ(t->m_fCreaseAngle, 0.25f);
  }
}

TEST(Qm3DTessDataText, PointAndFlagsThenEndKeepsWhatWasRead) {
  QmCstPtr<Qm3DTessData> t;
  // The file ends after the flag byte: the normal count is missing.
  EXPECT_EQ(ReadFromFile("3 1.5 2 -1 4", t), kFailed);
  ASSERT_NE(t.Get(), nullptr);
  ASSERT_EQ(t->GetNumberOfCoordinates(), 3u);
  EXPECT_EQ(t->GetCoordinatesForWrite()[0], 1.5f);
  EXPECT_EQ(t->GetCoordinatesForWrite()[2], -1.0f);
  EXPECT_EQ(t->m_usFlags & 0xFFu, 4u);
  // Ends after the coordinates: the flag byte fails, the points stay.
  EXPECT_EQ(ReadFromFile("6 1 2 3 4 5 6\n", t), kFailed);
  // t still held the first result. A count of 6 and not 9 shows that a new read does not add to
  // the old points.
  EXPECT_EQ(t->GetNumberOfCoordinates(), 6u);
}

// Each text breaks the form at one place; the status is the refusal and
// the reader neither crashes nor allocates by a count it cannot fill.
TEST(Qm3DTessDataText, MalformedTextIsRefused) {
  struct Case {
    const char* name;
    std::string_view text;
  };
  // The huge normal and texture counts, 2147483646, divide by both 3 and 2, so they pass the
  // multiple rule and fail only for want of values. In "index past every array" the entry 3 equals
  // the float count, one point too far. The last text needs the sv literal: a plain C string would
  // end at the zero byte and read as a valid crease angle of 1.
  const Case cases[] = {
      {"empty", ""},
      {"only spaces", " \n\t "},
      {"count not a number", "x"},
      {"count with trailing letters", "3x 1 2 3 0"},
      {"negative count", "-3 1 2 3"},
      {"count beyond 32 bits", "99999999999 1"},
      {"point count not a multiple of 3", "4 1 2 3 4 0 0 0 0 0 0 1 0 0 0 0 0 0 0"},
      {"odd texture count", "0 0 0 3 0 0 0 0 0 0 0 0"},
      {"missing points", "6 1 2 3"},
      {"point not a number", "3 1 two 3 0"},
      {"flag byte above 255", "0 256 0 0 0 0 0 0 0 0 0 0 0 0"},
      {"negative flag byte", "0 -1 0 0 0 0 0 0 0 0 0 0 0 0"},
      {"huge normal count", "0 0 2147483646"},
      {"huge texture count", "0 0 0 2147483646 1 2"},
      {"huge wire count", "0 0 0 0 2147483647 1 2 3"},
      {"huge index count", "3 0 0 0 0 0 0 0 2147483647 0 0"},
      {"negative wire entry", "0 0 0 0 1 -5 0 1 0 0 0 0 0 0 0"},
      {"index past every array", "3 0 0 0 0 0 0 0 1 3 1 0 0 0 0 0 0 0"},
      {"index with no arrays", "0 0 0 0 0 1 0 1 0 0 0 0 0 0 0"},
      {"sphere missing", "0 0 0 0 0 0 1 0 0"},
      {"sphere not a number", "0 0 0 0 0 0 1 zero 0 0 0 0 0 0"},
      {"huge face count", "0 0 0 0 0 0 1 0 0 0 2000000000 0 0 0"},
      {"negative face count", "0 0 0 0 0 0 1 0 0 0 -1 0 0 0"},
      {"recalculation flags missing", "0 0 0 0 0 0 1 0 0 0 0 0"},
      {"crease angle missing", "0 0 0 0 0 0 1 0 0 0 0 0 0"},
      {"crease angle not a number", "0 0 0 0 0 0 1 0 0 0 0 0 0 angle"},
      {"embedded zero byte", "0 0 0 0 0 0 1 0 0 0 0 0 0 1\0"sv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copied with its full length, so the embedded zero byte reaches both readers.
    const std::string text(c.text);
    QmCstPtr<Qm3DTessData> fromFile, fromMemory;
    EXPECT_EQ(ReadFromFile(text, fromFile), kFailed);
    EXPECT_NE(fromFile.Get(), nullptr);
    EXPECT_EQ(Qm3DTessData::ReadText(text.data(), text.size(), fromMemory), kFailed);
    EXPECT_NE(fromMemory.Get(), nullptr);
    // Nothing was reserved for values that were never there.
    EXPECT_LE(fromMemory->GetNormalsForWrite().GetCapacity(), 4096u);
    EXPECT_LE(fromMemory->m_aWireIndexes.GetCapacity(), 4096u);
    EXPECT_LE(fromMemory->m_aTriangulatedIndexes.GetCapacity(), 4096u);
    // Covers the face count of 2000000000 too, which must be refused before any records are made.
    EXPECT_EQ(fromMemory->GetNumberOfFaces(), 0u);
  }
}

// A wire entry names a whole point; a triangulated entry, whose role the
// text does not say, a whole point, normal or texture coordinate.
TEST(Qm3DTessDataText, AnIndexPastItsArrayIsRefused) {
  // Two points, normals and texture coordinates as given, then one wire
  // entry and one triangulated entry.
  struct Case {
    const char* name;
    const char* normals;   // count and values
    const char* textures;  // count and values
    // With two points, six floats, only 0 and 3 are valid here, whatever the normals hold.
    int wire;
    // Valid if it fits at least one array: a multiple of 3 below the point or normal count, or an
    // even number below the texture count. With 6 texture values 4 is accepted, while 5 starts
    // neither a triple nor a pair.
    int entry;
    bool accepted;
  } cases[] = {
      {"both on the last point", "0", "0", 3, 3, true},
      {"wire past the points", "0", "0", 999, 0, false},
      {"wire at the float count", "0", "0", 6, 0, false},
      {"wire not on a point", "0", "0", 1, 0, false},
      {"wire on a normal past the points", "9 0 0 1 0 0 1 0 0 1", "0", 6, 0, false},
      {"entry past the points", "0", "0", 0, 6, false},
      {"entry not on a point", "0", "0", 0, 4, false},
      {"entry on a normal", "9 0 0 1 0 0 1 0 0 1", "0", 0, 6, true},
      {"entry past the normals too", "9 0 0 1 0 0 1 0 0 1", "0", 0, 9, false},
      {"entry on a texture pair", "0", "6 0 0 1 1 0 1", 0, 4, true},
      {"entry between texture pairs", "0", "6 0 0 1 1 0 1", 0, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixed start is two points and flag byte 0. The eight closing zeros are sphere, face
    // count, recalculation values and crease angle, so the two indexes alone decide the outcome.
    const std::string text = std::string("6 0 0 0 1 1 1 0 ") + c.normals + " " + c.textures + " 1 " +
                             std::to_string(c.wire) + " 1 " + std::to_string(c.entry) + " 0 0 0 0 0 0 0 0";
    QmCstPtr<Qm3DTessData> t;
    EXPECT_EQ(Qm3DTessData::ReadText(text.data(), text.size(), t), c.accepted ? 0u : kFailed);
    if (c.accepted) {
      ASSERT_EQ(t->m_aWireIndexes.GetCount(), 1u);
      EXPECT_EQ(t->m_aWireIndexes[0], static_cast<uint32_t>(c.wire));
      ASSERT_EQ(t->m_aTriangulatedIndexes.GetCount(), 1u);
      EXPECT_EQ(t->m_aTriangulatedIndexes[0], static_cast<uint32_t>(c.entry));
    }
  }
}

TEST(Qm3DTessDataText, ArraysGrowWithTheData) {
  // 3000 points: more than the first block of the array and of the file.
  std::string text = "9000";
  // The values repeat every 100, so the last one, i = 8999, is 99 and shows that the array was
  // filled to its end.
  for (int i = 0; i < 9000; ++i) text += " " + std::to_string(i % 100);
  // Flag byte 1, four empty arrays, the sphere and the four closing values.
  text += " 1 0 0 0 0 0 0 0 0 0 0 0 0";
  QmCstPtr<Qm3DTessData> t;
  ASSERT_EQ(ReadFromFile(text, t), 0u);
  ASSERT_EQ(t->GetNumberOfCoordinates(), 9000u);
  EXPECT_EQ(t->GetCoordinatesForWrite()[8999], 99.0f);
}

TEST(Qm3DTessDataText, NullFileIsRefusedWithAnEmptyTessellation) {
  QmCstPtr<Qm3DTessData> t;
  // A null file is an ordinary refusal, and the caller still gets a tessellation it can query.
  EXPECT_EQ(Qm3DTessData::ReadText(static_cast<std::FILE*>(nullptr), t), kFailed);
  ASSERT_NE(t.Get(), nullptr);
  EXPECT_EQ(t->GetNumberOfCoordinates(), 0u);
}

}  // namespace

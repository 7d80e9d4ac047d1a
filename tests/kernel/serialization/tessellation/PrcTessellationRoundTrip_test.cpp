// The PRC forms of the tessellations written and read back: every layout
// of the 3D sample cubes with and without colours, normals recomputed
// after reading, textures, the version gates, wire and markup
// tessellations; the tessellation table with shared tessellations; and
// malformed records, which give a status and never a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/QmCstPtr.h"
#include "model/QmFileStructureSection.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmPolyWire.h"
#include "serialization/tessellation/QmTessDataPRCReader.h"
#include "serialization/tessellation/QmTessDataPRCWriter.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmMarkupTessCodes.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmSharedFloatArray.h"

#include "../PrcTessellationStreams.h"

namespace id = qm::ident;
using prctest::MemoryReader;
using prctest::MemoryWriter;
using prctest::WriteTessellationSection;

namespace {

// Writes tessellations into memory, reads them back at the same stream version and compares the
// arrays. The first tests pass single records through QmTessDataPRCWriter and QmTessDataPRCReader.
// The table tests register tessellations, record which item waits for which reference, and then
// read a whole section, which resolves those links. The last tests mostly build records by hand,
// with one value changed at a time, and check whether the reader refuses the record or just
// empties the bad part. Values copies kernel arrays into vectors so that they compare as a whole
// and a mismatch prints its contents.
template <class T>
std::vector<T> Values(const QmTArray<T>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetCount());
}
// A null holder counts as an empty array, so a tessellation without textures matches whether the
// array is absent or empty.
std::vector<float> Values(const QmSharedFloatArray* holder) {
  return holder != nullptr ? Values(holder->m_aValues) : std::vector<float>();
}

// Styles are compared by number only, so a passing test says nothing about which style index came
// back.
void ExpectSameFace(const QmFaceTessData& a, const QmFaceTessData& b) {
  EXPECT_EQ(a.m_aStyles.GetCount(), b.m_aStyles.GetCount());
  EXPECT_EQ(a.m_uiStartWire, b.m_uiStartWire);
  EXPECT_EQ(Values(a.m_aSizesWire), Values(b.m_aSizesWire));
  EXPECT_EQ(a.m_usUsedEntitiesFlag, b.m_usUsedEntitiesFlag);
  EXPECT_EQ(a.m_uiStartTriangulated, b.m_uiStartTriangulated);
  EXPECT_EQ(Values(a.m_aSizesTriangulated), Values(b.m_aSizesTriangulated));
  EXPECT_EQ(a.m_usNumberOfTextureCoordinateIndexes, b.m_usNumberOfTextureCoordinateIndexes);
  EXPECT_EQ(Values(a.m_aucRGBAVertices), Values(b.m_aucRGBAVertices));
  EXPECT_EQ(a.m_usBehaviour, b.m_usBehaviour);
}

// The triangulated indexes are not compared here; tests that expect them unchanged do so
// themselves. Pass normals as false when the reader recomputed them, since they need not equal the
// ones written.
void ExpectSame3D(const Qm3DTessData& a, const Qm3DTessData& b, bool normals = true) {
  EXPECT_EQ(Values(a.m_pCoordinates), Values(b.m_pCoordinates));
  if (normals) { EXPECT_EQ(Values(a.m_pNormals), Values(b.m_pNormals)); }
  EXPECT_EQ(Values(a.m_pTextureCoordinates), Values(b.m_pTextureCoordinates));
  EXPECT_EQ(Values(a.m_aWireIndexes), Values(b.m_aWireIndexes));
  // Only the low byte of the flags has to survive; higher bits may differ.
  EXPECT_EQ(a.m_usFlags & 0xFF, b.m_usFlags & 0xFF);
  // Asserted, not just expected, because the loop below indexes both record arrays with one count.
  ASSERT_EQ(a.m_uiFaceRecordCount, b.m_uiFaceRecordCount);
  for (uint32_t f = 0; f < a.m_uiFaceRecordCount; ++f) ExpectSameFace(a.m_pFaceRecords[f], b.m_pFaceRecords[f]);
}

// Writes the tessellation at the version and reads it back by its type.
QmCstPtr<QmBaseTessData> RoundTrip(QmBaseTessData& t, uint32_t version, uint32_t* error = nullptr) {
  MemoryWriter w(version);
  EXPECT_EQ(QmTessDataPRCWriter::SerializePRC(t, w.Writer()), 1u);
  MemoryReader r(w.Finish(), version);
  QmCstPtr<QmBaseTessData> out;
  const int ok = QmTessDataPRCReader::ReadTessellation(r.Reader(), out);
  // Fetched here because the reader is gone once the function returns.
  if (error != nullptr) *error = r.Reader().GetError();
  EXPECT_NE(ok, 0);
  return out;
}

// An unchecked cast: the caller must know that a 3D tessellation was written or have tested the
// type.
Qm3DTessData& As3D(QmCstPtr<QmBaseTessData>& t) { return static_cast<Qm3DTessData&>(*t); }

}  // namespace

TEST(PrcTessellationRoundTrip, EveryCubeLayoutWithAndWithoutColours) {
  // Twelve layouts, each with one face or six and with or without colours, make 48 round trips.
  const uint16_t kinds[] = {0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x200, 0x400, 0x800, 0x2000, 0x4000, 0x8000};
  for (uint16_t kind : kinds) {
    for (bool single : {true, false}) {
      for (bool colours : {false, true}) {
        SCOPED_TRACE(testing::Message() << "kind 0x" << std::hex << kind << " single " << single << " colours "
                                        << colours);
        QmCstPtr<Qm3DTessData> cube;
        Qm3DTessData::MakeSampleCube(cube, single, kind, 7, colours);
        QmCstPtr<QmBaseTessData> back = RoundTrip(*cube, 8137);
        ASSERT_TRUE(back);
        ASSERT_TRUE(back->IsKindOf(id::TypeOf<id::Qm3DTessData>()));
        ExpectSame3D(*cube, As3D(back));
        // The normals travel in these files, so the indexes, normal entries included, must come
        // back word for word.
        EXPECT_EQ(Values(cube->m_aTriangulatedIndexes), Values(As3D(back).m_aTriangulatedIndexes));
        // Six sides of two triangles, however the layout arranges them.
        EXPECT_EQ(back->GetNumberOfTriangles(), 12u);
      }
    }
  }
}

// Versions before the has-loops bit (7039) and before the recalculation
// flag (7047, the crease angle then stands last).
TEST(PrcTessellationRoundTrip, VersionGatesOfThe3DRecord) {
  // 6400 lies below both gates, 7040 between them, 7047 exactly on the second and 8137 above both.
  for (uint32_t version : {6400u, 7040u, 7047u, 8137u}) {
    SCOPED_TRACE(version);
    QmCstPtr<Qm3DTessData> cube;
    Qm3DTessData::MakeSampleCube(cube, false, 0x2, 0xFFFF, false);
    cube->m_usFlags = static_cast<uint16_t>(cube->m_usFlags | 4);  // has loops
    cube->m_fCreaseAngle = 25.0f;
    QmCstPtr<QmBaseTessData> back = RoundTrip(*cube, version);
    ASSERT_TRUE(back);
    Qm3DTessData& t = As3D(back);
    // Below 7039 the stream has no bit for loops and the reader copies the faces bit into its
    // place: 1 shifted left by 2 is 4, and 0 stays 0.
    EXPECT_EQ(t.m_usFlags & 4, version >= 7039 ? 4 : ((t.m_usFlags & 1) << 2)) << "has loops copies has faces";
    // This cube does not ask for recalculation, so from 7047 on its angle is not written and the
    // reader leaves -1.
    EXPECT_EQ(t.m_fCreaseAngle, version < 7047 ? 25.0f : -1.0f) << "written only with the flag from 7047";
    EXPECT_EQ(Values(cube->m_aTriangulatedIndexes), Values(t.m_aTriangulatedIndexes));
  }
}

// Without normals in the stream the normal entries are taken out; reading
// puts them back (0) and recomputes the normals with the crease angle.
TEST(PrcTessellationRoundTrip, NormalsToRecalculate) {
  for (uint16_t kind : {uint16_t{0x2}, uint16_t{0x4}, uint16_t{0x20}, uint16_t{0x200}}) {
    SCOPED_TRACE(kind);
    QmCstPtr<Qm3DTessData> cube;
    Qm3DTessData::MakeSampleCube(cube, true, kind, 0xFFFF, false);
    // Makes the writer leave out the normals. The cube itself keeps them, so the same object can
    // be written in full for comparison.
    cube->m_ucMustRecalculateNormals = 1;
    cube->m_fCreaseAngle = 30.0f;
    MemoryWriter w(8137);
    QmTessDataPRCWriter::SerializePRC(*cube, w.Writer());
    MemoryWriter plain(8137);
    cube->m_ucMustRecalculateNormals = 0;
    QmTessDataPRCWriter::SerializePRC(*cube, plain.Writer());
    // Set again before the index lists are collected below, so that the original is treated like
    // the tessellation read back, whose flag is also 1.
    cube->m_ucMustRecalculateNormals = 1;
    EXPECT_LT(w.Finish().size(), plain.Finish().size()) << "neither normals nor normal entries";
    // Finish is called a second time on the same writer, so it has to hand out the same bytes
    // again.
    MemoryReader r(w.Finish(), 8137);
    QmCstPtr<QmBaseTessData> back;
    ASSERT_NE(QmTessDataPRCReader::ReadTessellation(r.Reader(), back), 0);
    Qm3DTessData& t = As3D(back);
    EXPECT_EQ(t.m_ucMustRecalculateNormals, 1);
    EXPECT_EQ(t.m_fCreaseAngle, 30.0f);
    // Normals are left out of the comparison: the recomputed ones may differ in number and order
    // from those of the sample cube.
    ExpectSame3D(*cube, t, false);
    // Equal counts show that one normal entry was put back for each one taken out.
    ASSERT_EQ(t.m_aTriangulatedIndexes.GetCount(), cube->m_aTriangulatedIndexes.GetCount());
    // The point and texture entries are those written; every normal entry
    // names a recomputed normal of unit length.
    uint32_t* written = nullptr;
    uint32_t count = 0;
    QmTessDataPRCWriter::CollectWrittenTriangulatedIndexes(t, written, count);
    uint32_t* original = nullptr;
    uint32_t originalCount = 0;
    QmTessDataPRCWriter::CollectWrittenTriangulatedIndexes(*cube, original, originalCount);
    EXPECT_EQ(std::vector<uint32_t>(written, written + count), std::vector<uint32_t>(original, original + originalCount));
    // Both lists were allocated with new[] by the collecting function and belong to the caller.
    delete[] written;
    delete[] original;
    EXPECT_GT(t.GetNumberOfNormalCoordinates(), 3u);
    EXPECT_EQ(t.GetNumberOfTriangles(), 12u);
  }
}

TEST(PrcTessellationRoundTrip, WireWithVertexAndSegmentColours) {
  struct Case {
    uint8_t flags;  // bit 0 RGBA, bit 1 per segment
    // 0 means no colour block at all. For the per-segment cases the value only has to be other
    // than 0, since the number of segments replaces it below.
    uint32_t colours;
  };
  for (const Case& c : {Case{0, 5}, Case{1, 5}, Case{2, 3}, Case{3, 3}, Case{0, 0}}) {
    // Converted to int because a uint8_t would be printed as a character.
    SCOPED_TRACE(testing::Message() << int(c.flags));
    QmCstPtr<Qm3DWireTessData> wire(new Qm3DWireTessData);
    QmTArray<float>& p = wire->GetCoordinatesForWrite();
    // Multiples of a half are exact in binary, so the coordinates can be compared without a
    // tolerance.
    for (int i = 0; i < 12; ++i) p.Append(static_cast<float>(i) * 0.5f);
    // One closed wire of the four points: 4 + 1 vertex colours, 4 segments.
    for (uint32_t e : {4u | kQmWireClosed, 0u, 3u, 6u, 9u}) wire->m_aWireIndexes.Append(e);
    const uint32_t perColour = (c.flags & 1) ? 4 : 3;
    // With the leading flag byte the blocks take 1 + 5 * 3 = 16 bytes for flags 0, 21 for flags 1,
    // 13 for flags 2 and 17 for flags 3.
    const uint32_t colours = (c.flags & 2) ? 4 : c.colours;
    if (c.colours != 0) {
      wire->m_aColors.Append(c.flags);
      // Every second colour is raised by 100 so that neighbours differ clearly. With RGB, bytes 0
      // to 2 are 0, 1, 2 and bytes 3 to 5 are 103, 104, 105; the largest value stays well below
      // 255.
      for (uint32_t i = 0; i < colours * perColour; ++i) wire->m_aColors.Append(static_cast<uint8_t>(i / perColour % 2 * 100 + i));
    }
    // Bit 1 marks the wire as calculated and is set here so that its survival can be checked.
    wire->m_usFlags = 2;
    QmCstPtr<QmBaseTessData> back = RoundTrip(*wire, 8137);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->IsKindOf(id::TypeOf<id::Qm3DWireTessData>()));
    Qm3DWireTessData& w = static_cast<Qm3DWireTessData&>(*back);
    EXPECT_EQ(Values(w.m_pCoordinates), Values(wire->m_pCoordinates));
    EXPECT_EQ(Values(w.m_aWireIndexes), Values(wire->m_aWireIndexes));
    EXPECT_EQ(Values(w.m_aColors), Values(wire->m_aColors));
    EXPECT_EQ(w.m_usFlags & 2, 2) << "is calculated";
  }
}

TEST(PrcTessellationRoundTrip, MarkupCodesTextsAndLabel) {
  using namespace QmMarkupTessCode;
  QmCstPtr<QmMarkupTessData> m(new QmMarkupTessData);
  QmTArray<float>& f = m->GetCoordinatesForWrite();
  // Six floats, the two points that the polyline block uses.
  for (int i = 0; i < 6; ++i) f.Append(static_cast<float>(i));
  const uint32_t stipple = TypedCode(kLineStipple);
  const uint32_t colour = TypedCode(kColor);
  const uint32_t text = TypedCode(kText);
  // A colour without a session colour, a stipple with its (unregistered)
  // style and its close, a polyline of two points and a text.
  const std::vector<uint32_t> codes = {colour | 2, 0, 0, 0xFFFFFFFFu, stipple | 1, 0, 0xFFFF, stipple, 0,
                                       kPolylineCode, 6, text | 2, 0, 0, 0};
  // A typed block is a header word whose low part counts its inner words, then a word with the
  // number of floats used, then the inner words. The colour block with 2 inner words thus takes 4
  // words, the stipple 3, its close 2 and the text 4; with 2 for the polyline that makes 15.
  for (uint32_t c : codes) m->m_aCodes.Append(c);
  m->m_aTexts.Append(QmString(u"Hello"));
  m->m_sLabel = QmString(u"label");
  m->m_ucBehaviour = 3;
  // The colour block is one word shorter in the stream, so 14 of the 15 words are written.
  EXPECT_EQ(QmTessDataPRCWriter::CountWrittenMarkupCodes(*m), codes.size() - 1) << "a colour block loses a word";
  QmCstPtr<QmBaseTessData> back = RoundTrip(*m, 8137);
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->IsKindOf(id::TypeOf<id::QmMarkupTessData>()));
  QmMarkupTessData& r = static_cast<QmMarkupTessData&>(*back);
  // The word dropped by the writer is back after reading, so the full list matches.
  EXPECT_EQ(Values(r.m_aCodes), codes);
  EXPECT_EQ(Values(r.m_pCoordinates), Values(m->m_pCoordinates));
  ASSERT_EQ(r.m_aTexts.GetCount(), 1u);
  EXPECT_EQ(r.m_aTexts[0].Compare(u"Hello"), 0);
  EXPECT_EQ(r.m_sLabel.Compare(u"label"), 0);
  EXPECT_EQ(r.m_ucBehaviour, 3);
}

// A font block of another writer's file reads as a block of the default
// font key; the index 0 names none and fails the read.
TEST(PrcTessellationRoundTrip, MarkupFontBlocks) {
  using namespace QmMarkupTessCode;
  // The record is written by hand because the test needs a font block in the stream form, which is
  // one word shorter than the block in memory.
  const uint32_t font = TypedCode(kFont);
  for (uint32_t index : {1u, 0u}) {
    SCOPED_TRACE(index);
    MemoryWriter w(8137);
    QmSerialization& s = w.Writer();
    s.WriteUnsignedInteger(176);
    s.WriteBit(false);
    s.WriteUnsignedInteger(0);  // no floats
    s.WriteUnsignedInteger(3);  // the font block in the stream
    s.WriteUnsignedInteger(font | 1);
    s.WriteUnsignedInteger(0);
    // Font keys count from 1 in the stream, so index 1 is the first one and 0 stands for none.
    s.WriteUnsignedInteger(index);
    s.WriteUnsignedInteger(0);  // texts
    s.WriteWideString(u"");
    s.WriteCharacter(0);
    MemoryReader r(w.Finish(), 8137);
    QmCstPtr<QmBaseTessData> out;
    const int ok = QmTessDataPRCReader::ReadTessellation(r.Reader(), out);
    // The refusal must show in both the return value and the stream error. The loop goes on here
    // since there is no tessellation to look at.
    if (index == 0) {
      EXPECT_EQ(ok, 0);
      EXPECT_NE(r.Reader().GetError(), 0u);
      continue;
    }
    ASSERT_NE(ok, 0) << r.Reader().GetError();
    QmMarkupTessData& m = static_cast<QmMarkupTessData&>(*out);
    // The three words read become four: the header now counts two inner words, and the index gives
    // way to 0xFFFFFFFF and 0.
    EXPECT_EQ(Values(m.m_aCodes), (std::vector<uint32_t>{font | 2, 0, 0xFFFFFFFFu, 0}));
  }
}

// ---- the table --------------------------------------------------------------------------------

// A tessellation held by two items is written once; both items write the
// same reference and read back the same object.
TEST(PrcTessellationTable, SharedTessellationIsWrittenOnceAndReadBackShared) {
  // The same table is written in both forms, native with stream mode on and PRC with it off. The
  // link handling has to be the same for both.
  for (bool streamMode : {false, true}) {
    SCOPED_TRACE(streamMode);
    QmCstPtr<Qm3DTessData> shared, other;
    Qm3DTessData::MakeSampleCube(shared, false, 0x2, 0xFFFF, true);
    Qm3DTessData::MakeSampleCube(other, true, 0x8, 0xFFFF, false);
    QmCstPtr<QmPolyBrepModel> a(new QmPolyBrepModel), b(new QmPolyBrepModel), c(new QmPolyBrepModel);
    MemoryWriter w(8137);
    w.Data().m_ucStreamMode = streamMode ? 1 : 0;
    QmTessellationSerializationHelper& table = w.Data().GetTessellationTable();
    table.AddTessellation(shared.Get());
    table.AddTessellation(other.Get());
    table.AddTessellation(shared.Get());
    // Of the four calls only two add something: a tessellation already present and a null are both
    // passed over.
    table.AddTessellation(nullptr);
    ASSERT_EQ(table.GetCount(), 2u);
    // References count from 1 so that 0 can stand for no tessellation, both for null and for one
    // never added. GetTessellation counts from 0, so reference 1 is entry 0.
    EXPECT_EQ(table.GetReference(shared.Get()), 1u);
    EXPECT_EQ(table.GetReference(other.Get()), 2u);
    EXPECT_EQ(table.GetReference(nullptr), 0u);
    QmCstPtr<Qm3DTessData> unregistered(new Qm3DTessData);
    EXPECT_EQ(table.GetReference(unregistered.Get()), 0u);
    // Each cube counts once, 12 + 12, although one of them was added twice.
    EXPECT_EQ(table.GetTriangleCount(), 24u);
    table.WriteSection(w.Writer());

    MemoryReader r(w.Finish(), 8137);
    QmTessellationSerializationHelper& read = r.Data().GetTessellationTable();
    EXPECT_EQ(read.AddPendingLink(0, a.Get()), 0) << "reference 0 names none";
    // A link without an entity is turned down like one without a reference, and neither is
    // recorded.
    EXPECT_EQ(read.AddPendingLink(1, nullptr), 0);
    // Nothing has been read yet, so these calls only note the links and report 1 for that.
    ASSERT_EQ(read.LinkOrRecord(1, a.Get(), true), 1);
    ASSERT_EQ(read.LinkOrRecord(1, b.Get(), true), 1);
    ASSERT_EQ(read.LinkOrRecord(2, a.Get(), true), 1);
    // The last link was made for an entity that another replaced.
    EXPECT_EQ(read.ReplaceLastLinkEntity(b.Get(), c.Get()), 0);
    // Moves just the last link, reference 2, from a to c. The earlier link of a to reference 1
    // must stay, which the checks after reading show.
    EXPECT_EQ(read.ReplaceLastLinkEntity(a.Get(), c.Get()), 1);
    EXPECT_EQ(read.ReplaceLastLinkEntity(a.Get(), c.Get()), 1) << "names the new one already";
    // The reading call has to match the form chosen by the writer's stream mode.
    const int ok = streamMode ? read.ReadNativeSection(r.Reader(), true) : read.ReadPRCSection(r.Reader(), true);
    ASSERT_NE(ok, 0) << r.Reader().GetError();
    ASSERT_EQ(read.GetCount(), 2u);
    // Links that were resolved are taken off the list, so none may be left over.
    EXPECT_EQ(read.GetPendingLinkCount(), 0u);
    ASSERT_NE(a->GetTessellation(), nullptr);
    EXPECT_EQ(a->GetTessellation(), b->GetTessellation()) << "one object for both";
    EXPECT_EQ(a->GetTessellation(), read.GetTessellation(0));
    EXPECT_EQ(c->GetTessellation(), read.GetTessellation(1));
    ExpectSame3D(*shared, static_cast<Qm3DTessData&>(*a->GetTessellation()));
    ExpectSame3D(*other, static_cast<Qm3DTessData&>(*c->GetTessellation()));
    // After the section, links are made at once.
    QmCstPtr<QmPolyBrepModel> late(new QmPolyBrepModel);
    EXPECT_EQ(read.LinkOrRecord(2, late.Get(), true), 1);
    EXPECT_EQ(late->GetTessellation(), read.GetTessellation(1));
    // Reference 3 would be entry 2, but the table has only entries 0 and 1.
    EXPECT_EQ(read.LinkOrRecord(3, late.Get(), true), 0) << "no tessellation 2";
  }
}

// The section as the file structure writes it: its code, base content,
// table and the sub-context's table in its user data; read back into the
// read data's tables, links resolved in both.
TEST(PrcTessellationTable, SectionThroughTheSectionTable) {
  QmCstPtr<Qm3DTessData> cube, inNested;
  // One cube has six faces and the other a single one, so the checks at the end would notice if
  // the two tables were mixed up.
  Qm3DTessData::MakeSampleCube(cube, false, 0x2, 0xFFFF, false);
  Qm3DTessData::MakeSampleCube(inNested, true, 0x4, 0xFFFF, false);
  MemoryWriter w(8137);
  w.Data().GetTessellationTable().AddTessellation(cube.Get());
  // The nested data has a table of its own that numbers from 1 again, which is why both items
  // below wait for reference 1.
  w.Data().MakeNestedWriteData()->GetTessellationTable().AddTessellation(inNested.Get());
  QmFileStructureTessellation section;
  ASSERT_EQ(section.SerializePRC(w.Writer()), 1u);
  MemoryReader r(w.Finish(), 8137);
  QmCstPtr<QmPolyBrepModel> item(new QmPolyBrepModel), nestedItem(new QmPolyBrepModel);
  // Has to be set before the section is read; otherwise the items would get a stored form and
  // GetTessellation would give null.
  r.Data().m_bKeepPRCTessellationForm = true;
  // Links are recorded ahead of the section, in the order of a real file, where the items are read
  // first.
  r.Data().GetTessellationTable().AddPendingLink(1, item.Get());
  r.Data().MakeNestedReadData()->GetTessellationTable().AddPendingLink(1, nestedItem.Get());
  uint32_t code = 0;
  // SerializePRC writes the section code itself, but DeserializePRC starts behind it, so the
  // caller has to take it off the stream.
  ASSERT_TRUE(r.Reader().ReadUnsignedInteger(&code));
  EXPECT_EQ(code, 305u);
  QmFileStructureTessellation read;
  ASSERT_NE(read.DeserializePRC(r.Reader()), 0u) << r.Reader().GetError();
  ASSERT_NE(item->GetTessellation(), nullptr);
  ASSERT_NE(nestedItem->GetTessellation(), nullptr);
  EXPECT_EQ(item->GetTessellation()->GetNumberOfFaces(), 6u);
  EXPECT_EQ(nestedItem->GetTessellation()->GetNumberOfFaces(), 1u);
}

// A stream below 6300 writes the native form with each entry's number.
TEST(PrcTessellationTable, NativeSectionOfAnOlderStream) {
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, true, 0x4, 0xFFFF, false);
  QmCstPtr<Qm3DWireTessData> wire(new Qm3DWireTessData);
  // Coordinates only and no wire indexes: two points are enough to tell the entry apart by its
  // class.
  for (int i = 0; i < 6; ++i) wire->GetCoordinatesForWrite().Append(static_cast<float>(i));
  for (uint32_t version : {6100u, 6200u}) {
    SCOPED_TRACE(version);
    // The reader gets the same version as the writer, as the section's form depends on it.
    MemoryReader r(WriteTessellationSection({cube.Get(), wire.Get()}, version), version);
    QmTessellationSerializationHelper& read = r.Data().GetTessellationTable();
    ASSERT_NE(read.ReadNativeSection(r.Reader(), true), 0) << r.Reader().GetError();
    ASSERT_EQ(read.GetCount(), 2u);
    // The entries keep the order in which they were given, cube first and wire second.
    ASSERT_TRUE(read.GetTessellation(0)->IsKindOf(id::TypeOf<id::Qm3DTessData>()));
    ASSERT_TRUE(read.GetTessellation(1)->IsKindOf(id::TypeOf<id::Qm3DWireTessData>()));
    ExpectSame3D(*cube, *static_cast<Qm3DTessData*>(read.GetTessellation(0)));
  }
}

TEST(PrcTessellationTable, LinkToAMissingNumberFailsTheResolution) {
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, true, 0x2, 0xFFFF, false);
  MemoryReader r(WriteTessellationSection({cube.Get()}, 8137), 8137);
  QmCstPtr<QmPolyBrepModel> a(new QmPolyBrepModel);
  QmTessellationSerializationHelper& read = r.Data().GetTessellationTable();
  read.AddPendingLink(1, a.Get());
  // The table will hold one entry, so reference 5 has nothing to point to, while reference 1 is
  // good.
  read.AddPendingLink(5, a.Get());
  // One link that cannot be resolved makes the whole read report failure, even though the
  // tessellation itself was read.
  EXPECT_EQ(read.ReadPRCSection(r.Reader(), true), 0);
}

// Without keeping the PRC form an item's 3D tessellation becomes its stored
// tessellation, of the class its flags and face records choose.
TEST(PrcTessellationTable, ItemsGetStoredTessellations) {
  struct Case {
    bool singleFace;  // one record, no has-faces flag
    bool calculated;
    uint32_t storedType;
  };
  // The face records decide between a single raw mesh and an array of solid faces. With several
  // faces, the calculated flag then decides between the stored and the calculated array.
  const Case cases[] = {
      {true, false, id::TypeOf<id::QmStoredSRawTessData>()},
      {false, false, id::TypeOf<id::QmStoredArrayOfSolidFaceTessData>()},
      {false, true, id::TypeOf<id::QmCalcArrayOfSolidFaceTessData>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedType);
    QmCstPtr<Qm3DTessData> cube;
    Qm3DTessData::MakeSampleCube(cube, c.singleFace, 0x2, 0xFFFF, false);
    // Bit 1 is the calculated flag; the sample cube is made without it, so it is added before
    // writing.
    if (c.calculated) cube->m_usFlags = static_cast<uint16_t>(cube->m_usFlags | 2);
    MemoryReader r(WriteTessellationSection({cube.Get()}, 8137), 8137);
    QmCstPtr<QmPolyBrepModel> item(new QmPolyBrepModel);
    QmTessellationSerializationHelper& read = r.Data().GetTessellationTable();
    read.AddPendingLink(1, item.Get());
    // Passing false asks for the conversion that the item tests above switch off with true.
    ASSERT_NE(read.ReadPRCSection(r.Reader(), false), 0);
    ASSERT_NE(item->GetStoredTessellation(), nullptr);
    EXPECT_EQ(item->GetStoredTessellation()->GetType(), c.storedType);
    EXPECT_EQ(item->GetTessellation(), nullptr) << "the PRC form is dropped once stored";
    EXPECT_EQ(item->GetStoredTessellation(), read.GetTessellation(0)) << "the table holds the stored form";
    // Written again, the stored form travels as its PRC form.
    MemoryWriter again(8137);
    // The table accepts the stored form like any other tessellation; the change back to PRC form
    // happens when the section is written.
    again.Data().GetTessellationTable().AddTessellation(item->GetStoredTessellation());
    again.Data().GetTessellationTable().WriteSection(again.Writer());
    MemoryReader back(again.Finish(), 8137);
    // Read with the PRC form kept this time, so that the entry can be examined as a Qm3DTessData.
    ASSERT_NE(back.Data().GetTessellationTable().ReadPRCSection(back.Reader(), true), 0);
    QmMemoryManageableObject* t = back.Data().GetTessellationTable().GetTessellation(0);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->IsKindOf(id::TypeOf<id::Qm3DTessData>()));
    EXPECT_EQ(static_cast<Qm3DTessData*>(t)->GetNumberOfTriangles(), 12u);
    // The way from PRC form to stored form and back must not change any coordinate.
    EXPECT_EQ(Values(static_cast<Qm3DTessData*>(t)->m_pCoordinates), Values(cube->m_pCoordinates));
  }
}

// A poly wire always keeps the PRC form.
TEST(PrcTessellationTable, PolyWiresKeepThePRCForm) {
  QmCstPtr<Qm3DWireTessData> wire(new Qm3DWireTessData);
  for (int i = 0; i < 6; ++i) wire->GetCoordinatesForWrite().Append(static_cast<float>(i));
  MemoryReader r(WriteTessellationSection({wire.Get()}, 8137), 8137);
  QmCstPtr<QmPolyWire> item(new QmPolyWire);
  QmTessellationSerializationHelper& read = r.Data().GetTessellationTable();
  read.AddPendingLink(1, item.Get());
  // Even with false, which converts the tessellation of a poly B-rep item, the wire item still
  // receives its PRC form.
  ASSERT_NE(read.ReadPRCSection(r.Reader(), false), 0);
  ASSERT_NE(item->GetTessellation(), nullptr);
  EXPECT_EQ(Values(item->GetTessellation()->m_pCoordinates), Values(wire->m_pCoordinates));
}

// ---- malformed records --------------------------------------------------------------------------

namespace {

// The fields of a 3D record at version 8137, written by hand.
struct Record3D {
  // The defaults describe one good triangle on three points; a test changes a field or two of it.
  std::vector<double> points = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // Kept apart from the vector's size so that a test can announce more values than the record
  // holds.
  uint32_t pointCount = 9;  // as written
  // Pairs of a normal entry and a point entry. Both are float offsets, so the three points are 0,
  // 3 and 6 and the one normal is 0 each time.
  std::vector<uint32_t> triangulated = {0, 0, 0, 3, 0, 6};
  uint32_t triangulatedCount = 6;
  std::vector<uint32_t> wire;
  // The number of face records really written, while faceCount is the number the stream announces.
  uint32_t faces = 1;
  uint32_t faceCount = 1;  // as written
  bool colours = false;
  bool optimised = false;
  uint32_t textureCount = 0;
  bool recalculate = false;
};

// Writes the fields in the order the reader takes them at version 8137. The loops bit and the
// recalculation bit exist only from 7039 and 7047 on, so the same bytes would not fit an older
// version.
std::vector<uint8_t> Write(const Record3D& d) {
  MemoryWriter w(8137);
  QmSerialization& s = w.Writer();
  s.WriteUnsignedInteger(172);
  s.WriteBit(false);
  s.WriteUnsignedInteger(d.pointCount);
  for (double v : d.points) s.WriteDouble(v);
  s.WriteBit(true);   // faces
  s.WriteBit(false);  // loops
  s.WriteBit(d.recalculate);
  // With recalculation the crease angle is written and the normals shrink to a count of 0; without
  // it a single normal (0, 0, 1) follows instead.
  if (d.recalculate) {
    s.WriteCharacter(0);
    s.WriteDouble(30.0);
    s.WriteUnsignedInteger(0);
  } else {
    s.WriteUnsignedInteger(3);
    for (int i = 0; i < 3; ++i) s.WriteDouble(i == 2 ? 1.0 : 0.0);
  }
  s.WriteUnsignedInteger(static_cast<uint32_t>(d.wire.size()));
  for (uint32_t e : d.wire) s.WriteUnsignedInteger(e);
  s.WriteUnsignedInteger(d.triangulatedCount);
  for (uint32_t e : d.triangulated) s.WriteUnsignedInteger(e);
  s.WriteUnsignedInteger(d.faceCount);
  for (uint32_t f = 0; f < d.faces; ++f) {
    s.WriteUnsignedInteger(174);
    s.WriteUnsignedInteger(0);  // line attributes
    s.WriteUnsignedInteger(0);  // wire start
    // The wire sizes come as a count followed by the sizes. All wire entries form one wire, so the
    // count is 0 or 1.
    s.WriteUnsignedInteger(d.wire.empty() ? 0 : 1);
    if (!d.wire.empty()) s.WriteUnsignedInteger(static_cast<uint32_t>(d.wire.size()));
    s.WriteUnsignedInteger(2);  // triangles
    // Every face record starts at entry 0, so two records cover the same entries. The overlap test
    // relies on this.
    s.WriteUnsignedInteger(0);
    s.WriteUnsignedInteger(1);
    s.WriteUnsignedInteger(1);  // one triangle
    s.WriteUnsignedInteger(0);
    s.WriteBit(d.colours);
    if (d.colours) {
      s.WriteBit(false);
      // Written only inside a colour block, so a test that sets optimised must set colours as
      // well.
      s.WriteBit(d.optimised);
      for (int i = 0; i < 3; ++i) s.WriteCharacter(static_cast<char>(10 * i));
      s.WriteBit(true);
      s.WriteBit(true);
    }
  }
  s.WriteUnsignedInteger(d.textureCount);
  return w.Finish();
}

// Keeps the outcome beyond the reader's life; the pointer holds the tessellation.
struct ReadResult {
  int ok = 0;
  uint32_t error = 0;
  QmCstPtr<QmBaseTessData> t;
};

ReadResult Read(const std::vector<uint8_t>& bytes) {
  MemoryReader r(bytes, 8137);
  ReadResult out;
  out.ok = QmTessDataPRCReader::ReadTessellation(r.Reader(), out.t);
  out.error = r.Reader().GetError();
  return out;
}

}  // namespace

TEST(PrcTessellationBadInput, RefusedRecordsGiveAStreamError) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*change)(Record3D&);
  };
  const Case cases[] = {
      {"coordinate count past the data", [](Record3D& d) { d.pointCount = 0x7FFFFFFF; }},
      {"coordinates not whole points", [](Record3D& d) {
         // The vector shrinks along with the count, so the data is complete and only the shape is
         // wrong: 7 floats are two points and one float left over.
         d.points.resize(7);
         d.pointCount = 7;
       }},
      {"triangulated count past the data", [](Record3D& d) { d.triangulatedCount = 0xFFFFFFF0u; }},
      {"face count past the data", [](Record3D& d) { d.faceCount = 0xFFFFFFFFu; }},
      {"optimised colour block", [](Record3D& d) {
         d.colours = true;
         d.optimised = true;
       }},
      {"odd texture float count", [](Record3D& d) { d.textureCount = 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh record per case, so that one change never carries over into the next.
    Record3D d;
    c.change(d);
    const ReadResult r = Read(Write(d));
    EXPECT_EQ(r.ok, 0);
    EXPECT_NE(r.error, 0u);
    EXPECT_FALSE(r.t) << "no half-read tessellation is handed out";
  }
  // The same record unchanged reads.
  const ReadResult good = Read(Write(Record3D()));
  // Shows that the refusals above come from the changed field and not from the way the record is
  // written.
  EXPECT_NE(good.ok, 0);
  EXPECT_EQ(good.error, 0u);
  ASSERT_TRUE(good.t);
  EXPECT_EQ(good.t->GetNumberOfTriangles(), 1u);
}

// Entries that name points or wire entries past the arrays are emptied
// after reading; the tessellation itself is read.
TEST(PrcTessellationBadInput, EntriesPastTheArraysAreDropped) {
  struct Case {
    const char* what;
    void (*change)(Record3D&);
    bool faceKept;
    bool wireKept;
  };
  // Three points fill floats 0 to 8, so entry 9 is the first one past them, and 4 falls inside a
  // point because it is not a multiple of 3. Wire entry 30 is past the end as well, but it only
  // costs the wires.
  const Case cases[] = {
      {"point entry past the points", [](Record3D& d) { d.triangulated[5] = 9; }, false, true},
      {"point entry off a point", [](Record3D& d) { d.triangulated[3] = 4; }, false, true},
      // The wires go, the triangles stay.
      {"wire entry past the points", [](Record3D& d) { d.wire = {0, 3, 30}; }, true, false},
      {"good wire", [](Record3D& d) { d.wire = {0, 3, 6}; }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record3D d;
    c.change(d);
    const ReadResult r = Read(Write(d));
    ASSERT_NE(r.ok, 0);
    // A bad entry is not a stream error: the record has been read in full and just loses the part
    // that cannot be used.
    EXPECT_EQ(r.error, 0u);
    ASSERT_TRUE(r.t);
    const Qm3DTessData& t = static_cast<const Qm3DTessData&>(*r.t);
    ASSERT_EQ(t.GetNumberOfFaces(), 1u);
    // An emptied face keeps its record, so the face count stays at 1, and is recognised by its
    // entity flag being 0.
    EXPECT_EQ(t.m_pFaceRecords[0].m_usUsedEntitiesFlag != 0, c.faceKept);
    // Most cases have no wire at all, so a wire is expected only where the record had one and it
    // was good.
    EXPECT_EQ(t.m_aWireIndexes.GetCount() != 0, c.wireKept && !d.wire.empty());
  }
}

// Normals left out of the stream: a record that starts before the normal
// entries the records before it left out is emptied (it once ended the
// read with a broken-invariant exception).
TEST(PrcTessellationBadInput, RecordsOverlappingLeftOutNormals) {
  Record3D d;
  d.recalculate = true;
  // Only point entries are written, because the normal entries are left out of a stream whose
  // normals are to be recomputed.
  d.triangulated = {0, 3, 6};
  d.triangulatedCount = 3;
  // Announced and written counts agree, so the overlap is the only thing wrong: both records start
  // at entry 0 and claim the same triangle.
  d.faces = d.faceCount = 2;
  const ReadResult r = Read(Write(d));
  ASSERT_NE(r.ok, 0);
  EXPECT_EQ(r.error, 0u);
  ASSERT_TRUE(r.t);
  const Qm3DTessData& t = static_cast<const Qm3DTessData&>(*r.t);
  ASSERT_EQ(t.GetNumberOfFaces(), 2u);
  // The first record is good and must not suffer from the one that follows it.
  EXPECT_EQ(t.m_pFaceRecords[0].m_usUsedEntitiesFlag, 0x0002);
  EXPECT_EQ(t.m_pFaceRecords[1].m_usUsedEntitiesFlag, 0) << "emptied";
  // The first record's three point entries each get a normal entry in front, 3 + 3 = 6; the
  // emptied second record adds none.
  EXPECT_EQ(t.m_aTriangulatedIndexes.GetCount(), 6u) << "N P N P N P";
  EXPECT_EQ(t.GetNumberOfTriangles(), 1u);
}

// Every prefix of a good section fails cleanly.
TEST(PrcTessellationBadInput, CutSectionsFail) {
  QmCstPtr<Qm3DTessData> cube;
  // Six coloured faces make a section with many different fields, so the cuts fall in many kinds
  // of places.
  Qm3DTessData::MakeSampleCube(cube, false, 0x200, 3, true);
  const std::vector<uint8_t> bytes = WriteTessellationSection({cube.Get()}, 8137);
  // Makes sure that the loop below runs at least once; a section of four bytes or fewer would test
  // nothing.
  ASSERT_GT(bytes.size(), 8u);
  // (The last bytes close the compressed data and may go unread.)
  for (std::size_t n = 0; n + 4 < bytes.size(); n += 7) {
    // The lengths tried are 0, 7, 14 and so on, as long as more than four bytes are missing.
    // Length 0 covers the empty stream.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    MemoryReader r(cut, 8137);
    // The cut may fall in any field, so no particular error is expected, only a result of 0
    // together with some error.
    EXPECT_EQ(r.Data().GetTessellationTable().ReadPRCSection(r.Reader(), true), 0) << n;
    EXPECT_NE(r.Reader().GetError(), 0u) << n;
  }
}

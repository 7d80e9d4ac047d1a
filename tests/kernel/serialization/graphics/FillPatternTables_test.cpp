// The fill-pattern table of a file structure: patterns registered by the
// styles that draw with them, by markup tessellations and directly (with
// their linked chain, their material and their hatch-line styles), their
// written copies renumbered, the PRC and native globals written and read
// back into a session that already holds other entries, styles whose
// pattern is missing, and malformed tables. The pattern content goes
// through a stand-in of PatternStreamServices (FillPatternStreamDouble.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../FillPatternStreamDouble.h"
#include "../GraphicsStreamSupport.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmEntityRootServices.h"
#include "core/QmModellerAttribute.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmLinePattern.h"
#include "graphic/QmMaterialGeneric.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/graphics/QmFileIndexMaps.h"
#include "serialization/graphics/QmMaterialStream.h"
#include "serialization/native/QmNativeGlobalTables.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/tessellation/QmTessDataPRCReader.h"
#include "serialization/tessellation/QmTessDataPRCWriter.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmMarkupTessCodes.h"
#include "tessellation/QmMarkupTessData.h"
#include "view/QmDottingPattern.h"
#include "view/QmHatchingPattern.h"
#include "view/QmSolidPattern.h"
#include "view/QmVPicturePattern.h"

namespace {

using gfxtest::Read;
using gfxtest::Write;
using gfxtest::Written;

// The write data and the read data of a test are both made with this number. The native tests pass
// their own versions instead.
constexpr uint32_t kVersion = 8137;
// The low bits of a markup code are a word count, so the tests OR the count into this constant. In
// the arrays below, a code with count n is followed by n + 1 words: kFillPatternCode | 1 is
// followed by a 0 and then the pattern index.
constexpr uint32_t kFillPatternCode = QmMarkupTessCode::kExtraData | 0x1200000u;

// The session's fill patterns and the PRC graphics tables of a file, for
// both fixtures below.
class FillPatternSessionTest : public gfxtest::SessionTest {
 protected:
  // Wraps the raw pointer in a counted pointer, so a test that creates a pattern with new must not
  // delete it. The result is the index in the current session, which is what links, styles and
  // RegisterPattern take. It is not a position in the file.
  uint32_t AddPattern(QmPattern* pattern) { return session->m_oFillPatterns.AddPattern(QmCstPtr<QmPattern>(pattern)); }
  // Takes the signed index the index maps give. A negative one, meaning no entry, becomes a null
  // pointer instead of being cast to a huge unsigned index, so a dynamic_cast of the result is
  // also null and the caller's ASSERT_NE reports it.
  const QmPattern* SessionPattern(int32_t index) const {
    return index < 0 ? nullptr : session->m_oFillPatterns.m_apPatterns.GetAt(static_cast<uint32_t>(index));
  }
  // Turns the bool of the table reader into the 1 or 0 that gfxtest::Read and
  // gfxtest::AcceptedPrefixes take from a callback. The index maps filled here belong to the read
  // data behind the stream, so a test looks at them afterwards through that same read data.
  static int ReadPRC(QmDeserialization& r) {
    return QmFileGraphicsTables::ReadPRC(r, r.GetFileReadData()->GetIndexMaps(), {}) ? 1 : 0;
  }
  // The session pattern at `index` registered in the write data's tables:
  // their PRC write is refused with nothing written; `then` runs on the
  // same writer afterwards.
  static void ExpectTableWithPatternRefused(QmSerializationHelper& writeData, uint32_t index,
                                            void (*then)(QmSerialization&) = nullptr) {
    // Registration has to come before BuildWrittenTables, which makes the written copies from what
    // is registered at that moment.
    writeData.GetGraphicsTables().RegisterPattern(static_cast<int32_t>(index));
    writeData.GetGraphicsTables().BuildWrittenTables();
    std::vector<uint8_t> bytes;
    // The writer is set up by hand here because the test needs its bit count after a refused
    // write, and needs to go on using the same writer in `then`.
    QmgMemoryOutputStream out(bytes);
    QmSerialization w(&out);
    w.SetFileWriteData(&writeData);
    EXPECT_FALSE(writeData.GetGraphicsTables().WritePRC(w));
    // A count of zero shows that the refusal comes before the first bit, so a caller is not left
    // with half a table in its stream.
    EXPECT_EQ(w.CurrentBits().BitCount(), 0u);
    if (then != nullptr) then(w);
  }
};

class FillPatternTablesTest : public FillPatternSessionTest {
 protected:
  // Ends the session that was written from and starts a fresh one, so whatever a test finds
  // afterwards came from the file. Indices and raw pattern pointers taken before the call belong
  // to the old session and must not be used after it. The `session` member has to be fetched again
  // for the same reason.
  void RestartKernel() {
    StopKernel();
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    session = GetGlobalSession();
  }
  // The array starts at -1, a value no test colour has, so a lookup that fills in nothing cannot
  // compare equal to an expected colour.
  std::vector<float> Rgb(uint32_t index) const {
    float rgb[3] = {-1, -1, -1};
    session->m_oColors.GetColor(index, rgb);
    return {rgb[0], rgb[1], rgb[2]};
  }

  // The PRC graphics tables written with the write data, read back with a
  // read data of the same version.
  static Written WritePRC(QmSerializationHelper& writeData) {
    // The tables must have been built before this call. It only writes them, and an empty or
    // refused table would show up as a failed assertion inside the callback.
    return Write(writeData, [&](QmSerialization& w) { ASSERT_TRUE(writeData.GetGraphicsTables().WritePRC(w)); });
  }

  // As a member it exists before the test body starts and lasts until the test ends, so both the
  // write and the read of a test go through it.
  gfxtest::FillPatternStreamDouble m_oContent;
};

// One pattern of each kind, in a session whose tables hold entries the
// file does not use: the written copies name written positions, and the
// read gives the session entries of the same content.
TEST_F(FillPatternTablesTest, EveryPatternKindTravelsThroughTheGlobalsTables) {
  session->m_oColors.AddColor(0.5f, 0.5f, 0.5f);  // used by nothing
  const uint32_t red = session->m_oColors.AddColor(1, 0, 0);
  const uint32_t blue = session->m_oColors.AddColor(0, 0, 1);
  // The second colour comes back as the diffuse one and the 9 as the shininess, and both are
  // checked after the read. Using two different colours shows that the colour references of the
  // material are mapped one by one.
  QmCstPtr<QmMaterial> steel(new QmMaterialGeneric(red, blue, kQmNoColour, kQmNoColour, 9, 1, 1, 1, 1));
  const int32_t material = static_cast<int32_t>(session->m_oMaterials.AddMaterial(steel));
  // This style is named only by the hatch line further down and is never registered by the test
  // itself. It reaches the file only if registering the hatching also registers the styles of its
  // lines.
  QmCategory1LineStyle thin;
  thin.m_fWidth = 0.5f;
  thin.SetRgbColorIndex(red);
  const uint16_t thinStyle = session->m_oLineStyles.AddLineStyle(thin);

  // Takes session index 0, so the patterns the file does use have session indices that differ from
  // their written positions. The check that index 0 has no written position relies on this one
  // being added first.
  AddPattern(new QmDottingPattern(42.0));  // used by nothing
  auto* solidColour = new QmSolidPattern();
  solidColour->m_uiColorWord = blue;
  const uint32_t solidColourIndex = AddPattern(solidColour);
  auto* dotting = new QmDottingPattern(2.5);
  dotting->m_ucFlag = 1;
  dotting->m_uiColorIndex = red;
  // The link is a session index, so the solid pattern has to be added before the pattern that
  // links to it.
  dotting->m_iLinkedPatternIndex = static_cast<int32_t>(solidColourIndex);
  const uint32_t dottingIndex = AddPattern(dotting);
  auto* solidMaterial = new QmSolidPattern();
  // Bit 31 of the colour word says that the other 31 bits are a material index and not a colour
  // index. Material 2, for example, is stored as 0x80000002.
  solidMaterial->m_uiColorWord = static_cast<uint32_t>(material) | 0x80000000u;
  const uint32_t solidMaterialIndex = AddPattern(solidMaterial);
  auto* hatching = new QmHatchingPattern();
  auto* line = new QmHatchingPatternLine();
  line->m_adStart[0] = 1;
  line->m_adOffset[1] = 3;
  // 0.75 is exact as a float and as a double, so the exact comparison after the read holds
  // whichever of the two the content uses.
  line->m_dAngle = 0.75;
  line->m_usStyle = thinStyle;
  ASSERT_EQ(hatching->AddLine(line), 0);
  const uint32_t hatchingIndex = AddPattern(hatching);
  QmVPicturePattern* tile = nullptr;
  ASSERT_EQ(QmVPicturePattern::CreateBuiltin(7, tile), 0);
  const uint32_t tileIndex = AddPattern(tile);
  QmCategory1LineStyle drawn;
  drawn.SetVPictureIndex(tileIndex);
  const uint16_t drawnStyle = session->m_oLineStyles.AddLineStyle(drawn);

  QmSerializationHelper writeData(kVersion);
  QmFileGraphicsTables& tables = writeData.GetGraphicsTables();
  // The style goes first, so the tile it draws with takes written position 0 although it was the
  // last pattern added to the session.
  tables.RegisterStyle(drawnStyle);
  tables.RegisterPattern(static_cast<int32_t>(dottingIndex));
  // The second registration of the same pattern must not add a second entry. The table size of 5
  // below checks this.
  tables.RegisterPattern(static_cast<int32_t>(dottingIndex));
  tables.RegisterPattern(static_cast<int32_t>(solidMaterialIndex));
  tables.RegisterPattern(static_cast<int32_t>(hatchingIndex));
  // Neither -1 nor an index beyond the session's table may add an entry or stop the build. The
  // size of 5 covers these two calls as well.
  tables.RegisterPattern(-1);
  tables.RegisterPattern(1000);
  tables.BuildWrittenTables();

  // Registration order, the linked pattern right after the one linked to
  // it; the hatch line's style was registered with the tables.
  EXPECT_EQ(tables.GetWrittenPatternIndex(static_cast<int32_t>(tileIndex)), 0);
  // With session indices counted from 0 in the order of adding, the mapping is: tile 5 to 0,
  // dotting 2 to 1, linked solid 1 to 2, material solid 3 to 3, hatching 4 to 4. The linked solid
  // is never registered by the test; it comes in through the dotting pattern.
  EXPECT_EQ(tables.GetWrittenPatternIndex(static_cast<int32_t>(dottingIndex)), 1);
  EXPECT_EQ(tables.GetWrittenPatternIndex(static_cast<int32_t>(solidColourIndex)), 2);
  EXPECT_EQ(tables.GetWrittenPatternIndex(static_cast<int32_t>(solidMaterialIndex)), 3);
  EXPECT_EQ(tables.GetWrittenPatternIndex(static_cast<int32_t>(hatchingIndex)), 4);
  EXPECT_EQ(tables.GetWrittenPatternIndex(0), -1);
  ASSERT_EQ(tables.m_apPatterns.size(), 5u);
  EXPECT_NE(tables.GetWrittenStyleIndex(thinStyle), -1);
  // The written copy of the style names the tile by its written position 0, not by its session
  // index.
  EXPECT_EQ(tables.m_oStyles.GetStyle(static_cast<uint32_t>(tables.GetWrittenStyleIndex(drawnStyle)))->GetVPictureIndex(),
            0u);
  const auto* writtenDotting = dynamic_cast<const QmDottingPattern*>(tables.m_apPatterns[1].Get());
  ASSERT_NE(writtenDotting, nullptr);
  // In the written copy the link has become a position in the file's pattern table: the solid
  // pattern, session index 1, is now 2.
  EXPECT_EQ(writtenDotting->m_iLinkedPatternIndex, 2);
  ASSERT_NE(writtenDotting->m_uiColorIndex, kQmNoColour);
  EXPECT_EQ(tables.m_oColours.GetRgbColor(writtenDotting->m_uiColorIndex), QmRgbColor(1, 0, 0));
  const auto* writtenSolid = dynamic_cast<const QmSolidPattern*>(tables.m_apPatterns[3].Get());
  ASSERT_NE(writtenSolid, nullptr);
  // Only the low 31 bits are renumbered. The material bit has to survive, or the reader would take
  // the word for a colour.
  EXPECT_EQ(writtenSolid->m_uiColorWord, 0x80000000u | static_cast<uint32_t>(tables.GetWrittenMaterialIndex(material)));
  // The session's entries are left as they were.
  EXPECT_EQ(dotting->m_uiColorIndex, red);
  EXPECT_EQ(dotting->m_iLinkedPatternIndex, static_cast<int32_t>(solidColourIndex));

  const Written written = WritePRC(writeData);

  RestartKernel();
  // This colour and the pattern after it occupy the first free places of the new session, so a
  // reader that kept file positions as they are would find the wrong entries.
  session->m_oColors.AddColor(0.25f, 0.25f, 0.25f);
  AddPattern(new QmDottingPattern(7.0));  // file positions must be mapped
  QmDeserializationHelper readData(kVersion);
  ASSERT_EQ(Read(written, readData, &ReadPRC), 1);
  const QmFileIndexMaps& maps = readData.GetIndexMaps();
  ASSERT_EQ(maps.GetCount(QmFileIndexMaps::kFillPatterns), 5u);

  const auto* tileBack = dynamic_cast<const QmVPicturePattern*>(SessionPattern(maps.MapPatternIndex(0)));
  ASSERT_NE(tileBack, nullptr);
  EXPECT_EQ(tileBack->m_iKind, 7);
  EXPECT_DOUBLE_EQ(tileBack->m_dWidth, 25.4);

  const auto* dottingBack = dynamic_cast<const QmDottingPattern*>(SessionPattern(maps.GetMapped2(1)));
  ASSERT_NE(dottingBack, nullptr);
  EXPECT_DOUBLE_EQ(dottingBack->m_dPitch, 2.5);
  EXPECT_EQ(dottingBack->m_ucFlag, 1);
  EXPECT_EQ(Rgb(dottingBack->m_uiColorIndex), (std::vector<float>{1, 0, 0}));
  // The link is checked against the map and not against a fixed number, since the new session
  // decides where the entries land.
  EXPECT_EQ(dottingBack->m_iLinkedPatternIndex, maps.GetMapped2(2));
  const auto* solidColourBack = dynamic_cast<const QmSolidPattern*>(SessionPattern(maps.GetMapped2(2)));
  ASSERT_NE(solidColourBack, nullptr);
  EXPECT_EQ(Rgb(solidColourBack->m_uiColorWord), (std::vector<float>{0, 0, 1}));

  const auto* solidMaterialBack = dynamic_cast<const QmSolidPattern*>(SessionPattern(maps.GetMapped2(3)));
  ASSERT_NE(solidMaterialBack, nullptr);
  ASSERT_TRUE(solidMaterialBack->IsMaterial());
  // The material bit is masked off before the rest is used as an index into the session's
  // materials.
  const auto* steelBack = dynamic_cast<const QmMaterialGeneric*>(
      session->m_oMaterials.GetAt(solidMaterialBack->m_uiColorWord & 0x7FFFFFFFu));
  ASSERT_NE(steelBack, nullptr);
  EXPECT_EQ(steelBack->m_fShininess, 9.0f);
  EXPECT_EQ(Rgb(static_cast<uint32_t>(steelBack->m_iDiffuse)), (std::vector<float>{0, 0, 1}));

  const auto* hatchingBack = dynamic_cast<const QmHatchingPattern*>(SessionPattern(maps.GetMapped2(4)));
  ASSERT_NE(hatchingBack, nullptr);
  ASSERT_EQ(hatchingBack->GetLineCount(), 1u);
  const QmHatchingPatternLine& lineBack = *hatchingBack->GetLine(0);
  EXPECT_EQ(lineBack.m_adStart[0], 1.0);
  EXPECT_EQ(lineBack.m_adOffset[1], 3.0);
  EXPECT_EQ(lineBack.m_dAngle, 0.75);
  // The style index inside the hatch line must also be mapped on reading. Following it to the
  // width and the colour tests the chain from pattern to style to colour.
  const QmCategory1LineStyle* thinBack = session->m_oLineStyles.GetStyle(lineBack.m_usStyle);
  ASSERT_NE(thinBack, nullptr);
  EXPECT_EQ(thinBack->m_fWidth, 0.5f);
  EXPECT_EQ(Rgb(thinBack->m_uiColourOrMaterial), (std::vector<float>{1, 0, 0}));

  // The style drawn with the tile names the tile's session entry.
  bool found = false;
  for (uint32_t k = 0; k < maps.GetCount(QmFileIndexMaps::kStyles); ++k) {
    const QmCategory1LineStyle* style = session->m_oLineStyles.GetStyle(static_cast<uint32_t>(maps.GetMapped(QmFileIndexMaps::kStyles, k)));
    ASSERT_NE(style, nullptr);
    // The hatch line's style is in the file too and draws with no picture, so it is passed over.
    // `found` makes sure the loop did meet the tile's style and did not pass without checking
    // anything.
    if (!style->IsVPicture()) continue;
    found = true;
    EXPECT_EQ(static_cast<int32_t>(style->GetVPictureIndex()), maps.MapPatternIndex(0));
  }
  EXPECT_TRUE(found);

  // Every shorter prefix fails with an error on the stream.
  EXPECT_EQ(gfxtest::AcceptedPrefixes(written, kVersion, &ReadPRC), 0);
}

// A style whose vector-picture index names no pattern the file can carry
// is written with line pattern 0 (no abort): an index beyond the
// session's table, and a style read with the flag set and the value 0
// then written again.
TEST_F(FillPatternTablesTest, StylesWithoutTheirFillPatternAreWrittenWithLinePatternZero) {
  QmCategory1LineStyle beyond;
  beyond.m_fWidth = 3;
  beyond.SetVPictureIndex(5);  // the session has no fill pattern
  const uint16_t beyondStyle = session->m_oLineStyles.AddLineStyle(beyond);

  // Flag 1, value 0: read as line pattern 0.
  Written crafted;
  {
    // The stream below is written field by field and needs no registered entries, so this write
    // data stays empty. Only `crafted` outlives the block.
    QmSerializationHelper empty(kVersion);
    crafted = Write(empty, [](QmSerialization& w) {
      // These are the counts of the tables that come before the styles, all empty. The order of
      // the counts is fixed, and one too many or too few would shift each field after it.
      for (int k = 0; k < 5; ++k) w.WriteUnsignedInteger(0);  // colours to line patterns
      w.WriteUnsignedInteger(1);
      w.WriteUnsignedInteger(701);
      w.WriteUnsignedInteger(0);
      w.WriteBit(true);
      for (int k = 0; k < 3; ++k) w.WriteUnsignedInteger(0);
      w.WriteDouble(4);
      w.WriteBit(true);  // a vector picture...
      // References are written plus one, as `position + 1` in the malformed-table test shows, so 0
      // stands for no entry. Here the flag above says vector picture while the reference names
      // none.
      w.WriteUnsignedInteger(0);  // ...of none
      w.WriteBit(false);
      w.WriteUnsignedInteger(0);
      for (int k = 0; k < 4; ++k) w.WriteBit(false);
      w.WriteUnsignedInteger(0);  // fill patterns
    });
  }
  QmDeserializationHelper readData(kVersion);
  ASSERT_EQ(Read(crafted, readData, &ReadPRC), 1);
  const int32_t readStyle = readData.GetIndexMaps().GetMapped(QmFileIndexMaps::kStyles, 0);
  ASSERT_GE(readStyle, 0);
  EXPECT_FALSE(session->m_oLineStyles.GetStyle(static_cast<uint32_t>(readStyle))->IsVPicture());
  // A session style set to the vector picture "none" (all index bits).
  QmCategory1LineStyle none;
  none.m_fWidth = 5;
  // All index bits set is another way for a style to name no pattern. Together with an index past
  // the table and a style read from the file, this gives three routes to the same result.
  none.SetVPictureIndex(0xFFFFFFFFu);
  const uint16_t noneStyle = session->m_oLineStyles.AddLineStyle(none);

  QmSerializationHelper writeData(kVersion);
  QmFileGraphicsTables& tables = writeData.GetGraphicsTables();
  // The widths 3, 4 and 5 keep the three styles different from one another, so the count of 3
  // below does not depend on how equal styles are treated.
  for (uint16_t s : {beyondStyle, static_cast<uint16_t>(readStyle), noneStyle}) tables.RegisterStyle(s);
  EXPECT_NO_THROW(tables.BuildWrittenTables());
  EXPECT_TRUE(tables.m_apPatterns.empty());
  ASSERT_EQ(tables.m_oStyles.GetCount(), 3u);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_FALSE(tables.m_oStyles.GetStyle(k)->IsVPicture());
    // The line pattern index of a written style is a position in the written line-pattern table.
    // It is followed through that table and compared with the session's entry 0, so the test does
    // not assume that the written position is 0 too.
    EXPECT_EQ(tables.m_aLinePatterns[tables.m_oStyles.GetStyle(k)->GetLinePatternIndex()],
              session->m_oLinePatterns.GetAt(0));
  }
  const Written written = WritePRC(writeData);
  QmDeserializationHelper again(kVersion);
  EXPECT_EQ(Read(written, again, &ReadPRC), 1);
}

// A markup tessellation's fill-pattern block: the pre-pass registers the
// pattern, the block writes its written position, and the read maps it
// back to the session's entry; a pattern the file does not hold reads as
// none.
TEST_F(FillPatternTablesTest, MarkupFillPatternBlocksTravelThroughTheTable) {
  AddPattern(new QmDottingPattern(42.0));  // not used
  auto* solid = new QmSolidPattern();
  solid->m_uiColorWord = session->m_oColors.AddColor(0, 1, 0);
  const uint32_t solidIndex = AddPattern(solid);
  QmCstPtr<QmMarkupTessData> markup(new QmMarkupTessData);
  // Eight words in three blocks. Word 2 is the solid pattern's session index, and word 5 is 77,
  // which names no pattern in this session. Both are looked at again after the read.
  for (uint32_t c : {kFillPatternCode | 1, 0u, solidIndex, kFillPatternCode | 1, 0u, 77u, QmMarkupTessCode::kPolylineCode, 0u})
    markup->m_aCodes.Append(c);

  QmSerializationHelper writeData(kVersion);
  // The order matters: the pre-pass registers the patterns the codes name, the build gives them
  // positions, and only then can the codes be written with those positions. Without the pre-pass
  // the solid pattern would have no written position.
  QmTessDataPRCWriter::PrepareSerializationPRC(*markup, writeData);
  writeData.GetGraphicsTables().BuildWrittenTables();
  EXPECT_EQ(writeData.GetGraphicsTables().GetWrittenPatternIndex(static_cast<int32_t>(solidIndex)), 0);
  const Written written = Write(writeData, [&](QmSerialization& w) {
    // The tables go first because the reader has to fill its index maps before it can translate
    // the pattern positions in the tessellation.
    ASSERT_TRUE(writeData.GetGraphicsTables().WritePRC(w));
    ASSERT_EQ(QmTessDataPRCWriter::SerializePRC(*markup, w), 1u);
  });

  RestartKernel();
  // Two patterns are added so that three numbers differ: the solid pattern was index 1 in the old
  // session, is position 0 in the file, and can be neither of these in the new session, where 0
  // and 1 are taken.
  AddPattern(new QmDottingPattern(8.0));
  AddPattern(new QmDottingPattern(9.0));
  QmDeserializationHelper readData(kVersion);
  QmCstPtr<QmBaseTessData> back;
  ASSERT_EQ(Read(written, readData,
                 [&](QmDeserialization& r) {
                   // A failed table read ends the callback here, so the tessellation is not read
                   // with maps that are not filled.
                   if (ReadPRC(r) == 0) return 0;
                   return QmTessDataPRCReader::ReadTessellation(r, back);
                 }),
            1);
  const auto* markupBack = dynamic_cast<const QmMarkupTessData*>(back.Get());
  ASSERT_NE(markupBack, nullptr);
  ASSERT_EQ(markupBack->m_aCodes.GetCount(), 8u);
  const int32_t session0 = readData.GetIndexMaps().MapPatternIndex(0);
  EXPECT_EQ(markupBack->m_aCodes[2], static_cast<uint32_t>(session0));
  const auto* solidBack = dynamic_cast<const QmSolidPattern*>(SessionPattern(session0));
  ASSERT_NE(solidBack, nullptr);
  EXPECT_EQ(Rgb(solidBack->m_uiColorWord), (std::vector<float>{0, 1, 0}));
  // The index 77 had no entry to be written, so it comes back with all bits set, which means no
  // pattern. The block itself stays, and the word count is still 8.
  EXPECT_EQ(markupBack->m_aCodes[5], 0xFFFFFFFFu);
}

// The native globals (from 5313) carry the fill patterns too; a style
// drawn with a vector picture, which the native style cannot name, reads
// back with line pattern 0.
TEST_F(FillPatternTablesTest, NativeGlobalsCarryTheFillPatterns) {
  const uint32_t red = session->m_oColors.AddColor(1, 0, 0);
  auto* dotting = new QmDottingPattern(1.5);
  dotting->m_uiColorIndex = red;
  const uint32_t dottingIndex = AddPattern(dotting);
  QmCategory1LineStyle drawn;
  drawn.m_fWidth = 2;
  drawn.SetVPictureIndex(dottingIndex);
  const uint16_t drawnStyle = session->m_oLineStyles.AddLineStyle(drawn);
  // 5312 is the last version without the fill-pattern table, 5313 the first with it, and 6200 a
  // later one. The kernel is not restarted between them, so the session keeps what earlier rounds
  // read, and the checks go through each round's own index maps.
  for (uint32_t version : {5312u, 5313u, 6200u}) {
    SCOPED_TRACE(version);
    QmSerializationHelper writeData(version);
    // Unlike the PRC tests, this one only registers and does not call BuildWrittenTables before
    // QmNativeGlobalTables::Write.
    writeData.GetGraphicsTables().RegisterStyle(drawnStyle);
    writeData.GetGraphicsTables().RegisterPattern(static_cast<int32_t>(dottingIndex));
    const Written written =
        Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeGlobalTables::Write(w, false), 1u); });
    QmDeserializationHelper readData(version);
    ASSERT_EQ(Read(written, readData, [](QmDeserialization& r) { return QmNativeGlobalTables::Read(r, false); }), 1);
    const QmFileIndexMaps& maps = readData.GetIndexMaps();
    const QmCategory1LineStyle* style = session->m_oLineStyles.GetStyle(static_cast<uint32_t>(maps.GetMapped(QmFileIndexMaps::kStyles, 0)));
    ASSERT_NE(style, nullptr);
    EXPECT_FALSE(style->IsVPicture());
    EXPECT_EQ(session->m_oLinePatterns.GetAt(style->GetLinePatternIndex()), session->m_oLinePatterns.GetAt(0));
    // An older file has no such table, so the map must be empty and there is no pattern to look
    // up. The style checks above still apply to it.
    if (version < QmNativeGlobalTables::kFillPatternsVersion) {
      EXPECT_EQ(maps.GetCount(QmFileIndexMaps::kFillPatterns), 0u);
      continue;
    }
    ASSERT_EQ(maps.GetCount(QmFileIndexMaps::kFillPatterns), 1u);
    const auto* back = dynamic_cast<const QmDottingPattern*>(SessionPattern(maps.GetMapped2(0)));
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->m_dPitch, 1.5);
    EXPECT_EQ(Rgb(back->m_uiColorIndex), (std::vector<float>{1, 0, 0}));
  }
}

// Without the pattern content writer a table with patterns is refused
// (status 22 traced) rather than written short; without its reader a
// table with patterns fails with the stream's corrupt-data error.
TEST_F(FillPatternTablesTest, MissingContentServicesRefuseTablesWithPatterns) {
  // The services are one global object shared by the tests, so they are saved here and put back
  // after each part. The first restore is also needed by the PRC write that follows it.
  const QmPatternStreamServices saved = PatternStreamServices();
  PatternStreamServices() = QmPatternStreamServices();
  const uint32_t index = AddPattern(new QmDottingPattern(2.0));
  QmSerializationHelper writeData(kVersion);
  ExpectTableWithPatternRefused(writeData, index);
  // The trace is read right after the refused PRC write, before the native write below can add an
  // entry of its own.
  QmKGeomTraceEntry last;
  ASSERT_TRUE(QmKGeomLastTrace(&last));
  EXPECT_EQ(last.status, kQmStatusNotImplemented);
  QmSerializationHelper nativeData(6200);
  nativeData.GetGraphicsTables().RegisterPattern(static_cast<int32_t>(index));
  // The native writer reports the refusal by returning 0, where the native round trip above
  // expects 1. The version must be one that carries fill patterns, or the missing content writer
  // would not matter.
  Write(nativeData, [](QmSerialization& w) { EXPECT_EQ(QmNativeGlobalTables::Write(w, false), 0u); });
  PatternStreamServices() = saved;

  // The same write data is used again without registering or building, since
  // ExpectTableWithPatternRefused did both. It also shows that a refused write leaves the tables
  // fit to be written once the services are back.
  const Written written = WritePRC(writeData);
  PatternStreamServices() = QmPatternStreamServices();
  QmDeserializationHelper readData(kVersion);
  // A Reader is used in place of gfxtest::Read because the error state of the stream is needed
  // after the read has failed.
  gfxtest::Reader reader(written, readData);
  EXPECT_EQ(ReadPRC(reader.reader), 0);
  EXPECT_EQ(reader.reader.GetError(), 1u);
  PatternStreamServices() = saved;
}

// Malformed fill-pattern tables: references outside the file's tables
// fail the read with the stream error; a vector picture beyond the
// file's patterns, a linked pattern beyond them and a chain that comes
// back to itself are read without them.
TEST_F(FillPatternTablesTest, MalformedFillPatternTables) {
  using Body = void (*)(QmSerialization&);
  // The tables before the fill patterns: one colour, one material of it,
  // one style drawn with fill pattern `position`.
  static const auto front = [](QmSerialization& w, uint32_t position) {
    w.WriteUnsignedInteger(1);
    // The single colour, red, has position 0. The material further down refers to it with the
    // value 1, its position plus one.
    for (double c : {1.0, 0.0, 0.0}) w.WriteDouble(c);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(1);
    w.WriteUnsignedInteger(702);
    w.WriteUnsignedInteger(0);
    w.WriteBit(true);
    for (int k = 0; k < 3; ++k) w.WriteUnsignedInteger(0);
    for (int k = 0; k < 4; ++k) w.WriteUnsignedInteger(1);
    for (int k = 0; k < 5; ++k) w.WriteDouble(1);
    w.WriteUnsignedInteger(0);  // line patterns
    w.WriteUnsignedInteger(1);
    w.WriteUnsignedInteger(701);
    w.WriteUnsignedInteger(0);
    w.WriteBit(true);
    for (int k = 0; k < 3; ++k) w.WriteUnsignedInteger(0);
    w.WriteDouble(1);
    w.WriteBit(true);
    // Also stored plus one: front(w, 0) writes 1 and names the first pattern, while front(w, 3)
    // writes 4 and names position 3, which a file with one pattern does not have.
    w.WriteUnsignedInteger(position + 1);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);
    for (int k = 0; k < 4; ++k) w.WriteBit(false);
  };
  static const auto dotting = [](QmSerialization& w, uint32_t linkedPlusOne, uint32_t colourPlusOne, double pitch) {
    w.WriteUnsignedInteger(723);
    w.WriteUnsignedInteger(linkedPlusOne);
    w.WriteDouble(pitch);
    w.WriteCharacter(0);
    w.WriteUnsignedInteger(colourPlusOne);
  };
  // `ok` is the expected result of the table read. The name is more than a label: the checks at
  // the end of the loop compare it as text to choose what to test, so a name changed in the table
  // must be changed there too.
  struct Case {
    const char* name;
    Body body;
    bool ok;
  };
  // Each reference is just past what the file holds or further: dotting colour 4 means position 3
  // with one colour, the material reference 2 means position 1 with one material, and link 9 means
  // position 8 with one pattern. A lost colour or material fails the read, while a lost picture or
  // link is only dropped.
  const Case cases[] = {
      {"pattern count beyond the data", [](QmSerialization& w) { front(w, 0); w.WriteUnsignedInteger(0x7FFFFFFFu); }, false},
      {"dotting colour beyond the colours", [](QmSerialization& w) { front(w, 0); w.WriteUnsignedInteger(1); dotting(w, 0, 4, 1); }, false},
      {"solid material beyond the materials",
       [](QmSerialization& w) {
         front(w, 0);
         w.WriteUnsignedInteger(1);
         w.WriteUnsignedInteger(725);
         w.WriteUnsignedInteger(0);
         w.WriteBit(true);
         w.WriteUnsignedInteger(2);
       },
       false},
      {"style pattern beyond the patterns", [](QmSerialization& w) { front(w, 3); w.WriteUnsignedInteger(1); dotting(w, 0, 1, 1); }, true},
      {"linked pattern beyond the patterns", [](QmSerialization& w) { front(w, 0); w.WriteUnsignedInteger(1); dotting(w, 9, 0, 1); }, true},
      {"linked chain back to itself",
       [](QmSerialization& w) {
         front(w, 0);
         w.WriteUnsignedInteger(2);
         // Link 2 means position 1 and link 1 in the next record means position 0, so the two
         // patterns point at each other. The pitches 1 and 2 keep them different.
         dotting(w, 2, 0, 1);
         dotting(w, 1, 0, 2);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh session, so entries read by the case before cannot satisfy a
    // lookup in this one.
    RestartKernel();
    QmSerializationHelper writeData(kVersion);
    const Written written = Write(writeData, c.body, false);
    QmDeserializationHelper readData(kVersion);
    gfxtest::Reader reader(written, readData);
    const int ok = ReadPRC(reader.reader);
    EXPECT_EQ(ok != 0, c.ok);
    if (!c.ok) {
      EXPECT_NE(reader.reader.GetError(), 0u);
      // After a failed read only the error is checked; the maps are not examined.
      continue;
    }
    const QmFileIndexMaps& maps = readData.GetIndexMaps();
    const QmCategory1LineStyle* style = session->m_oLineStyles.GetStyle(static_cast<uint32_t>(maps.GetMapped(QmFileIndexMaps::kStyles, 0)));
    ASSERT_NE(style, nullptr);
    for (uint32_t k = 0; k < maps.GetCount(QmFileIndexMaps::kFillPatterns); ++k) {
      const QmPattern* pattern = SessionPattern(maps.GetMapped2(k));
      ASSERT_NE(pattern, nullptr);
      // Holds for each accepted case: a link is either -1 or names an entry that exists in the
      // session. Code that follows links relies on this.
      EXPECT_TRUE(pattern->m_iLinkedPatternIndex == -1 || SessionPattern(pattern->m_iLinkedPatternIndex) != nullptr);
    }
    if (std::string(c.name) == "style pattern beyond the patterns") {
      EXPECT_FALSE(style->IsVPicture());
    }
    if (std::string(c.name) == "linked pattern beyond the patterns") {
      EXPECT_EQ(SessionPattern(maps.GetMapped2(0))->m_iLinkedPatternIndex, -1);
    }
    if (std::string(c.name) == "linked chain back to itself") {
      // The chain is entered from its far end: 1 first, linked to nothing
      // (the chain comes back to 0 there), then 0 linked to 1.
      EXPECT_EQ(SessionPattern(maps.GetMapped2(0))->m_iLinkedPatternIndex, maps.GetMapped2(1));
      // One of the two links has to go, or following the chain would never end.
      EXPECT_EQ(SessionPattern(maps.GetMapped2(1))->m_iLinkedPatternIndex, -1);
    }
  }
}

// Graphics entries of the globals that carry attributes are read (the
// attributes are not kept).
TEST_F(FillPatternTablesTest, GraphicsEntriesWithAttributesAreRead) {
  // This pattern is not written as a whole. It only carries the attributes that WriteAttributeData
  // puts into the entry written by hand below.
  QmLinePattern holder;
  auto* attributes = new QmArrayOfModellerAttributes;
  attributes->m_uiKind = 11000;
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(u"__PRC_RESERVED_ATTRIBUTE_Note"));
  attribute.AddInteger(3);
  attributes->Append(attribute);
  holder.AddAdditionalData(attributes);
  static const QmLinePattern* sHolder = &holder;
  QmSerializationHelper writeData(kVersion);
  uint64_t attributeBits = 0;
  const Written written = Write(writeData, [&](QmSerialization& w) {
    w.WriteUnsignedInteger(0);  // colours
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(1);
    w.WriteUnsignedInteger(721);
    // The bits taken by the attributes are measured so that the test can prove they were written.
    // An entry without attributes would be read just as well, and the test would then show
    // nothing.
    const uint64_t before = w.CurrentBits().BitCount();
    QmPRCBaseContent::WriteAttributeData(*sHolder, w);
    attributeBits = w.CurrentBits().BitCount() - before;
    w.WriteRepeatableString(QmString(u"dash"));
    for (int k = 0; k < 3; ++k) w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(1);
    w.WriteDouble(2);
    w.WriteDouble(0);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);  // styles
    w.WriteUnsignedInteger(0);  // fill patterns
  });
  ASSERT_GT(attributeBits, 1u) << "the entry carries an attribute";
  QmDeserializationHelper readData(kVersion);
  ASSERT_EQ(Read(written, readData, &ReadPRC), 1);
  const int32_t pattern = readData.GetIndexMaps().GetMapped(QmFileIndexMaps::kLinePatterns, 0);
  ASSERT_GE(pattern, 0);
  // The one length stands after the attributes and the name in the entry. Finding it shows that
  // the reader consumed the attributes to their exact end, since a wrong size would shift the
  // fields behind them.
  EXPECT_EQ(session->m_oLinePatterns.GetAt(static_cast<uint32_t>(pattern)).m_afLengths.GetCount(), 1u);
}

}  // namespace

namespace {

// The registered pattern content (no stand-in).
class FillPatternRecordsTest : public FillPatternSessionTest {};

// Each kind written with the registered content and read back into a
// fresh session: the fields, the references between the tables and the
// picture's own tessellation with its colour and style blocks.
TEST_F(FillPatternRecordsTest, EachKindRoundTripsWithItsReferences) {
  using namespace QmMarkupTessCode;
  const uint32_t green = session->m_oColors.AddColor(0, 1, 0);
  QmCategory1LineStyle wide;
  wide.m_fWidth = 4;
  wide.SetRgbColorIndex(green);
  const uint16_t wideStyle = session->m_oLineStyles.AddLineStyle(wide);
  QmCstPtr<QmMaterial> steel(new QmMaterialGeneric(green, green, kQmNoColour, kQmNoColour, 6, 1, 1, 1, 1));
  const uint32_t material = session->m_oMaterials.AddMaterial(steel);

  // Left with its default colour word, which must come back as all bits set, meaning no colour.
  // That word has bit 31 set as well, the bit that marks a material elsewhere.
  auto* none = new QmSolidPattern();
  const uint32_t noneIndex = AddPattern(none);
  auto* dotting = new QmDottingPattern(0.125);
  dotting->m_ucFlag = 1;
  dotting->m_uiColorIndex = green;
  dotting->m_iLinkedPatternIndex = static_cast<int32_t>(noneIndex);
  const uint32_t dottingIndex = AddPattern(dotting);
  auto* shaded = new QmSolidPattern();
  shaded->m_uiColorWord = material | 0x80000000u;
  const uint32_t shadedIndex = AddPattern(shaded);
  auto* hatching = new QmHatchingPattern();
  // Neither angle is exact as a float, so a loss of precision can be seen. The same number is
  // stored in the start point too, which keeps its full double value, and the checks below tell
  // the two apart.
  for (double angle : {0.1, 1.2}) {
    auto* line = new QmHatchingPatternLine();
    line->m_adStart[1] = angle;
    line->m_adOffset[0] = 2;
    line->m_dAngle = angle;
    line->m_usStyle = wideStyle;
    ASSERT_EQ(hatching->AddLine(line), 0);
  }
  const uint32_t hatchingIndex = AddPattern(hatching);
  QmCstPtr<QmMarkupTessData> tile(new QmMarkupTessData);
  for (float v : {0.f, 0.f, 0.f, 1.f, 1.f, 0.f}) tile->GetCoordinatesForWrite().Append(v);
  const uint32_t colour = TypedCode(kColor);
  const uint32_t stipple = TypedCode(kLineStipple);
  // Nine words: the colour block ends with the colour index in word 3, and the stipple block with
  // the style index in word 6. These two are session references and must be renumbered inside the
  // picture's own tessellation.
  for (uint32_t c : {colour | 2, 0u, 0u, green, stipple | 1, 0u, static_cast<uint32_t>(wideStyle), kPolylineCode, 6u})
    tile->m_aCodes.Append(c);
  QmVPicturePattern* picture = nullptr;
  ASSERT_EQ(QmVPicturePattern::CreateFromTessellation(tile, 3, 4, picture), 0);
  const uint32_t pictureIndex = AddPattern(picture);
  // Registration order sets the written positions: dotting 0, the solid pattern linked to it 1,
  // shaded 2, hatching 3 and picture 4. The linked one is left out of this list on purpose to come
  // in by its link, which makes 5 entries in all.
  const uint32_t all[] = {dottingIndex, shadedIndex, hatchingIndex, pictureIndex};

  QmSerializationHelper writeData(kVersion);
  for (uint32_t p : all) writeData.GetGraphicsTables().RegisterPattern(static_cast<int32_t>(p));
  writeData.GetGraphicsTables().BuildWrittenTables();
  const Written written = Write(writeData, [&](QmSerialization& w) { ASSERT_TRUE(writeData.GetGraphicsTables().WritePRC(w)); });

  // Copied before the kernel stops, because `hatching` belongs to the old session. The angle is
  // rounded to float as the file does it, so that the steps computed from it later can be compared
  // exactly with those of the pattern read.
  QmHatchingPatternLine expected = *hatching->GetLine(1);
  expected.m_dAngle = static_cast<float>(expected.m_dAngle);
  StopKernel();
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  session = GetGlobalSession();
  // Fills the first free places of the new session, so that positions in the file and session
  // indices differ.
  session->m_oColors.AddColor(0.3f, 0.3f, 0.3f);
  AddPattern(new QmDottingPattern(99.0));
  QmDeserializationHelper readData(kVersion);
  ASSERT_EQ(Read(written, readData, &ReadPRC), 1);
  const QmFileIndexMaps& maps = readData.GetIndexMaps();
  ASSERT_EQ(maps.GetCount(QmFileIndexMaps::kFillPatterns), 5u);
  auto greenAt = [&](uint32_t index) {
    float rgb[3] = {-1, -1, -1};
    return session->m_oColors.GetColor(index, rgb) && rgb[0] == 0 && rgb[1] == 1 && rgb[2] == 0;
  };

  const auto* dottingBack = dynamic_cast<const QmDottingPattern*>(SessionPattern(maps.GetMapped2(0)));
  ASSERT_NE(dottingBack, nullptr);
  EXPECT_EQ(dottingBack->m_dPitch, 0.125);
  EXPECT_EQ(dottingBack->m_ucFlag, 1);
  EXPECT_TRUE(greenAt(dottingBack->m_uiColorIndex));
  // Reached through the link of the dotting pattern and not through the maps, so this also checks
  // that the link was translated to a session index.
  const auto* noneBack = dynamic_cast<const QmSolidPattern*>(SessionPattern(dottingBack->m_iLinkedPatternIndex));
  ASSERT_NE(noneBack, nullptr);
  EXPECT_EQ(noneBack->m_uiColorWord, 0xFFFFFFFFu);
  EXPECT_EQ(noneBack->m_iLinkedPatternIndex, -1);

  const auto* shadedBack = dynamic_cast<const QmSolidPattern*>(SessionPattern(maps.GetMapped2(2)));
  ASSERT_NE(shadedBack, nullptr);
  ASSERT_TRUE(shadedBack->IsMaterial());
  const auto* steelBack =
      dynamic_cast<const QmMaterialGeneric*>(session->m_oMaterials.GetAt(shadedBack->m_uiColorWord & 0x7FFFFFFFu));
  ASSERT_NE(steelBack, nullptr);
  EXPECT_EQ(steelBack->m_fShininess, 6.0f);

  const auto* hatchingBack = dynamic_cast<const QmHatchingPattern*>(SessionPattern(maps.GetMapped2(3)));
  ASSERT_NE(hatchingBack, nullptr);
  ASSERT_EQ(hatchingBack->GetLineCount(), 2u);
  const QmHatchingPatternLine& second = *hatchingBack->GetLine(1);
  EXPECT_EQ(second.m_adStart[1], 1.2);
  EXPECT_EQ(second.m_adOffset[0], 2.0);
  EXPECT_EQ(second.m_dAngle, static_cast<double>(1.2f)) << "the angle travels as a float";
  const QmCategory1LineStyle* wideBack = session->m_oLineStyles.GetStyle(second.m_usStyle);
  ASSERT_NE(wideBack, nullptr);
  EXPECT_EQ(wideBack->m_fWidth, 4.0f);
  EXPECT_TRUE(greenAt(wideBack->m_uiColourOrMaterial));
  // The steps are computed on the expected line only now, from the rounded angle. The original
  // angle of 1.2 could give a slightly different step.
  expected.ComputeSteps();
  EXPECT_EQ(second.m_fStepX, expected.m_fStepX) << "the steps are derived again";

  const auto* pictureBack = dynamic_cast<const QmVPicturePattern*>(SessionPattern(maps.GetMapped2(4)));
  ASSERT_NE(pictureBack, nullptr);
  EXPECT_EQ(pictureBack->m_iKind, QmVPicturePattern::kOwnPicture);
  EXPECT_EQ(pictureBack->m_dWidth, 3.0);
  EXPECT_EQ(pictureBack->m_dHeight, 4.0);
  ASSERT_TRUE(pictureBack->m_pPicture);
  const QmMarkupTessData& tileBack = *pictureBack->m_pPicture.Get();
  // `tile` is held by the test's own counted pointer, so it can still be compared with after the
  // old session has ended.
  ASSERT_EQ(tileBack.m_aCodes.GetCount(), tile->m_aCodes.GetCount());
  EXPECT_TRUE(greenAt(tileBack.m_aCodes[3])) << "the colour block names the session's colour";
  // The hatch lines and the picture name the same style, so after the read both must hold the same
  // session index.
  EXPECT_EQ(tileBack.m_aCodes[6], static_cast<uint32_t>(second.m_usStyle)) << "the stipple names the style";

  EXPECT_EQ(gfxtest::AcceptedPrefixes(written, kVersion, &ReadPRC), 0);
}

// Records that cannot be read or written give a status: a picture pattern
// whose picture is a 3D tessellation, a hatching count past the data, and
// a picture pattern without picture (refused before a bit is written).
TEST_F(FillPatternRecordsTest, BadRecordsGiveAStatus) {
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, true, 0x2, 0xFFFF, false);
  static Qm3DTessData* sCube = cube.Get();
  using Body = void (*)(QmSerialization&);
  const Body bodies[] = {
      [](QmSerialization& w) {
        // The fields before the tessellation are well formed, including the two sizes. What makes
        // the record unreadable is the 3D tessellation in the place where a markup tessellation
        // belongs.
        w.WriteUnsignedInteger(726);
        w.WriteUnsignedInteger(0);
        w.WriteBit(true);
        for (int k = 0; k < 4; ++k) w.WriteUnsignedInteger(0);
        w.WriteDouble(1);
        w.WriteDouble(1);
        QmTessDataPRCWriter::SerializePRC(*sCube, w);
      },
      [](QmSerialization& w) {
        w.WriteUnsignedInteger(724);
        w.WriteUnsignedInteger(0);
        w.WriteBit(true);
        for (int k = 0; k < 4; ++k) w.WriteUnsignedInteger(0);
        // The count of hatch lines is followed by no data at all. The reader has to stop with an
        // error and not try to make that many lines.
        w.WriteUnsignedInteger(0x7FFFFFFFu);
      },
  };
  for (Body body : bodies) {
    QmSerializationHelper writeData(kVersion);
    const Written written = Write(writeData, body, false);
    QmDeserializationHelper readData(kVersion);
    gfxtest::Reader reader(written, readData);
    QmCstPtr<QmPattern> pattern;
    // The record is read directly, with no tables before it. Both signs of failure are required:
    // the result 0 and an error left on the stream.
    EXPECT_EQ(QmMaterialStream::ReadPRCFillPattern(reader.reader, pattern), 0);
    EXPECT_NE(reader.reader.GetError(), 0u);
  }

  const uint32_t empty = AddPattern(new QmVPicturePattern());
  QmSerializationHelper writeData(kVersion);
  // After the table has been refused, the function for a single pattern is called on the same
  // writer and must refuse too. The check for zero bits is made before this call, so it covers the
  // table write.
  ExpectTableWithPatternRefused(writeData, empty, [](QmSerialization& w) {
    EXPECT_FALSE(QmFileGraphicsTables::WriteFillPattern(QmVPicturePattern(), w));
  });
}

}  // namespace

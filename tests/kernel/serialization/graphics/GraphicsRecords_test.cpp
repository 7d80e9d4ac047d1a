// The graphics records in PRC and native form: the entity graphics record
// and its behaviour conversions, style indexes through the file's style
// table, line styles and their table, line patterns, colours, materials
// and the physics records.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "core/QmGraphics.h"
#include "core/QmPhysics.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmLinePattern.h"
#include "graphic/QmMaterialCatiav5.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmMaterialPhysic.h"
#include "graphic/QmMaterialProe.h"
#include "graphic/QmMaterialProperties.h"
#include "graphic/QmRgbColor.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/graphics/QmGraphicsRecordStream.h"
#include "serialization/graphics/QmLineStyleStream.h"
#include "serialization/graphics/QmMaterialStream.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/graphics/QmPhysicsStream.h"
#include "serialization/graphics/QmStyleIndex.h"
#include "view/QmPattern.h"

namespace {

using gfxtest::RoundTrip;
using gfxtest::SessionTest;

// Sits above the layout changes at 4029, 5286, 6300 and 7031 that these tests touch, yet below
// 15029, so a generic material written at this version carries no reserved values.
constexpr uint32_t kCurrent = 8137;

// A null pointer becomes an empty string, since building a std::u16string from null is undefined.
// An absent name thus compares equal to u"".
std::u16string Text(const char16_t* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }
// A version that carries every physical-material value.
constexpr uint32_t kPhysicalVersion = 23306;

// A session style of the content, added to the session's table.
uint16_t AddStyle(QmStepSession& session, float width, uint8_t transparency, bool defined) {
  // The transparency value and its defined mark are set separately, so a caller can ask for a
  // style that holds 255 but counts as having no transparency of its own. The returned number is a
  // session index, not a file position.
  QmCategory1LineStyle style;
  style.m_fWidth = width;
  style.m_ucTransparency = transparency;
  style.SetTransparencyDefined(defined);
  return session.m_oLineStyles.AddLineStyle(style);
}

// Adds nothing to the fixture; it gives these tests their own suite name while they use the
// session that SessionTest provides.
class GraphicsRecordTest : public SessionTest {};

// The same byte means different things in the two forms. As PRC, 0x7F spreads over bits 0, 1, 3,
// 5, 7, 9 and 11, giving 0x0AAB, and bit 7 of the byte is ignored. As a legacy byte, 0x7F gives
// 0xC0A9, bit 7 stands for behaviour bit 11 (0x80 becomes 0x0800), and 0x44 yields the two top
// bits, 0xC000.
TEST(GraphicsBehaviour, OneBytePRCAndLegacyNativeBytesConvert) {
  struct Case {
    uint8_t byte;
    uint16_t prc;     // the one-byte PRC form of 6300 to 7030
    uint16_t legacy;  // the legacy native byte
  } cases[] = {
      {0x00, 0x0000, 0x0000}, {0x01, 0x0001, 0x0001}, {0x7F, 0x0AAB, 0xC0A9},
      {0x20, 0x0200, 0x0000},  // bit 5: behaviour bit 9, and in the legacy byte the transparency mark
      {0x80, 0x0000, 0x0800}, {0x44, 0x0808, 0xC000},
  };
  for (const Case& c : cases) {
    // The cast makes the trace print a number; a uint8_t would be streamed as a character.
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(QmGraphicsRecordStream::ConvertPRCBehaviourByte(c.byte), c.prc);
    EXPECT_EQ(QmGraphicsRecordStream::ConvertLegacyBehaviourByte(c.byte), c.legacy);
  }
}

// The comparison covers the low 14 behaviour bits: 0x0021 and 0xC021 agree under the mask 0x3FFF,
// while 0x0023 differs in bit 1. Two records that compare equal here can therefore still differ in
// bits 14 and 15, which matters to anything that uses the result to drop a repeated record.
TEST(GraphicsBehaviour, SameAsComparesStyleLayerAndThePRCBehaviourBits) {
  QmGraphics a;
  a.m_usStyle = 3;
  a.m_usLayer = 2;
  a.m_usBehaviour = 0x0021;
  QmGraphics b(a);
  b.m_usBehaviour = 0xC021;             // bits 14 and 15 are the kernel's own
  b.m_oPhysics.m_usMaterialIndex = 7;   // physics takes no part
  EXPECT_TRUE(QmGraphicsRecordStream::IsSameAs(a, b));
  b.m_usBehaviour = 0x0023;
  EXPECT_FALSE(QmGraphicsRecordStream::IsSameAs(a, b));
  // Starting again from a copy leaves one difference at a time, so each failing comparison is due
  // to the field changed just after it.
  b = a;
  b.m_usStyle = 4;
  EXPECT_FALSE(QmGraphicsRecordStream::IsSameAs(a, b));
  b = a;
  b.m_usLayer = kQmNoLayer;
  EXPECT_FALSE(QmGraphicsRecordStream::IsSameAs(a, b));
}

// A registered style travels as its file position and comes back as the
// session index the read data maps it to; an unregistered one as none.
TEST_F(GraphicsRecordTest, StyleIndexesTravelAsFilePositions) {
  const uint16_t first = AddStyle(*session, 0.5f, 255, false);
  const uint16_t second = AddStyle(*session, 0.7f, 255, false);
  const uint16_t unregistered = AddStyle(*session, 0.9f, 255, false);
  // 4000 stores the index as a signed Integer and 4029 is the first version with the unsigned
  // form, so both encodings and the boundary between them are run.
  for (uint32_t version : {4000u, 4029u, kCurrent}) {
    SCOPED_TRACE(version);
    QmSerializationHelper writeData(version);
    writeData.GetGraphicsTables().ResetIndexMaps();
    // Registering in the reverse of the session order makes file positions differ from session
    // indexes: second becomes position 0 and first becomes position 1. Had the writer stored
    // session indexes, the mapped results below would not match.
    writeData.GetGraphicsTables().RegisterStyle(second);
    writeData.GetGraphicsTables().RegisterStyle(first);
    const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
      for (uint16_t s : {first, second, unregistered, kQmNoLineStyle}) QmStyleIndex::WriteStyleIndex(w, s);
    });
    // The file read into other session positions: file 0 -> 40, file 1 -> 41.
    QmDeserializationHelper readData(version);
    // Position 0 leads to 40 and position 1 to 41. The write order is first, second, so the values
    // read are 41 and then 40. Neither number is a style of this session; the index is only
    // mapped, not looked up.
    readData.GetIndexMaps().Append(QmFileIndexMaps::kStyles, 40);
    readData.GetIndexMaps().Append(QmFileIndexMaps::kStyles, 41);
    std::vector<uint16_t> read(4, 0);
    EXPECT_EQ(gfxtest::Read(written, readData,
                            [&](QmDeserialization& r) {
                              // Reading stops at the first failure, because later values would
                              // start at the wrong bit.
                              for (uint16_t& s : read)
                                if (!QmStyleIndex::ReadStyleIndex(r, s)) return 0;
                              return 1;
                            }),
              1);
    EXPECT_EQ(read, (std::vector<uint16_t>{41, 40, kQmNoLineStyle, kQmNoLineStyle}));
  }
}

TEST_F(GraphicsRecordTest, StyleIndexValuesOutsideTheMapReadAsNone) {
  struct Case {
    uint32_t version;
    // 64 bits wide so that one column can hold both the unsigned 0xFFFFFFFF and the negative
    // values of the older form.
    int64_t stored;
  } cases[] = {{kCurrent, 0}, {kCurrent, 3}, {kCurrent, 0xFFFFFFFF}, {4000, -1}, {4000, 2}, {4000, -7}};
  // In the unsigned form 0 means no style, even though position 0 is mapped to 5, so positions are
  // stored one higher: with two mapped entries, 3 is the first value past the end. The signed form
  // stores the position itself, where -1 is none and 2 is already past the end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    QmSerializationHelper writeData(c.version);
    const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
      // The raw integers are written directly, because WriteStyleIndex would not produce
      // out-of-range positions. The switch at 4029 has to match the one in the reader, or the test
      // would feed it the wrong encoding.
      if (c.version >= 4029)
        w.WriteUnsignedInteger(static_cast<uint32_t>(c.stored));
      else
        w.WriteInteger(static_cast<int32_t>(c.stored));
    });
    QmDeserializationHelper readData(c.version);
    readData.GetIndexMaps().Append(QmFileIndexMaps::kStyles, 5);
    readData.GetIndexMaps().Append(QmFileIndexMaps::kStyles, -1);  // the map says none
    // 0 is a valid index, so the check below fails if the reader returns success without assigning
    // the result.
    uint16_t style = 0;
    // An index that leads nowhere is not a stream error: the read still returns 1 and the record
    // simply has no style.
    EXPECT_EQ(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return QmStyleIndex::ReadStyleIndex(r, style); }),
              1);
    EXPECT_EQ(style, kQmNoLineStyle);
  }
}

// 7030 is the last version with the one-byte behaviour. For 0x0FFF the byte has room for bits 0,
// 1, 3, 5, 7, 9 and 11 alone, so 0x0AAB comes back; later versions carry all 14 low bits and
// return 0x3FFF unchanged.
TEST_F(GraphicsRecordTest, PRCGraphicsRecordRoundTripsByVersion) {
  const uint16_t style = AddStyle(*session, 0.5f, 255, false);
  struct Case {
    uint32_t version;
    uint16_t layer, behaviour, expectedBehaviour;
  } cases[] = {
      {kCurrent, 3, 0x3FFF, 0x3FFF},
      {kCurrent, kQmNoLayer, 0xC001, 0x0001},  // bits 14 and 15 are never written
      {7030, 0, 0x0AAB, 0x0AAB},               // one converted byte
      {7030, 9, 0x0FFF, 0x0AAB},               // bits the byte cannot hold are lost, the stream stays readable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QmGraphics out;
    out.m_usLayer = c.layer;
    out.m_usStyle = style;
    out.m_usBehaviour = c.behaviour;
    QmSerializationHelper writeData(c.version);
    writeData.GetGraphicsTables().ResetIndexMaps();
    writeData.GetGraphicsTables().RegisterStyle(style);
    QmDeserializationHelper readData(c.version);
    // The style was registered as file position 0, and position 0 is mapped back to the same
    // session index, which is why the style read can be compared with the one written.
    readData.GetIndexMaps().Append(QmFileIndexMaps::kStyles, style);
    QmGraphics in;
    // A value that is neither the style nor none shows that the reader assigns the field.
    in.m_usStyle = 77;
    ASSERT_EQ(gfxtest::Read(gfxtest::Write(writeData,
                                           [&](QmSerialization& w) { QmGraphicsRecordStream::WritePRCRecord(out, w); }),
                            readData, [&](QmDeserialization& r) { return QmGraphicsRecordStream::ReadPRCRecord(in, r); }),
              1);
    EXPECT_EQ(in.m_usLayer, c.layer);
    EXPECT_EQ(in.m_usStyle, style);
    EXPECT_EQ(in.m_usBehaviour, c.expectedBehaviour);
  }
}

// Three behaviour forms are covered: the legacy byte below 6300, the one-byte PRC form up to 7030
// and the wide form after it. 0xC8A9 uses every bit the legacy byte can hold, namely 0, 3, 5, 7,
// 11, 14 and 15. Each value fits its version's form, so it must come back exactly.
TEST_F(GraphicsRecordTest, NativeGraphicsRecordRoundTripsAndFoldsOldTransparencies) {
  const uint16_t plain = AddStyle(*session, 0.5f, 255, false);
  // Value and defined mark are both set, so when an older record's separate transparency of 100 is
  // read, this style already matches it and no new one is needed.
  const uint16_t transparent = AddStyle(*session, 0.5f, 100, true);
  struct Case {
    uint32_t version;
    uint16_t style;
    uint16_t behaviour;  // representable in the version's byte
  } cases[] = {
      {3000, plain, 0xC8A9}, {4000, transparent, 0x0009}, {4030, transparent, 0xC0A1}, {5000, plain, 0x0801},
      {5300, transparent, 0xC8A9}, {6500, plain, 0x0AAB}, {kCurrent, transparent, 0x3FFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QmGraphics out;
    out.m_usLayer = 12;
    out.m_usStyle = c.style;
    out.m_usBehaviour = c.behaviour;
    QmSerializationHelper writeData(c.version);
    writeData.GetGraphicsTables().ResetIndexMaps();
    writeData.GetGraphicsTables().RegisterStyle(c.style);
    QmDeserializationHelper readData(c.version);
    readData.GetIndexMaps().Append(QmFileIndexMaps::kStyles, c.style);
    QmGraphics in;
    ASSERT_EQ(
        gfxtest::Read(gfxtest::Write(writeData, [&](QmSerialization& w) { QmGraphicsRecordStream::WriteNativeRecord(out, w); }),
                      readData, [&](QmDeserialization& r) { return QmGraphicsRecordStream::ReadNativeRecord(in, r); }),
        1);
    EXPECT_EQ(in.m_usLayer, 12);
    EXPECT_EQ(in.m_usBehaviour, c.behaviour);
    // A transparency read below 5286 is folded into the style: the style
    // that has it defined already is kept.
    EXPECT_EQ(in.m_usStyle, c.style);
  }
}

// The graphics block of native records repeats the previous record with
// one flag: a second record whose behaviour differs only in bits that
// its form carries (bits 14 and 15 in the legacy byte) is written whole,
// so that it reads back exactly as it does on its own.
TEST_F(GraphicsRecordTest, ARepeatedNativeGraphicsBlockReadsBackAsTheRecordAlone) {
  // One style and one layer serve all records, so within a pair the behaviour is the sole
  // difference and decides whether the second may be written as a repeat.
  const uint16_t style = AddStyle(*session, 0.5f, 255, false);
  const struct {
    uint32_t version;
    uint16_t first, second;
  } cases[] = {
      {5000, 0x0009, 0x4009}, {5000, 0x8009, 0x0009}, {5000, 0x0001, 0xC001},
      {6500, 0x0001, 0x0003}, {kCurrent, 0x0009, 0x4009}, {kCurrent, 0x0009, 0x0089},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.second);
    // Writes the given behaviours as consecutive blocks of one stream and returns what is read
    // back. Each call builds its own write and read data, so no previous record is carried over
    // from an earlier call and a one-element list really is a record on its own.
    auto readBack = [&](const std::vector<uint16_t>& behaviours) {
      QmSerializationHelper writeData(c.version);
      writeData.GetGraphicsTables().ResetIndexMaps();
      writeData.GetGraphicsTables().RegisterStyle(style);
      QmDeserializationHelper readData(c.version);
      readData.GetIndexMaps().Append(QmFileIndexMaps::kStyles, style);
      std::vector<uint16_t> read;
      const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
        for (uint16_t behaviour : behaviours) {
          QmGraphics g;
          g.m_usLayer = 4;
          g.m_usStyle = style;
          g.m_usBehaviour = behaviour;
          QmNativeBaseContent::WriteGraphics(g, w);
        }
      });
      EXPECT_EQ(gfxtest::Read(written, readData,
                              [&](QmDeserialization& r) {
                                // The blocks must be read in the order written through matching
                                // read data, since a repeated block holds a flag instead of values
                                // and takes its content from the one before.
                                for (std::size_t i = 0; i < behaviours.size(); ++i) {
                                  QmGraphics g;
                                  if (!QmNativeBaseContent::ReadGraphics(g, r)) return 0;
                                  read.push_back(g.m_usBehaviour);
                                }
                                return 1;
                              }),
                1);
      return read;
    };
    const std::vector<uint16_t> alone = readBack({c.second});
    // For 5000 with 0x0009 then 0x4009, the low 14 bits agree. If the writer took that as a
    // repeat, the second record would read back as 0x0009 and lose bit 14, which the legacy byte
    // does carry.
    const std::vector<uint16_t> both = readBack({c.first, c.second});
    // The sizes are asserted before indexing, because a failed read inside the helper leaves fewer
    // elements and both[1] would run past the end.
    ASSERT_EQ(alone.size(), 1u);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1], alone[0]);
    // From 6300 the test asks only that the pair and the lone record agree; it does not demand the
    // top bits back, so 0x4009 is not compared with its original there.
    if (c.version < 6300) {
      EXPECT_EQ(both[1], c.second) << "the legacy byte carries bits 14 and 15";
    }
  }
}

TEST_F(GraphicsRecordTest, FoldingATransparencyFindsOrAddsTheStyleThatCarriesIt) {
  const uint16_t plain = AddStyle(*session, 0.5f, 255, false);
  // Taken after the plain style is added, so the difference below counts what folding itself adds.
  const uint32_t before = session->m_oLineStyles.GetCount();
  const uint16_t folded = QmStyleIndex::FoldTransparencyIntoStyle(128, plain);
  ASSERT_NE(folded, plain);
  EXPECT_EQ(session->m_oLineStyles.GetCount(), before + 1);
  const QmCategory1LineStyle* style = session->m_oLineStyles.GetStyle(folded);
  // The new style keeps the width of the one it was folded from; only the transparency and its
  // defined mark differ. The original must stay as it is, since other records may refer to it by
  // index.
  EXPECT_FLOAT_EQ(style->m_fWidth, 0.5f);
  EXPECT_TRUE(style->IsTransparencyDefined());
  EXPECT_EQ(style->GetTransparency(), 128);
  EXPECT_EQ(QmStyleIndex::FoldTransparencyIntoStyle(128, plain), folded) << "found again, not added twice";
  // Folding a value into a style that already carries it returns that same index, so reading many
  // old records does not make the table grow each time.
  EXPECT_EQ(QmStyleIndex::FoldTransparencyIntoStyle(128, folded), folded);
  // No style: a default style of width 0.1 with the transparency.
  const uint16_t fresh = QmStyleIndex::FoldTransparencyIntoStyle(64, kQmNoLineStyle);
  ASSERT_NE(fresh, kQmNoLineStyle);
  EXPECT_FLOAT_EQ(session->m_oLineStyles.GetStyle(fresh)->m_fWidth, 0.1f);
  uint8_t t = 0;
  EXPECT_TRUE(QmStyleIndex::GetStyleTransparency(fresh, t));
  EXPECT_EQ(t, 64);
  // With no style the function returns false but still writes the output: t held 64 from the call
  // above and must now be 255, the opaque value.
  EXPECT_FALSE(QmStyleIndex::GetStyleTransparency(kQmNoLineStyle, t));
  EXPECT_EQ(t, 255);
}

// A style with every field set, as a file's written table holds it (its
// references are file positions).
QmCategory1LineStyle FullStyle(bool material, bool picture) {
  // Pattern and picture share one field, and so do colour and material, so each flag chooses which
  // of the two setters fills it. The stored number differs with the choice (4 or 3, 6 or 9), which
  // makes a mixed-up kind visible in the value as well.
  QmCategory1LineStyle s;
  s.SetName(QmString(u"dashed red"));
  s.m_fWidth = 2.5f;
  if (picture)
    s.SetVPictureIndex(4);
  else
    s.SetLinePatternIndex(3);
  if (material)
    s.SetMaterialIndex(6);
  else
    s.SetRgbColorIndex(9);
  s.SetTransparency(77);
  // The entry between these two stays 0, so a reader that shifts or packs the additional bytes
  // wrongly is caught by the check on all three.
  s.m_aucAdditional[0] = 1;
  s.m_aucAdditional[2] = 200;
  return s;
}

TEST_F(GraphicsRecordTest, LineStylesRoundTripInPRCForm) {
  for (uint32_t version : {7000u, kCurrent})
    for (bool material : {false, true})
      for (bool picture : {false, true}) {
        SCOPED_TRACE(testing::Message() << version << material << picture);
        const QmCategory1LineStyle out = FullStyle(material, picture);
        QmCategory1LineStyle in;
        ASSERT_EQ(RoundTrip(
                      version, [&](QmSerialization& w) { QmLineStyleStream::SerializePRC(out, w); },
                      [&](QmDeserialization& r) {
                        // SerializePRC writes the type code itself, but DeserializePRC expects it
                        // to be consumed already, because a caller must read the code first to
                        // choose the reader. Calling it without this step would take the code for
                        // the first field.
                        uint32_t type = 0;
                        return r.ReadUnsignedInteger(&type) && type == kQmPrcTypeLineStyle &&
                                       QmLineStyleStream::DeserializePRC(in, r)
                                   ? 1
                                   : 0;
                      }),
                  1);
        EXPECT_EQ(Text(in.GetName()), u"dashed red");
        EXPECT_FLOAT_EQ(in.m_fWidth, 2.5f);
        // The references come back as the same numbers without any index map, so this reader
        // leaves them as file positions and turning them into session indexes is a separate
        // matter. Comparing the whole field also covers the kind, picture or pattern, colour or
        // material.
        EXPECT_EQ(in.m_uiPattern, out.m_uiPattern);
        EXPECT_EQ(in.m_uiColourOrMaterial, out.m_uiColourOrMaterial);
        EXPECT_EQ(in.m_ucTransparency, 77);
        // The additional bytes exist from 7031.
        EXPECT_EQ(in.m_aucAdditional[0], version >= 7031 ? 1 : 0);
        EXPECT_EQ(in.m_aucAdditional[1], 0);
        EXPECT_EQ(in.m_aucAdditional[2], version >= 7031 ? 200 : 0);
      }
}

TEST_F(GraphicsRecordTest, ColourNoneAndPatternZeroReadBack) {
  QmCategory1LineStyle out;  // no colour, pattern 0, opaque
  // The target starts with a material, a picture and a transparency, so the empty values have to
  // overwrite it. Into a default style, a reader that skipped them would pass unnoticed.
  QmCategory1LineStyle in = FullStyle(true, true);
  ASSERT_EQ(RoundTrip(
                kCurrent, [&](QmSerialization& w) { QmLineStyleStream::SerializePRC(out, w); },
                [&](QmDeserialization& r) {
                  uint32_t type = 0;
                  return r.ReadUnsignedInteger(&type) ? QmLineStyleStream::DeserializePRC(in, r) : 0;
                }),
            1);
  EXPECT_EQ(in.m_uiColourOrMaterial, kQmNoColourOrMaterial);
  EXPECT_FALSE(in.IsVPicture());
  // 0 is a real pattern index here and must not be confused with an absent one, whereas a missing
  // colour has its own marker value.
  EXPECT_EQ(in.GetLinePatternIndex(), 0u);
  EXPECT_FALSE(in.IsTransparencyDefined());
}

TEST_F(GraphicsRecordTest, StyleTableSkipsEntriesOfOtherTypes) {
  QmCategory1LineStyles in;
  ASSERT_EQ(RoundTrip(
                kCurrent,
                [&](QmSerialization& w) {
                  // The count is that of the entries stored, including the one to be skipped. A
                  // reader that stopped after two would miss the last style, and one that kept a
                  // slot for the skipped entry would shift every later position.
                  w.WriteUnsignedInteger(3);
                  QmLineStyleStream::SerializePRC(FullStyle(false, false), w);
                  w.WriteUnsignedInteger(999);  // a type the file's schema says nothing of
                  QmLineStyleStream::SerializePRC(FullStyle(true, false), w);
                },
                [&](QmDeserialization& r) { return QmLineStyleStream::DeserializePRC(in, r); }),
            1);
  ASSERT_EQ(in.GetCount(), 2u) << "the skipped entry takes no position";
  // The order shows that reading went on at the right bit: the colour style came before the
  // unknown entry and the material style after it.
  EXPECT_FALSE(in.GetStyle(0)->IsMaterial());
  EXPECT_TRUE(in.GetStyle(1)->IsMaterial());
}

TEST_F(GraphicsRecordTest, NativeLineStylesRoundTripByVersion) {
  // The pattern has to be in the session's table before writing, since below 5286 the style stores
  // the dash lengths in place of an index and the reader searches the table for them.
  QmLinePattern dashes;
  dashes.m_afLengths.Append(4.0f);
  dashes.m_afLengths.Append(2.0f);
  const uint32_t pattern = session->m_oLinePatterns.FindOrAdd(dashes);
  // The versions lie around two changes: 5000 has neither materials nor a transparency in the
  // style, 5100 has materials (from 5073), and 5300 has both (from 5286).
  for (uint32_t version : {5000u, 5100u, 5300u, kCurrent}) {
    SCOPED_TRACE(version);
    QmCategory1LineStyles out;
    QmCategory1LineStyle coloured;
    coloured.m_fWidth = 1.5f;
    coloured.SetLinePatternIndex(pattern);
    coloured.SetRgbColorIndex(12);  // the colour of number 4
    coloured.SetTransparency(50);
    QmCategory1LineStyle material;
    material.SetMaterialIndex(2);
    QmCategory1LineStyle none;
    // The table holds pointers, so each local style is copied to the heap rather than having its
    // own address stored.
    for (const auto* s : {&coloured, &material, &none}) out.m_apStyles.Append(new QmCategory1LineStyle(*s));
    QmCategory1LineStyles in;
    ASSERT_EQ(RoundTrip(
                  version, [&](QmSerialization& w) { QmLineStyleStream::Serialize(out, w); },
                  [&](QmDeserialization& r) { return QmLineStyleStream::Deserialize(in, r); }),
              1);
    ASSERT_EQ(in.GetCount(), 3u);
    EXPECT_FLOAT_EQ(in.GetStyle(0)->m_fWidth, 1.5f);
    EXPECT_EQ(in.GetStyle(0)->GetLinePatternIndex(), pattern) << "below 5286 the dashes find the pattern again";
    EXPECT_EQ(in.GetStyle(0)->m_uiColourOrMaterial, 12u);
    // Below 5286 the style form has no transparency, so the 50 set above does not come back; in
    // those versions it travels with the graphics record instead.
    EXPECT_EQ(in.GetStyle(0)->IsTransparencyDefined(), version >= 5286);
    // Before 5073 the value is always a colour.
    EXPECT_EQ(in.GetStyle(1)->IsMaterial(), version >= 5073);
    EXPECT_EQ(in.GetStyle(2)->m_uiColourOrMaterial, kQmNoColourOrMaterial) << "-1 is none in every version";
  }
}

TEST_F(GraphicsRecordTest, LinePatternsAndColoursRoundTrip) {
  QmLinePattern out;
  out.SetName(QmString(u"dots"));
  for (float v : {1.0f, 0.5f, 0.25f}) out.m_afLengths.Append(v);
  out.m_fPhase = 0.75f;
  out.m_bIsRealLength = true;
  QmLinePattern in;
  // An old length in the target must be dropped. Appending to it would leave four lengths where
  // three were written.
  in.m_afLengths.Append(9.0f);
  ASSERT_EQ(RoundTrip(
                kCurrent, [&](QmSerialization& w) { QmLineStyleStream::SerializePRC(out, w); },
                [&](QmDeserialization& r) {
                  uint32_t type = 0;
                  return r.ReadUnsignedInteger(&type) && type == kQmPrcTypeLinePattern
                             ? QmLineStyleStream::DeserializePRC(in, r)
                             : 0;
                }),
            1);
  EXPECT_TRUE(in.IsSameContent(out));
  EXPECT_EQ(Text(in.GetName()), u"dots");

  // Below 5286 a colour carries its basic-colour number, which readers drop.
  const QmRgbColor yellow(1.0f, 1.0f, 0.0f);
  for (uint32_t version : {5000u, kCurrent}) {
    QmRgbColor read;
    ASSERT_EQ(RoundTrip(
                  version, [&](QmSerialization& w) { QmLineStyleStream::Serialize(yellow, w); },
                  [&](QmDeserialization& r) { return QmLineStyleStream::Deserialize(read, r); }),
              1);
    // The components are stored as Doubles, and 1 and 0 convert without rounding, so exact
    // equality is right in both versions.
    EXPECT_EQ(read, yellow);
  }
  int32_t basic = 0;
  ASSERT_EQ(RoundTrip(
                5000, [&](QmSerialization& w) { QmLineStyleStream::Serialize(yellow, w); },
                [&](QmDeserialization& r) {
                  // Reads the layout by hand, because the normal reader discards the number: three
                  // Doubles for the components, then the Integer, which is 5 for yellow.
                  double d = 0;
                  for (int k = 0; k < 3; ++k)
                    if (!r.ReadDouble(&d)) return 0;
                  return r.ReadInteger(&basic) ? 1 : 0;
                }),
            1);
  EXPECT_EQ(basic, 5);
}

QmMaterialGeneric GenericMaterial() {
  // Colour references count in steps of three, so 3, 6 and 9 are the colours of numbers 1, 2 and
  // 3. One reference is none, so the marker has to survive the round trip next to real indexes.
  QmMaterialGeneric m(3u, 6u, kQmNoColour, 9u, 0.5f, 1.0f, 0.25f, 0.75f, 1.0f);
  m.SetName(QmString(u"steel"));
  return m;
}

// Compares the references and the five floats but not the name, which callers check themselves
// where the stream form carries it.
void ExpectSameGeneric(const QmMaterialGeneric& a, const QmMaterialGeneric& b) {
  EXPECT_EQ(a.m_iAmbient, b.m_iAmbient);
  EXPECT_EQ(a.m_iDiffuse, b.m_iDiffuse);
  EXPECT_EQ(a.m_iEmissive, b.m_iEmissive);
  EXPECT_EQ(a.m_iSpecular, b.m_iSpecular);
  EXPECT_FLOAT_EQ(a.m_fShininess, b.m_fShininess);
  EXPECT_FLOAT_EQ(a.m_fAmbientAlpha, b.m_fAmbientAlpha);
  EXPECT_FLOAT_EQ(a.m_fDiffuseAlpha, b.m_fDiffuseAlpha);
  EXPECT_FLOAT_EQ(a.m_fEmissiveAlpha, b.m_fEmissiveAlpha);
  EXPECT_FLOAT_EQ(a.m_fSpecularAlpha, b.m_fSpecularAlpha);
}

TEST_F(GraphicsRecordTest, GenericMaterialsRoundTripWithTheReservedValuesOfTheirVersion) {
  // Reserved Doubles of -1.0: one from 15029, three from 15068, none from 15083.
  struct Case {
    // The pairs 15067/15068 and 15082/15083 stand on either side of a change, so an off-by-one in
    // a version test shows up in the bit count.
    uint32_t version;
    int reserved;
  } cases[] = {{kCurrent, 0}, {15029, 1}, {15067, 1}, {15068, 3}, {15082, 3}, {15083, 0}};
  QmSerializationHelper reference(kCurrent);
  const uint64_t plain =
      gfxtest::Write(reference, [&](QmSerialization& w) { QmMaterialStream::SerializePRC(GenericMaterial(), w); }, false)
          .bits;
  // The size of one reserved value is measured, not assumed, so the arithmetic below does not
  // depend on how the stream encodes a Double.
  const uint64_t reservedBits = gfxtest::Write(reference, [](QmSerialization& w) { w.WriteDouble(-1.0); }, false).bits;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QmSerializationHelper writeData(c.version);
    const auto written =
        gfxtest::Write(writeData, [&](QmSerialization& w) { QmMaterialStream::SerializeAnyPRC(GenericMaterial(), w); });
    // At 15068, for example, the record must be the plain size plus three times the size of -1.0.
    // A round trip alone could not show this, as writer and reader might agree on a wrong number
    // of values.
    EXPECT_EQ(written.bits, plain + c.reserved * reservedBits);
    QmCstPtr<QmMaterial> in;
    QmDeserializationHelper readData(c.version);
    ASSERT_EQ(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return QmMaterialStream::ReadPRCMaterial(r, in); }),
              1);
    // The reader returns the base type and picks the class from the stored code, so the cast also
    // proves that the right kind was created.
    const auto* generic = dynamic_cast<const QmMaterialGeneric*>(in.Get());
    ASSERT_NE(generic, nullptr);
    ExpectSameGeneric(*generic, GenericMaterial());
    EXPECT_EQ(Text(generic->GetName()), u"steel");
  }
}

TEST_F(GraphicsRecordTest, NativeMaterialsRoundTripEachKind) {
  QmMaterialCatiav5 catia;
  catia.SetValues(4, 0.125);
  QmMaterialProe proe;
  proe.SetValues(6, 0.5f, 0.25f, 9, 0.75f, 12.0f);
  const QmMaterialGeneric generic = GenericMaterial();
  struct Case {
    const QmMaterial* material;
    bool vendor;
  } cases[] = {{&generic, false}, {&catia, true}, {&proe, true}};
  for (uint32_t version : {5000u, 5300u})
    for (const Case& c : cases) {
      SCOPED_TRACE(version);
      QmCstPtr<QmMaterial> in;
      // Starts as the opposite of the expected answer, so the test fails if the reader leaves the
      // flag untouched.
      bool vendor = !c.vendor;
      ASSERT_EQ(RoundTrip(
                    version, [&](QmSerialization& w) { EXPECT_EQ(QmMaterialStream::Serialize(*c.material, w), 1u); },
                    [&](QmDeserialization& r) { return QmMaterialStream::ReadNativeMaterial(r, in, vendor); }),
                1);
      EXPECT_EQ(vendor, c.vendor);
      ASSERT_NE(in.Get(), nullptr);
      // The second argument leaves the name out of the comparison. Below 5286 the generic
      // material's "steel" is not stored, and comparing names would fail there although every
      // stored value is right.
      EXPECT_TRUE(in->IsEqual(*c.material, version < 5286)) << "the name travels from 5286";
    }
}

TEST_F(GraphicsRecordTest, MaterialFactoriesSkipOtherCodesAndRefuseUnknownKinds) {
  // An unknown PRC code is skipped through the (empty) schema: no material,
  // no error.
  QmCstPtr<QmMaterial> material(new QmMaterialGeneric());
  // The pointer holds a material before the call. Success with a null result is how a caller
  // recognises a skipped entry, so a material from an earlier read must not remain in it.
  EXPECT_EQ(RoundTrip(
                kCurrent, [](QmSerialization& w) { w.WriteUnsignedInteger(777); },
                [&](QmDeserialization& r) { return QmMaterialStream::ReadPRCMaterial(r, material); }),
            1);
  EXPECT_EQ(material.Get(), nullptr);
  // An unknown native kind is corrupt data.
  QmSerializationHelper writeData(5300);
  const auto written = gfxtest::Write(writeData, [](QmSerialization& w) { w.WriteInteger(5); });
  QmDeserializationHelper readData(5300);
  bool vendor = true;
  // The reader is kept in a local object because its error code is examined after the read has
  // returned.
  gfxtest::Reader native(written, readData);
  QmDeserialization& r = native.reader;
  EXPECT_EQ(QmMaterialStream::ReadNativeMaterial(r, material, vendor), 0);
  EXPECT_EQ(r.GetError(), kQmgStreamCorrupt);
  // A fill pattern cut after its type code is refused, not misread.
  QmCstPtr<QmPattern> pattern;
  QmSerializationHelper patternData(kCurrent);
  const auto withPattern = gfxtest::Write(patternData, [](QmSerialization& w) { w.WriteUnsignedInteger(725); });
  QmDeserializationHelper patternRead(kCurrent);
  gfxtest::Reader patternReader(withPattern, patternRead);
  QmDeserialization& pr = patternReader.reader;
  EXPECT_EQ(QmMaterialStream::ReadPRCFillPattern(pr, pattern), 0);
  EXPECT_EQ(pr.GetError(), kQmgStreamCorrupt);
}

// ---- physics ---------------------------------------------------------------------------------

class PhysicsRecordTest : public SessionTest {
 protected:
  // Session material properties, listed in the write data and mapped back
  // by the read data to the same session index.
  uint16_t AddProperties(double density) {
    // Returns the session index. The entry reaches a file only if the test also registers it in
    // the write data's list.
    QmCstPtr<QmMaterialProperties> p(new QmMaterialProperties(density));
    return session->m_oMaterialProperties.AddMaterialProperties(p);
  }
};

TEST_F(PhysicsRecordTest, RepeatedPhysicsRecordsWriteOnlyTheirFlag) {
  const uint16_t steel = AddProperties(7.8);
  QmSerializationHelper writeData(kPhysicalVersion);
  // Only this entry is listed. It takes file position 0, which the read data later maps back to
  // the same session index.
  writeData.GetGraphicsTables().RegisterMaterialProperties(session->m_oMaterialProperties.GetAt(steel));
  QmPhysics a;
  a.m_usMaterialIndex = steel;
  a.m_usSecondValue = 3;
  QmPhysics unlisted;
  unlisted.m_usMaterialIndex = AddProperties(1.0);  // not in the write data's list
  uint64_t firstBits = 0, secondBits = 0;
  const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
    QmPhysicsStream::WriteRepeatableRecord(w, a);
    // BitCount runs over the whole stream, so the cost of the second record is the total after it
    // minus this value.
    firstBits = w.CurrentBits().BitCount();
    QmPhysicsStream::WriteRepeatableRecord(w, a);
    secondBits = w.CurrentBits().BitCount() - firstBits;
    QmPhysicsStream::WriteRepeatableRecord(w, unlisted);
  });
  QmSerializationHelper probe(kPhysicalVersion);
  EXPECT_EQ(secondBits, gfxtest::Write(probe, [](QmSerialization& w) { w.WriteInteger(0); }, false).bits)
      << "the same record again is the Integer 0 alone";
  QmDeserializationHelper readData(kPhysicalVersion);
  readData.GetIndexMaps().Append(QmFileIndexMaps::kMaterialProperties, steel);
  QmPhysics in[3];
  ASSERT_EQ(gfxtest::Read(written, readData,
                          [&](QmDeserialization& r) {
                            // The second record consists of the repeat flag alone, so its values
                            // exist only as the state left by the first. All three must go through
                            // the same read data in the order written.
                            for (QmPhysics& p : in)
                              if (!QmPhysicsStream::ReadRepeatableRecord(r, p)) return 0;
                            return 1;
                          }),
            1);
  EXPECT_EQ(in[0], a);
  EXPECT_EQ(in[1], a);
  EXPECT_EQ(in[2].m_usMaterialIndex, kQmNoMaterial) << "a record not listed is written as none";
  // Through the object model's slot (the registered body).
  QmPhysics slot;
  // Starts with an index that is not none, so the old stream has to reset the field even though it
  // holds nothing to read for it.
  slot.m_usMaterialIndex = 99;
  EXPECT_EQ(RoundTrip(
                14000, [&](QmSerialization& w) { EXPECT_EQ(a.Serialize(w), 1u); },
                [&](QmDeserialization& r) { return slot.Deserialize(r) ? 1 : 0; }),
            1);
  EXPECT_EQ(slot.m_usMaterialIndex, kQmNoMaterial) << "streams before 15083 carry no physics";
}

TEST_F(PhysicsRecordTest, MaterialPropertiesCarryTheirPhysicalMaterialByVersion) {
  // Values in the class's member order.
  QmMaterialIsotropic isotropic;
  // The values 10 to 17 name their own slots, so the list read back shows which members a version
  // stores. At 23244 the result is 10, 11, 12, 13, -1, -1, 16, -1: slot 6 is present, while 4, 5
  // and 7 are not stored and read as -1.
  for (uint32_t i = 0; i < QmMaterialIsotropic::kValueCount; ++i) isotropic.m_adValues[i] = 10.0 + i;
  struct Case {
    uint32_t version;
    bool named;
    std::vector<double> expected;  // the isotropic values read back
  } cases[] = {
      {15100, false, {}},
      {15216, true, {10, 11, 12, 13, -1, -1, -1, -1}},
      {23244, true, {10, 11, 12, 13, -1, -1, 16, -1}},
      {23306, true, {10, 11, 12, 13, 14, 15, 16, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QmMaterialProperties out(2.5, QmString(u"alloy"), QmCstPtr<QmMaterialPhysic>(new QmMaterialIsotropic(isotropic)));
    QmMaterialProperties in;
    ASSERT_EQ(RoundTrip(
                  c.version, [&](QmSerialization& w) { QmPhysicsStream::SerializePRC(out, w); },
                  [&](QmDeserialization& r) { return QmPhysicsStream::DeserializePRC(in, r); }),
              1);
    EXPECT_DOUBLE_EQ(in.m_dDensity, 2.5);
    EXPECT_EQ(Text(in.m_sText.GetText()), c.named ? u"alloy" : u"");
    if (c.expected.empty()) {
      EXPECT_EQ(in.m_pMaterialPhysic.Get(), nullptr);
      // No physical material is the expected outcome for this version, and the checks below would
      // dereference a null pointer.
      continue;
    }
    ASSERT_NE(in.m_pMaterialPhysic.Get(), nullptr);
    EXPECT_EQ(QmPhysicsStream::GetPRCType(in.m_pMaterialPhysic.Get()), 806u);
    EXPECT_EQ(std::vector<double>(in.m_pMaterialPhysic->GetValues(), in.m_pMaterialPhysic->GetValues() + 8), c.expected);
  }
}

TEST_F(PhysicsRecordTest, EachPhysicalMaterialKindRoundTrips) {
  // The code selects the class in CreatePhysicalMaterial, and GetPRCType must give the same code
  // back; a kind added to one of them and not the other would break the round trip.
  for (uint32_t code = 804; code <= 809; ++code) {
    SCOPED_TRACE(code);
    QmCstPtr<QmMaterialPhysic> material(QmPhysicsStream::CreatePhysicalMaterial(code));
    ASSERT_NE(material.Get(), nullptr);
    // GetValues offers read access only, so the cast is what lets one loop fill every kind. It
    // works on the object just created here, before anything else uses it.
    double* values = const_cast<double*>(material->GetValues());
    for (uint32_t i = 0; i < material->GetValueCount(); ++i) values[i] = 0.5 * i;
    QmMaterialProperties out(1.0, QmString(u"m"), material);
    QmMaterialProperties in;
    ASSERT_EQ(RoundTrip(
                  kPhysicalVersion, [&](QmSerialization& w) { QmPhysicsStream::SerializePRC(out, w); },
                  [&](QmDeserialization& r) { return QmPhysicsStream::DeserializePRC(in, r); }),
              1);
    ASSERT_NE(in.m_pMaterialPhysic.Get(), nullptr);
    EXPECT_EQ(QmPhysicsStream::GetPRCType(in.m_pMaterialPhysic.Get()), code);
    EXPECT_TRUE(in.m_pMaterialPhysic->CompareValues(*material));
  }
  // Without a physical material the code 0 is written and nothing follows.
  QmMaterialProperties bare(3.0);
  QmMaterialProperties in;
  EXPECT_EQ(RoundTrip(
                kPhysicalVersion, [&](QmSerialization& w) { QmPhysicsStream::SerializePRC(bare, w); },
                [&](QmDeserialization& r) { return QmPhysicsStream::DeserializePRC(in, r); }),
            1);
  EXPECT_EQ(in.m_pMaterialPhysic.Get(), nullptr);
}

// ---- bad input -------------------------------------------------------------------------------

TEST_F(GraphicsRecordTest, TruncatedRecordsFailCleanly) {
  using Writer = std::function<void(QmSerialization&)>;
  using Reader = std::function<int(QmDeserialization&)>;
  // The read targets live outside the table because the read functions capture them by reference
  // and run many times on streams of different length. What a failed read leaves in them does not
  // matter here, only its result.
  QmCategory1LineStyle style;
  QmLinePattern pattern;
  QmCstPtr<QmMaterial> material;
  QmCategory1LineStyles table;
  QmMaterialProperties properties;
  QmGraphics graphics;
  struct Case {
    const char* name;
    uint32_t version;
    Writer write;
    Reader read;
  } cases[] = {
      {"style", kCurrent, [](QmSerialization& w) { QmLineStyleStream::SerializePRC(FullStyle(true, false), w); },
       [&](QmDeserialization& r) {
         // A cut can fall inside the type code as well, and that must be reported as failure just
         // like one inside the body.
         uint32_t t = 0;
         return r.ReadUnsignedInteger(&t) ? QmLineStyleStream::DeserializePRC(style, r) : 0;
       }},
      {"style table", kCurrent,
       [](QmSerialization& w) {
         QmCategory1LineStyles t;
         t.m_apStyles.Append(new QmCategory1LineStyle(FullStyle(false, true)));
         QmLineStyleStream::SerializePRC(t, w);
       },
       [&](QmDeserialization& r) { return QmLineStyleStream::DeserializePRC(table, r); }},
      {"native styles", 5000,
       [](QmSerialization& w) {
         QmCategory1LineStyles t;
         // The legacy table form has its own reader and needs its own case; the PRC table above
         // does not exercise it.
         t.m_apStyles.Append(new QmCategory1LineStyle(FullStyle(false, false)));
         QmLineStyleStream::Serialize(t, w);
       },
       [&](QmDeserialization& r) { return QmLineStyleStream::Deserialize(table, r); }},
      {"material", kCurrent, [](QmSerialization& w) { QmMaterialStream::SerializeAnyPRC(GenericMaterial(), w); },
       [&](QmDeserialization& r) { return QmMaterialStream::ReadPRCMaterial(r, material); }},
      {"native material", 5300, [](QmSerialization& w) { QmMaterialStream::Serialize(GenericMaterial(), w); },
       [&](QmDeserialization& r) {
         bool vendor = false;
         return QmMaterialStream::ReadNativeMaterial(r, material, vendor);
       }},
      {"graphics", 4000,
       [](QmSerialization& w) {
         QmGraphics g;
         g.m_usBehaviour = 0xFF;
         QmGraphicsRecordStream::WriteNativeRecord(g, w);
       },
       [&](QmDeserialization& r) { return QmGraphicsRecordStream::ReadNativeRecord(graphics, r); }},
      {"material properties", kPhysicalVersion,
       [](QmSerialization& w) {
         // Six values fill this kind completely, so the cuts also fall within the physical
         // material at the end of the record, after the density and the name.
         double v[6] = {1, 2, 3, 4, 5, 6};
         QmPhysicsStream::SerializePRC(
             QmMaterialProperties(1.0, QmString(u"x"), QmCstPtr<QmMaterialPhysic>(new QmMaterialHoneyComb(v))), w);
       },
       [&](QmDeserialization& r) { return QmPhysicsStream::DeserializePRC(properties, r); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmSerializationHelper writeData(c.version);
    const auto written = gfxtest::Write(writeData, c.write, false);
    // No shortened stream may be accepted, so the count has to be 0. A reader that ignores the
    // result of even its last field would return 1 for a cut there and raise it.
    EXPECT_EQ(gfxtest::AcceptedPrefixes(written, c.version, c.read), 0);
  }
}

TEST_F(GraphicsRecordTest, CountsPastTheStreamEndAtItsEnd) {
  QmCategory1LineStyles table;
  QmLinePattern pattern;
  for (uint32_t version : {5000u, kCurrent}) {
    QmSerializationHelper writeData(version);
    // The stream holds a count of 4294967295 and no entries. A reader has to stop when the data
    // runs out; allocating for the count up front or looping to its end would exhaust memory or
    // time.
    const auto written = gfxtest::Write(writeData, [](QmSerialization& w) { w.WriteUnsignedInteger(0xFFFFFFFF); }, false);
    QmDeserializationHelper readData(version);
    gfxtest::Reader held(written, readData);
    QmDeserialization& r = held.reader;
    // Each version is given to the reader of its own form: 5000 to the native table, the other to
    // the PRC table.
    const int result = version < 6300 ? QmLineStyleStream::Deserialize(table, r) : QmLineStyleStream::DeserializePRC(table, r);
    EXPECT_EQ(result, 0);
    EXPECT_NE(r.GetError(), 0u);
    // Nothing may be appended for an entry that could not be read. The same table serves both
    // versions, so an entry left by the first would also show in the second.
    EXPECT_EQ(table.GetCount(), 0u);
  }
}

}  // namespace

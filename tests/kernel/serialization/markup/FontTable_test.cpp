// The font table of a file structure: keys grouped by family in name
// order and numbered across the table, font names kept so that each is
// found, the PRC form written and read back with the font manager finding
// the keys again (a substituted family marked, unknown fonts and empty
// keys left empty), and markup tessellations naming their fonts by their
// place in the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/serialization/PrcTessellationStreams.h"
#include "qmfontmgr/QmFontMgr.h"
#include "support/FontManagerTest.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/markup/QmLeaderTextTables.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/tessellation/QmTessDataPRCReader.h"
#include "serialization/tessellation/QmTessDataPRCWriter.h"
#include "graphic/QmRgbColor.h"
#include "tessellation/QmMarkupTessData.h"

using prctest::MemoryReader;
using prctest::MemoryWriter;

namespace {

class FontTableTest : public FontManagerTest {
 protected:
  static QmFontKey Key(const char16_t* name, uint32_t size, uint32_t attributes = 0) {
    QmFontKey key;
    EXPECT_TRUE(FontLibFindFontKey(name, size, attributes, key, kFontCharSetUnset));
    return key;
  }
  static std::u16string Text(const QmString& s) { return s.GetText() != nullptr ? s.GetText() : u""; }
};

TEST_F(FontTableTest, KeysAreGroupedByFamilyAndNumberedAcrossTheTable) {
  QmLeaderTextTables tables;
  const QmFontKey sans12 = Key(u"DejaVu Sans", 12), sans10 = Key(u"DejaVu Sans", 10),
                  serif = Key(u"DejaVu Serif", 8), mono = Key(u"DejaVu Sans Mono", 9);
  for (const QmFontKey& k : {sans12, serif, sans10, sans12, mono}) tables.RegisterFont(k, false);
  ASSERT_EQ(tables.GetFontFamilyCount(), 3u);
  EXPECT_EQ(Text(tables.GetFontFamily(0).m_sName), u"DejaVu Sans");
  EXPECT_EQ(Text(tables.GetFontFamily(1).m_sName), u"DejaVu Sans Mono");
  EXPECT_EQ(Text(tables.GetFontFamily(2).m_sName), u"DejaVu Serif");
  EXPECT_EQ(tables.GetFontFamily(0).GetKeyCount(), 2u);  // the repeated key once
  struct Case {
    QmFontKey key;
    int32_t index;
  } cases[] = {{sans10, 0}, {sans12, 1}, {mono, 2}, {serif, 3}, {Key(u"DejaVu Serif", 30), -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(tables.GetFontIndex(c.key, false), c.index);
    if (c.index >= 0) { EXPECT_EQ(tables.GetFontKey(static_cast<uint32_t>(c.index)), c.key); }
  }
  EXPECT_EQ(tables.GetFontKey(4), QmFontKey());  // past the last key

  // Names: kept in order whatever the order they come in, each found.
  tables.RegisterFont(serif, true);
  for (const char16_t* name : {u"Zeta", u"Alpha", u"Mid", u"Alpha"}) tables.AddFontName(QmString(name));
  ASSERT_EQ(tables.m_aFontNames.size(), 4u);
  for (const char16_t* name : {u"Alpha", u"DejaVu Serif", u"Mid", u"Zeta"})
    EXPECT_EQ(tables.GetFontName(static_cast<uint32_t>(tables.FindFontName(QmString(name)))).Compare(name), 0);
  EXPECT_EQ(tables.GetFontIndex(serif, true), tables.FindFontName(QmString(u"DejaVu Serif")));
  EXPECT_EQ(tables.FindFontName(QmString(u"Beta")), -1);
  EXPECT_EQ(Text(tables.GetFontName(9)), u"");
  tables.Clear();
  EXPECT_EQ(tables.GetFontFamilyCount(), 0u);
}

TEST_F(FontTableTest, TheTableReadsBackThroughTheFontManager) {
  MemoryWriter w(8137);
  QmSerialization& s = w.Writer();
  QmLeaderTextTables written;
  written.m_sFontTableName = QmString(u"fonts");
  written.RegisterFont(Key(u"DejaVu Sans", 12, kFontAttributeBold), false);
  written.RegisterFont(Key(u"DejaVu Serif", 8), false);
  ASSERT_EQ(written.WriteFontTable(s), 1u);
  // A family of another writer: an alias the manager substitutes, an
  // unknown family, an empty key and a character set out of range.
  s.WriteUnsignedInteger(0);  // (a second table follows)
  s.WriteQmString(QmString(u""));
  s.WriteUnsignedInteger(2);
  s.WriteQmString(QmString(u"Courier New"));
  s.WriteUnsignedInteger(40);
  s.WriteUnsignedInteger(2);
  s.WriteUnsignedInteger(11);  // size 10
  s.WriteCharacter(0);
  s.WriteUnsignedInteger(0);  // empty key
  s.WriteCharacter(0);
  s.WriteQmString(QmString(u"No Such Font"));
  s.WriteUnsignedInteger(0);
  s.WriteUnsignedInteger(1);
  s.WriteUnsignedInteger(11);
  s.WriteCharacter(4);
  const std::vector<uint8_t> bytes = w.Finish();

  MemoryReader r(bytes, 8137);
  QmLeaderTextTables read;
  ASSERT_EQ(read.ReadFontTable(r.Reader()), 1);
  EXPECT_EQ(Text(read.m_sFontTableName), u"fonts");
  ASSERT_EQ(read.GetFontFamilyCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(read.GetFontKey(i), written.GetFontKey(i)) << i;
  EXPECT_TRUE(read.GetFontKey(0).IsBold());

  uint32_t marker = 1;
  ASSERT_TRUE(r.Reader().ReadUnsignedInteger(&marker));
  QmLeaderTextTables other;
  ASSERT_EQ(other.ReadFontTable(r.Reader()), 1);
  ASSERT_EQ(other.GetFontFamilyCount(), 2u);
  const QmFontFamily& courier = other.GetFontFamily(0);
  EXPECT_EQ(courier.m_uiCharSet, kFontCharSetUnset);  // 40 is no character set
  ASSERT_EQ(courier.GetKeyCount(), 2u);
  EXPECT_TRUE(courier.GetKey(0).IsValid());
  EXPECT_EQ(courier.GetKey(0).GetFontSize(), 10u);
  EXPECT_NE(courier.GetKey(0).GetAttributes() & kFontAttributeSubstituted, 0u);
  EXPECT_FALSE(courier.GetKey(1).IsValid());
  EXPECT_FALSE(other.GetFontFamily(1).GetKey(0).IsValid());

  // Every cut of the stream fails cleanly.
  for (size_t cut = 0; cut + 4 < bytes.size(); ++cut) {
    MemoryReader partial(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)), 8137);
    QmLeaderTextTables t;
    uint32_t m = 0;
    const bool ok = t.ReadFontTable(partial.Reader()) == 1 && partial.Reader().ReadUnsignedInteger(&m) &&
                    t.ReadFontTable(partial.Reader()) == 1;
    EXPECT_FALSE(ok && cut + 8 < bytes.size()) << cut;
  }
}

TEST_F(FontTableTest, MarkupTessellationsNameTheirFontsByTheirPlaceInTheTable) {
  const QmFontKey serif = Key(u"DejaVu Serif", 14, kFontAttributeItalic);
  QmCstPtr<QmMarkupTessData> m(new QmMarkupTessData);
  m->AddFont(Key(u"DejaVu Sans", 10));
  m->AddFont(serif);
  m->AddText(QmString(u"x"), nullptr, 0);

  MemoryWriter w(8137);
  ASSERT_EQ(QmTessDataPRCWriter::PrepareSerializationPRC(*m, w.Data()), 0u);
  ASSERT_EQ(w.Data().GetLeaderTextTables().GetFontFamilyCount(), 2u);
  ASSERT_EQ(w.Data().GetLeaderTextTables().WriteFontTable(w.Writer()), 1u);
  ASSERT_EQ(QmTessDataPRCWriter::SerializePRC(*m, w.Writer()), 1u);
  MemoryReader r(w.Finish(), 8137);
  ASSERT_EQ(r.Data().GetLeaderTextTables().ReadFontTable(r.Reader()), 1);
  QmCstPtr<QmBaseTessData> out;
  ASSERT_NE(QmTessDataPRCReader::ReadTessellation(r.Reader(), out), 0);
  auto& back = static_cast<QmMarkupTessData&>(*out);
  QmFontKey first;
  QmRgbColor colour;
  ASSERT_TRUE(back.GetFirstFont(first, colour));
  EXPECT_EQ(first.GetFontFamilyName(), u"DejaVu Sans");
  // Both font blocks come back with their keys.
  EXPECT_EQ(std::vector<uint32_t>(back.m_aCodes.GetData(), back.m_aCodes.GetData() + back.m_aCodes.GetCount()),
            std::vector<uint32_t>(m->m_aCodes.GetData(), m->m_aCodes.GetData() + m->m_aCodes.GetCount()));
}

}  // namespace

/*
 * Checks a string that carries a font name: how assignment shares the text, which bits the pair
 * takes in a stream, and how reading restores it or fails. Most tests send one or more strings
 * through WriteWith, which returns the output both as bytes and as a text of bits. They then
 * compare the bits directly or hand the bytes to a QmDeserialization. Reads have to follow the
 * order of the writes, and the reader needs the same version and font names as the writer.
 */
#include "base/QmStringWithFont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"

namespace {

// The marker keeps a null string apart from an empty one in the comparisons below.
std::u16string Text(const QmString& s) { return s.IsNull() ? u"<null>" : std::u16string(s.GetText()); }

// Writes with a memory writer prepared by setup; returns the bits written
// as '0'/'1' and the bytes.
struct Written {
  std::vector<uint8_t> bytes;
  // One character per bit that the callback wrote, without anything that Flush may add.
  std::string bits;
};

// The version is set before the callback runs, so it applies to everything the callback writes.
template <typename Write>
Written WriteWith(Write write, uint32_t version = 8137) {
  Written w;
  QmgMemoryOutputStream out(w.bytes);
  QmSerialization writer(&out);
  writer.SetVersion(version);
  write(writer);
  // The count is taken before Flush, so that it covers only the callback's own bits.
  const uint64_t n = writer.CurrentBits().BitCount();
  EXPECT_TRUE(writer.Flush());
  // Bits are numbered from the top of each byte: for i = 10 this reads byte 1 and shifts it right
  // by 5.
  for (uint64_t i = 0; i < n; ++i) w.bits += ((w.bytes[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
  return w;
}

TEST(QmStringWithFont, FontNameSharingAndRtf) {
  QmStringWithFont t(QmString(u"text"));
  EXPECT_TRUE(t.GetFontName().IsNull());
  EXPECT_FALSE(t.IsRtf());
  QmString font(u"TTF_RTF_CODE");
  t.SetFontName(font);
  EXPECT_EQ(t.GetFontName().GetText(), font.GetText());  // shares the body
  EXPECT_TRUE(t.IsRtf());
  QmStringWithFont u;
  u = t;
  EXPECT_EQ(u.GetText(), t.GetText());
  EXPECT_TRUE(u.IsRtf());
  // The match is case-sensitive: the same name in lower case does not mark the text as RTF.
  EXPECT_FALSE(QmStringWithFont(QmString(u"x"), QmString(u"ttf_rtf_code")).IsRtf());
}

TEST(QmStringWithFont, EmptyFontNameWritesTextAndTrueOnly) {
  // Null and empty font names give identical bits, so a reader cannot tell them apart and ends up
  // with a null name.
  for (const QmString& font : {QmString(), QmString(u"")}) {
    const QmStringWithFont t(QmString(u"A"), font);
    const Written w = WriteWith([&](QmSerialization& s) { EXPECT_EQ(t.Serialize(s), 1); });
    // presence 1, UI 1 (1 00000001 0), 'A', boolean 1
    EXPECT_EQ(w.bits, "1" "1000000010" "01000001" "1");
  }
}

TEST(QmStringWithFont, RoundTripsThroughAMemoryStream) {
  const QmStringWithFont plain(QmString(u"caf\u00E9 \U0001F600"));
  const QmStringWithFont known(QmString(u"known"), QmString(u"Arial"));
  const QmStringWithFont unknown(QmString(u"unknown"), QmString(u"DejaVu Sans"));
  const QmStringWithFont nullText(QmString(), QmString(u"Arial"));
  const QmStringWithFont emptyText(QmString(u""));

  for (uint32_t version : {8137u, 5000u, 4000u}) {
    const Written w = WriteWith(
        [&](QmSerialization& s) {
          // Registering comes before writing, so that "Arial" is in the table when the strings
          // refer to it. "DejaVu Sans" is left out on purpose: its name has to survive without a
          // table entry.
          known.RegisterFont(s);
          plain.RegisterFont(s);  // no font: nothing registered
          known.RegisterFont(s);  // already held
          EXPECT_EQ(s.GetFontNameCount(), 1u);
          for (const auto* t : {&plain, &known, &unknown, &nullText, &emptyText}) EXPECT_EQ(t->Serialize(s), 1);
        },
        version);

    QmgMemoryInputStream in(w.bytes.data(), w.bytes.size());
    QmDeserialization reader(&in, 0, false);
    reader.SetVersion(version);
    // The stream does not fill the reader's table here. The names have to be added in the writer's
    // order, because a stored index is looked up in this table.
    reader.AddFontName(QmString(u"Arial"));
    // One object takes all five reads, so each read must replace both text and font; the last one
    // has to clear the "Arial" left by the fourth.
    QmStringWithFont r;
    ASSERT_EQ(r.Deserialize(reader), 1);
    EXPECT_EQ(Text(r), u"caf\u00E9 \U0001F600");
    EXPECT_TRUE(r.GetFontName().IsNull());
    ASSERT_EQ(r.Deserialize(reader), 1);
    EXPECT_EQ(Text(r), u"known");
    EXPECT_EQ(Text(r.GetFontName()), u"Arial");
    ASSERT_EQ(r.Deserialize(reader), 1);
    EXPECT_EQ(Text(r), u"unknown");
    EXPECT_EQ(Text(r.GetFontName()), u"DejaVu Sans");
    ASSERT_EQ(r.Deserialize(reader), 1);
    EXPECT_TRUE(r.IsNull());
    EXPECT_EQ(Text(r.GetFontName()), u"Arial");
    ASSERT_EQ(r.Deserialize(reader), 1);
    EXPECT_EQ(Text(r), u"");
    EXPECT_TRUE(r.GetFontName().IsNull());
    EXPECT_EQ(reader.GetError(), 0u) << version;
  }
}

TEST(QmStringWithFont, IndexPastTheTableGivesANullFontName) {
  // A record built by hand: the text, then 0 where a string without a font name has 1, then index
  // 7 for a reader whose table is empty.
  const Written w = WriteWith([](QmSerialization& s) {
    s.WriteQmString(QmString(u"t"));
    s.WriteBoolean(0);
    s.WriteInteger(7);
  });
  QmgMemoryInputStream in(w.bytes.data(), w.bytes.size());
  QmDeserialization reader(&in, 0, false);
  QmStringWithFont r;
  // The old name shows that a failed lookup clears the font name and does not leave it standing,
  // while the read itself still succeeds.
  r.SetFontName(QmString(u"old"));
  ASSERT_EQ(r.Deserialize(reader), 1);
  EXPECT_EQ(Text(r), u"t");
  EXPECT_TRUE(r.GetFontName().IsNull());
}

TEST(QmStringWithFont, TruncatedInputFailsAndSetsTheError) {
  const QmStringWithFont t(QmString(u"some text"), QmString(u"Some Font"));
  const Written w = WriteWith([&](QmSerialization& s) { t.Serialize(s); });
  const std::size_t cuts[] = {0, 1, 3, w.bytes.size() / 2, w.bytes.size() - 2};
  // Each cut gets its own reader and target, so the error seen belongs to that cut alone.
  for (std::size_t cut : cuts) {
    QmgMemoryInputStream in(w.bytes.data(), cut);
    QmDeserialization reader(&in, 0, false);
    QmStringWithFont r;
    EXPECT_EQ(r.Deserialize(reader), 0) << cut;
    EXPECT_NE(reader.GetError(), 0u) << cut;
  }
}

}  // namespace

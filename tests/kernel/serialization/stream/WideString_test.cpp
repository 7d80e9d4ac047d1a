/*
 * Checks how wide strings are coded bit by bit and read back, and how the writer and reader keep
 * their font names. BitsOfString writes a text at a given version and returns the bits as
 * characters; Bytes packs such characters into bytes again, so that a test can feed the reader
 * with written bits or with bits made by hand. The version has to be set on both sides, because it
 * selects between UTF-8 and UTF-16 content.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/QmString.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"

namespace {

// Null gets a text of its own, so that the tests can tell it from an empty string.
std::u16string Text(const QmString& s) { return s.IsNull() ? u"<null>" : std::u16string(s.GetText()); }

std::string BitsOfString(const char16_t* text, uint32_t version) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization w(&out);
  w.SetVersion(version);
  w.WriteWideString(text);
  // The count is taken before the flush, so bits that only fill up the last byte do not get into
  // the result.
  const uint64_t n = w.CurrentBits().BitCount();
  w.Flush();
  std::string s;
  // The highest bit of a byte comes first: bit 10 is in byte 1, shifted down by 5.
  for (uint64_t i = 0; i < n; ++i) s += ((bytes[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
  return s;
}

std::vector<uint8_t> Bytes(const std::string& bits) {
  std::vector<uint8_t> out;
  for (std::size_t i = 0; i < bits.size(); ++i) {
    if (i % 8 == 0) out.push_back(0);
    // The reverse of the loop in BitsOfString: bit 10 sets 0x20 in byte 1. Unused bits of the last
    // byte stay 0.
    if (bits[i] == '1') out.back() |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  return out;
}

TEST(WideString, Encodings) {
  struct Case {
    const char16_t* text;
    uint32_t version;
    std::string bits;
  };
  // The first bit tells whether there is a string, so null is a lone 0 and the empty string a 1
  // with count 0. An UnsignedInteger puts a 1 before each byte and ends with a 0: "1000000100" is
  // 2. That count is in UTF-8 bytes, hence 2 for the single character U+00C4, coded as C3 84.
  const Case cases[] = {
      {nullptr, 8137, "0"},
      {u"", 8137, "1" "0"},
      {u"Ab", 8137, "1" "1000000100" "01000001" "01100010"},
      {u"\u00C4", 8137, "1" "1000000100" "11000011" "10000100"},
      {u"\u00C4", 5000, "1" "1000000100" "11000011" "10000100"},
      // Below 4190: twice the unit count, then the UTF-16 bytes, each an
      // UnsignedInteger.
      {u"A", 4000, "1" "1000000100" "1010000010" "0"},
      {nullptr, 4000, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BitsOfString(c.text, c.version), c.bits) << c.version;
  }
}

TEST(WideString, ReadBack) {
  for (uint32_t version : {8137u, 4000u}) {
    // The cast gives the list one element type, as a bare nullptr would not deduce to a pointer.
    // The last text has 4 UTF-16 units, U+1F600 taking two of them, but 7 bytes in UTF-8, so the
    // two versions write different counts for it.
    for (const char16_t* text : {static_cast<const char16_t*>(nullptr), u"", u"x", u"\u00E9\U0001F600z"}) {
      const std::string bits = BitsOfString(text, version);
      const std::vector<uint8_t> bytes = Bytes(bits);
      QmgMemoryInputStream in(bytes.data(), bytes.size());
      QmDeserialization r(&in, 0, false);
      r.SetVersion(version);
      // The earlier text shows that reading a null string really resets the output.
      QmString out(u"before");
      ASSERT_NE(r.ReadWideString(out), 0);
      EXPECT_EQ(Text(out), text == nullptr ? u"<null>" : std::u16string(text));
    }
  }
}

TEST(WideString, HostileCountsFailWithoutAllocating) {
  QmKGeomClearTrace();
  // Presence bit, then UnsignedInteger 0xFFFFFFFF.
  const std::string bits = "1" "111111111" "111111111" "111111111" "111111111" "0";
  const std::vector<uint8_t> bytes = Bytes(bits);
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization r(&in, 0, false);
  QmString out;
  EXPECT_EQ(r.ReadWideString(out), 0);
  EXPECT_EQ(r.GetError(), 1u);
  EXPECT_GE(QmKGeomTraceCount(), 1u);

  // A large count with few bytes behind it: the end of data, not a huge block.
  const std::string big = "1" "111111111" "111111111" "111111111" "101111111" "0" "01000001";
  // The four groups give 0x7FFFFFFF, low byte first, and only one byte of text follows.
  const std::vector<uint8_t> bigBytes = Bytes(big);
  QmgMemoryInputStream in2(bigBytes.data(), bigBytes.size());
  QmDeserialization r2(&in2, 0, false);
  EXPECT_EQ(r2.ReadWideString(out), 0);
  EXPECT_NE(r2.GetError(), 0u);
}

// Adding a name twice keeps one entry, so three calls leave two names. The search respects case
// and returns -1 for a miss; on the reader, an index out of range gives a null string.
TEST(WideString, FontNameTables) {
  QmSerialization w;
  w.AddFontName(QmString(u"A"));
  w.AddFontName(QmString(u"B"));
  w.AddFontName(QmString(u"A"));
  EXPECT_EQ(w.GetFontNameCount(), 2u);
  EXPECT_EQ(w.FindFontName(QmString(u"B")), 1);
  EXPECT_EQ(w.FindFontName(QmString(u"a")), -1);
  QmDeserialization r;
  r.AddFontName(QmString(u"A"));
  EXPECT_EQ(Text(r.GetFontName(0)), u"A");
  EXPECT_TRUE(r.GetFontName(1).IsNull());
  EXPECT_TRUE(r.GetFontName(-1).IsNull());
}

}  // namespace

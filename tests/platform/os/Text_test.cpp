/*
 * Checks char16_t string helpers and the UTF-8 conversions on short literals whose results can be
 * worked out by hand. Searching, comparing and bounded copying come first, then case and space
 * tests on single units, then conversion in both directions, where malformed input is expected to
 * turn into U+FFFD. The tests share no state, but the copies into one buffer in the second test
 * depend on their order.
 */
#include "qmos/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Text, LengthAndComparisonAreUnsigned16Bit) {
  EXPECT_EQ(qmos::U16Len(u""), 0u);
  EXPECT_EQ(qmos::U16Len(u"abc"), 3u);
  EXPECT_EQ(qmos::U16Cmp(u"abc", u"abc"), 0);
  EXPECT_LT(qmos::U16Cmp(u"ab", u"abc"), 0);
  EXPECT_GT(qmos::U16Cmp(u"abd", u"abc"), 0);
  // A unit above 0x7FFF is greater, never negative.
  EXPECT_GT(qmos::U16Cmp(u"\xE9", u"e"), 0);
  // Read as signed 16-bit values these would be -1 and 1, and the sign of the result would flip.
  EXPECT_GT(qmos::U16Cmp(u"\xFFFF", u"\x0001"), 0);
  EXPECT_EQ(qmos::U16NCmp(u"abcX", u"abcY", 3), 0);
  EXPECT_LT(qmos::U16NCmp(u"abcX", u"abcY", 4), 0);
}

TEST(Text, SearchAndBoundedCopies) {
  const char16_t* hay = u"one two two";
  EXPECT_EQ(qmos::U16Str(hay, u"two"), hay + 4);
  EXPECT_EQ(qmos::U16Str(hay, u""), hay);
  EXPECT_EQ(qmos::U16Str(hay, u"three"), nullptr);
  const char16_t* aab = u"aab";
  // The match overlaps a failed attempt: "aa" breaks at index 1, so the search has to resume there
  // and not at index 2.
  EXPECT_EQ(qmos::U16Str(aab, u"ab"), aab + 1);
  EXPECT_EQ(qmos::U16Chr(hay, u't'), hay + 4);
  EXPECT_EQ(qmos::U16Chr(hay, 0), hay + 11);
  EXPECT_EQ(qmos::U16Chr(hay, u'z'), nullptr);

  char16_t buf[8];
  // The filler tells units that were never written from zeros written as padding.
  for (auto& c : buf) c = u'#';
  qmos::U16NCpy(buf, u"ab", 5);  // pads with zeros up to n
  EXPECT_EQ(std::u16string(buf), u"ab");
  EXPECT_EQ(buf[4], 0);
  EXPECT_EQ(buf[5], u'#');
  qmos::U16NCpy(buf, u"abcdefgh", 3);  // no terminator when the source is longer
  EXPECT_EQ(buf[2], u'c');
  EXPECT_EQ(buf[3], 0);  // left over from the first copy

  char16_t cat[8] = u"ab";
  // The bound counts units taken from the source, not the room in cat: 2 + 3 units and the
  // terminator use 6 of 8.
  qmos::U16NCat(cat, u"cdefg", 3);
  EXPECT_EQ(std::u16string(cat), u"abcde");
}

TEST(Text, CaseAndSpaceByUnit) {
  EXPECT_EQ(qmos::U16ToUpper(u'a'), u'A');
  EXPECT_EQ(qmos::U16ToUpper(u'1'), u'1');
  EXPECT_EQ(qmos::U16ToUpper(0xE9), 0xC9);      // e acute
  EXPECT_EQ(qmos::U16ToUpper(0x3B1), 0x391);    // alpha
  EXPECT_EQ(qmos::U16ToLower(0xC9), 0xE9);
  EXPECT_EQ(qmos::U16ToUpper(0xD800), 0xD800);  // surrogates stay
  EXPECT_EQ(qmos::U16ToUpperLocale(0xE9), 0xC9);
  EXPECT_EQ(qmos::U16ToUpperLocale(u'z'), u'Z');
  for (char16_t c : {u' ', u'\t', u'\n', u'\r', u'\v', u'\f'}) EXPECT_TRUE(qmos::U16IsSpace(c)) << int(c);
  EXPECT_TRUE(qmos::U16IsSpace(0x2003));  // em space
  EXPECT_FALSE(qmos::U16IsSpace(u'x'));
  EXPECT_FALSE(qmos::U16IsSpace(0));
}

TEST(Text, Utf8RoundTripAndReplacement) {
  const std::u16string text = u"caf\u00E9 \u4E00 \U0001F600";
  EXPECT_EQ(qmos::Utf16ToUtf8(text), "caf\xC3\xA9 \xE4\xB8\x80 \xF0\x9F\x98\x80");
  EXPECT_EQ(qmos::Utf8ToUtf16(qmos::Utf16ToUtf8(text)), text);

  struct Case {
    std::string in;
    std::u16string out;
  };
  // The number of U+FFFD matters too: E0 80 AF collapses into one, while C0 AF gives one for each
  // byte.
  const Case cases[] = {
      {"a\xFF" "b", u"a\uFFFDb"},              // invalid byte
      {"\xC3", u"\uFFFD"},                      // cut sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong lead is invalid, its tail too
      {"\xE0\x80\xAF", u"\uFFFD"},              // overlong three-byte form
      {"\xED\xA0\x80", u"\uFFFD"},              // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},          // above U+10FFFF
      {"\xE4\xB8x", u"\uFFFDx"},                // broken in the middle
  };
  for (const auto& c : cases) EXPECT_EQ(qmos::Utf8ToUtf16(c.in), c.out) << c.in;

  EXPECT_EQ(qmos::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(qmos::Utf16ToUtf8(std::u16string(u"\xDC00" "a")), "\xEF\xBF\xBD" "a");
  // Each byte becomes the unit of the same value, so a lone E9, malformed as UTF-8, is kept.
  EXPECT_EQ(qmos::Widen("a\xE9"), u"a\u00E9");
}

}  // namespace

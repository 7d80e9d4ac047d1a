/*
 * Checks the conversions between code-page bytes and UTF-16, and the step from a locale name to a
 * code page. ToWide and ToBytes carry most checks: each asks for the length with a null buffer,
 * then converts into a buffer of exactly that size. A length of 0 becomes the text "<fail>", so a
 * refusal is compared like any other result. Terminators and short buffers are tested on the qmos
 * calls directly, because the helpers pass explicit lengths.
 */
#include "qmos/CodePage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::u16string ToWide(uint32_t cp, const std::string& in, uint32_t flags = 0) {
  const int n = qmos::MultiByteToWide(cp, flags, in.data(), static_cast<int>(in.size()), nullptr, 0);
  if (n == 0) return u"<fail>";
  std::u16string out(static_cast<size_t>(n), u'\0');
  // The converting call has to report the same count as the sizing call; otherwise out would keep
  // zero units at its end or lack text.
  EXPECT_EQ(qmos::MultiByteToWide(cp, flags, in.data(), static_cast<int>(in.size()), out.data(), n), n);
  return out;
}

std::string ToBytes(uint32_t cp, const std::u16string& in) {
  const int n = qmos::WideToMultiByte(cp, 0, in.data(), static_cast<int>(in.size()), nullptr, 0);
  if (n == 0) return "<fail>";
  std::string out(static_cast<size_t>(n), '\0');
  EXPECT_EQ(qmos::WideToMultiByte(cp, 0, in.data(), static_cast<int>(in.size()), out.data(), n), n);
  return out;
}

TEST(CodePage, AnsiIsWindows1252AndEveryByteRoundTrips) {
  for (uint32_t cp : {0u, 3u, 1252u}) {
    EXPECT_EQ(ToWide(cp, "\x80\x81\x8D\x8F\x90\x9D\x9F\xE9"),
              u"\u20AC\u0081\u008D\u008F\u0090\u009D\u0178\u00E9");
    std::string all;
    // Byte 0 is left out, which leaves 255 bytes; one UTF-16 unit for each gives the size expected
    // below.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::u16string wide = ToWide(cp, all, qmos::kFlagErrInvalidChars);
    ASSERT_EQ(wide.size(), 255u);
    // The strict flag was set for this text, so 81, 8D, 8F, 90 and 9D, which Windows-1252 leaves
    // undefined, must count as valid and come back unchanged.
    EXPECT_EQ(ToBytes(cp, wide), all);
    // Unmappable characters become '?', one per character.
    EXPECT_EQ(ToBytes(cp, u"a\u4E00\U0001F600b\u0100"), "a??b?");
  }
}

TEST(CodePage, Latin1Utf8AndUtf16) {
  // Byte 0x80 tells the two pages apart: Latin-1 keeps it as U+0080, while 1252 makes it the euro
  // sign.
  EXPECT_EQ(ToWide(28591, "\x80\xE9"), u"\u0080\u00E9");
  EXPECT_EQ(ToBytes(28591, u"\u00FF\u0100"), "\xFF?");
  EXPECT_EQ(ToWide(65001, "caf\xC3\xA9 \xF0\x9F\x98\x80"), u"caf\u00E9 \U0001F600");
  EXPECT_EQ(ToBytes(65001, u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
  // Invalid UTF-8: replaced without the flag, refused with it.
  EXPECT_EQ(ToWide(65001, "a\xFF"), u"a\uFFFD");
  EXPECT_EQ(ToWide(65001, "a\xFF", qmos::kFlagErrInvalidChars), u"<fail>");
  // The explicit length 4 is needed because the bytes contain zeros, which would end a plain
  // literal after "A". The low byte comes first.
  EXPECT_EQ(ToWide(1200, std::string("A\0\xE9\0", 4)), u"A\u00E9");
  EXPECT_EQ(ToBytes(1200, u"A\u20AC"), std::string("A\0\xAC\x20", 4));
}

TEST(CodePage, IconvCodePages) {
  // 932 goes through CP932: 0x5C stays a backslash, the NEC row maps.
  EXPECT_EQ(ToWide(932, "\x5C\x7E\x87\x40\x82\xA0"), u"\\~\u2460\u3042");
  EXPECT_EQ(ToBytes(932, u"\u3042\u00E9x"), "\x82\xA0?x");  // no e acute in 932: '?'
  EXPECT_EQ(ToWide(1251, "\xC0"), u"\u0410");
  // Invalid double-byte input.
  EXPECT_EQ(ToWide(932, "\x82", qmos::kFlagErrInvalidChars), u"<fail>");
  // 0x82 opens a two-byte character and the input ends there, so the lone byte becomes one U+FFFD.
  EXPECT_EQ(ToWide(932, "a\x82"), u"a\uFFFD");
  EXPECT_TRUE(qmos::IsCodePageSupported(932));
  EXPECT_TRUE(qmos::IsCodePageSupported(0));
  EXPECT_FALSE(qmos::IsCodePageSupported(4242));
  EXPECT_EQ(ToWide(4242, "a"), u"<fail>");
}

TEST(CodePage, TerminatorCountsAndBufferLimits) {
  // -1: zero-terminated, terminator included in the count.
  EXPECT_EQ(qmos::MultiByteToWide(0, 0, "abc", -1, nullptr, 0), 4);
  char16_t small[2];
  // Three letters and the terminator need 4 units. With room for 2 the answer is 0, not a partial
  // count.
  EXPECT_EQ(qmos::MultiByteToWide(0, 0, "abc", -1, small, 2), 0);  // too small
  EXPECT_EQ(qmos::WideToMultiByte(0, 0, u"abc", -1, nullptr, 0), 4);
  char out[4];
  EXPECT_EQ(qmos::WideToMultiByte(0, 0, u"abc", -1, out, 4), 4);
  EXPECT_STREQ(out, "abc");
  // A null source, a length of 0, a negative length other than -1 and a negative capacity are all
  // answered with 0.
  EXPECT_EQ(qmos::MultiByteToWide(0, 0, nullptr, 3, nullptr, 0), 0);
  EXPECT_EQ(qmos::MultiByteToWide(0, 0, "a", 0, nullptr, 0), 0);
  EXPECT_EQ(qmos::MultiByteToWide(0, 0, "a", -2, nullptr, 0), 0);
  EXPECT_EQ(qmos::WideToMultiByte(0, 0, u"a", 1, nullptr, -1), 0);
}

TEST(CodePage, CodePageOfLocale) {
  struct Case {
    const char* name;
    bool ok;
    uint32_t cp;
  };
  // The part after the dot decides, even where the locale itself is made up, and a modifier such
  // as "@euro" is dropped. "C" and "POSIX" give 0, which the first test treats like 1252.
  const Case cases[] = {
      {"French_France.1252", true, 1252}, {".932", true, 932},
      {"C", true, 0},                     {"POSIX", true, 0},
      {"C.UTF-8", true, 65001},           {"xx_YY.UTF-8", true, 65001},
      {"de_DE.ISO-8859-15@euro", true, 28605},
      {"no_such_locale", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects 12345, so a call that reports success without writing cp is noticed.
    uint32_t cp = 12345;
    EXPECT_EQ(qmos::CodePageOfLocale(c.name, &cp), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(cp, c.cp) << c.name;
    }
  }
  uint32_t cp = 0;
  EXPECT_FALSE(qmos::CodePageOfLocale(nullptr, &cp));
}

}  // namespace

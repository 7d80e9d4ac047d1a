/*
 * Checks a printf-style formatter that produces UTF-16 or narrow text, mostly against literal
 * expected strings. FormatU16String and FormatNarrowString return a whole string, while FormatU16
 * and FormatNarrow fill a buffer of a given capacity and return the length or -1. What %s and %S
 * read depends on the kind of format string, so the tests pair each kind of literal with matching
 * arguments. For very wide or precise fields the expected text comes from vsnprintf through
 * CLibrary; for sizes too large to build, the kept prefix and the measured length are compared
 * instead.
 */
#include "qmos/Format.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using qmos::FormatNarrowString;
using qmos::FormatU16String;

TEST(Format, WideFormatStringRules) {
  // In a wide format %s, %ls and %ws are wide, %S and %hs narrow.
  EXPECT_EQ(FormatU16String(u"[%s][%ls][%ws]", u"w1", u"w2", u"w3"), u"[w1][w2][w3]");
  EXPECT_EQ(FormatU16String(u"[%S][%hs]", "n1", "n2"), u"[n1][n2]");
  EXPECT_EQ(FormatU16String(u"[%c][%lc][%C][%hc]", u'\u00E9', u'x', 'y', 'z'), u"[\u00E9][x][y][z]");
  // Narrow arguments are UTF-8; bytes that are not are taken as Windows-1252.
  EXPECT_EQ(FormatU16String(u"%S|%S", "caf\xC3\xA9", "caf\xE9\x80"), u"caf\u00E9|caf\u00E9\u20AC");
  // The casts give each null the string pointer type its conversion reads. A null string prints as
  // (null) instead of being dereferenced.
  EXPECT_EQ(FormatU16String(u"%s|%S", static_cast<const char16_t*>(nullptr),
                            static_cast<const char*>(nullptr)),
            u"(null)|(null)");
}

TEST(Format, NarrowFormatStringRules) {
  // In a narrow format %s is narrow and %S, %ls, %ws char16_t.
  EXPECT_EQ(FormatNarrowString("FICHIER de MESSAGES:%S:%S\n", u"dom", u"fr"),
            "FICHIER de MESSAGES:dom:fr\n");
  EXPECT_EQ(FormatNarrowString("[%s][%hs][%ls][%ws]", "a", "b", u"c", u"d"), "[a][b][c][d]");
  // U+1F600 arrives as two char16_t units, a surrogate pair, and must be joined into one four-byte
  // UTF-8 sequence. Converting each unit by itself would give six bytes that are not valid UTF-8.
  EXPECT_EQ(FormatNarrowString("%S", u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(FormatNarrowString("[%c][%C][%lc]", 'a', u'\u00E9', u'b'), "[a][\xC3\xA9][b]");
}

// In a narrow result the precision counts output bytes, not characters: "a" takes one byte and
// U+00E9 two, so a limit of 2 keeps just "a" in the last check.
TEST(Format, WidthPrecisionAndStars) {
  EXPECT_EQ(FormatU16String(u"[%5s][%-5s][%.2s]", u"ab", u"ab", u"abcdef"), u"[   ab][ab   ][ab]");
  // Each star takes an int from the arguments ahead of the value it applies to: 4 is the width for
  // x, 3 the width for 7, and 2 the precision for 3.14159.
  EXPECT_EQ(FormatU16String(u"[%*s][%-*d][%.*f]", 4, u"x", 3, 7, 2, 3.14159),
            u"[   x][7  ][3.14]");
  EXPECT_EQ(FormatU16String(u"[%*d]", -4, 5), u"[5   ]");  // negative width: left-justified
  // Precision bounds how much of the argument is read (no terminator needed).
  const char16_t unterminated[3] = {u'a', u'b', u'c'};
  EXPECT_EQ(FormatU16String(u"%.3s", unterminated), u"abc");
  const char narrow[2] = {'x', 'y'};
  EXPECT_EQ(FormatU16String(u"%.2S", narrow), u"xy");
  // A cut never splits a UTF-8 sequence.
  EXPECT_EQ(FormatNarrowString("%.2S", u"a\u00E9"), "a");
}

TEST(Format, IntegerSizes) {
  EXPECT_EQ(FormatU16String(u"%d %i %u %x %X %o", -5, 7, 4000000000u, 255, 255, 8),
            u"-5 7 4000000000 ff FF 10");
  // INT64_MIN has no positive counterpart in its type, so its digits cannot come from a plain
  // signed negation.
  EXPECT_EQ(FormatU16String(u"%I64d %I64u %I64x", INT64_MIN, UINT64_MAX, 0x1234567890ULL),
            u"-9223372036854775808 18446744073709551615 1234567890");
  EXPECT_EQ(FormatU16String(u"%lld %llu %I32d", -1LL, 2ULL, -3), u"-1 2 -3");
  // The h and hh sizes cut the promoted int: 70000 - 65536 = 4464 as a short, and 257 - 256 = 1 as
  // an unsigned char.
  EXPECT_EQ(FormatU16String(u"%zu %Iu %hd %hhu %ld", static_cast<size_t>(9), static_cast<size_t>(10),
                            70000, 257, -8L),
            u"9 10 4464 1 -8");
  // The sign counts towards the width, so +05 leaves four places for 42 and gives +0042.
  EXPECT_EQ(FormatU16String(u"%+05d|%-4d|%#x|% d", 42, 1, 255, 3), u"+0042|1   |0xff| 3");
}

TEST(Format, FloatsDelegateToTheCLibrary) {
  // The nearest double to 2.345 lies slightly above it, hence 2.35. %g keeps 0.0001 in plain
  // notation because its exponent is -4, the lowest that does not switch to e-notation.
  EXPECT_EQ(FormatU16String(u"%f %.2f %e %g %G", 1.5, 2.345, 1.0, 0.0001, 1e20),
            u"1.500000 2.35 1.000000e+00 0.0001 1E+20");
  // Both arguments are plain doubles, so fetching a long double for %Lf would read the wrong data.
  EXPECT_EQ(FormatU16String(u"%lf %Lf", 1.25, 2.5), u"1.250000 2.500000");  // L is ignored
  const std::u16string big = FormatU16String(u"%.2f", 1e300);
  // 1e300 has 301 digits before the point; the point and two decimals add 3.
  EXPECT_EQ(big.size(), 301u + 3u);
  EXPECT_EQ(big.substr(0, 4), u"1000");
}

TEST(Format, PointerIs16UpperCaseHexDigits) {
  void* p = reinterpret_cast<void*>(static_cast<uintptr_t>(0xABCDEF12ULL));
  EXPECT_EQ(FormatU16String(u"%p", p), u"00000000ABCDEF12");
  EXPECT_EQ(FormatNarrowString("%p|%p", p, nullptr), "00000000ABCDEF12|0000000000000000");
  // The sixteen digits are fixed and the width pads around them with spaces: 18 gives two.
  EXPECT_EQ(FormatNarrowString("[%18p]", p), "[  00000000ABCDEF12]");
  void* back = nullptr;
  // Parsing accepts the formatter's own output, and also a 0x prefix with lower-case digits.
  ASSERT_TRUE(qmos::ParsePointer("00000000ABCDEF12", &back));
  EXPECT_EQ(back, p);
  ASSERT_TRUE(qmos::ParsePointer("0xabcdef12", &back));
  EXPECT_EQ(back, p);
  // Refused in turn: no text, a prefix without digits, a letter that is no hex digit, more than
  // sixteen digits, and a trailing space.
  for (const char* bad : {"", "0x", "12G4", "00000000000000000", "12 "}) {
    EXPECT_FALSE(qmos::ParsePointer(bad, &back)) << bad;
  }
}

TEST(Format, PercentAndCountStored) {
  int count = -1;
  // Starting from -1 sets every bit, so a %lln that stored just an int would leave the upper half
  // set and fail the comparison with 10.
  long long wide = -1;
  EXPECT_EQ(FormatU16String(u"100%% ab%n cd%lln", &count, &wide), u"100% ab cd");
  // The count is of units written, not of format characters: %% adds one, so "100% ab" is 7.
  EXPECT_EQ(count, 7);
  EXPECT_EQ(wide, 10);
}

TEST(Format, TruncationIsOurs) {
  char16_t out[6];
  // The capacity includes the terminator while the result does not: five units and a terminator
  // just fill 6, and one more unit turns the result into -1.
  EXPECT_EQ(qmos::FormatU16(out, 6, u"%s", u"abcde"), 5);
  EXPECT_EQ(std::u16string(out), u"abcde");
  EXPECT_EQ(qmos::FormatU16(out, 6, u"%s!", u"abcde"), -1);
  EXPECT_EQ(std::u16string(out), u"abcde");  // cap - 1 units and a terminator
  EXPECT_EQ(qmos::FormatU16(nullptr, 0, u"%d-%s", 12345, u"xyz"), 9);  // measures only
  char narrow[4];
  EXPECT_EQ(qmos::FormatNarrow(narrow, 4, "%d", 123456), -1);
  EXPECT_STREQ(narrow, "123");
  // The preset character shows that the terminator is written even when there is room for nothing
  // else.
  char one[1] = {'#'};
  EXPECT_EQ(qmos::FormatNarrow(one, 1, "x"), -1);
  EXPECT_EQ(one[0], 0);
}

// Gives the C library's text for a format, as the reference for the tests below. It formats twice,
// first with no buffer to learn the length and then into one of exactly that size plus the
// terminator. A negative length, meaning an error, yields an empty string.
std::string CLibrary(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring call uses up the list it is given, so it works on a copy and the original stays
  // usable for the second call.
  va_list measure;
  va_copy(measure, args);
  const int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::vector<char> text(static_cast<std::size_t>(n > 0 ? n : 0) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  return std::string(text.data(), static_cast<std::size_t>(n > 0 ? n : 0));
}

// Fields wider or more precise than the formatter hands to the C library
// as they are: the padding and zeros it adds itself must give the C
// library's text.
TEST(Format, WideFieldsMatchTheCLibrary) {
  // The rows mix flags whose rules interact: a precision cancels the 0 flag, so %02000.1500d pads
  // with 500 spaces before 1500 digits, and # adds no 0x to a zero value.
  struct IntCase {
    const char* format;
    int value;
  } ints[] = {
      {"%3000d", -5},     {"%-3000d|", 5},    {"%03000d", -42},   {"%+03000d", 42},
      {"% 03000d", 42},   {"%#03000x", 255},  {"%#3000X", 255},   {"%3000.1500d", 7},
      {"%.1500d", -7},    {"%#.1500o", 8},    {"%#.1500x", 0},    {"%.1500u", 0},
      {"%02000.1500d", 3}, {"%-2000.1500i|", -3}, {"%+.100d", 9},
  };
  for (const IntCase& c : ints)
    EXPECT_EQ(FormatNarrowString(c.format, c.value), CLibrary(c.format, c.value)) << c.format;
  // Infinity and NaN take no zeros from the 0 flag or a precision, # keeps the trailing zeros that
  // %g would drop, and 5e-324 is the smallest positive double.
  struct FloatCase {
    const char* format;
    double value;
  } floats[] = {
      {"%3000f", 1.5},          {"%03000f", -1.5},        {"%-3000e|", 2.5},
      {"%+03000g", 0.001},      {"%.1500f", 0.1},         {"%.1500f", 1e300},
      {"%.1500e", 1e-300},      {"%.1500E", 5e-324},      {"%.1500g", 0.1},
      {"%#.1500g", 0.1},        {"%#.1500g", 1e-300},     {"%#.1500G", 1e300},
      {"%.1500a", 1.5},         {"%03000a", -1.5},        {"%#.1500A", 0.0},
      {"%03000f", INFINITY},    {"%.1500f", -NAN},        {"%.1500e", INFINITY},
      {"%3000.1500e", 2.5},     {"%03000.1500e", -2.5},   {"%-3000.1500f|", 0.5},
      {"%#.1500f", 3.0},        {"%#.1500e", 0.0},
  };
  for (const FloatCase& c : floats)
    EXPECT_EQ(FormatNarrowString(c.format, c.value), CLibrary(c.format, c.value)) << c.format;
  // The wide formatter takes the same path.
  EXPECT_EQ(FormatU16String(u"%02000d", -1).size(), 2000u);
  // The result has 1500 digits, so position 1495 starts the last five.
  EXPECT_EQ(FormatU16String(u"%.1500d", 1).substr(1495), u"00001");
}

// A huge width or precision (a hostile or broken format) costs the
// formatter no more than the buffer it fills: the result is cut, the
// measure counts without building.
TEST(Format, HugeFieldsStayWithinTheBuffer) {
  // The argument's type must be known where the call is written, so a tag selects the call instead
  // of the table holding the value.
  enum class Arg { Int, Double, Pointer };
  // The kept text is 15 units, since the terminator takes the sixteenth. For %.99999999e the
  // length is "1." plus 99999999 decimals plus the four units of e+00.
  struct Case {
    const char16_t* format;
    Arg arg;               // 1, 1.0 or a null pointer
    const char16_t* kept;  // what a 16-unit buffer holds
    long long length;      // the full length, -1 above INT_MAX
  } cases[] = {
      {u"E %99999999d", Arg::Int, u"E              ", 2 + 99999999LL},
      {u"E %-99999999d", Arg::Int, u"E 1            ", 2 + 99999999LL},
      {u"E %099999999d", Arg::Int, u"E 0000000000000", 2 + 99999999LL},
      {u"E %.99999999d", Arg::Int, u"E 0000000000000", 2 + 99999999LL},
      {u"E %2147483647d", Arg::Int, u"E              ", -1},
      {u"%2147483647d", Arg::Int, u"               ", 2147483647LL},
      {u"%.2147483647d", Arg::Int, u"000000000000000", 2147483647LL},
      {u"%.99999999f", Arg::Double, u"1.0000000000000", 2 + 99999999LL},
      {u"%.99999999e", Arg::Double, u"1.0000000000000", 2 + 99999999LL + 4},
      {u"%99999999p", Arg::Pointer, u"               ", 99999999LL},
  };
  // ru_maxrss is the peak of the process and does not fall again, so memory that was taken and
  // released inside the loop still shows in the difference.
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format, c.format + std::char_traits<char16_t>::length(c.format)));
    char16_t out[16];
    int written = 0;
    int measured = 0;
    switch (c.arg) {
      case Arg::Int:
        written = qmos::FormatU16(out, 16, c.format, 1);
        measured = qmos::FormatU16(nullptr, 0, c.format, 1);
        break;
      case Arg::Double:
        written = qmos::FormatU16(out, 16, c.format, 1.0);
        measured = qmos::FormatU16(nullptr, 0, c.format, 1.0);
        break;
      case Arg::Pointer:
        written = qmos::FormatU16(out, 16, c.format, static_cast<void*>(nullptr));
        measured = qmos::FormatU16(nullptr, 0, c.format, static_cast<void*>(nullptr));
        break;
    }
    EXPECT_EQ(written, -1);
    EXPECT_EQ(std::u16string(out), c.kept);
    // A length of exactly INT_MAX is still reported; the two units of "E " in front of such a
    // field push it over and give -1.
    EXPECT_EQ(measured, c.length > INT32_MAX ? -1 : c.length);
  }
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  // Building 99999999 char16_t units would take about 190 MiB, far above the 32 MiB allowed here.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024) << "peak memory grew (KiB)";
}

TEST(Format, InvalidFormatsFailCleanly) {
  char16_t out[16];
  // A percent sign at the end has no conversion. The call fails, yet the text before it stays in
  // the buffer, terminated.
  EXPECT_EQ(qmos::FormatU16(out, 16, u"ab%"), -1);
  EXPECT_EQ(std::u16string(out), u"ab");
  EXPECT_EQ(qmos::FormatU16(out, 16, u"%y", 1), -1);
  // The width does not fit an int and has to be refused, not wrapped to some smaller number.
  EXPECT_EQ(qmos::FormatU16(out, 16, u"%99999999999d", 1), -1);
  EXPECT_EQ(qmos::FormatU16(out, 16, nullptr), -1);
  char narrow[16];
  EXPECT_EQ(qmos::FormatNarrow(narrow, 16, "%k"), -1);
}

}  // namespace

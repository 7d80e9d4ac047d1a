/*
 * Checks the UTF-16 string class: its null state beside the empty one, sharing between copies,
 * editing, searching, formatting and conversion to and from narrow text. Copies and some
 * substrings share one text body until one of them is changed. The tests see this by comparing
 * GetText pointers, and then check that an edit leaves the other holder alone. Several cases pass
 * a string's own buffer back to it, which works only if the old text stays readable until the new
 * one is built.
 */
#include "base/QmString.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "base/QmStrongAssertFailed.h"
#include "base/TString.h"

namespace {

// A null string has a null text pointer, and building a std::u16string from that is undefined,
// hence the test first.
std::u16string Text(const QmString& s) { return s.IsNull() ? u"<null>" : std::u16string(s.GetText()); }

TEST(QmString, NullAndEmptyAreDistinct) {
  // The cast picks the constructor: a bare nullptr would fit both the char16_t and the char
  // pointer forms.
  QmString null1(static_cast<const char16_t*>(nullptr));
  QmString null2;
  QmString empty(u"");
  EXPECT_TRUE(null1.IsNull());
  EXPECT_FALSE(empty.IsNull());
  EXPECT_EQ(null1.GetLength(), 0);
  EXPECT_EQ(empty.GetLength(), 0);
  EXPECT_EQ(null1.Compare(null2.GetText()), 0);
  // Null sorts after every text here, even the empty one: null against "" gives 1, and "" against
  // null gives -1.
  EXPECT_EQ(null1.Compare(u""), 1);
  EXPECT_EQ(empty.Compare(nullptr), -1);
  EXPECT_EQ(null1.CompareNoCase(nullptr), 0);
  EXPECT_EQ(null1.CompareNoCase(u""), 1);
  EXPECT_EQ(empty.CompareNoCase(nullptr), -1);
  EXPECT_TRUE(QmString(static_cast<const char*>(nullptr)).IsNull());
  EXPECT_TRUE(QmString(TString()).IsNull());
  QmString s(u"x");
  s.Empty();
  EXPECT_EQ(Text(s), u"");
}

TEST(QmString, ConstructionFromNarrowAndUtf8Strings) {
  EXPECT_EQ(Text(QmString("caf\xE9 \x80")), u"caf\u00E9 \u20AC");  // ANSI = Windows-1252
  EXPECT_EQ(Text(QmString("")), u"");
  // A TString is read as UTF-8, a plain char pointer as ANSI. The bytes C3 A9 give one character
  // here but would give two through the char pointer constructor.
  EXPECT_EQ(Text(QmString(TString("caf\xC3\xA9"))), u"caf\u00E9");
  QmString fromUtf8;
  Utf8ToQmString("\xF0\x9F\x98\x80!", fromUtf8);
  EXPECT_EQ(Text(fromUtf8), u"\U0001F600!");
  // A lead byte without its continuation is invalid. The target becomes null and does not keep the
  // text from the call before.
  Utf8ToQmString("\xC3", fromUtf8);
  EXPECT_TRUE(fromUtf8.IsNull());
  Utf8ToQmString(nullptr, fromUtf8);
  EXPECT_TRUE(fromUtf8.IsNull());
}

TEST(QmString, CompareIsByUnsignedUnits) {
  QmString s(u"abc");
  EXPECT_EQ(s.Compare(s.GetText()), 0);
  EXPECT_EQ(s.Compare(u"abc"), 0);
  EXPECT_EQ(s.Compare(u"abd"), -1);
  EXPECT_EQ(s.Compare(u"ab"), 1);
  // At index 3 the terminator 0 meets 0xFFFF. Read as signed, that unit would be -1 and the result
  // would turn to 1.
  EXPECT_EQ(s.Compare(u"abc\xFFFF"), -1);
  EXPECT_EQ(QmString(u"\xE000").Compare(u"a"), 1);
  EXPECT_EQ(QmString(u"Caf\u00C9").CompareNoCase(u"CAF\u00E9"), 0);
  EXPECT_EQ(QmString(u"abc").CompareNoCase(u"ABD"), -1);
}

TEST(QmString, CopiesShareUntilWritten) {
  struct Op {
    const char* name;
    void (*apply)(QmString&);
    std::u16string expected;
  };
  // Each edit runs on a copy of " ab c ". Delete(1, 2) takes out "ab" and leaves two spaces before
  // the c; ConcatInPlace takes only 2 of the 3 units offered. DetachBuffer gives the caller a
  // block to free, so it must not hand out the body that the other string still uses.
  const Op ops[] = {
      {"Insert", [](QmString& s) { s.Insert(1, u"XY"); }, u" XYab c "},
      {"Delete", [](QmString& s) { s.Delete(1, 2); }, u"  c "},
      {"TrimLeft", [](QmString& s) { s.TrimLeft(); }, u"ab c "},
      {"TrimRight", [](QmString& s) { s.TrimRight(); }, u" ab c"},
      {"MakeUpper", [](QmString& s) { s.MakeUpper(); }, u" AB C "},
      {"ConcatInPlace", [](QmString& s) { s.ConcatInPlace(2, u"zzz"); }, u" ab c zz"},
      {"AssignWide", [](QmString& s) { s.AssignWide(u"new"); }, u"new"},
      {"Format", [](QmString& s) { s.Format(u"%d", 7); }, u"7"},
      {"DetachBuffer", [](QmString& s) { std::free(s.DetachBuffer()); }, u"<null>"},
  };
  for (const auto& op : ops) {
    QmString a(u" ab c ");
    QmString b = a;
    // Without this check the test would also pass for a class that copies the text at once.
    EXPECT_EQ(a.GetText(), b.GetText()) << op.name;  // one shared body
    op.apply(b);
    EXPECT_EQ(Text(a), u" ab c ") << op.name;
    EXPECT_EQ(Text(b), op.expected) << op.name;
  }
}

TEST(QmString, AssignmentSharesAndSelfAssignmentIsHarmless) {
  QmString a(u"one");
  QmString b(u"two");
  b = a;
  EXPECT_EQ(b.GetText(), a.GetText());
  a = a;
  EXPECT_EQ(Text(a), u"one");
  a.AssignWide(a.GetText());  // own buffer as the source
  EXPECT_EQ(Text(a), u"one");
  // Dropping the text here releases only this string's share; b still holds the body and keeps its
  // text.
  a = static_cast<const char16_t*>(nullptr);
  EXPECT_TRUE(a.IsNull());
  EXPECT_EQ(Text(b), u"one");
}

TEST(QmString, DetachBufferHandsOverTheText) {
  QmString a(u"abc");
  // The caller owns the detached block and releases it with std::free. The string is null
  // afterwards, so a second call has nothing to give.
  char16_t* buffer = a.DetachBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_TRUE(a.IsNull());
  EXPECT_EQ(a.DetachBuffer(), nullptr);
  std::free(buffer);
}

TEST(QmString, GetAtAndCodePoints) {
  // The emoji takes two units, D83D and DE00, so the length is 3 and index 3 is the last one GetAt
  // accepts.
  QmString s(u"a\U0001F600");
  EXPECT_EQ(s.GetAt(0), u'a');
  EXPECT_EQ(s.GetAt(3), 0);  // the terminator
  EXPECT_THROW(s.GetAt(4), QmStrongAssertFailed);
  EXPECT_THROW(s.GetAt(-1), QmStrongAssertFailed);
  int units = 0;
  EXPECT_EQ(s.GetCodePointAt(0, &units), u'a');
  EXPECT_EQ(units, 1);
  // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, from the low ten bits of each surrogate.
  EXPECT_EQ(s.GetCodePointAt(1, &units), 0x1F600u);
  EXPECT_EQ(units, 2);
  EXPECT_EQ(s.GetCodePointAt(2, &units), 0u);  // a low surrogate is no start
  EXPECT_EQ(units, 1);
  EXPECT_EQ(s.GetCodePointAt(3, &units), 0u);
  EXPECT_THROW(s.GetCodePointAt(-1, &units), QmStrongAssertFailed);
  EXPECT_EQ(QmString(u"\xD800").GetCodePointAt(0, &units), 0u);  // surrogate at the end
  // A high surrogate followed by an ordinary unit yields 0 but still reports 2 units, so a loop
  // that steps by units also passes over the x.
  EXPECT_EQ(QmString(u"\xD800x").GetCodePointAt(0, &units), 0u);
  EXPECT_EQ(units, 2);
  EXPECT_EQ(QmString().GetCodePointAt(0, &units), 0u);
  EXPECT_EQ(QmString().GetAt(0), 0);
}

TEST(QmString, FindAndReverseFind) {
  QmString s(u"abcabc");
  EXPECT_EQ(s.Find(u"bc"), 1);
  EXPECT_EQ(s.Find(u"bc", 2), 4);
  // A negative start counts as 0.
  EXPECT_EQ(s.Find(u"bc", -5), 1);
  EXPECT_EQ(s.Find(u"bc", 6), -1);
  EXPECT_EQ(s.Find(u"x"), -1);
  EXPECT_EQ(s.Find(nullptr), -1);
  // An empty pattern matches at the start index, but not in an empty text, where the result is -1.
  // ReverseFind places it at the end, so 6 for this string.
  EXPECT_EQ(s.Find(u"", 2), 2);
  EXPECT_EQ(QmString(u"").Find(u""), -1);
  EXPECT_EQ(QmString().Find(u"a"), -1);
  EXPECT_EQ(s.ReverseFind(u"bc"), 4);
  EXPECT_EQ(s.ReverseFind(u"abcabc"), 0);
  EXPECT_EQ(s.ReverseFind(u"abcabcx"), -1);
  EXPECT_EQ(s.ReverseFind(u""), 6);
  EXPECT_EQ(s.ReverseFind(u"x"), -1);
  EXPECT_EQ(QmString().ReverseFind(u""), -1);
}

TEST(QmString, LeftAndRight) {
  QmString s(u"abc");
  // A count at or above the length returns the string itself, so no new body is made.
  EXPECT_EQ(s.Left(4).GetText(), s.GetText());  // shares the body
  EXPECT_EQ(Text(s.Left(3)), u"abc");
  EXPECT_EQ(Text(s.Left(2)), u"ab");
  EXPECT_EQ(Text(s.Left(0)), u"");
  EXPECT_EQ(Text(s.Left(-1)), u"");
  EXPECT_EQ(Text(s.Right(0)), u"");
  EXPECT_EQ(Text(s.Right(-1)), u"");
  EXPECT_EQ(Text(s.Right(2)), u"bc");
  EXPECT_EQ(s.Right(3).GetText(), s.GetText());
  EXPECT_TRUE(QmString().Left(1).IsNull());
  // A count of zero or less gives an empty string even from null, while Left(1) of null stays
  // null.
  EXPECT_EQ(Text(QmString().Left(0)), u"");
}

TEST(QmString, ConcatAndInsert) {
  QmString s(u"abc");
  // Takes "xy" from the first source and "a" from the second, which is the buffer being replaced.
  s.ConcatCopy(2, u"xyz", 1, s.GetText());  // may read its own old buffer
  EXPECT_EQ(Text(s), u"xya");
  // Two zero counts leave a null string, not an empty one.
  s.ConcatCopy(0, u"x", 0, u"y");
  EXPECT_TRUE(s.IsNull());
  s.ConcatInPlace(2, u"hello");
  EXPECT_EQ(Text(s), u"he");
  s.ConcatInPlace(0, u"zz");
  EXPECT_EQ(Text(s), u"he");
  // The source is the string's own text, so it must stay valid while the string grows from 2 to 4
  // units.
  s.ConcatInPlace(2, s.GetText());
  EXPECT_EQ(Text(s), u"hehe");

  struct Case {
    int index;
    const char16_t* text;
    int result;
    std::u16string expected;
  };
  // The index is clamped to 0 through the length, so 99 appends and -3 prepends. The result is the
  // new length; a null or empty text leaves the string and its length of 3 as they were.
  const Case cases[] = {
      {0, u"X", 4, u"Xabc"}, {3, u"X", 4, u"abcX"},   {99, u"X", 4, u"abcX"},
      {-3, u"X", 4, u"Xabc"}, {1, u"", 3, u"abc"},    {1, nullptr, 3, u"abc"},
      {2, u"XY", 5, u"abXYc"},
  };
  for (const auto& c : cases) {
    QmString t(u"abc");
    EXPECT_EQ(t.Insert(c.index, c.text), c.result);
    EXPECT_EQ(Text(t), c.expected);
  }
  QmString null;
  EXPECT_EQ(null.Insert(5, u"ab"), 2);
  EXPECT_EQ(Text(null), u"ab");
}

TEST(QmString, DeleteReturnsThePreviousLength) {
  struct Case {
    int index, count;
    std::u16string expected;
  };
  // A negative index counts as 0, so (-2, 1) removes the "a". A count past the end is cut, so (3,
  // 10) removes "de". A count of zero or less, or an index at the end, removes nothing.
  const Case cases[] = {
      {1, 2, u"ade"}, {3, 10, u"abc"}, {-2, 1, u"bcde"}, {0, 0, u"abcde"},
      {5, 1, u"abcde"}, {2, -1, u"abcde"}, {0, 5, u""},
  };
  for (const auto& c : cases) {
    QmString s(u"abcde");
    EXPECT_EQ(s.Delete(c.index, c.count), 5);
    EXPECT_EQ(Text(s), c.expected) << c.index << "," << c.count;
  }
  QmString null;
  EXPECT_EQ(null.Delete(0, 1), 0);
  EXPECT_TRUE(null.IsNull());
}

TEST(QmString, Trimming) {
  QmString s(u" \t ab \n");
  s.TrimLeft();
  EXPECT_EQ(Text(s), u"ab \n");
  s.TrimRight();
  EXPECT_EQ(Text(s), u"ab");
  QmString t(u"xxaxyx");
  t.TrimLeft(u"x");
  EXPECT_EQ(Text(t), u"axyx");
  // The argument is a set of characters, not a suffix: x, y and x go one after the other until the
  // a stops it.
  t.TrimRight(u"yx");
  EXPECT_EQ(Text(t), u"a");
  QmString all(u"   ");
  all.TrimRight();
  EXPECT_EQ(Text(all), u"");
  QmString all2(u"\u3000\u2003");  // Unicode spaces
  all2.TrimLeft();
  EXPECT_EQ(Text(all2), u"");
  QmString null;
  null.TrimLeft();
  EXPECT_TRUE(null.IsNull());
}

TEST(QmString, MakeUpper) {
  QmString s(u"caf\u00E9 \u03B1z");
  s.MakeUpper();
  EXPECT_EQ(Text(s), u"CAF\u00C9 \u0391Z");
  QmString null;
  null.MakeUpper();
  EXPECT_TRUE(null.IsNull());
}

TEST(QmString, FormatUsesTheWideRules) {
  QmString s;
  // In these rules %s takes wide text and %S narrow text. 2.25 is exact in binary, so one decimal
  // is a tie and comes out as 2.2, padded to five units. %p prints sixteen upper-case digits.
  s.Format(u"%s=%S %d %I64d %5.1f %p", u"wide", "narrow", -3, 1LL << 40, 2.25,
           reinterpret_cast<void*>(static_cast<uintptr_t>(0xBEEF)));
  EXPECT_EQ(Text(s), u"wide=narrow -3 1099511627776   2.2 000000000000BEEF");
  // Large values in fixed notation keep every digit.
  s.Format(u"%.2f", 1e300);
  // 1e300 has 301 digits before the point; the point and two decimals make 304.
  EXPECT_EQ(s.GetLength(), 304);
  EXPECT_EQ(Text(s.Right(3)), u".00");
  s.Format(u"%*.*f|%-40.30d|", 50, 3, 1.5, 7);
  // The stars take width 50 and precision 3 from the arguments; the 40-wide field and two bars
  // bring the total to 92.
  EXPECT_EQ(s.GetLength(), 50 + 1 + 40 + 1);
  // An argument longer than the estimate allows still comes out whole.
  s.Format(u"%-.50d", -1);
  // The precision counts digits only, so the minus sign is the 51st unit.
  EXPECT_EQ(s.GetLength(), 51);
  s.Format(u"%s|%S|%c", static_cast<const char16_t*>(nullptr), static_cast<const char*>(nullptr), u'z');
  EXPECT_EQ(Text(s), u"(null)|(null)|z");
  // An unknown conversion makes the whole result empty, not null.
  s.Format(u"%y");
  EXPECT_EQ(Text(s), u"");
  // A long format: its estimate grows with the square of its length.
  const std::u16string longFormat(200000, u'x');
  // If the estimate is n(n + 1) / 2, as the figures for the next test suggest, it comes to about
  // 20 billion units here, beyond a 32-bit int.
  s.Format((longFormat + u"%d").c_str(), 5);
  EXPECT_EQ(s.GetLength(), 200001);
  EXPECT_EQ(s.GetAt(200000), u'5');
}

// The length estimate of a plain format grows with the square of its
// length (500,500 units for 1,000); the text keeps a block of its own
// length all the same.
TEST(QmString, FormattedTextKeepsABlockOfItsOwnLength) {
  const std::u16string plain(1000, u'p');
  QmString s;
  s.Format(plain.c_str());
  ASSERT_EQ(s.GetLength(), 1000);
  EXPECT_EQ(Text(s), plain);
  // The text and its terminator need 2,002 bytes, while a block of the estimated size would take
  // about a million. malloc_usable_size accepts only a pointer that malloc returned, so the text
  // has to begin at the start of its block.
  EXPECT_LT(malloc_usable_size(const_cast<char16_t*>(s.GetText())), 8192u);
  s.Format(u"%d %s", 42, u"units");
  EXPECT_EQ(Text(s), u"42 units");
  // The 18 bytes needed now must not stay in the larger block from the call before.
  EXPECT_LT(malloc_usable_size(const_cast<char16_t*>(s.GetText())), 256u);
}

TEST(QmString, Utf8Conversions) {
  QmString s(u"\u00E9\U0001F600a");
  // A UTF-16 unit needs at most 3 bytes in UTF-8; the string has 4 units, and one byte is for the
  // terminator.
  char out[3 * 4 + 1];
  EXPECT_EQ(s.ToUtf8(out), 7);
  EXPECT_STREQ(out, "\xC3\xA9\xF0\x9F\x98\x80" "a");
  char* copy = s.GetUtf8Copy();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, out);
  std::free(copy);

  // The literal is split because the b would otherwise be read as one more hex digit of the
  // escape.
  QmString broken(u"a\xD800" "b");
  char out2[16] = "junk";
  // An unpaired surrogate makes the whole conversion fail: the result is 0 and the old "junk" is
  // replaced by an empty text.
  EXPECT_EQ(broken.ToUtf8(out2), 0);
  EXPECT_STREQ(out2, "");
  EXPECT_EQ(broken.GetUtf8Copy(), nullptr);
  EXPECT_EQ(QmString().ToUtf8(out2), 0);
  EXPECT_EQ(QmString().GetUtf8Copy(), nullptr);

  std::ostringstream os;
  WriteQmStringToStream(os, s);
  // A null string adds nothing to the stream, so the output below is the first string alone.
  WriteQmStringToStream(os, QmString());
  EXPECT_EQ(os.str(), "\xC3\xA9\xF0\x9F\x98\x80" "a");
}

}  // namespace

/*
 * Checks the string class, which holds its text as UTF-8 bytes, and its conversions, editing,
 * comparison, search and formatting. Most checks go through Bytes, which shows the stored bytes
 * and keeps a null text apart from an empty one. Capacities are checked too, since they show when
 * a block is kept, grown or released. Null, empty, out-of-range and self-referring arguments
 * appear throughout because callers may rely on those results.
 */
#include "base/TString.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/QmuMallocException.h"

namespace {

std::string Bytes(const TStr& s) { return s.GetText() != nullptr ? s.GetText() : "<null>"; }

TEST(TString, ConstructionDetectsTheEncoding) {
  EXPECT_EQ(Bytes(TString()), "<null>");
  EXPECT_EQ(Bytes(TString(static_cast<const char*>(nullptr))), "<null>");
  EXPECT_EQ(Bytes(TString("")), "");
  // Capacity counts the terminator, so the empty text takes 1 and "abc" takes 4.
  EXPECT_EQ(TString("").GetCapacity(), 1u);
  EXPECT_EQ(Bytes(TString("caf\xE9")), "caf\xC3\xA9");        // Latin-1 input
  EXPECT_EQ(Bytes(TString("caf\xC3\xA9")), "caf\xC3\xA9");    // UTF-8 kept
  // Shift-JIS: a run of two double-byte characters closed by a plain byte.
  EXPECT_EQ(Bytes(TString("\x82\xA0\x82\xA2!")), "\xE3\x81\x82\xE3\x81\x84!");
  // Three accented Latin-1 letters in a row are not Latin-1; they are not
  // Shift-JIS either, so they are read as Latin-1 after all.
  EXPECT_EQ(Bytes(TString("\xE9\xE9\xE9")), "\xC3\xA9\xC3\xA9\xC3\xA9");
  // The surrogate pair of the second character becomes one four-byte sequence, not two of three
  // bytes.
  EXPECT_EQ(Bytes(TString(u"\u00E9\U0001F600")), "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(Bytes(TString(static_cast<const char16_t*>(nullptr))), "<null>");
  EXPECT_EQ(Bytes(TString(u"a\xD800")), "<null>");  // an unpaired surrogate has no UTF-8 form
  TString copy(TString("abc"));
  EXPECT_EQ(Bytes(copy), "abc");
  EXPECT_EQ(copy.GetCapacity(), 4u);
}

TEST(TString, ConvertedFormsFollowTheText) {
  TString s(u"caf\u00E9");
  const char16_t* wide = s.GetWideText();
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"caf\u00E9");
  EXPECT_EQ(s.GetWideText(), wide);  // cached
  // The edit must invalidate the cached wide form; otherwise the next call would return the text
  // without the '!'.
  s.AppendChar('!');
  ASSERT_NE(s.GetWideText(), nullptr);
  EXPECT_EQ(std::u16string(s.GetWideText()), u"caf\u00E9!");

  TString t("\xE2\x82\xAC \xC3\xA9 \xF0\x9F\x98\x80");  // euro, e acute, emoji
  // A character without a Latin-1 form gives one '?' for each UTF-16 unit: one for the euro, two
  // for the emoji.
  EXPECT_STREQ(t.GetLatin1Text(), "? \xE9 ??");
  EXPECT_STREQ(t.GetAsciiText(), "? ? ??");
  ASSERT_NE(t.GetUcs2Text(), nullptr);
  EXPECT_EQ(std::u16string(t.GetUcs2Text()), u"\u20AC \u00E9 \U0001F600");
  EXPECT_EQ(t.GetLatin1Text(), t.GetLatin1Text());

  TString null;
  EXPECT_EQ(null.GetWideText(), nullptr);
  EXPECT_EQ(null.GetLatin1Text(), nullptr);
  EXPECT_EQ(null.GetUcs2Text(), nullptr);
  TString bad;
  // 0xC3 starts a two-byte sequence, but '(' cannot continue it, so the converted forms are null.
  bad.Assign("\xC3(");  // not UTF-8 (Assign does not detect)
  EXPECT_EQ(bad.GetWideText(), nullptr);
  EXPECT_EQ(bad.GetAsciiText(), nullptr);
}

TEST(TString, AssignAppendAndCapacity) {
  TString s;
  s.Assign("abc");
  EXPECT_EQ(Bytes(s), "abc");
  EXPECT_EQ(s.GetCapacity(), 4u);
  s.Assign("x");  // fits: the block is kept
  EXPECT_EQ(s.GetCapacity(), 4u);
  s.Assign(nullptr);  // leaves the text
  EXPECT_EQ(Bytes(s), "x");
  s.Append("yz");
  EXPECT_EQ(Bytes(s), "xyz");
  EXPECT_EQ(s.GetCapacity(), 4u);
  // Three bytes, two more and the terminator need 6, so the block of 4 has to grow.
  s.Append("12");
  EXPECT_EQ(Bytes(s), "xyz12");
  EXPECT_EQ(s.GetCapacity(), 6u);
  s.Append(nullptr);
  // The source lies in the block being enlarged: 5 + 5 + 1 bytes do not fit in 6. The old text
  // must stay readable until it has been copied.
  s += s;  // appending itself
  EXPECT_EQ(Bytes(s), "xyz12xyz12");
  s.AppendChar('!');
  EXPECT_EQ(s.GetCapacity(), 12u);
  // Appending the terminator character changes nothing.
  s.AppendChar(0);
  EXPECT_EQ(Bytes(s), "xyz12xyz12!");
  s.ReserveBuffer(100);
  EXPECT_EQ(s.GetCapacity(), 100u);
  EXPECT_EQ(Bytes(s), "xyz12xyz12!");
  // A smaller request never shrinks the block; Clear is what gives it up.
  s.ReserveBuffer(10);
  EXPECT_EQ(s.GetCapacity(), 100u);
  s.Clear();
  EXPECT_EQ(Bytes(s), "<null>");
  EXPECT_EQ(s.GetCapacity(), 0u);

  TString a("one");
  TString b;
  a = b;  // the null text is assigned too
  EXPECT_EQ(Bytes(a), "<null>");
  a = "two";
  a = a;
  EXPECT_EQ(Bytes(a), "two");
  TString n;
  n.ReserveBuffer(8);
  // Reserving space turns a null text into an empty one.
  EXPECT_EQ(Bytes(n), "");
}

TEST(TString, FailedAllocationThrows) {
  TString s("abc");
  EXPECT_THROW(s.ReserveBuffer(UINT64_MAX / 2), QmuMallocException);
  // The failed request leaves the old text in place.
  EXPECT_EQ(Bytes(s), "abc");
}

TEST(TString, DeleteAndReplace) {
  struct Case {
    int start, count;
    std::string expected;
  };
  // A count past the end is clipped. A start that is negative or equal to the length deletes
  // nothing.
  const Case cases[] = {{1, 2, "adef"}, {4, 2, "abcd"}, {4, 99, "abcd"}, {0, 0, "abcdef"},
                        {6, 1, "abcdef"}, {-1, 1, "abcdef"}};
  for (const auto& c : cases) {
    TString s("abcdef");
    s.Delete(c.start, c.count);
    EXPECT_EQ(Bytes(s), c.expected) << c.start << "," << c.count;
  }
  TString cut("abcdef");
  cut.Delete(2, 10);
  // Two letters and the terminator: the capacity follows the shortened text here.
  EXPECT_EQ(cut.GetCapacity(), 3u);

  TString p("a/b/c");
  EXPECT_EQ(p.ToBackslashes(), 2);
  EXPECT_EQ(Bytes(p), "a\\b\\c");
  EXPECT_EQ(Bytes(TString("x/y").WithBackslashes()), "x\\y");
  // The terminator does not count as a character that can be replaced.
  EXPECT_EQ(p.ReplaceChar(0, 'x'), 0);
  EXPECT_EQ(TString().ReplaceChar('a', 'b'), 0);

  TString r("aXbXXc");
  EXPECT_EQ(r.Replace("X", "XX"), 3);  // no re-scan of inserted text
  EXPECT_EQ(Bytes(r), "aXXbXXXXc");
  // The search starts at byte 4 of "aXXbXXXXc", so the pairs at 4 and 6 go and the one at 1 stays.
  EXPECT_EQ(r.Replace("XX", "", 4), 2);
  EXPECT_EQ(Bytes(r), "aXXbc");
  EXPECT_EQ(r.Replace("", "y"), 0);
  EXPECT_EQ(r.Replace(nullptr, "y"), 0);
  EXPECT_EQ(r.Replace("longer than text", "y"), 0);
  EXPECT_EQ(TString().Replace("a", "b"), 0);
}

TEST(TString, FormatIntoAThousandBytes) {
  TString s("old");
  // %S takes UTF-16 and stores UTF-8; %p prints sixteen digits, padded with zeros and without
  // "0x".
  s.Format("%s-%d-%S-%p", "a", 42, u"\u00E9", reinterpret_cast<void*>(static_cast<uintptr_t>(0x10)));
  EXPECT_EQ(Bytes(s), "a-42-\xC3\xA9-0000000000000010");
  // 1,023 bytes is the longest result Format accepts. One more leaves the string as it was,
  // whereas FormatNew cuts the result to 1,023.
  const std::string fits(1023, 'x');
  s.Format("%s", fits.c_str());
  EXPECT_EQ(s.GetLength(), 1023);
  const std::string tooLong(1024, 'y');
  s.Format("%s", tooLong.c_str());
  EXPECT_EQ(Bytes(s), fits);  // keeps the previous bytes
  EXPECT_EQ(Bytes(TString::FormatNew("%d %s", 5, "caf\xE9")), "5 caf\xC3\xA9");
  EXPECT_EQ(TString::FormatNew("%s", tooLong.c_str()).GetLength(), 1023);
}

TEST(TString, Comparisons) {
  TString null;
  TString empty("");
  TString a("a");
  EXPECT_EQ(null.Compare("a"), -1);
  EXPECT_EQ(a.Compare(nullptr), 1);
  EXPECT_EQ(a.Compare("a"), 0);
  EXPECT_EQ(a.Compare("b"), -1);
  // 0xC3 sorts after 'z' only as an unsigned byte; as a signed char it would be negative and sort
  // first.
  EXPECT_EQ(TString("\xC3\xA9").Compare("z"), 1);  // unsigned bytes
  EXPECT_EQ(TString("ABC").CompareNoCase("abd"), -1);
  EXPECT_EQ(TString("ABC").CompareNoCase("abc"), 0);
  EXPECT_EQ(null.CompareNoCase("x"), -1);
  EXPECT_EQ(a.CompareNoCase(nullptr), 1);
  EXPECT_TRUE(null == empty);
  EXPECT_TRUE(empty == static_cast<const char*>(nullptr));
  EXPECT_TRUE(a == "a");
  EXPECT_TRUE(a != "ab");
  EXPECT_FALSE(a == empty);
  EXPECT_TRUE(null < a);
  // Null and empty compare equal, so neither may be less than the other. The map below needs this
  // ordering to treat them as one key.
  EXPECT_FALSE(null < empty);
  EXPECT_FALSE(empty < null);
  EXPECT_FALSE(a < null);
  EXPECT_TRUE(TString("ab") < TString("b"));
  EXPECT_TRUE(TString("z") < TString("\xC3\xA9"));

  std::map<TString, int> byName;
  byName[TString("b")] = 2;
  byName[TString("a")] = 1;
  byName[TString()] = 0;
  byName[TString("")] = 5;  // the same key as the null text
  ASSERT_EQ(byName.size(), 3u);
  // The fourth insertion found the null key and replaced its 0 with 5.
  EXPECT_EQ(byName.begin()->second, 5);
}

TEST(TString, SearchAndPieces) {
  TString s("abcabc");
  EXPECT_EQ(s.FindChar('b'), 1);
  EXPECT_EQ(s.FindChar('b', 2), 4);
  EXPECT_EQ(s.FindChar('b', 6), -1);
  EXPECT_EQ(s.FindChar('z'), -1);
  EXPECT_EQ(s.Find("ca"), 2);
  EXPECT_EQ(s.Find("abc", 1), 3);
  EXPECT_EQ(s.Find("abcd", 3), -1);
  EXPECT_EQ(s.Find(nullptr), -1);
  EXPECT_EQ(TString().Find("a"), -1);
  EXPECT_EQ(s.ReverseFindChar('a'), 3);
  // With 3, the match at index 3 itself is left out and the one at 0 is found.
  EXPECT_EQ(s.ReverseFindChar('a', 3), 0);
  EXPECT_EQ(s.ReverseFindChar('a', 6), -1);
  EXPECT_EQ(s.ReverseFindChar('z'), -1);
  EXPECT_EQ(s.ReverseFindChar(0), -1);

  EXPECT_EQ(Bytes(s.Left(2)), "ab");
  EXPECT_EQ(Bytes(s.Left(9)), "abcabc");
  EXPECT_EQ(Bytes(s.Right(2)), "bc");
  EXPECT_EQ(Bytes(s.Right(6)), "abcabc");
  EXPECT_EQ(Bytes(s.Mid(1, 3)), "bca");
  EXPECT_EQ(Bytes(s.Mid(4, 10)), "bc");
  // A start past the end gives an empty text, not a null one.
  EXPECT_EQ(Bytes(s.Mid(9, 1)), "");
  // Pieces are raw bytes: no encoding detection on a cut character.
  EXPECT_EQ(Bytes(TString("\xC3\xA9").Left(1)), "\xC3");

  // Each separator ends a piece, even beside another or at the end, so three separators give four
  // pieces.
  const std::vector<TString> parts = TString("a;;b;").Split(";");
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(Bytes(parts[0]), "a");
  EXPECT_EQ(Bytes(parts[1]), "");
  EXPECT_EQ(Bytes(parts[2]), "b");
  EXPECT_EQ(Bytes(parts[3]), "");
  EXPECT_EQ(TString("a::b").Split("::").size(), 2u);
  EXPECT_TRUE(TString("a").Split("").empty());
}

TEST(TString, ToInt) {
  bool ok = false;
  EXPECT_EQ(TString(" 42x").ToInt(&ok), 42);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TString("-7").ToInt(), -7);
  // Failure returns -1, which is also a valid number, so only the flag tells the two apart. The
  // flag may be omitted, as above.
  EXPECT_EQ(TString("x").ToInt(&ok), -1);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TString().ToInt(&ok), -1);
  EXPECT_FALSE(ok);
}

TEST(TString, Concatenation) {
  const TString a("ab");
  const TString null;
  EXPECT_EQ(Bytes(a + TString("cd")), "abcd");
  EXPECT_EQ(Bytes(null + a), "ab");
  EXPECT_EQ(Bytes(a + null), "ab");
  EXPECT_EQ(Bytes(a + "\xE9"), "ab\xE9");    // joined as it is
  // With nothing on the left, the right operand goes through encoding detection as in
  // construction: 0xE9 is read as Latin-1 and becomes two bytes. An empty operand behaves the same
  // way in the next check.
  EXPECT_EQ(Bytes(null + "\xE9"), "\xC3\xA9");  // detected
  EXPECT_EQ(Bytes("\xE9" + TString("")), "\xC3\xA9");
  EXPECT_EQ(Bytes("x" + a), "xab");
  EXPECT_EQ(Bytes(a + static_cast<const char*>(nullptr)), "ab");
}

}  // namespace

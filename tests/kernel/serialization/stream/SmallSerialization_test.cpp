// Identifier key texts and name extensions.
#include <gtest/gtest.h>

#include <string>

#include "serialization/stream/QmSmallSerialization.h"

namespace {
// A null result becomes an empty string, which the non-empty check in the key test then reports.
std::u16string Text(const uint32_t key[6]) {
  QmString out;
  MakeIdentifierKeyText(key, out);
  return out.IsNull() ? std::u16string() : std::u16string(out.GetText());
}
}  // namespace

TEST(SmallSerialization, KeyTextsTellKeysApart) {
  const uint32_t a[6] = {1, 2, 3, 4, 5, 6};
  // A separate array with equal values, so that equal texts must come from the words and not from
  // the address of the key.
  const uint32_t sameAsA[6] = {1, 2, 3, 4, 5, 6};
  const uint32_t lastWord[6] = {1, 2, 3, 4, 5, 7};
  const uint32_t big[6] = {0xFFFFFFFFu, 0x80000000u, 0, 0x12345678u, 0, 0xFFFFFFFFu};
  const uint32_t zero[6] = {0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Text(a), Text(sameAsA));
  EXPECT_NE(Text(a), Text(lastWord));
  EXPECT_NE(Text(big), Text(zero));
  EXPECT_NE(Text(zero), Text(a));
  for (const uint32_t* key : {a, lastWord, big, zero}) {
    const std::u16string t = Text(key);
    ASSERT_FALSE(t.empty());
    // The text has an even number of digits, and the loop below accepts lower-case hexadecimal
    // digits only.
    EXPECT_EQ(t.size() % 2, 0u);
    for (char16_t c : t) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << char(c);
  }
}

TEST(SmallSerialization, NameExtension) {
  struct Case {
    const char16_t* name;
    const char16_t* path;
    const char16_t* expected;
  };
  // The result is the name followed by what comes after the last dot of the path, without the dot:
  // "part" and "a.b.CATPart" give "partCATPart". An empty name or a path without a dot gives an
  // empty text, while a path ending in a dot adds nothing to the name.
  const Case cases[] = {
      {u"part", u"C:\\models\\a.b.CATPart", u"partCATPart"},
      {u"part", u"/x/model.prt", u"partprt"},
      {u"part", u"noextension", u""},
      {u"", u"a.prt", u""},
      {u"part", u"", u""},
      {u"part", u"trailing.", u"part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
    // The old text must be replaced in every case, also where the expected result is empty.
    QmString out(u"old");
    AppendNameExtension(out, QmString(c.name), QmString(c.path));
    EXPECT_EQ(out.Compare(c.expected), 0);
  }
}

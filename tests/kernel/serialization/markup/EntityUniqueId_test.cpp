// Unique-id texts of entity names: decoding one id, reading the ids after
// the last dot of a node name, and rewriting the identifier word they hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "model/QmFileStructure.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmPolyBrepModel.h"
#include "serialization/markup/QmEntityUniqueId.h"
#include "serialization/prc/QmPRCFileWriteData.h"
#include "serialization/stream/QmEntityRegistrationTable.h"
#include "serialization/stream/QmNodeName.h"

namespace {

// A null text becomes an empty string here, so comparisons made through this helper cannot tell a
// null QmString from an empty one.
std::u16string Text(const QmString& text) { return text.GetText() != nullptr ? text.GetText() : u""; }

// Only the first and last identifier words vary between the test references. The last one, index 3
// of m_auiWords, is the word that SetUniqueIdSuffixWord replaces in the third test.
QmPRCEntityReference Reference(uint32_t w0, uint32_t w3, uint32_t type, uint32_t id) {
  QmPRCEntityReference r;
  r.m_oFileStructure = QmPRCIdentifier(w0, 0x2222, 0x333333, w3);
  r.m_uiType = type;
  r.m_uiId = id;
  return r;
}

// Flattens a reference to decimal text so that two can be compared, and printed on failure, as
// plain strings. kA gives "17:8738:3355443:1145324612:502:7": the identifier words, then type,
// then id.
std::string Describe(const QmPRCEntityReference& r) {
  std::string out;
  for (uint32_t w : r.m_oFileStructure.m_auiWords) out += std::to_string(w) + ":";
  return out + std::to_string(r.m_uiType) + ":" + std::to_string(r.m_uiId);
}

// The brackets keep count and order visible in one comparison; an empty list gives an empty
// string, which is what the failing rows expect.
std::string Describe(const std::vector<QmPRCEntityReference>& list) {
  std::string out;
  for (const QmPRCEntityReference& r : list) out += "[" + Describe(r) + "]";
  return out;
}

// Expected texts come from the encoder itself, so the tests check that decoding and rewriting
// agree with it rather than fixing the spelling of an id.
std::u16string Id(const QmPRCEntityReference& r) { return Text(EntityUniqueIdText(r)); }

std::u16string Upper(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'f') c = static_cast<char16_t>(c - u'a' + u'A');
  return s;
}

// kA and kB differ in both varying words, in type and in id, so mixing up two ids shows. kB also
// brings hexadecimal letters and the largest 32-bit id.
const QmPRCEntityReference kA = Reference(0x11, 0x44444444, 502, 7);
const QmPRCEntityReference kB = Reference(0xABCDEF01, 3, 310, 0xFFFFFFFFu);

}  // namespace

TEST(EntityUniqueId, DecodeOneId) {
  const std::u16string a = Id(kA), b = Id(kB);
  // The rows below rely on an even length: adding one digit must make the text odd, and removing
  // two characters must take away one whole pair.
  ASSERT_EQ(a.size() % 2, 0u);
  struct Case {
    const char* what;
    std::u16string text;
    // Characters consumed by the first id, or kQmUniqueIdFailed.
    uint32_t used;
    std::string record;
  };
  // Decoding stops after one id but still looks at the whole text: a valid id followed by "zz"
  // fails, while one followed by a second id succeeds and reports only the first one's length. The
  // separator row inserts "-0", two characters, so that the total stays even and the failure must
  // come from the character and not from the length.
  const Case cases[] = {
      {"an id", a, static_cast<uint32_t>(a.size()), Describe(kA)},
      {"upper-case digits", Upper(a), static_cast<uint32_t>(a.size()), Describe(kA)},
      {"two ids: the first one's characters", a + b, static_cast<uint32_t>(a.size()), Describe(kA)},
      {"the second id alone", b, static_cast<uint32_t>(b.size()), Describe(kB)},
      {"odd length", a + u"0", kQmUniqueIdFailed, ""},
      {"a pair that is not hexadecimal", a + u"zz", kQmUniqueIdFailed, ""},
      {"a separator inside", a + u"-0" + b, kQmUniqueIdFailed, ""},
      {"cut short", a.substr(0, a.size() - 2), kQmUniqueIdFailed, ""},
      {"empty", u"", kQmUniqueIdFailed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmPRCEntityReference out;
    EXPECT_EQ(DecodeEntityUniqueId(out, QmString(c.text.c_str())), c.used);
    // The record is compared only after a success; failing rows say nothing about what the output
    // holds.
    if (c.used != kQmUniqueIdFailed) {
      EXPECT_EQ(Describe(out), c.record);
    }
  }
  QmPRCEntityReference out;
  EXPECT_EQ(DecodeEntityUniqueId(out, QmString()), kQmUniqueIdFailed) << "a null text";
}

// Success needs just one readable id after the last dot. A second id that is cut short or followed
// by more is dropped while the first is kept, so callers must look at how many records came back
// and not only at the result.
TEST(EntityUniqueId, ParseTheIdsOfAName) {
  const std::u16string a = Id(kA), b = Id(kB);
  struct Case {
    const char* what;
    std::u16string name;
    bool ok;
    std::string records;
    std::u16string base;
  };
  // The row with two joined ids yields just the first one. That form belongs to
  // SetUniqueIdSuffixWord, which in turn refuses the separated form read here.
  const Case cases[] = {
      {"one id", u"node." + a, true, "[" + Describe(kA) + "]", u"node"},
      {"two ids, separated", u"wheel." + a + u"-" + b, true, "[" + Describe(kA) + "][" + Describe(kB) + "]", u"wheel"},
      {"any one separator character", u"wheel." + a + u"_" + b, true, "[" + Describe(kA) + "][" + Describe(kB) + "]",
       u"wheel"},
      {"upper case", u"node." + Upper(a) + u"-" + Upper(b), true, "[" + Describe(kA) + "][" + Describe(kB) + "]",
       u"node"},
      {"dots in the name", u"a.b." + a, true, "[" + Describe(kA) + "]", u"a.b"},
      {"the second id followed by more", u"node." + a + u"-" + b + u"ff", true, "[" + Describe(kA) + "]", u"node"},
      {"the second id cut short", u"node." + a + u"-" + b.substr(0, b.size() - 2), true, "[" + Describe(kA) + "]",
       u"node"},
      {"two ids without separator: one is skipped", u"node." + a + b, true, "[" + Describe(kA) + "]", u"node"},
      {"no dot", a, false, "", u""},
      {"nothing after the dot", u"node.", false, "", u""},
      {"no id after the dot", u"node.zz" + a, false, "", u""},
      {"empty", u"", false, "", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<QmPRCEntityReference> records;
    // The preset text shows that a success really replaces the base name. After a failure the base
    // is not compared.
    QmString base(u"untouched");
    EXPECT_EQ(ParseEntityUniqueIdSuffix(QmString(c.name.c_str()), records, &base), c.ok);
    // Checked for failing rows too: a refused name must leave the list empty.
    EXPECT_EQ(Describe(records), c.records);
    if (c.ok) {
      EXPECT_EQ(Text(base), c.base);
    }
  }
  std::vector<QmPRCEntityReference> records;
  EXPECT_FALSE(ParseEntityUniqueIdSuffix(QmString(), records));
  // The base name argument is optional; leaving it out does not change the result.
  EXPECT_TRUE(ParseEntityUniqueIdSuffix(QmString((u"node." + a).c_str()), records)) << "without a base name";
}

TEST(EntityUniqueId, RewriteTheIdentifierWord) {
  const std::u16string a = Id(kA), b = Id(kB);
  // Copies with only word 3 changed; their encoded texts are the expected result of each rewrite.
  QmPRCEntityReference a2 = kA, b2 = kB;
  a2.m_oFileStructure.m_auiWords[3] = 0x1234;
  b2.m_oFileStructure.m_auiWords[3] = 0x1234;
  struct Case {
    const char* what;
    std::u16string name;
    bool ok;
    std::u16string expected;
  };
  // A rewrite covers every id of the name or none: with "ff" after the second id, even the valid
  // first id keeps its old word. Accepted ids are encoded afresh as a whole, which is why
  // upper-case digits come back in lower case.
  const Case cases[] = {
      {"one id", u"wheel." + a, true, u"wheel." + Id(a2)},
      {"two ids without separator", u"node." + a + b, true, u"node." + Id(a2) + Id(b2)},
      {"upper case is written again in lower case", u"node." + Upper(a), true, u"node." + Id(a2)},
      {"a separated name is not this form", u"node." + a + u"-" + b, false, u"node." + a + u"-" + b},
      {"more after the second id", u"node." + a + b + u"ff", false, u"node." + a + b + u"ff"},
      {"no dot", a, false, a},
      {"no id", u"node.zz", false, u"node.zz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmString name(c.name.c_str());
    EXPECT_EQ(SetUniqueIdSuffixWord(name, 0x1234), c.ok);
    EXPECT_EQ(Text(name), c.expected);
  }
}

// The names that the node names build read back as the references of
// their entities.
TEST(EntityUniqueId, NodeNamesReadBack) {
  QmCstPtr<QmFileStructure> structure(new QmFileStructure);
  QmPRCFileWriteData write;
  write.GetFileStructureInfo().SetFileStructure(structure.Get(), 0);
  write.GetFileStructureInfo().SetIdentifier(QmPRCIdentifier(0x11, 0x2222, 0x333333, 0x44444444));
  write.MakeNestedWriteData();
  QmCstPtr<QmPolyBrepModel> item(new QmPolyBrepModel);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  occurrence->SetName(QmString(u"wheel"));
  // Each entity gets the id that its registration returns, before any name is built or any
  // reference looked up. The casts give both pointers the one type that the braced list needs.
  for (QmPRCAllBase* e : {static_cast<QmPRCAllBase*>(item.Get()), static_cast<QmPRCAllBase*>(occurrence.Get())})
    SetPRCUniqueId(e, write.RegisterEntity(e));
  QmPRCEntityReference itemReference, occurrenceReference;
  // The references found in the write data serve as the expected values, so the ids in the names
  // are checked against an independent lookup.
  ASSERT_EQ(write.FindWrittenEntityIndex(item.Get(), itemReference), 0);
  ASSERT_EQ(write.FindWrittenEntityIndex(occurrence.Get(), occurrenceReference), 0);

  QmString separated, joined;
  // The last argument chooses the form: true puts a separator between the two ids, as the parser
  // needs, and false joins them, as the rewriter needs.
  ASSERT_EQ(QmNodeName::Build(item.Get(), occurrence.Get(), write, separated, true), 0);
  ASSERT_EQ(QmNodeName::Build(item.Get(), occurrence.Get(), write, joined, false), 0);
  std::vector<QmPRCEntityReference> records;
  QmString base;
  ASSERT_TRUE(ParseEntityUniqueIdSuffix(separated, records, &base));
  // The item's id comes first, then the occurrence's. The base name is "node" although the
  // occurrence is called "wheel".
  EXPECT_EQ(Describe(records), "[" + Describe(itemReference) + "][" + Describe(occurrenceReference) + "]");
  EXPECT_EQ(Text(base), u"node");

  // One call changes word 3 to 9 in both ids; the other words, the types and the entity ids must
  // stay as they were.
  ASSERT_TRUE(SetUniqueIdSuffixWord(joined, 9));
  QmPRCEntityReference item9 = itemReference, occurrence9 = occurrenceReference;
  item9.m_oFileStructure.m_auiWords[3] = 9;
  occurrence9.m_oFileStructure.m_auiWords[3] = 9;
  EXPECT_EQ(Text(joined), u"node." + Id(item9) + Id(occurrence9));
}

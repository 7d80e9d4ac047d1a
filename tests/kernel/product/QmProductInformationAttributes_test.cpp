// The reserved attributes that carry an occurrence's product information
// in a PRC stream: written from the information that applies, read back
// into the occurrence's own information and removed.
#include "product/QmProductInformationAttributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "support/QmStringText.h"

namespace {

using qm::test::Text;

// Carries a title but no values; tests that need values add them afterwards.
QmModellerAttribute Titled(const char16_t* title) {
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(title));
  return attribute;
}

// Counts instead of just finding, so that a reserved attribute written twice is noticed. An
// occurrence without an attribute list gives 0.
uint32_t CountTitled(const QmProductOccurrence& occurrence, const char16_t* title) {
  const QmArrayOfModellerAttributes* attributes = occurrence.FindAttributes();
  uint32_t count = 0;
  for (uint32_t i = 0; attributes != nullptr && i < attributes->GetCount(); ++i) {
    QmString shown;
    if (attributes->GetAt(i).GetTitle(shown).Compare(title) == 0) ++count;
  }
  return count;
}

// The path holds a character outside ASCII so that the conversion to the stored text and back is
// exercised. The size, the time and the two texts are distinct values that can be recognised after
// reading.
QmProductInformationGeneric* FileInformation() {
  auto* information = new QmProductInformationGeneric;
  information->AssignFilePath(QmString(u"parts/b\u00e9nch.prt"));
  information->m_uFileSize = 4096;
  information->m_uFileTime = 1234567;
  information->m_aStrings = {QmString(u"first"), QmString(u"second")};
  return information;
}

TEST(ProductInformationAttributes, WrittenFromTheInformationAndReadBack) {
  QmCstPtr<QmProductOccurrence> source(new QmProductOccurrence);
  source->SetProductInformation(FileInformation());
  // Earlier reserved attributes are replaced, others kept.
  AddModellerAttribute(source.Get(), Titled(kQmProductInformationAttributeTitle));
  AddModellerAttribute(source.Get(), Titled(u"Material"));
  ASSERT_EQ(WriteProductInformationAttributes(*source), 0);
  // The second write must replace what the first one left: the counts below stay at 1 for each
  // reserved title, and the unrelated attribute survives.
  ASSERT_EQ(WriteProductInformationAttributes(*source), 0);
  EXPECT_EQ(CountTitled(*source, kQmProductInformationAttributeTitle), 1u);
  EXPECT_EQ(CountTitled(*source, kQmProductTextualInformationAttributeTitle), 1u);
  EXPECT_EQ(CountTitled(*source, u"Material"), 1u);

  const QmModellerAttribute* file =
      FindModellerAttributeByTitle(source.Get(), QmString(kQmProductInformationAttributeTitle));
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->GetValueCount(), 3u);
  // The stored path is UTF-8, so U+00E9 becomes the two bytes C3 A9. The values come in the order
  // path, size, time.
  EXPECT_STREQ(file->GetValue(0).GetString(), "parts/b\xc3\xa9nch.prt");
  EXPECT_EQ(file->GetValue(1).GetInteger(), 4096);
  EXPECT_EQ(file->GetValue(2).GetValueType(), kQmAttributeInteger);

  // The attributes travel with the occurrence (a copy of them stands for
  // the stream) to an occurrence whose information knows nothing yet.
  QmCstPtr<QmProductOccurrence> read(new QmProductOccurrence);
  // The empty information has to be there before reading, because values are only read into an
  // information that the occurrence owns.
  read->SetProductInformation(new QmProductInformationGeneric);
  const QmArrayOfModellerAttributes* attributes = source->FindAttributes();
  for (uint32_t i = 0; i < attributes->GetCount(); ++i) AppendModellerAttribute(read.Get(), attributes->GetAt(i));
  ASSERT_EQ(ReadProductInformationAttributes(*read), 0);
  const QmProductInformation& got = *read->GetProductInformation();
  EXPECT_EQ(Text(got.GetFilePath()), u"parts/b\u00e9nch.prt");
  EXPECT_EQ(got.GetFileSize(), 4096u);
  EXPECT_EQ(got.GetFileTime(), 1234567u);
  ASSERT_EQ(got.m_aStrings.size(), 2u);
  EXPECT_EQ(Text(got.m_aStrings[1]), u"second");
  // Reading uses the reserved attributes up: both are removed once their values are in the
  // information, while the foreign one stays.
  EXPECT_EQ(CountTitled(*read, kQmProductInformationAttributeTitle), 0u);
  EXPECT_EQ(CountTitled(*read, kQmProductTextualInformationAttributeTitle), 0u);
  EXPECT_EQ(CountTitled(*read, u"Material"), 1u);
}

// Writing and reading look for the information differently. Writing accepts the one inherited from
// the prototype, whereas reading returns -1 for the same instance and leaves the attribute where
// it is.
TEST(ProductInformationAttributes, TheInformationOfThePrototypeApplies) {
  QmCstPtr<QmProductOccurrence> prototype(new QmProductOccurrence);
  prototype->SetProductInformation(FileInformation());
  QmCstPtr<QmProductOccurrence> instance(new QmProductOccurrence);
  instance->SetPrototype(prototype.Get());
  ASSERT_EQ(WriteProductInformationAttributes(*instance), 0);
  EXPECT_EQ(CountTitled(*instance, kQmProductInformationAttributeTitle), 1u);
  // Reading needs an information of the occurrence's own.
  EXPECT_EQ(ReadProductInformationAttributes(*instance), -1);
  EXPECT_EQ(CountTitled(*instance, kQmProductInformationAttributeTitle), 1u);

  // With no information on the occurrence or on a prototype, writing fails and must not leave an
  // empty attribute list behind.
  QmCstPtr<QmProductOccurrence> bare(new QmProductOccurrence);
  EXPECT_EQ(WriteProductInformationAttributes(*bare), -1);
  EXPECT_EQ(bare->FindAttributes(), nullptr);
}

// A value is taken only if its type fits the member it is meant for. Text 77 does not replace the
// size 4096 and integer 5 does not replace the path, yet the time 99 in the same attribute is
// taken and the call still returns 0.
TEST(ProductInformationAttributes, ValuesOfAnotherTypeLeaveTheMembers) {
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmProductInformationGeneric* information = FileInformation();
  occurrence->SetProductInformation(information);
  QmModellerAttribute file = Titled(kQmProductInformationAttributeTitle);
  file.AddString("77");  // a size stored as text
  // Values are matched by title, not by position: here the size comes first, where the writer puts
  // the path. Matching by position would turn 77 into the path.
  file.GetValue(0).SetTitle(QmString(u"FileSize"));
  file.AddInteger(5);  // a path stored as an integer
  file.GetValue(1).SetTitle(QmString(u"FilePath"));
  file.AddInteger(99);
  file.GetValue(2).SetTitle(QmString(u"FileModificationTime"));
  AddModellerAttribute(occurrence.Get(), file);
  ASSERT_EQ(ReadProductInformationAttributes(*occurrence), 0);
  EXPECT_EQ(information->GetFileSize(), 4096u);
  EXPECT_EQ(Text(information->GetFilePath()), u"parts/b\u00e9nch.prt");
  EXPECT_EQ(information->GetFileTime(), 99u);
  // No textual attribute: the text list stays; the emptied attribute entry
  // is gone.
  EXPECT_EQ(information->m_aStrings.size(), 2u);
  EXPECT_EQ(occurrence->FindAttributes(), nullptr);
}

// Occurrences chained through their prototypes, read all at once, give
// what one read after the other in the same order gives: the same values
// taken (also from a prototype's attributes, the first time), the same
// attributes left.
TEST(ProductInformationAttributes, ABatchReadsAsOneOccurrenceAfterTheOther) {
  constexpr int kCount = 6;
  // Describes one chain in which occurrence i has occurrence i + 1 as prototype; each string in
  // own lists what that occurrence starts with.
  struct Chain {
    // Per occurrence: 'f' file attribute, 't' textual one, 'm' another one,
    // 'i' an information of its own.
    const char* own[kCount];
    int circleTo;  // the last one's prototype (-1: none)
    // The indices in the order in which the occurrences are read. It matters because a read
    // removes attributes that a later read could have used.
    std::vector<int> order;
  };
  // The first two cases share a chain and differ only in order. With the attributes at index 5,
  // reading from 0 has to go through all the prototypes, while reading from 5 finds them at once.
  const struct {
    const char* what;
    Chain chain;
  } cases[] = {
      {"attributes at the end, read from the first", {{"i", "i", "i", "i", "i", "ift"}, -1, {0, 1, 2, 3, 4, 5}}},
      {"attributes at the end, read from the last", {{"i", "i", "i", "i", "i", "ift"}, -1, {5, 4, 3, 2, 1, 0}}},
      {"attributes along the chain", {{"if", "i", "itm", "", "ift", "im"}, -1, {3, 0, 5, 1, 4, 2}}},
      {"a holder that keeps other attributes", {{"i", "i", "iftm", "i", "i", "i"}, -1, {0, 1, 2, 3, 4, 5}}},
      {"a circle without attributes", {{"i", "i", "i", "i", "i", "i"}, 2, {0, 1, 2, 3, 4, 5}}},
      {"a circle with attributes", {{"i", "i", "i", "if", "i", "it"}, 2, {4, 0, 2, 1, 5, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Called twice per case to get two equal but separate chains, since reading changes both the
    // information and the attributes.
    auto build = [&c](std::vector<QmCstPtr<QmProductOccurrence>>& o) {
      // All occurrences exist before any is linked, because each one points forward to the next.
      for (int i = 0; i < kCount; ++i) o.emplace_back(new QmProductOccurrence);
      for (int i = 0; i < kCount; ++i) {
        const std::string own = c.chain.own[i];
        if (i + 1 < kCount) o[i]->SetPrototype(o[i + 1].Get());
        if (own.find('i') != std::string::npos) o[i]->SetProductInformation(new QmProductInformationGeneric);
        if (own.find('f') != std::string::npos) {
          QmModellerAttribute file = Titled(kQmProductInformationAttributeTitle);
          // The index becomes part of the value, so path3 tells that a path came from occurrence 3
          // and a mix-up between holders is visible.
          file.AddString(("path" + std::to_string(i)).c_str());
          file.GetValue(0).SetTitle(QmString(u"FilePath"));
          AddModellerAttribute(o[i].Get(), file);
        }
        if (own.find('t') != std::string::npos) {
          QmModellerAttribute texts = Titled(kQmProductTextualInformationAttributeTitle);
          texts.AddString(("text" + std::to_string(i)).c_str());
          AddModellerAttribute(o[i].Get(), texts);
        }
        if (own.find('m') != std::string::npos) AddModellerAttribute(o[i].Get(), Titled(u"Material"));
      }
      // Closes the circle: with circleTo 2 the prototypes run 2, 3, 4, 5 and back to 2, with 0 and
      // 1 leading into it. Both ways of reading have to come to an end on it.
      if (c.chain.circleTo >= 0) o[kCount - 1]->SetPrototype(o[static_cast<std::size_t>(c.chain.circleTo)].Get());
    };
    std::vector<QmCstPtr<QmProductOccurrence>> one, all;
    build(one);
    build(all);
    // The results are not checked, since an occurrence without its own information, such as index
    // 3 in the third case, cannot be read into. What counts is the state left behind.
    for (int i : c.chain.order) ReadProductInformationAttributes(*one[static_cast<std::size_t>(i)]);
    std::vector<QmProductOccurrence*> batch;
    for (int i : c.chain.order) batch.push_back(all[static_cast<std::size_t>(i)].Get());
    ReadProductInformationAttributes(batch);
    for (int i = 0; i < kCount; ++i) {
      SCOPED_TRACE(i);
      const QmProductOccurrence& a = *one[static_cast<std::size_t>(i)];
      const QmProductOccurrence& b = *all[static_cast<std::size_t>(i)];
      // Asserted, not just expected, because the block below uses both pointers after testing only
      // one.
      ASSERT_EQ(a.GetProductInformation() != nullptr, b.GetProductInformation() != nullptr);
      if (a.GetProductInformation() != nullptr) {
        EXPECT_EQ(Text(a.GetProductInformation()->GetFilePath()), Text(b.GetProductInformation()->GetFilePath()));
        EXPECT_EQ(a.GetProductInformation()->m_aStrings.size(), b.GetProductInformation()->m_aStrings.size());
      }
      for (const char16_t* title :
           {kQmProductInformationAttributeTitle, kQmProductTextualInformationAttributeTitle, u"Material"})
        EXPECT_EQ(CountTitled(a, title), CountTitled(b, title));
      // CountTitled gives 0 for an empty list and for no list alike, so this compares whether a
      // list exists at all. The qualified call picks QmStep's own version of the lookup.
      EXPECT_EQ(a.QmStep::FindAttributes() != nullptr, b.QmStep::FindAttributes() != nullptr);
    }
    // Cuts the prototype links while the vectors still hold every occurrence, so that the members
    // of a circle are not left holding one another.
    for (std::vector<QmCstPtr<QmProductOccurrence>>* set : {&one, &all})
      for (QmCstPtr<QmProductOccurrence>& o : *set) o->SetPrototype(nullptr);
  }
}

}  // namespace

// The reserved attributes that carry an occurrence's product information
// in a PRC stream: written from the information that applies, read back
// into the occurrence's own information and removed.
#include "product/QmProductInformationAttributes.h"

#include <gtest/gtest.h>

#include <string>

#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "support/QmStringText.h"

namespace {

using qm::test::Text;

QmModellerAttribute Titled(const char16_t* title) {
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(title));
  return attribute;
}

uint32_t CountTitled(const QmProductOccurrence& occurrence, const char16_t* title) {
  const QmArrayOfModellerAttributes* attributes = occurrence.FindAttributes();
  uint32_t count = 0;
  for (uint32_t i = 0; attributes != nullptr && i < attributes->GetCount(); ++i) {
    QmString shown;
    if (attributes->GetAt(i).GetTitle(shown).Compare(title) == 0) ++count;
  }
  return count;
}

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
  ASSERT_EQ(WriteProductInformationAttributes(*source), 0);
  EXPECT_EQ(CountTitled(*source, kQmProductInformationAttributeTitle), 1u);
  EXPECT_EQ(CountTitled(*source, kQmProductTextualInformationAttributeTitle), 1u);
  EXPECT_EQ(CountTitled(*source, u"Material"), 1u);

  const QmModellerAttribute* file =
      FindModellerAttributeByTitle(source.Get(), QmString(kQmProductInformationAttributeTitle));
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->GetValueCount(), 3u);
  EXPECT_STREQ(file->GetValue(0).GetString(), "parts/b\xc3\xa9nch.prt");
  EXPECT_EQ(file->GetValue(1).GetInteger(), 4096);
  EXPECT_EQ(file->GetValue(2).GetValueType(), kQmAttributeInteger);

  // The attributes travel with the occurrence (a copy of them stands for
  // the stream) to an occurrence whose information knows nothing yet.
  QmCstPtr<QmProductOccurrence> read(new QmProductOccurrence);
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
  EXPECT_EQ(CountTitled(*read, kQmProductInformationAttributeTitle), 0u);
  EXPECT_EQ(CountTitled(*read, kQmProductTextualInformationAttributeTitle), 0u);
  EXPECT_EQ(CountTitled(*read, u"Material"), 1u);
}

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

  QmCstPtr<QmProductOccurrence> bare(new QmProductOccurrence);
  EXPECT_EQ(WriteProductInformationAttributes(*bare), -1);
  EXPECT_EQ(bare->FindAttributes(), nullptr);
}

TEST(ProductInformationAttributes, ValuesOfAnotherTypeLeaveTheMembers) {
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmProductInformationGeneric* information = FileInformation();
  occurrence->SetProductInformation(information);
  QmModellerAttribute file = Titled(kQmProductInformationAttributeTitle);
  file.AddString("77");  // a size stored as text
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

}  // namespace

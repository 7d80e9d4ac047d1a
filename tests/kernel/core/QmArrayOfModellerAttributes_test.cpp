// The modeller attributes of an entity: the kind-11000 entry, lookups,
// adding, removing, merging and the persistent identifier.
#include <gtest/gtest.h>

#include <cstring>

#include "base/QmString.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmStep.h"
#include "core/QmWideText.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgCountedPtr.h"

namespace {

QmModellerAttribute Attribute(const char16_t* title, int32_t value) {
  QmModellerAttribute a;
  a.SetTitle(QmString(title));
  a.AddInteger(value);
  return a;
}

QmgCountedPtr<QmStep> NewStep() { return QmgCountedPtr<QmStep>(new QmStep); }

TEST(QmArrayOfModellerAttributes, EntryDefaultsIdentityAndClone) {
  QmArrayOfModellerAttributes entry;
  EXPECT_EQ(entry.GetKind(), 11000u);
  EXPECT_EQ(entry.m_ucCloneFlag, 1);
  EXPECT_EQ(entry.m_ucWrittenFlag, 1);
  EXPECT_EQ(entry.GetType(), 1001002u);
  EXPECT_TRUE(entry.IsKindOf(1001002));
  EXPECT_FALSE(entry.IsKindOf(1000042));
  EXPECT_STREQ(entry.GetClassName(), "QmArrayOfModellerAttributes");
  entry.Append(Attribute(u"a", 1));
  entry.Append(Attribute(u"b", 2));
  QmgCountedPtr<QmgAdditionalData> clone(entry.Clone());
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetReferenceCount(), 1u);
  auto* copy = static_cast<QmArrayOfModellerAttributes*>(clone.Get());
  ASSERT_EQ(copy->GetCount(), 2u);
  EXPECT_EQ(copy->GetAt(1), entry.GetAt(1));
  EXPECT_EQ(copy->m_aAttributes.GetCapacity(), 2u);
}

TEST(QmArrayOfModellerAttributes, AddKeepsOneCopyAppendKeepsAll) {
  auto step = NewStep();
  EXPECT_EQ(step->GetAttributes(), nullptr);
  EXPECT_EQ(AddModellerAttribute(step.Get(), Attribute(u"a", 1)), 0u);
  EXPECT_EQ(AddModellerAttribute(step.Get(), Attribute(u"a", 1)), 0u);
  ASSERT_NE(step->GetAttributes(), nullptr);
  EXPECT_EQ(step->GetAttributes(), step->FindAttributes());
  EXPECT_EQ(step->GetAttributes()->GetCount(), 1u);
  // Same title, other value: both kept.
  AddModellerAttribute(step.Get(), Attribute(u"a", 2));
  EXPECT_EQ(step->GetAttributes()->GetCount(), 2u);
  AppendModellerAttribute(step.Get(), Attribute(u"a", 1));
  EXPECT_EQ(step->GetAttributes()->GetCount(), 3u);
  // One entry of kind 11000 holds them all.
  EXPECT_EQ(step->GetAdditionalData()->GetCount(), 1u);
  EXPECT_EQ(AddModellerAttribute(nullptr, Attribute(u"a", 1)), 200u);
}

TEST(QmArrayOfModellerAttributes, LookupsByStoredAndDisplayedTitle) {
  auto step = NewStep();
  AddModellerAttribute(step.Get(), Attribute(u"MiXed", 1));
  QmModellerAttribute key;
  key.SetTitleKey(4);  // shown as "Author", stored as the empty text
  key.AddInteger(2);
  AddModellerAttribute(step.Get(), key);

  QmModellerAttribute* found = FindModellerAttribute(step.Get(), u"MIXED");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetValue(0).GetInteger(), 1);
  EXPECT_EQ(FindModellerAttributeByTitle(static_cast<const QmStep*>(step.Get()), QmString(u"MIXED")), nullptr);
  EXPECT_EQ(FindModellerAttributeByTitle(step.Get(), QmString(u"MiXed")), found);
  EXPECT_EQ(FindModellerAttributeByTitle(static_cast<const QmStep*>(step.Get()), QmString(u"MiXed")), found);

  // The key title is found by the empty text only, and by its shown text.
  QmModellerAttribute* byEmpty = FindModellerAttribute(step.Get(), u"");
  ASSERT_NE(byEmpty, nullptr);
  EXPECT_EQ(byEmpty->GetValue(0).GetInteger(), 2);
  EXPECT_EQ(FindModellerAttribute(step.Get(), u"Author"), nullptr);
  EXPECT_EQ(FindModellerAttributeByTitle(step.Get(), QmString(u"Author")), byEmpty);
  EXPECT_EQ(FindModellerAttributeByTitle(step.Get(), QmString()), nullptr);

  auto bare = NewStep();
  EXPECT_EQ(FindModellerAttribute(bare.Get(), u"x"), nullptr);
  EXPECT_EQ(FindModellerAttribute(nullptr, u"x"), nullptr);
}

TEST(QmArrayOfModellerAttributes, ForeignEntryOfKind11000IsNotTakenForAttributes) {
  auto step = NewStep();
  QmgCountedPtr<QmgAdditionalDataBaseTypes> other(new QmgAdditionalDataBaseTypes(11000, 1, 1));
  step->AddAdditionalData(other.Get());
  EXPECT_EQ(step->GetAttributes(), nullptr);
  EXPECT_EQ(step->FindAttributes(), nullptr);
  EXPECT_EQ(RemoveModellerAttribute(step.Get(), Attribute(u"a", 1)), 0xFFFFFFFFu);
  // Adding creates a proper entry behind the foreign one.
  AddModellerAttribute(step.Get(), Attribute(u"a", 1));
  EXPECT_EQ(step->GetAdditionalData()->GetCount(), 2u);
}

TEST(QmArrayOfModellerAttributes, RemovePrunesEmptyEntryAndArray) {
  auto step = NewStep();
  EXPECT_EQ(RemoveModellerAttribute(step.Get(), Attribute(u"a", 1)), 0xFFFFFFFFu);
  AddModellerAttribute(step.Get(), Attribute(u"a", 1));
  AddModellerAttribute(step.Get(), Attribute(u"b", 2));
  AddModellerAttribute(step.Get(), Attribute(u"c", 3));
  // Not equal: nothing removed, still 0.
  EXPECT_EQ(RemoveModellerAttribute(step.Get(), Attribute(u"a", 9)), 0u);
  EXPECT_EQ(step->GetAttributes()->GetCount(), 3u);
  EXPECT_EQ(RemoveModellerAttribute(step.Get(), Attribute(u"a", 1)), 0u);
  QmArrayOfModellerAttributes* attributes = step->GetAttributes();
  ASSERT_EQ(attributes->GetCount(), 2u);
  EXPECT_EQ(attributes->GetAt(0), Attribute(u"b", 2));
  EXPECT_EQ(attributes->GetAt(1), Attribute(u"c", 3));

  // Another entry keeps the array alive after the attributes go.
  QmgCountedPtr<QmgAdditionalDataBaseTypes> other(new QmgAdditionalDataBaseTypes(10600, 1, 1));
  step->AddAdditionalData(other.Get());
  RemoveModellerAttribute(step.Get(), Attribute(u"b", 2));
  RemoveModellerAttribute(step.Get(), Attribute(u"c", 3));
  EXPECT_EQ(step->GetAttributes(), nullptr);
  ASSERT_NE(step->GetAdditionalData(), nullptr);
  EXPECT_EQ(step->GetAdditionalData()->GetCount(), 1u);

  auto lone = NewStep();
  AddModellerAttribute(lone.Get(), Attribute(u"a", 1));
  RemoveModellerAttribute(lone.Get(), Attribute(u"a", 1));
  EXPECT_EQ(lone->GetAdditionalData(), nullptr);
}

TEST(QmArrayOfModellerAttributes, MergeAppendsOrReplacesByTitle) {
  QmArrayOfModellerAttributes source, target, byTitle;
  source.Append(Attribute(u"a", 10));
  source.Append(Attribute(u"c", 30));
  target.Append(Attribute(u"a", 1));
  target.Append(Attribute(u"b", 2));
  byTitle.m_aAttributes = target.m_aAttributes;

  MergeModellerAttributes(source, target, false);
  ASSERT_EQ(target.GetCount(), 4u);
  EXPECT_EQ(target.GetAt(2), Attribute(u"a", 10));
  EXPECT_EQ(target.GetAt(3), Attribute(u"c", 30));

  MergeModellerAttributes(source, byTitle, true);
  ASSERT_EQ(byTitle.GetCount(), 3u);
  EXPECT_EQ(byTitle.GetAt(0), Attribute(u"a", 10));
  EXPECT_EQ(byTitle.GetAt(1), Attribute(u"b", 2));
  EXPECT_EQ(byTitle.GetAt(2), Attribute(u"c", 30));

  // Merging an array into itself doubles it.
  MergeModellerAttributes(source, source, false);
  ASSERT_EQ(source.GetCount(), 4u);
  EXPECT_EQ(source.GetAt(3), Attribute(u"c", 30));
}

TEST(QmArrayOfModellerAttributes, PersistentIdIsStoredAsUtf8Bytes) {
  auto step = NewStep();
  EXPECT_EQ(SetPersistentId(step.Get(), QmString()), 20u);
  EXPECT_EQ(SetPersistentId(step.Get(), QmString(u"")), 20u);
  EXPECT_EQ(step->GetAdditionalData(), nullptr);
  EXPECT_EQ(SetPersistentId(step.Get(), QmString(u"id\u00e9")), 0u);
  EXPECT_EQ(SetPersistentId(step.Get(), QmString(u"second")), 0u);
  QmgArrayOfAdditionalData* data = step->GetAdditionalData();
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->GetCount(), 2u);  // the first entry is not replaced
  auto* first = static_cast<QmgAdditionalDataBaseTypes*>(data->GetAt(0));
  EXPECT_EQ(first->GetKind(), 202u);
  EXPECT_EQ(first->m_ucCloneFlag, 1);
  EXPECT_EQ(first->m_ucWrittenFlag, 1);
  ASSERT_EQ(first->m_acCharacters.Count(), 4u);  // no terminator
  EXPECT_EQ(std::memcmp(first->m_acCharacters.Data(), "id\xc3\xa9", 4), 0);
}

TEST(QmArrayOfModellerAttributes, EntityCopiesCarryTheirAttributes) {
  auto step = NewStep();
  AddModellerAttribute(step.Get(), Attribute(u"a", 1));
  QmgCountedPtr<QmStep> copy(new QmStep(*step));
  ASSERT_NE(copy->GetAttributes(), nullptr);
  EXPECT_NE(copy->GetAttributes(), step->GetAttributes());
  EXPECT_EQ(copy->GetAttributes()->GetAt(0), Attribute(u"a", 1));
}

}  // namespace

/*
 * Checks what a new file structure contains, how its sections identify themselves, and how it
 * shares ownership of a root occurrence. It then follows the internal version number, which is
 * stored on an entity as a modeller attribute with a reserved title and later taken off again.
 * Modeller attributes live in an entity's additional data, so the version test looks them up there
 * through a helper and tells attributes apart by their first integer.
 */
#include "model/QmFileStructure.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttributeFunctions.h"
#include "model/QmModelFile.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"

namespace {

// Returns null both when the entity has no additional data at all and when the data has no entry
// of the modeller attribute kind. FindIndex reports the latter as 0xFFFFFFFF.
QmArrayOfModellerAttributes* Attributes(QmgObjectWithAdditionalData& entity) {
  QmgArrayOfAdditionalData* data = entity.GetAdditionalData();
  if (data == nullptr) return nullptr;
  const uint32_t i = data->FindIndex(kQmKindModellerAttributes);
  return i == 0xFFFFFFFFu ? nullptr : static_cast<QmArrayOfModellerAttributes*>(data->GetAt(i));
}

// The single integer lands at value index 0, which is where the version test reads it to recognise
// the attribute.
QmModellerAttribute Titled(const char16_t* title, int32_t value) {
  QmModellerAttribute a;
  a.SetTitle(QmString(title));
  a.AddInteger(value);
  return a;
}

}  // namespace

TEST(QmFileStructure, IdentifiersAndSections) {
  QmFileStructure fs;
  const uint32_t zero[4] = {0, 0, 0, 0};
  // An identifier is four 32-bit words, hence the 16 bytes compared here and below.
  EXPECT_EQ(std::memcmp(fs.GetFileStructureIdentifier(), zero, 16), 0);
  EXPECT_EQ(std::memcmp(fs.GetApplicationIdentifier(), kQmKernelApplicationId, 16), 0);
  // Words with the top bit set show that the full 32 bits are kept. Both identifiers receive the
  // same array and are read back separately.
  const uint32_t id[4] = {1, 0xDEADBEEF, 3, 0xFFFFFFFF};
  fs.SetFileStructureIdentifier(id);
  EXPECT_EQ(std::memcmp(fs.GetFileStructureIdentifier(), id, 16), 0);
  fs.SetApplicationIdentifier(id);
  EXPECT_EQ(std::memcmp(fs.GetApplicationIdentifier(), id, 16), 0);
  EXPECT_EQ(fs.m_uiValue, 1u);

  EXPECT_EQ(fs.GetGlobals()->GetOwner(), &fs);
  EXPECT_EQ(fs.GetTree()->GetOwner(), &fs);
  EXPECT_EQ(fs.GetTessellation()->GetOwner(), &fs);
  EXPECT_EQ(fs.GetGeometry()->GetOwner(), &fs);
  // The extra geometry has no owner, unlike the four sections before it, so code that walks from a
  // section to its file structure must allow for null.
  EXPECT_EQ(fs.GetExtraGeometry()->GetOwner(), nullptr);
  EXPECT_DOUBLE_EQ(fs.GetGlobals()->GetTessellationParameters().m_dDivisor, 600.0);

  // Same type id as the model file, told apart by class name.
  QmModelFile model;
  EXPECT_EQ(fs.GetType(), model.GetType());
  EXPECT_STREQ(fs.GetClassName(), "QmFileStructure");
  EXPECT_TRUE(fs.IsKindOf(1000047));
  EXPECT_TRUE(fs.IsKindOf(1000044));
  EXPECT_EQ(fs.GetPRCType(), 302u);
}

TEST(QmFileStructure, SectionIdentities) {
  struct Case {
    QmFileStructureSection* section;
    uint32_t id;
    uint32_t prc;
    const char* name;
  };
  QmFileStructure fs;
  // A section of the base class itself: it has PRC type 0, and its depth to 1000044 is 1 where the
  // derived sections need 2 steps.
  QmFileStructureSection bare;
  const Case cases[] = {
      {&bare, 1001700, 0, "QmFileStructureSection"},
      {fs.GetGlobals(), 1001701, 303, "QmFileStructureGlobals"},
      {fs.GetTree(), 1001702, 304, "QmFileStructureTree"},
      {fs.GetTessellation(), 1001703, 305, "QmFileStructureTessellation"},
      {fs.GetGeometry(), 1001704, 306, "QmFileStructureGeometry"},
      {fs.GetExtraGeometry(), 1001705, 307, "QmFileStructureExtraGeometry"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.section->GetType(), c.id) << c.name;
    EXPECT_STREQ(c.section->GetClassName(), c.name);
    EXPECT_EQ(c.section->GetPRCType(), c.prc) << c.name;
    EXPECT_TRUE(c.section->IsKindOf(1001700)) << c.name;
    EXPECT_TRUE(c.section->IsKindOf(1000044)) << c.name;
    EXPECT_FALSE(c.section->IsKindOf(1000047)) << c.name;
    EXPECT_EQ(c.section->GetKindOfDepth(c.id), 0u) << c.name;
    EXPECT_EQ(c.section->GetKindOfDepth(1000044), c.id == 1001700 ? 1u : 2u) << c.name;
    // 0xFFFFFFFF is the depth for a kind that is not in the chain, so it must not be compared as
    // if it were a number of steps.
    EXPECT_EQ(c.section->GetKindOfDepth(1000047), 0xFFFFFFFFu) << c.name;
  }
}

TEST(QmFileStructure, RootOccurrenceFromTheConstructor) {
  QmCstPtr<QmProductOccurrence> occurrence = new QmProductOccurrence();
  {
    QmFileStructure none{QmCstPtr<QmProductOccurrence>()};
    // A null occurrence is left out instead of being stored as a null element.
    EXPECT_EQ(none.GetRootOccurrences().GetCount(), 0u);
    QmFileStructure one(occurrence);
    ASSERT_EQ(one.GetRootOccurrences().GetCount(), 1u);
    EXPECT_EQ(one.GetRootOccurrences().GetAt(0), occurrence.Get());
    // One reference is the test's and one the file structure's. The inner block ends the second,
    // and the count returns to 1.
    EXPECT_EQ(occurrence->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(occurrence->GetReferenceCount(), 1u);
}

TEST(QmFileStructure, InternalVersionAttribute) {
  QmFileStructure fs;
  QmgObjectWithAdditionalData& globals = *fs.GetGlobals();
  QmPRCVersionRecord record;
  record.m_iInternalVersion = 8137;
  EXPECT_EQ(SetPRCInternalVersionAttribute(record, &globals), 0u);
  record.m_iInternalVersion = 8200;
  EXPECT_EQ(SetPRCInternalVersionAttribute(record, &globals), 0u);
  ASSERT_NE(Attributes(globals), nullptr);
  // The second call replaced the value 8137 with 8200 in the entry already present, so repeated
  // writes do not pile up attributes.
  ASSERT_EQ(Attributes(globals)->GetCount(), 1u);
  EXPECT_EQ(Attributes(globals)->GetAt(0).GetValue(0).GetInteger(), 8200);
  // A null entity is reported through the status 200, where the successful calls give 0.
  EXPECT_EQ(SetPRCInternalVersionAttribute(record, nullptr), 200u);

  // Two reserved entries among others: the second value wins, both go,
  // the others keep their order.
  QmModelFile model;
  AppendModellerAttribute(&model, Titled(u"first", 1));
  AppendModellerAttribute(&model, Titled(kQmPRCInternalVersionTitle, 10));
  AppendModellerAttribute(&model, Titled(u"middle", 2));
  AppendModellerAttribute(&model, Titled(kQmPRCInternalVersionTitle, 20));
  AppendModellerAttribute(&model, Titled(u"last", 3));
  QmPRCVersionRecord read;
  // The titles in order carry 1, 10, 2, 20 and 3. Reading front to back leaves 20 in the record,
  // and removing both reserved entries leaves 1, 2 and 3. The removal must not skip the entry that
  // moves up into a freed place.
  EXPECT_EQ(TakePRCInternalVersionAttribute(&model, read), 0u);
  EXPECT_EQ(read.m_iInternalVersion, 20);
  QmArrayOfModellerAttributes* left = Attributes(model);
  ASSERT_NE(left, nullptr);
  ASSERT_EQ(left->GetCount(), 3u);
  EXPECT_EQ(left->GetAt(0).GetValue(0).GetInteger(), 1);
  EXPECT_EQ(left->GetAt(1).GetValue(0).GetInteger(), 2);
  EXPECT_EQ(left->GetAt(2).GetValue(0).GetInteger(), 3);
  // Nothing to take: the record is unchanged.
  QmPRCVersionRecord untouched;
  // A value other than the default makes it visible that the call does not reset the record when
  // it finds no entry.
  untouched.m_iInternalVersion = 5;
  EXPECT_EQ(TakePRCInternalVersionAttribute(&model, untouched), 0u);
  EXPECT_EQ(untouched.m_iInternalVersion, 5);
  // Set for a write and taken again from an entity without attributes:
  // nothing is left on it, not even an empty attribute array.
  QmModelFile bare;
  EXPECT_EQ(SetPRCInternalVersionAttribute(record, &bare), 0u);
  QmPRCVersionRecord taken;
  EXPECT_EQ(TakePRCInternalVersionAttribute(&bare, taken), 0u);
  EXPECT_EQ(taken.m_iInternalVersion, 8200);
  EXPECT_EQ(bare.GetAdditionalDataConst(), nullptr);
}

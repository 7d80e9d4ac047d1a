// Publications: items registered with their targets' fathers, copies,
// unlinking, and the release of a set that forms count cycles with the
// entities it references (the leak checker watches every test).
#include "product/QmPublication.h"

#include <gtest/gtest.h>

#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmFatherList.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmPublicationLinkedItem.h"
#include "product/QmPublicationSet.h"
#include "product/QmStepExtendedEntityReference.h"
#include "representation/QmCoordinateSystem.h"
#include "support/QmFatherUses.h"

namespace {

using qm::test::FatherUses;

TEST(QmPublication, IdentitiesOfTheThreeClasses) {
  QmPublicationSet set;
  QmPublication publication(QmString(u"Faces"));
  QmPublicationLinkedItem item;
  EXPECT_EQ(set.GetType(), 1000591u);
  EXPECT_EQ(set.GetPRCType(), 313u);
  EXPECT_EQ(publication.GetType(), 1000590u);
  EXPECT_EQ(publication.GetPRCType(), 312u);
  EXPECT_STREQ(publication.GetClassName(), "QmPublication");
  EXPECT_EQ(QmString(publication.GetName()).Compare(u"Faces"), 0);
  EXPECT_EQ(item.GetType(), 1000592u);
  EXPECT_EQ(item.GetPRCType(), 314u);
  EXPECT_TRUE(item.IsKindOf(1000604));
  EXPECT_TRUE(item.IsKindOf(1000903));
  EXPECT_TRUE(item.IsKindOf(1000041));
}

TEST(QmPublication, ItemsRegisterThePublicationAsFather) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmCstPtr<QmPublication> publication(new QmPublication);
  QmCstPtr<QmPublicationLinkedItem> item(new QmPublicationLinkedItem(part.Get(), occurrence.Get()));

  EXPECT_EQ(publication->AddLinkedItem(nullptr), 0u);
  EXPECT_EQ(publication->GetLinkedItemCount(), 0u);
  EXPECT_EQ(publication->AddLinkedItem(item.Get()), 0u);
  EXPECT_EQ(publication->AddLinkedItem(item.Get()), 0u);  // twice: appended twice
  EXPECT_EQ(publication->GetLinkedItemCount(), 2u);
  EXPECT_EQ(FatherUses(part.Get(), publication.Get()), 2u);
  EXPECT_EQ(FatherUses(occurrence.Get(), publication.Get()), 2u);

  // An item without a referencable entity answers -1; the occurrence is
  // still recorded.
  QmCstPtr<QmPublicationLinkedItem> loose(new QmPublicationLinkedItem(nullptr, occurrence.Get()));
  EXPECT_EQ(publication->AddLinkedItem(loose.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(FatherUses(occurrence.Get(), publication.Get()), 3u);

  publication->UnlinkItems();
  for (uint32_t i = 0; i < publication->GetLinkedItemCount(); ++i) {
    EXPECT_EQ(publication->GetLinkedItem(i)->GetEntity(), nullptr);
    EXPECT_EQ(publication->GetLinkedItem(i)->GetOccurrence(), nullptr);
  }
  EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
  EXPECT_EQ(GetCyclicReferenceFathers(occurrence.Get()), nullptr);
  EXPECT_EQ(publication->GetReferenceCount(), 1u);
  EXPECT_EQ(part->GetReferenceCount(), 1u);
  EXPECT_THROW(publication->GetLinkedItem(3), QmStrongAssertFailed);
}

TEST(QmPublication, CopiesOwnNewItemsOnTheSameTargets) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmCstPtr<QmPublicationSet> set(new QmPublicationSet);
  QmCstPtr<QmPublication> publication(new QmPublication(QmString(u"P")));
  publication->AddLinkedItem(new QmPublicationLinkedItem(part.Get(), occurrence.Get()));
  set->AddPublication(publication.Get());
  set->AddPublication(nullptr);
  EXPECT_EQ(set->GetPublicationCount(), 1u);

  QmCstPtr<QmPublication> copy(new QmPublication(*publication));
  ASSERT_EQ(copy->GetLinkedItemCount(), 1u);
  EXPECT_NE(copy->GetLinkedItem(0), publication->GetLinkedItem(0));
  EXPECT_EQ(copy->GetLinkedItem(0)->GetEntity(), part.Get());
  EXPECT_EQ(copy->GetLinkedItem(0)->GetOccurrence(), occurrence.Get());
  // The copy is not a father of the targets.
  EXPECT_EQ(FatherUses(part.Get(), copy.Get()), 0u);
  EXPECT_EQ(FatherUses(part.Get(), publication.Get()), 1u);

  // A set copy shares the publications.
  QmCstPtr<QmPublicationSet> setCopy(new QmPublicationSet(*set));
  EXPECT_EQ(setCopy->GetPublication(0), publication.Get());

  // The linked item's copy for a copy of the geometry references the
  // representation item's own clone, without occurrence and flags.
  QmCstPtr<QmCoordinateSystem> geometry(new QmCoordinateSystem);
  QmPublicationLinkedItem onGeometry(geometry.Get(), occurrence.Get());
  onGeometry.SetFlags(7);
  QmCstPtr<QmPublicationLinkedItem> forCopy(onGeometry.CloneForCopy());
  ASSERT_NE(forCopy->GetEntity(), nullptr);
  EXPECT_NE(forCopy->GetEntity(), geometry.Get());
  EXPECT_EQ(forCopy->GetOccurrence(), nullptr);
  EXPECT_EQ(forCopy->GetFlags(), 0u);
  QmPublicationLinkedItem onPart(part.Get(), occurrence.Get());
  onPart.SetFlags(7);
  QmCstPtr<QmPublicationLinkedItem> plain(onPart.CloneForCopy());
  EXPECT_EQ(plain->GetEntity(), part.Get());
  EXPECT_EQ(plain->GetOccurrence(), occurrence.Get());
  EXPECT_EQ(plain->GetFlags(), 7u);

  set->UnlinkAll();
  EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
}

// The set is the only thing the caller holds; the targets hold the
// publication through their fathers, the publication holds the items and
// the items hold the targets. Releasing the set must free every object
// (the leak checker fails the test otherwise).
TEST(QmPublication, ReleasingTheSetBreaksTheCycles) {
  QmPartDefinition* part = new QmPartDefinition;
  QmProductOccurrence* occurrence = new QmProductOccurrence;
  QmCstPtr<QmPublicationSet> set(new QmPublicationSet);
  {
    QmCstPtr<QmPartDefinition> holdPart(part);
    QmCstPtr<QmProductOccurrence> holdOccurrence(occurrence);
    for (int p = 0; p < 3; ++p) {
      auto* publication = new QmPublication;
      set->AddPublication(publication);
      publication->AddLinkedItem(new QmPublicationLinkedItem(part, occurrence));
      publication->AddLinkedItem(QmPublicationLinkedItem::Create(QmCstPtr<QmPRCAllBase>(part), nullptr));
    }
    // Three publications hold part and occurrence; the targets list them.
    EXPECT_EQ(GetCyclicReferenceFathers(part)->GetCount(), 3u);
    EXPECT_EQ(part->GetReferenceCount(), 1u + 6u);
  }
  // Only the cycles keep the targets alive now.
  EXPECT_EQ(part->GetReferenceCount(), 6u);
  set = nullptr;
}

// A representation item whose linked item points at an entity is recorded
// as that entity's father through the service table; unlinking breaks the
// cycle, and both go.
TEST(QmPublication, RepresentationItemLinksAreDetachedBeforeRelease) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmCoordinateSystem> item(new QmCoordinateSystem);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  EXPECT_EQ(item->AddLinkedItem(new QmStepExtendedEntityReference(part.Get(), occurrence.Get())), 0u);
  EXPECT_EQ(FatherUses(part.Get(), item.Get()), 1u);
  EXPECT_EQ(FatherUses(occurrence.Get(), item.Get()), 1u);
  item->UnlinkReferencingItems();
  EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
  EXPECT_EQ(GetCyclicReferenceFathers(occurrence.Get()), nullptr);
  EXPECT_EQ(item->GetReferenceCount(), 1u);
}

}  // namespace

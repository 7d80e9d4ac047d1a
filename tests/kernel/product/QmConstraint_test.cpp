// Assembly constraints and their linked items: identities, the adding
// rule, father records on the constrained entities and their occurrences,
// copies and clones, the flag group of the linked items, and the release
// of constraints that form count cycles with what they reference (the leak
// checker watches every test).
#include "product/QmConstraint.h"

#include <gtest/gtest.h>

#include "base/QmTArray.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmCloneRegistry.h"
#include "core/QmDeepCloner.h"
#include "core/QmFatherList.h"
#include "product/QmConstraintLinkedItem.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "support/QmFatherUses.h"

namespace {

using namespace zrvq::mechanism;

using qm::test::FatherUses;

// One row for each class: make returns a new object that nobody holds yet, and the loop hands it
// straight to a counted pointer.
struct IdentityCase {
  const char* name;
  QmConstraint* (*make)();
  uint32_t id;
  uint32_t prc;
  uint32_t type;
};

TEST(QmConstraint, IdentitiesAndKindChains) {
  // The derived rows spell out the return type, because a lambda returning the derived pointer
  // would not convert to the type of make.
  const IdentityCase cases[] = {
      {"QmConstraint", [] { return new QmConstraint(kQmConstraintFixed); }, 1000580, 1501, 1},
      {"QmContactConstraint", []() -> QmConstraint* { return new QmContactConstraint; }, 1000586, 1507, 4},
      {"QmDistanceConstraint", []() -> QmConstraint* { return new QmDistanceConstraint; }, 1000587, 1508, 5},
      {"QmAngleConstraint", []() -> QmConstraint* { return new QmAngleConstraint; }, 1000588, 1509, 6},
      {"QmParallelConstraint", []() -> QmConstraint* { return new QmParallelConstraint; }, 1000589, 1510, 7},
  };
  for (const IdentityCase& c : cases) {
    QmCstPtr<QmConstraint> constraint(c.make());
    EXPECT_STREQ(constraint->GetClassName(), c.name);
    EXPECT_EQ(constraint->GetType(), c.id) << c.name;
    EXPECT_EQ(constraint->GetPRCType(), c.prc) << c.name;
    EXPECT_EQ(constraint->GetConstraintType(), c.type) << c.name;
    EXPECT_EQ(constraint->GetSecondWord(), 0u);
    EXPECT_EQ(constraint->GetLinkedItemCount(), 0u);
    EXPECT_EQ(constraint->GetKindOfDepth(c.id), 0u);
    // GetKindOfDepth counts the steps from the object's own class up to the given one. The plain
    // constraint is therefore 0 steps from 1000580 and 1 from 1000044, and the derived classes are
    // one step further from both.
    const bool derived = c.id != 1000580;
    EXPECT_EQ(constraint->GetKindOfDepth(1000580), derived ? 1u : 0u) << c.name;
    EXPECT_EQ(constraint->GetKindOfDepth(1000044), derived ? 2u : 1u) << c.name;
    // 1000041 and 1000044 tell the two families apart: constraints reach 1000044 only, linked
    // items 1000041 only.
    EXPECT_FALSE(constraint->IsKindOf(1000041));
    // An id outside the chain gives 0xFFFFFFFF instead of a depth. The id used here is that of the
    // linked item.
    EXPECT_EQ(constraint->GetKindOfDepth(1000581), 0xFFFFFFFFu);
  }
  QmCstPtr<QmConstraintLinkedItem> item(new QmConstraintLinkedItem);
  EXPECT_STREQ(item->GetClassName(), "QmConstraintLinkedItem");
  EXPECT_EQ(item->GetType(), 1000581u);
  EXPECT_EQ(item->GetPRCType(), 1502u);
  // Ordered from the class itself upwards, so the array index is also the expected depth.
  const uint32_t chain[] = {1000581, 1000604, 1000903, 1000041};
  for (uint32_t depth = 0; depth < 4; ++depth) EXPECT_EQ(item->GetKindOfDepth(chain[depth]), depth);
  EXPECT_FALSE(item->IsKindOf(1000044));
}

TEST(QmConstraint, KindConstructorsKeepTheirValues) {
  QmContactConstraint contact(3, 9);
  EXPECT_EQ(contact.m_uiFirst, 3u);
  EXPECT_EQ(contact.m_uiSecond, 9u);
  QmDistanceConstraint distance(1.5, 2.5, 3.5, 7);
  EXPECT_EQ(distance.m_uiValue, 7u);
  EXPECT_EQ(distance.m_dValues[0], 1.5);
  EXPECT_EQ(distance.m_dValues[2], 3.5);
  QmAngleConstraint angle(0.25, 2);
  // The single angle passed in is written to every element of m_dValues.
  for (double d : angle.m_dValues) EXPECT_EQ(d, 0.25);
  EXPECT_EQ(angle.m_uiValue, 2u);
  EXPECT_EQ(angle.GetConstraintType(), 6u);
  QmParallelConstraint parallel(11);
  EXPECT_EQ(parallel.m_uiValue, 11u);
}

TEST(QmConstraint, NamesOfTypesAndOrientations) {
  // Codes 1 to 8 have names of their own. Code 0, the first code past the end and the largest
  // value fall back to the unknown name, so no code needs checking before the call.
  const struct {
    uint32_t code;
    const char16_t* text;
  } types[] = {
      {0, u"ASM_CONSTRAINT_UNKNOWN"},       {1, u"ASM_CONSTRAINT_FIXED"},
      {2, u"ASM_CONSTRAINT_FIXED_ORIGIN"},  {3, u"ASM_CONSTRAINT_FIXED_TOGETHER"},
      {4, u"ASM_CONSTRAINT_CONTACT"},       {5, u"ASM_CONSTRAINT_DISTANCE"},
      {6, u"ASM_CONSTRAINT_ANGLE"},         {7, u"ASM_CONSTRAINT_PARALLEL"},
      {8, u"ASM_CONSTRAINT_PERPENDICULAR"}, {9, u"ASM_CONSTRAINT_UNKNOWN"},
      {0xFFFFFFFFu, u"ASM_CONSTRAINT_UNKNOWN"},
  };
  for (const auto& t : types) EXPECT_EQ(QmString(GetConstraintTypeName(t.code)).Compare(t.text), 0) << t.code;
  // Code 0 and the first code after OPPOSITE both read as UNDEFINED.
  const struct {
    uint32_t code;
    const char16_t* text;
  } orientations[] = {{0, u"UNDEFINED"}, {1, u"SAME"}, {2, u"OPPOSITE"}, {3, u"UNDEFINED"}};
  for (const auto& o : orientations)
    EXPECT_EQ(QmString(GetConstraintOrientationName(o.code)).Compare(o.text), 0) << o.code;
}

TEST(QmConstraintLinkedItem, FlagGroupSharesTheLowBits) {
  QmConstraintLinkedItem item;
  // A value that no check expects: the 0 seen later proves that GetFlags writes its argument even
  // when it returns false.
  uint32_t flags = 77;
  // Other groups' bits do not count as constraint flags.
  item.QmStepEntityReference::SetFlags(kQmReferenceKindSet | 0x2);
  EXPECT_FALSE(item.GetFlags(flags));
  EXPECT_EQ(flags, 0u);
  EXPECT_TRUE(item.SetFlags(1));
  EXPECT_TRUE(item.GetFlags(flags));
  // The 0x2 written through the base class stayed in the word, unseen until the constraint group
  // was set. SetFlags(1) adds to it, so the result is 0x2 | 0x1 = 3.
  EXPECT_EQ(flags, 3u);
  // The overload without an argument returns the raw word, in which 0x1000 marks the constraint
  // group as set.
  EXPECT_EQ(item.GetFlags() & 0x1000u, 0x1000u);

  QmConstraintLinkedItem fresh;
  EXPECT_FALSE(fresh.SetFlags(0));
  EXPECT_FALSE(fresh.GetFlags(flags));
  EXPECT_EQ(flags, 0u);
  // After SetFlags(0) the raw word holds the marker 0x1000 although the group itself reads as 0,
  // so a raw value other than 0 does not mean that a constraint flag is set.
  EXPECT_EQ(fresh.GetFlags(), 0x1000u);
  // Bits outside 0-4 are ignored; set bits stay set.
  EXPECT_FALSE(fresh.SetFlags(0x60));
  EXPECT_TRUE(fresh.SetFlags(0x10));
  EXPECT_TRUE(fresh.SetFlags(0x4));
  EXPECT_TRUE(fresh.GetFlags(flags));
  // 0x60 is bits 5 and 6 and leaves no trace; 0x10 and 0x4 add up to 0x14.
  EXPECT_EQ(flags, 0x14u);
}

TEST(QmConstraintLinkedItem, CreationFunctionsAndGeometryTest) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  {
    QmCstPtr<QmConstraintLinkedItem> a(CreateConstraintLinkedItem(part.Get(), 5, occurrence.Get()));
    EXPECT_EQ(a->GetEntity(), part.Get());
    EXPECT_EQ(a->GetOccurrence(), occurrence.Get());
    uint32_t flags = 0;
    EXPECT_TRUE(a->GetFlags(flags));
    EXPECT_EQ(flags, 5u);
    QmCstPtr<QmConstraintLinkedItem> b(CreateConstraintLinkedItem(part.Get(), occurrence.Get()));
    EXPECT_FALSE(b->GetFlags(flags));
    // One reference is the test's own, and a and b add one each for their entity.
    EXPECT_EQ(part->GetReferenceCount(), 3u);
    // The counted pointer is taken over.
    QmCstPtr<QmPRCAllBase> entity(part.Get());
    QmCstPtr<QmConstraintLinkedItem> c(CreateConstraintLinkedItem(std::move(entity)));
    EXPECT_EQ(entity.Get(), nullptr);
    EXPECT_EQ(c->GetOccurrence(), nullptr);
    // The reference held by entity became that of c, so the count rises from 3 to 4 when entity is
    // made and stays there across the call.
    EXPECT_EQ(part->GetReferenceCount(), 4u);
  }
  // Items that were never added to a constraint give back their entity and occurrence when they
  // are destroyed; no unlinking is needed.
  EXPECT_EQ(part->GetReferenceCount(), 1u);
  EXPECT_EQ(occurrence->GetReferenceCount(), 1u);

  QmCstPtr<QmBrepModel> brep(new QmBrepModel);
  QmCstPtr<QmCoordinateSystem> frame(new QmCoordinateSystem);
  // Null is accepted and answers false. Brep models and coordinate systems count as geometry,
  // whereas parts and occurrences do not, although a linked item may refer to them.
  EXPECT_FALSE(IsConstraintGeometry(nullptr));
  EXPECT_TRUE(IsConstraintGeometry(brep.Get()));
  EXPECT_TRUE(IsConstraintGeometry(frame.Get()));
  EXPECT_FALSE(IsConstraintGeometry(part.Get()));
  EXPECT_FALSE(IsConstraintGeometry(occurrence.Get()));
}

TEST(QmConstraintLinkedItem, CloneForCopyClonesRepresentationItems) {
  QmCstPtr<QmBrepModel> brep(new QmBrepModel);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmCstPtr<QmConstraintLinkedItem> onBrep(CreateConstraintLinkedItem(brep.Get(), 2, occurrence.Get()));
  QmCstPtr<QmConstraintLinkedItem> onPart(CreateConstraintLinkedItem(part.Get(), 2, occurrence.Get()));

  // The result of CloneForCopy depends on the entity. For a brep model the entity itself is
  // cloned, and the occurrence and flags are dropped; for a part, below, all three are carried
  // over and the part stays shared.
  QmCstPtr<QmConstraintLinkedItem> copy(onBrep->CloneForCopy());
  EXPECT_NE(copy->GetEntity(), nullptr);
  EXPECT_NE(copy->GetEntity(), brep.Get());
  EXPECT_EQ(copy->GetEntity()->GetType(), brep->GetType());
  EXPECT_EQ(copy->GetOccurrence(), nullptr);
  // The raw word is 0, so even the 0x1000 marker set at creation is gone.
  EXPECT_EQ(copy->GetFlags(), 0u);

  // With a part as entity, the three ways of copying must agree, so one loop checks them all.
  QmConstraintLinkedItem* (*forms[])(const QmConstraintLinkedItem&) = {
      [](const QmConstraintLinkedItem& i) { return i.CloneForCopy(); },
      [](const QmConstraintLinkedItem& i) { return i.Clone(); },
      [](const QmConstraintLinkedItem& i) { return i.Duplicate(); },
  };
  for (auto form : forms) {
    QmCstPtr<QmConstraintLinkedItem> same(form(*onPart));
    // The counted pointer is the only holder: each form returns an object without a reference of
    // its own.
    EXPECT_EQ(same->GetReferenceCount(), 1u);
    EXPECT_EQ(same->GetEntity(), part.Get());
    EXPECT_EQ(same->GetOccurrence(), occurrence.Get());
    EXPECT_EQ(same->GetFlags(), onPart->GetFlags());
  }
}

TEST(QmConstraint, AddLinkedItemTakesFreshItemsOncePerEntity) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmPartDefinition> other(new QmPartDefinition);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmCstPtr<QmConstraint> constraint(new QmConstraint(kQmConstraintFixedTogether));

  // AddLinkedItem returns the index of the item, or -1 when it refuses it. It takes items that
  // nobody holds yet and that have an entity.
  EXPECT_EQ(constraint->AddLinkedItem(nullptr), -1);
  QmCstPtr<QmConstraintLinkedItem> empty(new QmConstraintLinkedItem);
  EXPECT_EQ(constraint->AddLinkedItem(empty.Get()), -1);  // held already
  auto* noEntity = new QmConstraintLinkedItem;
  EXPECT_EQ(constraint->AddLinkedItem(noEntity), -1);
  // A refused item still belongs to the caller.
  delete noEntity;

  EXPECT_EQ(constraint->AddLinkedItem(CreateConstraintLinkedItem(part.Get(), occurrence.Get())), 0);
  // The occurrence differs from that of the first item, but only the entity decides what counts as
  // a duplicate.
  auto* duplicate = CreateConstraintLinkedItem(part.Get(), nullptr);
  EXPECT_EQ(constraint->AddLinkedItem(duplicate), 0);  // the first item's index, not stored
  // A count of 0 shows that the constraint kept no reference, which leaves the delete to the
  // caller. An index of 0 or more therefore does not prove that the item was stored.
  EXPECT_EQ(duplicate->GetReferenceCount(), 0u);
  delete duplicate;
  EXPECT_EQ(constraint->AddLinkedItem(CreateConstraintLinkedItem(other.Get(), occurrence.Get())), 1);
  EXPECT_EQ(constraint->GetLinkedItemCount(), 2u);

  // The constraint is father of both entities and (twice) of the occurrence.
  EXPECT_EQ(FatherUses(part.Get(), constraint.Get()), 1u);
  EXPECT_EQ(FatherUses(other.Get(), constraint.Get()), 1u);
  EXPECT_EQ(FatherUses(occurrence.Get(), constraint.Get()), 2u);

  constraint->UnlinkReferences();
  EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
  EXPECT_EQ(GetCyclicReferenceFathers(occurrence.Get()), nullptr);
  // The father records held references to the constraint; with them gone, only the test's own
  // pointer is left.
  EXPECT_EQ(constraint->GetReferenceCount(), 1u);
  // The linked items stay in the constraint after unlinking, but they have let go of their
  // entities, so GetEntity can return null from here on.
  EXPECT_EQ(constraint->GetLinkedItem(0)->GetEntity(), nullptr);
  EXPECT_EQ(part->GetReferenceCount(), 1u);
  // Index 2 is one past the last item: a bad index throws and does not return null.
  EXPECT_THROW(constraint->GetLinkedItem(2), QmStrongAssertFailed);
}

TEST(QmConstraint, AddLinkedItemsConsumesTheArray) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmConstraint> constraint(new QmConstraint(kQmConstraintFixed));
  QmTArray<QmConstraintLinkedItem*> items;
  items.Append(CreateConstraintLinkedItem(part.Get(), nullptr));
  // A null entry is skipped and does not end the run: the entries after it are still consumed.
  items.Append(nullptr);
  items.Append(CreateConstraintLinkedItem(part.Get(), nullptr));  // same entity: not stored, deleted
  items.Append(new QmConstraintLinkedItem);                          // no entity: refused, deleted
  constraint->AddLinkedItems(items);
  EXPECT_EQ(items.GetCount(), 0u);
  EXPECT_EQ(items.GetCapacity(), 0u);
  EXPECT_EQ(constraint->GetLinkedItemCount(), 1u);
  // The test's pointer and the one stored item; the deleted duplicate has given its reference
  // back.
  EXPECT_EQ(part->GetReferenceCount(), 2u);
  // The part's father record holds the constraint, and the constraint's item holds the part.
  // Without this call neither count could fall to 0.
  constraint->UnlinkReferences();
}

TEST(QmConstraint, CopiesHaveNewRegisteredItemsButNoIdentity) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmCstPtr<QmDistanceConstraint> source(new QmDistanceConstraint(4.0, 1));
  source->SetNameW(u"Mate");
  source->m_uiCADIdentifier = 12;
  source->SetSecondWord(99);
  source->AddLinkedItem(CreateConstraintLinkedItem(part.Get(), 3, occurrence.Get()));
  // A null slot is kept at its index by copies.
  InsertCountedPtrArrayAt(source->m_aLinkedItems, 2, static_cast<QmConstraintLinkedItem*>(nullptr));

  QmCstPtr<QmDistanceConstraint> copy(new QmDistanceConstraint(*source));
  // The name and the CAD identifier stay with the source, while the second word and the values of
  // the distance are copied.
  EXPECT_EQ(copy->GetName(), nullptr);
  EXPECT_EQ(copy->m_uiCADIdentifier, 0u);
  EXPECT_EQ(copy->GetSecondWord(), 99u);
  EXPECT_EQ(copy->m_dValues[1], 4.0);
  // The null went in at index 2 of a list with one item, so index 1 was filled with null too and
  // the count became 3.
  ASSERT_EQ(copy->GetLinkedItemCount(), 3u);
  EXPECT_EQ(copy->GetLinkedItem(1), nullptr);
  EXPECT_EQ(copy->GetLinkedItem(2), nullptr);
  EXPECT_NE(copy->GetLinkedItem(0), source->GetLinkedItem(0));
  EXPECT_EQ(copy->GetLinkedItem(0)->GetEntity(), part.Get());
  EXPECT_EQ(copy->GetLinkedItem(0)->GetFlags(), source->GetLinkedItem(0)->GetFlags());
  // The copied item refers to the same part, so the copy has to be recorded as a father in its own
  // right, beside the source.
  EXPECT_EQ(FatherUses(part.Get(), copy.Get()), 1u);
  EXPECT_EQ(FatherUses(part.Get(), source.Get()), 1u);
  // A null slot stops the search for the same entity and the father walk.
  QmConstraintLinkedItem* extra = CreateConstraintLinkedItem(occurrence.Get(), nullptr);
  EXPECT_THROW(copy->AddLinkedItem(extra), QmStrongAssertFailed);
  // The throw happens before the constraint takes the item, so the caller still has to delete it.
  delete extra;
  EXPECT_THROW(copy->RemoveReferenceFathers(), QmStrongAssertFailed);

  // UnlinkReferences gets past the null slots that make RemoveReferenceFathers throw, so it can
  // still break the cycles here.
  copy->UnlinkReferences();
  source->UnlinkReferences();
  EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
  EXPECT_EQ(GetCyclicReferenceFathers(occurrence.Get()), nullptr);
}

TEST(QmConstraint, ClonesKeepTheClassAndRecordTheirOwnItems) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  const QmConstraint* sources[] = {new QmConstraint(kQmConstraintPerpendicular), new QmContactConstraint(1, 2),
                                   new QmDistanceConstraint(1, 2, 3, 4), new QmAngleConstraint(5, 6),
                                   new QmParallelConstraint(8)};
  for (const QmConstraint* s : sources) {
    // From here the counted pointer owns the source. The cast is needed because the array holds
    // pointers to const.
    QmCstPtr<QmConstraint> source(const_cast<QmConstraint*>(s));
    source->AddLinkedItem(CreateConstraintLinkedItem(part.Get(), nullptr));
    QmCstPtr<QmConstraint> clone(source->Clone(cloner));
    EXPECT_EQ(clone->GetType(), source->GetType());
    EXPECT_EQ(clone->GetConstraintType(), source->GetConstraintType());
    ASSERT_EQ(clone->GetLinkedItemCount(), 1u);
    EXPECT_NE(clone->GetLinkedItem(0), source->GetLinkedItem(0));
    // The pending link is the clone's item, never the source's.
    ASSERT_EQ(registry.m_mapPendingLinks[clone.Get()].size(), 1u);
    EXPECT_EQ(registry.m_mapPendingLinks[clone.Get()][0].Get(), clone->GetLinkedItem(0));
    // The type id is checked before each cast, which makes the static_cast valid. 1000589 is the
    // parallel constraint and 1000587 the distance constraint.
    if (source->GetType() == 1000589u) {
      EXPECT_EQ(static_cast<QmParallelConstraint*>(clone.Get())->m_uiValue, 8u);
    }
    if (source->GetType() == 1000587u) {
      EXPECT_EQ(static_cast<QmDistanceConstraint*>(clone.Get())->m_dValues[2], 3.0);
    }
    // The map is keyed by the address of the clone. A later clone could be allocated at the same
    // address and would then find the old entry, making its count 2 instead of 1.
    registry.m_mapPendingLinks.clear();
    clone->UnlinkReferences();
    source->UnlinkReferences();
  }
  EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
}

TEST(QmConstraint, ReleasedAfterUnlinkingWithItsEntities) {
  // The constraint and the entities reference each other; unlinking
  // breaks the cycle and everything goes (the leak checker tells).
  QmCstPtr<QmConstraint> constraint(new QmConstraint(kQmConstraintFixedTogether));
  {
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
    constraint->AddLinkedItem(CreateConstraintLinkedItem(part.Get(), occurrence.Get()));
    // The occurrence is now used three times: as the occurrence of the first item, and as both
    // entity and occurrence of this one.
    constraint->AddLinkedItem(CreateConstraintLinkedItem(occurrence.Get(), occurrence.Get()));
    // Held here, by the part's fathers and by the occurrence's fathers
    // (one reference for three uses).
    EXPECT_EQ(constraint->GetReferenceCount(), 3u);
  }
  // The local pointers are gone, so the part and the occurrence now live only through the linked
  // items.
  constraint->RemoveReferenceFathers();
  EXPECT_EQ(constraint->GetReferenceCount(), 1u);
  // Unlike UnlinkReferences, this call removes only the father records and leaves the entities in
  // the items. They go when the constraint is destroyed.
  EXPECT_NE(constraint->GetLinkedItem(0)->GetEntity(), nullptr);
}

TEST(QmConstraint, AnObjectOutsideCountsLeavesItsFathersWhenDestroyed) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  {
    // On the stack, so the destructor runs at the closing brace whatever the reference count is.
    QmAngleConstraint local(1.0, 0);
    local.AddLinkedItem(CreateConstraintLinkedItem(part.Get(), nullptr));
    EXPECT_EQ(FatherUses(part.Get(), &local), 1u);
  }
  // The destructor has to withdraw the father record; otherwise the part would keep pointing at a
  // dead object.
  EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
  EXPECT_EQ(part->GetReferenceCount(), 1u);
}

}  // namespace

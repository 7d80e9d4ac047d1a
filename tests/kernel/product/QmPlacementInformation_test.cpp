// Constraint sets, connections and flexibilities: identities, copies that
// share, deep clones that do not, the father records of flexibilities, and
// the teardown that unlinks what constraints reference (the leak checker
// watches every test).
#include "product/QmPlacementInformation.h"

#include <gtest/gtest.h>

#include "QmSampleAssembly.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmCloneRegistry.h"
#include "core/QmCountedArrays.h"
#include "core/QmDeepCloner.h"
#include "core/QmFatherList.h"
#include "feature/QmFeatureBasedEntity.h"
#include "normes/QmNorme.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "support/QmFatherUses.h"

namespace {

using namespace zrvq::mechanism;
using namespace zrvq::mechanism::assembly;

using qm::test::FatherUses;

// A feature node of a class that has a copy of its own (the concrete
// feature classes come with the features).
class CopyableFeature : public QmFeature {
 public:
  // The deep copy of the assembly puts one of these in a list next to an UncopyableFeature and
  // expects just this one to come across.
  QM_BOOLEAN_OPERAND_CLONE(CopyableFeature)
};

// A node class that gives no copy.
class UncopyableFeature : public QmFeature {
 public:
  // A null result means "no copy": the deep copy of the owning entity then drops the tree instead
  // of failing.
  QmBooleanOperand* Clone() const override { return nullptr; }
};

// A constraint on the part seen in the occurrence.
QmConstraint* FixedOn(QmPartDefinition* part, QmProductOccurrence* occurrence) {
  // The constraint, not its linked item, ends up as the father recorded on the part. With a null
  // occurrence, the part is the one object that gets a record.
  auto* constraint = new QmConstraint(kQmConstraintFixed);
  constraint->AddLinkedItem(CreateConstraintLinkedItem(part, occurrence));
  // The helper keeps no reference of its own, so the caller has to hand the raw pointer to a
  // QmCstPtr or a set.
  return constraint;
}

TEST(QmPlacementInformation, IdentitiesAndSlots) {
  // The order must match the rows of expected below, as both arrays are read with the same index.
  QmCstPtr<QmPlacementInformation> objects[] = {new QmPlacementInformation, new QmConstraintSet, new QmConnection,
                                                new QmFlexibility};
  const struct {
    const char* name;
    uint32_t id;
    uint32_t prc;
    // Steps up the class chain to 1000044. Class 1000582 lies one step nearer, so QmConnection
    // with 3 here must give 2 for it, and the base itself gives 0.
    uint32_t depthOfBase;
    bool flexibility, set, connection;
  } expected[] = {
      {"QmPlacementInformation", 1000582, 1503, 1, false, false, false},
      {"QmConstraintSet", 1000583, 1504, 2, false, true, false},
      {"QmConnection", 1000584, 1506, 3, false, true, true},
      {"QmFlexibility", 1000585, 1505, 2, true, false, false},
  };
  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  for (int i = 0; i < 4; ++i) {
    const auto& e = expected[i];
    QmPlacementInformation& o = *objects[i];
    EXPECT_STREQ(o.GetClassName(), e.name);
    EXPECT_EQ(o.GetType(), e.id);
    EXPECT_EQ(o.GetPRCType(), e.prc);
    EXPECT_EQ(o.GetKindOfDepth(1000044), e.depthOfBase) << e.name;
    EXPECT_EQ(o.GetKindOfDepth(1000582), e.depthOfBase - 1) << e.name;
    // True for the connection as well as for the plain set, since a connection is a kind of
    // constraint set.
    EXPECT_EQ(o.IsKindOf(1000583), e.set) << e.name;
    EXPECT_FALSE(o.IsKindOf(1000041));
    EXPECT_EQ(o.IsFlexibility(), e.flexibility);
    EXPECT_EQ(o.IsConstraintSet(), e.set);
    EXPECT_EQ(o.IsConnection(), e.connection);
    QmCstPtr<QmPlacementInformation> clone(o.DeepClone(cloner));
    // Index 0 is the base class, whose DeepClone returns null; the three derived classes each give
    // a clone.
    EXPECT_EQ(clone.Get() != nullptr, i != 0) << e.name;
    if (clone) {
      // The clone has the class of its source: a connection must come back as 1000584, not as the
      // 1000583 of a plain set.
      EXPECT_EQ(clone->GetType(), e.id);
    }
  }
  // The base's copy keeps the whole QmPRCBase part.
  QmPlacementInformation named;
  named.SetNameW(u"Placement");
  named.m_uiPRCUniqueIdentifier = 4;
  // Unlike this copy, which keeps the name, the copy constructors of the set and the flexibility
  // leave the name empty, as later tests check.
  QmPlacementInformation copy(named);
  EXPECT_EQ(QmString(copy.GetName()).Compare(u"Placement"), 0);
  EXPECT_EQ(copy.m_uiPRCUniqueIdentifier, 4u);
}

TEST(QmConstraintSet, CopySharesConstraintsAndSubSets) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmConstraintSet> set(new QmConstraintSet);
  set->SetNameW(u"Mates");
  QmCstPtr<QmConstraint> constraint(FixedOn(part.Get(), nullptr));
  set->AddConstraint(constraint.Get());
  // A null constraint is accepted and takes a slot, so the set now counts two entries. AddSubSet,
  // in contrast, refuses null.
  set->AddConstraint(nullptr);
  QmCstPtr<QmConstraintSet> sub(new QmConnection);
  // The return value is the index of the new entry, here 0 for the first sub-set.
  EXPECT_EQ(set->AddSubSet(sub.Get()), 0u);
  // The local pointer and the set already hold references, so the copy's share is measured against
  // this baseline.
  const uint32_t before = constraint->GetReferenceCount();

  QmCstPtr<QmConstraintSet> copy(new QmConstraintSet(*set));
  EXPECT_EQ(copy->GetName(), nullptr);
  ASSERT_EQ(copy->m_aConstraints.GetCount(), 2u);
  // The copy's block is sized to the number of entries, with no spare room.
  EXPECT_EQ(copy->m_aConstraints.GetCapacity(), 2u);
  EXPECT_EQ(copy->m_aConstraints.GetAt(0), constraint.Get());
  EXPECT_EQ(copy->m_aConstraints.GetAt(1), nullptr);
  EXPECT_EQ(copy->m_aSubSets.GetAt(0), sub.Get());
  // One more reference and the same pointer: the copy shares the constraint instead of duplicating
  // it.
  EXPECT_EQ(constraint->GetReferenceCount(), before + 1);
  // Tearing down the copy already unlinks the shared constraint, so the set released next meets a
  // constraint that has no entity left. Both orders of release must cope with that.
  copy.Reset();
  set.Reset();
  // Releasing the sets unlinked the constraint from its part.
  EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
  // Unlinking clears what the item points to but leaves the item in the constraint, so index 0 can
  // still be read.
  EXPECT_EQ(constraint->GetLinkedItem(0)->GetEntity(), nullptr);
  EXPECT_EQ(constraint->GetReferenceCount(), 1u);
}

// Builds top > middle > bottom and then tries to close the chain. The second half forces a loop
// past the check to show that Contains, DeepClone and UnlinkReferences still finish.
TEST(QmConstraintSet, SubSetLoopsAreRefused) {
  QmCstPtr<QmConstraintSet> top(new QmConstraintSet);
  QmCstPtr<QmConstraintSet> middle(new QmConstraintSet);
  QmCstPtr<QmConstraintSet> bottom(new QmConnection);
  EXPECT_EQ(top->AddSubSet(middle.Get()), 0u);
  EXPECT_EQ(middle->AddSubSet(bottom.Get()), 0u);
  EXPECT_EQ(top->AddSubSet(bottom.Get()), 1u);  // shared, no loop
  // Top reaches bottom, so adding top under bottom would close a loop. The same value, 0xFFFFFFFF,
  // also reports a set added to itself and a null argument.
  EXPECT_EQ(bottom->AddSubSet(top.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(middle->AddSubSet(middle.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(top->AddSubSet(nullptr), 0xFFFFFFFFu);
  // A refused call leaves the array as it was.
  EXPECT_EQ(bottom->m_aSubSets.GetCount(), 0u);
  EXPECT_TRUE(top->Contains(bottom.Get()));
  EXPECT_FALSE(bottom->Contains(top.Get()));

  // A loop put straight into the array: the walks still end.
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  bottom->AddConstraint(FixedOn(part.Get(), nullptr));
  // Appending to the array directly skips the loop check of AddSubSet. Bottom now holds a counted
  // reference to top, so the two keep each other alive until the entry is removed.
  AddToCountedPtrArray(bottom->m_aSubSets, top.Get());
  EXPECT_TRUE(bottom->Contains(top.Get()));
  QmCstPtr<QmConstraintSet> elsewhere(new QmConstraintSet);
  // The set looked for is not in the loop, so the walk has to go through everything reachable and
  // still stop.
  EXPECT_FALSE(bottom->Contains(elsewhere.Get()));
  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  QmCstPtr<QmPlacementInformation> clone(top->DeepClone(cloner));
  auto* cloned = static_cast<QmConstraintSet*>(clone.Get());
  // Entry 0 is the copy of middle and entry 1 the copy of bottom, in the order of the source.
  ASSERT_EQ(cloned->m_aSubSets.GetCount(), 2u);
  // top > bottom > (top again: dropped)
  EXPECT_EQ(cloned->m_aSubSets.GetAt(1)->m_aSubSets.GetCount(), 0u);
  EXPECT_EQ(cloned->m_aSubSets.GetAt(1)->m_aConstraints.GetCount(), 1u);
  registry.m_mapPendingLinks.clear();
  clone->UnlinkReferences();
  // The clone's constraint and the original each have a record on the part, so both trees must be
  // unlinked before the part has no fathers. This walk runs over the forced loop as well.
  top->UnlinkReferences();
  EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
  // The loop is undone so that the sets can go.
  RemoveCountedPtrArrayAt(bottom->m_aSubSets, 0);
}

TEST(QmConstraintSet, DeepCloneCopiesConstraintsAndNestedConnections) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmCstPtr<QmConstraintSet> set(new QmConstraintSet);
  set->SetNameW(u"Mates");
  set->AddConstraint(FixedOn(part.Get(), occurrence.Get()));
  set->AddConstraint(nullptr);
  QmCstPtr<QmConnection> connection(new QmConnection);
  // An arbitrary value that shows whether the nested clone carries the connection's own field and
  // not just the set part.
  connection->m_iValue = -7;
  // A constraint without linked items has to be cloned too.
  connection->AddConstraint(new QmDistanceConstraint(2.0, 1));
  set->AddSubSet(connection.Get());

  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  QmCstPtr<QmPlacementInformation> result(set->DeepClone(cloner));
  auto* clone = dynamic_cast<QmConstraintSet*>(result.Get());
  ASSERT_NE(clone, nullptr);
  EXPECT_FALSE(clone->IsConnection());
  EXPECT_EQ(clone->GetName(), nullptr);
  ASSERT_EQ(clone->m_aConstraints.GetCount(), 1u);  // the null entry is dropped
  EXPECT_NE(clone->m_aConstraints.GetAt(0), set->m_aConstraints.GetAt(0));
  // The part was not cloned, so the new constraint refers to the original part and adds its own
  // father record there.
  EXPECT_EQ(clone->m_aConstraints.GetAt(0)->GetLinkedItem(0)->GetEntity(), part.Get());
  EXPECT_EQ(FatherUses(part.Get(), clone->m_aConstraints.GetAt(0)), 1u);
  ASSERT_EQ(clone->m_aSubSets.GetCount(), 1u);
  // The cast succeeds only if the nested clone kept its class; a sub-set cloned as a plain set
  // would give null.
  auto* nested = dynamic_cast<QmConnection*>(clone->m_aSubSets.GetAt(0));
  ASSERT_NE(nested, nullptr);
  EXPECT_NE(nested, connection.Get());
  EXPECT_EQ(nested->m_iValue, -7);
  EXPECT_EQ(nested->m_aConstraints.GetCount(), 1u);

  // A null sub-set stops the clone.
  InsertCountedPtrArrayAt(connection->m_aSubSets, 0, static_cast<QmConstraintSet*>(nullptr));
  // The delete takes care of the returned object should the call not throw; when it throws,
  // nothing is deleted.
  EXPECT_THROW(delete connection->DeepClone(cloner), QmStrongAssertFailed);
  // The connection is put back as it was before the unlink walks below go through it.
  RemoveCountedPtrArrayAt(connection->m_aSubSets, 0);

  // UnlinkReferences of the clone leaves the source's records alone.
  clone->UnlinkReferences();
  EXPECT_EQ(FatherUses(part.Get(), set->m_aConstraints.GetAt(0)), 1u);
  EXPECT_EQ(FatherUses(occurrence.Get(), set->m_aConstraints.GetAt(0)), 1u);
  set->UnlinkReferences();
  EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
  EXPECT_EQ(GetCyclicReferenceFathers(occurrence.Get()), nullptr);
}

TEST(QmConstraintSet, DestroyingASetUnlinksSharedConstraintsToo) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmConstraintSet> first(new QmConstraintSet);
  QmCstPtr<QmConstraintSet> second(new QmConstraintSet);
  QmConstraint* shared = FixedOn(part.Get(), nullptr);
  first->AddConstraint(shared);
  second->AddConstraint(shared);
  // Two sets hold the constraint, yet the part counts one use: father records belong to the
  // constraint, not to the sets.
  EXPECT_EQ(FatherUses(part.Get(), shared), 1u);
  first.Reset();
  // The second set still holds the constraint, which no longer references
  // the part.
  ASSERT_EQ(second->m_aConstraints.GetAt(0), shared);
  EXPECT_EQ(shared->GetLinkedItem(0)->GetEntity(), nullptr);
  EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
  // Down from two references to one, that of the second set.
  EXPECT_EQ(shared->GetReferenceCount(), 1u);
}

TEST(QmFlexibility, ConstructionFromAnEntityAndFromOccurrences) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmProductOccurrence> a(new QmProductOccurrence);
  QmCstPtr<QmProductOccurrence> b(new QmProductOccurrence);
  {
    // The temporary QmCstPtr selects the constructor that takes an entity; its own reference is
    // gone by the end of the statement.
    QmCstPtr<QmFlexibility> one(new QmFlexibility(QmCstPtr<QmPRCAllBase>(part.Get())));
    ASSERT_EQ(one->GetLinkedItemCount(), 1u);
    EXPECT_EQ(one->GetLinkedItem(0)->GetEntity(), part.Get());
    EXPECT_EQ(one->GetLinkedItem(0)->GetOccurrence(), nullptr);
    // One use, because the item has an entity but no occurrence.
    EXPECT_EQ(FatherUses(part.Get(), one.Get()), 1u);
    one->UnlinkReferences();
  }
  // The flexibility and its item gave back their references, which leaves the local pointer.
  EXPECT_EQ(part->GetReferenceCount(), 1u);

  QmCountedPtrArray<QmProductOccurrence> occurrences;
  occurrences.Append(a.Get());
  // Added twice on purpose: the constructor must merge the duplicate.
  occurrences.Append(a.Get());
  occurrences.Append(b.Get());
  QmCstPtr<QmFlexibility> flexibility(new QmFlexibility(occurrences));
  ASSERT_EQ(flexibility->GetLinkedItemCount(), 2u);  // (A, A, B): one item per occurrence
  for (uint32_t i = 0; i < 2; ++i) {
    const QmConstraintLinkedItem* item = flexibility->GetLinkedItem(i);
    EXPECT_EQ(item->GetEntity(), item->GetOccurrence());
  }
  EXPECT_EQ(FatherUses(a.Get(), flexibility.Get()), 2u);  // as entity and as occurrence
  flexibility->UnlinkReferences();
  EXPECT_EQ(GetCyclicReferenceFathers(a.Get()), nullptr);
  EXPECT_EQ(GetCyclicReferenceFathers(b.Get()), nullptr);
  // The father records left no counted reference to the flexibility behind.
  EXPECT_EQ(flexibility->GetReferenceCount(), 1u);
}

TEST(QmFlexibility, CopiesAssignmentsAndDeepClones) {
  QmCstPtr<QmPartDefinition> parts[3] = {new QmPartDefinition, new QmPartDefinition, new QmPartDefinition};
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmCstPtr<QmFlexibility> source(new QmFlexibility);
  source->SetNameW(u"Spring");
  // Each item names a different part but the same occurrence, so the parts tell the items apart in
  // the checks below.
  for (auto& part : parts)
    EXPECT_GE(source->AddLinkedItem(CreateConstraintLinkedItem(part.Get(), occurrence.Get())), 0);
  // Null is refused with -1, unlike AddConstraint of a set, which stores it.
  EXPECT_EQ(source->AddLinkedItem(nullptr), -1);

  // Copying a flexibility duplicates its items, while copying a set shares its constraints. Each
  // new item therefore adds a father record for the copy.
  QmCstPtr<QmFlexibility> copy(new QmFlexibility(*source));
  EXPECT_EQ(copy->GetName(), nullptr);
  ASSERT_EQ(copy->GetLinkedItemCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_NE(copy->GetLinkedItem(i), source->GetLinkedItem(i));
    EXPECT_EQ(copy->GetLinkedItem(i)->GetEntity(), parts[i].Get());
    EXPECT_EQ(copy->GetLinkedItem(i)->GetOccurrence(), occurrence.Get());
    EXPECT_EQ(FatherUses(parts[i].Get(), copy.Get()), 1u);
    EXPECT_EQ(FatherUses(parts[i].Get(), source.Get()), 1u);
  }
  EXPECT_EQ(source->GetLinkedItemCount(), 3u);

  // Assignment from a flexibility with one item: the items beyond that
  // count go with their father records; the base part is taken.
  QmCstPtr<QmFlexibility> small(new QmFlexibility(QmCstPtr<QmPRCAllBase>(parts[2].Get())));
  small->SetNameW(u"Small");
  *copy = *small;
  EXPECT_EQ(QmString(copy->GetName()).Compare(u"Small"), 0);
  ASSERT_EQ(copy->GetLinkedItemCount(), 2u);  // the kept first item and the copy of small's item
  EXPECT_EQ(copy->GetLinkedItem(0)->GetEntity(), parts[0].Get());
  EXPECT_EQ(copy->GetLinkedItem(1)->GetEntity(), parts[2].Get());
  EXPECT_EQ(FatherUses(parts[1].Get(), copy.Get()), 0u);
  // The old third item took its record away, which made 0 uses, and the copied item of small
  // brought it back to 1.
  EXPECT_EQ(FatherUses(parts[2].Get(), copy.Get()), 1u);
  *copy = *copy;
  // Handled like any other source, the assignment would keep both items and append copies of them,
  // giving 4; the count of 2 shows that self-assignment changes nothing.
  EXPECT_EQ(copy->GetLinkedItemCount(), 2u);

  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  QmCstPtr<QmPlacementInformation> clone(source->DeepClone(cloner));
  auto* flexible = dynamic_cast<QmFlexibility*>(clone.Get());
  ASSERT_NE(flexible, nullptr);
  EXPECT_EQ(flexible->GetName(), nullptr);
  ASSERT_EQ(flexible->GetLinkedItemCount(), 3u);
  // The cloner files the cloned items in the registry under the flexibility that owns them, in
  // item order.
  ASSERT_EQ(registry.m_mapPendingLinks[flexible].size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(registry.m_mapPendingLinks[flexible][i].Get(), flexible->GetLinkedItem(i));
    // The father records exist as soon as the clone does, without waiting for the pending links.
    EXPECT_EQ(FatherUses(parts[i].Get(), flexible), 1u);
  }
  registry.m_mapPendingLinks.clear();

  // Each of the four has records of its own, so all must be unlinked before the parts and the
  // occurrence are free of fathers.
  for (QmFlexibility* f : {source.Get(), copy.Get(), small.Get(), flexible}) f->UnlinkReferences();
  for (auto& part : parts) EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
  EXPECT_EQ(GetCyclicReferenceFathers(occurrence.Get()), nullptr);
}

TEST(QmConstraintSet, MatesOfTheSampleAssemblyAreReleasedWithIt) {
  QmSampleAssembly bench = BuildSampleAssembly();
  QmCstPtr<QmConstraintSet> mates(new QmConstraintSet);
  // The lid lies on the base plate; the two columns stand 3 apart.
  auto* contact = new QmContactConstraint(1, 2);
  contact->AddLinkedItem(CreateConstraintLinkedItem(bench.m_pBlockPart.Get(), 1, bench.m_pBasePlate.Get()));
  contact->AddLinkedItem(CreateConstraintLinkedItem(bench.m_pLid.Get(), 2, bench.m_pLid.Get()));
  mates->AddConstraint(contact);
  QmCstPtr<QmConnection> columns(new QmConnection);
  auto* distance = new QmDistanceConstraint(3.0, 0);
  distance->AddLinkedItem(CreateConstraintLinkedItem(bench.m_pColumnA.Get(), bench.m_pColumnA.Get()));
  distance->AddLinkedItem(CreateConstraintLinkedItem(bench.m_pColumnB.Get(), bench.m_pColumnB.Get()));
  columns->AddConstraint(distance);
  mates->AddSubSet(columns.Get());
  QmCountedPtrArray<QmProductOccurrence> flexible;
  flexible.Append(bench.m_pColumnA.Get());
  flexible.Append(bench.m_pColumnB.Get());
  QmCstPtr<QmFlexibility> flexibility(new QmFlexibility(flexible));
  // The flexibility built its own items, so emptying the list does not change its count.
  flexible.Clear();
  EXPECT_EQ(flexibility->GetLinkedItemCount(), 2u);
  // Two uses, since the column is given as entity and as occurrence; the block part below is an
  // entity only and counts one.
  EXPECT_EQ(FatherUses(bench.m_pColumnA.Get(), distance), 2u);
  EXPECT_EQ(FatherUses(bench.m_pBlockPart.Get(), contact), 1u);

  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  QmCstPtr<QmPlacementInformation> matesCopy(mates->DeepClone(cloner));
  QmCstPtr<QmPlacementInformation> flexibilityCopy(flexibility->DeepClone(cloner));
  registry.m_mapPendingLinks.clear();
  // The columns were not cloned, so the copied flexibility refers to the original column.
  EXPECT_EQ(FatherUses(bench.m_pColumnB.Get(), flexibilityCopy.Get()), 2u);

  // The root of the assembly owns the mates and the flexibility, a second
  // occurrence owns the copies; the test lets go of them all.
  bench.m_pRoot->AddAssemblyPlacement(mates.Get());
  bench.m_pRoot->AddAssemblyPlacement(flexibility.Get());
  ASSERT_EQ(bench.m_pRoot->GetAssemblyPlacements().GetCount(), 2u);
  QmCstPtr<QmProductOccurrence> copies(new QmProductOccurrence);
  copies->AddAssemblyPlacement(matesCopy.Get());
  copies->AddAssemblyPlacement(flexibilityCopy.Get());
  copies->AddAssemblyPlacement(nullptr);  // ignored
  EXPECT_EQ(copies->GetAssemblyPlacements().GetCount(), 2u);
  // With the local pointers gone, the two owning occurrences decide when the placements are
  // destroyed. Dropping these references must not unlink anything yet.
  mates = nullptr;
  columns = nullptr;
  flexibility = nullptr;
  matesCopy = nullptr;
  flexibilityCopy = nullptr;
  EXPECT_NE(GetCyclicReferenceFathers(bench.m_pColumnA.Get()), nullptr);  // still owned

  // Each owner's teardown unlinks its placements before they go.
  bench.m_pRoot = nullptr;
  copies = nullptr;
  for (QmProductOccurrence* o :
       {bench.m_pBasePlate.Get(), bench.m_pLid.Get(), bench.m_pColumnA.Get(), bench.m_pColumnB.Get()})
    EXPECT_EQ(GetCyclicReferenceFathers(o), nullptr);
  EXPECT_EQ(GetCyclicReferenceFathers(bench.m_pBlockPart.Get()), nullptr);
}

TEST(QmConstraintSet, ADeepCopyOfTheAssemblyHasItsOwnMechanismStandardAndFeatureTrees) {
  QmSampleAssembly bench = BuildSampleAssembly();
  QmProductOccurrence& root = *bench.m_pRoot;
  QmCountedPtrArray<QmProductOccurrence> flexible;
  flexible.Append(bench.m_pColumnA.Get());
  // The temporary pointer keeps the new object alive until the root has taken its reference, and
  // leaves the root as its holder.
  root.AddAssemblyPlacement(QmCstPtr<QmFlexibility>(new QmFlexibility(flexible)).Get());
  flexible.Clear();
  root.AddAssemblyPlacement(QmCstPtr<QmPlacementInformation>(new QmPlacementInformation).Get());  // no deep clone
  QmCstPtr<QmNorme> standard(new QmNorme);
  root.SetDraftingStandard(standard.Get());
  QmCstPtr<QmFeatureBasedEntity> trees(new QmFeatureBasedEntity);
  trees->m_pEntity = bench.m_pBlockPart.Get();
  // Two trees: one of a class with a copy, one of a class that has none.
  trees->m_apTrees.m_pData = NewOwnedPtrBlock<QmFeature>(2);
  trees->m_apTrees.m_uiCapacity = 2;
  // The casts give both list elements one type, without which the loop's list could not be
  // deduced.
  for (QmFeature* tree : {static_cast<QmFeature*>(new CopyableFeature), static_cast<QmFeature*>(new UncopyableFeature)}) {
    tree->m_uiCount = kQmgExclusiveCount;
    // Writes the slot at the old count and then raises it, from 0 to 2 over the loop.
    trees->m_apTrees.m_pData[trees->m_apTrees.m_uiCount++] = tree;
  }
  root.AddFeatureBasedEntity(trees.Get());
  root.AddFeatureBasedEntity(nullptr);  // ignored
  ASSERT_EQ(root.GetFeatureBasedEntities().GetCount(), 1u);

  QmCloneRegistry registry;
  QmCstPtr<QmProductOccurrence> clone(root.DeepClone(registry));
  ASSERT_TRUE(clone);
  // The standard and the feature trees are copies (the trees' shared
  // members stay shared).
  ASSERT_NE(clone->GetDraftingStandard(), nullptr);
  EXPECT_NE(clone->GetDraftingStandard(), standard.Get());
  ASSERT_EQ(clone->GetFeatureBasedEntities().GetCount(), 1u);
  const QmFeatureBasedEntity* treesCopy = clone->GetFeatureBasedEntities().GetAt(0);
  EXPECT_NE(treesCopy, trees.Get());
  EXPECT_EQ(registry.GetClone(trees.Get()), treesCopy);
  EXPECT_EQ(treesCopy->m_pEntity.Get(), bench.m_pBlockPart.Get());
  // The tree without a copy leaves no gap: the source has two entries, the copy one, at index 0.
  ASSERT_EQ(treesCopy->m_apTrees.m_uiCount, 1u);  // the copyable tree, as the copy's own
  EXPECT_NE(dynamic_cast<const CopyableFeature*>(treesCopy->m_apTrees.m_pData[0]), nullptr);
  EXPECT_NE(treesCopy->m_apTrees.m_pData[0], trees->m_apTrees.m_pData[0]);
  EXPECT_EQ(treesCopy->m_apTrees.m_pData[0]->GetReferenceCount(), kQmgExclusiveCount);
  // The flexibility is deep-cloned with its own item; the placement that
  // has no deep clone is left out.
  ASSERT_EQ(clone->GetAssemblyPlacements().GetCount(), 1u);
  auto* flexibilityCopy = dynamic_cast<QmFlexibility*>(clone->GetAssemblyPlacements().GetAt(0));
  ASSERT_NE(flexibilityCopy, nullptr);
  // The cast relies on the flexibility having been added before the plain placement, which sits at
  // index 1.
  auto* flexibilitySource = static_cast<QmFlexibility*>(root.GetAssemblyPlacements().GetAt(0));
  EXPECT_NE(flexibilityCopy, flexibilitySource);
  ASSERT_EQ(flexibilityCopy->GetLinkedItemCount(), 1u);
  EXPECT_NE(flexibilityCopy->GetLinkedItem(0), flexibilitySource->GetLinkedItem(0));
  // Releasing the copy leaves no father record of it anywhere.
  const uint32_t sourceUses = FatherUses(bench.m_pColumnA.Get(), flexibilitySource);
  clone = nullptr;
  EXPECT_EQ(FatherUses(bench.m_pColumnA.Get(), flexibilitySource), sourceUses);
  const QmArrayOfCyclicReferenceFathers* fathers = GetCyclicReferenceFathers(bench.m_pColumnA.Get());
  ASSERT_NE(fathers, nullptr);
  // Counts fathers, not uses: the flexibility uses the column twice, as entity and as occurrence,
  // but appears once.
  EXPECT_EQ(fathers->GetCount(), 1u);  // the source flexibility alone
  // Without a standard, the copy has none.
  root.SetDraftingStandard(nullptr);
  // A fresh registry keeps this clone apart from the sources and clones already recorded in the
  // first.
  QmCloneRegistry second;
  QmCstPtr<QmProductOccurrence> plain(root.DeepClone(second));
  EXPECT_EQ(plain->GetDraftingStandard(), nullptr);
}

}  // namespace

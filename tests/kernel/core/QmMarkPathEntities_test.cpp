// Marking the active path: the targets of entity references and every
// product-tree node and geometric set above them get bit 0x4000, the rest
// of the tree is left as it was.
#include <gtest/gtest.h>

#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmPoint.h"

namespace {

// This is bit 14 of the behaviour word. A default block, whose behaviour is 1, reads 0x4001 once
// it is marked.
constexpr uint16_t kMark = 0x4000;

// False has two causes: the entity has no graphics block, or it has one with the bit clear. Tests
// that must show that no block was created compare GetGraphics() with null instead. The entity
// itself must not be null.
bool Marked(const QmStep* entity) {
  return entity->GetGraphics() != nullptr && (entity->GetGraphics()->m_usBehaviour & kMark) != 0;
}

// References to the targets, owned by the fixture.
struct References {
  // The counted pointers here keep the references alive, while the list is filled from their raw
  // pointers. Members are destroyed in reverse order, so the list goes before the references it
  // was filled with.
  std::vector<QmCstPtr<QmStepEntityReference>> held;
  QmEntityReferenceList list;
  explicit References(std::initializer_list<QmPRCAllBase*> targets) {
    for (QmPRCAllBase* target : targets) {
      held.emplace_back(new QmStepEntityReference);
      held.back()->SetTarget(target);
      list.Append(held.back().Get());
    }
  }
};

// The tree is root with children left and right, and leaf below left. Only the chain root, left,
// leaf leads to the target.
TEST(QmMarkPathEntities, MarksTheOccurrencesDownToTheTargetOnly) {
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  QmCstPtr<QmProductOccurrence> left(new QmProductOccurrence);
  QmCstPtr<QmProductOccurrence> right(new QmProductOccurrence);
  QmCstPtr<QmProductOccurrence> leaf(new QmProductOccurrence);
  root->AddChild(left.Get());
  root->AddChild(right.Get());
  left->AddChild(leaf.Get());
  References refs{leaf.Get()};

  // The result tells that a target was found; it does not count marked entities, as three of them
  // are marked here.
  EXPECT_EQ(MarkPathEntities(root.Get(), refs.list, true), 1u);
  EXPECT_TRUE(Marked(root.Get()));
  EXPECT_TRUE(Marked(left.Get()));
  EXPECT_TRUE(Marked(leaf.Get()));
  EXPECT_EQ(right->GetGraphics(), nullptr);  // nothing made off the path

  // Clearing takes the same walk as marking. It removes the bit but keeps the graphics blocks that
  // marking created, which is why the loop asks for a block and a clear bit.
  EXPECT_EQ(MarkPathEntities(root.Get(), refs.list, false), 1u);
  for (const QmStep* e : {root.Get(), left.Get(), leaf.Get()}) {
    ASSERT_NE(e->GetGraphics(), nullptr);
    EXPECT_FALSE(Marked(e));
  }

  QmCstPtr<QmPoint> unrelated(new QmPoint);
  References none{unrelated.Get()};
  // With no target below the start, the result is 0 and the start stays unmarked. Left still has
  // its block from the earlier calls, so the check is on the bit and not on a null block.
  EXPECT_EQ(MarkPathEntities(left.Get(), none.list, true), 0u);
  EXPECT_FALSE(Marked(left.Get()));
  // A null start simply finds nothing, unlike a null entry in the reference list, which asserts.
  EXPECT_EQ(MarkPathEntities(nullptr, refs.list, true), 0u);
}

// occurrence -> part -> point, the point targeted: the walk goes through
// the part definition that applies to the occurrence, its own or its
// prototype's.
TEST(QmMarkPathEntities, OccurrencesWalkIntoTheirPartDefinition) {
  for (const bool throughPrototype : {false, true}) {
    SCOPED_TRACE(throughPrototype ? "the prototype's part" : "its own part");
    QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
    QmCstPtr<QmProductOccurrence> prototype(new QmProductOccurrence);
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    QmCstPtr<QmPoint> point(new QmPoint);
    QmCstPtr<QmPoint> other(new QmPoint);
    part->m_aRepresentationItems.Append(point.Get());
    part->m_aRepresentationItems.Append(other.Get());
    // In the first case the occurrence has no part of its own and reaches it through the
    // prototype; in the other the prototype is not linked to anything.
    if (throughPrototype) {
      occurrence->SetPrototype(prototype.Get());
      prototype->SetPartDefinition(part.Get());
    } else {
      occurrence->SetPartDefinition(part.Get());
    }
    References refs{point.Get()};
    EXPECT_EQ(MarkPathEntities(occurrence.Get(), refs.list, true), 1u);
    EXPECT_TRUE(Marked(occurrence.Get()));
    EXPECT_TRUE(Marked(part.Get()));
    EXPECT_TRUE(Marked(point.Get()));
    // A part definition marks the item that leads to the target and leaves its neighbours alone.
    // Geometric sets behave differently, see below.
    EXPECT_EQ(other->GetGraphics(), nullptr);
    // The prototype only supplies the part: it is read on the way but gets no mark and no graphics
    // block.
    EXPECT_EQ(prototype->GetGraphics(), nullptr);
  }
}

TEST(QmMarkPathEntities, ProductDefinitionsMarkTheirItemsAndTargetedRelationships) {
  QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
  QmCstPtr<QmProductDefinition> part(new QmProductDefinition);
  QmCstPtr<QmPoint> target(new QmPoint);
  QmCstPtr<QmPoint> other(new QmPoint);
  QmCstPtr<QmProductRelationship> targetedUse(new QmProductRelationship);
  QmCstPtr<QmProductRelationship> otherUse(new QmProductRelationship);
  // Both relationships lead to the same definition, so a difference between them can only come
  // from the relationship itself being a target.
  targetedUse->SetRelatedDefinition(part.Get());
  otherUse->SetRelatedDefinition(part.Get());
  definition->AddRepresentationItem(target.Get());
  definition->AddRepresentationItem(other.Get());
  definition->AddRelationship(targetedUse.Get());
  definition->AddRelationship(otherUse.Get());

  {
    References refs{target.Get()};
    EXPECT_EQ(MarkPathEntities(definition.Get(), refs.list, true), 1u);
    EXPECT_TRUE(Marked(definition.Get()));
    EXPECT_TRUE(Marked(target.Get()));
    EXPECT_EQ(other->GetGraphics(), nullptr);
    // The related part is still empty at this point, so nothing reached through the relationships
    // could match the target.
    EXPECT_EQ(targetedUse->GetGraphics(), nullptr);
  }
  {
    // A targeted relationship is marked directly, which marks its user.
    QmCstPtr<QmProductDefinition> fresh(new QmProductDefinition);
    // The relationships are listed by two definitions for the length of this block, and none of
    // the entities checked here has a mark yet apart from the first definition and its point.
    fresh->AddRelationship(targetedUse.Get());
    fresh->AddRelationship(otherUse.Get());
    References refs{targetedUse.Get()};
    EXPECT_EQ(MarkPathEntities(fresh.Get(), refs.list, true), 1u);
    EXPECT_TRUE(Marked(targetedUse.Get()));
    EXPECT_EQ(otherUse->GetGraphics(), nullptr);
    EXPECT_TRUE(Marked(fresh.Get()));
    EXPECT_EQ(part->GetGraphics(), nullptr);  // the walk does not follow the use
    // The relationships outlive this block's definition and are still listed by the outer one, so
    // they are detached before it is destroyed.
    fresh->RemoveRelationship(targetedUse.Get());
    fresh->RemoveRelationship(otherUse.Get());
  }
  {
    // A relationship answers for its related definition, unmarked itself.
    QmCstPtr<QmPoint> inPart(new QmPoint);
    part->AddRepresentationItem(inPart.Get());
    References refs{inPart.Get()};
    // Starting at the relationship itself, the walk does enter the related definition. Starting at
    // a definition that uses it, as in the block above, it does not.
    EXPECT_EQ(MarkPathEntities(otherUse.Get(), refs.list, true), 1u);
    EXPECT_TRUE(Marked(part.Get()));
    EXPECT_TRUE(Marked(inPart.Get()));
    EXPECT_EQ(otherUse->GetGraphics(), nullptr);
  }
  definition->RemoveRelationship(targetedUse.Get());
  definition->RemoveRelationship(otherUse.Get());
}

// The part holds a set and a loose point; the set holds the target, a sibling and a nested set
// with one more point.
TEST(QmMarkPathEntities, GeometricSetsMarkAllTheirMembersOnTheWay) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  QmCstPtr<QmGeometricSet> nested(new QmGeometricSet);
  QmCstPtr<QmPoint> target(new QmPoint);
  QmCstPtr<QmPoint> sibling(new QmPoint);
  QmCstPtr<QmPoint> deep(new QmPoint);
  QmCstPtr<QmPoint> elsewhere(new QmPoint);
  nested->AddRepresentationItem(deep.Get(), false);
  set->AddRepresentationItem(target.Get(), false);
  set->AddRepresentationItem(sibling.Get(), false);
  set->AddRepresentationItem(nested.Get(), false);
  part->m_aRepresentationItems.Append(set.Get());
  part->m_aRepresentationItems.Append(elsewhere.Get());

  References refs{target.Get()};
  EXPECT_EQ(MarkPathEntities(part.Get(), refs.list, true), 1u);
  // Sibling, nested and deep do not lead to the target. They are marked because a set on the path
  // passes the mark to its whole content, nested sets included.
  const QmStep* onPath[] = {part.Get(), set.Get(), target.Get(), sibling.Get(), nested.Get(), deep.Get()};
  for (const QmStep* e : onPath)
    EXPECT_TRUE(Marked(e)) << e->GetClassName();
  // The loose point shares the part with the set, not the set with the target, so the mark does
  // not reach it.
  EXPECT_EQ(elsewhere->GetGraphics(), nullptr);

  // The flag is set or cleared from the given entity downwards: the nested point loses its mark,
  // the part above the set keeps it.
  SetActivePathFlag(set.Get(), false);
  EXPECT_FALSE(Marked(set.Get()));
  EXPECT_FALSE(Marked(deep.Get()));
  EXPECT_TRUE(Marked(part.Get()));
}

TEST(QmMarkPathEntities, CyclesEndAndNullReferencesAssert) {
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  QmCstPtr<QmPoint> point(new QmPoint);
  set->AddRepresentationItem(point.Get(), false);
  set->AddRepresentationItem(set.Get(), false);  // the set holds itself
  References refs{point.Get()};
  // The search and the marking both have to come to an end although the set is its own member, and
  // the target must still be found. The clearing below meets the same cycle.
  EXPECT_EQ(MarkPathEntities(set.Get(), refs.list, true), 1u);
  EXPECT_TRUE(Marked(set.Get()));
  EXPECT_TRUE(Marked(point.Get()));
  SetActivePathFlag(set.Get(), false);
  EXPECT_FALSE(Marked(point.Get()));
  set->m_aOtherItems.Clear();  // breaks the cycle so that the set can go

  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  QmEntityReferenceList withNull;
  withNull.Append(nullptr);
  // The root has no children and no target could match, yet the null entry is still refused with
  // an exception.
  EXPECT_THROW(MarkPathEntities(root.Get(), withNull, true), QmStrongAssertFailed);
}

}  // namespace

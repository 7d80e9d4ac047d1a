// Merging the local overrides of an instance's prototype chain into the
// clone made for it: lower occurrences win, references are copied and wait
// for link resolution, attributes are not repeated, children follow.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/QmString.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCloneRegistry.h"
#include "core/QmCstPtr.h"
#include "core/QmDeepCloner.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmWideText.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmPoint.h"
#include "view/QmAnnotationItem.h"

namespace {

using Occurrence = QmCstPtr<QmProductOccurrence>;

Occurrence NewOccurrence() { return Occurrence(new QmProductOccurrence); }

void Name(QmStep& entity, const char16_t* name) { AssignWideText(entity.GetOrCreateGraphics()->m_pName, name); }

QmModellerAttribute Titled(const char16_t* title) {
  QmModellerAttribute a;
  a.SetTitle(QmString(title));
  return a;
}

// instance -> prototype, the prototype being the root of the copied tree,
// and the clone standing for the prototype's copy.
struct Instance {
  Occurrence instance = NewOccurrence();
  Occurrence prototype = NewOccurrence();
  Occurrence clone = NewOccurrence();
  QmCloneRegistry registry;
  QmDeepCloner cloner{&registry};
  Instance() { instance->SetPrototype(prototype.Get()); }
  void Record() { cloner.RecordPrototypeChains(instance.Get(), {prototype.Get()}); }
};

TEST(QmDeepClonerMerge, NullArgumentsAnswer20) {
  Instance s;
  EXPECT_EQ(s.cloner.MergeClonedOccurrence(nullptr, s.clone.Get()), 20u);
  EXPECT_EQ(s.cloner.MergeClonedOccurrence(s.instance.Get(), nullptr), 20u);
  // Without a chain record there is nothing to apply.
  EXPECT_EQ(s.cloner.MergeClonedOccurrence(s.instance.Get(), s.clone.Get()), 0u);
  EXPECT_EQ(s.clone->GetGraphics(), nullptr);
}

TEST(QmDeepClonerMerge, TheInstanceNameWinsOverThePrototypeName) {
  struct Case {
    const char16_t* instanceName;  // null: no block
    const char16_t* expected;
  };
  const Case cases[] = {{u"bolt.1", u"bolt.1"}, {u"", u"bolt"}, {nullptr, u"bolt"}};
  for (const Case& c : cases) {
    Instance s;
    Name(*s.clone, u"bolt");  // the copy carries the prototype's name
    if (c.instanceName != nullptr) Name(*s.instance, c.instanceName);
    s.Record();
    EXPECT_EQ(s.cloner.MergeClonedOccurrence(s.instance.Get(), s.clone.Get()), 0u);
    EXPECT_TRUE(WideTextEqual(s.clone->GetGraphics()->GetName(), c.expected));
  }
}

TEST(QmDeepClonerMerge, LowerOccurrencesOfTheChainWinValueByValue) {
  // instance -> middle -> prototype: the chain is middle, instance.
  Instance s;
  Occurrence middle = NewOccurrence();
  s.instance->SetPrototype(middle.Get());
  middle->SetPrototype(s.prototype.Get());
  QmGraphics* m = middle->GetOrCreateGraphics();
  m->m_usStyle = 5;
  m->m_usBehaviour = 0x0019;
  m->m_usLayer = 3;
  m->m_oPhysics.m_usMaterialIndex = 2;
  m->m_oPhysics.m_usSecondValue = 4;
  QmGraphics* i = s.instance->GetOrCreateGraphics();
  i->m_usLayer = 7;  // style 65535 and no material: those stay the middle's
  QmGraphics* t = s.clone->GetOrCreateGraphics();
  t->m_usStyle = 1;
  t->m_uiCADIdentifier = 44;
  s.Record();
  ASSERT_EQ(s.cloner.MergeClonedOccurrence(s.instance.Get(), s.clone.Get()), 0u);
  EXPECT_EQ(s.clone->GetGraphics(), t);
  EXPECT_EQ(t->m_usStyle, 5u);
  EXPECT_EQ(t->m_usBehaviour, 0x0019u);
  EXPECT_EQ(t->m_usLayer, 7u);
  EXPECT_EQ(t->m_oPhysics.m_usMaterialIndex, 2u);
  EXPECT_EQ(t->m_oPhysics.m_usSecondValue, 4u);
  EXPECT_EQ(t->m_uiCADIdentifier, 44u);  // identifiers are the clone's own
}

TEST(QmDeepClonerMerge, ReferencesAreCopiedAndResolvedIntoTheCopiedGraph) {
  Instance s;
  QmCstPtr<QmPoint> cloned(new QmPoint), kept(new QmPoint), clonedCopy(new QmPoint);
  const QmCstPtr<QmStepEntityReference> toCloned(new QmStepEntityReference);
  toCloned->SetTarget(cloned.Get());
  toCloned->m_uiValue = 9;
  QmCstPtr<QmCoordinateSystem> placement(new QmCoordinateSystem);
  toCloned->m_pPlacement = placement.Get();
  Name(*toCloned, u"override");
  const QmCstPtr<QmStepEntityReference> toKept(new QmStepEntityReference);
  toKept->SetTarget(kept.Get());
  s.instance->AddEntityReference(toCloned);
  s.instance->AddEntityReference(toKept);
  s.Record();
  ASSERT_EQ(s.cloner.MergeClonedOccurrence(s.instance.Get(), s.clone.Get()), 0u);

  const auto& refs = s.clone->m_aEntityReferences;
  ASSERT_EQ(refs.GetCount(), 2u);
  const QmStepEntityReference* copy = refs.GetAt(0);
  EXPECT_NE(copy, toCloned.Get());
  EXPECT_EQ(copy->GetTarget(), cloned.Get());
  EXPECT_EQ(copy->m_uiValue, 9u);
  EXPECT_EQ(copy->m_pPlacement, nullptr);
  ASSERT_NE(copy->GetGraphics(), nullptr);
  EXPECT_TRUE(WideTextEqual(copy->GetGraphics()->GetName(), u"override"));
  ASSERT_EQ(s.registry.m_mapPendingLinks[s.clone.Get()].size(), 2u);
  EXPECT_EQ(s.instance->m_aEntityReferences.GetCount(), 2u);  // the source keeps its own

  // A target cloned in the same operation is followed; the other reference
  // is dropped from the cloned occurrence.
  QmDeepCloner::SetClone(&s.registry, cloned.Get(), clonedCopy.Get());
  s.registry.ResolveLinks();
  ASSERT_EQ(refs.GetCount(), 1u);
  EXPECT_EQ(refs.GetAt(0)->GetTarget(), clonedCopy.Get());
}

TEST(QmDeepClonerMerge, AttributesAreAddedOnce) {
  Instance s;
  Occurrence middle = NewOccurrence();
  s.instance->SetPrototype(middle.Get());
  middle->SetPrototype(s.prototype.Get());
  AddModellerAttribute(middle.Get(), Titled(u"material"));
  AddModellerAttribute(s.instance.Get(), Titled(u"material"));
  AddModellerAttribute(s.instance.Get(), Titled(u"mass"));
  AddModellerAttribute(s.clone.Get(), Titled(u"mass"));
  s.Record();
  ASSERT_EQ(s.cloner.MergeClonedOccurrence(s.instance.Get(), s.clone.Get()), 0u);
  const QmArrayOfModellerAttributes* attributes = s.clone->GetAttributes();
  ASSERT_NE(attributes, nullptr);
  ASSERT_EQ(attributes->GetCount(), 2u);
  EXPECT_NE(FindModellerAttribute(s.clone.Get(), u"material"), nullptr);
  EXPECT_NE(FindModellerAttribute(s.clone.Get(), u"mass"), nullptr);
}

// The markups of the lowest occurrence of the chain that has any become
// the clone's: the same entities, shared; without any the clone keeps its
// own.
TEST(QmDeepClonerMerge, TheLowestChainOccurrenceWithMarkupsGivesThemToTheClone) {
  using Item = QmCstPtr<QmAnnotationItem>;
  const Item onMiddle1(new QmAnnotationItem), onMiddle2(new QmAnnotationItem), onInstance(new QmAnnotationItem),
      onClone(new QmAnnotationItem);
  struct Case {
    bool middleHas, instanceHas;
    std::vector<const QmAnnotationEntity*> expected;
  };
  const Case cases[] = {{true, true, {onInstance.Get()}},
                        {true, false, {onMiddle1.Get(), onMiddle2.Get()}},
                        {false, false, {onClone.Get()}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.size());
    Instance s;
    Occurrence middle = NewOccurrence();
    s.instance->SetPrototype(middle.Get());
    middle->SetPrototype(s.prototype.Get());
    if (c.middleHas) {
      middle->AddMarkup(onMiddle1.Get());
      middle->AddMarkup(onMiddle2.Get());
    }
    if (c.instanceHas) s.instance->AddMarkup(onInstance.Get());
    s.clone->AddMarkup(onClone.Get());
    s.Record();
    ASSERT_EQ(s.cloner.MergeClonedOccurrence(s.instance.Get(), s.clone.Get()), 0u);
    std::vector<const QmAnnotationEntity*> got;
    for (uint32_t i = 0; i < s.clone->m_aAnnotationEntities.GetCount(); ++i)
      got.push_back(s.clone->m_aAnnotationEntities.GetAt(i));
    EXPECT_EQ(got, c.expected);
    // The chain's own lists are left as they were.
    EXPECT_EQ(middle->m_aAnnotationEntities.GetCount(), c.middleHas ? 2u : 0u);
  }
}

TEST(QmDeepClonerMerge, ChildrenAreMergedIntoTheClonesOfTheirChainEnds) {
  // instance has a child whose prototype belongs to the copied tree; the
  // clone of that prototype is the clone's child.
  Instance s;
  Occurrence child = NewOccurrence(), childPrototype = NewOccurrence(), childClone = NewOccurrence();
  s.instance->AddChild(child.Get());
  child->SetPrototype(childPrototype.Get());
  Name(*child, u"child.1");
  QmDeepCloner::SetClone(&s.registry, childPrototype.Get(), childClone.Get());
  s.cloner.RecordPrototypeChains(s.instance.Get(), {s.prototype.Get(), childPrototype.Get()});

  // Different numbers of children: the children are left alone.
  ASSERT_EQ(s.cloner.MergeClonedOccurrence(s.instance.Get(), s.clone.Get()), 0u);
  EXPECT_EQ(childClone->GetGraphics(), nullptr);

  s.clone->AddChild(childClone.Get());
  ASSERT_EQ(s.cloner.MergeClonedOccurrence(s.instance.Get(), s.clone.Get()), 0u);
  ASSERT_NE(childClone->GetGraphics(), nullptr);
  EXPECT_TRUE(WideTextEqual(childClone->GetGraphics()->GetName(), u"child.1"));
}

TEST(QmDeepClonerMerge, AnOccurrenceTreeThatContainsItselfEnds) {
  Instance s;
  Occurrence loop = NewOccurrence();
  s.instance->AddChild(loop.Get());
  loop->SetPrototype(s.instance.Get());  // the child's chain ends at the instance ...
  s.clone->AddChild(loop.Get());
  QmDeepCloner::SetClone(&s.registry, s.instance.Get(), s.instance.Get());  // ... cloned as itself
  s.cloner.RecordPrototypeChains(s.instance.Get(), {s.prototype.Get(), s.instance.Get()});
  EXPECT_EQ(s.cloner.MergeClonedOccurrence(s.instance.Get(), s.clone.Get()), 0u);
  s.instance->RemoveChild(loop.Get());
  s.clone->RemoveChild(loop.Get());
}

}  // namespace

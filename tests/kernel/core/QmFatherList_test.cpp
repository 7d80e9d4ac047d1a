// Father lists: the entities whose linked items target an entity, their
// use counts, and the clean-up when the entity goes away or is assigned.
#include <gtest/gtest.h>

#include <vector>

#include "base/QmString.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmFatherList.h"
#include "core/QmPRCBase.h"
#include "core/QmPointerAttribute.h"
#include "core/QmStep.h"
#include "product/QmLinkedItem.h"
#include "product/QmLinkedItemData.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgCountedPtr.h"

namespace {

// An entity with linked items of its own.
class Father : public QmStep {
 public:
  ~Father() override {
    for (QmLinkedItem* item : m_items) QmgCountedObject::Release(item);
  }
  QmLinkedItem** GetLinkedItems(uint32_t& count) override {
    count = static_cast<uint32_t>(m_items.size());
    return m_items.empty() ? nullptr : m_items.data();
  }
  // A link to target, recorded in the target's father list.
  QmLinkedItem* Link(QmPRCAllBase* target) {
    auto* item = new QmLinkedItem;
    item->AddReference();
    item->SetTarget(target);
    m_items.push_back(item);
    AddCyclicReferenceFather(target, this);
    return item;
  }
  std::vector<QmLinkedItem*> m_items;
};

TEST(QmFatherList, UseCountsKeepTheFatherAndTheEntry) {
  QmgCountedPtr<QmStep> entity(new QmStep);
  QmgCountedPtr<QmStep> father(new QmStep);
  EXPECT_FALSE(HasCyclicReferenceFathers(entity.Get()));
  EXPECT_EQ(RemoveCyclicReferenceFather(entity.Get(), father.Get()), 0xFFFFFFFFu);

  EXPECT_EQ(AddCyclicReferenceFather(entity.Get(), father.Get()), 0u);
  EXPECT_EQ(AddCyclicReferenceFather(entity.Get(), father.Get()), 0u);
  ASSERT_TRUE(HasCyclicReferenceFathers(entity.Get()));
  QmArrayOfCyclicReferenceFathers* list = GetCyclicReferenceFathers(entity.Get());
  ASSERT_EQ(list->GetCount(), 1u);
  EXPECT_EQ(list->GetUseCount(0), 2u);
  EXPECT_EQ(father->GetReferenceCount(), 2u);  // the list holds one
  const QmgAdditionalData* entry = entity->GetAdditionalData()->GetAt(0);
  EXPECT_EQ(entry->GetKind(), 10200u);
  EXPECT_TRUE(entry->IsKindOf(1000042));
  EXPECT_EQ(entry->m_ucCloneFlag, 0);
  EXPECT_EQ(entry->m_ucWrittenFlag, 0);
  // The list has no identity of its own.
  EXPECT_EQ(list->GetType(), 0u);
  EXPECT_STREQ(list->GetClassName(), "Unknown");

  EXPECT_EQ(RemoveCyclicReferenceFather(entity.Get(), father.Get()), 0u);
  EXPECT_TRUE(HasCyclicReferenceFathers(entity.Get()));
  EXPECT_EQ(RemoveCyclicReferenceFather(entity.Get(), father.Get()), 0u);
  EXPECT_FALSE(HasCyclicReferenceFathers(entity.Get()));
  EXPECT_EQ(entity->GetAdditionalData()->GetCount(), 0u);
  EXPECT_EQ(father->GetReferenceCount(), 1u);
  EXPECT_EQ(AddCyclicReferenceFather(nullptr, father.Get()), 200u);
  EXPECT_EQ(AddCyclicReferenceFather(entity.Get(), nullptr), 200u);
}

TEST(QmFatherList, SeveralFathersLeaveInAnyOrder) {
  QmgCountedPtr<QmStep> entity(new QmStep);
  QmgCountedPtr<QmStep> a(new QmStep), b(new QmStep), c(new QmStep);
  for (QmStep* f : {a.Get(), b.Get(), c.Get()}) AddCyclicReferenceFather(entity.Get(), f);
  RemoveCyclicReferenceFather(entity.Get(), b.Get());
  QmArrayOfCyclicReferenceFathers* list = GetCyclicReferenceFathers(entity.Get());
  ASSERT_EQ(list->GetCount(), 2u);
  EXPECT_EQ(list->GetFather(0), a.Get());
  EXPECT_EQ(list->GetFather(1), c.Get());
  // Removing a father that is not listed changes nothing.
  EXPECT_EQ(RemoveCyclicReferenceFather(entity.Get(), b.Get()), 0u);
  EXPECT_EQ(list->GetCount(), 2u);
}

TEST(QmFatherList, AnEmptyPointerEntryReceivesTheList) {
  QmgCountedPtr<QmStep> entity(new QmStep);
  QmgCountedPtr<QmStep> father(new QmStep);
  QmgCountedPtr<QmPointerAttribute> empty(new QmPointerAttribute(10200, nullptr, 0, 0));
  entity->AddAdditionalData(empty.Get());
  EXPECT_EQ(AddCyclicReferenceFather(entity.Get(), father.Get()), 0u);
  EXPECT_EQ(entity->GetAdditionalData()->GetCount(), 1u);
  EXPECT_NE(empty->GetObject(), nullptr);
  EXPECT_TRUE(HasCyclicReferenceFathers(entity.Get()));
  RemoveCyclicReferenceFathers(entity.Get());
}

TEST(QmFatherList, DestroyedTargetLeavesTheLinkEmpty) {
  QmgCountedPtr<Father> father(new Father);
  auto* target = new QmStep;
  QmLinkedItem* link = father->Link(target);
  QmLinkedItem* other = father->Link(father.Get());  // a link elsewhere is kept
  EXPECT_EQ(target->GetReferenceCount(), 1u);
  // Ours, the target's list, its own list and its link to itself.
  EXPECT_EQ(father->GetReferenceCount(), 4u);
  EXPECT_TRUE(IsLinkedFrom(target, father.Get()));
  EXPECT_FALSE(IsLinkedFrom(target, nullptr));

  // The owner deletes the target although the link still counts it.
  target->m_uiCount = 0;
  delete target;
  EXPECT_EQ(link->GetTarget(), nullptr);
  EXPECT_EQ(other->GetTarget(), father.Get());
  EXPECT_EQ(father->GetReferenceCount(), 3u);
  // The father's own father list (from its link to itself) goes away
  // before the father can: break it.
  RemoveCyclicReferenceFathers(father.Get());
  EXPECT_EQ(other->GetTarget(), nullptr);
  EXPECT_EQ(father->GetReferenceCount(), 1u);
}

// Entities that record their destruction.
template <class Base>
class Watched : public Base {
 public:
  explicit Watched(bool& destroyed) : m_destroyed(destroyed) {}
  ~Watched() override { m_destroyed = true; }
  bool& m_destroyed;
};

TEST(QmFatherList, TargetReleasedByTheLinkOwnerGoesWithTheCycleBroken) {
  // The usual life: the link holds the target, the target's list holds the
  // father; the father removes its link and the fathers entry, then both go.
  bool fatherGone = false;
  bool targetGone = false;
  auto* father = new Watched<Father>(fatherGone);
  father->AddReference();
  auto* target = new Watched<QmStep>(targetGone);
  father->Link(target);
  EXPECT_EQ(father->GetReferenceCount(), 2u);  // ours and the target's list
  EXPECT_EQ(RemoveCyclicReferenceFather(target, father), 0u);
  EXPECT_FALSE(HasCyclicReferenceFathers(target));
  EXPECT_EQ(father->GetReferenceCount(), 1u);
  EXPECT_FALSE(targetGone);
  QmgCountedObject::Release(father);  // drops the link, which drops the target
  EXPECT_TRUE(fatherGone);
  EXPECT_TRUE(targetGone);
}

// A father that hands out a null linked item breaks an invariant. An
// assignment stops with the strong assertion; a destructor never throws:
// it skips the item, traces it and still drops the father list.
TEST(QmFatherList, ANullLinkedItemOfAFatherIsSkippedWhenTheTargetIsDestroyed) {
  QmgCountedPtr<Father> father(new Father);
  auto* target = new QmPRCBase;
  target->AddReference();
  QmLinkedItem* link = father->Link(target);
  father->m_items.insert(father->m_items.begin(), nullptr);

  QmPRCBase source;
  EXPECT_THROW(*target = source, QmStrongAssertFailed);
  EXPECT_TRUE(HasCyclicReferenceFathers(target));

  QmKGeomClearTrace();
  target->m_uiCount = 0;
  EXPECT_NO_THROW(delete target);
  EXPECT_EQ(link->GetTarget(), nullptr);  // the item after the null one left it
  EXPECT_GE(QmKGeomTraceCount(), 1u);
  QmKGeomTraceEntry entry;
  ASSERT_TRUE(QmKGeomLastTrace(&entry));
  EXPECT_EQ(entry.status, 200u);
  EXPECT_EQ(father->GetReferenceCount(), 1u);  // the list's reference went
  father->m_items.erase(father->m_items.begin());
  QmKGeomClearTrace();
}

TEST(QmFatherList, AssignmentLeavesTheFathers) {
  QmgCountedPtr<Father> father(new Father);
  QmgCountedPtr<QmPRCBase> target(new QmPRCBase);
  QmLinkedItem* link = father->Link(target.Get());
  EXPECT_EQ(target->GetReferenceCount(), 2u);
  QmPRCBase source;
  source.SetNameW(u"src");
  *target = source;
  EXPECT_EQ(link->GetTarget(), nullptr);
  EXPECT_FALSE(HasCyclicReferenceFathers(target.Get()));
  EXPECT_EQ(target->GetReferenceCount(), 1u);  // the link's reference went
  EXPECT_EQ(father->GetReferenceCount(), 1u);
}

TEST(QmFatherList, ChainsOfLinkedItems) {
  QmgCountedPtr<QmStep> first(new QmStep), last(new QmStep);
  QmgCountedPtr<QmLinkedItem> a(new QmLinkedItem), b(new QmLinkedItem), c(new QmLinkedItem);
  a->SetTarget(first.Get());
  EXPECT_EQ(a->GetLastTarget(), first.Get());
  a->SetNext(b.Get());
  b->SetNext(c.Get());
  c->SetTarget(last.Get());
  EXPECT_EQ(a->GetLastTarget(), last.Get());
  EXPECT_EQ(b->GetLastTarget(), last.Get());
  // A chain that loops ends without hanging.
  c->SetNext(a.Get());
  EXPECT_NE(a->GetLastTarget(), nullptr);
  c->SetNext(nullptr);
  QmgCountedPtr<QmLinkedItemData> data(new QmLinkedItemData);
  a->SetData(data.Get());
  EXPECT_EQ(data->GetReferenceCount(), 2u);
  EXPECT_EQ(a->GetType(), 1000043u);
  EXPECT_EQ(data->GetType(), 1000078u);
  EXPECT_TRUE(data->IsKindOf(1000078));
}

}  // namespace

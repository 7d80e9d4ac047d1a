// The feature-based entity: its item lists, the copies that move the
// features' links onto the copy's items (or keep them), the copy
// parameters across a copy, and the search for typed tree nodes by CAD
// feature kind.
#include <gtest/gtest.h>

#include "core/QmCstPtr.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureDataAtoms.h"
#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "feature/QmFeatureRootNodes.h"
#include "product/QmKernelStart.h"
#include "representation/QmPoint.h"
#include "representation/QmReferenceOnTopoItem.h"

namespace zf = zrvq::feature;

namespace {

// Checks how a feature-based entity keeps its items, linked entities and parameters consistent
// when they are added, copied and searched. Features reach an entity through parameters, which
// Single wraps around a feature, and their links name entities from its two lists. The copy tests
// therefore compare pointers: a link in a copy has to name the object in the copy's own list, or
// the shared one where the copy shares its items.
QmFeatureParameterSingle* Single(QmFeature* child) {
  auto* p = new QmFeatureParameterSingle;
  p->m_pEntity = child;
  return p;
}

class FeatureBasedEntityTest : public testing::Test {
 protected:
  // The fixture is built before the test body and destroyed after it, so the kernel outlives the
  // entities and points that the tests create.
  QmKernelStarter kernel;
};

TEST_F(FeatureBasedEntityTest, ItemsAndLinkedEntitiesAreListedOnce) {
  QmFeatureBasedEntity entity;
  QmCstPtr<QmPoint> a(new QmPoint), b(new QmPoint);
  EXPECT_EQ(entity.AddLinkedEntity(a.Get()), 0u);
  EXPECT_EQ(entity.AddRepresentationItem(b.Get()), 0u);
  EXPECT_EQ(entity.AddRepresentationItem(b.Get()), 0u);
  // b is already an item, so it is not listed a second time: the call returns its item index 0,
  // and the linked list still holds just a.
  EXPECT_EQ(entity.AddLinkedEntity(b.Get()), 0u) << "an item's index among the items";
  EXPECT_EQ(entity.m_apSecondItems.size(), 1u);
  // b holds index 0, so a becomes item 1 and leaves the linked list; an object stands in one list
  // at a time.
  EXPECT_EQ(entity.AddRepresentationItem(a.Get()), 1u) << "a linked entity moves to the items";
  EXPECT_TRUE(entity.m_apSecondItems.empty());
  QmCstPtr<QmReferenceOnTopoItem> topology(new QmReferenceOnTopoItem);
  // A reference on topology is refused as an item, with the same all-ones value that a null
  // parameter gets.
  EXPECT_EQ(entity.AddRepresentationItem(topology.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(entity.AddParameter(nullptr), 0xFFFFFFFFu);
}

// An entity of two items and one linked entity whose root feature links
// the second item (an entity-item link) and the linked entity.
struct Linked {
  // The member initialisers create the objects before the constructor body runs, so the body can
  // link them freely. The counted pointers keep the sources alive for comparison with the copies.
  QmCstPtr<QmFeatureBasedEntity> entity{new QmFeatureBasedEntity};
  QmCstPtr<QmPoint> first{new QmPoint}, second{new QmPoint}, linked{new QmPoint};
  QmCstPtr<QmFeature> root{new QmFeature};
  Linked() {
    entity->AddRepresentationItem(first.Get());
    entity->AddRepresentationItem(second.Get());
    entity->AddLinkedEntity(linked.Get());
    // Links the item at index 1, not 0, so a copy that fell back to the first item would be
    // noticed.
    root->AddEntityItemLink(new QmFeatureLinkedItem(second.Get(), nullptr));
    root->AddLinkedItem(new QmFeatureLinkedItem(linked.Get(), nullptr));
    entity->AddParameter(Single(root.Get()));
  }
};

TEST_F(FeatureBasedEntityTest, CopiesMoveOrKeepTheLinksOfTheirFeatures) {
  Linked source;
  QmCstPtr<QmFeatureBasedEntity> deep(source.entity->DeepClone());
  ASSERT_NE(deep.Get(), nullptr);
  ASSERT_EQ(deep->m_apItems.size(), 2u);
  const QmFeature* copiedRoot = deep->GetRootFeatures().at(0);
  EXPECT_NE(copiedRoot, source.root.Get());
  EXPECT_EQ(copiedRoot->GetEntityItemLinkEntity(0), deep->m_apItems[1].Get());
  EXPECT_NE(deep->m_apItems[1].Get(), source.second.Get());
  EXPECT_EQ(copiedRoot->GetLinkedEntity(0), deep->m_apSecondItems[0].Get());
  EXPECT_EQ(deep->CheckEntityItemLinks(), 0u);
  // The copied feature belongs to the copy alone; the source entity must not appear among its
  // owners.
  EXPECT_EQ(copiedRoot->GetOwners(), std::vector<QmStep*>{deep.Get()});

  // Clone shares the items with the source, so the link still names the source's second point,
  // where DeepClone had moved it to a new one.
  QmCstPtr<QmFeatureBasedEntity> shallow(source.entity->Clone());
  ASSERT_NE(shallow.Get(), nullptr);
  EXPECT_EQ(shallow->m_apItems[1].Get(), source.second.Get());
  EXPECT_EQ(shallow->GetRootFeatures().at(0)->GetEntityItemLinkEntity(0), source.second.Get());
  EXPECT_EQ(shallow->m_apSecondItems.size(), 1u);

  QmFeatureBasedEntity copied(*source.entity);
  EXPECT_EQ(copied.m_apItems.size(), 2u);
  EXPECT_TRUE(copied.m_apSecondItems.empty()) << "the copy constructor leaves the linked entities";

  QmFeatureBasedEntity* converted = nullptr;
  ASSERT_EQ(source.entity->CopyAndConvert(nullptr, converted), 0u);
  // The call hands back a raw pointer; this holder releases the converted entity at the end of the
  // test.
  QmCstPtr<QmFeatureBasedEntity> hold(converted);
  EXPECT_EQ(converted->GetRootFeatures().at(0)->GetEntityItemLinkEntity(0), converted->m_apItems[1].Get())
      << "the converted copy's features link its own items";
  ASSERT_EQ(converted->m_apSecondItems.size(), 1u);
  EXPECT_NE(converted->m_apSecondItems[0].Get(), source.linked.Get()) << "converted apart from the source's";
  EXPECT_EQ(converted->GetRootFeatures().at(0)->GetLinkedEntity(0), converted->m_apSecondItems[0].Get())
      << "the link to the linked entity keeps an entity";
}

TEST_F(FeatureBasedEntityTest, ACopyParameterFollowsTheParameterItCopies) {
  QmCstPtr<QmFeatureBasedEntity> entity(new QmFeatureBasedEntity);
  QmCstPtr<QmFeature> child(new QmFeature);
  QmCstPtr<QmFeatureParameterSingle> copiedParameter(Single(child.Get()));
  entity->AddParameter(copiedParameter.Get());
  auto* copy = new QmFeatureParameterCopy;
  copy->m_pCopiedParameter = copiedParameter.Get();
  entity->AddParameter(copy);
  // The copy parameter points at another parameter of the same entity. After a deep clone that
  // pointer has to lead to the clone's parameter 0, or the clone would still refer into its
  // source.
  QmCstPtr<QmFeatureBasedEntity> deep(entity->DeepClone());
  ASSERT_EQ(deep->m_apParameters.size(), 2u);
  const auto* back = static_cast<const QmFeatureParameterCopy*>(deep->m_apParameters[1].Get());
  EXPECT_EQ(back->m_pCopiedParameter.Get(), deep->m_apParameters[0].Get())
      << "the copy refers to the copied parameter's copy";
  // Copied by itself, with no copied entity around it, the parameter keeps its original target.
  QmCstPtr<QmFeatureParameter> alone(copy->Copy());
  EXPECT_EQ(static_cast<QmFeatureParameterCopy*>(alone.Get())->m_pCopiedParameter.Get(), copiedParameter.Get());
}

TEST_F(FeatureBasedEntityTest, FindFeaturesByTypeStopsAtAMatchAndDescendsThroughContent) {
  QmCstPtr<QmFeatureBasedEntity> entity(new QmFeatureBasedEntity);
  QmCstPtr<QmFeature> hole(zf::root::Node::Create(20, 0));
  zf::root::Node::AddContent(hole.Get(), zf::root::Node::Create(20, 0));
  QmCstPtr<QmFeature> group(zf::root::Node::Create(28, 0));
  QmFeature* inner = zf::root::Node::Create(20, 0);
  zf::root::Node::AddContent(group.Get(), inner);
  zf::root::Node::AddContent(group.Get(), zf::root::Node::Create(21, 0));
  entity->AddParameter(Single(hole.Get()));
  entity->AddParameter(Single(group.Get()));
  QmCountedPtrArray<QmFeature> found;
  // The hole matches and ends the search on its branch, so the node inside it is not reported. The
  // group is of kind 28, so the search goes into its content, takes inner and passes over the node
  // of kind 21. Results follow the order of the parameters.
  EXPECT_EQ(entity->FindFeaturesByType(20, found), 0u);
  ASSERT_EQ(found.GetCount(), 2u);
  EXPECT_EQ(found.GetAt(0), hole.Get()) << "not the node below it";
  EXPECT_EQ(found.GetAt(1), inner);
}

}  // namespace

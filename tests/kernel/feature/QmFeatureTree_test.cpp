// The feature tree: parameters and owners, linked items and their control
// flags, copies with and without the clone maps of a feature-based entity,
// removals that run up the tree, the entity-item check, and walks of a
// tree that leads back to itself.
#include <gtest/gtest.h>

#include "core/QmCstPtr.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureAtomInt.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureGroup.h"
#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "feature/QmFeatureReferenceGeometry.h"
#include "markup/QmMarkup.h"
#include "product/QmKernelStart.h"
#include "representation/QmPoint.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmPrimitiveWithFeatureType.h"
#include "representation/QmReferenceOnTopoItem.h"

namespace {

QmFeatureParameterSingle* Single(QmFeature* child) {
  auto* p = new QmFeatureParameterSingle;
  p->m_pEntity = child;
  return p;
}

QmFeatureParameterArray* Array(std::initializer_list<QmFeature*> children, uint32_t kind = 0) {
  std::vector<QmFeature*> list(children);
  return new QmFeatureParameterArray(list.data(), static_cast<uint32_t>(list.size()), kind);
}

QmFeatureLinkedItem* ItemFor(QmPRCAllBase* entity, uint32_t flags = 0) {
  auto* item = new QmFeatureLinkedItem(entity, nullptr);
  if (flags != 0) item->SetControlFlags(flags);
  return item;
}

class FeatureTreeTest : public testing::Test {
 protected:
  QmKernelStarter kernel;
};

TEST_F(FeatureTreeTest, ParametersAreInsertedAppendedOrRefusedAndTellTheirOwners) {
  QmCstPtr<QmFeature> root(new QmFeature);
  QmCstPtr<QmFeature> a(new QmFeature), b(new QmFeature), c(new QmFeature);
  EXPECT_EQ(root->InsertParameter(Single(a.Get()), -1), 0xFFFFFFFFu);
  EXPECT_EQ(root->InsertParameter(Single(b.Get()), 7), 0xFFFFFFFFu) << "past the end: appended";
  EXPECT_EQ(root->InsertParameter(Single(c.Get()), 0), 0u);
  ASSERT_EQ(root->m_apParameters.size(), 3u);
  EXPECT_EQ(root->GetChildFeatures(), (std::vector<QmFeature*>{c.Get(), a.Get(), b.Get()}));
  EXPECT_EQ(a->GetOwners(), std::vector<QmStep*>{root.Get()});

  QmCstPtr<QmFeatureParameter> held(Single(a.Get()));
  EXPECT_EQ(root->InsertParameter(held.Get(), -1), 0xFFFFFFFFu);
  EXPECT_EQ(root->InsertParameter(nullptr, 0), 0xFFFFFFFFu);
  EXPECT_EQ(root->m_apParameters.size(), 3u) << "a held or null parameter is refused";

  QmFeature owner1, owner2, owner3;
  EXPECT_EQ(b->AddOwner(&owner1), 1u);
  EXPECT_EQ(b->AddOwner(&owner1), 0xFFFFFFFFu);
  b->AddOwner(&owner2);
  b->AddOwner(&owner3);
  EXPECT_EQ(b->RemoveOwner(root.Get()), 0u);
  EXPECT_EQ(b->GetOwners(), (std::vector<QmStep*>{&owner1, &owner2, &owner3}));
  EXPECT_EQ(b->RemoveOwner(root.Get()), 0xFFFFFFFFu);
}

TEST_F(FeatureTreeTest, LinkedItemsMergeFlagsPerEntityAndRefuseWhatTheyCannotTake) {
  QmFeature feature;
  QmCstPtr<QmPoint> point(new QmPoint);
  EXPECT_EQ(feature.AddLinkedItem(ItemFor(point.Get(), 5)), 0u);
  EXPECT_EQ(feature.AddLinkedItem(ItemFor(point.Get(), 8)), 0u) << "the same entity: the first item's index";
  ASSERT_EQ(feature.m_apLinkedItems.size(), 1u);
  EXPECT_EQ(feature.m_apLinkedItems[0]->GetFlags(), 0x80Du);

  QmCstPtr<QmFeatureLinkedItem> held(ItemFor(point.Get()));
  EXPECT_EQ(feature.AddLinkedItem(held.Get()), 0xFFFFFFFFu) << "an item someone holds";
  auto* empty = new QmFeatureLinkedItem;
  EXPECT_EQ(feature.AddLinkedItem(empty), 0xFFFFFFFFu) << "an item without entity stays with the caller";
  delete empty;
  EXPECT_EQ(feature.AddLinkedItem(nullptr), 0xFFFFFFFFu);

  EXPECT_EQ(feature.AddEntityItemLink(ItemFor(point.Get(), 1)), 0u);
  EXPECT_EQ(feature.AddEntityItemLink(ItemFor(point.Get(), 2)), 0u);
  ASSERT_EQ(feature.m_apSecondaryLinkedItems.size(), 1u);
  EXPECT_EQ(feature.m_apSecondaryLinkedItems[0]->GetFlags(), 0x801u) << "links do not merge flags";
  EXPECT_EQ(feature.GetLinkedEntity(0), point.Get());
  EXPECT_EQ(feature.GetLinkedEntity(1), nullptr);

  uint32_t flags = 7;
  QmFeatureLinkedItem fresh;
  EXPECT_FALSE(fresh.GetControlFlags(flags));
  EXPECT_EQ(flags, 0u);
  EXPECT_FALSE(fresh.SetControlFlags(0));
  EXPECT_FALSE(fresh.GetControlFlags(flags));
  EXPECT_EQ(fresh.GetFlags(), 0x800u);
}

TEST_F(FeatureTreeTest, TopologyIndicesAndTheKindsAnEntityMayBeLinkedAs) {
  QmCstPtr<QmReferenceOnTopoItem> faces(new QmReferenceOnTopoItem);
  QmFeatureLinkedItem item(faces.Get(), nullptr);
  item.AddReferencedFace(3);
  item.AddReferencedFace(3);
  EXPECT_EQ(faces->m_aIndexes.GetCount(), 1u);
  EXPECT_EQ(faces->m_uiKind, 1000009u);
  item.AddReferencedEdge(4);
  EXPECT_EQ(faces->m_aIndexes.GetCount(), 2u);
  EXPECT_EQ(faces->m_uiKind, 1000006u);

  QmPolyBrepModel poly;
  QmPoint point;
  EXPECT_TRUE(IsLinkableEntity(&poly));
  EXPECT_FALSE(IsLinkableEntity(faces.Get()));
  EXPECT_FALSE(IsLinkableEntity(nullptr));
  bool solid = true;
  EXPECT_TRUE(IsReferenceGeometryEntity(&point, solid));
  EXPECT_FALSE(solid);
  QmMarkup markup;
  EXPECT_FALSE(IsReferenceGeometryEntity(&markup, solid));
}

TEST_F(FeatureTreeTest, AFreshFeatureAndItsGeometry) {
  QmFeature feature;
  EXPECT_EQ(feature.m_ucOperandFlags & 1, 1);
  EXPECT_EQ(feature.m_uiFeatureTypeCode, 0u);
  QmString name(u"x");
  EXPECT_TRUE(feature.GetTypeName(name).GetText()[0] == 0);
  EXPECT_EQ(feature.RunFeatureFunction(), 0xFFFFFFFFu) << "no operand";
  feature.SetPrimitiveFeatureType(1000298);
  ASSERT_NE(feature.GetGeometry(), nullptr);
  EXPECT_EQ(static_cast<QmPrimitiveWithFeatureType*>(feature.GetGeometry())->m_iFeatureType, 1000298);
  EXPECT_EQ(feature.RunFeatureFunction(), 0xFFFFFFFFu) << "the default handler knows nothing";
  EXPECT_FALSE(feature.IsTreeNode());
  feature.SetGeometry(nullptr);
  EXPECT_EQ(feature.GetGeometry(), nullptr);
  EXPECT_FALSE(QmFeatureAtomInt().HasSubFeatures());
  EXPECT_TRUE(QmFeatureGroup().HasSubFeatures());
}

TEST_F(FeatureTreeTest, CloneCopiesChildrenAndItemsButNotTopologyReferences) {
  QmCstPtr<QmFeature> root(new QmFeature);
  QmCstPtr<QmFeature> child(new QmFeature);
  QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
  QmCstPtr<QmPoint> point(new QmPoint);
  child->AddLinkedItem(ItemFor(reference.Get()));
  child->AddLinkedItem(ItemFor(point.Get(), 2));
  root->InsertParameter(Array({child.Get()}, 6), -1);

  QmCstPtr<QmBooleanOperand> copy(root->Clone());
  ASSERT_NE(copy.Get(), nullptr);
  const auto* clone = static_cast<QmFeature*>(copy.Get());
  const std::vector<QmFeature*> children = clone->GetChildFeatures();
  ASSERT_EQ(children.size(), 1u);
  EXPECT_NE(children[0], child.Get());
  EXPECT_EQ(children[0]->GetOwners(), std::vector<QmStep*>{copy.Get()});
  ASSERT_EQ(children[0]->m_apLinkedItems.size(), 2u);
  EXPECT_EQ(children[0]->m_apLinkedItems[0]->GetEntity(), nullptr) << "a topology reference is not copied";
  EXPECT_NE(children[0]->m_apLinkedItems[1]->GetEntity(), nullptr);
  EXPECT_NE(children[0]->m_apLinkedItems[1]->GetEntity(), point.Get()) << "an item is cloned";
  EXPECT_EQ(children[0]->m_apLinkedItems[1]->GetFlags(), 0x802u);
  EXPECT_EQ(child->GetLinkedEntity(0), reference.Get()) << "the source is unchanged";

  QmCstPtr<QmBooleanOperand> shared(root->CloneWithMap(nullptr));
  ASSERT_NE(shared.Get(), nullptr);
  EXPECT_EQ(static_cast<QmFeature*>(shared.Get())->GetChildFeatures()[0]->GetLinkedEntity(0), reference.Get())
      << "CloneWithMap keeps the entities";
}

TEST_F(FeatureTreeTest, RemovingAnEntityDeletesTheParametersItEmpties) {
  QmCstPtr<QmPoint> e(new QmPoint), other(new QmPoint);
  QmCstPtr<QmFeature> root(new QmFeature);
  QmCstPtr<QmFeature> only(new QmFeature);
  only->AddLinkedItem(ItemFor(e.Get()));
  root->InsertParameter(Single(only.Get()), -1);
  QmCstPtr<QmFeature> a(new QmFeature), b(new QmFeature), c(new QmFeature);
  a->AddLinkedItem(ItemFor(other.Get()));
  b->AddLinkedItem(ItemFor(e.Get()));
  c->AddLinkedItem(ItemFor(other.Get()));
  auto* array = Array({a.Get(), b.Get(), c.Get()});
  root->InsertParameter(array, -1);

  EXPECT_EQ(root->RemoveLinkedEntity(e.Get(), false), 0u) << "the array parameter stays";
  ASSERT_EQ(root->m_apParameters.size(), 1u) << "the single parameter whose child answered 1 is gone";
  EXPECT_EQ(root->GetChildFeatures(), (std::vector<QmFeature*>{a.Get(), c.Get()}));

  QmFeature alone;
  alone.InsertParameter(Single(only.Get()), -1);
  only->AddLinkedItem(ItemFor(e.Get()));
  EXPECT_EQ(alone.RemoveLinkedEntity(e.Get(), false), 1u) << "nothing left: the removal runs up";

  QmFeature mover;
  mover.AddLinkedItem(ItemFor(e.Get()));
  EXPECT_EQ(mover.RemoveLinkedEntity(e.Get(), true), 0u);
  EXPECT_TRUE(mover.m_apLinkedItems.empty());
  ASSERT_EQ(mover.m_apSecondaryLinkedItems.size(), 1u);
  EXPECT_EQ(mover.GetEntityItemLinkEntity(0), e.Get());
}

TEST_F(FeatureTreeTest, EntityItemLinksMustNameTheEntitysItemsAtAnyDepth) {
  QmCstPtr<QmFeatureBasedEntity> entity(new QmFeatureBasedEntity);
  QmCstPtr<QmPoint> listed(new QmPoint), stranger(new QmPoint);
  ASSERT_EQ(entity->AddRepresentationItem(listed.Get()), 0u);
  QmCstPtr<QmFeature> root(new QmFeature), child(new QmFeature), grandchild(new QmFeature);
  root->InsertParameter(Single(child.Get()), -1);
  child->InsertParameter(Single(grandchild.Get()), -1);
  grandchild->AddEntityItemLink(ItemFor(listed.Get()));
  entity->AddParameter(Single(root.Get()));
  EXPECT_EQ(entity->CheckEntityItemLinks(), 0u);
  grandchild->AddEntityItemLink(ItemFor(stranger.Get()));
  EXPECT_EQ(entity->CheckEntityItemLinks(), 0xFFFFFFFFu);
}

TEST_F(FeatureTreeTest, ATreeThatLeadsBackToItselfEndsEveryWalkWithAStatus) {
  QmCstPtr<QmFeature> a(new QmFeature), b(new QmFeature);
  a->InsertParameter(Single(b.Get()), -1);
  b->InsertParameter(Single(a.Get()), -1);
  QmFeatureBasedEntity entity;
  EXPECT_EQ(a->CheckEntityItemLinks(entity), 0xFFFFFFFFu);
  EXPECT_EQ(a->Clone(), nullptr);
  EXPECT_EQ(a->CloneWithMap(nullptr), nullptr);
  EXPECT_FALSE(a->HasSubFeatures());
  QmTArray<QmFeatureLinkedItem*> references;
  EXPECT_EQ(a->CollectTopologyReferences(references), 0xFFFFFFFFu);
  EXPECT_EQ(a->UnlinkReferences(), 0xFFFFFFFFu);
  EXPECT_EQ(a->RemoveLinkedEntity(nullptr, false), 0xFFFFFFFFu);
  // The loop is cut so that both can go.
  b->m_apParameters.clear();
}

}  // namespace

namespace {

TEST_F(FeatureTreeTest, ReferenceGeometryTakesGeometricEntitiesOnly) {
  QmCstPtr<QmPoint> point(new QmPoint);
  QmMarkup markup;
  EXPECT_EQ(NewReferenceGeometry(&markup), nullptr);
  EXPECT_EQ(NewReferenceGeometry(nullptr), nullptr);
  QmCstPtr<QmFeatureReferenceGeometry> geometry(NewReferenceGeometry(point.Get()));
  ASSERT_NE(geometry.Get(), nullptr);
  uint32_t count = 9;
  EXPECT_EQ(geometry->GetTopologyIndices(count), nullptr);
  EXPECT_EQ(count, 0u);
  geometry->m_oReference.m_aIndexes.Append(4);
  QmCstPtr<QmFeatureReferenceGeometry> clone(geometry->DeepClone());
  EXPECT_NE(clone->m_pObject.Get(), point.Get());
  EXPECT_EQ(clone->GetTopologyIndices(count), nullptr) << "the indices stay with the source";
  EXPECT_EQ(geometry->GetTopologyIndices(count)->GetCount(), 1u);
}

}  // namespace

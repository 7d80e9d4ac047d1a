// Deep copies that keep their links inside the copied graph: topology
// references moved onto the copied body, extended references following
// their copied targets, the instance's own location, part and product
// information merged into its copy, and copies that are abandoned leaving
// nothing behind in the registry.
#include <gtest/gtest.h>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCloneRegistry.h"
#include "core/QmCstPtr.h"
#include "core/QmDeepCloner.h"
#include "core/QmFatherList.h"
#include "core/QmGraphics.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "product/QmStepExtendedEntityReference.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPoint.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmSet.h"
#include "representation/QmTopologyPathServices.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

using Occurrence = QmCstPtr<QmProductOccurrence>;

// Copies of references on the topology of the sample cube; the walks of
// their paths are the topology's own registrations.
class TopologyPathFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(TopologyPathServices().facePointer, nullptr); }

  // A B-rep model of the sample cube that owns its body.
  static QmCstPtr<QmBrepModel> Cube() {
    QmBrepModel* model = nullptr;
    EXPECT_EQ(QmBrepModel::Create(CreateSampleUnitCube(), 0, model), 0u);
    QmCstPtr<QmBrepModel> held(model);
    if (held) held->GetBrepData()->SetOwner(held.Get());
    return held;
  }

  // A reference on face (or path) of the model's body.
  static QmCstPtr<QmReferenceOnTopoItem> ReferenceOn(QmBrepModel& model, uint32_t kind,
                                                     std::initializer_list<uint32_t> path,
                                                     const QmTopoItem* item) {
    QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
    reference->m_pBody = model.GetBrepData();
    reference->m_uiKind = kind;
    for (uint32_t i : path) reference->m_aIndexes.Append(i);
    if (item != nullptr) reference->m_aItems.Append(item);
    return reference;
  }

};

using CloneReferenceOnTopoItemTest = TopologyPathFixture;

// A reference whose body belongs to a cloned item becomes a copy on the
// clone's body, with the items found again along the path there.
TEST_F(CloneReferenceOnTopoItemTest, MovesOntoTheClonesBody) {
  QmCstPtr<QmBrepModel> model = Cube();
  ASSERT_TRUE(model);
  QmBrepData* body = model->GetBrepData();
  QmFace* face2 = body->GetFacePointer(2, nullptr, nullptr);
  ASSERT_NE(face2, nullptr);
  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  QmCstPtr<QmRepresentationItem> clone;
  ASSERT_EQ(cloner.CloneRepresentationItem(model.Get(), clone), 0u);
  ASSERT_TRUE(clone);
  QmBrepData* cloneBody = static_cast<QmBrepModel*>(clone.Get())->GetBrepData();
  ASSERT_NE(cloneBody, body);

  struct Case {
    const char* what;
    uint32_t kind;
    std::initializer_list<uint32_t> path;
    bool withItem;
    uint32_t status;
  };
  const Case cases[] = {
      {"face 2", 1000009, {2}, true, 0},
      {"co-edge (1, 0, 3)", 1000007, {1, 0, 3}, true, 0},
      {"edge (4, 0, 1)", 1000006, {4, 0, 1}, true, 0},
      {"vertex (0, 0, 0, end 1)", 1000002, {0, 0, 0, 1}, true, 0},
      {"whole body", 1000012, {}, true, 0},
      {"face record (no item)", 1000009, {3}, false, 0},
      {"face past the last", 1000009, {6}, true, 0xFFFFFFFFu},
      {"co-edge path too short", 1000007, {1, 0}, true, 0xFFFFFFFFu},
  };
  // The registry is keyed by the sources' addresses: every source lives as
  // long as the registry, so that no later one takes a freed one's place.
  std::vector<QmCstPtr<QmReferenceOnTopoItem>> sources;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmReferenceOnTopoItem> source = ReferenceOn(*model, c.kind, c.path, c.withItem ? face2 : nullptr);
    sources.push_back(source);
    QmCstPtr<QmPRCAllBase> out;
    ASSERT_EQ(registry.CloneReferenceOnTopoItem(source.Get(), out), c.status);
    if (c.status != 0) {
      EXPECT_FALSE(out);
      EXPECT_EQ(registry.GetClone(source.Get()), nullptr);
      continue;
    }
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->IsKindOf(1000077));
    auto* copy = static_cast<QmReferenceOnTopoItem*>(out.Get());
    EXPECT_NE(copy, source.Get());
    EXPECT_EQ(copy->m_pBody.Get(), cloneBody);
    EXPECT_EQ(copy->m_uiKind, c.kind);
    ASSERT_EQ(copy->m_aIndexes.GetCount(), source->m_aIndexes.GetCount());
    for (uint32_t i = 0; i < copy->m_aIndexes.GetCount(); ++i) EXPECT_EQ(copy->m_aIndexes[i], source->m_aIndexes[i]);
    EXPECT_EQ(registry.GetClone(source.Get()), copy);
    EXPECT_EQ(source->m_pBody.Get(), body);  // the source is untouched
    if (!c.withItem) {
      EXPECT_EQ(copy->m_aItems.GetCount(), 0u);
      continue;
    }
    ASSERT_EQ(copy->m_aItems.GetCount(), 1u);
    const QmTopoItem* item = copy->m_aItems[0];
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsKindOf(c.kind));
    if (c.kind == 1000009) {
      EXPECT_EQ(item, cloneBody->GetFacePointer(2, nullptr, nullptr));
    }
    if (c.kind == 1000012) {
      EXPECT_EQ(item, cloneBody);
    }
    EXPECT_TRUE(copy->IsValid());
  }
  // A copy that its first user drops stays alive as the source's clone: a
  // second request hands out the same copy, not freed memory.
  {
    QmCstPtr<QmReferenceOnTopoItem> source = ReferenceOn(*model, 1000009, {2}, face2);
    sources.push_back(source);
    QmCstPtr<QmPRCAllBase> first;
    ASSERT_EQ(registry.CloneReferenceOnTopoItem(source.Get(), first), 0u);
    const QmPRCAllBase* made = first.Get();
    first.Reset();
    QmCstPtr<QmPRCAllBase> again;
    ASSERT_EQ(registry.CloneReferenceOnTopoItem(source.Get(), again), 0u);
    ASSERT_EQ(again.Get(), made);
    ASSERT_TRUE(again->IsKindOf(1000077));
    EXPECT_EQ(static_cast<QmReferenceOnTopoItem*>(again.Get())->m_pBody.Get(), cloneBody);
  }
  // A reference whose body's owner was not cloned has no clone.
  QmCstPtr<QmBrepModel> other = Cube();
  QmCstPtr<QmReferenceOnTopoItem> elsewhere = ReferenceOn(*other, 1000009, {1}, nullptr);
  QmCstPtr<QmPRCAllBase> out;
  EXPECT_EQ(registry.CloneReferenceOnTopoItem(elsewhere.Get(), out), 0xFFFFFFFFu);
  EXPECT_FALSE(out);
}

// An occurrence whose part holds the cube, with a face colour override on
// face 2: the copy keeps its override, on its own body.
TEST_F(CloneReferenceOnTopoItemTest, AnOccurrenceCopyKeepsItsFaceOverride) {
  QmCstPtr<QmBrepModel> model = Cube();
  ASSERT_TRUE(model);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  part->AddRepresentationItem(model.Get(), false);
  Occurrence occurrence(new QmProductOccurrence);
  occurrence->SetPartDefinition(part.Get());
  QmCstPtr<QmReferenceOnTopoItem> faceRef =
      ReferenceOn(*model, 1000009, {2}, model->GetBrepData()->GetFacePointer(2, nullptr, nullptr));
  QmCstPtr<QmStepEntityReference> colour(new QmStepEntityReference);
  colour->SetTarget(faceRef.Get());
  colour->GetOrCreateGraphics()->m_usStyle = 3;
  occurrence->AddEntityReference(colour);

  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  Occurrence out;
  ASSERT_EQ(cloner.CloneOccurrence(occurrence.Get(), out), 0u);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->m_aEntityReferences.GetCount(), 1u);
  const QmStepEntityReference* copied = out->m_aEntityReferences.GetAt(0);
  ASSERT_NE(copied->GetTarget(), nullptr);
  ASSERT_NE(copied->GetTarget(), faceRef.Get());
  ASSERT_TRUE(copied->GetTarget()->IsKindOf(1000077));
  const auto* target = static_cast<const QmReferenceOnTopoItem*>(copied->GetTarget());
  ASSERT_NE(out->GetPartDefinition(), nullptr);
  ASSERT_EQ(out->GetPartDefinition()->m_aRepresentationItems.GetCount(), 1u);
  auto* copiedModel = static_cast<QmBrepModel*>(out->GetPartDefinition()->m_aRepresentationItems.GetAt(0));
  EXPECT_NE(copiedModel, model.Get());
  EXPECT_EQ(target->m_pBody.Get(), copiedModel->GetBrepData());
  ASSERT_EQ(target->m_aItems.GetCount(), 1u);
  EXPECT_EQ(target->m_aItems[0], copiedModel->GetBrepData()->GetFacePointer(2, nullptr, nullptr));
  EXPECT_TRUE(registry.m_mapPendingLinks.empty());
}

// A set {A, B} where A carries an extended reference to B (seen in the
// context of occurrence C): the copy A' follows B' and the copy of C, and
// A' is a father of the copies, never of the originals.
TEST(QmCloneRegistryLinks, ExtendedReferencesFollowTheirCopiedTargets) {
  QmCstPtr<QmPoint> a(new QmPoint), b(new QmPoint);
  Occurrence context(new QmProductOccurrence), contextCopy(new QmProductOccurrence);
  QmCstPtr<QmStepExtendedEntityReference> link(new QmStepExtendedEntityReference(b.Get(), context.Get()));
  ASSERT_EQ(a->AddLinkedItem(link.Get()), 0u);
  // A link without entity, only a context.
  QmCstPtr<QmStepExtendedEntityReference> contextOnly(new QmStepExtendedEntityReference(nullptr, context.Get()));
  ASSERT_EQ(a->AddLinkedItem(contextOnly.Get()), 0u);
  QmCstPtr<QmSet> set(new QmSet);
  set->AddItem(QmCstPtr<QmRepresentationItem>(a.Get()));
  set->AddItem(QmCstPtr<QmRepresentationItem>(b.Get()));

  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  QmDeepCloner::SetClone(&registry, context.Get(), contextCopy.Get());
  QmCstPtr<QmRepresentationItem> out;
  ASSERT_EQ(cloner.CloneRepresentationItem(set.Get(), out), 0u);
  ASSERT_TRUE(out);
  registry.ResolveLinks();

  auto* setCopy = static_cast<QmSet*>(out.Get());
  ASSERT_EQ(setCopy->m_aItems.GetCount(), 2u);
  QmRepresentationItem* aCopy = setCopy->m_aItems.GetAt(0);
  QmRepresentationItem* bCopy = setCopy->m_aItems.GetAt(1);
  ASSERT_EQ(aCopy->GetLinkedItems().GetCount(), 2u);
  const QmStepExtendedEntityReference* copied = aCopy->GetLinkedItems().GetAt(0);
  EXPECT_NE(copied, link.Get());
  EXPECT_EQ(copied->GetTarget(), bCopy);
  EXPECT_EQ(copied->GetOccurrence(), contextCopy.Get());
  const QmStepExtendedEntityReference* copiedContextOnly = aCopy->GetLinkedItems().GetAt(1);
  EXPECT_EQ(copiedContextOnly->GetTarget(), nullptr);
  EXPECT_EQ(copiedContextOnly->GetOccurrence(), contextCopy.Get());
  // The originals keep their own link.
  EXPECT_EQ(link->GetTarget(), b.Get());
  EXPECT_EQ(link->GetOccurrence(), context.Get());

  auto fatherOf = [](const QmPRCAllBase* entity, const QmPRCAllBase* father) {
    const QmArrayOfCyclicReferenceFathers* list = GetCyclicReferenceFathers(entity);
    if (list == nullptr) return false;
    for (uint32_t i = 0; i < list->GetCount(); ++i)
      if (list->GetFather(i) == father) return true;
    return false;
  };
  EXPECT_FALSE(fatherOf(b.Get(), aCopy));
  EXPECT_FALSE(fatherOf(context.Get(), aCopy));
  EXPECT_TRUE(fatherOf(b.Get(), a.Get()));
  EXPECT_TRUE(fatherOf(bCopy, aCopy));
  EXPECT_TRUE(fatherOf(contextCopy.Get(), aCopy));
  // Unlinked before the sets go, as their owners do.
  aCopy->UnlinkReferencingItems();
  a->UnlinkReferencingItems();
}

// Instance over prototype: the instance's own location (scale 5), part
// (one item) and product information entries win over the prototype's
// (scale 2, an empty part, no entries).
TEST(QmDeepClonerMerge, TheInstancesLocationPartAndProductInformationAreMerged) {
  Occurrence instance(new QmProductOccurrence), prototype(new QmProductOccurrence);
  instance->SetPrototype(prototype.Get());
  QmCstPtr<QmCartesianTransformation3d> protoLocation(new QmCartesianTransformation3d);
  protoLocation->SetUniformScale(2.0);
  prototype->SetLocation(protoLocation.Get());
  QmCstPtr<QmCartesianTransformation3d> ownLocation(new QmCartesianTransformation3d);
  ownLocation->SetUniformScale(5.0);
  instance->SetLocation(ownLocation.Get());
  QmCstPtr<QmPartDefinition> protoPart(new QmPartDefinition), ownPart(new QmPartDefinition);
  QmCstPtr<QmPoint> point(new QmPoint);
  ownPart->AddRepresentationItem(point.Get(), false);
  prototype->SetPartDefinition(protoPart.Get());
  instance->SetPartDefinition(ownPart.Get());
  QmCstPtr<QmProductInformation> protoInformation(new QmProductInformation);
  prototype->SetProductInformation(protoInformation.Get());
  QmCstPtr<QmProductInformation> ownInformation(new QmProductInformation);
  auto* entry = new QmProductInformationEntry;
  entry->m_iValue0 = 17;
  ownInformation->AddEntry(entry);
  instance->SetProductInformation(ownInformation.Get());

  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  Occurrence out;
  ASSERT_EQ(cloner.CloneOccurrence(instance.Get(), out), 0u);
  ASSERT_TRUE(out);
  ASSERT_NE(out->GetLocation(), nullptr);
  EXPECT_NE(out->GetLocation(), instance->GetLocation());
  EXPECT_DOUBLE_EQ(out->GetLocation()->GetMaxScale(), 5.0);
  QmPartDefinition* part = out->GetPartDefinition();
  ASSERT_NE(part, nullptr);
  EXPECT_NE(part, ownPart.Get());
  ASSERT_EQ(part->m_aRepresentationItems.GetCount(), 1u);
  EXPECT_NE(part->m_aRepresentationItems.GetAt(0), point.Get());
  ASSERT_NE(out->GetProductInformation(), nullptr);
  ASSERT_EQ(out->GetProductInformation()->m_aEntries.size(), 1u);
  EXPECT_NE(out->GetProductInformation()->m_aEntries[0], entry);
  EXPECT_EQ(out->GetProductInformation()->m_aEntries[0]->m_iValue0, 17);
  // The sources keep what they had.
  EXPECT_DOUBLE_EQ(prototype->GetLocation()->GetMaxScale(), 2.0);
  EXPECT_EQ(protoPart->m_aRepresentationItems.GetCount(), 0u);
  EXPECT_TRUE(prototype->GetProductInformation()->m_aEntries.empty());
}

// A child whose prototype is its own parent makes the copy refuse the
// cycle: the copy is abandoned, and nothing recorded for it stays in the
// registry (clones or pending links).
TEST(QmCloneRegistryLinks, AnAbandonedCopyLeavesNothingBehind) {
  for (const bool withReference : {true, false}) {
    SCOPED_TRACE(withReference ? "the child holds a reference" : "no reference");
    Occurrence parent(new QmProductOccurrence), child(new QmProductOccurrence);
    ASSERT_EQ(parent->AddChild(child.Get()), 0u);
    child->SetPrototype(parent.Get());
    QmCstPtr<QmPoint> point(new QmPoint);
    if (withReference) {
      QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference);
      reference->SetTarget(point.Get());
      child->AddEntityReference(reference);
    }
    QmCloneRegistry registry;
    Occurrence before(new QmProductOccurrence), beforeCopy(new QmProductOccurrence);
    QmDeepCloner::SetClone(&registry, before.Get(), beforeCopy.Get());  // an earlier copy stays
    QmCstPtr<QmProductOccurrence> copy(parent->DeepClone(registry));
    EXPECT_FALSE(copy);
    EXPECT_EQ(registry.GetClone(parent.Get()), nullptr);
    EXPECT_EQ(registry.GetClone(child.Get()), nullptr);
    EXPECT_EQ(registry.GetClone(before.Get()), beforeCopy.Get());
    EXPECT_TRUE(registry.m_mapPendingLinks.empty());
    for (const auto& [source, clone] : registry.m_mapClones)
      EXPECT_TRUE(clone == nullptr || clone == beforeCopy.Get());
    registry.ResolveLinks();  // nothing freed is reached
    child->SetPrototype(nullptr);
  }
}

}  // namespace

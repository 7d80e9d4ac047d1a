/*
 * Checks what a representation item does on its own, through a minimal derived item and several
 * library kinds. The tests follow an item's attachments: its computed and stored tessellation,
 * linked items, graphics, construction link and placement, and assert who holds each of them after
 * adding, copying, converting or removing. Reference counts and father lists are the main
 * evidence, so the order of the calls within a test matters. Tests that use the service table
 * restore it afterwards, and the placement test at the end runs inside a started kernel.
 */
#include "representation/QmRepresentationItem.h"

#include <gtest/gtest.h>

#include <vector>

#include "ItemVisitRecorder.h"
#include "QmBrepModelTestSupport.h"
#include "accessor/ZRVQVisitor.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmFatherList.h"
#include "core/QmPHasAttribute.h"
#include "feature/QmFeatureBasedEntity.h"
#include "product/QmKernelStart.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepExtendedEntityReference.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "representation/QmBlock.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCsgSelect.h"
#include "representation/QmCurve.h"
#include "representation/QmPlane.h"
#include "representation/QmPoint.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmPolyWire.h"
#include "representation/QmSet.h"
#include "representation/QmPointSet.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmProductTessellation.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

// A plain item that keeps the base's operations and records what it is
// given as its computed tessellation.
class TestItem : public QmRepresentationItem {
 public:
  TestItem() = default;
  // Passes only the base to the copy. m_pComputed is not in the initialiser list, so a copied item
  // starts with a default pointer instead of the source's computed tessellation.
  TestItem(const TestItem& other) : QmRepresentationItem(other) {}
  // Returning 0 accepts the computed form, which is what lets ConvertStoredTessellation give up
  // the stored one. The counted member keeps the object alive after the call.
  uint32_t SetTessellation(QmBaseTessData* t) override {
    m_pComputed = t;
    return 0;
  }
  // Hands out a plain pointer and no reference, so the result is good only while the item still
  // holds it.
  QmBaseTessData* GetTessellation() const override { return m_pComputed.Get(); }
  QmCstPtr<QmBaseTessData> m_pComputed;
};

// Over the library's own entries; a test may null one to see the answer
// without it, and the table comes back afterwards.
class RepresentationItemServicesTest : public ::testing::Test {
 protected:
  // Runs after the test body even when an ASSERT has left it early, so a nulled entry can't leak
  // into a later test.
  void TearDown() override { RepresentationItemServices() = m_saved; }
  // Copied while the fixture is constructed, before the test body can change an entry. Each test
  // gets its own fixture object and so its own copy.
  QmRepresentationItemServices m_saved = RepresentationItemServices();
};

// A linked item that refers to an occurrence only: its owner is recorded
// among the occurrence's reference fathers.
QmCstPtr<QmStepExtendedEntityReference> LinkedToOccurrence(QmCstPtr<QmProductOccurrence>& occurrence) {
  // The occurrence goes back through the parameter so that the caller can count its fathers later.
  // Whatever the pointer held before is released.
  occurrence = new QmProductOccurrence;
  return QmCstPtr<QmStepExtendedEntityReference>(new QmStepExtendedEntityReference(nullptr, occurrence.Get()));
}

// An entity without a father list counts as 0, so callers need not tell a missing list from an
// empty one.
uint32_t FatherCount(const QmPRCAllBase* entity) {
  const QmArrayOfCyclicReferenceFathers* fathers = GetCyclicReferenceFathers(entity);
  return fathers == nullptr ? 0 : fathers->GetCount();
}

class Visitor : public ZRVQVisitor {};

}  // namespace

// The base answers in three ways: 0xFFFFFFFF where it can't do the operation, 22 for tessellation
// styles, and 0 where there is simply nothing to do.
TEST(QmRepresentationItem, DefaultsOfTheBase) {
  TestItem item;
  EXPECT_EQ(item.GetType(), 1000050u);
  EXPECT_EQ(item.GetNumberOfGeometricEntities(), 1u);
  EXPECT_EQ(item.GetNumberOfItems(), 1u);
  EXPECT_FALSE(item.HasNoGeometry());
  EXPECT_FALSE(item.HasPointerAttributeKind2013());
  // Six different values, so that a write to any one side of the box would show in the comparison
  // after the failed call.
  QmgBox box(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(item.ComputeBoundingBox(box, 0), 0xFFFFFFFFu);
  EXPECT_EQ(box, QmgBox(1, 2, 3, 4, 5, 6));
  QmGraphicParameters parameters;
  EXPECT_EQ(item.ComputeTessellation(parameters), 0xFFFFFFFFu);
  EXPECT_EQ(item.ComputeTessellationStyles(nullptr, 0), 22u);
  EXPECT_EQ(item.Clone(), nullptr);
  QmTessellationRequest request;
  EXPECT_EQ(item.ConvertTessellation(request), 0u);
  EXPECT_EQ(item.RemoveTessellation(true), 0u);
  QmArrayBase<QmCstPtr<QmStepEntityReference>> linked, references;
  EXPECT_EQ(item.Convert(nullptr, linked, references), 0u);
  QmArrayBase<QmBrepModel*> models;
  EXPECT_EQ(item.GetBrepModels(models), 0u);
  EXPECT_EQ(models.m_uiCount, 0u);
}

TEST(QmRepresentationItem, TessellateAnswersByKind) {
  QmProductTessellation job;
  QmPointSet points;
  QmCoordinateSystem cs;
  TestItem plain;
  // A point set and a coordinate system answer 0, while an item that keeps the base's operation
  // answers 0xFFFFFFFF. A caller can therefore tell the two cases apart by the code.
  EXPECT_EQ(points.Tessellate(0, job), 0u);
  EXPECT_EQ(cs.Tessellate(1, job), 0u);
  EXPECT_EQ(plain.Tessellate(0, job), 0xFFFFFFFFu);
  EXPECT_EQ(QmCsgSelect().GetType(), 1000102u);
}

TEST(QmRepresentationItem, CollectItemsAppendsItselfWithExactCapacity) {
  TestItem a, b;
  QmTArray<QmRepresentationItem*> items;
  EXPECT_EQ(a.CollectItems(items), 0u);
  // The array grows by exactly one place for each item: capacity 1 after a, 2 after b. Growth with
  // spare room would fail here.
  EXPECT_EQ(items.GetCapacity(), 1u);
  EXPECT_EQ(b.CollectItems(items), 0u);
  ASSERT_EQ(items.GetCount(), 2u);
  EXPECT_EQ(items.GetCapacity(), 2u);
  EXPECT_EQ(items[0], &a);
  EXPECT_EQ(items[1], &b);
  // The array holds plain pointers, so the items must outlive it. That is also why items on the
  // stack can be collected.
  EXPECT_EQ(a.GetReferenceCount(), 0u);  // not counted
  QmTArray<QmBody*> geometry;
  EXPECT_EQ(a.CollectGeometry(geometry), 0u);
  EXPECT_EQ(geometry.GetCount(), 0u);
}

TEST(QmRepresentationItem, FindByCADIdentifierNeedsTheGraphicsBlock) {
  QmCstPtr<TestItem> item(new TestItem);
  // Starts out holding a different item, so that the later match with item proves the pointer was
  // replaced.
  QmCstPtr<QmRepresentationItem> found(new TestItem);
  EXPECT_EQ(item->FindByCADIdentifier(found, 0).Get(), nullptr);  // no block: null, even for 0
  item->GetOrCreateGraphics()->m_uiCADIdentifier = 42;
  EXPECT_EQ(item->FindByCADIdentifier(found, 41).Get(), nullptr);
  // Compares addresses: a hit returns the caller's own pointer object, not a temporary. A miss
  // returns a reference to a pointer that is null.
  EXPECT_EQ(&item->FindByCADIdentifier(found, 42), &found);
  EXPECT_EQ(found.Get(), item.Get());
  // Two holders: the local pointer and found.
  EXPECT_EQ(item->GetReferenceCount(), 2u);
}

TEST(QmRepresentationItem, ReservedGeometryMarkers) {
  TestItem item;
  EXPECT_FALSE(item.IsAdditionalGeometry());
  EXPECT_FALSE(item.IsSupplementalGeometry());
  item.SetAdditionalGeometry();
  item.SetAdditionalGeometry();  // merges into the one marker
  EXPECT_TRUE(item.IsAdditionalGeometry());
  // The two markers are independent: setting one must not make the other answer true.
  EXPECT_FALSE(item.IsSupplementalGeometry());
  item.SetSupplementalGeometry();
  EXPECT_TRUE(item.IsSupplementalGeometry());
}

TEST(QmRepresentationItem, ConstructionLinkOwnsItsEntity) {
  TestItem item;
  EXPECT_EQ(item.GetConstructionCsgSelect(), nullptr);
  EXPECT_EQ(item.SetConstructionEntity(nullptr), 0u);
  // Never deleted by the test, because the link takes it over. A second owner would release it
  // twice.
  auto* select = new QmCsgSelect();
  EXPECT_EQ(item.SetConstructionEntity(select), 0u);
  EXPECT_EQ(item.GetConstructionCsgSelect(), select);
  EXPECT_EQ(item.GetConstructionFeatureBasedEntity(), nullptr);
  // An owned object shows 0xFFFFFFFF here instead of a small count, so this value must not be read
  // as a number of holders.
  EXPECT_EQ(select->GetReferenceCount(), 0xFFFFFFFFu);  // owned by the link
  // A second entity replaces the first in the same link.
  auto* feature = new QmFeatureBasedEntity();
  // From here on the test uses select no more, since the link that owned it now holds the feature.
  EXPECT_EQ(item.SetConstructionEntity(feature), 0u);
  EXPECT_EQ(item.GetConstructionCsgSelect(), nullptr);
  EXPECT_EQ(item.GetConstructionFeatureBasedEntity(), feature);
  ASSERT_NE(item.GetAdditionalData(), nullptr);
  // Still one entry after two calls: the existing link is refilled and no second one is appended.
  EXPECT_EQ(item.GetAdditionalData()->GetCount(), 1u);
  // Null empties the link, and is also accepted when no link was ever set, as at the start of the
  // test.
  EXPECT_EQ(item.SetConstructionEntity(nullptr), 0u);
  EXPECT_EQ(item.GetConstructionFeatureBasedEntity(), nullptr);
  // The getters test the kind: a CSG tree is always of a kind derived from
  // the CSG select (a block here).
  auto* block = new QmBlock();
  EXPECT_EQ(item.SetConstructionEntity(block), 0u);
  EXPECT_EQ(item.GetConstructionCsgSelect(), block);
  EXPECT_EQ(item.GetConstructionFeatureBasedEntity(), nullptr);
}

TEST_F(RepresentationItemServicesTest, CopySharesStoredTessellationButNotLinkedItems) {
  QmCstPtr<QmAnyTessData> stored(new QmAnyTessData);
  QmCstPtr<QmProductOccurrence> occurrence;
  QmCstPtr<QmStepExtendedEntityReference> linked = LinkedToOccurrence(occurrence);
  QmCstPtr<TestItem> source(new TestItem);
  source->ShareStoredTessellation(stored);
  source->AddLinkedItem(linked.Get());
  // The top bit is there to be lost: the copy is expected to hold 0x8003 without 0x8000, which is
  // 0x0003, while the source keeps the full value.
  source->GetOrCreateGraphics()->m_usBehaviour = 0x8003;
  QmCoordinateSystem cs;
  source->SetCoordinateSystemPointer(&cs);
  {
    QmCstPtr<TestItem> copy(new TestItem(*source));
    EXPECT_EQ(copy->GetStoredTessellation(), stored.Get());
    // Three holders: the local pointer, the source and the copy. The count falls back to 2 once
    // the inner block ends and the copy goes.
    EXPECT_EQ(stored->GetReferenceCount(), 3u);
    EXPECT_EQ(copy->GetLinkedItems().GetCount(), 0u);
    EXPECT_EQ(copy->GetCoordinateSystem(), &cs);
    EXPECT_EQ(copy->GetGraphics()->m_usBehaviour, 0x0003);
  }
  // The source is unchanged.
  EXPECT_EQ(source->GetGraphics()->m_usBehaviour, 0x8003);
  EXPECT_EQ(source->GetLinkedItems().GetCount(), 1u);
  EXPECT_EQ(stored->GetReferenceCount(), 2u);
  EXPECT_EQ(FatherCount(occurrence.Get()), 1u);  // the source only
  // The occurrence holds its fathers: removing the link releases the
  // source, which then goes with its last reference.
  EXPECT_EQ(source->RemoveLinkedItem(linked.Get()), 0u);
  EXPECT_EQ(FatherCount(occurrence.Get()), 0u);
  source = nullptr;
  EXPECT_EQ(stored->GetReferenceCount(), 1u);
  EXPECT_EQ(linked->GetReferenceCount(), 1u);
}

TEST_F(RepresentationItemServicesTest, LinkedItemsAreHeldOnce) {
  QmCstPtr<QmProductOccurrence> oa, ob, oc;
  QmCstPtr<QmStepExtendedEntityReference> a = LinkedToOccurrence(oa);
  QmCstPtr<QmStepExtendedEntityReference> b = LinkedToOccurrence(ob);
  QmCstPtr<QmStepExtendedEntityReference> c = LinkedToOccurrence(oc);
  // On the heap: the occurrences hold their fathers by counted references.
  QmCstPtr<TestItem> held(new TestItem);
  TestItem& item = *held;
  EXPECT_EQ(item.AddLinkedItem(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(item.AddLinkedItem(a.Get()), 0u);
  // Adding the same reference again succeeds but stores nothing: the list ends with three entries
  // after four successful adds, and a has two holders, the local pointer and the item.
  EXPECT_EQ(item.AddLinkedItem(a.Get()), 0u);
  EXPECT_EQ(item.AddLinkedItem(b.Get()), 0u);
  EXPECT_EQ(item.AddLinkedItem(c.Get()), 0u);
  // The item is recorded once on each occurrence.
  for (const QmProductOccurrence* o : {oa.Get(), ob.Get(), oc.Get()}) EXPECT_EQ(FatherCount(o), 1u);
  EXPECT_EQ(item.GetLinkedItems().GetCount(), 3u);
  EXPECT_EQ(a->GetReferenceCount(), 2u);

  // Removing one unregisters the item from its occurrence only.
  QmCstPtr<QmStepExtendedEntityReference> absent(new QmStepExtendedEntityReference);
  EXPECT_EQ(item.RemoveLinkedItem(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(item.RemoveLinkedItem(absent.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(item.RemoveLinkedItem(a.Get()), 0u);  // no entity behind it: nothing refused
  ASSERT_EQ(item.GetLinkedItems().GetCount(), 2u);
  // The rest moves up and keeps its order: a, b, c becomes b, c.
  EXPECT_EQ(item.GetLinkedItems().GetAt(0), b.Get());
  EXPECT_EQ(item.GetLinkedItems().GetAt(1), c.Get());
  EXPECT_EQ(a->GetReferenceCount(), 1u);
  EXPECT_EQ(FatherCount(oa.Get()), 0u);
  EXPECT_EQ(FatherCount(ob.Get()), 1u);

  // Unlinking clears what the remaining linked items refer to.
  item.UnlinkReferencingItems();
  // The linked items stay in the list, but their occurrence pointers are cleared, and the
  // occurrences lose the item as a father.
  EXPECT_EQ(b->GetOccurrence(), nullptr);
  EXPECT_EQ(c->GetOccurrence(), nullptr);
  EXPECT_EQ(FatherCount(ob.Get()), 0u);
  EXPECT_EQ(FatherCount(oc.Get()), 0u);

  EXPECT_EQ(held->GetReferenceCount(), 1u);  // no father holds it any more
  // A linked item on an entity records the item on the entity as well.
  QmCstPtr<TestItem> target(new TestItem);
  // Refers to an entity and no occurrence, the reverse of LinkedToOccurrence, so the father is
  // recorded on target.
  QmCstPtr<QmStepExtendedEntityReference> onItem(new QmStepExtendedEntityReference(target.Get(), nullptr));
  EXPECT_EQ(item.AddLinkedItem(onItem.Get()), 0u);
  EXPECT_EQ(FatherCount(target.Get()), 1u);
  EXPECT_EQ(item.RemoveLinkedItem(onItem.Get()), 0u);
  EXPECT_EQ(FatherCount(target.Get()), 0u);
}

TEST_F(RepresentationItemServicesTest, ConvertStoredTessellation) {
  TestItem item;
  EXPECT_EQ(item.ConvertStoredTessellation(nullptr), 20u);  // nothing stored
  // A failed conversion (a stored form of no kind) keeps the stored form.
  QmCstPtr<QmAnyTessData> formless(new QmAnyTessData);
  item.ShareStoredTessellation(formless);
  EXPECT_EQ(item.ConvertStoredTessellation(nullptr), 20u);
  EXPECT_EQ(item.GetStoredTessellation(), formless.Get());
  EXPECT_EQ(item.GetTessellation(), nullptr);
  // Three records give a stored form that converts to three faces, as the face count below
  // confirms.
  QmCstPtr<QmAnyTessData> stored = breptest::StoredFromRecords(3);
  ASSERT_TRUE(stored);
  item.ShareStoredTessellation(stored);
  QmTessellationRequest request;
  EXPECT_EQ(item.ConvertStoredTessellation(&request), 0u);
  ASSERT_NE(item.GetTessellation(), nullptr);
  // The item is the only holder: the conversion keeps no reference of its own.
  EXPECT_EQ(item.GetTessellation()->GetReferenceCount(), 1u);
  EXPECT_EQ(item.GetTessellation()->GetNumberOfFaces(), 3u);
  // Success moves the item from the stored to the computed form, so stored is back to its local
  // holder alone.
  EXPECT_EQ(item.GetStoredTessellation(), nullptr);
  EXPECT_EQ(stored->GetReferenceCount(), 1u);
  // A computed tessellation is already there: nothing to do.
  item.ShareStoredTessellation(stored);
  EXPECT_EQ(item.ConvertStoredTessellation(nullptr), 0u);
  // The early success leaves the stored form in place, so an item can hold both forms at once.
  EXPECT_EQ(item.GetStoredTessellation(), stored.Get());
  // The stored form's own triangulation is a later service: not available.
  EXPECT_EQ(item.TriangulateStoredPolyFaces(), 0xFFFFFFFFu);
  TestItem bare;
  EXPECT_EQ(bare.TriangulateStoredPolyFaces(), 0xFFFFFFFFu);
}

TEST_F(RepresentationItemServicesTest, AnItemThatRefusesTheComputedFormKeepsTheStoredOne) {
  // A set keeps no computed tessellation of its own; a curve takes wire
  // tessellations only, not the surface one made here.
  QmSet set;
  QmCurve curve;
  QmPoint point;
  // The casts give the braced list a single element type, without which the loop would not
  // compile.
  for (QmRepresentationItem* item : {static_cast<QmRepresentationItem*>(&set), static_cast<QmRepresentationItem*>(&curve),
                                     static_cast<QmRepresentationItem*>(&point)}) {
    SCOPED_TRACE(item->GetType());
    QmCstPtr<QmAnyTessData> stored(new QmAnyTessData);
    item->ShareStoredTessellation(stored);
    EXPECT_EQ(item->ConvertStoredTessellation(nullptr), 20u);
    EXPECT_EQ(item->GetStoredTessellation(), stored.Get());
    EXPECT_EQ(item->GetTessellation(), nullptr);
    // Takes the stored form off the item again before the round ends.
    item->ShareStoredTessellation(QmCstPtr<QmAnyTessData>());
  }
}

TEST_F(RepresentationItemServicesTest, ConvertStoredTessellationWithoutTheServiceFails) {
  // Changes the table itself, not a copy, which is why this test needs the fixture that restores
  // it.
  RepresentationItemServices().createBaseTessData = nullptr;
  TestItem item;
  item.ShareStoredTessellation(QmCstPtr<QmAnyTessData>(new QmAnyTessData));
  EXPECT_EQ(item.ConvertStoredTessellation(nullptr), 20u);
  EXPECT_NE(item.GetStoredTessellation(), nullptr);
}

TEST_F(RepresentationItemServicesTest, AcceptStopsAtTheFirstNonZeroCode) {
  using itemtest::In;
  using itemtest::Out;
  QmCstPtr<TestItem> item(new TestItem);
  itemtest::ItemVisitRecorder visitor;
  uint32_t enterCode = 0;
  // Captures enterCode by reference, so assigning it later changes the answer without installing a
  // new function. Leaving always answers 7.
  visitor.answer = [&enterCode](const itemtest::ItemVisit& v) { return v.enter ? enterCode : 7u; };
  // Entering answers 0, so the visit goes on, and the 7 given on leaving becomes the result.
  EXPECT_EQ(item->Accept(visitor), 7u);  // the leave code
  EXPECT_EQ(visitor.visits, (std::vector<itemtest::ItemVisit>{In(QmItemVisitKind::RepresentationItem),
                                                             Out(QmItemVisitKind::RepresentationItem)}));
  visitor.visits.clear();
  enterCode = 3;
  // The 3 given on entering ends the visit and is returned unchanged, so the 7 never comes into
  // play.
  EXPECT_EQ(item->Accept(visitor), 3u);
  EXPECT_EQ(visitor.visits, (std::vector<itemtest::ItemVisit>{In(QmItemVisitKind::RepresentationItem)}));  // no leave
  EXPECT_EQ(item->GetReferenceCount(), 1u);
  // An item nobody counts yet survives its visit, still uncounted.
  enterCode = 0;
  TestItem loose;
  QmSet looseSet;
  QmCurve looseCurve;
  QmBrepModel looseModel;
  QmPlane loosePlane;
  QmPoint loosePoint;
  QmPolyBrepModel loosePolyModel;
  // These items live on the stack with a count of 0. A visit that took a counted reference and
  // released it in the usual way would bring the count back to 0 and delete an object that was
  // never allocated.
  QmRepresentationItem* const looseItems[] = {&loose,      &looseSet,   &looseCurve,    &looseModel,
                                              &loosePlane, &loosePoint, &loosePolyModel};
  for (QmRepresentationItem* each : looseItems) {
    SCOPED_TRACE(each->GetType());
    EXPECT_EQ(each->Accept(visitor), 7u);
    EXPECT_EQ(each->GetReferenceCount(), 0u);
  }
}

TEST(QmRepresentationItem, CopyGraphicsAttributesAndPlacement) {
  TestItem source, destination;
  QmCoordinateSystem cs;
  // A source without block and data leaves the destination's own.
  destination.GetOrCreateGraphics()->m_usLayer = 3;
  // Nothing to copy is still a success, and layer 3 survives. Once the source has its own block,
  // the next call overwrites it with 9.
  EXPECT_EQ(QmRepresentationItem::CopyGraphicsAttributesAndPlacement(destination, source), 0u);
  EXPECT_EQ(destination.GetLayer(), 3u);
  source.GetOrCreateGraphics()->m_usLayer = 9;
  source.SetAdditionalGeometry();
  source.SetCoordinateSystemPointer(&cs);
  EXPECT_EQ(QmRepresentationItem::CopyGraphicsAttributesAndPlacement(destination, source), 0u);
  EXPECT_EQ(destination.GetLayer(), 9u);
  // Graphics and additional data are duplicated, so later changes to one item don't reach the
  // other. The placement alone is taken over as the same pointer.
  EXPECT_NE(destination.GetGraphics(), source.GetGraphics());
  EXPECT_TRUE(destination.IsAdditionalGeometry());
  EXPECT_NE(destination.GetAdditionalData(), source.GetAdditionalData());
  EXPECT_EQ(destination.GetCoordinateSystem(), &cs);
}

TEST(QmRepresentationItem, ConstructionLinkCopiesItemsThroughTheirClone) {
  // The link of a copied entity owns a copy of the item made by Clone.
  QmCoordinateSystem cs;
  QmgCountedObjectWithType* copy = TakeOwnedCopy(&cs);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &cs);
  EXPECT_EQ(copy->GetType(), 1000062u);
  // The caller owns what TakeOwnedCopy returns, so the test must delete it.
  delete copy;
}


namespace {
class ItemsWithSession : public ::testing::Test {
 protected:
  // A failed start skips the test body, but TearDown still runs.
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

// Builds a move along x with unit scale. The caller takes over the new object, either in a counted
// pointer or by handing it to a coordinate system.
QmCartesianTransformation3d* Shift(double x) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(x, 0, 0);
  const double s[3] = {1, 1, 1};
  return new QmCartesianTransformation3d(p, s, false);
}
}  // namespace

TEST_F(ItemsWithSession, CopiesShareThePlacementAndMoveOnTheirOwn) {
  std::vector<QmCstPtr<QmRepresentationItem>> kinds = {
      QmCstPtr<QmRepresentationItem>(new QmPoint),   QmCstPtr<QmRepresentationItem>(new QmPointSet),
      QmCstPtr<QmRepresentationItem>(new QmPolyWire), QmCstPtr<QmRepresentationItem>(new QmPolyBrepModel),
      QmCstPtr<QmRepresentationItem>(new QmSet),     QmCstPtr<QmRepresentationItem>(new QmCurve),
  };
  QmCstPtr<QmTransformation3d> shift(Shift(2.0));
  QmCstPtr<QmCoordinateSystem> placement(new QmCoordinateSystem);
  placement->SetTransformation(Shift(1.0));
  for (QmCstPtr<QmRepresentationItem>& item : kinds) {
    // Later checks compare with the returned entry, not with placement, because the item may refer
    // to a shared entry other than the object passed in.
    QmCoordinateSystem* shared = item->SetCoordinateSystem(placement.Get());
    ASSERT_NE(shared, nullptr);
    QmCstPtr<QmRepresentationItem> copy(item->Clone());
    ASSERT_TRUE(copy) << item->GetClassName();
    EXPECT_EQ(copy->GetType(), item->GetType());
    EXPECT_EQ(copy->GetCoordinateSystem(), shared) << item->GetClassName();
    // Moving the copy gives it another shared entry; the source stays.
    EXPECT_EQ(copy->ApplyTransformation(*shift), 0u);
    // Moving must not change the shared entry in place, or the source and the other items placed
    // there would move along with the copy.
    EXPECT_NE(copy->GetCoordinateSystem(), shared);
    EXPECT_EQ(item->GetCoordinateSystem(), shared);
    // Items moved alike end on one entry.
    EXPECT_EQ(item->ApplyTransformation(*shift), 0u);
    EXPECT_EQ(item->GetCoordinateSystem(), copy->GetCoordinateSystem()) << item->GetClassName();
  }
  // Six kinds and their copies leave just two entries: the shift by 1, and that shift moved by a
  // further 2. The first still counts although all the items have moved off it.
  EXPECT_EQ(GetGlobalSession()->GetSharedEntityCount(), 2u);
}

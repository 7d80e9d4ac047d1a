#include "representation/QmRepresentationItem.h"

#include <gtest/gtest.h>

#include <vector>

#include "accessor/ZRVQVisitor.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "core/QmPHasAttribute.h"
#include "feature/QmFeatureBasedEntity.h"
#include "product/QmKernelStart.h"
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
  TestItem(const TestItem& other) : QmRepresentationItem(other) {}
  uint32_t SetTessellation(QmBaseTessData* t) override {
    m_pComputed = t;
    return 0;
  }
  QmBaseTessData* GetTessellation() const override { return m_pComputed.Get(); }
  QmCstPtr<QmBaseTessData> m_pComputed;
};

// Counts the calls of the registered services.
struct Calls {
  int added = 0;
  int removed = 0;
  int cleared = 0;
  int entered = 0;
  int left = 0;
  uint32_t enterCode = 0;
  uint32_t removeStatus = 0;
  uint32_t convertStatus = 0;
};
Calls g_calls;

class RepresentationItemServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls = Calls{};
    QmRepresentationItemServices& s = RepresentationItemServices();
    m_saved = s;
    s.addReferenceFather = [](QmStepExtendedEntityReference&, QmStep&, bool) -> uint32_t {
      ++g_calls.added;
      return 0;
    };
    s.removeReferenceFather = [](QmStepExtendedEntityReference&, QmStep&, bool) -> uint32_t {
      ++g_calls.removed;
      return g_calls.removeStatus;
    };
    s.clearReferencedItems = [](QmStepExtendedEntityReference&, QmStep&) { ++g_calls.cleared; };
    s.enter = [](ZRVQVisitor&, QmItemVisitKind, QmRepresentationItem&) -> uint32_t {
      ++g_calls.entered;
      return g_calls.enterCode;
    };
    s.leave = [](ZRVQVisitor&, QmItemVisitKind, QmRepresentationItem&) -> uint32_t {
      ++g_calls.left;
      return 7;
    };
    s.createBaseTessData = [](QmAnyTessData&, const QmGraphicParameters&, QmBaseTessData*& out) -> uint32_t {
      if (g_calls.convertStatus != 0) return g_calls.convertStatus;
      out = new Qm3DTessData();
      return 0;
    };
  }
  void TearDown() override { RepresentationItemServices() = m_saved; }
  QmRepresentationItemServices m_saved;
};

class Visitor : public ZRVQVisitor {};

}  // namespace

TEST(QmRepresentationItem, DefaultsOfTheBase) {
  TestItem item;
  EXPECT_EQ(item.GetType(), 1000050u);
  EXPECT_EQ(item.GetNumberOfGeometricEntities(), 1u);
  EXPECT_EQ(item.GetNumberOfItems(), 1u);
  EXPECT_FALSE(item.HasNoGeometry());
  EXPECT_FALSE(item.HasPointerAttributeKind2013());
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
  EXPECT_EQ(points.Tessellate(0, job), 0u);
  EXPECT_EQ(cs.Tessellate(1, job), 0u);
  EXPECT_EQ(plain.Tessellate(0, job), 0xFFFFFFFFu);
  EXPECT_EQ(QmCsgSelect().GetType(), 1000102u);
}

TEST(QmRepresentationItem, CollectItemsAppendsItselfWithExactCapacity) {
  TestItem a, b;
  QmTArray<QmRepresentationItem*> items;
  EXPECT_EQ(a.CollectItems(items), 0u);
  EXPECT_EQ(items.GetCapacity(), 1u);
  EXPECT_EQ(b.CollectItems(items), 0u);
  ASSERT_EQ(items.GetCount(), 2u);
  EXPECT_EQ(items.GetCapacity(), 2u);
  EXPECT_EQ(items[0], &a);
  EXPECT_EQ(items[1], &b);
  EXPECT_EQ(a.GetReferenceCount(), 0u);  // not counted
  QmTArray<QmBody*> geometry;
  EXPECT_EQ(a.CollectGeometry(geometry), 0u);
  EXPECT_EQ(geometry.GetCount(), 0u);
}

TEST(QmRepresentationItem, FindByCADIdentifierNeedsTheGraphicsBlock) {
  QmCstPtr<TestItem> item(new TestItem);
  QmCstPtr<QmRepresentationItem> found(new TestItem);
  EXPECT_EQ(item->FindByCADIdentifier(found, 0).Get(), nullptr);  // no block: null, even for 0
  item->GetOrCreateGraphics()->m_uiCADIdentifier = 42;
  EXPECT_EQ(item->FindByCADIdentifier(found, 41).Get(), nullptr);
  EXPECT_EQ(&item->FindByCADIdentifier(found, 42), &found);
  EXPECT_EQ(found.Get(), item.Get());
  EXPECT_EQ(item->GetReferenceCount(), 2u);
}

TEST(QmRepresentationItem, ReservedGeometryMarkers) {
  TestItem item;
  EXPECT_FALSE(item.IsAdditionalGeometry());
  EXPECT_FALSE(item.IsSupplementalGeometry());
  item.SetAdditionalGeometry();
  item.SetAdditionalGeometry();  // merges into the one marker
  EXPECT_TRUE(item.IsAdditionalGeometry());
  EXPECT_FALSE(item.IsSupplementalGeometry());
  item.SetSupplementalGeometry();
  EXPECT_TRUE(item.IsSupplementalGeometry());
}

TEST(QmRepresentationItem, ConstructionLinkOwnsItsEntity) {
  TestItem item;
  EXPECT_EQ(item.GetConstructionCsgSelect(), nullptr);
  EXPECT_EQ(item.SetConstructionEntity(nullptr), 0u);
  auto* select = new QmCsgSelect();
  EXPECT_EQ(item.SetConstructionEntity(select), 0u);
  EXPECT_EQ(item.GetConstructionCsgSelect(), select);
  EXPECT_EQ(item.GetConstructionFeatureBasedEntity(), nullptr);
  EXPECT_EQ(select->GetReferenceCount(), 0xFFFFFFFFu);  // owned by the link
  // A second entity replaces the first in the same link.
  auto* feature = new QmFeatureBasedEntity();
  EXPECT_EQ(item.SetConstructionEntity(feature), 0u);
  EXPECT_EQ(item.GetConstructionCsgSelect(), nullptr);
  EXPECT_EQ(item.GetConstructionFeatureBasedEntity(), feature);
  ASSERT_NE(item.GetAdditionalData(), nullptr);
  EXPECT_EQ(item.GetAdditionalData()->GetCount(), 1u);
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
  QmCstPtr<QmStepExtendedEntityReference> linked(new QmStepExtendedEntityReference);
  QmCstPtr<TestItem> source(new TestItem);
  source->ShareStoredTessellation(stored);
  source->AddLinkedItem(linked.Get());
  source->GetOrCreateGraphics()->m_usBehaviour = 0x8003;
  QmCoordinateSystem cs;
  source->SetCoordinateSystemPointer(&cs);
  {
    QmCstPtr<TestItem> copy(new TestItem(*source));
    EXPECT_EQ(copy->GetStoredTessellation(), stored.Get());
    EXPECT_EQ(stored->GetReferenceCount(), 3u);
    EXPECT_EQ(copy->GetLinkedItems().GetCount(), 0u);
    EXPECT_EQ(copy->GetCoordinateSystem(), &cs);
    EXPECT_EQ(copy->GetGraphics()->m_usBehaviour, 0x0003);
  }
  // The source is unchanged.
  EXPECT_EQ(source->GetGraphics()->m_usBehaviour, 0x8003);
  EXPECT_EQ(source->GetLinkedItems().GetCount(), 1u);
  EXPECT_EQ(stored->GetReferenceCount(), 2u);
  EXPECT_EQ(g_calls.removed, 0);
  source = nullptr;
  EXPECT_EQ(stored->GetReferenceCount(), 1u);
  EXPECT_EQ(linked->GetReferenceCount(), 1u);
  EXPECT_EQ(g_calls.removed, 1);  // the destruction unregisters
}

TEST_F(RepresentationItemServicesTest, LinkedItemsAreHeldOnce) {
  QmCstPtr<QmStepExtendedEntityReference> a(new QmStepExtendedEntityReference);
  QmCstPtr<QmStepExtendedEntityReference> b(new QmStepExtendedEntityReference);
  QmCstPtr<QmStepExtendedEntityReference> c(new QmStepExtendedEntityReference);
  TestItem item;
  EXPECT_EQ(item.AddLinkedItem(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(item.AddLinkedItem(a.Get()), 0u);
  EXPECT_EQ(item.AddLinkedItem(a.Get()), 0u);
  EXPECT_EQ(item.AddLinkedItem(b.Get()), 0u);
  EXPECT_EQ(item.AddLinkedItem(c.Get()), 0u);
  EXPECT_EQ(g_calls.added, 3);
  EXPECT_EQ(item.GetLinkedItems().GetCount(), 3u);
  EXPECT_EQ(a->GetReferenceCount(), 2u);

  item.UnlinkReferencingItems();
  EXPECT_EQ(g_calls.cleared, 3);

  QmCstPtr<QmStepExtendedEntityReference> absent(new QmStepExtendedEntityReference);
  EXPECT_EQ(item.RemoveLinkedItem(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(item.RemoveLinkedItem(absent.Get()), 0xFFFFFFFFu);
  g_calls.removeStatus = 5;
  EXPECT_EQ(item.RemoveLinkedItem(a.Get()), 5u);  // the unregistering status
  ASSERT_EQ(item.GetLinkedItems().GetCount(), 2u);
  EXPECT_EQ(item.GetLinkedItems().GetAt(0), b.Get());
  EXPECT_EQ(item.GetLinkedItems().GetAt(1), c.Get());
  EXPECT_EQ(a->GetReferenceCount(), 1u);
  EXPECT_EQ(g_calls.removed, 1);
}

TEST_F(RepresentationItemServicesTest, ConvertStoredTessellation) {
  TestItem item;
  EXPECT_EQ(item.ConvertStoredTessellation(nullptr), 20u);  // nothing stored
  QmCstPtr<QmAnyTessData> stored(new QmAnyTessData);
  item.ShareStoredTessellation(stored);
  // A failed conversion keeps the stored form.
  g_calls.convertStatus = 9;
  EXPECT_EQ(item.ConvertStoredTessellation(nullptr), 20u);
  EXPECT_EQ(item.GetStoredTessellation(), stored.Get());
  EXPECT_EQ(item.GetTessellation(), nullptr);
  g_calls.convertStatus = 0;
  QmTessellationRequest request;
  EXPECT_EQ(item.ConvertStoredTessellation(&request), 0u);
  ASSERT_NE(item.GetTessellation(), nullptr);
  EXPECT_EQ(item.GetTessellation()->GetReferenceCount(), 1u);
  EXPECT_EQ(item.GetStoredTessellation(), nullptr);
  EXPECT_EQ(stored->GetReferenceCount(), 1u);
  // A computed tessellation is already there: nothing to do.
  item.ShareStoredTessellation(stored);
  EXPECT_EQ(item.ConvertStoredTessellation(nullptr), 0u);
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
  for (QmRepresentationItem* item : {static_cast<QmRepresentationItem*>(&set), static_cast<QmRepresentationItem*>(&curve),
                                     static_cast<QmRepresentationItem*>(&point)}) {
    SCOPED_TRACE(item->GetType());
    QmCstPtr<QmAnyTessData> stored(new QmAnyTessData);
    item->ShareStoredTessellation(stored);
    EXPECT_EQ(item->ConvertStoredTessellation(nullptr), 20u);
    EXPECT_EQ(item->GetStoredTessellation(), stored.Get());
    EXPECT_EQ(item->GetTessellation(), nullptr);
    item->ShareStoredTessellation(QmCstPtr<QmAnyTessData>());
  }
}

TEST_F(RepresentationItemServicesTest, ConvertStoredTessellationWithoutTheServiceFails) {
  RepresentationItemServices().createBaseTessData = nullptr;
  TestItem item;
  item.ShareStoredTessellation(QmCstPtr<QmAnyTessData>(new QmAnyTessData));
  EXPECT_EQ(item.ConvertStoredTessellation(nullptr), 20u);
  EXPECT_NE(item.GetStoredTessellation(), nullptr);
}

TEST_F(RepresentationItemServicesTest, AcceptStopsAtTheFirstNonZeroCode) {
  QmCstPtr<TestItem> item(new TestItem);
  Visitor visitor;
  EXPECT_EQ(item->Accept(visitor), 7u);  // the leave code
  EXPECT_EQ(g_calls.entered, 1);
  EXPECT_EQ(g_calls.left, 1);
  g_calls.enterCode = 3;
  EXPECT_EQ(item->Accept(visitor), 3u);
  EXPECT_EQ(g_calls.left, 1);  // no leave call
  EXPECT_EQ(item->GetReferenceCount(), 1u);
  // An item nobody counts yet survives its visit, still uncounted.
  g_calls.enterCode = 0;
  TestItem loose;
  QmSet looseSet;
  QmCurve looseCurve;
  QmBrepModel looseModel;
  QmPlane loosePlane;
  QmPoint loosePoint;
  QmPolyBrepModel loosePolyModel;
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
  EXPECT_EQ(QmRepresentationItem::CopyGraphicsAttributesAndPlacement(destination, source), 0u);
  EXPECT_EQ(destination.GetLayer(), 3u);
  source.GetOrCreateGraphics()->m_usLayer = 9;
  source.SetAdditionalGeometry();
  source.SetCoordinateSystemPointer(&cs);
  EXPECT_EQ(QmRepresentationItem::CopyGraphicsAttributesAndPlacement(destination, source), 0u);
  EXPECT_EQ(destination.GetLayer(), 9u);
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
  delete copy;
}


namespace {
class ItemsWithSession : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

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
    QmCoordinateSystem* shared = item->SetCoordinateSystem(placement.Get());
    ASSERT_NE(shared, nullptr);
    QmCstPtr<QmRepresentationItem> copy(item->Clone());
    ASSERT_TRUE(copy) << item->GetClassName();
    EXPECT_EQ(copy->GetType(), item->GetType());
    EXPECT_EQ(copy->GetCoordinateSystem(), shared) << item->GetClassName();
    // Moving the copy gives it another shared entry; the source stays.
    EXPECT_EQ(copy->ApplyTransformation(*shift), 0u);
    EXPECT_NE(copy->GetCoordinateSystem(), shared);
    EXPECT_EQ(item->GetCoordinateSystem(), shared);
    // Items moved alike end on one entry.
    EXPECT_EQ(item->ApplyTransformation(*shift), 0u);
    EXPECT_EQ(item->GetCoordinateSystem(), copy->GetCoordinateSystem()) << item->GetClassName();
  }
  EXPECT_EQ(GetGlobalSession()->GetSharedEntityCount(), 2u);
}

/*
 * Builds sets of small items and checks what QmSet does with them: adding, boxing, tessellating,
 * copying, walking and visiting. Items go in mostly through AddItem, and the tests then read the
 * set's public members to see the index, the cached box and the item array. BoxItem supplies a
 * fixed box and notes the chord height it is handed, so a number derived from the boxes can be
 * compared with the one that reached the items. Call order matters where state is kept: a box once
 * computed outlives later additions and travels with a copy.
 */
#include "representation/QmSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ItemVisitRecorder.h"
#include "accessor/ZRVQVisitor.h"
#include "core/QmGraphics.h"
#include "representation/QmCurve.h"
#include "representation/QmPoint.h"
#include "representation/QmPointSet.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmProductTessellation.h"

namespace {

// An item with a given box that records the chord height it is
// tessellated and converted with.
class BoxItem : public QmRepresentationItem {
 public:
  // The default is an empty box with status 0, an item that succeeds yet has no extent, so a set
  // must look at the box as well as the status.
  explicit BoxItem(const QmgBox& box = QmgBox(), uint32_t status = 0) : m_oBox(box), m_uiStatus(status) {}
  // A failing call leaves box as it was; a set that ignored the status would merge whatever its
  // variable held before.
  uint32_t ComputeBoundingBox(QmgBox& box, int32_t) override {
    if (m_uiStatus == 0) box = m_oBox;
    return m_uiStatus;
  }
  uint32_t Tessellate(uint32_t, QmProductTessellation& job) override {
    // Recorded during the call, because the set puts the job's own chord height back before it
    // returns.
    m_adSeen.push_back(job.m_oSettings.m_oParameters.m_dChordHeight);
    return 0xFFFFFFFFu;  // a failing item does not stop the others
  }
  uint32_t ConvertTessellation(QmTessellationRequest& request) override {
    m_adSeen.push_back(request.m_oParameters.m_dChordHeight);
    return 1;
  }
  uint32_t GetBrepModels(QmArrayBase<QmBrepModel*>& out) override {
    out.m_uiCount = 0;
    return 0;
  }
  QmgBox m_oBox;
  uint32_t m_uiStatus;
  // One entry per call in call order, shared by Tessellate and ConvertTessellation, so index 1 is
  // the second call.
  std::vector<double> m_adSeen;
};

// The object is a BoxItem behind a base pointer, which is what makes the static_cast in the tests
// below valid.
QmCstPtr<QmRepresentationItem> Boxed(double x0, double y0, double z0, double x1, double y1, double z1) {
  return QmCstPtr<QmRepresentationItem>(new BoxItem(QmgBox(x0, y0, z0, x1, y1, z1)));
}

class Visitor : public ZRVQVisitor {};

}  // namespace

TEST(QmSet, AnEmptySet) {
  QmCstPtr<QmSet> set(new QmSet);
  EXPECT_EQ(set->GetNumberOfItems(), 0u);
  // Filled with distinct values so that the comparison after the failing call shows the output box
  // was not touched.
  QmgBox box(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(set->ComputeBoundingBox(box, 0), 0xFFFFFFFFu);
  EXPECT_EQ(box, QmgBox(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(set->m_uiBoxValid, 0u);
  // Empty means an inverted x range: the minimum 1 lies above the maximum -1.
  EXPECT_EQ(set->m_oBoundingBox, QmgBox(1, 0, 0, -1, 0, 0));
  QmTArray<QmBrepModel*> models;
  // A stale entry, so that a count of 0 afterwards proves the list is emptied and not merely left
  // without additions.
  models.Append(nullptr);
  EXPECT_EQ(set->GetBrepModels(models), 0u);
  EXPECT_EQ(models.GetCount(), 0u);
  QmTArray<QmPolyBrepModel*> polyModels;
  EXPECT_EQ(set->GetPolyBrepModels(polyModels), 0u);
  EXPECT_EQ(polyModels.GetCount(), 0u);
  EXPECT_EQ(set->CheckElementType(), 0u);
}

TEST(QmSet, AddItemKeepsOneEntryOnBothPaths) {
  QmSet set;
  // Three items of equal content: that a and b both get in shows that entries are told apart by
  // object, not by value.
  QmCstPtr<QmRepresentationItem> a(new QmPointSet), b(new QmPointSet), c(new QmPointSet);
  EXPECT_EQ(set.AddItem(QmCstPtr<QmRepresentationItem>()), 200u);
  EXPECT_EQ(set.AddItem(a), 0u);
  EXPECT_EQ(set.AddItem(a), 0u);
  EXPECT_EQ(set.AddItem(b), 0u);
  EXPECT_EQ(set.m_aItems.GetCount(), 2u);
  EXPECT_EQ(set.m_uiIndexInUse, 1u);
  // One reference is held by the variable a and one by the set; the refused second add took none.
  EXPECT_EQ(a->GetReferenceCount(), 2u);
  // Items put in without the index (as a conversion fills the array) make
  // every later call search linearly.
  set.m_aItems.Append(c.Get());
  // c is already in the array, so the call succeeds without adding: the count stays at 3 after
  // this and the repeated a.
  EXPECT_EQ(set.AddItem(c), 0u);
  EXPECT_EQ(set.m_uiIndexInUse, 0u);
  EXPECT_EQ(set.AddItem(a), 0u);
  EXPECT_EQ(set.m_aItems.GetCount(), 3u);
  QmCstPtr<QmRepresentationItem> d(new QmPointSet);
  EXPECT_EQ(set.AddItem(d), 0u);
  EXPECT_EQ(set.m_aItems.GetCount(), 4u);
  // A new item still goes to the end when the index is off, here position 3 of 4.
  EXPECT_EQ(set.m_aItems.GetAt(3), d.Get());
  EXPECT_EQ(set.GetNumberOfGeometricEntities(), 4u);
}

TEST(QmSet, BoundingBoxIsTheUnionOfValidItemBoxes) {
  struct Case {
    std::vector<QmgBox> boxes;
    // The expected box is compared only when the status is 0.
    uint32_t status;
    QmgBox expected;
  };
  const QmgBox empty;
  // In the last case the two valid boxes give minimum x = min(0, -1) = -1, maximum y = max(1, 2) =
  // 2 and maximum z = max(1, 0.5) = 1.
  const Case cases[] = {
      {{empty, empty}, 0xFFFFFFFFu, empty},
      {{QmgBox(1, 2, 3, 1, 2, 3)}, 0, QmgBox(1, 2, 3, 1, 2, 3)},  // a point: degenerate but valid
      {{empty, QmgBox(0, 0, 0, 1, 1, 1), empty, QmgBox(-1, 0.5, 0, 0.5, 2, 0.5)}, 0, QmgBox(-1, 0, 0, 1, 2, 1)},
  };
  for (const Case& c : cases) {
    // A new set for each case, since a computed box would be kept.
    QmSet set;
    for (const QmgBox& b : c.boxes) set.AddItem(QmCstPtr<QmRepresentationItem>(new BoxItem(b)));
    // An item whose box fails is skipped.
    set.AddItem(QmCstPtr<QmRepresentationItem>(new BoxItem(QmgBox(-9, -9, -9, 9, 9, 9), 0xFFFFFFFFu)));
    QmgBox box;
    EXPECT_EQ(set.ComputeBoundingBox(box, 0), c.status);
    if (c.status == 0) {
      EXPECT_EQ(box, c.expected);
      EXPECT_EQ(set.m_uiBoxValid, 1u);
    } else {
      // A failed computation caches nothing, so the flag stays 0.
      EXPECT_EQ(set.m_uiBoxValid, 0u);
    }
  }
}

TEST(QmSet, TheBoxIsCachedOnceComputed) {
  QmSet set;
  set.AddItem(Boxed(0, 0, 0, 1, 1, 1));
  QmgBox box;
  ASSERT_EQ(set.ComputeBoundingBox(box, 0), 0u);
  // Far outside the first box: were the box computed again, its maximum would be 101 and not 1.
  set.AddItem(Boxed(100, 100, 100, 101, 101, 101));
  QmgBox again;
  EXPECT_EQ(set.ComputeBoundingBox(again, 0), 0u);
  EXPECT_EQ(again, QmgBox(0, 0, 0, 1, 1, 1));
}

TEST(QmSet, TessellateUsesOneChordHeightAndRestoresTheJob) {
  QmSet set;
  QmCstPtr<QmRepresentationItem> a = Boxed(0, 0, 0, 3, 0, 0);
  QmCstPtr<QmRepresentationItem> b = Boxed(0, 0, 0, 0, 4, 0);
  set.AddItem(a);
  set.AddItem(b);
  QmProductTessellation job;
  job.m_oSettings.m_oParameters.m_dChordHeight = 0.125;
  job.m_oSettings.m_usMode = 3;
  // The set answers 0 although both items return 0xFFFFFFFF.
  EXPECT_EQ(set.Tessellate(1, job), 0u);
  // The united box runs from (0,0,0) to (3,4,0), so its diagonal is 5, divided by 600. Taken alone
  // the items would give 3/600 and 4/600, so finding 5/600 in both shows the height comes from the
  // whole set.
  const double chord = 5.0 / 600.0;
  for (const auto* item : {static_cast<BoxItem*>(a.Get()), static_cast<BoxItem*>(b.Get())}) {
    ASSERT_EQ(item->m_adSeen.size(), 1u);
    EXPECT_DOUBLE_EQ(item->m_adSeen[0], chord);
  }
  EXPECT_EQ(job.m_oSettings.m_oParameters.m_dChordHeight, 0.125);
  EXPECT_EQ(job.m_oSettings.m_usMode, 3);
  EXPECT_TRUE(job.m_oSettings.m_oParameters.m_oReferenceBox.IsEmpty());
  // An absolute chord is left as it is.
  job.m_oSettings.m_oParameters.m_uiFlags |= 0x200;
  EXPECT_EQ(set.Tessellate(0, job), 0u);
  EXPECT_EQ(static_cast<BoxItem*>(a.Get())->m_adSeen[1], 0.125);
}

TEST(QmSet, ConvertTessellationLeavesTheChordInTheRequest) {
  QmSet set;
  QmCstPtr<QmRepresentationItem> a = Boxed(0, 0, 0, 0, 0, 6);
  set.AddItem(a);
  QmTessellationRequest request;
  request.m_oParameters.m_uiFlags |= 0x200;  // not looked at here
  // Status 0 even though the item itself returns 1.
  EXPECT_EQ(set.ConvertTessellation(request), 0u);
  // Unlike Tessellate, this call does not restore the request: the chord 6/600 = 0.01 and the
  // reference box remain for whoever uses it next.
  EXPECT_DOUBLE_EQ(request.m_oParameters.m_dChordHeight, 6.0 / 600.0);
  EXPECT_EQ(request.m_oParameters.m_oReferenceBox, QmgBox(0, 0, 0, 0, 0, 6));
  EXPECT_DOUBLE_EQ(static_cast<BoxItem*>(a.Get())->m_adSeen.at(0), 6.0 / 600.0);
}

TEST(QmSet, CopySharesTheItems) {
  QmCstPtr<QmSet> source(new QmSet);
  QmCstPtr<QmRepresentationItem> a = Boxed(0, 0, 0, 1, 1, 1);
  source->AddItem(a);
  QmgBox box;
  // Computed before cloning so that there is a cached box for the copy to take over.
  source->ComputeBoundingBox(box, 0);
  source->m_uiElementType = 1000202;
  QmCstPtr<QmSet> copy(source->Clone());
  ASSERT_EQ(copy->m_aItems.GetCount(), 1u);
  EXPECT_EQ(copy->m_aItems.GetCapacity(), 1u);
  EXPECT_EQ(copy->m_aItems.GetAt(0), a.Get());
  // Held by the variable a, the source and the copy: the item is shared, not duplicated.
  EXPECT_EQ(a->GetReferenceCount(), 3u);
  EXPECT_EQ(copy->m_uiBoxValid, 1u);
  EXPECT_EQ(copy->m_uiElementType, 1000202u);
  // The copied index still refuses the shared item; the source is unchanged.
  EXPECT_EQ(copy->AddItem(a), 0u);
  // A different object with an equal box is accepted, and it lands only in the copy's own array.
  EXPECT_EQ(copy->AddItem(Boxed(0, 0, 0, 1, 1, 1)), 0u);
  EXPECT_EQ(copy->m_aItems.GetCount(), 2u);
  EXPECT_EQ(source->m_aItems.GetCount(), 1u);
}

TEST(QmSet, WalksOfNestedSets) {
  // The tree is outer = {shared, inner = {shared, cloud}, curve}, so the shared point can be
  // reached twice.
  QmCstPtr<QmRepresentationItem> shared(new QmPoint);
  QmCstPtr<QmRepresentationItem> curve(new QmCurve);
  QmCstPtr<QmRepresentationItem> cloud(new QmPointSet);
  QmCstPtr<QmSet> inner(new QmSet);
  inner->AddItem(shared);
  inner->AddItem(cloud);
  QmSet outer;
  outer.AddItem(shared);
  outer.AddItem(QmCstPtr<QmRepresentationItem>(inner.Get()));
  outer.AddItem(curve);

  QmArrayBase<QmCstPtr<QmRepresentationItem>> leaves;
  EXPECT_EQ(outer.CollectLeafItems(leaves), 0u);
  // Depth first, with the second meeting of the shared point skipped: shared, cloud, curve.
  ASSERT_EQ(leaves.m_uiCount, 3u);
  EXPECT_EQ(leaves.m_pData[0].Get(), shared.Get());
  EXPECT_EQ(leaves.m_pData[1].Get(), cloud.Get());
  EXPECT_EQ(leaves.m_pData[2].Get(), curve.Get());
  ClearCountedPtrArray(leaves);

  QmArrayBase<QmCstPtr<QmRepresentationItem>> points, curves, surfaces, others;
  EXPECT_EQ(outer.SplitItemsByKind(points, curves, surfaces, others), 0u);
  EXPECT_EQ(points.m_uiCount, 1u);
  EXPECT_EQ(curves.m_uiCount, 1u);
  EXPECT_EQ(surfaces.m_uiCount, 0u);
  // A point set counts among the others, not among the points.
  ASSERT_EQ(others.m_uiCount, 1u);
  EXPECT_EQ(others.m_pData[0].Get(), cloud.Get());
  ClearCountedPtrArray(points);
  ClearCountedPtrArray(curves);
  ClearCountedPtrArray(others);

  QmTArray<QmRepresentationItem*> items;
  EXPECT_EQ(outer.CollectItems(items), 0u);
  ASSERT_EQ(items.GetCount(), 4u);  // the shared point twice, no set
  EXPECT_EQ(items[0], shared.Get());
  EXPECT_EQ(items[3], curve.Get());

  // CAD identifiers: the set itself first, then its items in order.
  cloud->GetOrCreateGraphics()->m_uiCADIdentifier = 5;
  QmCstPtr<QmRepresentationItem> found;
  EXPECT_EQ(outer.FindByCADIdentifier(found, 5).Get(), cloud.Get());
  // A miss gives null even though found was passed to a successful search just before.
  EXPECT_EQ(outer.FindByCADIdentifier(found, 6).Get(), nullptr);
  inner->GetOrCreateGraphics()->m_uiCADIdentifier = 5;
  // Both inner and cloud now carry 5; inner wins because a set is tested before its contents.
  EXPECT_EQ(outer.FindByCADIdentifier(found, 5).Get(), inner.Get());
}

TEST(QmSet, ElementTypes) {
  QmSet set;
  // 1000054 is the value a default set holds.
  for (uint32_t type : {0u, 1000054u, 1000202u}) {
    set.m_uiElementType = type;
    EXPECT_EQ(set.CheckElementType(), 0u);
  }
  set.m_uiElementType = 7;
  EXPECT_EQ(set.CheckElementType(), 0xFFFFFFFFu);
}

TEST(QmSet, AcceptVisitsTheItemsBetweenEnterAndLeave) {
  using itemtest::In;
  using itemtest::Out;
  const QmItemVisitKind set = QmItemVisitKind::Set, item = QmItemVisitKind::RepresentationItem;
  QmCstPtr<QmSet> items(new QmSet);
  {
    itemtest::ItemVisitRecorder visitor;
    EXPECT_EQ(items->Accept(visitor), 0u);
    // An empty set is still entered and left, so visitors can rely on the pair.
    EXPECT_EQ(visitor.visits, (std::vector<itemtest::ItemVisit>{In(set), Out(set)}));
  }
  items->AddItem(QmCstPtr<QmRepresentationItem>(new QmPointSet));
  itemtest::ItemVisitRecorder visitor;
  EXPECT_EQ(items->Accept(visitor), 0u);
  EXPECT_EQ(visitor.visits, (std::vector<itemtest::ItemVisit>{In(set), In(item), Out(item), Out(set)}));
}

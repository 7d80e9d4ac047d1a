/*
 * Tests a set that sorts its members into four arrays: points, curves, surfaces and other items,
 * with nested sets among the others. Queries walk the arrays in that order and go down into nested
 * sets, so counts and listings describe the leaves. The set's bounding box is computed once and
 * cached, and the chord height used for tessellation is derived from that box. Adding with the
 * mark flag sets a bit in the member's graphics, which decides whether a later marked add stores
 * the item itself or a clone.
 */
#include "representation/QmGeometricSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "representation/QmCurve.h"
#include "representation/QmPoint.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmProductTessellation.h"

namespace {

// An item with a given box that records the chord heights it is
// tessellated and converted with.
class BoxItem : public QmRepresentationItem {
 public:
  explicit BoxItem(const QmgBox& box = QmgBox(), uint32_t entities = 1) : m_oBox(box), m_uiEntities(entities) {}
  uint32_t ComputeBoundingBox(QmgBox& box, int32_t) override {
    // An invalid box makes the call fail without touching the caller's box, which lets a test
    // include a member that has no extent.
    if (!m_oBox.IsValid()) return 0xFFFFFFFFu;
    box = m_oBox;
    return 0;
  }
  uint32_t Tessellate(uint32_t, QmProductTessellation& job) override {
    m_adTessellated.push_back(job.m_oSettings.m_oParameters.m_dChordHeight);
    // The failure status is deliberate input for the tests: the set is expected to return 0 even
    // though its members do not.
    return 0xFFFFFFFFu;
  }
  uint32_t ConvertTessellation(QmTessellationRequest& request) override {
    m_adConverted.push_back(request.m_oParameters.m_dChordHeight);
    return 1;
  }
  uint32_t GetNumberOfGeometricEntities() const override { return m_uiEntities; }
  // The offset of 10 keeps the two counts apart, so a set that summed the wrong one would show a
  // different total.
  uint32_t GetNumberOfItems() const override { return m_uiEntities + 10; }
  QmgBox m_oBox;
  uint32_t m_uiEntities;
  std::vector<double> m_adTessellated;
  std::vector<double> m_adConverted;
};

bool Marked(const QmRepresentationItem* item) {
  // An item without graphics counts as unmarked, so the null check must come before the bit is
  // read.
  return item->GetGraphics() != nullptr && (item->GetGraphics()->m_usBehaviour & 0x8000) != 0;
}

}  // namespace

TEST(QmGeometricSet, AddRepresentationItemSortsByKindAndIgnoresNull) {
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  QmCstPtr<QmPoint> point(new QmPoint);
  QmCstPtr<QmCurve> curve(new QmCurve);
  QmCstPtr<QmGeometricSet> nested(new QmGeometricSet);
  QmCstPtr<BoxItem> other(new BoxItem);
  set->AddRepresentationItem(point.Get(), false);
  set->AddRepresentationItem(curve.Get(), false);
  // A nested set has no array of its own; it lands among the other items and keeps its place in
  // the order of adding.
  set->AddRepresentationItem(nested.Get(), false);
  set->AddRepresentationItem(other.Get(), false);
  set->AddRepresentationItem(nullptr, true);
  set->AddPoint(nullptr, false);
  ASSERT_EQ(set->m_aPoints.GetCount(), 1u);
  ASSERT_EQ(set->m_aCurves.GetCount(), 1u);
  EXPECT_EQ(set->m_aSurfaces.GetCount(), 0u);
  ASSERT_EQ(set->m_aOtherItems.GetCount(), 2u);
  EXPECT_EQ(set->m_aPoints.GetAt(0), point.Get());
  EXPECT_EQ(set->m_aCurves.GetAt(0), curve.Get());
  EXPECT_EQ(set->m_aOtherItems.GetAt(0), nested.Get());
  EXPECT_EQ(set->m_aOtherItems.GetAt(1), other.Get());
  EXPECT_EQ(point->GetGraphics(), nullptr);  // unmarked adds leave the item alone
}

TEST(QmGeometricSet, MarkedAddsStoreACloneOfAnAlreadyMarkedItem) {
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  QmCstPtr<QmPoint> point(new QmPoint);
  set->AddPoint(point.Get(), false);
  // Unmarked adds do not look for duplicates: the same pointer is stored twice.
  set->AddPoint(point.Get(), false);
  ASSERT_EQ(set->m_aPoints.GetCount(), 2u);
  EXPECT_EQ(set->m_aPoints.GetAt(1), point.Get());
  EXPECT_FALSE(Marked(point.Get()));

  QmCstPtr<QmGeometricSet> marked(new QmGeometricSet);
  // The first marked add gives the point graphics it did not have, with layer 65535, and sets the
  // mark bit in them.
  marked->AddPoint(point.Get(), true);
  ASSERT_NE(point->GetGraphics(), nullptr);
  EXPECT_EQ(point->GetGraphics()->m_usLayer, 65535u);
  EXPECT_TRUE(Marked(point.Get()));
  // A layer different from the default shows below that the clone copies the existing graphics
  // instead of getting new default ones.
  point->GetGraphics()->m_usLayer = 7;
  // The point already carries the mark from the first add, so the set stores a clone this time and
  // leaves the first entry alone.
  marked->AddPoint(point.Get(), true);
  ASSERT_EQ(marked->m_aPoints.GetCount(), 2u);
  EXPECT_EQ(marked->m_aPoints.GetAt(0), point.Get());
  QmRepresentationItem* clone = marked->m_aPoints.GetAt(1);
  EXPECT_NE(clone, point.Get());
  EXPECT_TRUE(clone->IsKindOf(1000051));
  EXPECT_TRUE(Marked(clone));
  EXPECT_EQ(clone->GetGraphics()->m_usLayer, 7u);
  EXPECT_NE(clone->GetGraphics(), point->GetGraphics());
  EXPECT_EQ(clone->GetReferenceCount(), 1u);  // the set's reference only
  EXPECT_FALSE(marked->m_bBoxValid);
}

TEST(QmGeometricSet, GetAllElementsFlattensWithoutDuplicatesPerKind) {
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  QmCstPtr<QmGeometricSet> nested(new QmGeometricSet);
  QmCstPtr<QmPoint> p1(new QmPoint), p2(new QmPoint);
  QmCstPtr<QmCurve> shared(new QmCurve), own(new QmCurve);
  QmCstPtr<BoxItem> other(new BoxItem);
  set->AddPoint(p1.Get(), false);
  set->AddCurve(shared.Get(), false);
  set->AddOtherItem(nested.Get(), false);
  set->AddOtherItem(other.Get(), false);
  // This curve is now in both sets, and the box item below is too; each may appear only once in
  // the flattened result.
  nested->AddCurve(shared.Get(), false);
  nested->AddCurve(own.Get(), false);
  nested->AddPoint(p2.Get(), false);
  nested->AddOtherItem(other.Get(), false);

  QmCountedPtrArray<QmRepresentationItem> out;
  QmCstPtr<QmPoint> stale(new QmPoint);
  // An entry placed beforehand shows that the call appends to the array and does not clear it.
  out.Append(stale.Get());
  EXPECT_EQ(set->GetAllElements(out), 0u);
  ASSERT_EQ(out.GetCount(), 6u);
  // Results are grouped by kind across all levels, so the nested point p2 comes before the outer
  // set's curve. The nested set itself is not listed.
  const QmRepresentationItem* expected[] = {stale.Get(), p1.Get(), p2.Get(), shared.Get(), own.Get(), other.Get()};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(out.GetAt(i), expected[i]) << i;
  EXPECT_EQ(shared->GetReferenceCount(), 4u);  // two sets, the out array and this test
}

TEST(QmGeometricSet, CountsAddTheOtherItemsOwnCounts) {
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  QmCstPtr<QmGeometricSet> nested(new QmGeometricSet);
  // The temporary pointer drops its reference at the end of the statement, leaving the set's
  // reference as the one that keeps the item alive.
  for (int i = 0; i < 2; ++i) set->AddPoint(QmCstPtr<QmPoint>(new QmPoint).Get(), false);
  for (int i = 0; i < 3; ++i) nested->AddCurve(QmCstPtr<QmCurve>(new QmCurve).Get(), false);
  set->AddOtherItem(nested.Get(), false);
  // Two points plus the three curves of the nested set make 5; the nested set adds its own count,
  // not 1 for itself.
  EXPECT_EQ(set->GetNumberOfGeometricEntities(), 5u);
  EXPECT_EQ(set->GetNumberOfItems(), 5u);
  set->AddOtherItem(QmCstPtr<BoxItem>(new BoxItem(QmgBox(), 4)).Get(), false);
  EXPECT_EQ(set->GetNumberOfGeometricEntities(), 9u);
  // The box item reports 4 entities but 14 items, so the totals part here: 5 + 4 = 9 above and 5 +
  // 14 = 19 here.
  EXPECT_EQ(set->GetNumberOfItems(), 19u);
  EXPECT_EQ(QmGeometricSet().GetNumberOfGeometricEntities(), 0u);
}

TEST(QmGeometricSet, CollectItemsListsMembersNotTheSet) {
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  QmCstPtr<QmGeometricSet> nested(new QmGeometricSet);
  QmCstPtr<QmPoint> point(new QmPoint);
  QmCstPtr<QmCurve> curve(new QmCurve);
  QmCstPtr<BoxItem> other(new BoxItem);
  // Members are added in the reverse of the expected order, so the result must follow the kinds
  // and not the order of the calls.
  set->AddOtherItem(nested.Get(), false);
  set->AddCurve(curve.Get(), false);
  set->AddPoint(point.Get(), false);
  nested->AddOtherItem(other.Get(), false);
  QmTArray<QmRepresentationItem*> items;
  EXPECT_EQ(set->CollectItems(items), 0u);
  ASSERT_EQ(items.GetCount(), 3u);
  EXPECT_EQ(items[0], point.Get());
  EXPECT_EQ(items[1], curve.Get());
  EXPECT_EQ(items[2], other.Get());
}

TEST(QmGeometricSet, BoundingBoxIsCachedAndEmptySetsFail) {
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  // Recognisable values make it visible that a failing call leaves the caller's box as it was.
  QmgBox box(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(set->ComputeBoundingBox(box, 1), 0xFFFFFFFFu);
  EXPECT_EQ(box, QmgBox(1, 2, 3, 4, 5, 6));
  EXPECT_FALSE(set->m_bBoxValid);

  QmCstPtr<BoxItem> a(new BoxItem(QmgBox(0, 0, 0, 1, 1, 1)));
  QmCstPtr<BoxItem> b(new BoxItem(QmgBox(-1, 2, 0, 0, 3, 4)));
  QmCstPtr<BoxItem> none(new BoxItem);
  set->AddOtherItem(a.Get(), false);
  // A member that cannot give a box is passed over and does not make the whole set fail.
  set->AddOtherItem(none.Get(), false);
  set->AddSurface(b.Get(), false);
  EXPECT_EQ(set->ComputeBoundingBox(box, 1), 0u);
  // The union takes -1 for the lowest x and 3 and 4 for the highest y and z from b, and the
  // remaining bounds 0, 0 and 1 from a.
  EXPECT_EQ(box, QmgBox(-1, 0, 0, 1, 3, 4));
  EXPECT_TRUE(set->m_bBoxValid);
  // Changing a member directly does not tell the set, so the cached box stays in use even though
  // this member has grown.
  a->m_oBox = QmgBox(-10, -10, -10, 10, 10, 10);  // the cache answers now
  EXPECT_EQ(set->ComputeBoundingBox(box, 1), 0u);
  EXPECT_EQ(box, QmgBox(-1, 0, 0, 1, 3, 4));
}

TEST(QmGeometricSet, TessellationUsesTheSetsChordHeight) {
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  QmCstPtr<BoxItem> a(new BoxItem(QmgBox(0, 0, 0, 3, 4, 0)));
  QmCstPtr<BoxItem> asPoint(new BoxItem(QmgBox(0, 0, 0, 1, 1, 1)));
  set->AddOtherItem(a.Get(), false);
  // AddPoint takes any representation item, so a box item can stand in the points array and record
  // whether it is called.
  set->AddPoint(asPoint.Get(), false);

  QmTessellationRequest request;
  request.m_oParameters.m_dDivisor = 5.0;
  EXPECT_EQ(set->ConvertTessellation(request), 0u);
  // The members' boxes join to (0, 0, 0) to (3, 4, 1). Its diagonal is the root of 9 + 16 + 1 =
  // 26, and dividing by 5 gives about 1.02. The skipped point still counts towards the box, since
  // the 1 in z comes from it.
  const double chord = std::sqrt(26.0) / 5.0;
  ASSERT_EQ(a->m_adConverted.size(), 1u);
  EXPECT_DOUBLE_EQ(a->m_adConverted[0], chord);
  EXPECT_TRUE(asPoint->m_adConverted.empty());  // points are skipped
  EXPECT_DOUBLE_EQ(request.m_oParameters.m_dChordHeight, chord);  // the request keeps it
  EXPECT_EQ(request.m_oParameters.m_oReferenceBox, QmgBox(0, 0, 0, 3, 4, 1));

  QmProductTessellation job;
  job.m_oSettings.m_oParameters.m_dDivisor = 2.0;
  // This starting value differs from the computed height of about 2.55, so the last check can tell
  // a restored setting from one left changed.
  job.m_oSettings.m_oParameters.m_dChordHeight = 0.125;
  EXPECT_EQ(set->Tessellate(0, job), 0u);
  ASSERT_EQ(a->m_adTessellated.size(), 1u);
  // Unlike the conversion above, this path does call the members in the points array.
  ASSERT_EQ(asPoint->m_adTessellated.size(), 1u);
  EXPECT_DOUBLE_EQ(a->m_adTessellated[0], std::sqrt(26.0) / 2.0);
  EXPECT_DOUBLE_EQ(job.m_oSettings.m_oParameters.m_dChordHeight, 0.125);  // restored
}

TEST(QmGeometricSet, CopiesShareMembersAndLeaveTheSourceUnchanged) {
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  QmCstPtr<QmPoint> point(new QmPoint);
  QmCstPtr<BoxItem> other(new BoxItem(QmgBox(0, 0, 0, 1, 1, 1)));
  set->AddPoint(point.Get(), true);
  set->AddOtherItem(other.Get(), false);
  QmgBox box;
  // Computing the box before the copy fills the cache, so the clone can be seen to take the cached
  // result along.
  ASSERT_EQ(set->ComputeBoundingBox(box, 0), 0u);
  set->SetGraphics(new QmGraphics);
  set->GetGraphics()->m_usBehaviour |= 0x8000;

  QmCstPtr<QmGeometricSet> copy(set->Clone());
  ASSERT_EQ(copy->m_aPoints.GetCount(), 1u);
  EXPECT_EQ(copy->m_aPoints.GetAt(0), point.Get());
  // The copy's array is sized to its single member and carries no spare capacity.
  EXPECT_EQ(copy->m_aPoints.GetCapacity(), 1u);
  EXPECT_EQ(copy->m_aOtherItems.GetAt(0), other.Get());
  EXPECT_TRUE(copy->m_bBoxValid);
  EXPECT_EQ(copy->m_oBoundingBox, QmgBox(0, 0, 0, 1, 1, 1));
  EXPECT_FALSE(Marked(copy.Get()));  // a copy is never marked
  EXPECT_TRUE(Marked(set.Get()));
  // One reference each belongs to the test, the source set and the copy, which shows that the
  // member is shared and not cloned.
  EXPECT_EQ(point->GetReferenceCount(), 3u);

  // The arrays themselves are separate: adding to the copy must not show up in the source.
  copy->AddCurve(QmCstPtr<QmCurve>(new QmCurve).Get(), false);
  EXPECT_EQ(set->m_aCurves.GetCount(), 0u);
  EXPECT_EQ(set->m_aPoints.GetCount(), 1u);
}

TEST(QmGeometricSet, NullMembersAreFatal) {
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  // Writing to the array directly goes round the Add methods, which ignore null, and is how a null
  // member gets in here.
  AddToCountedPtrArray(set->m_aOtherItems, static_cast<QmRepresentationItem*>(nullptr));
  QmTessellationRequest request;
  // A null inside the arrays breaks a rule of the set, so it raises an assertion instead of being
  // skipped like a null argument.
  EXPECT_THROW(set->ConvertTessellation(request), QmStrongAssertFailed);
  QmCountedPtrArray<QmRepresentationItem> out;
  EXPECT_THROW(set->GetAllElements(out), QmStrongAssertFailed);
}

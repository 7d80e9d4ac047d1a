// Conversions between sets and the two legacy kinds they replace: the
// geometric set (items filed by kind) and the feature-based entity (kept
// as extra data).
#include <gtest/gtest.h>

#include "core/QmGraphics.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureBasedEntity.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmPoint.h"
#include "representation/QmSet.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

struct LegacySet {
  QmCstPtr<QmGeometricSet> set{new QmGeometricSet};
  QmCstPtr<QmRepresentationItem> point{new QmPoint}, curve{new QmCurve}, other{new QmBrepModel}, point2{new QmPoint};
  QmCstPtr<QmAnyTessData> tessellation{new QmStoredSRawTessData};
  QmCoordinateSystem placement;

  LegacySet() {
    set->AddRepresentationItem(curve.Get(), false);
    set->AddRepresentationItem(point.Get(), false);
    set->AddRepresentationItem(other.Get(), false);
    set->AddRepresentationItem(point2.Get(), false);
    set->m_oBoundingBox = QmgBox(0, 0, 0, 1, 2, 3);
    set->m_bBoxValid = true;
    set->GetOrCreateGraphics()->m_usBehaviour = 0x0004;
    set->ShareStoredTessellation(tessellation);
    set->SetCoordinateSystemPointer(&placement);
  }
};

}  // namespace

TEST(QmSetLegacyConversion, FromAGeometricSetAndBack) {
  LegacySet legacy;
  QmCstPtr<QmSet> set;
  ASSERT_EQ(QmSet::CreateFromLegacy(legacy.set.Get(), set), 0u);
  ASSERT_TRUE(set);
  // Points, curves, surfaces, others, each list in order.
  ASSERT_EQ(set->m_aItems.GetCount(), 4u);
  EXPECT_EQ(set->m_aItems.GetAt(0), legacy.point.Get());
  EXPECT_EQ(set->m_aItems.GetAt(1), legacy.point2.Get());
  EXPECT_EQ(set->m_aItems.GetAt(2), legacy.curve.Get());
  EXPECT_EQ(set->m_aItems.GetAt(3), legacy.other.Get());
  EXPECT_EQ(set->m_uiElementType, 1000054u);
  EXPECT_EQ(set->m_uiBoxValid, 1u);
  EXPECT_EQ(set->m_oBoundingBox, QmgBox(0, 0, 0, 1, 2, 3));
  // A copy of the graphics, marked as set by the entity; the stored
  // tessellation shared; the placement pointer taken.
  ASSERT_NE(set->GetGraphics(), nullptr);
  EXPECT_NE(set->GetGraphics(), legacy.set->GetGraphics());
  EXPECT_EQ(set->GetGraphics()->m_usBehaviour, 0x0006);
  EXPECT_EQ(set->GetStoredTessellation(), legacy.tessellation.Get());
  EXPECT_EQ(set->GetCoordinateSystem(), &legacy.placement);
  EXPECT_FALSE(set->m_pExtraData);

  // And back: the same items filed by kind again.
  QmCstPtr<QmGeometricSet> back;
  ASSERT_EQ(set->ConvertToGeometricSet(back), 0u);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->m_aPoints.GetCount(), 2u);
  EXPECT_EQ(back->m_aPoints.GetAt(0), legacy.point.Get());
  ASSERT_EQ(back->m_aCurves.GetCount(), 1u);
  ASSERT_EQ(back->m_aOtherItems.GetCount(), 1u);
  EXPECT_TRUE(back->m_bBoxValid);
  EXPECT_EQ(back->m_oBoundingBox, QmgBox(0, 0, 0, 1, 2, 3));
  EXPECT_EQ(back->GetGraphics()->m_usBehaviour, 0x0006);  // no second adjustment
  EXPECT_EQ(back->GetStoredTessellation(), legacy.tessellation.Get());
  EXPECT_EQ(back->GetCoordinateSystem(), &legacy.placement);
}

TEST(QmSetLegacyConversion, AGraphicsBlockThatShowsItselfKeepsItsBehaviour) {
  LegacySet legacy;
  legacy.set->GetGraphics()->m_usBehaviour = 0x0001;
  legacy.set->m_bBoxValid = false;
  QmCstPtr<QmSet> set;
  ASSERT_EQ(QmSet::CreateFromLegacy(legacy.set.Get(), set), 0u);
  EXPECT_EQ(set->GetGraphics()->m_usBehaviour, 0x0001);
  EXPECT_EQ(set->m_uiBoxValid, 0u);
}

TEST(QmSetLegacyConversion, FromAFeatureBasedEntity) {
  QmCstPtr<QmFeatureBasedEntity> entity(new QmFeatureBasedEntity);
  QmCstPtr<QmFeature> a(new QmFeature), b(new QmFeature), c(new QmFeature);
  entity->m_apFeatures.Append(a.Get());
  entity->m_apReferences.Append(b.Get());
  entity->m_apReferences.Append(c.Get());
  entity->m_pEntity = QmCstPtr<QmStep>(c.Get());
  entity->GetOrCreateGraphics();
  QmCstPtr<QmSet> set;
  ASSERT_EQ(QmSet::CreateFromLegacy(entity.Get(), set), 0u);
  EXPECT_EQ(set->m_uiElementType, 1000202u);
  EXPECT_EQ(set->m_aItems.GetCount(), 0u);
  ASSERT_TRUE(set->m_pExtraData);
  const QmSetExtraData& extra = *set->m_pExtraData;
  ASSERT_EQ(extra.m_apFeatures.GetCount(), 1u);
  EXPECT_EQ(extra.m_apFeatures.GetAt(0), a.Get());
  ASSERT_EQ(extra.m_apReferences.GetCount(), 2u);
  EXPECT_EQ(extra.m_pEntity.Get(), c.Get());
  // Shared, one more reference each: a is held by the test, the entity
  // and the extra data.
  EXPECT_EQ(a->GetReferenceCount(), 3u);
  EXPECT_EQ(c->GetReferenceCount(), 5u);
  EXPECT_NE(set->GetGraphics(), nullptr);

  // A copy of the set does not take the extra data; such a set has no
  // geometric-set form (no trace).
  QmCstPtr<QmSet> copy(set->Clone());
  EXPECT_FALSE(copy->m_pExtraData);
  const uint64_t traces = QmKGeomTraceTotal();
  QmCstPtr<QmGeometricSet> none;
  EXPECT_EQ(set->ConvertToGeometricSet(none), 0xFFFFFFFFu);
  EXPECT_FALSE(none);
  EXPECT_EQ(QmKGeomTraceTotal(), traces);

  // Releasing the set gives the references back.
  set = QmCstPtr<QmSet>();
  copy = QmCstPtr<QmSet>();
  EXPECT_EQ(a->GetReferenceCount(), 2u);
  EXPECT_EQ(c->GetReferenceCount(), 3u);
}

TEST(QmSetLegacyConversion, RefusedInputs) {
  QmCstPtr<QmSet> set(new QmSet);
  const uint64_t traces = QmKGeomTraceTotal();
  EXPECT_EQ(QmSet::CreateFromLegacy(nullptr, set), 200u);
  EXPECT_FALSE(set);
  EXPECT_EQ(QmKGeomTraceTotal(), traces + 1);
  // Another kind: 20 without trace.
  QmCstPtr<QmPoint> point(new QmPoint);
  EXPECT_EQ(QmSet::CreateFromLegacy(point.Get(), set), 20u);
  EXPECT_FALSE(set);
  EXPECT_EQ(QmKGeomTraceTotal(), traces + 1);
  // A set of no legacy kind converts to nothing, untraced; an unknown
  // element type is traced by the check and by the conversion.
  QmCstPtr<QmSet> plain(new QmSet);
  plain->m_uiElementType = 0;
  QmCstPtr<QmGeometricSet> out;
  EXPECT_EQ(plain->ConvertToGeometricSet(out), 0xFFFFFFFFu);
  EXPECT_EQ(QmKGeomTraceTotal(), traces + 1);
  plain->m_uiElementType = 7;
  EXPECT_EQ(plain->ConvertToGeometricSet(out), 0xFFFFFFFFu);
  EXPECT_EQ(QmKGeomTraceTotal(), traces + 3);
  EXPECT_EQ(QmSet::AddItemsToGeometricSet(plain->m_aItems, nullptr), 200u);
}

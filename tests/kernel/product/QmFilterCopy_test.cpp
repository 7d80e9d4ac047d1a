/*
 * Checks what a copied filter carries over: the active and inclusive flags, the CAD identifier and
 * the value lists are copied, while entity references are created anew. A new reference keeps its
 * target and flags but not its placement. An empty filter copies without allocating, and a null
 * entity slot makes the copy throw.
 */
#include <gtest/gtest.h>

#include "base/QmStrongAssertFailed.h"
#include "core/QmStep.h"
#include "product/QmFilter.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmCoordinateSystem.h"

TEST(QmFilterCopy, EntityReferencesAreNewObjectsOnTheSameEntities) {
  QmCstPtr<QmStep> targets[3] = {new QmStep(), new QmStep(), new QmStep()};
  // Declared before source, so it is destroyed after the filter whose references point at it.
  QmCoordinateSystem placement;
  QmFilter source;
  source.SetNameW(u"visible");
  source.m_uiCADIdentifier = 12;
  source.m_bIsActive = true;
  source.m_oColorFilter.m_bIsInclusive = true;
  source.m_oLayerFilter.m_bIsInclusive = false;
  source.m_oTypeFilter.m_bIsInclusive = true;
  source.m_oEntityFilter.m_bIsInclusive = true;
  source.m_oColorFilter.m_auiColors.Append(4);
  source.m_oLayerFilter.m_ausLayers.Append(2);
  for (int i = 0; i < 3; ++i) {
    auto* reference = new QmStepEntityReference(targets[i].Get());
    // The flags 0x10, 0x11 and 0x12 differ by slot, so entities copied in the wrong order would
    // show.
    reference->SetFlags(0x10u + i);
    reference->m_pPlacement = &placement;
    source.m_oEntityFilter.m_apEntities.Append(reference);
  }

  QmCstPtr<QmFilter> copy = new QmFilter(source);
  EXPECT_EQ(copy->GetReferenceCount(), 1u);
  EXPECT_TRUE(copy->m_bIsActive);
  EXPECT_TRUE(copy->m_oColorFilter.m_bIsInclusive);
  EXPECT_FALSE(copy->m_oLayerFilter.m_bIsInclusive);
  EXPECT_TRUE(copy->m_oTypeFilter.m_bIsInclusive);
  EXPECT_TRUE(copy->m_oEntityFilter.m_bIsInclusive);
  EXPECT_EQ(copy->m_uiCADIdentifier, 12u);
  EXPECT_EQ(copy->m_oColorFilter.m_auiColors.GetCapacity(), source.m_oColorFilter.m_auiColors.GetCapacity());
  EXPECT_EQ(copy->m_oLayerFilter.m_ausLayers[0], 2);

  const auto& entities = copy->m_oEntityFilter.m_apEntities;
  ASSERT_EQ(entities.GetCount(), 3u);
  // The entity list is sized to its count of 3, whereas the colour list above takes over the
  // capacity of the source.
  EXPECT_EQ(entities.GetCapacity(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    auto* mine = dynamic_cast<QmStepEntityReference*>(entities.GetAt(i));
    auto* theirs = dynamic_cast<QmStepEntityReference*>(source.m_oEntityFilter.m_apEntities.GetAt(i));
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(mine->GetTarget(), targets[i].Get());
    EXPECT_EQ(mine->GetFlags(), 0x10u + i);
    EXPECT_EQ(mine->m_pPlacement, nullptr);
    EXPECT_EQ(theirs->m_pPlacement, &placement);
    // Only the copy's list holds the new reference, so it goes when the copy does.
    EXPECT_EQ(mine->GetReferenceCount(), 1u);
  }
  // Changing the copy leaves the source alone.
  dynamic_cast<QmStepEntityReference*>(entities.GetAt(0))->SetFlags(99);
  EXPECT_EQ(dynamic_cast<QmStepEntityReference*>(source.m_oEntityFilter.m_apEntities.GetAt(0))->GetFlags(), 0x10u);
  EXPECT_EQ(targets[0]->GetReferenceCount(), 3u);  // ours, the source's reference, the copy's
}

TEST(QmFilterCopy, EmptyFilterCopiesWithoutStorage) {
  QmFilter source;
  QmFilter copy(source);
  EXPECT_EQ(copy.m_oEntityFilter.m_apEntities.GetCapacity(), 0u);
  EXPECT_EQ(copy.m_oColorFilter.m_auiColors.GetCapacity(), 0u);
  EXPECT_EQ(copy.m_oTypeFilter.m_auiTypes.GetCapacity(), 0u);
  EXPECT_FALSE(copy.m_bIsActive);
}

TEST(QmFilterCopy, ANullEntitySlotIsABrokenInvariant) {
  QmFilter source;
  // The cast gives the null the element type of the list.
  source.m_oEntityFilter.m_apEntities.Append(static_cast<QmPRCAllBase*>(nullptr));
  // The exception leaves the constructor, so no half-copied filter remains.
  EXPECT_THROW(QmFilter copy(source), QmStrongAssertFailed);
}

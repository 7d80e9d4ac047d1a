// Default construction of the display filters and their items.
#include <gtest/gtest.h>

#include "core/QmStep.h"
#include "product/QmColorFilterItem.h"
#include "product/QmEntityFilterItem.h"
#include "product/QmFilter.h"
#include "product/QmFilterItem.h"
#include "product/QmLayerFilterItem.h"
#include "product/QmTypeFilterItem.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

TEST(QmFilterClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmFilter),          QM_CLASS_CASE(QmFilterItem),       QM_CLASS_CASE(QmColorFilterItem),
      QM_CLASS_CASE(QmLayerFilterItem), QM_CLASS_CASE(QmTypeFilterItem),   QM_CLASS_CASE(QmEntityFilterItem),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

TEST(QmFilterClasses, FilterEmbedsOneItemOfEachKind) {
  QmFilter filter;
  EXPECT_FALSE(filter.m_bIsActive);
  EXPECT_FALSE(filter.m_oColorFilter.m_bIsInclusive);
  // Each embedded item reports the id of its own class, not a common one of the base.
  EXPECT_EQ(filter.m_oColorFilter.GetType(), 1000072u);
  EXPECT_EQ(filter.m_oLayerFilter.GetType(), 1000073u);
  EXPECT_EQ(filter.m_oTypeFilter.GetType(), 1000074u);
  EXPECT_EQ(filter.m_oEntityFilter.GetType(), 1000075u);
  EXPECT_EQ(filter.m_oLayerFilter.m_ausLayers.GetCount(), 0u);
}

TEST(QmFilterClasses, DestroyingAFilterReleasesItsEntities) {
  auto* shared = new QmStep;
  // This extra reference keeps the object alive after the filter is deleted, so that its count can
  // still be read.
  shared->AddReference();
  auto* filter = new QmFilter;
  filter->m_oEntityFilter.m_apEntities.Append(shared);
  // No reference is kept here, so this entity has to go with the last filter that holds it.
  filter->m_oEntityFilter.m_apEntities.Append(new QmStep);
  filter->m_oTypeFilter.m_auiTypes.Append(1000041u);
  EXPECT_EQ(shared->GetReferenceCount(), 2u);
  {
    // A copy shares the entities and copies the values.
    QmFilter copy(*filter);
    // The test, the filter and the copy hold one reference each. The copy gives its own back at
    // the end of the block, before the filter is deleted.
    EXPECT_EQ(shared->GetReferenceCount(), 3u);
    EXPECT_EQ(copy.m_oTypeFilter.m_auiTypes[0], 1000041u);
  }
  delete filter;
  EXPECT_EQ(shared->GetReferenceCount(), 1u);
  // Gives back the reference taken at the start, which is the last one.
  QmgCountedObject::Release(shared);
}

}  // namespace

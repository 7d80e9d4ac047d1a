// Default construction of the delayed item and the file structure: the
// delayed item holds a shared, empty array of tessellations from the start.
#include <gtest/gtest.h>

#include "model/QmDelayedItem.h"
#include "model/QmFileStructure.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

TEST(QmDelayedItem, ConstructsAsTheCatalogueSays) {
  const qm::test::QmClassCase cases[] = {QM_CLASS_CASE(QmDelayedItem), QM_CLASS_CASE(QmFileStructure)};
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

TEST(QmDelayedItem, Defaults) {
  QmDelayedItem item;
  EXPECT_EQ(item.m_pItem, nullptr);
  ASSERT_NE(item.m_pTessellations.Get(), nullptr);
  EXPECT_EQ(item.m_pTessellations->GetReferenceCount(), 1u);
  EXPECT_EQ(item.m_pTessellations->GetCount(), 0u);
  EXPECT_EQ(item.m_uiState, 0u);
  EXPECT_EQ(item.m_iOffset, -1);
  EXPECT_EQ(item.m_iSize, -1);
  EXPECT_EQ(item.m_dScale, 1.0);
  EXPECT_EQ(item.m_dUnit, 1.0);
  EXPECT_EQ(item.m_aData.GetCount(), 0u);
}

TEST(QmDelayedItem, ItsTessellationsOutliveItWhenHeldElsewhere) {
  QmCstPtr<QmArrayOfTessData> kept;
  {
    QmCstPtr<QmDelayedItem> item(new QmDelayedItem);
    kept = item->m_pTessellations;
    item->m_aData.Append('x');
    EXPECT_EQ(kept->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(kept->GetReferenceCount(), 1u);
}

}  // namespace

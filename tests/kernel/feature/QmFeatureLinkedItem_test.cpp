// Default construction of the feature linked item.
#include <gtest/gtest.h>

#include "feature/QmFeatureLinkedItem.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

TEST(QmFeatureLinkedItem, ConstructsAsTheCatalogueSays) {
  qm::test::CheckDefaultConstruction(QM_CLASS_CASE(QmFeatureLinkedItem));
  QmFeatureLinkedItem item;
  EXPECT_EQ(item.GetTarget(), nullptr);
  EXPECT_EQ(item.GetPRCType(), 0u);
  EXPECT_TRUE(item.IsKindOf(1000903));
}

}  // namespace

// Default construction of the point-cloud projection manager.
#include <gtest/gtest.h>

#include "support/QmClassCatalogueCheck.h"
#include "tools/projectpointcloud/QmProjectPointCloudManager.h"

namespace {

TEST(QmProjectPointCloudManager, ConstructsAsTheCatalogueSays) {
  qm::test::CheckDefaultConstruction(QM_CLASS_CASE(QmProjectPointCloudManager));
  // The literals below pin the identity independently of the shared check.
  QmProjectPointCloudManager manager;
  EXPECT_EQ(manager.GetType(), 1001901u);
  // An IsKindOf that accepted every identity would fail here.
  EXPECT_FALSE(manager.IsKindOf(1000041));
}

}  // namespace

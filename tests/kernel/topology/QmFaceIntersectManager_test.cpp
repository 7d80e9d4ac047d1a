// Default construction of the point-in-face classifier cache.
#include <gtest/gtest.h>

#include "support/QmClassCatalogueCheck.h"
#include "topology/tools/QmFaceIntersectManager.h"

namespace {

TEST(QmFaceIntersectManager, ConstructsAsTheCatalogueSays) {
  // The catalogue check covers the class entry; the lines below it read type, name and kind from a
  // live object, and 1000041 must be refused.
  qm::test::CheckDefaultConstruction(QM_CLASS_CASE(QmFaceIntersectManager));
  QmFaceIntersectManager manager;
  EXPECT_EQ(manager.GetType(), 1001900u);
  EXPECT_STREQ(manager.GetClassName(), "QmFaceIntersectManager");
  EXPECT_FALSE(manager.IsKindOf(1000041));
}

}  // namespace

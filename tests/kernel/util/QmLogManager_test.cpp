// Default construction of the log manager root.
#include <gtest/gtest.h>

#include "support/QmClassCatalogueCheck.h"
#include "util/QmLogManager.h"

namespace {

TEST(QmLogManager, StartsWithZeroCounters) {
  qm::test::CheckDefaultConstruction(QM_CLASS_CASE(QmLogManager));
  QmLogManager log;
  EXPECT_EQ(log.m_uiEntityCount, 0u);
  EXPECT_EQ(log.m_uiErrorCount, 0u);
  EXPECT_EQ(log.m_uiWarningCount, 0u);
  EXPECT_EQ(log.m_ucEnabled, 0u);
}

}  // namespace

// A schema kept in memory and put back into another schema.
#include <gtest/gtest.h>

#include "serialization/schema/QmSchemaInMemory.h"

namespace {
QmgSchemaDescription* Description(uint32_t token) {
  auto* d = new QmgSchemaDescription;
  d->AppendToken(token);
  d->AppendVersionBlock(8000);
  return d;
}
}  // namespace

TEST(SchemaInMemory, CaptureAndRestore) {
  QmgSchema source;
  QmgSchema::AddTypeDescription(&source, 302, Description(3));
  QmgSchema::AddTypeDescription(&source, 172, Description(4));
  source.SetRequiredVersion(9000);
  QmSchemaInMemory kept;
  kept.Capture(source);
  ASSERT_EQ(kept.m_aTypeCodes.size(), 2u);
  source.Clear();  // the copies do not depend on the source

  for (uint32_t targetVersion : {8000u, 9500u}) {
    SCOPED_TRACE(targetVersion);
    QmgSchema target;
    target.SetRequiredVersion(targetVersion);
    ASSERT_EQ(kept.RestoreInto(target), 0);
    EXPECT_EQ(target.GetCount(), 2u);
    ASSERT_TRUE(QmgSchema::HasTypeDescription(&target, 172));
    EXPECT_EQ(QmgSchema::FindTypeEntry(&target, 172)->GetTokens(), (std::vector<uint32_t>{4, 20, 8000}));
    EXPECT_EQ(target.GetRequiredVersion(), targetVersion > 9000 ? targetVersion : 9000u) << "only raised";
  }
  // A capture replaces what was kept.
  QmgSchema other;
  QmgSchema::AddTypeDescription(&other, 5, Description(1));
  kept.Capture(other);
  EXPECT_EQ(kept.m_aTypeCodes, std::vector<uint32_t>{5});
  // Codes and descriptions that do not pair up add nothing.
  kept.m_aTypeCodes.push_back(6);
  QmgSchema target;
  EXPECT_EQ(kept.RestoreInto(target), -1);
  EXPECT_EQ(target.GetCount(), 0u);
}

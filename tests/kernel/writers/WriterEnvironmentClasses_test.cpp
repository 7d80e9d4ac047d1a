// Default construction and destruction of the writer environment.
#include <gtest/gtest.h>

#include "base/TPrintFunctions.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "support/QmClassCatalogueCheck.h"
#include "tessellation/QmTessData.h"
#include "writers/QmModelFileWriterData.h"
#include "writers/QmWriteLogManager.h"
#include "writers/QmWriterData.h"

namespace {

// Writer data objects are built on the heap, in arrays and on the stack, to check their starting
// values and that destruction gives up the entity reference. Text defaults go through this helper,
// which fails a null string even if it also counts as empty.
bool IsEmptyText(const QmString& s) { return !s.IsNull() && s.IsEmpty(); }

TEST(WriterEnvironmentClasses, ConstructAndDestroy) {
  qm::test::CheckDefaultConstruction(QM_CLASS_CASE(QmWriteLogManager));
  // Deleting through the base pointer relies on a virtual destructor in QmWriterData.
  QmWriterData* one = new QmModelFileWriterDataPrc;
  delete one;
  // Array deletes need matching static and dynamic types, so each class gets its own.
  delete[] new QmWriterData[3];
  delete[] new QmModelFileWriterData[3];
  delete[] new QmModelFileWriterDataPrc[3];
}

TEST(WriterEnvironmentClasses, Defaults) {
  QmWriteLogManager log;
  EXPECT_EQ(log.m_uiEntityCount, 0u);
  EXPECT_EQ(log.m_ucEnabled, 0u);

  QmModelFileWriterDataPrc prc;
  EXPECT_EQ(prc.m_pEntity.Get(), nullptr);
  EXPECT_TRUE(IsEmptyText(prc.m_oOutputPath));
  EXPECT_TRUE(IsEmptyText(prc.m_oOutputName));
  EXPECT_TRUE(IsEmptyText(prc.m_oAuthor));
  EXPECT_TRUE(IsEmptyText(prc.m_oApplication));
  // Unlike the four texts above, the file strings start null, not empty.
  EXPECT_TRUE(prc.m_oLogFile.IsNull());
  // Comparing with a fresh object keeps the test valid if these defaults change.
  const TPrintFunctions defaults;
  EXPECT_EQ(prc.m_oPrintFunctions.m_message, defaults.m_message);
  EXPECT_EQ(prc.m_oPrintFunctions.m_progressTitle, defaults.m_progressTitle);
  EXPECT_EQ(prc.m_oPrintFunctions.m_stopFlag, defaults.m_stopFlag);
  EXPECT_EQ(prc.m_usVersion, 0u);
  EXPECT_TRUE(prc.m_oSchemaFile.IsNull());
  EXPECT_EQ(prc.m_dScale, 1.0);
  EXPECT_EQ(prc.m_dUnit, 1.0);
  EXPECT_EQ(prc.m_dCompressionTolerance, 0.1);
  EXPECT_EQ(prc.m_oTessellation.m_dDivisor, 600.0);
  EXPECT_EQ(prc.m_oTessellation.m_dAngle, 40.0);
  EXPECT_TRUE(prc.m_oOutputFile.IsNull());
}

TEST(WriterEnvironmentClasses, WriterDataReleasesItsEntity) {
  // This reference keeps the entity alive, so its count can still be read after the block.
  QmCstPtr<QmTessData> entity(new QmTessData);
  {
    QmModelFileWriterDataPrc data;
    // The member adds a second reference: 1 + 1 = 2, then 1 once data is destroyed.
    data.m_pEntity = entity.Get();
    data.m_aProtectionBytes.Append(1);
    EXPECT_EQ(entity->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(entity->GetReferenceCount(), 1u);
}

}  // namespace

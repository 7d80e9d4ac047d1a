// Default construction of the small classes of the object model core: the
// coder root, the graphics source, the file-map manager of the out-of-core
// store and the graphics kept in memory; copies and releases.
#include <gtest/gtest.h>

#include "base/CheckedAllocation.h"
#include "core/QmFileMapMgr.h"
#include "qmos/File.h"
#include "support/ScratchDirectory.h"
#include "core/QmGraphics.h"
#include "core/QmGraphicsInMemory.h"
#include "core/QmSourceForQmg.h"
#include "core/QmTarget.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

TEST(CoreClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmTarget),
      QM_CLASS_CASE(QmSourceForQmg),
      QM_CLASS_CASE(QmFileMapMgr),
      QM_CLASS_CASE(QmGraphicsInMemory),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

TEST(CoreClasses, GraphicsSourceHoldsADefaultGraphicsBlock) {
  QmSourceForQmg source;
  EXPECT_EQ(source.m_oGraphics.m_usLayer, 65535u);
  EXPECT_EQ(source.m_oGraphics.m_usStyle, 65535u);
  EXPECT_EQ(source.m_oGraphics.m_usBehaviour, 1u);
  EXPECT_EQ(source.m_oGraphics.GetName(), nullptr);
  source.m_oGraphics.m_usLayer = 4;
  QmSourceForQmg copy(source);
  EXPECT_EQ(copy.m_oGraphics.m_usLayer, 4u);
}

TEST(CoreClasses, FileMapManagersAreCountedAndStartEmpty) {
  const int32_t before = QmFileMapMgr::GetNumberOfInstances();
  {
    QmFileMapMgr bare;
    EXPECT_TRUE(bare.m_sPath.IsNull());
    EXPECT_EQ(bare.m_pMappingHandle, nullptr);
    EXPECT_EQ(bare.m_pView, nullptr);
    QmString path(u"C:\\temp\\swap.pmp");
    QmFileMapMgr named(path);
    EXPECT_EQ(named.m_sPath.Compare(u"C:\\temp\\swap.pmp"), 0);
    EXPECT_EQ(QmFileMapMgr::GetNumberOfInstances(), before + 2);
    // A buffer of a manager without a file is freed by the destructor.
    bare.m_pView = AllocateZeroed(64);
  }
  EXPECT_EQ(QmFileMapMgr::GetNumberOfInstances(), before);
  delete[] new QmFileMapMgr[3];
  EXPECT_EQ(QmFileMapMgr::GetNumberOfInstances(), before);
}

// The file behind a manager's path goes with the manager.
TEST(CoreClasses, AFileMapManagerDeletesItsFile) {
  ScratchDirectory dir("filemap");
  ASSERT_TRUE(dir.WriteFile("view.pmp", "0123"));
  const std::u16string wide = dir.WidePath() + u"/view.pmp";
  qmos::FileInfo info;
  {
    QmFileMapMgr manager{QmString(wide.c_str())};
    EXPECT_EQ(qmos::StatPath(wide, info), qmos::Status::Ok);
  }
  EXPECT_NE(qmos::StatPath(wide, info), qmos::Status::Ok);
}

// A copy has blocks of its own with the source's layer, style and
// behaviour, and a copy of the bytes.
TEST(CoreClasses, GraphicsInMemoryCopiesItsBlocks) {
  QmGraphicsInMemory empty;
  EXPECT_EQ(empty.m_pGraphics, nullptr);
  EXPECT_EQ(empty.m_uiGraphicsCount, 0u);
  QmGraphicsInMemory emptyCopy(empty);
  EXPECT_EQ(emptyCopy.m_pGraphics, nullptr);

  QmGraphicsInMemory held;
  held.m_aBytes.Append(7);
  held.m_pGraphics = new QmGraphics[2];
  held.m_uiGraphicsCapacity = 2;
  held.m_uiGraphicsCount = 2;
  held.m_pGraphics[1].m_usLayer = 3;
  held.m_pGraphics[1].m_usStyle = 5;
  held.m_pGraphics[1].m_usBehaviour = 0x21;
  QmGraphicsInMemory copy(held);
  ASSERT_NE(copy.m_pGraphics, nullptr);
  EXPECT_NE(copy.m_pGraphics, held.m_pGraphics);
  EXPECT_EQ(copy.m_uiGraphicsCount, 2u);
  EXPECT_EQ(copy.m_pGraphics[0].m_usLayer, 65535u);
  EXPECT_EQ(copy.m_pGraphics[1].m_usLayer, 3u);
  EXPECT_EQ(copy.m_pGraphics[1].m_usStyle, 5u);
  EXPECT_EQ(copy.m_pGraphics[1].m_usBehaviour, 0x21u);
  ASSERT_EQ(copy.m_aBytes.GetCount(), 1u);
  EXPECT_EQ(copy.m_aBytes[0], 7u);
}

}  // namespace

#include "core/QmStepOnDisk.h"

#include <gtest/gtest.h>

#include "core/QmSwapFile.h"
#include "core/QmSwapSettings.h"
#include "kernel/core/SwapTestModels.h"
#include "qmos/Hooks.h"
#include "support/ScratchDirectory.h"

namespace {

qmos::MemoryStatus ShortOfMemory() {
  qmos::MemoryStatus s;
  s.totalPhysical = s.totalVirtual = 100;
  s.availablePhysical = s.availableVirtual = 35;
  return s;
}

class StepOnDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSwapSettings();
    SetSwapMemoryThreshold(60);
  }
  void TearDown() override { ResetSwapSettings(); }
};

TEST_F(StepOnDiskTest, GuardsMadeWhileTheStoreIsDisabledStayInert) {
  SetSwapMemoryThreshold(-1);
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmStepProtectedInMemory inMemory(context.Get());
  QmStepProtectedOnDisk onDisk(context.Get());
  EXPECT_TRUE(inMemory.IsInert());
  EXPECT_EQ(context->GetNumberOfProtectors(), 0u);
  EXPECT_TRUE(context->MustStayInMemory());  // disabled store
  SetSwapMemoryThreshold(60);
  inMemory.Retarget(context.Get());
  EXPECT_EQ(context->GetNumberOfProtectors(), 0u);
  EXPECT_FALSE(context->MustStayInMemory());
}

TEST_F(StepOnDiskTest, TwoInMemoryGuardsBothRegister) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  auto* first = new QmStepProtectedInMemory(context.Get());
  {
    QmStepProtectedInMemory second(context.Get());
    EXPECT_EQ(context->GetNumberOfProtectors(), 2u);
    EXPECT_TRUE(context->MustStayInMemory());
    // Registering the same guard again changes nothing.
    context->AddProtector(&second);
    EXPECT_EQ(context->GetNumberOfProtectors(), 2u);
    delete first;
    EXPECT_EQ(context->GetNumberOfProtectors(), 1u);
    EXPECT_TRUE(context->HasProtector(&second));
    EXPECT_TRUE(context->MustStayInMemory());
  }
  EXPECT_EQ(context->GetNumberOfProtectors(), 0u);
  EXPECT_FALSE(context->MustStayInMemory());
  EXPECT_FALSE(context->MustStayOnDisk());
}

TEST_F(StepOnDiskTest, InMemoryGuardsWinOverOnDiskGuards) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmStepProtectedOnDisk diskA(context.Get());
  QmStepProtectedOnDisk diskB(context.Get());
  EXPECT_EQ(context->GetNumberOfProtectors(), 2u);
  EXPECT_TRUE(context->MustStayOnDisk());
  {
    QmStepProtectedInMemory memory(context.Get());
    EXPECT_EQ(context->GetNumberOfProtectors(), 1u);  // the on-disk guards were removed
    EXPECT_TRUE(context->HasProtector(&memory));
    EXPECT_TRUE(context->MustStayInMemory());
    EXPECT_FALSE(context->MustStayOnDisk());
    QmStepProtectedOnDisk refused(context.Get());
    EXPECT_FALSE(context->HasProtector(&refused));
    EXPECT_EQ(context->GetNumberOfProtectors(), 1u);
  }
  EXPECT_EQ(context->GetNumberOfProtectors(), 0u);
}

TEST_F(StepOnDiskTest, GuardOnAnEntityProtectsTheContextsOfItsBrepModels) {
  QmCstPtr<QmTopoContext> first(new QmTopoContext);
  QmCstPtr<QmTopoContext> second(new QmTopoContext);
  QmCstPtr<QmBrepModel> a(swaptest::NewModel(first.Get(), 3));
  QmCstPtr<QmBrepModel> b(swaptest::NewModel(second.Get(), 3));
  QmCstPtr<QmBrepModel> empty(new QmBrepModel);

  QmStepProtectedInMemory guard(a.Get());
  EXPECT_TRUE(first->HasProtector(&guard));
  EXPECT_EQ(guard.m_aContexts.GetCount(), 1u);
  guard.Retarget(b.Get());
  EXPECT_FALSE(first->HasProtector(&guard));
  EXPECT_TRUE(second->HasProtector(&guard));
  guard.Retarget(empty.Get());  // a model without body: nothing to protect
  EXPECT_EQ(second->GetNumberOfProtectors(), 0u);
  EXPECT_EQ(guard.m_aContexts.GetCount(), 0u);
}

TEST_F(StepOnDiskTest, CopiesAndAssignmentsProtectOnTheirOwn) {
  QmCstPtr<QmTopoContext> first(new QmTopoContext);
  QmCstPtr<QmTopoContext> second(new QmTopoContext);
  QmStepProtectedInMemory a(first.Get());
  {
    QmStepProtectedInMemory copy(a);
    EXPECT_EQ(first->GetNumberOfProtectors(), 2u);
    EXPECT_TRUE(first->HasProtector(&copy));
    QmStepProtectedInMemory other(second.Get());
    other = a;  // leaves the second context, protects the first
    EXPECT_EQ(second->GetNumberOfProtectors(), 0u);
    EXPECT_EQ(first->GetNumberOfProtectors(), 3u);
  }
  EXPECT_EQ(first->GetNumberOfProtectors(), 1u);
}

TEST_F(StepOnDiskTest, NoContextKeepsAGuardThatIsGoneOrAGuardAContextThatIsGone) {
  QmCstPtr<QmTopoContext> first(new QmTopoContext);
  QmCstPtr<QmTopoContext> second(new QmTopoContext);
  QmCstPtr<QmBrepModel> model(swaptest::NewModel(first.Get(), 3));
  {
    QmStepProtectedInMemory guard(model.Get());
    // The body moves to another context while the guard lives.
    model->GetBrepData()->SetTopoContext(second.Get());
  }
  EXPECT_EQ(first->GetNumberOfProtectors(), 0u);

  // The context goes while a guard is registered on it.
  QmStepProtectedInMemory survivor(model.Get());
  EXPECT_TRUE(second->HasProtector(&survivor));
  QmCstPtr<QmTopoContext> third(new QmTopoContext);
  second.Reset();
  model->GetBrepData()->SetTopoContext(third.Get());  // the last reference to the second context
  EXPECT_EQ(survivor.m_aContexts.GetCount(), 0u);
  EXPECT_EQ(third->GetNumberOfProtectors(), 0u);
}

TEST_F(StepOnDiskTest, EndingAnInMemoryGuardLetsTheStoreSwapTheTreeOut) {
  ScratchDirectory scratch("guardswap");
  ASSERT_NE(SetSwapBaseDirectory(scratch.WidePath().c_str()), nullptr);
  qmos::Hooks hooks = qmos::CurrentHooks();
  hooks.memoryStatus = &ShortOfMemory;
  qmos::ScopedHooks scoped(hooks);

  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmCstPtr<QmBrepModel> model(swaptest::NewModel(context.Get(), 60));
  // The context was written before and is unchanged since.
  QmString path;
  std::FILE* f = CreateNewSwapFile(context.Get(), u"pmp", path);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  context->m_sSwapFilePath = path;
  context->SetModified(false);  // the body joined before the file was written
  {
    QmStepProtectedInMemory guard(model.Get());
    EXPECT_EQ(context->SwapToDisk(), 0);
    EXPECT_TRUE(context->IsInMemory());  // protected
  }
  EXPECT_FALSE(context->IsInMemory());
  EXPECT_EQ(model->GetBrepData()->m_aConnexes.m_uiCount, 0u);
  EXPECT_EQ(context->GetBody(0), model->GetBrepData());
}

}  // namespace

/*
 * Checks the guards that register as protectors on topology contexts and so decide whether a
 * context must stay in memory or on disk. A guard finds its contexts from the object it is given,
 * directly or through models, bodies and assembly trees, and leaves them when it is retargeted or
 * destroyed. In-memory guards displace on-disk ones, and the end of the last in-memory guard can
 * swap a context out at once. Everything depends on the process-wide swap settings: the store must
 * be enabled before a guard is made, so the fixture does that first.
 */
#include "core/QmStepOnDisk.h"

#include <gtest/gtest.h>

#include "core/QmSwapFile.h"
#include "core/QmSwapSettings.h"
#include "kernel/core/SwapTestModels.h"
#include "qmos/Hooks.h"
#include "QmSampleAssembly.h"
#include "representation/QmBrepModel.h"
#include "support/ScratchDirectory.h"
#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"

namespace {

// With the fixture's threshold of 60, memory counts as low when at most 40 percent of the virtual
// memory is free. 35 of 100 is below that, so the store wants to swap.
qmos::MemoryStatus ShortOfMemory() {
  qmos::MemoryStatus s;
  s.totalPhysical = s.totalVirtual = 100;
  s.availablePhysical = s.availableVirtual = 35;
  return s;
}

class StepOnDiskTest : public ::testing::Test {
 protected:
  // The reset comes first because it disables the store (threshold -1); setting 60 afterwards
  // enables it for the test.
  void SetUp() override {
    ResetSwapSettings();
    SetSwapMemoryThreshold(60);
  }
  void TearDown() override { ResetSwapSettings(); }
};

// Whether a guard is inert is settled when it is made. Enabling the store later does not wake it,
// not even through Retarget, whereas the context follows the current threshold: with no protector
// at all its answer changes from true to false.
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
  // Made on the heap so that it can end before the second guard, which scopes alone would not
  // allow. The context has to stay protected by the guard that remains.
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

// An in-memory guard throws out the on-disk guards already registered and keeps new ones from
// registering. When it ends, the displaced guards do not return, so the count falls to 0 and not
// back to 2, although diskA and diskB still exist.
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

  // Given a model, the guard goes through its body to the body's context and records that context
  // in m_aContexts. Retarget first has to give up what is recorded, then collects anew.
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

// Registration goes by guard object, so a copy counts separately from its source. Inside the block
// a, copy and other protect the first context, which makes 3; after it only a is left.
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

// Guard and context know each other, so whichever goes first must remove itself from the other.
// The first half ends the guard first, the second half the context.
TEST_F(StepOnDiskTest, NoContextKeepsAGuardThatIsGoneOrAGuardAContextThatIsGone) {
  QmCstPtr<QmTopoContext> first(new QmTopoContext);
  QmCstPtr<QmTopoContext> second(new QmTopoContext);
  QmCstPtr<QmBrepModel> model(swaptest::NewModel(first.Get(), 3));
  {
    QmStepProtectedInMemory guard(model.Get());
    // The body moves to another context while the guard lives.
    model->GetBrepData()->SetTopoContext(second.Get());
  }
  // The model now leads to the second context, so the guard can only have left the first one by
  // means of its own record, not by walking the model again.
  EXPECT_EQ(first->GetNumberOfProtectors(), 0u);

  // The context goes while a guard is registered on it.
  QmStepProtectedInMemory survivor(model.Get());
  EXPECT_TRUE(second->HasProtector(&survivor));
  QmCstPtr<QmTopoContext> third(new QmTopoContext);
  // This drops the test's reference only; the body still holds the context until the next
  // statement.
  second.Reset();
  model->GetBrepData()->SetTopoContext(third.Get());  // the last reference to the second context
  EXPECT_EQ(survivor.m_aContexts.GetCount(), 0u);
  // A guard does not follow a body to its new context. Only a new guard or a Retarget would
  // protect the third one.
  EXPECT_EQ(third->GetNumberOfProtectors(), 0u);
}

TEST_F(StepOnDiskTest, EndingAnInMemoryGuardLetsTheStoreSwapTheTreeOut) {
  ScratchDirectory scratch("guardswap");
  ASSERT_NE(SetSwapBaseDirectory(scratch.WidePath().c_str()), nullptr);
  qmos::Hooks hooks = qmos::CurrentHooks();
  // Only the memory query is replaced; the other hooks stay as they were.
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
    // The request is answered with 0 and has no effect while the guard is registered.
    EXPECT_EQ(context->SwapToDisk(), 0);
    EXPECT_TRUE(context->IsInMemory());  // protected
  }
  // Nobody asked for a swap after the guard's end: its destructor alone made the store move the
  // tree out.
  EXPECT_FALSE(context->IsInMemory());
  // Swapping empties the body's content but keeps the body object, so pointers to it, such as the
  // one the model holds, stay valid.
  EXPECT_EQ(model->GetBrepData()->m_aConnexes.m_uiCount, 0u);
  EXPECT_EQ(context->GetBody(0), model->GetBrepData());
}

}  // namespace

// A guard on an occurrence reaches the bodies of every part below it,
// through children and shared part definitions, each context once.
TEST_F(StepOnDiskTest, GuardOnAnOccurrenceProtectsTheBodiesOfItsWholeTree) {
  QmSampleAssembly sample = BuildSampleAssembly();
  ASSERT_TRUE(sample.m_bHasBodies);
  // The static_cast relies on the first representation item being a B-rep model with a body, hence
  // the check of m_bHasBodies before.
  auto contextOf = [](QmPartDefinition& part) {
    const QmRepresentationItem* item = part.m_aRepresentationItems.GetAt(0);
    return static_cast<const QmBrepModel*>(item)->GetBrepData()->GetTopoContext();
  };
  QmTopoContext* block = contextOf(*sample.m_pBlockPart);
  QmTopoContext* column = contextOf(*sample.m_pColumnPart);
  ASSERT_NE(block, nullptr);
  ASSERT_NE(column, nullptr);
  {
    QmStepProtectedInMemory guard(sample.m_pRoot.Get());
    EXPECT_TRUE(block->HasProtector(&guard));
    EXPECT_TRUE(column->HasProtector(&guard));
    EXPECT_EQ(block->GetNumberOfProtectors(), 1u);  // two occurrences, one registration
    // A guard on the sub-assembly alone reaches only the columns.
    QmStepProtectedInMemory columns(sample.m_pColumnPair.Get());
    EXPECT_TRUE(column->HasProtector(&columns));
    EXPECT_FALSE(block->HasProtector(&columns));
  }
  EXPECT_EQ(block->GetNumberOfProtectors(), 0u);
  EXPECT_EQ(column->GetNumberOfProtectors(), 0u);
  // An occurrence that is its own prototype does not make the walk endless.
  sample.m_pLid->ReplacePrototype(sample.m_pLid.Get());
  {
    // The walk has to end despite the loop and must still find the block's context.
    QmStepProtectedInMemory guard(sample.m_pLid.Get());
    EXPECT_TRUE(block->HasProtector(&guard));
  }
  // Undoes the self-reference so that the lid does not keep pointing to itself when the sample is
  // released.
  sample.m_pLid->ReplacePrototype(nullptr);
}

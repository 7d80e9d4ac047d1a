#include "topology/QmTopoContext.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/QmStepOnDisk.h"
#include "core/QmSwapFile.h"
#include "core/QmSwapSettings.h"
#include "core/QmTopoContextMemoryGuard.h"
#include "kernel/core/SwapTestModels.h"
#include "qmos/Env.h"
#include "qmos/File.h"
#include "qmos/Hooks.h"
#include "qmos/SecureFile.h"
#include "qmos/Clock.h"
#include "serialization/QmSerialization.h"
#include "support/ScratchDirectory.h"
#include "topology/QmWireBody.h"

namespace {

qmos::MemoryStatus ShortOfMemory() {
  qmos::MemoryStatus s;
  s.totalPhysical = s.totalVirtual = 100;
  s.availablePhysical = s.availableVirtual = 35;
  return s;
}

qmos::MemoryStatus PlentyOfMemory() {
  qmos::MemoryStatus s;
  s.totalPhysical = s.totalVirtual = 100;
  s.availablePhysical = s.availableVirtual = 90;
  return s;
}

qmos::Hooks WithMemory(qmos::MemoryStatus (*status)()) {
  qmos::Hooks hooks = qmos::CurrentHooks();
  hooks.memoryStatus = status;
  return hooks;
}

// The store enabled at 60 % with 35 % of virtual memory free (memory is
// short), swap files in a private cache directory under a scratch
// directory.
class TopoContextStoreTest : public ::testing::Test {
 protected:
  TopoContextStoreTest() : m_scratch("topostore"), m_hooks(WithMemory(&ShortOfMemory)) {}
  void SetUp() override {
    ResetSwapSettings();
    SetSwapMemoryThreshold(60);
    ASSERT_NE(SetSwapBaseDirectory(m_scratch.WidePath().c_str()), nullptr);
  }
  void TearDown() override { ResetSwapSettings(); }

  // Gives the context a swap file holding bytes, as a completed write
  // would have left it (in memory, unchanged since written).
  std::string GiveSwapFile(QmTopoContext& context, const std::string& bytes) {
    QmString path;
    std::FILE* f = CreateNewSwapFile(&context, u"pmp", path);
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return "";
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    context.m_sSwapFilePath = path;
    context.SetInMemory(true);
    context.SetModified(false);
    return qmos::ToNativePath(path.GetText());
  }

  static bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
  }

  ScratchDirectory m_scratch;
  qmos::ScopedHooks m_hooks;
};

TEST_F(TopoContextStoreTest, NewContextIsInMemoryUnchangedWithoutFile) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  EXPECT_EQ(context->GetMemoryState(), kQmTopoContextInMemory);
  EXPECT_TRUE(context->IsInMemory());
  EXPECT_FALSE(context->IsModified());
  EXPECT_TRUE(context->GetSwapFilePath().IsEmpty());
  EXPECT_EQ(context->GetNumberOfProtectors(), 0u);
  context->SetModified(true);
  context->SetInMemory(false);
  EXPECT_EQ(context->GetMemoryState(), kQmTopoContextModified);
  EXPECT_EQ(context->GetType(), 1000014u);
  EXPECT_EQ(context->GetPRCType(), 141u);
}

TEST_F(TopoContextStoreTest, BodiesJoinAndLeaveTheirContext) {
  QmCstPtr<QmTopoContext> first(new QmTopoContext);
  QmCstPtr<QmTopoContext> second(new QmTopoContext);
  QmCstPtr<QmBrepData> a(swaptest::NewBody(first.Get(), 3));
  QmCstPtr<QmWireBody> w(new QmWireBody);
  w->SetTopoContext(first.Get());
  EXPECT_EQ(first->GetNumberOfBodies(), 2);
  EXPECT_EQ(first->GetBody(0), a.Get());
  EXPECT_EQ(first->GetBody(2), nullptr);
  EXPECT_EQ(first->GetBody(-1), nullptr);
  EXPECT_EQ(a->CountFaces(), 3u);
  a->SetTopoContext(second.Get());
  EXPECT_EQ(first->GetNumberOfBodies(), 1);
  EXPECT_EQ(second->GetNumberOfBodies(), 1);
  w.Reset();
  EXPECT_EQ(first->GetNumberOfBodies(), 0);
}

// Nothing is written (no file made, content kept) in every case where the
// store must leave the context alone.
TEST_F(TopoContextStoreTest, SwapLeavesTheContextAloneUnlessEverythingCallsForIt) {
  struct Case {
    const char* why;
    int32_t threshold;
    qmos::MemoryStatus (*memory)();
    uint32_t faces;
    bool inMemoryGuard;
  };
  const Case cases[] = {
      {"store disabled", -1, &ShortOfMemory, 500, false},
      {"memory not short", 60, &PlentyOfMemory, 500, false},
      {"bodies of at most the minimum size", 60, &ShortOfMemory, 50, false},
      {"protected in memory", 60, &ShortOfMemory, 500, true},
  };
  for (const Case& c : cases) {
    SetSwapMemoryThreshold(c.threshold);
    qmos::ScopedHooks memory(WithMemory(c.memory));
    QmCstPtr<QmTopoContext> context(new QmTopoContext);
    QmCstPtr<QmBrepData> body(swaptest::NewBody(context.Get(), c.faces));
    QmCstPtr<QmBrepData> small(swaptest::NewBody(context.Get(), 2));
    QmStepProtectedInMemory guard(c.inMemoryGuard ? context.Get() : nullptr);
    EXPECT_EQ(context->SwapToDisk(), 0) << c.why;
    EXPECT_TRUE(context->IsInMemory()) << c.why;
    EXPECT_TRUE(context->GetSwapFilePath().IsEmpty()) << c.why;
    EXPECT_EQ(body->CountFaces(), c.faces) << c.why;
  }
}

TEST_F(TopoContextStoreTest, WrittenAndUnchangedContextIsReleasedWithoutTouchingItsFile) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmCstPtr<QmBrepData> body(swaptest::NewBody(context.Get(), 51));
  QmCstPtr<QmWireBody> wires(new QmWireBody);
  wires->SetTopoContext(context.Get());
  wires->m_aWires.m_pData = NewCountedPtrBlock<QmTopoItem>(1);
  wires->m_aWires.m_uiCount = wires->m_aWires.m_uiCapacity = 1;
  wires->m_aWires.m_pData[0] = new QmFace;
  const std::string file = GiveSwapFile(*context, "written before");

  EXPECT_EQ(context->SwapToDisk(), 0);
  EXPECT_FALSE(context->IsInMemory());
  EXPECT_FALSE(context->IsModified());
  // The body objects stay, emptied.
  EXPECT_EQ(context->GetBody(0), body.Get());
  EXPECT_EQ(body->m_aConnexes.m_uiCount, 0u);
  EXPECT_EQ(body->m_aConnexes.m_pData, nullptr);
  EXPECT_EQ(wires->m_aWires.m_uiCount, 0u);
  EXPECT_EQ(ScratchDirectory::ReadFile(file), "written before");
  // Swapped out: nothing more to do.
  EXPECT_EQ(context->SwapToDisk(), 0);
}

TEST_F(TopoContextStoreTest, NoCacheDirectoryMeansTheContextStaysInMemory) {
  ResetSwapSettings();
  SetSwapMemoryThreshold(60);
  // The directory name is taken by a plain file: no directory, no name.
  ScratchDirectory other("topostore_taken");
  ASSERT_TRUE(other.WriteFile("R5MRCache" + std::to_string(qmos::ProcessId()), "not a directory"));
  ASSERT_EQ(SetSwapBaseDirectory(other.WidePath().c_str()), nullptr);
  // Nor under the temporary directory, where the store looks next.
  ASSERT_EQ(qmos::SetEnv("TMPDIR", other.Path().c_str()), qmos::Status::Ok);

  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmCstPtr<QmBrepData> body(swaptest::NewBody(context.Get(), 80));
  EXPECT_EQ(context->SwapToDisk(), -1);
  EXPECT_TRUE(context->IsInMemory());
  EXPECT_TRUE(context->GetSwapFilePath().IsEmpty());
  EXPECT_EQ(body->CountFaces(), 80u);
}

TEST_F(TopoContextStoreTest, ReloadFromAVanishedOrAlteredFileFailsAndChangesNothing) {
  for (const bool vanish : {true, false}) {
    QmCstPtr<QmTopoContext> context(new QmTopoContext);
    QmCstPtr<QmBrepData> body(swaptest::NewBody(context.Get(), 60));
    const std::string file = GiveSwapFile(*context, "\x01\x02 not a PRC stream");
    ASSERT_EQ(context->SwapToDisk(), 0);
    ASSERT_FALSE(context->IsInMemory());
    if (vanish) {
      ASSERT_EQ(std::remove(file.c_str()), 0);
    }

    EXPECT_EQ(context->LoadFromDisk(), -1) << (vanish ? "vanished" : "altered");
    EXPECT_FALSE(context->IsInMemory());
    EXPECT_EQ(body->m_aConnexes.m_uiCount, 0u);
    // Asking the body for its content tries the reload and still gets the
    // empty array, no crash.
    EXPECT_EQ(body->GetConnexes().m_uiCount, 0u);
    EXPECT_EQ(context->RestoreMemoryState(kQmTopoContextInMemory), -1);
  }
}

TEST_F(TopoContextStoreTest, NothingToReloadIsSuccess) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmCstPtr<QmBrepData> body(swaptest::NewBody(context.Get(), 60));
  EXPECT_EQ(context->LoadFromDisk(), 0);  // in memory
  GiveSwapFile(*context, "x");
  ASSERT_EQ(context->SwapToDisk(), 0);
  {
    QmStepProtectedOnDisk onDisk(context.Get());
    EXPECT_TRUE(context->MustStayOnDisk());
    EXPECT_EQ(context->LoadFromDisk(), 0);  // must stay on disk
    EXPECT_FALSE(context->IsInMemory());
  }
  EXPECT_FALSE(context->MustStayOnDisk());
}

TEST_F(TopoContextStoreTest, DestroyingAContextDeletesItsSwapFileAndTheDirectoryCanGo) {
  const std::string directory = qmos::ToNativePath(GetSwapCacheDirectory());
  std::string file;
  {
    QmCstPtr<QmTopoContext> context(new QmTopoContext);
    file = GiveSwapFile(*context, "content");
    ASSERT_TRUE(Exists(file));
  }
  EXPECT_FALSE(Exists(file));
  ReleaseSwapSettings();
  EXPECT_FALSE(Exists(directory));
}

TEST_F(TopoContextStoreTest, MemoryGuardPutsTheContextBackAsItWas) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmCstPtr<QmBrepData> body(swaptest::NewBody(context.Get(), 70));
  GiveSwapFile(*context, "x");
  ASSERT_EQ(context->SwapToDisk(), 0);
  ASSERT_FALSE(context->IsInMemory());
  {
    QmTopoContextMemoryGuard guard(context.Get());
    EXPECT_EQ(guard.m_ucState, 0u);
    // As if the content had been read back meanwhile.
    QmCstPtr<QmBrepData> donor(swaptest::NewBody(nullptr, 70));
    std::swap(body->m_aConnexes, donor->m_aConnexes);
    context->SetInMemory(true);
  }
  // The guard swapped it out again: the file was unchanged, so only the
  // content was released.
  EXPECT_FALSE(context->IsInMemory());
  EXPECT_EQ(body->m_aConnexes.m_uiCount, 0u);

  QmTopoContextMemoryGuard none(nullptr);
  none.Reset(context.Get());
  EXPECT_EQ(none.m_pContext, context.Get());
}

TEST_F(TopoContextStoreTest, OldVersionSwapFilesAreRefusedFromVersion6300) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmSerialization writer;
  for (const uint32_t version : {6300u, 9000u}) {
    writer.SetVersion(version);
    EXPECT_EQ(context->WriteOldVersionSwapFile(writer), 0);
    EXPECT_TRUE(writer.HasError());
    EXPECT_TRUE(context->GetSwapFilePath().IsEmpty());
  }
  // No swap file: nothing to copy.
  EXPECT_EQ(context->ReadFromSwapFile(writer), -1);
}

}  // namespace

/*
 * Checks how a topology context keeps its bodies, writes their content out to a swap file when
 * memory is short, and combines its settings with those of another context. The store tests share
 * a fixture that fakes the memory figures and points the store at a scratch directory. They attach
 * bodies first, then hand the context a swap file, then ask it to swap or reload, and look at the
 * state flags, the body arrays and the file. The remaining tests need no store: they build
 * contexts directly and compare settings, body order, reference counts and status codes.
 */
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
#include "serialization/stream/QmSerialization.h"
#include "support/ScratchDirectory.h"
#include "topology/QmWireBody.h"
#include "kernel/topology/TopoTestEnvironment.h"

namespace {

// 35 of 100 units are free. Against the fixture's threshold of 60 this counts as short, so a
// context that is big enough becomes a candidate for swapping.
qmos::MemoryStatus ShortOfMemory() {
  qmos::MemoryStatus s;
  s.totalPhysical = s.totalVirtual = 100;
  // Physical and virtual memory get the same figures, so the outcome does not depend on which of
  // the two is consulted.
  s.availablePhysical = s.availableVirtual = 35;
  return s;
}

// 90 of 100 units are free, which the same threshold of 60 does not count as short.
qmos::MemoryStatus PlentyOfMemory() {
  qmos::MemoryStatus s;
  s.totalPhysical = s.totalVirtual = 100;
  s.availablePhysical = s.availableVirtual = 90;
  return s;
}

// Copies the hooks now in force and replaces the memory query alone, so the other hooks go on
// working. Nothing is installed until the result is given to a ScopedHooks.
qmos::Hooks WithMemory(qmos::MemoryStatus (*status)()) {
  qmos::Hooks hooks = qmos::CurrentHooks();
  hooks.memoryStatus = status;
  return hooks;
}

// The store enabled at 60 % with 35 % of virtual memory free (memory is
// short), swap files in a private cache directory under a scratch
// directory; the store's settings come back afterwards.
class TopoContextStoreTest : public ::testing::Test {
 protected:
  TopoContextStoreTest() : m_scratch("topostore"), m_hooks(WithMemory(&ShortOfMemory)) {}
  void SetUp() override {
    // The reset comes first, so that no threshold or directory left by an earlier test survives.
    // It would also wipe the two values set below if it came after them.
    ResetSwapSettings();
    SetSwapMemoryThreshold(60);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // private directory.
    ASSERT_NE(SetSwapBaseDirectory(m_scratch.WidePath().c_str()), nullptr);
  }
  // Runs before the fixture's members are destroyed, so the store lets go of its settings while
  // the scratch directory and the faked hooks still exist.
  void TearDown() override { ResetSwapSettings(); }

  // Gives the context a swap file holding bytes, as a completed write
  // would have left it (in memory, unchanged since written).
  std::string GiveSwapFile(QmTopoContext& context, const std::string& bytes) {
    // Attach the bodies before calling this: registering a body marks the context as modified, and
    // the flag cleared at the end would be set again by a later body.
    QmString path;
    std::FILE* f = CreateNewSwapFile(&context, u"pmp", path);
    // The ASSERT macros need a function returning void, so a failure is recorded here and the
    // early return hands back an empty name.
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return "";
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // These three values together describe a context whose file is up to date. SwapToDisk can then
    // release the content without writing, whatever bytes the file holds.
    context.m_sSwapFilePath = path;
    context.SetInMemory(true);
    context.SetModified(false);
    return qmos::ToNativePath(path.GetText());
  }

  // lstat does not follow links, so even a link with a missing target counts as an existing entry.
  static bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
  }

  // Members are destroyed in reverse order: the hooks go back first, then the scratch directory,
  // and the saved store settings last.
  topotest::ScopedSwapSettings m_swapSettings;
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
  // Both flags are changed: content marked as modified and then as not in memory is reported as
  // the modified state.
  context->SetModified(true);
  context->SetInMemory(false);
  EXPECT_EQ(context->GetMemoryState(), kQmTopoContextModified);
  EXPECT_EQ(context->GetType(), 1000014u);
  EXPECT_EQ(context->GetPRCType(), 141u);
}

// Bodies register themselves through SetTopoContext, and a move to another context takes them off
// the first one's list. An index below zero or past the end yields null.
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
  // This drops the last reference to the wire body. The count falls to zero, which shows that the
  // context's list does not keep its bodies alive.
  w.Reset();
  EXPECT_EQ(first->GetNumberOfBodies(), 0);
}

// Nothing is written (no file made, content kept) in every case where the
// store must leave the context alone.
TEST_F(TopoContextStoreTest, SwapLeavesTheContextAloneUnlessEverythingCallsForIt) {
  // A row breaks one condition and leaves the others favourable, so a context left alone can be
  // put down to that condition.
  struct Case {
    const char* why;
    int32_t threshold;
    qmos::MemoryStatus (*memory)();
    uint32_t faces;
    bool inMemoryGuard;
  };
  // The third row has 50 faces in one body and 2 in the other, 52 together, and still expects no
  // write. The next test releases a context whose one face body has 51.
  const Case cases[] = {
      {"store disabled", -1, &ShortOfMemory, 500, false},
      {"memory not short", 60, &PlentyOfMemory, 500, false},
      {"bodies of at most the minimum size", 60, &ShortOfMemory, 50, false},
      {"protected in memory", 60, &ShortOfMemory, 500, true},
  };
  for (const Case& c : cases) {
    SetSwapMemoryThreshold(c.threshold);
    // Replaces the fixture's memory figures for this round; they come back when the round ends.
    qmos::ScopedHooks memory(WithMemory(c.memory));
    QmCstPtr<QmTopoContext> context(new QmTopoContext);
    QmCstPtr<QmBrepData> body(swaptest::NewBody(context.Get(), c.faces));
    QmCstPtr<QmBrepData> small(swaptest::NewBody(context.Get(), 2));
    // Rows without protection pass null, which protects nothing. The guard is declared after the
    // context and is therefore destroyed before it.
    QmStepProtectedInMemory guard(c.inMemoryGuard ? context.Get() : nullptr);
    // Leaving the context alone is a success, not an error. The status alone cannot tell it from a
    // real swap, hence the checks of state, file name and faces.
    EXPECT_EQ(context->SwapToDisk(), 0) << c.why;
    EXPECT_TRUE(context->IsInMemory()) << c.why;
    EXPECT_TRUE(context->GetSwapFilePath().IsEmpty()) << c.why;
    EXPECT_EQ(body->CountFaces(), c.faces) << c.why;
  }
}

TEST_F(TopoContextStoreTest, WrittenAndUnchangedContextIsReleasedWithoutTouchingItsFile) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  // 51 faces is one more than the 50 that the test above expects to stay in memory.
  QmCstPtr<QmBrepData> body(swaptest::NewBody(context.Get(), 51));
  QmCstPtr<QmWireBody> wires(new QmWireBody);
  wires->SetTopoContext(context.Get());
  // The array is filled by hand: a block for one pointer, count and capacity both 1, then the edge
  // in its slot. Count and capacity have to match the block, since no array method keeps them in
  // step here.
  wires->m_aWires.m_pData = NewCountedPtrBlock<QmWireEdge>(1);
  wires->m_aWires.m_uiCount = wires->m_aWires.m_uiCapacity = 1;
  wires->m_aWires.m_pData[0] = new QmWireEdge;
  // The text is no real body content. Finding it unaltered after the swap proves that the file was
  // not written again.
  const std::string file = GiveSwapFile(*context, "written before");

  EXPECT_EQ(context->SwapToDisk(), 0);
  EXPECT_FALSE(context->IsInMemory());
  EXPECT_FALSE(context->IsModified());
  // The body objects stay, emptied.
  EXPECT_EQ(context->GetBody(0), body.Get());
  // Reads the member directly. GetConnexes would try to reload the content and so disturb the
  // state being checked.
  EXPECT_EQ(body->m_aConnexes.m_uiCount, 0u);
  EXPECT_EQ(body->m_aConnexes.m_pData, nullptr);
  EXPECT_EQ(wires->m_aWires.m_uiCount, 0u);
  EXPECT_EQ(ScratchDirectory::ReadFile(file), "written before");
  // Swapped out: nothing more to do.
  EXPECT_EQ(context->SwapToDisk(), 0);
}

TEST_F(TopoContextStoreTest, NoCacheDirectoryMeansTheContextStaysInMemory) {
  // Drops the directory chosen in SetUp. The threshold goes with it and must be set again, or the
  // store would be disabled and the swap would return 0 instead of failing.
  ResetSwapSettings();
  SetSwapMemoryThreshold(60);
  // The directory name is taken by a plain file: no directory, no name.
  ScratchDirectory other("topostore_taken");
  // The store's directory name ends in the process id, so the plain file has to be named with the
  // same id to stand in its way.
  ASSERT_TRUE(other.WriteFile("R5MRCache" + std::to_string(qmos::ProcessId()), "not a directory"));
  ASSERT_EQ(SetSwapBaseDirectory(other.WidePath().c_str()), nullptr);
  // Nor under the temporary directory, where the store looks next.
  topotest::ScopedEnvironmentVariable temporary("TMPDIR", other.Path().c_str());
  ASSERT_TRUE(temporary.IsSet());

  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmCstPtr<QmBrepData> body(swaptest::NewBody(context.Get(), 80));
  // With 80 faces and short memory the swap is really attempted, and -1 reports that it failed.
  // The content must survive, because no copy exists on disk.
  EXPECT_EQ(context->SwapToDisk(), -1);
  EXPECT_TRUE(context->IsInMemory());
  EXPECT_TRUE(context->GetSwapFilePath().IsEmpty());
  EXPECT_EQ(body->CountFaces(), 80u);
}

// Runs once with the file deleted and once with a file that cannot be read as body content. Both
// must end alike.
TEST_F(TopoContextStoreTest, ReloadFromAVanishedOrAlteredFileFailsAndChangesNothing) {
  for (const bool vanish : {true, false}) {
    QmCstPtr<QmTopoContext> context(new QmTopoContext);
    QmCstPtr<QmBrepData> body(swaptest::NewBody(context.Get(), 60));
    const std::string file = GiveSwapFile(*context, "\x01\x02 not a PRC stream");
    // The swap succeeds in spite of the unreadable bytes: the context counts as unchanged since it
    // was written, so the file is not looked at until the reload.
    ASSERT_EQ(context->SwapToDisk(), 0);
    ASSERT_FALSE(context->IsInMemory());
    if (vanish) {
      ASSERT_EQ(std::remove(file.c_str()), 0);
    }

    EXPECT_EQ(context->LoadFromDisk(), -1) << (vanish ? "vanished" : "altered");
    // After a failed reload the context must still say that it is swapped out; otherwise the empty
    // arrays would pass for its real content.
    EXPECT_FALSE(context->IsInMemory());
    EXPECT_EQ(body->m_aConnexes.m_uiCount, 0u);
    // Asking the body for its content tries the reload and still gets the
    // empty array, no crash.
    EXPECT_EQ(body->GetConnexes().m_uiCount, 0u);
    // Asking for the in-memory state needs the same reload and passes its failure on.
    EXPECT_EQ(context->RestoreMemoryState(kQmTopoContextInMemory), -1);
  }
}

TEST_F(TopoContextStoreTest, NothingToReloadIsSuccess) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmCstPtr<QmBrepData> body(swaptest::NewBody(context.Get(), 60));
  // No swap file exists yet, so success here means that the call returned before looking for one.
  EXPECT_EQ(context->LoadFromDisk(), 0);  // in memory
  GiveSwapFile(*context, "x");
  ASSERT_EQ(context->SwapToDisk(), 0);
  {
    // While this guard lives the context may not come back into memory. The file holds only "x",
    // which could not be loaded, so the 0 below shows that no read was tried.
    QmStepProtectedOnDisk onDisk(context.Get());
    EXPECT_TRUE(context->MustStayOnDisk());
    EXPECT_EQ(context->LoadFromDisk(), 0);  // must stay on disk
    EXPECT_FALSE(context->IsInMemory());
  }
  EXPECT_FALSE(context->MustStayOnDisk());
}

TEST_F(TopoContextStoreTest, DestroyingAContextDeletesItsSwapFileAndTheDirectoryCanGo) {
  // The name is fetched now because releasing the settings further down removes the directory.
  const std::string directory = qmos::ToNativePath(GetSwapCacheDirectory());
  std::string file;
  {
    QmCstPtr<QmTopoContext> context(new QmTopoContext);
    file = GiveSwapFile(*context, "content");
    ASSERT_TRUE(Exists(file));
  }
  EXPECT_FALSE(Exists(file));
  // Comes after the context is gone and its file deleted, so the directory no longer holds that
  // file and can be removed.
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
    // The guard notes the state on construction, here 0 for swapped out and unmodified, and brings
    // the context back to it on destruction.
    QmTopoContextMemoryGuard guard(context.Get());
    EXPECT_EQ(guard.m_ucState, 0u);
    // As if the content had been read back meanwhile.
    QmCstPtr<QmBrepData> donor(swaptest::NewBody(nullptr, 70));
    // The donor belongs to no context and only lends its 70 faces. After the exchange it owns the
    // body's empty array and is destroyed before the guard acts.
    std::swap(body->m_aConnexes, donor->m_aConnexes);
    // The modified flag stays clear, so the file still counts as current and the guard can release
    // the content without writing.
    context->SetInMemory(true);
  }
  // The guard swapped it out again: the file was unchanged, so only the
  // content was released.
  EXPECT_FALSE(context->IsInMemory());
  EXPECT_EQ(body->m_aConnexes.m_uiCount, 0u);

  // A guard may start without a context and be given one later through Reset. It is declared last,
  // so it is destroyed while the context still exists.
  QmTopoContextMemoryGuard none(nullptr);
  none.Reset(context.Get());
  EXPECT_EQ(none.m_pContext, context.Get());
}

TEST_F(TopoContextStoreTest, OldVersionSwapFilesAreRefusedFromVersion6300) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmSerialization writer;
  for (const uint32_t version : {6300u, 9000u}) {
    writer.SetVersion(version);
    // The refusal shows in the writer's error flag, not in the return value, which is 0. A caller
    // that checks only the status would miss it.
    EXPECT_EQ(context->WriteOldVersionSwapFile(writer), 0);
    EXPECT_TRUE(writer.HasError());
    EXPECT_TRUE(context->GetSwapFilePath().IsEmpty());
  }
  // No swap file: nothing to copy.
  EXPECT_EQ(context->ReadFromSwapFile(writer), -1);
}

// ---- settings, body list and merging -----------------------------------------------------

TEST(QmTopoContextSettings, NewContextHasTheDefaultValues) {
  // Two behaviour values are tried to show that the bits passed to the constructor leave the other
  // defaults untouched.
  for (const uint8_t behaviour : {uint8_t{0}, uint8_t{0x05}}) {
    QmCstPtr<QmTopoContext> context(new QmTopoContext(behaviour));
    EXPECT_EQ(context->GetGranularity(), 0.001);
    EXPECT_EQ(context->GetTolerance(), 0.001);
    EXPECT_EQ(context->GetSmallestFaceThickness(), 0.1);
    EXPECT_EQ(context->GetScale(), 1.0);
    EXPECT_EQ(context->GetBehaviour(), behaviour);
    EXPECT_FALSE(context->IsCompressed());
    EXPECT_FALSE(context->AreTolerancesSet());
    EXPECT_EQ(context->GetScaledGranularity(), 0.001);
    EXPECT_EQ(context->GetNumberOfBodies(), 0);
    EXPECT_TRUE(context->IsInMemory());
  }
  QmCstPtr<QmTopoContext> plain(new QmTopoContext);
  EXPECT_EQ(plain->GetBehaviour(), 0);
  EXPECT_STREQ(plain->GetClassName(), "QmTopoContext");
  EXPECT_TRUE(plain->IsKindOf(1000044));
}

TEST(QmTopoContextSettings, BehaviourBitsAreSetAndClearedOneByOne) {
  // Starts from 0, so that after a setter the whole behaviour byte must equal its one mask. A
  // setter touching a neighbouring bit would fail.
  QmCstPtr<QmTopoContext> context(new QmTopoContext(0));
  struct Bit {
    uint8_t mask;
    void (QmTopoContext::*set)(bool);
    bool (QmTopoContext::*test)() const;
  };
  const Bit bits[] = {{0x01, &QmTopoContext::SetOuterLoopFirst, &QmTopoContext::IsOuterLoopFirst},
                      {0x02, &QmTopoContext::SetNoClamp, &QmTopoContext::IsNoClamp},
                      {0x04, &QmTopoContext::SetNoSplit, &QmTopoContext::IsNoSplit},
                      {0x08, &QmTopoContext::SetNonNurbs, &QmTopoContext::HasNonNurbs}};
  for (const Bit& b : bits) {
    (context.Get()->*b.set)(true);
    EXPECT_TRUE((context.Get()->*b.test)());
    EXPECT_EQ(context->GetBehaviour(), b.mask);
    (context.Get()->*b.set)(false);
    EXPECT_FALSE((context.Get()->*b.test)());
    EXPECT_EQ(context->GetBehaviour(), 0);
  }
  context->SetBehaviour(0x0F);
  EXPECT_TRUE(context->HasNonNurbs());
  // The argument is a number, and a nonzero value such as 3 reads back as true.
  context->SetCompressed(3);
  EXPECT_TRUE(context->IsCompressed());
}

TEST(QmTopoContextSettings, TolerancesSetExplicitlyOrFromTheSession) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext(0));
  // The order is granularity, tolerance, smallest face thickness, scale. The scaled values are
  // products with the scale: 0.01 * 2 = 0.02 and 0.5 * 2 = 1.0, while the tolerance is read back
  // unscaled.
  const double values[4] = {0.01, 0.002, 0.5, 2.0};
  context->SetTolerances(values);
  EXPECT_TRUE(context->AreTolerancesSet());
  EXPECT_EQ(context->GetScaledGranularity(), 0.02);
  EXPECT_EQ(context->GetScaledSmallestFaceThickness(), 1.0);
  EXPECT_EQ(context->GetTolerance(), 0.002);

  // No current model file: 0.001 each, divided by the scale.
  QmCstPtr<QmTopoContext> fromSession(new QmTopoContext(0));
  // With scale 4 the session value becomes 0.001 / 4 = 0.00025 for granularity and face thickness.
  // Tolerance and scale keep what was set here.
  fromSession->m_dScale = 4.0;
  fromSession->m_dTolerance = 0.3;
  fromSession->SetTolerancesFromSession();
  EXPECT_TRUE(fromSession->AreTolerancesSet());
  EXPECT_DOUBLE_EQ(fromSession->GetGranularity(), 0.00025);
  EXPECT_DOUBLE_EQ(fromSession->GetSmallestFaceThickness(), 0.00025);
  EXPECT_EQ(fromSession->GetTolerance(), 0.3);
  EXPECT_EQ(fromSession->GetScale(), 4.0);
}

TEST(QmTopoContextSettings, CreateFromCopiesTheSettings) {
  QmCstPtr<QmTopoContext> out(new QmTopoContext(3));
  // A null source gives a context with default settings. The behaviour 3 that the pointer held
  // before is gone, and the pointer is the sole owner of the new context.
  ASSERT_EQ(QmTopoContext::CreateFrom(nullptr, out), 0u);
  EXPECT_EQ(out->GetBehaviour(), 0);
  EXPECT_FALSE(out->AreTolerancesSet());
  EXPECT_EQ(out->GetReferenceCount(), 1u);

  QmCstPtr<QmTopoContext> source(new QmTopoContext(0x0B));
  const double values[4] = {0.1, 0.2, 0.3, 0.4};
  source->SetTolerances(values);
  source->SetCompressed(1);
  // Gives the source a body, so that the final count of 0 shows that settings are copied and
  // bodies are not.
  QmCstPtr<QmBrepData> body(new QmBrepData);
  body->SetTopoContext(source);
  ASSERT_EQ(QmTopoContext::CreateFrom(source.Get(), out), 0u);
  EXPECT_NE(out.Get(), source.Get());
  EXPECT_EQ(out->GetBehaviour(), 0x0B);
  EXPECT_TRUE(out->IsCompressed());
  EXPECT_TRUE(out->AreTolerancesSet());
  EXPECT_EQ(out->GetGranularity(), 0.1);
  EXPECT_EQ(out->GetTolerance(), 0.2);
  EXPECT_EQ(out->GetSmallestFaceThickness(), 0.3);
  EXPECT_EQ(out->GetScale(), 0.4);
  EXPECT_EQ(out->GetNumberOfBodies(), 0);
}

// Works on the list directly. Registering a body twice succeeds but lists it once, a null body or
// an unlisted one gives -1, and removing the middle body keeps the order of the rest.
TEST(QmTopoContextBodies, RegisterOnceUnregisterInOrder) {
  QmCstPtr<QmBrepData> a(new QmBrepData), b(new QmBrepData), c(new QmBrepData);
  QmCstPtr<QmTopoContext> context(new QmTopoContext(0));
  EXPECT_EQ(context->UnregisterBody(a.Get()), -1);
  EXPECT_EQ(context->RegisterBody(a.Get()), 0);
  EXPECT_TRUE(context->IsModified());
  EXPECT_EQ(context->RegisterBody(a.Get()), 0);
  EXPECT_EQ(context->GetNumberOfBodies(), 1);
  EXPECT_EQ(context->RegisterBody(b.Get()), 0);
  EXPECT_EQ(context->RegisterBody(c.Get()), 0);
  EXPECT_EQ(context->RegisterBody(nullptr), -1);
  EXPECT_EQ(context->UnregisterBody(b.Get()), 0);
  ASSERT_EQ(context->GetNumberOfBodies(), 2);
  EXPECT_EQ(context->GetBody(0), a.Get());
  EXPECT_EQ(context->GetBody(1), c.Get());
  EXPECT_EQ(context->UnregisterBody(b.Get()), -1);
  EXPECT_EQ(context->UnregisterBody(a.Get()), 0);
  EXPECT_EQ(context->UnregisterBody(c.Get()), 0);

  // A body of another context is refused.
  QmCstPtr<QmTopoContext> other(new QmTopoContext(0));
  b->SetTopoContext(other);
  EXPECT_EQ(context->RegisterBody(b.Get()), -1);
  EXPECT_EQ(context->GetNumberOfBodies(), 0);
  // The body is already listed by its own context, so this succeeds and the count stays at 1.
  EXPECT_EQ(other->RegisterBody(b.Get()), 0);
  EXPECT_EQ(other->GetNumberOfBodies(), 1);
}

TEST(QmTopoContextMerge, ScalesMustAgreeAndBitsCombine) {
  struct Case {
    double scale;
    int32_t status;
  };
  // A difference of 1e-13 still counts as the same scale, 0.001 does not, and a scale of opposite
  // sign is refused.
  const Case cases[] = {{1.0, 0}, {1.0 + 1e-13, 0}, {1.001, -1}, {-1.0, -1}};
  for (const Case& c : cases) {
    QmCstPtr<QmTopoContext> target(new QmTopoContext(0x01 | 0x02));
    QmCstPtr<QmTopoContext> other(new QmTopoContext(0x04));
    other->m_dScale = c.scale;
    other->m_dTolerance = 0.01;
    other->m_dGranularity = 0.5;
    EXPECT_EQ(QmTopoContext::MergeSettings(*target, *other), c.status) << c.scale;
    if (c.status == 0) {
      // The target has 0x01 and 0x02, the other only 0x04. Bit 0x01 survives only if both have it
      // and is dropped; the other two are joined, giving 0x06.
      EXPECT_EQ(target->GetBehaviour(), 0x02 | 0x04);
      // The larger tolerance wins, 0.01 over 0.001. The granularity is not merged: the target
      // keeps 0.001 although the other has 0.5.
      EXPECT_EQ(target->GetTolerance(), 0.01);
    } else {
      // A refused merge must leave the target exactly as it was, so the scales have to be compared
      // before anything is changed.
      EXPECT_EQ(target->GetBehaviour(), 0x01 | 0x02);
      EXPECT_EQ(target->GetTolerance(), 0.001);
    }
    EXPECT_EQ(target->GetGranularity(), 0.001);
    EXPECT_EQ(other->GetBehaviour(), 0x04);
  }
  // Outer loop first stays when both have it; non-NURBS joins; a smaller
  // tolerance does not lower the target's.
  QmCstPtr<QmTopoContext> target(new QmTopoContext(0x01));
  target->m_dTolerance = 0.5;
  QmCstPtr<QmTopoContext> other(new QmTopoContext(0x01 | 0x08));
  EXPECT_EQ(QmTopoContext::MergeSettings(*target, *other), 0);
  EXPECT_EQ(target->GetBehaviour(), 0x01 | 0x08);
  EXPECT_EQ(target->GetTolerance(), 0.5);
  EXPECT_EQ(QmTopoContext::MergeSettings(*target, *target), 0);
}

TEST(QmTopoContextMerge, MergeIntoMovesEveryBody) {
  QmCstPtr<QmBrepData> a(new QmBrepData), b(new QmBrepData), c(new QmBrepData);
  QmCstPtr<QmTopoContext> target(new QmTopoContext(0));
  a->SetTopoContext(target);
  {
    // The other context is held only by its bodies: it goes when they
    // have moved.
    QmCstPtr<QmTopoContext> other(new QmTopoContext(0x02));
    b->SetTopoContext(other);
    c->SetTopoContext(other);
    // Bodies hold references to their context, so the object outlives the Reset below. The
    // reference must not be used after MergeInto, which moves away the last body holding it.
    QmTopoContext& ref = *other;
    other.Reset();
    EXPECT_EQ(QmTopoContext::MergeInto(*target, ref), 0);
  }
  ASSERT_EQ(target->GetNumberOfBodies(), 3);
  EXPECT_EQ(target->GetBody(0), a.Get());
  EXPECT_EQ(target->GetBody(1), c.Get());  // taken from the last to the first
  EXPECT_EQ(target->GetBody(2), b.Get());
  EXPECT_EQ(b->GetTopoContext(), target.Get());
  EXPECT_TRUE(target->IsNoClamp());
  // One reference from the local pointer and one from each of the three bodies.
  EXPECT_EQ(target->GetReferenceCount(), 4u);

  // Differing scales: nothing moves.
  QmCstPtr<QmTopoContext> scaled(new QmTopoContext(0));
  // Scale 2 against the target's 1 fails in the settings merge, and the body must then stay where
  // it is.
  scaled->m_dScale = 2.0;
  QmCstPtr<QmBrepData> d(new QmBrepData);
  d->SetTopoContext(scaled);
  EXPECT_EQ(QmTopoContext::MergeInto(*target, *scaled), -1);
  EXPECT_EQ(d->GetTopoContext(), scaled.Get());
  EXPECT_EQ(target->GetNumberOfBodies(), 3);
  EXPECT_EQ(QmTopoContext::MergeInto(*target, *target), 0);
}

}  // namespace

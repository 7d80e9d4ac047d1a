// The library context: cache limits with their floors, workspaces made on
// first use and freed with the context, objects that remember the context
// they were allocated in, and the process-wide library context of the
// kernel's start with the threads' own library contexts. Contexts on
// different threads share nothing.
#include "geomlib/base/GxContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "geomlib/base/GxMemPool.h"
#include "geomlib/base/GxObject.h"

namespace {

struct Probe : GxObject {
  // Counted from every thread that deletes probes.
  static inline std::atomic<int> destroyed = 0;
  double m_dValue = 0;
  ~Probe() override { ++destroyed; }
};

// Keeps the process-wide context of whoever ran before and gives it back.
class GxLibraryContextTest : public testing::Test {
 protected:
  void SetUp() override { GxDeleteLibraryContext(); }
  void TearDown() override { GxDeleteLibraryContext(); }
};

}  // namespace

TEST(GxContext, CacheLimitsAreRaisedToTheirFloors) {
  struct Case {
    uint32_t in[4];
    uint32_t out[4];
  };
  const Case cases[] = {{{0, 0, 0, 0}, {100, 20, 20, 20}},
                        {{150, 5, 30, 0}, {150, 20, 30, 20}},
                        {{0xFFFFFFFFu, 21, 19, 1000}, {0xFFFFFFFFu, 21, 20, 1000}}};
  for (const Case& c : cases) {
    GxContext* context = new GxContext(c.in[0], c.in[1], c.in[2], c.in[3]);
    ASSERT_NE(context, nullptr);
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(context->GetCacheLimit(kind), c.out[kind]) << kind;
    EXPECT_EQ(context->GetCacheLimit(4), 0u);
    EXPECT_EQ(context->GetMemPool(), nullptr);
    delete context;
  }
}

TEST(GxContext, WorkspacesAreMadeOnFirstUseAndGrowPastTheirCapacity) {
  GxContext context(0, 0, 0, 0);
  auto& b = context.WorkspaceB();
  EXPECT_EQ(b.m_uiNotAllocated, 1u);
  ASSERT_EQ(context.ReserveWorkspace(b, 5, 4), kGxSuccess);
  EXPECT_EQ(b.m_uiNotAllocated, 0u);
  EXPECT_EQ(b.m_uiCapacity, 32u);
  for (double* buffer : b.m_apBuffers) {
    ASSERT_NE(buffer, nullptr);
    buffer[32 * 4 - 1] = 1.0;  // the whole capacity is usable
  }
  double* first = b.m_apBuffers[0];
  ASSERT_EQ(context.ReserveWorkspace(b, 32, 4), kGxSuccess);
  EXPECT_EQ(b.m_apBuffers[0], first);  // reused within the capacity
  ASSERT_EQ(context.ReserveWorkspace(b, 40, 4), kGxSuccess);
  EXPECT_EQ(b.m_uiCapacity, 42u);
  b.m_apBuffers[7][42 * 4 - 1] = 1.0;
  // Workspaces A and C were never used: the destructor frees only B's
  // buffers (leaks or double frees show under the sanitizers).
  EXPECT_EQ(context.WorkspaceA().m_uiNotAllocated, 1u);
  EXPECT_EQ(context.WorkspaceC().m_uiNotAllocated, 1u);
}

TEST(GxContext, AnImpossibleWorkspaceIsAStatusAndLeavesItUnallocated) {
  GxContext context(0, 0, 0, 0);
  auto& a = context.WorkspaceA();
  EXPECT_EQ(context.ReserveWorkspace(a, 0xFFFFFFF0u, std::size_t{1} << 62), kGxOutOfMemory);
  EXPECT_EQ(a.m_uiNotAllocated, 1u);
  for (double* buffer : a.m_apBuffers) EXPECT_EQ(buffer, nullptr);
}

TEST(GxContext, ObjectsKeepTheContextTheyWereAllocatedIn) {
  GxQmContext* context = new GxQmContext();
  ASSERT_NE(context, nullptr);
  Probe* inContext = new (context) Probe();
  ASSERT_NE(inContext, nullptr);
  EXPECT_EQ(inContext->GetContext(), context);
  EXPECT_EQ(inContext->m_dValue, 0.0);
  Probe* withoutContext = new (nullptr) Probe();
  ASSERT_NE(withoutContext, nullptr);
  EXPECT_EQ(withoutContext->GetContext(), nullptr);
  EXPECT_EQ(withoutContext->GetMemPool(), nullptr);
  Probe onStack;
  EXPECT_EQ(onStack.GetContext(), nullptr);
  Probe copy(*inContext);
  EXPECT_EQ(copy.GetContext(), nullptr);  // a copy on the stack has no context
  delete withoutContext;
  delete inContext;
  delete context;
}

TEST(GxContext, TheLastReleasedReferenceDeletesTheObject) {
  Probe::destroyed = 0;
  Probe* probe = new (nullptr) Probe();
  ASSERT_NE(probe, nullptr);
  probe->AddReference();
  probe->AddReference();
  EXPECT_EQ(probe->GetReferenceCount(), 2u);
  probe->ReleaseReference();
  EXPECT_EQ(Probe::destroyed.load(), 0);
  probe->ReleaseReference();
  EXPECT_EQ(Probe::destroyed.load(), 1);
}

TEST(GxContext, MemoryPoolsAreObjectsOfTheirClass) {
  GxQmMemPool pool;
  EXPECT_EQ(pool.GetTypeId(), kGxClassMemPool);
  EXPECT_TRUE(pool.IsKindOf(kGxClassMemPool));
  EXPECT_TRUE(pool.IsKindOf(kGxClassObject));
  EXPECT_FALSE(pool.IsKindOf(12060));
}

TEST(GxContext, ContextsOnTwoThreadsNeverMeet) {
  auto work = [](double* out) {
    GxContext* context = new GxContext(0, 0, 0, 0);
    for (int round = 0; round < 200; ++round) {
      if (context->ReserveWorkspace(context->WorkspaceC(), 32 + round, 3) != kGxSuccess) return;
      context->WorkspaceC().m_apBuffers[5][round] = round;
      Probe* probe = new (context) Probe();
      if (probe == nullptr || probe->GetContext() != context) return;
      probe->m_dValue = context->WorkspaceC().m_apBuffers[5][round];
      *out += probe->m_dValue;
      delete probe;
    }
    delete context;
  };
  std::vector<double> sums(4, 0.0);
  std::vector<std::thread> threads;
  for (double& sum : sums) threads.emplace_back(work, &sum);
  for (std::thread& t : threads) t.join();
  for (double sum : sums) EXPECT_EQ(sum, 199.0 * 200.0 / 2.0);
}

TEST_F(GxLibraryContextTest, TheLibraryContextHasCacheFloorsAndItsOwnPool) {
  EXPECT_EQ(GxGetLibraryContext(), nullptr);
  GxQmContext* context = GxCreateLibraryContext();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(GxGetLibraryContext(), context);
  EXPECT_EQ(context->GetCacheLimit(0), 100u);
  EXPECT_EQ(context->GetCacheLimit(3), 20u);
  ASSERT_NE(context->GetMemPool(), nullptr);
  EXPECT_TRUE(context->GetMemPool()->IsKindOf(kGxClassMemPool));
  Probe* probe = new (context) Probe();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->GetMemPool(), context->GetMemPool());
  delete probe;
  // A second creation keeps the context made first.
  EXPECT_EQ(GxCreateLibraryContext(), context);
  GxDeleteLibraryContext();
  EXPECT_EQ(GxGetLibraryContext(), nullptr);
  GxDeleteLibraryContext();  // a second delete does nothing
  EXPECT_EQ(GxGetLibraryContext(), nullptr);
}

TEST_F(GxLibraryContextTest, EachThreadWorksInALibraryContextOfItsOwn) {
  EXPECT_EQ(GxThreadLibraryContext(), nullptr);
  GxQmContext* library = GxCreateLibraryContext();
  ASSERT_NE(library, nullptr);
  GxQmContext* mine = GxThreadLibraryContext();
  ASSERT_NE(mine, nullptr);
  EXPECT_NE(mine, library);
  EXPECT_EQ(GxThreadLibraryContext(), mine);
  EXPECT_EQ(mine->GetCacheLimit(0), 100u);
  EXPECT_NE(mine->GetMemPool(), nullptr);
  EXPECT_NE(mine->GetGlobalCache(), nullptr);

  // Threads alive at the same time hold different contexts.
  constexpr int kThreads = 8;
  std::vector<GxQmContext*> taken(kThreads, nullptr);
  std::atomic<int> holding = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      taken[t] = GxThreadLibraryContext();
      Probe* probe = new (taken[t]) Probe();
      if (probe != nullptr && probe->GetContext() != taken[t]) taken[t] = nullptr;
      delete probe;
      ++holding;
      while (holding.load() < kThreads) std::this_thread::yield();
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_NE(taken[t], nullptr) << t;
    EXPECT_NE(taken[t], mine) << t;
    EXPECT_NE(taken[t], library) << t;
    for (int u = 0; u < t; ++u) EXPECT_NE(taken[t], taken[u]) << t << " and " << u;
  }
  // A later thread takes one of those the ended threads gave back.
  GxQmContext* later = nullptr;
  std::thread([&] { later = GxThreadLibraryContext(); }).join();
  EXPECT_NE(std::find(taken.begin(), taken.end(), later), taken.end());

  // After the stop no thread gets one; after a new start each gets one
  // again.
  GxDeleteLibraryContext();
  EXPECT_EQ(GxThreadLibraryContext(), nullptr);
  std::thread([&] { later = GxThreadLibraryContext(); }).join();
  EXPECT_EQ(later, nullptr);
  ASSERT_NE(GxCreateLibraryContext(), nullptr);
  EXPECT_NE(GxThreadLibraryContext(), nullptr);
}

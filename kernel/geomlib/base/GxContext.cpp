/*
 * Makes, hands out and deletes the contexts that library objects are allocated in, and sizes their
 * scratch workspaces. The process-wide context is made and deleted under a mutex, and both events
 * raise a life counter. A thread asking for a context of its own gets a lease stamped with that
 * counter; while the stamp matches, later calls answer without locking. When the thread ends, its
 * context goes to a spare list that serves new threads first, unless the stamp is out of date, in
 * which case it is deleted.
 */
#include "geomlib/base/GxContext.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <vector>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxMemPool.h"
#include "geomlib/cache/GxGlobalCache.h"

namespace {

std::atomic<GxQmContext*> g_libraryContext{nullptr};
// Creation and deletion of the library context are made one at a time; the
// mutex also guards the threads' spare contexts.
std::mutex g_libraryContextMutex;
// Counts the makings and deletions of the library context: a thread context
// taken in an earlier life of the library context is not used again.
std::atomic<uint64_t> g_libraryLife{0};

// The thread contexts given back in this life of the library context, for
// the next threads. Never destroyed, so that threads ending while the
// process exits still find it.
std::vector<GxQmContext*>& stSpareContexts() {
  static auto* spare = new std::vector<GxQmContext*>();
  return *spare;
}

// The context the thread holds, and the life it was taken in.
struct ThreadLease {
  GxQmContext* context = nullptr;
  uint64_t life = 0;

  ThreadLease() = default;
  ThreadLease(const ThreadLease&) = delete;
  ThreadLease& operator=(const ThreadLease&) = delete;
  ~ThreadLease() { GiveBack(); }

  // Spare for the next thread while the same library context lives, else
  // deleted.
  void GiveBack() {
    GxQmContext* given = context;
    // Cleared first, so that a second call, such as the destructor's after a stop, finds nothing
    // to give back.
    context = nullptr;
    if (given == nullptr) return;
    {
      std::lock_guard<std::mutex> lock(g_libraryContextMutex);
      // Both values change only under this mutex, so relaxed loads are enough. A lease of life 1
      // given back after a stop, when the counter stands at 2, fails the test and is deleted
      // below.
      if (life == g_libraryLife.load(std::memory_order_relaxed) &&
          g_libraryContext.load(std::memory_order_relaxed) != nullptr) {
        // push_back may throw for lack of memory. The destructor runs this code, and an exception
        // leaving it would end the process, so the context is deleted instead.
        try {
          stSpareContexts().push_back(given);
          return;
        } catch (...) {
        }
      }
    }
    delete given;
  }
};
thread_local ThreadLease t_lease;

template <int BufferCount>
void stFreeWorkspace(GxEvalWorkspace<BufferCount>& workspace) {
  if (workspace.m_uiNotAllocated != 0) return;
  for (double*& buffer : workspace.m_apBuffers) {
    GxFree(buffer);
    buffer = nullptr;
  }
  workspace.m_uiNotAllocated = 1;
  workspace.m_uiCapacity = 0;
}

}  // namespace

GxContext::GxContext(uint32_t limit0, uint32_t limit1, uint32_t limit2, uint32_t limit3)
    : m_auiCacheLimits{std::max(limit0, 100u), std::max(limit1, 20u), std::max(limit2, 20u), std::max(limit3, 20u)} {
  // The global cache stores itself in the context.
  new (this) GxGlobalCache(m_auiCacheLimits[0], m_auiCacheLimits[1], m_auiCacheLimits[2], m_auiCacheLimits[3]);
}

GxStatus GxContext::AddAttributeCreator(GxAttributeCreator creator) {
  if (creator == nullptr || m_uiAttributeCreatorCount >= kMaxAttributeCreators) return kGxBadArgument;
  m_apfnAttributeCreators[m_uiAttributeCreatorCount++] = creator;
  return kGxSuccess;
}

GxContext::~GxContext() {
  delete m_pGlobalCache;
  m_pGlobalCache = nullptr;
  stFreeWorkspace(m_oWorkspaceC);
  stFreeWorkspace(m_oWorkspaceB);
  stFreeWorkspace(m_oWorkspaceA);
}

// Because this is noexcept, a null result makes the new expression answer null without running a
// constructor; the null test in Make relies on it.
void* GxContext::operator new(std::size_t size) noexcept { return GxCalloc(1, size, nullptr); }

void GxContext::operator delete(void* block) noexcept { GxFree(block); }

template <int BufferCount>
GxStatus GxContext::ReserveWorkspace(GxEvalWorkspace<BufferCount>& workspace, uint32_t needed,
                                     std::size_t doublesPerUnit, uint32_t firstCapacity) {
  // Reuse does not clear the buffers: they still hold the values of the previous call. The test
  // compares units alone.
  if (workspace.m_uiNotAllocated == 0 && needed <= workspace.m_uiCapacity) return kGxSuccess;
  uint32_t capacity = 0;
  if (workspace.m_uiNotAllocated != 0) {
    // With firstCapacity 32, a first need of 10 takes 32 units; a later need of 40 takes 42, so
    // that 41 and 42 then fit without a new allocation.
    capacity = std::max({needed, firstCapacity, 1u});
  } else {
    // Refused before anything is freed, so the workspace keeps its buffers and capacity.
    if (needed > std::numeric_limits<uint32_t>::max() - 2) return kGxBadArgument;
    capacity = needed + 2;
  }
  // The old contents are not carried over, and a failure from here on leaves the workspace without
  // buffers.
  stFreeWorkspace(workspace);
  if (doublesPerUnit != 0 && capacity > std::numeric_limits<std::size_t>::max() / doublesPerUnit)
    return kGxOutOfMemory;
  for (double*& buffer : workspace.m_apBuffers) {
    buffer = static_cast<double*>(GxCalloc(std::size_t{capacity} * doublesPerUnit, sizeof(double), m_pMemPool));
    if (buffer == nullptr) {
      // Marked as allocated for a moment, since stFreeWorkspace otherwise returns at once and the
      // buffers already obtained would leak.
      workspace.m_uiNotAllocated = 0;
      stFreeWorkspace(workspace);
      return kGxOutOfMemory;
    }
  }
  workspace.m_uiCapacity = capacity;
  workspace.m_uiNotAllocated = 0;
  return kGxSuccess;
}

template GxStatus GxContext::ReserveWorkspace(GxEvalWorkspace<GxContext::kWorkspaceABuffers>&, uint32_t, std::size_t,
                                             uint32_t);
template GxStatus GxContext::ReserveWorkspace(GxEvalWorkspace<GxContext::kWorkspaceBBuffers>&, uint32_t, std::size_t,
                                             uint32_t);
template GxStatus GxContext::ReserveWorkspace(GxEvalWorkspace<GxContext::kWorkspaceCBuffers>&, uint32_t, std::size_t,
                                             uint32_t);

GxQmContext::GxQmContext() : GxContext(0, 0, 0, 0) {}

GxQmContext::~GxQmContext() {
  GxMemPool* pool = GetMemPool();
  SetMemPool(nullptr);
  delete pool;
}

GxQmContext* GxQmContext::Make() {
  auto* context = new GxQmContext();
  if (context == nullptr) return nullptr;
  // The pool is allocated in the new context, before it is its pool.
  context->SetMemPool(new (context) GxQmMemPool());
  return context;
}

GxQmContext* GxCreateLibraryContext() {
  // Held across Make, so that two callers at once cannot both make a context: the second finds the
  // first one's.
  std::lock_guard<std::mutex> lock(g_libraryContextMutex);
  GxQmContext* context = g_libraryContext.load(std::memory_order_acquire);
  if (context != nullptr) return context;
  context = GxQmContext::Make();
  if (context == nullptr) return nullptr;
  g_libraryLife.fetch_add(1, std::memory_order_acq_rel);
  g_libraryContext.store(context, std::memory_order_release);
  return context;
}

void GxDeleteLibraryContext() {
  std::vector<GxQmContext*> spare;
  {
    std::lock_guard<std::mutex> lock(g_libraryContextMutex);
    GxQmContext* context = g_libraryContext.exchange(nullptr, std::memory_order_acq_rel);
    if (context == nullptr) return;
    g_libraryLife.fetch_add(1, std::memory_order_acq_rel);
    spare.swap(stSpareContexts());
    delete context;
  }
  // Deleted once the mutex is released. Contexts still leased to threads are not in this list;
  // their leases delete them.
  for (GxQmContext* context : spare) delete context;
}

GxQmContext* GxThreadLibraryContext() {
  ThreadLease& lease = t_lease;
  if (lease.context != nullptr && lease.life == g_libraryLife.load(std::memory_order_acquire)) return lease.context;
  // Has to come before the lock below: GiveBack takes the same mutex, which is not recursive.
  lease.GiveBack();
  std::lock_guard<std::mutex> lock(g_libraryContextMutex);
  if (g_libraryContext.load(std::memory_order_relaxed) == nullptr) return nullptr;
  std::vector<GxQmContext*>& spare = stSpareContexts();
  GxQmContext* context = nullptr;
  if (!spare.empty()) {
    context = spare.back();
    spare.pop_back();
  } else {
    context = GxQmContext::Make();
    if (context == nullptr) return nullptr;
  }
  lease.context = context;
  // Read under the mutex, so the stamp belongs to the library context just seen alive.
  lease.life = g_libraryLife.load(std::memory_order_relaxed);
  return context;
}

GxQmContext* GxGetLibraryContext() { return g_libraryContext.load(std::memory_order_acquire); }

GxContext* GxThreadContext() {
  // Lives in thread storage rather than through operator new, and has no memory pool, since a
  // plain GxContext sets none.
  thread_local GxContext context(0, 0, 0, 0);
  return &context;
}

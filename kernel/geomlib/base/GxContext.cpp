#include "geomlib/base/GxContext.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxMemPool.h"
#include "geomlib/cache/GxGlobalCache.h"

namespace {

std::atomic<GxQmContext*> g_libraryContext{nullptr};
// Creation and deletion of the library context are made one at a time.
std::mutex g_libraryContextMutex;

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

void* GxContext::operator new(std::size_t size) noexcept { return GxCalloc(1, size, nullptr); }

void GxContext::operator delete(void* block) noexcept { GxFree(block); }

template <int BufferCount>
GxStatus GxContext::ReserveWorkspace(GxEvalWorkspace<BufferCount>& workspace, uint32_t needed,
                                     std::size_t doublesPerUnit) {
  if (workspace.m_uiNotAllocated == 0 && needed <= workspace.m_uiCapacity) return kGxSuccess;
  uint32_t capacity = 0;
  if (workspace.m_uiNotAllocated != 0) {
    capacity = std::max(needed, 32u);
  } else {
    if (needed > std::numeric_limits<uint32_t>::max() - 2) return kGxBadArgument;
    capacity = needed + 2;
  }
  stFreeWorkspace(workspace);
  if (doublesPerUnit != 0 && capacity > std::numeric_limits<std::size_t>::max() / doublesPerUnit)
    return kGxOutOfMemory;
  for (double*& buffer : workspace.m_apBuffers) {
    buffer = static_cast<double*>(GxCalloc(std::size_t{capacity} * doublesPerUnit, sizeof(double), m_pMemPool));
    if (buffer == nullptr) {
      workspace.m_uiNotAllocated = 0;
      stFreeWorkspace(workspace);
      return kGxOutOfMemory;
    }
  }
  workspace.m_uiCapacity = capacity;
  workspace.m_uiNotAllocated = 0;
  return kGxSuccess;
}

template GxStatus GxContext::ReserveWorkspace(GxEvalWorkspace<GxContext::kWorkspaceABuffers>&, uint32_t, std::size_t);
template GxStatus GxContext::ReserveWorkspace(GxEvalWorkspace<GxContext::kWorkspaceBBuffers>&, uint32_t, std::size_t);
template GxStatus GxContext::ReserveWorkspace(GxEvalWorkspace<GxContext::kWorkspaceCBuffers>&, uint32_t, std::size_t);

GxQmContext::GxQmContext() : GxContext(0, 0, 0, 0) {}

GxQmContext::~GxQmContext() {
  GxMemPool* pool = GetMemPool();
  SetMemPool(nullptr);
  delete pool;
}

GxQmContext* GxCreateLibraryContext() {
  std::lock_guard<std::mutex> lock(g_libraryContextMutex);
  GxQmContext* context = g_libraryContext.load(std::memory_order_acquire);
  if (context != nullptr) return context;
  context = new GxQmContext();
  if (context == nullptr) return nullptr;
  // The pool is allocated in the new context, before it is its pool.
  context->SetMemPool(new (context) GxQmMemPool());
  g_libraryContext.store(context, std::memory_order_release);
  return context;
}

void GxDeleteLibraryContext() {
  std::lock_guard<std::mutex> lock(g_libraryContextMutex);
  delete g_libraryContext.exchange(nullptr, std::memory_order_acq_rel);
}

GxQmContext* GxGetLibraryContext() { return g_libraryContext.load(std::memory_order_acquire); }

GxContext* GxThreadContext() {
  thread_local GxContext context(0, 0, 0, 0);
  return &context;
}

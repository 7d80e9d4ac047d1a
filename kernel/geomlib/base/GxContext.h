#pragma once
// The context of the NURBS library: every library object is allocated in
// one and keeps it. A context holds the memory pool its objects' blocks
// name, the size limits of its global evaluation cache (kinds 0 to 3) and
// three evaluation workspaces that the surface derivative routines reuse
// from call to call. Nothing in a context is shared with another: two
// threads that work each in a context of their own never meet. One context
// is used by one thread at a time.
//
// The kernel's start makes the process-wide library context (a GxQmContext,
// GxCreateLibraryContext) and its stop deletes it (GxDeleteLibraryContext).
// While it lives, each thread that works through the kernel's bridge has a
// library context of its own (GxThreadLibraryContext), so that threads
// working on models of their own never meet in a cache or a workspace.
#include <cstddef>
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"

class GxMemPool;
class GxAttribute;
class GxContext;
class GxGlobalCache;
template <typename T>
class GxTA;

// A creator of attributes of the host's own kinds: the arguments of
// GxCreateAttribute, null when the creator does not make that attribute.
using GxAttributeCreator = GxAttribute* (*)(GxContext* context, uint32_t identifier, uint32_t behaviour,
                                            uint32_t flags, const GxTA<int32_t>* ints, const GxTA<double>* doubles,
                                            const GxTA<char>* chars);

// Scratch buffers of doubles sized by a capacity; made on first use.
template <int BufferCount>
struct GxEvalWorkspace {
  uint32_t m_uiNotAllocated = 1;
  uint32_t m_uiCapacity = 0;
  double* m_apBuffers[BufferCount] = {};
};

class QM_GEOMLIB_API GxContext {
 public:
  static constexpr int kWorkspaceABuffers = 4;
  static constexpr int kWorkspaceBBuffers = 8;
  static constexpr int kWorkspaceCBuffers = 6;
  static constexpr int kCacheKinds = 4;

  // The global cache's size limits of kinds 0 to 3; each is raised to its
  // floor (100, 20, 20, 20). The context makes its global cache with them.
  GxContext(uint32_t limit0, uint32_t limit1, uint32_t limit2, uint32_t limit3);
  GxContext(const GxContext&) = delete;
  GxContext& operator=(const GxContext&) = delete;
  // Deletes the global cache with every entry, and frees the buffers of
  // every workspace that was used.
  virtual ~GxContext();

  // Contexts come zeroed from GxCalloc and go back through GxFree.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* block) noexcept;

  GxMemPool* GetMemPool() const { return m_pMemPool; }
  uint32_t GetCacheLimit(int kind) const { return kind >= 0 && kind < kCacheKinds ? m_auiCacheLimits[kind] : 0; }
  // This context's evaluation caches; null only when they could not be
  // allocated. The global cache registers itself.
  GxGlobalCache* GetGlobalCache() const { return m_pGlobalCache; }
  void SetGlobalCache(GxGlobalCache* cache) { m_pGlobalCache = cache; }

  // The creators GxCreateAttribute asks first, in the order they were
  // added; kGxBadArgument for a null creator or when the list is full.
  static constexpr uint32_t kMaxAttributeCreators = 8;
  GxStatus AddAttributeCreator(GxAttributeCreator creator);
  uint32_t GetAttributeCreatorCount() const { return m_uiAttributeCreatorCount; }
  GxAttributeCreator GetAttributeCreator(uint32_t index) const {
    return index < m_uiAttributeCreatorCount ? m_apfnAttributeCreators[index] : nullptr;
  }
  // The mark generation of the topology walks: an element is marked when
  // its mark word equals it, so a new generation unmarks every element.
  uint32_t GetMarkGeneration() const { return m_uiMarkGeneration; }
  void NewMarkGeneration() { ++m_uiMarkGeneration; }
  // While set, the trimmed-surface entries of faces are made but their
  // trimming is not built (the entry then serves as the plain surface
  // cache); 0 after construction.
  uint32_t GetDeferTrimmedBuilds() const { return m_uiDeferTrimmedBuilds; }
  void SetDeferTrimmedBuilds(uint32_t flag) { m_uiDeferTrimmedBuilds = flag; }
  GxEvalWorkspace<kWorkspaceABuffers>& WorkspaceA() { return m_oWorkspaceA; }
  GxEvalWorkspace<kWorkspaceBBuffers>& WorkspaceB() { return m_oWorkspaceB; }
  GxEvalWorkspace<kWorkspaceCBuffers>& WorkspaceC() { return m_oWorkspaceC; }

  // Makes every buffer of the workspace hold at least needed x
  // doublesPerUnit doubles: the first use takes a capacity of needed, at
  // least firstCapacity (at least 1); a larger need frees the buffers and
  // takes needed + 2. The buffers are zeroed when made. kGxOutOfMemory
  // leaves the workspace unallocated.
  template <int BufferCount>
  GxStatus ReserveWorkspace(GxEvalWorkspace<BufferCount>& workspace, uint32_t needed, std::size_t doublesPerUnit,
                            uint32_t firstCapacity = 32);

 protected:
  void SetMemPool(GxMemPool* pool) { m_pMemPool = pool; }

 private:
  GxEvalWorkspace<kWorkspaceABuffers> m_oWorkspaceA;
  GxEvalWorkspace<kWorkspaceBBuffers> m_oWorkspaceB;
  GxEvalWorkspace<kWorkspaceCBuffers> m_oWorkspaceC;
  GxMemPool* m_pMemPool = nullptr;
  GxGlobalCache* m_pGlobalCache = nullptr;
  uint32_t m_auiCacheLimits[kCacheKinds] = {};
  GxAttributeCreator m_apfnAttributeCreators[kMaxAttributeCreators] = {};
  uint32_t m_uiAttributeCreatorCount = 0;
  // Starts at 1, so that a new element (mark word 0) is unmarked.
  uint32_t m_uiMarkGeneration = 1;
  uint32_t m_uiDeferTrimmedBuilds = 0;
};

extern template QM_GEOMLIB_API GxStatus GxContext::ReserveWorkspace(GxEvalWorkspace<GxContext::kWorkspaceABuffers>&,
                                                                    uint32_t, std::size_t, uint32_t);
extern template QM_GEOMLIB_API GxStatus GxContext::ReserveWorkspace(GxEvalWorkspace<GxContext::kWorkspaceBBuffers>&,
                                                                    uint32_t, std::size_t, uint32_t);
extern template QM_GEOMLIB_API GxStatus GxContext::ReserveWorkspace(GxEvalWorkspace<GxContext::kWorkspaceCBuffers>&,
                                                                    uint32_t, std::size_t, uint32_t);

// The kernel's context: it owns its memory pool.
class QM_GEOMLIB_API GxQmContext : public GxContext {
 public:
  GxQmContext();
  ~GxQmContext() override;

 private:
  friend GxQmContext* GxCreateLibraryContext();
  friend GxQmContext* GxThreadLibraryContext();
  // A context with its own pool; null without memory.
  static GxQmContext* Make();
};

// Makes the process-wide library context, with cache limits 100, 20, 20,
// 20 and its own pool, and answers it; a context already made is kept and
// answered. Null when the context cannot be allocated.
QM_GEOMLIB_API GxQmContext* GxCreateLibraryContext();
// Deletes the process-wide library context, if any.
QM_GEOMLIB_API void GxDeleteLibraryContext();
// The calling thread's own context, for the work of objects made without
// one (on the stack or inside another object): made on first use, deleted
// when the thread ends.
QM_GEOMLIB_API GxContext* GxThreadContext();
// The process-wide library context, null before the kernel's start and
// after its stop.
QM_GEOMLIB_API GxQmContext* GxGetLibraryContext();
// The calling thread's own library context while the process-wide one
// lives: a GxQmContext that no other thread is given while this one runs.
// The thread's first call takes one given back by a thread that ended, or
// makes one; the thread gives it back when it ends. Null before the
// kernel's start, after its stop, and when no context can be allocated.
// The stop deletes the contexts given back; a context taken before a stop
// is deleted when its thread calls again or ends. Objects made in it keep
// it: they are used by one thread at a time, as the models that hold them.
QM_GEOMLIB_API GxQmContext* GxThreadLibraryContext();

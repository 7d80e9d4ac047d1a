#include "geomlib/base/GxRootObject.h"

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"

namespace {

// The block the calling thread allocated last and its context, taken by the
// constructor of the object built in that block (an object elsewhere, such
// as a temporary of the constructor's arguments, does not match the block).
struct PendingAllocation {
  const void* block = nullptr;
  GxContext* context = nullptr;
};
thread_local PendingAllocation t_pending;

}  // namespace

void* GxRootObject::operator new(std::size_t size, GxContext* context) noexcept {
  void* block = GxCalloc(1, size, context != nullptr ? context->GetMemPool() : nullptr);
  if (block != nullptr) t_pending = {block, context};
  return block;
}

void GxRootObject::operator delete(void* block) noexcept { GxFree(block); }

void GxRootObject::operator delete(void* block, GxContext*) noexcept {
  if (t_pending.block == block) t_pending = {};
  GxFree(block);
}

GxRootObject::GxRootObject() {
  if (t_pending.block == this) {
    m_pContext = t_pending.context;
    t_pending = {};
  }
}

// A copy is a new object: no references yet, in the context of its own
// block.
GxRootObject::GxRootObject(const GxRootObject&) : GxRootObject() {}

GxRootObject::~GxRootObject() = default;

GxMemPool* GxRootObject::GetMemPool() const { return m_pContext != nullptr ? m_pContext->GetMemPool() : nullptr; }

void GxRootObject::ReleaseReference() {
  if (m_uiReferenceCount == 0) return;
  if (--m_uiReferenceCount == 0) delete this;
}

void* GxAllocInContextOf(std::size_t size, const GxRootObject* object) {
  GxContext* context = object != nullptr ? object->GetContext() : nullptr;
  return GxCalloc(1, size, context != nullptr ? context->GetMemPool() : nullptr);
}

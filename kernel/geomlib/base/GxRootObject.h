#pragma once
// The root of every class of the NURBS library: the object header
// (reference count and the context the object was allocated in) and the
// allocation in a context. Objects made with new (context) GxClass(...)
// come zeroed from GxCalloc with the context's memory pool as hint and
// remember their context; objects on the stack or inside another object
// have none. A class-specific new that fails answers null, so callers test
// the result and answer kGxOutOfMemory.
#include <cstddef>
#include <cstdint>

#include "geomlib/base/GxExport.h"

class GxContext;
class GxMemPool;

class QM_GEOMLIB_API GxRootObject {
 public:
  virtual ~GxRootObject();

  static void* operator new(std::size_t size, GxContext* context) noexcept;
  // Frees with GxFree; the second form serves a constructor that throws.
  static void operator delete(void* block) noexcept;
  static void operator delete(void* block, GxContext* context) noexcept;

  GxContext* GetContext() const { return m_pContext; }
  // The memory pool of the object's context, null without a context:
  // the hint of every allocation made on the object's behalf.
  GxMemPool* GetMemPool() const;

  uint32_t GetReferenceCount() const { return m_uiReferenceCount; }
  // Counted references raise the count, and delete the object when their
  // release brings it back to 0.
  void AddReference() { ++m_uiReferenceCount; }
  void ReleaseReference();

 protected:
  // Takes the context its block was allocated in (null on the stack).
  GxRootObject();
  GxRootObject(const GxRootObject&);
  GxRootObject& operator=(const GxRootObject&) { return *this; }

 private:
  uint32_t m_uiReferenceCount = 0;
  GxContext* m_pContext = nullptr;
};

// A zeroed block of the size from the pool of the object's context (the
// default pool for an object without one), freed with GxFree; null when
// no memory is left.
QM_GEOMLIB_API void* GxAllocInContextOf(std::size_t size, const GxRootObject* object);

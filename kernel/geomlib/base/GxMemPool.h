#pragma once
// The memory pool of a context: a marker that allocations made for the
// context's objects pass along as their pool hint. It holds no state; the
// blocks come from GxCalloc whatever the pool.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxObject.h"

class QM_GEOMLIB_API GxMemPool : public GxObject {
 public:
  ~GxMemPool() override;
  uint32_t GetTypeId() const override { return kGxClassMemPool; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassMemPool || GxObject::IsKindOf(classId);
  }
};

// The pool the kernel's library context owns.
class QM_GEOMLIB_API GxQmMemPool : public GxMemPool {
 public:
  ~GxQmMemPool() override;
};

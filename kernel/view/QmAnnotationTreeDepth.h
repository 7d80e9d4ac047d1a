#pragma once
// QmAnnotationTreeDepth: the depth of the annotation-tree walk running on
// this thread. Each level of a recursive walk over annotation sets (search,
// removal, collection, copies, visits) holds one for its lifetime; a walk
// that finds itself deeper than kQmAnnotationTreeMaxDepth stops there
// instead of exhausting the stack. The count is per thread, so walks on
// two threads never disturb each other.
#include <cstdint>

#include "base/QmKernelExport.h"

// The deepest nesting of annotation sets that the walks follow. Real
// annotation trees have a handful of levels.
inline constexpr uint32_t kQmAnnotationTreeMaxDepth = 256;
// The status of a visit (Accept) that met a set beyond that depth.
inline constexpr uint32_t kQmAnnotationTreeTooDeep = 20;

class QM_KERNEL_API QmAnnotationTreeDepth {
 public:
  QmAnnotationTreeDepth() { ++Current(); }
  ~QmAnnotationTreeDepth() { --Current(); }
  QmAnnotationTreeDepth(const QmAnnotationTreeDepth&) = delete;
  QmAnnotationTreeDepth& operator=(const QmAnnotationTreeDepth&) = delete;

  // Whether this level lies beyond kQmAnnotationTreeMaxDepth.
  bool IsTooDeep() const { return Current() > kQmAnnotationTreeMaxDepth; }

 private:
  static uint32_t& Current();
};

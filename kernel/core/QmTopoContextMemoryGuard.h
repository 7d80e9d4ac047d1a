#pragma once
// QmTopoContextMemoryGuard: a scope that puts a topology context back into
// the memory state it had when the scope began (read back from its swap
// file, or swapped out again).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmTopoContext;

class QM_KERNEL_API QmTopoContextMemoryGuard {
 public:
  // Remembers the context (or none) and its state byte.
  explicit QmTopoContextMemoryGuard(QmTopoContext* context);
  QmTopoContextMemoryGuard(const QmTopoContextMemoryGuard&) = delete;
  QmTopoContextMemoryGuard& operator=(const QmTopoContextMemoryGuard&) = delete;
  // QmTopoContext::RestoreMemoryState with the remembered byte.
  ~QmTopoContextMemoryGuard();

  // Restores the guarded context, then guards the other one.
  void Reset(QmTopoContext* context);

  QmTopoContext* m_pContext = nullptr;
  uint8_t m_ucState = 0;
};

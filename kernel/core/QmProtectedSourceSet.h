#pragma once
// QmProtectedSourceSet: keeps entities, their sources and in-memory
// protection guards together for the duration of a host operation. The
// context value and the flag are the host's; the kernel only stores them.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmPRCAllBase.h"

class QmSource;
class QmStepProtectedInMemory;

class QM_KERNEL_API QmProtectedSourceSet {
 public:
  // Context value 0.
  QmProtectedSourceSet() = default;
  explicit QmProtectedSourceSet(uint64_t context) : m_uiContext(context) {}
  QmProtectedSourceSet(uint64_t context, uint8_t flag) : m_uiContext(context), m_ucFlag(flag) {}
  QmProtectedSourceSet(const QmProtectedSourceSet&) = delete;
  QmProtectedSourceSet& operator=(const QmProtectedSourceSet&) = delete;
  // The guards go first (each lifts its protection), then the source
  // array, then the counted objects.
  ~QmProtectedSourceSet();

  // Keeps the entity (one more reference) and protects its topology
  // contexts in memory with a new guard. Null is ignored.
  void AddProtectedObject(QmPRCAllBase* entity);
  // Keeps the source pointer (not owned).
  void AddSource(QmSource* source) { m_aSources.Append(source); }

  uint64_t m_uiContext = 0;
  uint8_t m_ucFlag = 0;
  QmCountedPtrArray<QmPRCAllBase> m_aObjects;
  QmTArray<QmSource*> m_aSources;
  // Guards allocated one by one, owned.
  QmTArray<QmStepProtectedInMemory*> m_aGuards;
};

#pragma once
// QmArrayOfCyclicReferenceFathers: the fathers of an entity (the entities
// whose linked items target it), each once with a use count, held by
// counted references. It keeps the root identity (no id).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmPRCAllBase;

class QM_KERNEL_API QmArrayOfCyclicReferenceFathers : public QmMemoryManageableObject {
 public:
  QmArrayOfCyclicReferenceFathers() = default;
  QmArrayOfCyclicReferenceFathers(const QmArrayOfCyclicReferenceFathers&) = delete;
  QmArrayOfCyclicReferenceFathers& operator=(const QmArrayOfCyclicReferenceFathers&) = delete;
  // Releases the use counts, then the fathers.
  ~QmArrayOfCyclicReferenceFathers() override;

  uint32_t GetCount() const { return m_aFathers.GetCount(); }
  QmPRCAllBase* GetFather(uint32_t index) const { return m_aFathers[index]; }
  uint32_t GetUseCount(uint32_t index) const { return m_aUseCounts[index]; }
  // Index of the father, or 0xFFFFFFFF.
  uint32_t Find(const QmPRCAllBase* father) const;
  // A present father's use count goes up; a new one is appended (one
  // reference taken) with use count 1. A null father is ignored.
  void AddUniqueWithUseCount(QmPRCAllBase* father);
  // The use count goes down; at 0 the father leaves both arrays (later
  // ones move down, its reference is released) and true is answered.
  // False for an absent father.
  bool RemoveWithUseCount(QmPRCAllBase* father);

  QmTArray<QmPRCAllBase*> m_aFathers;
  QmTArray<uint32_t> m_aUseCounts;
};

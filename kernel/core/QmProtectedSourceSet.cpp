/*
 * Holds entities and their protection guards together and takes them down in a fixed order.
 */
#include "core/QmProtectedSourceSet.h"

#include <memory>

#include "core/QmStepOnDisk.h"

QmProtectedSourceSet::~QmProtectedSourceSet() {
  for (uint32_t i = 0; i < m_aGuards.GetCount(); ++i) delete m_aGuards[i];
  m_aGuards.SetCapacity(0);
  m_aSources.SetCapacity(0);
  m_aObjects.Clear();
}

void QmProtectedSourceSet::AddProtectedObject(QmPRCAllBase* entity) {
  if (entity == nullptr) return;
  // The unique_ptr deletes the guard if an exception leaves this function before the array has it.
  auto guard = std::make_unique<QmStepProtectedInMemory>(entity);
  m_aObjects.Append(entity);
  m_aGuards.Append(guard.get());
  guard.release();
}

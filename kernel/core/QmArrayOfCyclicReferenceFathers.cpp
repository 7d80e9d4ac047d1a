/*
 * Keeps two parallel arrays, fathers and use counts, where one index addresses the same father in
 * both. However high its use count, a father costs one counted reference, taken when it is
 * appended and dropped when its count reaches 0 or the list is destroyed.
 */
#include "core/QmArrayOfCyclicReferenceFathers.h"

#include <cstring>

#include "core/QmPRCAllBase.h"

static_assert(::qm::ident::AnswersAsRoot<::qm::ident::QmArrayOfCyclicReferenceFathers>());

QmArrayOfCyclicReferenceFathers::~QmArrayOfCyclicReferenceFathers() {
  m_aUseCounts.SetCapacity(0);
  // Detach first: a released father may run code that looks at lists.
  QmTArray<QmPRCAllBase*> fathers;
  // Swapping the raw members hands over the storage without copying, so this list is already empty
  // when the first father is released.
  std::swap(fathers.m_pData, m_aFathers.m_pData);
  std::swap(fathers.m_uiCount, m_aFathers.m_uiCount);
  std::swap(fathers.m_uiCapacity, m_aFathers.m_uiCapacity);
  for (uint32_t i = 0; i < fathers.GetCount(); ++i) QmgCountedObject::Release(fathers[i]);
}

uint32_t QmArrayOfCyclicReferenceFathers::Find(const QmPRCAllBase* father) const {
  for (uint32_t i = 0; i < m_aFathers.GetCount(); ++i)
    if (m_aFathers[i] == father) return i;
  return 0xFFFFFFFFu;
}

void QmArrayOfCyclicReferenceFathers::AddUniqueWithUseCount(QmPRCAllBase* father) {
  if (father == nullptr) return;
  const uint32_t index = Find(father);
  if (index != 0xFFFFFFFFu) {
    ++m_aUseCounts[index];
    return;
  }
  m_aFathers.Append(father);
  m_aUseCounts.Append(1);
  father->AddReference();
}

bool QmArrayOfCyclicReferenceFathers::RemoveWithUseCount(QmPRCAllBase* father) {
  const uint32_t index = Find(father);
  if (index == 0xFFFFFFFFu) return false;
  if (--m_aUseCounts[index] != 0) return false;
  // With 5 fathers and index 1, the 3 later entries move down one place in both arrays.
  const uint32_t after = m_aFathers.GetCount() - index - 1;
  if (after != 0) {
    std::memmove(&m_aFathers[index], &m_aFathers[index] + 1, after * sizeof(QmPRCAllBase*));
    std::memmove(&m_aUseCounts[index], &m_aUseCounts[index] + 1, after * sizeof(uint32_t));
  }
  --m_aFathers.m_uiCount;
  --m_aUseCounts.m_uiCount;
  // Released last because this may destroy the father; both arrays are consistent by then.
  QmgCountedObject::Release(father);
  return true;
}

#include "tessellation/QmProductTessellation.h"

#include <utility>

#include "core/QmCountedArrays.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmStep.h"

QmProductTessellation::QmProductTessellation(const QmProductTessellation& other) : QmMemoryManageableObject() {
  *this = other;
}

QmProductTessellation& QmProductTessellation::operator=(const QmProductTessellation& other) {
  if (this == &other) return *this;
  m_oSettings = other.m_oSettings;
  m_uiTessellationForm = other.m_uiTessellationForm;
  // Taken first: the other's tessellations may be held only through this
  // record.
  QmArrayBase<QmCstPtr<QmStep>> results;
  for (uint32_t i = 0; i < other.m_aEntities.m_uiCount; ++i)
    AddToCountedPtrArray(results, other.m_aEntities.m_pData[i].Get());
  ClearCountedPtrArray(m_aEntities);
  std::swap(m_aEntities.m_pData, results.m_pData);
  std::swap(m_aEntities.m_uiCount, results.m_uiCount);
  std::swap(m_aEntities.m_uiCapacity, results.m_uiCapacity);
  return *this;
}

QmProductTessellation::~QmProductTessellation() { ClearCountedPtrArray(m_aEntities); }

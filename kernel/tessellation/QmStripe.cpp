#include "tessellation/QmStripe.h"

#include <utility>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomMemory.h"

QmStripe::~QmStripe() {
  QmKGeomFree(m_pBlock2);
  QmKGeomFree(m_pBlock1);
  QmKGeomFree(m_pBlock0);
  m_pBlock0 = m_pBlock1 = m_pBlock2 = nullptr;
}

void QmStripe::Reverse() {
  const uint32_t n = m_aIndexes.GetCount();
  for (uint32_t i = 0; i < n / 2; ++i) std::swap(m_aIndexes[i], m_aIndexes[n - 1 - i]);
}

QmStripe* QmStripe::Clone() const {
  QmStripe* copy = new QmStripe;
  if (copy == nullptr) return nullptr;
  copy->m_ucKind = GetKind();
  try {
    copy->m_aIndexes = m_aIndexes;
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

QmArrayOfStripes::~QmArrayOfStripes() { ClearCountedPtrArray(m_aStripes); }

QmStripe& QmArrayOfStripes::GetStripe(uint32_t position) const {
  if (position >= m_aStripes.m_uiCount || !m_aStripes.m_pData[position]) ThrowStrongAssertFailed();
  return *m_aStripes.m_pData[position];
}

uint32_t QmArrayOfStripes::Add(QmStripe* stripe) { return AddToCountedPtrArray(m_aStripes, stripe); }

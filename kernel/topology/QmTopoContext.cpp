#include "topology/QmTopoContext.h"

#include <cstdlib>

#include "base/CheckedAllocation.h"
#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"
#include "qmkgeom/QmgCountedObject.h"
#include "qmos/File.h"
#include "serialization/QmSchemaInMemory.h"
#include "topology/QmBody.h"

QM_CHECK_IDENTITY(QmTopoContext, QmPRCBase);

QmTopoContext::QmTopoContext() = default;

QmTopoContext::~QmTopoContext() {
  if (!m_sSwapFilePath.IsEmpty()) qmos::RemoveFile(m_sSwapFilePath.GetText());
  delete m_pSchema;
  m_pSchema = nullptr;
  if (m_pSerialData != nullptr) {
    // Deleted whatever its count: the record belongs to this context.
    m_pSerialData->m_uiCount = 0;
    delete m_pSerialData;
    m_pSerialData = nullptr;
  }
  ClearProtectors();
  for (int32_t i = 0; i < m_iNumberOfBodies; ++i) m_ppBodies[i] = nullptr;
  std::free(m_ppBodies);
  m_ppBodies = nullptr;
  m_iNumberOfBodies = 0;
}

QmBody* QmTopoContext::GetBody(int32_t index) const {
  if (index < 0 || index >= m_iNumberOfBodies) return nullptr;
  return m_ppBodies[index];
}

void QmTopoContext::AddBody(QmBody* body) {
  if (body == nullptr) return;
  for (int32_t i = 0; i < m_iNumberOfBodies; ++i)
    if (m_ppBodies[i] == body) return;
  if (m_iNumberOfBodies == m_iBodyCapacity) {
    const uint32_t capacity = QmArrayGrowth(static_cast<uint32_t>(m_iBodyCapacity));
    if (capacity > 0x7FFFFFFFu) ThrowStrongAssertFailed();
    auto* grown = static_cast<QmBody**>(
        std::realloc(m_ppBodies, CheckedMultiplyUInt32(capacity, sizeof(QmBody*))));
    if (grown == nullptr) throw QmuMallocException{capacity * sizeof(QmBody*)};
    m_ppBodies = grown;
    m_iBodyCapacity = static_cast<int32_t>(capacity);
  }
  m_ppBodies[m_iNumberOfBodies++] = body;
}

void QmTopoContext::RemoveBody(QmBody* body) {
  for (int32_t i = 0; i < m_iNumberOfBodies; ++i) {
    if (m_ppBodies[i] != body) continue;
    for (int32_t j = i + 1; j < m_iNumberOfBodies; ++j) m_ppBodies[j - 1] = m_ppBodies[j];
    m_ppBodies[--m_iNumberOfBodies] = nullptr;
    return;
  }
}

void QmTopoContext::SetInMemory(bool inMemory) {
  if (inMemory)
    m_ucMemoryState |= kQmTopoContextInMemory;
  else
    m_ucMemoryState &= static_cast<uint8_t>(~kQmTopoContextInMemory);
}

void QmTopoContext::SetModified(bool modified) {
  if (modified)
    m_ucMemoryState |= kQmTopoContextModified;
  else
    m_ucMemoryState &= static_cast<uint8_t>(~kQmTopoContextModified);
}

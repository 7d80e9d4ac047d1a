#include "topology/QmBrepData.h"

#include "core/QmCountedArrays.h"

QM_CHECK_IDENTITY(QmBrepData, QmBody);

QmBrepData::~QmBrepData() { ClearCountedPtrArray(m_aConnexes); }

QmArrayBase<QmCstPtr<QmConnex>>& QmBrepData::GetConnexes() {
  if (QmTopoContext* context = GetTopoContext(); context != nullptr && !context->IsInMemory())
    context->LoadFromDisk();
  return m_aConnexes;
}

uint32_t QmBrepData::CountFaces() const {
  uint32_t faces = 0;
  for (uint32_t c = 0; c < m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = m_aConnexes.m_pData[c].Get();
    if (connex == nullptr) continue;
    for (uint32_t s = 0; s < connex->m_aShells.m_uiCount; ++s) {
      const QmShell* shell = connex->m_aShells.m_pData[s].Get();
      if (shell != nullptr) faces += shell->GetNumberOfFaces();
    }
  }
  return faces;
}

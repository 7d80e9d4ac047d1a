#include "readers/QmSlwSpecifictreatment.h"

#include <new>

#include "model/QmModelFile.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmFormatReadParameters.h"

void QmSlwSpecifictreatment::SetMissingFiles(QmSlwMissingFileRegistry* registry) { m_pMissingFiles.reset(registry); }

void QmSlwSpecifictreatment::ResetFileRegistry() { m_pMissingFiles.reset(); }

void* QmSlwSpecifictreatment::GetFileRegistry() { return m_pMissingFiles.get(); }

int32_t QmSlwSpecifictreatment::UpdateTree() {
  if (m_pModelFile == nullptr) return -1;
  std::unique_ptr<QmSlwMissingFileRegistry> registry = std::move(m_pMissingFiles);
  if (registry == nullptr || m_pModelFile->GetRootOccurrences().GetCount() == 0) return 0;
  const auto* slw = dynamic_cast<const QmReadSlwParameters*>(m_pReadParameters);
  const bool every = slw != nullptr && slw->m_ucCompleteEveryConfiguration != 0;
  QmProductOccurrence* root = m_pModelFile->GetRootOccurrences().GetAt(0);
  const QmCountedPtrArray<QmProductOccurrence> children = root != nullptr ? root->GetChildren()
                                                                         : QmCountedPtrArray<QmProductOccurrence>();
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    QmProductOccurrence* child = children.GetAt(i);
    if (child == nullptr) continue;
    const bool selected = every ? child->IsConfiguration() : (child->m_sLoadState.m_uiFlags & kCompleteFlag) != 0;
    if (selected) registry->CompleteConfiguration(child);
  }
  return 0;
}

QmSpecifictreatement* CreateQmSlwSpecifictreatment() { return new (std::nothrow) QmSlwSpecifictreatment; }

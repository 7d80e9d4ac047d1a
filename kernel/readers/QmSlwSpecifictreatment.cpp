#include "readers/QmSlwSpecifictreatment.h"

#include <new>

#include "model/QmModelFile.h"
#include "core/QmGraphics.h"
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

int32_t QmSlwSpecifictreatment::Run() {
  const int32_t result = QmSpecifictreatement::Run();
  if (result != 0) return result;
  // The base run stops after the load states in this mode; this format's
  // tree is finished all the same.
  if (m_pReadParameters != nullptr && m_pReadParameters->m_iLoadStatusMode == -2 &&
      m_pReadParameters->m_ucNestedRead == 0) {
    if (UpdateTree() != 0 || TreatOccurrences() != 0 || FinishTreatment() != 0) return -1;
  }
  return 0;
}

int32_t QmSlwSpecifictreatment::FinishTreatment() {
  if (m_pModelFile == nullptr || m_pModelFile->GetRootOccurrences().GetCount() != 1) return -1;
  QmCstPtr<QmProductOccurrence> root(m_pModelFile->GetRootOccurrences().GetAt(0));
  if (root == nullptr) return -1;
  if (m_pReadParameters == nullptr) return 0;
  if (!m_pReadParameters->m_bReadHidden)
    PruneHidden(root.Get(), 0);
  else
    HideRemoved(root.Get(), 0);
  FitViewCameras(root.Get());
  return 0;
}

bool QmSlwSpecifictreatment::PruneHidden(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return false;
  for (uint32_t i = 0; i < occurrence->GetChildren().GetCount();) {
    // A child that left shifts the array: the same index is looked at again.
    if (!PruneHidden(occurrence->GetChildren().GetAt(i), depth + 1)) ++i;
  }
  const QmGraphics* graphics = occurrence->GetGraphics();
  QmProductOccurrence* parent = occurrence->GetParent();
  if (graphics == nullptr || parent == nullptr) return false;
  if ((graphics->m_usBehaviour & kQmGraphicsShow) != 0 && (graphics->m_usBehaviour & kQmGraphicsRemoved) == 0)
    return false;
  QmCstPtr<QmProductOccurrence> hold(occurrence);
  if (parent->RemoveChild(occurrence) == 0xFFFFFFFFu) return false;
  if (parent->GetChildren().GetCount() == 0 && parent->GetPrototype() != nullptr) parent->SetPrototype(nullptr);
  return true;
}

void QmSlwSpecifictreatment::HideRemoved(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return;
  for (uint32_t i = 0; i < occurrence->GetChildren().GetCount(); ++i)
    HideRemoved(occurrence->GetChildren().GetAt(i), depth + 1);
  QmGraphics* graphics = occurrence->GetGraphics();
  if (graphics == nullptr || (graphics->m_usBehaviour & kQmGraphicsRemoved) == 0) return;
  graphics->m_usBehaviour = static_cast<uint16_t>(
      (graphics->m_usBehaviour & ~(kQmGraphicsRemoved | kQmGraphicsShow)) | kQmGraphicsFatherHeritageShow);
  occurrence->SetFlagBit6(true);
}

QmSpecifictreatement* CreateQmSlwSpecifictreatment() { return new (std::nothrow) QmSlwSpecifictreatment; }

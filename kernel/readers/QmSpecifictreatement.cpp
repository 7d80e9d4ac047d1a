// The order of the treatment steps, the default bodies of the hooks and
// the graphics helpers of the product-tree treatments.
#include "readers/QmSpecifictreatement.h"

#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "view/QmView.h"

QmSpecifictreatement::~QmSpecifictreatement() = default;

int32_t QmSpecifictreatement::Run() {
  if (PrepareTree() != 0) return -1;
  if (ExpandAllPrototypes() != 0) return -1;
  if (m_pReadParameters != nullptr) {
    const bool statusOnly = m_pReadParameters->m_iLoadStatusMode == -2;
    if (statusOnly) MarkAllUnloaded();
    if (statusOnly || m_pReadParameters->m_ucNestedRead != 0) return 0;
  }
  if (UpdateTree() != 0) return -1;
  if (TreatOccurrences() != 0) return -1;
  if (PostTreatOccurrences() != 0) return -1;
  if (FinishTreatment() != 0) return -1;
  return 0;
}

int32_t QmSpecifictreatement::TreatOccurrences() {
  if (m_pModelFile == nullptr) return -1;
  const QmCountedPtrArray<QmProductOccurrence>& roots = m_pModelFile->GetRootOccurrences();
  const uint32_t count = roots.GetCount();
  for (uint32_t i = 0; i < count && i < roots.GetCount(); ++i) {
    QmCstPtr<QmProductOccurrence> root(roots.GetAt(i));
    if (root != nullptr) TreatOccurrence(root.Get());
  }
  return 0;
}

QmReadParameters* QmSpecifictreatement::CreateReadParameters(QmProductOccurrence*) {
  if (m_pReadParameters == nullptr) return nullptr;
  return CreateReadParametersCopy(static_cast<uint32_t>(m_pReadParameters->GetFormatIndex()), *m_pReadParameters);
}

int32_t QmSpecifictreatement::TreatOccurrence(QmProductOccurrence*) { return 0; }
int32_t QmSpecifictreatement::FinishTreatment() { return 0; }
void QmSpecifictreatement::OnOccurrenceExpanded(QmProductOccurrence*, QmProductOccurrence*) {}
void QmSpecifictreatement::TreatPartDefinition(QmPartDefinition*) {}
int32_t QmSpecifictreatement::PrepareTree() { return 0; }
int32_t QmSpecifictreatement::UpdateTree() { return 0; }
int32_t QmSpecifictreatement::PostTreatOccurrences() { return 0; }
int32_t QmSpecifictreatement::UnusedHook() { return 0; }
void QmSpecifictreatement::FilterConfigurations(QmModelFile*, QmArrayBase<QmReadConfigurationRecord>*) {}
bool QmSpecifictreatement::RegisterOccurrenceFile(QmProductOccurrence*, const QmString&) { return false; }
void QmSpecifictreatement::ResetFileRegistry() {}
void* QmSpecifictreatement::GetFileRegistry() { return nullptr; }
void QmSpecifictreatement::TreatOccurrenceAfter(QmProductOccurrence*) {}

QmGraphics* QmSpecifictreatement::NewGraphicsFor(const QmGraphics* source, const QmStep* entity) {
  if (source != nullptr) return new QmGraphics(*source);
  if (entity != nullptr && entity->GetGraphics() != nullptr) return new QmGraphics(*entity->GetGraphics());
  return new QmGraphics;
}

namespace {

void MarkRemoved(QmView* view) {
  if (view == nullptr) return;
  view->GetOrCreateGraphics()->m_usBehaviour |= kQmGraphicsRemoved;
}

}  // namespace

void QmSpecifictreatement::MarkViewsRemoved(QmProductOccurrence* occurrence) {
  // Children, then a parentless prototype, each occurrence once.
  std::vector<QmProductOccurrence*> stack{occurrence};
  std::unordered_set<const QmProductOccurrence*> seen;
  while (!stack.empty()) {
    QmProductOccurrence* each = stack.back();
    stack.pop_back();
    if (each == nullptr || !seen.insert(each).second) continue;
    for (uint32_t i = 0; i < each->GetChildren().GetCount(); ++i) stack.push_back(each->GetChildren().GetAt(i));
    QmProductOccurrence* prototype = each->GetPrototype();
    if (prototype != nullptr && prototype->GetParent() == nullptr) stack.push_back(prototype);
    for (uint32_t i = 0; i < each->m_aViews.GetCount(); ++i) MarkRemoved(each->m_aViews.GetAt(i));
    if (QmPartDefinition* part = each->GetPartDefinition()) {
      for (uint32_t i = 0; i < part->m_aViews.GetCount(); ++i) MarkRemoved(part->m_aViews.GetAt(i));
    }
  }
}

// Fitting the cameras of the views is left to the formats that ask for it.
void QmSpecifictreatement::FitViewCameras(QmProductOccurrence*) {}

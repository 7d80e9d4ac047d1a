/*
 * Decides by layer whether the current entity is shown. EnterModelFile builds the table of root
 * occurrences and their filters, entering a root puts its filter in force, and IsActive asks that
 * filter about the layer the colours visitor reports. The model file has to be entered before its
 * occurrences, since without the table no filter comes into force.
 */
#include "accessor/visitor/ZRVQVisitorActiveFilter.h"

#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmCascadedAttributes.h"
#include "model/QmModelFile.h"
#include "product/QmFilter.h"
#include "product/QmProductOccurrence.h"

namespace {

// The first display filter of the occurrence marked active, or null.
QmFilter* FindActiveFilter(QmProductOccurrence& occurrence) {
  const QmCountedPtrArray<QmFilter>& filters = occurrence.m_aDisplayFilters;
  for (uint32_t i = 0; i < filters.GetCount(); ++i) {
    QmFilter* filter = filters.GetAt(i);
    // A null entry in the list is treated as a broken model and raises the assertion; it is not
    // skipped.
    if (filter == nullptr) ThrowStrongAssertFailed();
    if (filter->m_bIsActive) return filter;
  }
  return nullptr;
}

}  // namespace

ZRVQVisitorActiveFilter::ZRVQVisitorActiveFilter(ZRVQVisitorColorMaterials* colorMaterials,
                                                 ZRVQVisitorContainer* parent)
    : ZRVQVisitor("ActiveFilter", parent), m_pColorMaterials(colorMaterials) {}

ZRVQVisitorActiveFilter::~ZRVQVisitorActiveFilter() = default;

uint32_t ZRVQVisitorActiveFilter::EnterModelFile(QmCstPtr<QmModelFile> handle) {
  if (!handle) return 0;
  const QmCountedPtrArray<QmProductOccurrence>& roots = handle->GetRootOccurrences();
  for (uint32_t i = 0; i < roots.GetCount(); ++i) {
    QmProductOccurrence* root = roots.GetAt(i);
    if (root == nullptr) ThrowStrongAssertFailed();
    // Roots without an active filter are recorded too, with a null filter. Entering such a root
    // then sets the current filter to null, and IsActive answers true below it.
    m_mRootFilters[root] = {QmCstPtr<QmProductOccurrence>(root), QmCstPtr<QmFilter>(FindActiveFilter(*root))};
  }
  return 0;
}

uint32_t ZRVQVisitorActiveFilter::LeaveModelFile(QmCstPtr<QmModelFile>) {
  m_mRootFilters.clear();
  return 0;
}

uint32_t ZRVQVisitorActiveFilter::EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  const auto found = m_mRootFilters.find(handle.Get());
  // Occurrences below a root are not in the table, so they leave the current filter as it is and
  // inherit the root's.
  if (found != m_mRootFilters.end()) m_pCurrentFilter = found->second.second;
  return 0;
}

uint32_t ZRVQVisitorActiveFilter::LeaveProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  if (m_mRootFilters.count(handle.Get()) != 0) m_pCurrentFilter = nullptr;
  return 0;
}

bool ZRVQVisitorActiveFilter::IsActive() const {
  if (!m_pCurrentFilter || m_pColorMaterials == nullptr) return true;
  QmCascadedAttributes attributes;
  // A status other than 0 means there are no attributes to read a layer from, so the entity counts
  // as shown.
  if (m_pColorMaterials->GetCurrentAttributes(attributes) != 0) return true;
  return m_pCurrentFilter->IsLayerAccepted(attributes.m_usLayer, true);
}

bool ZRVQVisitorActiveFilter::IsActiveInContainer(const ZRVQVisitorContainer* container) {
  if (container == nullptr) return true;
  const auto* filter = container->FindVisitorAs<ZRVQVisitorActiveFilter>("ActiveFilter");
  return filter == nullptr || filter->IsActive();
}

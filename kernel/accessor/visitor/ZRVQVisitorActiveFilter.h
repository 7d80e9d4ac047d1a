#pragma once
// ZRVQVisitorActiveFilter ("ActiveFilter"): whether the current entity
// passes the display filter that is active for the root occurrence being
// walked. Entering a model file records, for each root occurrence, the
// first of its display filters marked active; that filter is in force
// between the enter and the leave of the root and applies to its whole
// sub-tree. The test is the filter's layer test on the entity's cascaded
// layer, given by the colours and materials visitor.
#include <cstdint>
#include <map>

#include "accessor/ZRVQVisitor.h"
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmFilter;
class ZRVQVisitorColorMaterials;

class QM_KERNEL_API ZRVQVisitorActiveFilter : public ZRVQVisitor {
 public:
  ZRVQVisitorActiveFilter(ZRVQVisitorColorMaterials* colorMaterials, ZRVQVisitorContainer* parent);
  ~ZRVQVisitorActiveFilter() override;

  uint32_t EnterModelFile(QmCstPtr<QmModelFile> handle) override;
  uint32_t LeaveModelFile(QmCstPtr<QmModelFile> handle) override;
  uint32_t EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;
  uint32_t LeaveProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;

  // True without a filter in force, without colours visitor or state, else
  // the filter's layer test on the current cascaded layer.
  bool IsActive() const;
  // True for a null container, one without an "ActiveFilter" visitor, or
  // when that visitor's IsActive is.
  static bool IsActiveInContainer(const ZRVQVisitorContainer* container);

  QmFilter* GetCurrentFilter() const { return m_pCurrentFilter.Get(); }

 private:
  std::map<const QmProductOccurrence*, std::pair<QmCstPtr<QmProductOccurrence>, QmCstPtr<QmFilter>>> m_mRootFilters;
  QmCstPtr<QmFilter> m_pCurrentFilter;
  ZRVQVisitorColorMaterials* m_pColorMaterials = nullptr;
};

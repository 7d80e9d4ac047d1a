#pragma once
// QmDraftSurface: a draft surface: its list of drafted faces and the CSG
// operand it belongs to (counted references). Type id 1000146.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgSelect.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmDraftSurface : public QmStep {
  QM_IDENTITY(QmDraftSurface)

 public:
  // No item.
  QmDraftSurface() = default;
  QmDraftSurface(const QmDraftSurface&) = default;
  // Releases the item, then the list.
  ~QmDraftSurface() override;

  QmCountedPtrArray<QmRepresentationItem> m_apItems;
  QmCstPtr<QmCsgSelect> m_pItem;
};

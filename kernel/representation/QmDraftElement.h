#pragma once
// QmDraftElement: an element of a draft: four plain values (the draft
// angle and the direction, as the bits of Doubles), its neutral items, the
// parting item and its draft surfaces (counted references), and the two
// flags that choose which items a placement moves. Type id 1000147.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmDraftSurface.h"
#include "representation/QmRepresentationItem.h"

class QmTransformation3d;

class QM_KERNEL_API QmDraftElement : public QmStep {
  QM_IDENTITY(QmDraftElement)

 public:
  // Zeros, empty lists, no item, both flags 1.
  QmDraftElement() = default;
  QmDraftElement(const QmDraftElement&) = default;
  // Releases the second list, the item, then the items.
  ~QmDraftElement() override;

  // With the first flag set, gives each item of the item list the
  // placement (a null entry ends in ThrowStrongAssertFailed before any is
  // placed); with the second flag set, gives the single item, when there is
  // one, the placement.
  void TransformByPlacement(const QmTransformation3d& t);

  uint64_t m_auiValues[4] = {0, 0, 0, 0};
  QmCountedPtrArray<QmRepresentationItem> m_apItems;
  QmCstPtr<QmRepresentationItem> m_pItem;
  QmCountedPtrArray<QmDraftSurface> m_apSecondItems;
  uint8_t m_ucPlaceItems = 1;
  uint8_t m_ucPlaceItem = 1;
};

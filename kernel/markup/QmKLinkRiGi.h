#pragma once
// QmKLinkRiGi: the link part of every linked markup drawing item (the
// items it leads to and the graphics it draws with them): the linked
// items by counted references, a 16-bit option, two pair records, the
// frame, a value and the visibility. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiFrame.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

// Two counted references, both null when new; released with the record.
struct QM_KERNEL_API QmKRiPairRecord {
  QmCstPtr<QmgCountedObjectWithType> m_pFirst;
  QmCstPtr<QmgCountedObjectWithType> m_pSecond;
};

class QM_KERNEL_API QmKLinkRiGi : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKLinkRiGi)

 public:
  // No item, empty pair records, a default frame, visible.
  QmKLinkRiGi() = default;
  QmKLinkRiGi(const QmKLinkRiGi&) = default;
  // Destroys the frame, then the pair records, then releases the items.
  ~QmKLinkRiGi() override;

  QmCountedPtrArray<QmgCountedObjectWithType> m_apItems;
  uint16_t m_usOption = 0;
  QmKRiPairRecord m_aoPairs[2];
  QmKRiFrame m_oFrame;
  uint32_t m_uiValue = 0;
  bool m_bIsVisible = true;
};

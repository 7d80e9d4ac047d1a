#pragma once
// QmKRiPlacement: the placement of a markup drawing item: one counted item
// (the placing entity) that the item's owner replaces. No type identity.
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QM_KERNEL_API QmKRiPlacement : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKRiPlacement)

 public:
  // No item.
  QmKRiPlacement() = default;
  // The same item, one more reference.
  QmKRiPlacement(const QmKRiPlacement&) = default;
  // Releases the item.
  ~QmKRiPlacement() override;

  QmCstPtr<QmgCountedObjectWithType> m_pItem;
};

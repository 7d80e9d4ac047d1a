#pragma once
// QmArrayOfOldMarkupLinkedItem: the legacy links of a markup, each held by
// a counted reference, empty by default. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmOldMarkupLinkedItem.h"

class QM_KERNEL_API QmArrayOfOldMarkupLinkedItem : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmArrayOfOldMarkupLinkedItem)

 public:
  QmArrayOfOldMarkupLinkedItem() = default;
  QmArrayOfOldMarkupLinkedItem(const QmArrayOfOldMarkupLinkedItem&) = default;
  // Releases every link and the storage.
  ~QmArrayOfOldMarkupLinkedItem() override;

  QmCountedPtrArray<QmOldMarkupLinkedItem> m_apLinkedItems;
};

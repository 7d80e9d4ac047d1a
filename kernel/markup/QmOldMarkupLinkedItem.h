#pragma once
// QmOldMarkupLinkedItem: a link of a markup in the legacy form: a
// QmLinkedItem with its own type id 1000602.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "product/QmLinkedItem.h"

class QM_KERNEL_API QmOldMarkupLinkedItem : public QmLinkedItem {
  QM_IDENTITY(QmOldMarkupLinkedItem)

 public:
  QmOldMarkupLinkedItem() = default;
  QmOldMarkupLinkedItem(const QmOldMarkupLinkedItem&) = delete;
  QmOldMarkupLinkedItem& operator=(const QmOldMarkupLinkedItem&) = delete;
  // The QmLinkedItem part releases the target first, then the rest.
  ~QmOldMarkupLinkedItem() override;
};

#pragma once
// QmStandardsMap: the table of drafting standards known to the markup
// layout. It has no type identity; its content comes with the layout.
#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmStandardsMap : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmStandardsMap)

 public:
  QmStandardsMap() = default;
  QmStandardsMap(const QmStandardsMap&) = default;
  ~QmStandardsMap() override;
};

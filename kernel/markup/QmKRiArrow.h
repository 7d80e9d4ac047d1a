#pragma once
// QmKRiArrow: the arrow of a markup drawing item (kind, size and
// position); its content comes with the markup items. No type
// identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmKRiArrow : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKRiArrow)

 public:
  QmKRiArrow() = default;
  QmKRiArrow(const QmKRiArrow&) = default;
  ~QmKRiArrow() override;
};

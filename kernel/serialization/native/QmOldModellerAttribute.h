#pragma once
// QmOldModellerAttribute: the legacy form of a modeller attribute, through which attributes are written.
// No type identity; its content comes with the PRC serialization.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmOldModellerAttribute : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmOldModellerAttribute)

 public:
  QmOldModellerAttribute() = default;
  QmOldModellerAttribute(const QmOldModellerAttribute&) = default;
  ~QmOldModellerAttribute() override;
};

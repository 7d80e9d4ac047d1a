#pragma once
// QmGxSourceForGx: the link from a geometry-library object to its kernel source.
// No type identity; its content comes with the kernel-NURBS bridge.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmGxSourceForGx : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmGxSourceForGx)

 public:
  QmGxSourceForGx() = default;
  QmGxSourceForGx(const QmGxSourceForGx&) = delete;
  QmGxSourceForGx& operator=(const QmGxSourceForGx&) = delete;
  ~QmGxSourceForGx() override;
};

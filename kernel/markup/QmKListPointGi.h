#pragma once
// QmKListPointGi: one leader of a markup drawing item (a polyline with its
// arrow heads). No type identity; its content comes with the markup items.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmKListPointGi : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKListPointGi)

 public:
  QmKListPointGi() = default;
  QmKListPointGi(const QmKListPointGi&) = default;
  ~QmKListPointGi() override;
};

#pragma once
// QmKRi: the root of the markup drawing items that readers deliver (notes,
// dimensions, tolerances, frames, welding ...). The family has its own
// small type ids (0 to 17); QmKRi itself is id 0. Every item carries a
// name.
#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmKRi : public QmMemoryManageableObject {
  QM_IDENTITY(QmKRi)

 public:
  // A null name.
  QmKRi() = default;
  // The name shared.
  QmKRi(const QmKRi&) = default;
  // Releases the name.
  ~QmKRi() override;

  QmString m_sName;
};

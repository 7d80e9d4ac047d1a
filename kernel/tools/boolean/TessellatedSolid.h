#pragma once
// QmKernelTools::Boolean::Tessellated::Solid: one operand of a tessellated
// boolean operation (its tessellation, point pool, point classes, box and
// placement). No type identity; its content comes with the tessellated
// boolean operations.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

namespace QmKernelTools::Boolean::Tessellated {

class QM_KERNEL_API Solid : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKernelTools_Boolean_Tessellated_Solid)

 public:
  Solid() = default;
  Solid(const Solid&) = delete;
  Solid& operator=(const Solid&) = delete;
  ~Solid() override;
};

}  // namespace QmKernelTools::Boolean::Tessellated

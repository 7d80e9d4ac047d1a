#pragma once
// QmMappingOperator: the projection that computes texture coordinates;
// its content comes with the graphics subsystem. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmMappingOperator : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmMappingOperator)

 public:
  QmMappingOperator() = default;
  QmMappingOperator(const QmMappingOperator&) = default;
  ~QmMappingOperator() override;
};

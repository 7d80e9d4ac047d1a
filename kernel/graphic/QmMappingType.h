#pragma once
// QmMappingType: how texture coordinates are obtained (stored or by an
// operator); its content comes with the graphics subsystem. No type
// identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmMappingType : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmMappingType)

 public:
  QmMappingType() = default;
  QmMappingType(const QmMappingType&) = default;
  ~QmMappingType() override;
};

#pragma once
// QmMaterialProperties: the physical properties of a material; its
// fields come with the graphics subsystem. Type id 1001605, PRC type 801.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmMaterialProperties : public QmPRCBase {
  QM_IDENTITY(QmMaterialProperties)

 public:
  QmMaterialProperties() = default;
  QmMaterialProperties(const QmMaterialProperties&) = default;
  ~QmMaterialProperties() override;
};

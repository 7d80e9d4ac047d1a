#pragma once
// QmMaterial: the base of the materials and texture applications; its
// fields come with the graphics subsystem. Type id 1001604.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmMaterial : public QmPRCBase {
  QM_IDENTITY(QmMaterial)

 public:
  QmMaterial() = default;
  QmMaterial(const QmMaterial&) = default;
  ~QmMaterial() override;
};

#pragma once
// QmTextureTransformation: the transformation of texture coordinates;
// its content comes with the graphics subsystem. Type id 1001613, PRC
// type 713.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmTextureTransformation : public QmMemoryManageableObject {
  QM_IDENTITY(QmTextureTransformation)

 public:
  QmTextureTransformation() = default;
  QmTextureTransformation(const QmTextureTransformation&) = default;
  ~QmTextureTransformation() override;
};

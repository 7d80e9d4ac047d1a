#pragma once
// QmTextureDefinition: a texture (picture, mapping, wrapping and
// blending); its fields come with the graphics subsystem. Type id
// 1001612, PRC type 712.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmTextureDefinition : public QmPRCBase {
  QM_IDENTITY(QmTextureDefinition)

 public:
  QmTextureDefinition() = default;
  QmTextureDefinition(const QmTextureDefinition&) = default;
  ~QmTextureDefinition() override;
};

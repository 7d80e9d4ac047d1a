#pragma once
// QmTextureApplication: a material made of a texture applied on top of
// another material; its fields come with the graphics subsystem. Type
// id 1001611, PRC type 711.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmMaterial.h"

class QM_KERNEL_API QmTextureApplication : public QmMaterial {
  QM_IDENTITY(QmTextureApplication)

 public:
  QmTextureApplication() = default;
  QmTextureApplication(const QmTextureApplication&) = default;
  ~QmTextureApplication() override;

  bool IsTextureApplication() const override { return true; }
};

#pragma once
// QmDirectionalLight: a light from a direction. Type id 1001633, PRC
// type 733.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmLight.h"

class QM_KERNEL_API QmDirectionalLight : public QmLight {
  QM_IDENTITY(QmDirectionalLight)

 public:
  QmDirectionalLight() = default;
  QmDirectionalLight(const QmDirectionalLight&) = default;
  ~QmDirectionalLight() override;

  int32_t GetLightType() const override { return 2; }
};

#pragma once
// QmPointLight: a light at a point. Type id 1001632, PRC type 732.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmLight.h"

class QM_KERNEL_API QmPointLight : public QmLight {
  QM_IDENTITY(QmPointLight)

 public:
  QmPointLight() = default;
  QmPointLight(const QmPointLight&) = default;
  ~QmPointLight() override;

  int32_t GetLightType() const override { return 1; }
};

#pragma once
// QmSpotLight: a point light with a direction and a cone. Type id
// 1001634, PRC type 734.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmPointLight.h"

class QM_KERNEL_API QmSpotLight : public QmPointLight {
  QM_IDENTITY(QmSpotLight)

 public:
  QmSpotLight() = default;
  QmSpotLight(const QmSpotLight&) = default;
  ~QmSpotLight() override;

  int32_t GetLightType() const override { return 3; }
};

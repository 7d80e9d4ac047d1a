#pragma once
// QmSpotLight: a point light with a direction and a cone (fall-off angle
// and exponent). Type id 1001634, PRC type 734.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmPointLight.h"

class QM_KERNEL_API QmSpotLight : public QmPointLight {
  QM_IDENTITY(QmSpotLight)

 public:
  // The point-light defaults, direction (0, 0, 0), angle and exponent 0.
  QmSpotLight() = default;
  // The point-light defaults (location and attenuations 0), then the
  // given values.
  QmSpotLight(uint32_t ambient, uint32_t diffuse, uint32_t specular, const double direction[3],
              double fallOffAngle, double fallOffExponent);
  QmSpotLight(const QmSpotLight&) = default;
  QmSpotLight& operator=(const QmSpotLight& other);
  ~QmSpotLight() override;

  int32_t GetLightType() const override { return 3; }
  QmLight* Clone() const override;

  double m_adDirection[3] = {0.0, 0.0, 0.0};
  double m_dFallOffAngle = 0.0;
  double m_dFallOffExponent = 0.0;
};

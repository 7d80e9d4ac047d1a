#pragma once
// QmPointLight: a light at a location with constant, linear and quadratic
// attenuation. Type id 1001632, PRC type 732.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmLight.h"

class QM_KERNEL_API QmPointLight : public QmLight {
  QM_IDENTITY(QmPointLight)

 public:
  // No colour, location and attenuations 0.
  QmPointLight() = default;
  QmPointLight(uint32_t ambient, uint32_t diffuse, uint32_t specular, const double location[3], double constant,
               double linear, double quadratic);
  QmPointLight(const QmPointLight&) = default;
  QmPointLight& operator=(const QmPointLight& other);
  ~QmPointLight() override;

  int32_t GetLightType() const override { return 1; }
  QmLight* Clone() const override;

  double m_adLocation[3] = {0.0, 0.0, 0.0};
  double m_dConstantAttenuation = 0.0;
  double m_dLinearAttenuation = 0.0;
  double m_dQuadraticAttenuation = 0.0;
};

#pragma once
// QmDirectionalLight: a light from a direction with an intensity. Type id
// 1001633, PRC type 733.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmLight.h"

class QM_KERNEL_API QmDirectionalLight : public QmLight {
  QM_IDENTITY(QmDirectionalLight)

 public:
  // No colour, direction (0, 0, 0), intensity 1.0 (what streams without
  // an intensity mean).
  QmDirectionalLight() = default;
  QmDirectionalLight(uint32_t ambient, uint32_t diffuse, uint32_t specular, const double direction[3],
                     double intensity);
  QmDirectionalLight(const QmDirectionalLight&) = default;
  QmDirectionalLight& operator=(const QmDirectionalLight& other);
  ~QmDirectionalLight() override;

  int32_t GetLightType() const override { return 2; }
  QmLight* Clone() const override;

  double m_adDirection[3] = {0.0, 0.0, 0.0};
  double m_dIntensity = 1.0;
};

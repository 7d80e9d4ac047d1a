#include "graphic/QmPointLight.h"

QM_CHECK_IDENTITY(QmPointLight, QmLight);

QmPointLight::QmPointLight(uint32_t ambient, uint32_t diffuse, uint32_t specular, const double location[3],
                           double constant, double linear, double quadratic)
    : QmLight(ambient, diffuse, specular),
      m_dConstantAttenuation(constant),
      m_dLinearAttenuation(linear),
      m_dQuadraticAttenuation(quadratic) {
  if (location != nullptr)
    for (int i = 0; i < 3; ++i) m_adLocation[i] = location[i];
}

QmPointLight::~QmPointLight() = default;

QmPointLight& QmPointLight::operator=(const QmPointLight& other) {
  if (this == &other) return *this;
  QmLight::operator=(other);
  for (int i = 0; i < 3; ++i) m_adLocation[i] = other.m_adLocation[i];
  m_dConstantAttenuation = other.m_dConstantAttenuation;
  m_dLinearAttenuation = other.m_dLinearAttenuation;
  m_dQuadraticAttenuation = other.m_dQuadraticAttenuation;
  return *this;
}

QmLight* QmPointLight::Clone() const { return new QmPointLight(*this); }

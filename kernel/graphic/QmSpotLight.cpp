/*
 * Builds, assigns and clones spot lights, leaving the light and location state to the point-light
 * base.
 */
#include "graphic/QmSpotLight.h"

QM_CHECK_IDENTITY(QmSpotLight, QmPointLight);

QmSpotLight::QmSpotLight(uint32_t ambient, uint32_t diffuse, uint32_t specular, const double direction[3],
                         double fallOffAngle, double fallOffExponent)
    : m_dFallOffAngle(fallOffAngle), m_dFallOffExponent(fallOffExponent) {
  // The colours are inherited members, so they are set here and not in the initializer list.
  m_uiAmbient = ambient;
  m_uiDiffuse = diffuse;
  m_uiSpecular = specular;
  // A null direction keeps the default (0, 0, 0).
  if (direction != nullptr)
    for (int i = 0; i < 3; ++i) m_adDirection[i] = direction[i];
}

QmSpotLight::~QmSpotLight() = default;

QmSpotLight& QmSpotLight::operator=(const QmSpotLight& other) {
  if (this == &other) return *this;
  QmPointLight::operator=(other);
  for (int i = 0; i < 3; ++i) m_adDirection[i] = other.m_adDirection[i];
  m_dFallOffAngle = other.m_dFallOffAngle;
  m_dFallOffExponent = other.m_dFallOffExponent;
  return *this;
}

QmLight* QmSpotLight::Clone() const { return new QmSpotLight(*this); }

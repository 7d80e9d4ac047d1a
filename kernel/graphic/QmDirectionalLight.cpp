/*
 * Builds, assigns and clones a light that adds a direction and an intensity to the colours held by
 * QmLight.
 */
#include "graphic/QmDirectionalLight.h"

QM_CHECK_IDENTITY(QmDirectionalLight, QmLight);

QmDirectionalLight::QmDirectionalLight(uint32_t ambient, uint32_t diffuse, uint32_t specular,
                                       const double direction[3], double intensity)
    : QmLight(ambient, diffuse, specular), m_dIntensity(intensity) {
  // A null direction leaves the member at its initial (0, 0, 0).
  if (direction != nullptr)
    for (int i = 0; i < 3; ++i) m_adDirection[i] = direction[i];
}

QmDirectionalLight::~QmDirectionalLight() = default;

QmDirectionalLight& QmDirectionalLight::operator=(const QmDirectionalLight& other) {
  if (this == &other) return *this;
  QmLight::operator=(other);
  for (int i = 0; i < 3; ++i) m_adDirection[i] = other.m_adDirection[i];
  m_dIntensity = other.m_dIntensity;
  return *this;
}

// The caller receives a new object and must take ownership of it.
QmLight* QmDirectionalLight::Clone() const { return new QmDirectionalLight(*this); }

/*
 * Copies lights: assignment and Clone carry the QmPRCBase part together with the three colour
 * indices, so a copy keeps its identity.
 */
#include "graphic/QmLight.h"

QM_CHECK_IDENTITY(QmLight, QmPRCBase);

QmLight::~QmLight() = default;

QmLight& QmLight::operator=(const QmLight& other) {
  if (this == &other) return *this;
  QmPRCBase::operator=(other);
  m_uiAmbient = other.m_uiAmbient;
  m_uiDiffuse = other.m_uiDiffuse;
  m_uiSpecular = other.m_uiSpecular;
  return *this;
}

QmLight* QmLight::Clone() const { return new QmLight(*this); }

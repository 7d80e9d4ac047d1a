#include "markup/QmMarkupPosition2d.h"

QM_CHECK_IDENTITY(QmMarkupPosition2d, QmMarkupPosition);

QmMarkupPosition2d::QmMarkupPosition2d(const QmMarkupPosition2d& other)
    : QmMarkupPosition(other),
      m_bIsRelative(other.m_bIsRelative),
      m_pPlane(other.m_pPlane),
      m_dValue(other.m_dValue) {
  SetAdditionalData(nullptr);
  m_adPoint[0] = other.m_adPoint[0];
  m_adPoint[1] = other.m_adPoint[1];
  m_adOffset[0] = other.m_adOffset[0];
  m_adOffset[1] = other.m_adOffset[1];
}

QmMarkupPosition2d::~QmMarkupPosition2d() = default;

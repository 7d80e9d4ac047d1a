/*
 * Copies a position in a plane and works out its point in space from the plane's placement.
 */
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

uint32_t QmMarkupPosition2d::ComputePoint3d(QmgVector3d& point) const {
  if (!m_pPlane) return 0xFFFFFFFFu;
  const QmgAxis2Placement& p = m_pPlane->GetPlacement();
  // With origin (1, 0, 0), the standard axes, m_adPoint (2, 3) and m_dValue 4, the point is (3, 3,
  // 4). m_adOffset plays no part.
  point = p.m_origin + p.m_xAxis * m_adPoint[0] + p.m_yAxis * m_adPoint[1] + p.m_zAxis * m_dValue;
  return 0;
}

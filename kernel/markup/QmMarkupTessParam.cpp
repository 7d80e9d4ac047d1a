#include "markup/QmMarkupTessParam.h"

#include <cmath>

QmMarkupTessParam::~QmMarkupTessParam() = default;

namespace {

bool IsGiven(double value) { return std::isfinite(value) && value >= 0.0; }

}  // namespace

double QmMarkupTessParam::GetEffectiveUnitFactor() const {
  if (!std::isfinite(m_dUnitFactor) || m_dUnitFactor == 0.0) return 1.0;
  return m_dUnitFactor;
}

double QmMarkupTessParam::ScaleStandardLength(double value) const {
  return value * m_dSymbolFactor * m_dScale / GetEffectiveUnitFactor();
}

double QmMarkupTessParam::GetFlippedOverrun() const {
  return IsGiven(m_dStandardFlippedOverrun) ? ScaleStandardLength(m_dStandardFlippedOverrun) : 0.0;
}

double QmMarkupTessParam::GetSymbolZoneDim() const {
  return ScaleStandardLength(IsGiven(m_dStandardSymbolZoneDim) ? m_dStandardSymbolZoneDim : 1.2);
}

double QmMarkupTessParam::GetSymbolZoneSpace() const {
  return ScaleStandardLength(IsGiven(m_dStandardSymbolZoneSpace) ? m_dStandardSymbolZoneSpace : 0.9);
}

double QmMarkupTessParam::GetSymbolZoneExtRadius() const {
  return ScaleStandardLength(IsGiven(m_dStandardSymbolZoneExtRadius) ? m_dStandardSymbolZoneExtRadius : 2.1);
}

double QmMarkupTessParam::GetLeaderGap() const {
  if (!IsGiven(m_dStandardLeaderGap)) return 0.0;
  return m_dStandardLeaderGap * m_dTextFactor * m_dScale / GetEffectiveUnitFactor();
}

bool QmMarkupTessParam::GetStandardAnchorLeaderMode(int32_t& value) const {
  if (m_iStandardAnchorLeaderMode < 0) return false;
  value = m_iStandardAnchorLeaderMode;
  return true;
}

void QmMarkupTessParam::MapByStandard(double point[3]) const {
  const QmMatrix* m = GetStandardTransformation();
  if (m == nullptr) return;
  QmgVector3d out;
  m->TransformPoint(QmgVector3d(point[0], point[1], point[2]), out);
  point[0] = out.m_dX;
  point[1] = out.m_dY;
  point[2] = out.m_dZ;
}

/*
 * Adds a period to the linear parameter map. The period is stored in the own parameter and
 * converted on request, so it stays right when SetRange changes the scale.
 */
#include "qmkgeom/QmgPeriodicParam1d.h"

#include <cmath>

#include "qmkgeom/QmgTypeIds.h"

QmgPeriodicParam1d::~QmgPeriodicParam1d() = default;

uint32_t QmgPeriodicParam1d::GetType() const { return kQmgTypePeriodicParam1d; }
bool QmgPeriodicParam1d::IsKindOf(uint32_t type) const {
  return type == kQmgTypePeriodicParam1d || QmgParam1d::IsKindOf(type);
}
const char* QmgPeriodicParam1d::GetClassName() const { return "QmgPeriodicParam1d"; }
uint32_t QmgPeriodicParam1d::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypePeriodicParam1d) return 0;
  uint32_t d = QmgParam1d::GetKindOfDepth(type);
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgParam1d* QmgPeriodicParam1d::Clone() const {
  return new QmgPeriodicParam1d(m_interval, m_dScale, m_dOffset, m_dOwnPeriod);
}
double QmgPeriodicParam1d::GetPeriod() const {
  if (!(m_dOwnPeriod > 0.0) || m_dScale == 0.0 || !std::isfinite(m_dScale)) return 0.0;
  // The sign of the scale only reverses direction: an own period of 6 with scale -2 gives a period
  // of 3.
  return m_dOwnPeriod / std::fabs(m_dScale);
}

/*
 * Maps a parameter linearly and then, if there is a reference map, through that one as well;
 * without a reference the linear map stands alone.
 */
#include "qmkgeom/QmgReferenceParam1d.h"

#include <cmath>

#include "qmkgeom/QmgTypeIds.h"

QmgReferenceParam1d::~QmgReferenceParam1d() = default;

uint32_t QmgReferenceParam1d::GetType() const { return kQmgTypeReferenceParam1d; }
bool QmgReferenceParam1d::IsKindOf(uint32_t type) const {
  return type == kQmgTypeReferenceParam1d || QmgParam1d::IsKindOf(type);
}
const char* QmgReferenceParam1d::GetClassName() const { return "QmgReferenceParam1d"; }
uint32_t QmgReferenceParam1d::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeReferenceParam1d) return 0;
  uint32_t d = QmgParam1d::GetKindOfDepth(type);
  return d == kQmgNoKindDepth ? d : d + 1;
}
// The reference is cloned too, so the copy shares nothing with the original.
QmgParam1d* QmgReferenceParam1d::Clone() const {
  QmgParam1d* reference = m_reference ? m_reference->Clone() : nullptr;
  if (m_reference && reference == nullptr) return nullptr;
  return new QmgReferenceParam1d(m_interval, m_dScale, m_dOffset, reference);
}
double QmgReferenceParam1d::MapThrough(double t) const {
  double s = Map(t);
  return m_reference ? m_reference->Map(s) : s;
}
double QmgReferenceParam1d::GetPeriod() const {
  if (!m_reference || m_dScale == 0.0) return 0.0;
  double p = m_reference->GetPeriod();
  // The period is measured before the linear map: a reference period of 6 with a scale of -2 gives
  // 3.
  return p > 0.0 ? p / std::fabs(m_dScale) : 0.0;
}
// Undoes MapThrough, so the reference has to be unmapped first and the linear map second.
double QmgReferenceParam1d::FromOwn(double s) const {
  return Unmap(m_reference ? m_reference->Unmap(s) : s);
}
double QmgReferenceParam1d::GetOwnScale() const {
  return m_reference ? m_reference->GetScale() * m_dScale : m_dScale;
}

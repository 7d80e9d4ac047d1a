/*
 * Moves a hold from one coordinate system to another, keeping its flag in step with whether it
 * took a reference.
 */
#include "representation/QmPlacementHold.h"

#include "representation/QmCoordinateSystem.h"

void QmPlacementHold::Set(QmCoordinateSystem* coordinateSystem) {
  if (coordinateSystem == m_pCoordinateSystem) return;
  QmCoordinateSystem* old = m_pCoordinateSystem;
  // Saved because m_bCounted is overwritten before the old one is released.
  const bool oldCounted = m_bCounted;
  const uint32_t count = coordinateSystem != nullptr ? coordinateSystem->GetReferenceCount() : 0;
  m_bCounted = count != 0 && count != kQmgExclusiveCount;
  if (m_bCounted) coordinateSystem->AddReference();
  m_pCoordinateSystem = coordinateSystem;
  if (oldCounted) QmgCountedObject::Release(old);
}

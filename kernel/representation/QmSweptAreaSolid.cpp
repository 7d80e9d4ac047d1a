/*
 * Places the contours of a swept solid.
 */
#include "representation/QmSweptAreaSolid.h"

QM_CHECK_IDENTITY(QmSweptAreaSolid, QmCsgPrimitive);

QmSweptAreaSolid::~QmSweptAreaSolid() = default;

void QmSweptAreaSolid::TransformByPlacement(const QmTransformation3d& t) {
  const uint32_t count = m_apContours.GetCount();
  // A separate pass, so that a null at index 2 stops the call before contours 0 and 1 have moved.
  for (uint32_t i = 0; i < count; ++i) RequiredCsgMember(m_apContours.GetAt(i));
  for (uint32_t i = 0; i < count; ++i) PlaceRepresentationItem(*m_apContours.GetAt(i), t);
}

/*
 * Moves a cylinder by a placement; height and radius are left as they are.
 */
#include "representation/QmRightCircularCylinder.h"

QM_CHECK_IDENTITY(QmRightCircularCylinder, QmCsgPrimitive);

QmRightCircularCylinder::~QmRightCircularCylinder() = default;

void QmRightCircularCylinder::TransformByPlacement(const QmTransformation3d& t) {
  // Both members change only after both transforms have returned.
  QmgVector3d position = m_oPosition;
  QmgVector3d axis = m_oAxis;
  t.TransformVector(position, true);
  t.TransformVector(axis, false);
  m_oPosition = position;
  m_oAxis = axis;
}

/*
 * Placing the primitive passes the transformation on to its base surface, which must be present.
 */
#include "representation/QmProjectionPrimitive.h"

QM_CHECK_IDENTITY(QmProjectionPrimitive, QmCsgPrimitive);

QmProjectionPrimitive::~QmProjectionPrimitive() = default;

void QmProjectionPrimitive::TransformByPlacement(const QmTransformation3d& t) {
  PlaceRepresentationItem(RequiredCsgMember(m_pBaseSurface.Get()), t);
}

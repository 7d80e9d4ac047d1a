/*
 * Places a mirror by passing its plane, once RequiredCsgMember has let it through, to the shared
 * placement helper; construction leaves both base values zero.
 */
#include "representation/QmMirrorTransformationPrimitive.h"

QM_CHECK_IDENTITY(QmMirrorTransformationPrimitive, QmTransformationPrimitive);

QmMirrorTransformationPrimitive::QmMirrorTransformationPrimitive() : QmTransformationPrimitive(0, 0) {}

QmMirrorTransformationPrimitive::~QmMirrorTransformationPrimitive() = default;

void QmMirrorTransformationPrimitive::TransformByPlacement(const QmTransformation3d& t) {
  PlaceRepresentationItem(RequiredCsgMember(m_pMirrorPlane.Get()), t);
}

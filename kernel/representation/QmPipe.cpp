/*
 * Places a pipe by handing the placement on to its curve.
 */
#include "representation/QmPipe.h"

QM_CHECK_IDENTITY(QmPipe, QmCsgPrimitive);

QmPipe::~QmPipe() = default;

void QmPipe::TransformByPlacement(const QmTransformation3d& t) {
  PlaceRepresentationItem(RequiredCsgMember(m_pCurve.Get()), t);
}

#include "representation/QmMirrorTransformationPrimitive.h"

QM_CHECK_IDENTITY(QmMirrorTransformationPrimitive, QmTransformationPrimitive);

QmMirrorTransformationPrimitive::QmMirrorTransformationPrimitive() : QmTransformationPrimitive(0, 0) {}

QmMirrorTransformationPrimitive::~QmMirrorTransformationPrimitive() = default;

#include "view/QmAnnotationSet.h"

QM_CHECK_IDENTITY(QmAnnotationSet, QmAnnotationEntity);

QmAnnotationSet::~QmAnnotationSet() = default;

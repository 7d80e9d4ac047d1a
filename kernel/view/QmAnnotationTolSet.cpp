#include "view/QmAnnotationTolSet.h"

#include "core/QmCountedArrays.h"

QM_CHECK_IDENTITY(QmAnnotationTolSet, QmAnnotationSet);

QmAnnotationTolSet::~QmAnnotationTolSet() { ClearStringArray(m_asNames); }

#include "view/QmAnnotationViewSet.h"

QM_CHECK_IDENTITY(QmAnnotationViewSet, QmAnnotationSet);

QmAnnotationViewSet::~QmAnnotationViewSet() = default;

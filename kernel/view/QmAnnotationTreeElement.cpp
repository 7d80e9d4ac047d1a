#include "view/QmAnnotationTreeElement.h"

QM_CHECK_IDENTITY(QmAnnotationTreeElement, QmAnnotationEntity);

QmAnnotationTreeElement::~QmAnnotationTreeElement() = default;

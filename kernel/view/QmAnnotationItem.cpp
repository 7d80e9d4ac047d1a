#include "view/QmAnnotationItem.h"

QM_CHECK_IDENTITY(QmAnnotationItem, QmAnnotationEntity);

QmAnnotationItem::~QmAnnotationItem() = default;

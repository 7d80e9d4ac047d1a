#include "view/QmAnnotationEntity.h"

QM_CHECK_IDENTITY(QmAnnotationEntity, QmStep);

QmAnnotationEntity::~QmAnnotationEntity() = default;

#include "view/QmDrwEntity.h"

QM_CHECK_IDENTITY(QmDrwEntity, QmTopoItem);

QmDrwEntity::~QmDrwEntity() = default;

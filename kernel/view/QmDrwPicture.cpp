#include "view/QmDrwPicture.h"

QM_CHECK_IDENTITY(QmDrwPicture, QmDrwEntity);

QmDrwPicture::~QmDrwPicture() = default;

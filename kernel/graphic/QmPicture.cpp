#include "graphic/QmPicture.h"

QM_CHECK_IDENTITY(QmPicture, QmPRCBase);

QmPicture::~QmPicture() = default;

#include "graphic/QmTextureTransformation.h"

QM_CHECK_IDENTITY(QmTextureTransformation, QmMemoryManageableObject);

QmTextureTransformation::~QmTextureTransformation() = default;

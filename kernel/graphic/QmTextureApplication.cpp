#include "graphic/QmTextureApplication.h"

QM_CHECK_IDENTITY(QmTextureApplication, QmMaterial);

QmTextureApplication::~QmTextureApplication() = default;

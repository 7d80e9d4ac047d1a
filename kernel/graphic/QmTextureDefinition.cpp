#include "graphic/QmTextureDefinition.h"

QM_CHECK_IDENTITY(QmTextureDefinition, QmPRCBase);

QmTextureDefinition::~QmTextureDefinition() = default;

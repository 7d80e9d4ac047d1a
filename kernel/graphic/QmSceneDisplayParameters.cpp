#include "graphic/QmSceneDisplayParameters.h"

QM_CHECK_IDENTITY(QmSceneDisplayParameters, QmPRCBase);

QmSceneDisplayParameters::~QmSceneDisplayParameters() = default;

#include "normes/QmStandardGeneral.h"

QM_CHECK_IDENTITY(QmStandardGeneral, QmStandard);

QmStandardGeneral::~QmStandardGeneral() = default;

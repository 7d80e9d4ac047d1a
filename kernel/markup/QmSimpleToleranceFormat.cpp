#include "markup/QmSimpleToleranceFormat.h"

QM_CHECK_IDENTITY(QmSimpleToleranceFormat, QmToleranceFormat);

QmSimpleToleranceFormat::~QmSimpleToleranceFormat() = default;

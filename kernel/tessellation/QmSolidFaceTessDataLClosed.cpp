#include "tessellation/QmSolidFaceTessDataLClosed.h"

QM_CHECK_IDENTITY(QmSolidFaceTessDataLClosed, QmSolidFaceTessData);

QmSolidFaceTessDataLClosed::QmSolidFaceTessDataLClosed()
    : QmSolidFaceTessData(nullptr, 1, kNoStyle, kNoStyle) {}

QmSolidFaceTessDataLClosed::~QmSolidFaceTessDataLClosed() = default;

#include "tessellation/anytessdata/QmStoredWTessData.h"

QM_CHECK_IDENTITY(QmStoredWTessData, QmStoredTessData);
QM_CHECK_IDENTITY(QmStoredWCalcTessData, QmStoredWTessData);
QM_CHECK_IDENTITY(QmStoredWRawTessData, QmStoredWTessData);
QM_CHECK_IDENTITY(QmStoredW2DTessData, QmStoredTessData);

QmStoredWTessData::~QmStoredWTessData() = default;
QmStoredWCalcTessData::~QmStoredWCalcTessData() = default;
QmStoredWRawTessData::~QmStoredWRawTessData() = default;
QmStoredW2DTessData::~QmStoredW2DTessData() = default;

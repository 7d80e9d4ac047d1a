#include "tessellation/anytessdata/QmStoredSTessData.h"

QM_CHECK_IDENTITY(QmStoredSTessData, QmStoredTessData);
QM_CHECK_IDENTITY(QmStoredSRawTessData, QmStoredSTessData);
QM_CHECK_IDENTITY(QmStoredSRawTessDataPolyFace, QmStoredSRawTessData);
QM_CHECK_IDENTITY(QmStoredSCalcTessData, QmStoredSTessData);
QM_CHECK_IDENTITY(QmSCalcTessData, QmStoredSCalcTessData);
QM_CHECK_IDENTITY(QmCalcArrayOfSolidFaceTessData, QmSCalcTessData);
QM_CHECK_IDENTITY(QmStoredArrayOfSolidFaceTessData, QmStoredSCalcTessData);
QM_CHECK_IDENTITY(QmStoredArrayOfSolidFaceTessDataPolyFace, QmStoredArrayOfSolidFaceTessData);

QmStoredSTessData::QmStoredSTessData() { m_usState = kDefaultState; }
QmStoredSTessData::~QmStoredSTessData() = default;

QmStoredSRawTessData::QmStoredSRawTessData() { m_usState = kDefaultState; }
QmStoredSRawTessData::~QmStoredSRawTessData() = default;

QmStoredSRawTessDataPolyFace::~QmStoredSRawTessDataPolyFace() = default;
QmStoredSCalcTessData::~QmStoredSCalcTessData() = default;
QmSCalcTessData::~QmSCalcTessData() = default;
QmCalcArrayOfSolidFaceTessData::~QmCalcArrayOfSolidFaceTessData() = default;
QmStoredArrayOfSolidFaceTessData::~QmStoredArrayOfSolidFaceTessData() = default;
QmStoredArrayOfSolidFaceTessDataPolyFace::~QmStoredArrayOfSolidFaceTessDataPolyFace() = default;

QmStoredFaceTessData* QmStoredSRawTessData::GetFace(uint32_t) { return &m_oFace; }

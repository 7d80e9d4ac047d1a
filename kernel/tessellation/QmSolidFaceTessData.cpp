#include "tessellation/QmSolidFaceTessData.h"

#include "tessellation/QmPoolOfPoints.h"

QM_CHECK_IDENTITY(QmSolidFaceTessData, QmTessData);

QmSolidFaceTessData::QmSolidFaceTessData() = default;

QmSolidFaceTessData::QmSolidFaceTessData(QmPoolOfPoints* pool, uint8_t flags, uint16_t style,
                                         uint16_t backStyle)
    : m_ucFlags(flags), m_usStyle(style), m_usBackStyle(backStyle) {
  SetPoolOfPoints(pool);
}

QmSolidFaceTessData::~QmSolidFaceTessData() = default;

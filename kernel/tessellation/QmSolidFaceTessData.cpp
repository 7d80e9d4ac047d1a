#include "tessellation/QmSolidFaceTessData.h"

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmPoolOfPoints.h"

QM_CHECK_IDENTITY(QmSolidFaceTessData, QmTessData);

QmSolidFaceTessData::QmSolidFaceTessData() = default;

QmSolidFaceTessData::QmSolidFaceTessData(QmPoolOfPoints* pool, uint8_t flags, uint16_t style,
                                         uint16_t backStyle)
    : m_ucFlags(flags), m_usStyle(style), m_usBackStyle(backStyle) {
  SetPoolOfPoints(pool);
}

QmSolidFaceTessData::~QmSolidFaceTessData() = default;

uint32_t QmSolidFaceTessData::GetStyleIndexes(QmTArray<uint16_t>& out) const {
  out.m_uiCount = 0;
  if (m_usStyle != kNoStyle) out.Append(m_usStyle);
  return 0;
}

int32_t QmSolidFaceTessData::GetLoopIndex(uint32_t position) const {
  if (position >= m_aLoopIndexes.GetCount()) ThrowStrongAssertFailed();
  return m_aLoopIndexes[position];
}

#include "tessellation/QmSolidFaceTessDataLClosed.h"

QM_CHECK_IDENTITY(QmSolidFaceTessDataLClosed, QmSolidFaceTessData);

QmSolidFaceTessDataLClosed::QmSolidFaceTessDataLClosed()
    : QmSolidFaceTessData(nullptr, 1, kNoStyle, kNoStyle) {}

QmSolidFaceTessDataLClosed::~QmSolidFaceTessDataLClosed() = default;

uint32_t QmSolidFaceTessDataLClosed::GetStyleIndexes(QmTArray<uint16_t>& out) const {
  out = m_aStyleIndexes;
  return 0;
}

#include "tessellation/QmSolidFaceTessDataLClosed.h"

#include "core/QmCountedPtrLists.h"

QM_CHECK_IDENTITY(QmSolidFaceTessDataLClosed, QmSolidFaceTessData);

QmSolidFaceTessDataLClosed::QmSolidFaceTessDataLClosed()
    : QmSolidFaceTessData(nullptr, 1, kNoStyle, kNoStyle) {}

QmSolidFaceTessDataLClosed::~QmSolidFaceTessDataLClosed() { ClearCountedPtrArray(m_aClosingStripeSets); }

uint32_t QmSolidFaceTessDataLClosed::GetStyleIndexes(QmTArray<uint16_t>& out) const {
  out = m_aStyleIndexes;
  return 0;
}

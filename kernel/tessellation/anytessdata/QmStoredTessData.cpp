/*
 * Manages a stored tessellation's hold on its counted coordinate array and answers queries from
 * its state bits. Writers reach the array through GetCoordinatesForWrite, which creates the holder
 * on first use, while ShareCoordinates replaces or drops the holder and keeps the owner counts
 * right. Conversion from a surface tessellation settles the recalculation bit first, then
 * TakeCoordinates moves the buffer over and derives the remaining bits.
 */
#include "tessellation/anytessdata/QmStoredTessData.h"

#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"

QM_CHECK_IDENTITY(QmStoredTessData, QmAnyTessData);

QmStoredTessData::~QmStoredTessData() { ShareCoordinates(nullptr); }

QmTArray<float>& QmStoredTessData::GetCoordinatesForWrite() {
  if (m_pCoordinates == nullptr) m_pCoordinates = QmSharedFloatArray::Create();
  return m_pCoordinates->m_aValues;
}

void QmStoredTessData::ShareCoordinates(QmSharedFloatArray* holder) {
  // Passing the holder already held, or null when there is none, must leave the owner count as it
  // is.
  if (holder == m_pCoordinates) return;
  if (holder != nullptr) holder->AddOwner();
  if (m_pCoordinates != nullptr) m_pCoordinates->Release();
  m_pCoordinates = holder;
}

float* QmStoredTessData::GetCoordinates() { return GetCoordinatesForWrite().GetData(); }

uint32_t QmStoredTessData::GetNumberOfCoordinates() const {
  // Counts floats, not points: four points give 12, and GetMemorySize then gives 48 bytes.
  return m_pCoordinates == nullptr ? 0 : m_pCoordinates->m_aValues.GetCount();
}

uint32_t QmStoredTessData::GetVertexColorMode() const {
  return (m_usState & (kQmStoredSomeVertexColors | kQmStoredAllVertexColors)) != 0 ? 769 : 768;
}

bool QmStoredTessData::HasVertexColors(bool* onAllFaces) const {
  if (onAllFaces != nullptr) *onAllFaces = (m_usState & kQmStoredAllVertexColors) != 0;
  return (m_usState & (kQmStoredSomeVertexColors | kQmStoredAllVertexColors)) != 0;
}

uint32_t QmStoredTessData::GetMemorySize() const { return 4 * GetNumberOfCoordinates(); }

int32_t QmStoredTessData::TakeCoordinates(QmBaseTessData& source) {
  QmTArray<float>& coordinates = GetCoordinatesForWrite();
  if (source.m_pCoordinates != nullptr) QmMoveArrayStorage(coordinates, source.m_pCoordinates->m_aValues);
  SetCompressed((source.m_usFlags & 0x80) != 0);
  uint32_t faces = 0;
  source.GetFaceTessDataArray(faces);
  // A source without flag 0x01 and with 3 face records sets the bit; with a single record the bit
  // stays as it was.
  if ((source.m_usFlags & 0x01) == 0 && faces > 1) m_usState = static_cast<uint16_t>(m_usState | kQmStoredNoFaces);
  if ((source.m_usFlags & 0x04) == 0)
    m_usState = static_cast<uint16_t>(m_usState | kQmStoredNoLoops);
  else
    m_usState = static_cast<uint16_t>(m_usState & ~kQmStoredNoLoops);
  return 0;
}

int32_t QmStoredTessData::FromBaseTessData(Qm3DTessData& source) {
  if (source.m_ucMustRecalculateNormals != 0)
    m_usState = static_cast<uint16_t>(m_usState | kQmStoredRecalculateNormals);
  else
    m_usState = static_cast<uint16_t>(m_usState & ~kQmStoredRecalculateNormals);
  return TakeCoordinates(source);
}

/*
 * Manages a byte buffer that may be owned or merely referred to. Both setters and the assignment
 * go through Keep, the one place that replaces the buffer.
 */
#include "feature/QmGenericFeatureTypeData.h"

#include "qmkgeom/QmKGeomMemory.h"

QmGenericFeatureTypeData::QmGenericFeatureTypeData(const QmGenericFeatureTypeData& other)
    : QmgMemoryObject(other),
      m_bIsValid(other.m_bIsValid),
      m_uiType(other.m_uiType),
      m_uiData(other.m_uiData),
      m_pBuffer(other.m_pBuffer),
      m_uiBufferSize(other.m_uiBufferSize) {}

QmGenericFeatureTypeData& QmGenericFeatureTypeData::operator=(const QmGenericFeatureTypeData& other) {
  if (this == &other) return *this;
  m_bIsValid = other.m_bIsValid;
  m_uiType = other.m_uiType;
  m_uiData = other.m_uiData;
  // The source keeps its ownership, so its buffer must outlive this object's use of it.
  Keep(other.m_pBuffer, other.m_uiBufferSize, false);
  return *this;
}

QmGenericFeatureTypeData::~QmGenericFeatureTypeData() {
  if (m_bOwnsBuffer) QmKGeomFree(m_pBuffer);
}

void QmGenericFeatureTypeData::Keep(uint8_t* bytes, uint32_t size, bool owned) {
  // Passing the current buffer again changes only the size: nothing is freed and the ownership
  // flag stays as it was.
  if (bytes != m_pBuffer) {
    if (m_bOwnsBuffer) QmKGeomFree(m_pBuffer);
    m_pBuffer = bytes;
    m_bOwnsBuffer = owned;
  }
  m_uiBufferSize = size;
}

void QmGenericFeatureTypeData::SetOwnedBuffer(uint8_t* bytes, uint32_t size) { Keep(bytes, size, true); }
void QmGenericFeatureTypeData::SetBuffer(uint8_t* bytes, uint32_t size) { Keep(bytes, size, false); }

/*
 * Attaches an optional array of extra data items, looked up by kind, to a counted object. The
 * array is created on the first add, and its replacement and release both go through
 * SetAdditionalData, which takes ownership of the pointer given.
 */
#include "qmkgeom/QmgObjectWithAdditionalData.h"

#include "qmkgeom/QmKGeomTrace.h"

QmgObjectWithAdditionalData::QmgObjectWithAdditionalData(const QmgObjectWithAdditionalData& other)
    : QmgCountedObjectWithType(other) {
  if (other.m_pAdditionalData != nullptr) m_pAdditionalData = other.m_pAdditionalData->Clone();
}

QmgObjectWithAdditionalData& QmgObjectWithAdditionalData::operator=(const QmgObjectWithAdditionalData& other) {
  if (this == &other) return *this;
  // The clone is made before the old array goes, so the two objects never share one.
  QmgArrayOfAdditionalData* copy = other.m_pAdditionalData ? other.m_pAdditionalData->Clone() : nullptr;
  SetAdditionalData(copy);
  return *this;
}

QmgObjectWithAdditionalData::~QmgObjectWithAdditionalData() { SetAdditionalData(nullptr); }

uint32_t QmgObjectWithAdditionalData::AddAdditionalData(QmgAdditionalData* item) {
  if (item == nullptr) {
    QmKGeomTraceError(200, u"qmkgeom/objectwithadditionaldata", __LINE__, 0);
    return 200;
  }
  if (m_pAdditionalData == nullptr) {
    m_pAdditionalData = new QmgArrayOfAdditionalData;
    if (m_pAdditionalData == nullptr) {
      QmKGeomTraceError(200, u"qmkgeom/objectwithadditionaldata", __LINE__, 0);
      return 200;
    }
  }
  if (!m_pAdditionalData->Add(item)) {
    QmKGeomTraceError(200, u"qmkgeom/objectwithadditionaldata", __LINE__, 0);
    return 200;
  }
  return 0;
}

QmgCountedPtr<QmgAdditionalData> QmgObjectWithAdditionalData::FindAdditionalData(uint32_t kind) const {
  if (m_pAdditionalData == nullptr) return {};
  return QmgCountedPtr<QmgAdditionalData>(m_pAdditionalData->Find(kind));
}

uint32_t QmgObjectWithAdditionalData::FindAdditionalDataPointer(uint32_t kind) const {
  return m_pAdditionalData ? m_pAdditionalData->FindIndex(kind) : kQmgNotFound;
}

uint32_t QmgObjectWithAdditionalData::RemoveAdditionalData(uint32_t kind) {
  uint32_t i = FindAdditionalDataPointer(kind);
  // No array and no match give the same result, so m_pAdditionalData is non-null past this test.
  if (i == kQmgNotFound) return kQmgNotFound;
  m_pAdditionalData->RemoveAt(i);
  return 0;
}

void QmgObjectWithAdditionalData::SetAdditionalData(QmgArrayOfAdditionalData* array, int32_t) {
  // Setting the current array again must do nothing, or the delete below would free the array
  // still in use.
  if (array == m_pAdditionalData) return;
  QmgArrayOfAdditionalData* old = m_pAdditionalData;
  m_pAdditionalData = array;
  delete old;
}

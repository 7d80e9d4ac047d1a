/*
 * Manages the text atom's list as a hand-allocated block that copying and destruction also go
 * through, keeping an absent list distinct from an empty one.
 */
#include "feature/QmFeatureAtomString.h"

#include "core/QmCountedArrays.h"

QM_CHECK_IDENTITY(QmFeatureAtomString, QmFeatureAtom);

QmFeatureAtomString::QmFeatureAtomString() { m_sValue = QmString(u""); }

QmFeatureAtomString::~QmFeatureAtomString() { ClearStringArray(m_asValues); }

QmFeatureAtomString::QmFeatureAtomString(const QmFeatureAtomString& other)
    : QmFeatureAtom(other), m_sValue(other.m_sValue) {
  SetValues(other.m_asValues.m_pData, other.m_asValues.m_uiCount, other.m_asValues.m_pData != nullptr);
}

void QmFeatureAtomString::SetValues(const QmString* texts, uint32_t count, bool present) {
  ClearStringArray(m_asValues);
  if (!present) return;
  // A present list of count 0 still gets a block of capacity 1, since a null m_pData would read as
  // absent.
  const uint32_t capacity = count != 0 ? count : 1;
  m_asValues.m_pData = NewStringBlock(capacity);
  m_asValues.m_uiCapacity = capacity;
  for (uint32_t i = 0; i < count; ++i) m_asValues.m_pData[i] = texts[i];
  m_asValues.m_uiCount = count;
}

/*
 * Builds typed values one at a time, appends them to the attribute's list, and compares attributes
 * by title and then by values.
 */
#include "core/QmModellerAttribute.h"

QM_CHECK_IDENTITY(QmModellerAttribute, QmAttributeEntry);

QmModellerAttribute::~QmModellerAttribute() = default;

void QmModellerAttribute::AddInteger(int32_t value) {
  QmSingleModellerAttribute single;
  single.SetInteger(value);
  m_aValues.Append(single);
}

void QmModellerAttribute::AddReal(double value, const uint16_t* unit) {
  QmSingleModellerAttribute single;
  single.SetReal(value);
  // A null unit skips this call, so the value stays as SetReal left it.
  if (unit != nullptr) single.SetUnit(*unit);
  m_aValues.Append(single);
}

void QmModellerAttribute::AddString(const char* utf8) {
  QmSingleModellerAttribute single;
  single.SetString(utf8);
  m_aValues.Append(single);
}

void QmModellerAttribute::AddTime(uint32_t value, uint8_t) {
  QmSingleModellerAttribute single;
  single.SetTime(value);
  m_aValues.Append(single);
}

bool QmModellerAttribute::operator==(const QmModellerAttribute& other) const {
  if (this == &other) return true;
  // Equal counts make each index below valid in both lists. Order matters: the values 1, 2 do not
  // equal 2, 1.
  if (!HasSameTitle(other) || m_aValues.GetCount() != other.m_aValues.GetCount()) return false;
  for (uint32_t i = 0; i < m_aValues.GetCount(); ++i)
    if (m_aValues[i] != other.m_aValues[i]) return false;
  return true;
}

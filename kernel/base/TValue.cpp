/*
 * Manages the string case of the tagged value: each string payload is a heap block with one owning
 * TValue, duplicated on copy and freed by the destructor.
 */
#include "base/TValue.h"

#include <utility>

TValue::TValue(const std::string& value) : m_uiType(kString) {
  m_uPayload.pString = new std::string(value);
}

TValue::TValue(const char* value) : m_uiType(kString) {
  m_uPayload.pString = new std::string(value != nullptr ? value : "");
}

TValue::TValue(const TValue& other) : m_uiType(other.m_uiType), m_uPayload(other.m_uPayload) {
  if (m_uiType == kString) m_uPayload.pString = new std::string(*other.m_uPayload.pString);
}

TValue& TValue::operator=(const TValue& other) {
  if (this != &other) {
    // Copying first means a failed allocation leaves this value unchanged; the old payload is
    // freed with the temporary.
    TValue copy(other);
    std::swap(m_uiType, copy.m_uiType);
    std::swap(m_uPayload, copy.m_uPayload);
  }
  return *this;
}

TValue::~TValue() {
  if (m_uiType == kString) delete m_uPayload.pString;
}

const std::string& TValue::GetString() const {
  static const std::string kEmpty;
  return m_uiType == kString ? *m_uPayload.pString : kEmpty;
}

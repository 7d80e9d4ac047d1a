/*
 * Keeps one tagged value in a union and owns the heap copy of its text, so the type tag decides
 * whether the slot holds a pointer to free. The integer, real and time setters free the old string
 * while the tag still says string, then fill the slot and change the tag last. Unit indices are
 * checked against a count obtained through a function pointer that the session registers.
 */
#include "core/QmSingleModellerAttribute.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

QmSessionUnitCountFunction g_pfnSessionUnitCount = nullptr;

// Allocates with malloc to match the free in FreeString. A failed allocation throws, so a null
// result means only that the input was null.
char* DuplicateUtf8(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t bytes = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(bytes));
  if (copy == nullptr) throw std::bad_alloc();
  std::memcpy(copy, text, bytes);
  return copy;
}

}  // namespace

QM_CHECK_BASE_IDENTITY(QmSingleModellerAttribute, QmSingleModellerAttribute, QmAttributeEntry);

void SetSessionUnitCountFunction(QmSessionUnitCountFunction function) { g_pfnSessionUnitCount = function; }

QmSessionUnitCountFunction GetSessionUnitCountFunction() { return g_pfnSessionUnitCount; }

QmSingleModellerAttribute::QmSingleModellerAttribute(const char* utf8) {
  m_iType = kQmAttributeString;
  m_uValue.pString = DuplicateUtf8(utf8);
}

QmSingleModellerAttribute::QmSingleModellerAttribute(const QmSingleModellerAttribute& other)
    : QmAttributeEntry(other), m_iType(other.m_iType), m_uValue(other.m_uValue), m_usUnit(other.m_usUnit) {
  // The initialiser list copied the pointer itself; without a duplicate both objects would free
  // the same buffer.
  if (m_iType == kQmAttributeString) m_uValue.pString = DuplicateUtf8(other.m_uValue.pString);
}

QmSingleModellerAttribute& QmSingleModellerAttribute::operator=(const QmSingleModellerAttribute& other) {
  if (this == &other) return *this;
  // Duplicated before anything here changes, so a failed allocation leaves the old value whole.
  char* copy = other.m_iType == kQmAttributeString ? DuplicateUtf8(other.m_uValue.pString) : nullptr;
  QmAttributeEntry::operator=(other);
  FreeString();
  m_iType = other.m_iType;
  m_uValue = other.m_uValue;
  if (m_iType == kQmAttributeString) m_uValue.pString = copy;
  SetUnit(other.m_usUnit);
  return *this;
}

QmSingleModellerAttribute::~QmSingleModellerAttribute() { FreeString(); }

void QmSingleModellerAttribute::FreeString() {
  if (m_iType == kQmAttributeString) {
    std::free(m_uValue.pString);
    m_uValue.pString = nullptr;
  }
}

void QmSingleModellerAttribute::SetInteger(int32_t value) {
  FreeString();
  // The integer fills only 4 of the 8 bytes; clearing first keeps old bits out of GetRawValue.
  m_uValue.uiRaw = 0;
  m_uValue.iInteger = value;
  m_iType = kQmAttributeInteger;
}

void QmSingleModellerAttribute::SetReal(double value) {
  FreeString();
  m_uValue.uiRaw = 0;
  m_uValue.dReal = value;
  m_iType = kQmAttributeReal;
}

void QmSingleModellerAttribute::SetTime(uint32_t value) {
  FreeString();
  m_uValue.uiRaw = 0;
  m_uValue.uiTime = value;
  m_iType = kQmAttributeTime;
}

void QmSingleModellerAttribute::SetString(const char* utf8) {
  if (m_iType == kQmAttributeString && utf8 == m_uValue.pString) return;
  // Copied before the old buffer is freed, because the text may point into the middle of that
  // buffer.
  char* copy = DuplicateUtf8(utf8);
  FreeString();
  m_uValue.uiRaw = 0;
  m_uValue.pString = copy;
  m_iType = kQmAttributeString;
}

void QmSingleModellerAttribute::SetRawValue(uint64_t raw) {
  // A string held so far would be lost behind the raw bits.
  FreeString();
  m_uValue.uiRaw = raw;
}

void QmSingleModellerAttribute::SetUnit(uint16_t index) {
  // A missing function counts as -1, like a missing session. With a count of 3, indices 0 to 2 are
  // kept and 3 becomes 0xFFFF.
  const int64_t count = g_pfnSessionUnitCount ? g_pfnSessionUnitCount() : -1;
  m_usUnit = (count >= 0 && index < count) ? index : kQmNoUnit;
}

bool QmSingleModellerAttribute::operator==(const QmSingleModellerAttribute& other) const {
  if (!HasSameTitle(other) || m_iType != other.m_iType) return false;
  switch (m_iType) {
    case kQmAttributeInteger:
      return m_uValue.iInteger == other.m_uValue.iInteger;
    case kQmAttributeTime:
      return m_uValue.uiTime == other.m_uValue.uiTime;
    case kQmAttributeReal:
      return m_uValue.dReal == other.m_uValue.dReal;  // NaN is never equal
    case kQmAttributeString: {
      const char* a = m_uValue.pString;
      const char* b = other.m_uValue.pString;
      // strcmp needs two real strings; with a null on either side, only two nulls are equal.
      if (a == nullptr || b == nullptr) return a == b;
      return std::strcmp(a, b) == 0;
    }
    default:
      return true;
  }
}

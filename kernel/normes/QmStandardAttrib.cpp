#include "normes/QmStandardAttrib.h"

#include "normes/QmStandard.h"

QM_CHECK_IDENTITY(QmStandardAttrib, QmgCountedObjectWithType);
QM_CHECK_IDENTITY(QmStandardAttribWithName, QmStandardAttrib);
QM_CHECK_IDENTITY(QmStandardAttribDouble, QmStandardAttribWithName);
QM_CHECK_IDENTITY(QmStandardAttribFloat, QmStandardAttribWithName);
QM_CHECK_IDENTITY(QmStandardAttribInt, QmStandardAttribWithName);
QM_CHECK_IDENTITY(QmStandardAttribUInt, QmStandardAttribWithName);
QM_CHECK_IDENTITY(QmStandardAttribString, QmStandardAttribWithName);
QM_CHECK_IDENTITY(QmStandardAttribADouble, QmStandardAttribWithName);
QM_CHECK_IDENTITY(QmStandardAttribAInt, QmStandardAttribWithName);

namespace {

// Element by element, a NaN never equal.
template <class T>
bool SameArrays(const QmTArray<T>& a, const QmTArray<T>& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (uint32_t i = 0; i < a.GetCount(); ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

}  // namespace

// Each destructor releases its own members (strings, arrays) by their own
// destructors, last declared first, before the base part goes.
QmStandardAttrib::~QmStandardAttrib() = default;
QmStandardAttribWithName::~QmStandardAttribWithName() = default;
QmStandardAttribDouble::~QmStandardAttribDouble() = default;
QmStandardAttribFloat::~QmStandardAttribFloat() = default;
QmStandardAttribInt::~QmStandardAttribInt() = default;
QmStandardAttribUInt::~QmStandardAttribUInt() = default;
QmStandardAttribString::~QmStandardAttribString() = default;
QmStandardAttribADouble::~QmStandardAttribADouble() = default;
QmStandardAttribAInt::~QmStandardAttribAInt() = default;

bool QmStandardAttrib::IsSame(const QmStandardAttrib* other) const {
  return other != nullptr && other->GetType() == GetType();
}

bool QmStandardAttribWithName::IsSame(const QmStandardAttrib* other) const {
  return QmStandardAttrib::IsSame(other) &&
         QmStandard::NamesEqual(&m_sName, &static_cast<const QmStandardAttribWithName*>(other)->m_sName);
}

bool QmStandardAttribDouble::IsSame(const QmStandardAttrib* other) const {
  return QmStandardAttribWithName::IsSame(other) &&
         m_dValue == static_cast<const QmStandardAttribDouble*>(other)->m_dValue;
}

bool QmStandardAttribFloat::IsSame(const QmStandardAttrib* other) const {
  return QmStandardAttribWithName::IsSame(other) &&
         m_fValue == static_cast<const QmStandardAttribFloat*>(other)->m_fValue;
}

bool QmStandardAttribInt::IsSame(const QmStandardAttrib* other) const {
  return QmStandardAttribWithName::IsSame(other) &&
         m_iValue == static_cast<const QmStandardAttribInt*>(other)->m_iValue;
}

bool QmStandardAttribUInt::IsSame(const QmStandardAttrib* other) const {
  return QmStandardAttribWithName::IsSame(other) &&
         m_uiValue == static_cast<const QmStandardAttribUInt*>(other)->m_uiValue;
}

bool QmStandardAttribString::IsSame(const QmStandardAttrib* other) const {
  return QmStandardAttribWithName::IsSame(other) &&
         QmStandard::NamesEqual(&m_sValue, &static_cast<const QmStandardAttribString*>(other)->m_sValue);
}

bool QmStandardAttribADouble::IsSame(const QmStandardAttrib* other) const {
  return QmStandardAttribWithName::IsSame(other) &&
         SameArrays(m_adValues, static_cast<const QmStandardAttribADouble*>(other)->m_adValues);
}

bool QmStandardAttribAInt::IsSame(const QmStandardAttrib* other) const {
  return QmStandardAttribWithName::IsSame(other) &&
         SameArrays(m_aiValues, static_cast<const QmStandardAttribAInt*>(other)->m_aiValues);
}

/*
 * Defines how a dimension value is duplicated: numbers and texts field by field, both formats by
 * shared reference, and the nested value as a new object.
 */
#include "markup/QmDimValue.h"

QM_CHECK_IDENTITY(QmDimValue, QmMemoryManageableObject);

// A field added to the class must be listed here too, or copies keep its default.
QmDimValue::QmDimValue(const QmDimValue& other)
    : QmMemoryManageableObject(other),
      m_iValueCode(other.m_iValueCode),
      m_ucValueFlag(other.m_ucValueFlag),
      m_dValue(other.m_dValue),
      m_oOptionalReal(other.m_oOptionalReal),
      m_sMainText(other.m_sMainText),
      m_dFirstReal(other.m_dFirstReal),
      m_dSecondReal(other.m_dSecondReal),
      m_sFirstString(other.m_sFirstString),
      m_sSecondString(other.m_sSecondString),
      m_usValueWord(other.m_usValueWord),
      m_pValueFormat(other.m_pValueFormat),
      m_pToleranceFormat(other.m_pToleranceFormat),
      m_usSecondWord(other.m_usSecondWord),
      m_dTrailingReal(other.m_dTrailingReal) {
  for (int i = 0; i < 4; ++i) m_asTexts[i] = other.m_asTexts[i];
  // Calls this constructor again, so nested values are duplicated down to the innermost.
  if (other.m_pNestedValue) m_pNestedValue.Adopt(new QmDimValue(*other.m_pNestedValue.Get()));
}

QmDimValue::~QmDimValue() = default;

/*
 * Copies a size value field by field and duplicates the inner value, so that source and copy do
 * not share it; a missing one stays null.
 */
#include "markup/QmToleranceSizeValue.h"

QM_CHECK_IDENTITY(QmToleranceSizeValue, QmDimValue);

QmToleranceSizeValue::QmToleranceSizeValue(const QmToleranceSizeValue& other)
    : QmDimValue(other),
      m_uiSizeCode(other.m_uiSizeCode),
      m_dSizeReal(other.m_dSizeReal),
      m_sSizeText(other.m_sSizeText),
      m_uiClosingCode(other.m_uiClosingCode) {
  if (other.m_pInnerValue) m_pInnerValue = new QmDimValue(*other.m_pInnerValue);
}

QmToleranceSizeValue::~QmToleranceSizeValue() = default;

/*
 * Deep-copies a size tolerance: each value is duplicated in order, and a null slot stays null so
 * that the indices still match.
 */
#include "markup/QmToleranceSize.h"

QM_CHECK_IDENTITY(QmToleranceSize, QmTolerance);

QmToleranceSize::QmToleranceSize(const QmToleranceSize& other) : QmTolerance(other) {
  for (uint32_t i = 0; i < other.m_apValues.GetCount(); ++i) {
    const QmToleranceSizeValue* value = other.m_apValues.GetAt(i);
    m_apValues.Append(value != nullptr ? new QmToleranceSizeValue(*value) : nullptr);
  }
}

QmToleranceSize::~QmToleranceSize() = default;

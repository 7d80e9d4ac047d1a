/*
 * Copies a per-unit tolerance, sharing m_pValue but duplicating the unit value, and frees the raw
 * block on destruction.
 */
#include "markup/QmDrwTolerancePerUnit.h"

#include "base/CheckedAllocation.h"

QM_CHECK_IDENTITY(QmDrwTolerancePerUnit, QmMemoryManageableObject);

// m_pData is left null in the copy, so the block keeps a single owner.
QmDrwTolerancePerUnit::QmDrwTolerancePerUnit(const QmDrwTolerancePerUnit& other)
    : QmMemoryManageableObject(other),
      m_pValue(other.m_pValue),
      m_dUnitReal(other.m_dUnitReal),
      m_oOptionalReal(other.m_oOptionalReal) {
  if (other.m_pUnitValue) m_pUnitValue = new QmDrwValue(*other.m_pUnitValue);
}

QmDrwTolerancePerUnit::~QmDrwTolerancePerUnit() {
  SafeFree(m_pData);
  m_pData = nullptr;
}

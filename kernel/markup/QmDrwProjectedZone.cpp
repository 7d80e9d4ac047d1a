/*
 * Copies a projected zone without its raw data block, and frees that block on destruction.
 */
#include "markup/QmDrwProjectedZone.h"

#include "base/CheckedAllocation.h"

QM_CHECK_IDENTITY(QmDrwProjectedZone, QmMemoryManageableObject);

// m_pData stays null in the copy, because two owners of one block would free it twice.
QmDrwProjectedZone::QmDrwProjectedZone(const QmDrwProjectedZone& other)
    : QmMemoryManageableObject(other),
      m_sText(other.m_sText),
      m_dValue(other.m_dValue),
      m_ucFlag(other.m_ucFlag),
      m_oOptionalReal(other.m_oOptionalReal) {}

QmDrwProjectedZone::~QmDrwProjectedZone() {
  SafeFree(m_pData);
  m_pData = nullptr;
}

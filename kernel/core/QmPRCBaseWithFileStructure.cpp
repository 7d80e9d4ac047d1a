/*
 * Assigns an entity together with the four words of its file-structure identifier; the base
 * assignment runs first and deals with fathers, data and name.
 */
#include "core/QmPRCBaseWithFileStructure.h"

QM_CHECK_BASE_IDENTITY(QmPRCBaseWithFileStructure, QmPRCBaseWithFileStructure, QmPRCBase);

QmPRCBaseWithFileStructure& QmPRCBaseWithFileStructure::operator=(const QmPRCBaseWithFileStructure& other) {
  if (this == &other) return *this;
  QmPRCBase::operator=(other);
  for (int i = 0; i < 4; ++i) m_auiFileStructureId[i] = other.m_auiFileStructureId[i];
  return *this;
}

QmPRCBaseWithFileStructure::~QmPRCBaseWithFileStructure() = default;

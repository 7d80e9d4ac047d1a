/*
 * Keeps type numbers without duplicates: Add searches first and answers true for one already held.
 */
#include "qmkgeom/QmgTypeList.h"

bool QmgTypeList::Add(uint32_t type) {
  if (Contains(type)) return true;
  return m_types.Append(type) != 0xFFFFFFFFu;
}

bool QmgTypeList::Contains(uint32_t type) const {
  for (uint32_t i = 0; i < m_types.Count(); ++i)
    if (m_types[i] == type) return true;
  return false;
}

/*
 * Sorts the caller's list in place so that equal pairs become neighbours, then measures each run
 * of equal pairs in one pass.
 */
#include "tessellation/anytessdata/QmTessEdgePair.h"

#include <algorithm>

bool IsEdgePairSetClosed(QmTArray<QmTessEdgePair>& pairs) {
  const uint32_t n = pairs.GetCount();
  if (n == 0) return false;
  QmTessEdgePair* p = pairs.GetData();
  std::sort(p, p + n, [](const QmTessEdgePair& a, const QmTessEdgePair& b) {
    return a.m_iLow != b.m_iLow ? a.m_iLow < b.m_iLow : a.m_iHigh < b.m_iHigh;
  });
  for (uint32_t i = 0; i < n;) {
    uint32_t j = i + 1;
    while (j < n && p[j].m_iLow == p[i].m_iLow && p[j].m_iHigh == p[i].m_iHigh) ++j;
    // A single pair is an open edge; three or more fail too.
    if (j - i != 2) return false;
    i = j;
  }
  return true;
}

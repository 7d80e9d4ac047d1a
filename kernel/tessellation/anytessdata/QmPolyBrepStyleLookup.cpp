/*
 * Answers by a sweep over the ordinals: RangeOf opens the ranges whose first ordinal is reached,
 * closes those already passed and picks the earliest stored of what stays open.
 */
#include "tessellation/anytessdata/QmPolyBrepStyleLookup.h"

#include <algorithm>

QmPolyBrepStyleLookup::QmPolyBrepStyleLookup(const QmObjectArray<QmPolyBrepStyleRange>& ranges) : m_rRanges(ranges) {
  m_aByFirst.reserve(ranges.GetCount());
  for (uint32_t i = 0; i < ranges.GetCount(); ++i)
    if (ranges[i].m_iFirst <= ranges[i].m_iLast) m_aByFirst.push_back(i);
  // Stable: of two ranges with the same first ordinal the earlier stored
  // opens first (the answer does not depend on it, the order of work does).
  std::stable_sort(m_aByFirst.begin(), m_aByFirst.end(),
                   [&ranges](uint32_t a, uint32_t b) { return ranges[a].m_iFirst < ranges[b].m_iFirst; });
}

// m_aByFirst is kept, as its order depends only on the ranges.
void QmPolyBrepStyleLookup::Restart() {
  m_uiNextToOpen = 0;
  m_sOpen.clear();
  m_qByLast = {};
}

uint16_t QmPolyBrepStyleLookup::StyleOf(int32_t ordinal) {
  const QmPolyBrepStyleRange* range = RangeOf(ordinal);
  return range != nullptr ? range->m_usStyle : QmPolyBrepData::kNoStyle;
}

const QmPolyBrepStyleRange* QmPolyBrepStyleLookup::RangeOf(int32_t ordinal) {
  if (m_bStarted && ordinal < m_iLastOrdinal) Restart();
  m_bStarted = true;
  m_iLastOrdinal = ordinal;
  while (m_uiNextToOpen < m_aByFirst.size() && m_rRanges[m_aByFirst[m_uiNextToOpen]].m_iFirst <= ordinal) {
    const uint32_t range = m_aByFirst[m_uiNextToOpen++];
    m_sOpen.insert(range);
    m_qByLast.emplace(m_rRanges[range].m_iLast, range);
  }
  // Strictly less, because a range still holds its last ordinal.
  while (!m_qByLast.empty() && m_qByLast.top().first < ordinal) {
    m_sOpen.erase(m_qByLast.top().second);
    m_qByLast.pop();
  }
  // The set is ordered by stored place: with [5, 9] stored before [0, 20], ordinal 7 takes the
  // first range and 12 the second.
  return m_sOpen.empty() ? nullptr : &m_rRanges[*m_sOpen.begin()];
}

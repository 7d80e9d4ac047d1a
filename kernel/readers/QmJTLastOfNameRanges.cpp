#include "readers/QmJTLastOfNameRanges.h"

#include <algorithm>
#include <utility>

QmJTLastOfNameRanges::QmJTLastOfNameRanges(std::vector<Entry> entries) : m_aEntries(std::move(entries)) {
  const size_t n = m_aEntries.size();
  m_aNodes.resize(2 * n);
  m_aLeast.resize(2 * n);
  for (size_t i = 0; i < n; ++i)
    m_aNodes[n + i] = {{m_aEntries[i].next, m_aEntries[i].rank, static_cast<uint32_t>(i)}};
  const auto later = [](const Held& a, const Held& b) { return a.next > b.next; };
  for (size_t i = n; i-- > 1;) {
    const std::vector<Held>& left = m_aNodes[2 * i];
    const std::vector<Held>& right = m_aNodes[2 * i + 1];
    m_aNodes[i].reserve(left.size() + right.size());
    std::merge(left.begin(), left.end(), right.begin(), right.end(), std::back_inserter(m_aNodes[i]), later);
  }
  for (size_t i = 1; i < 2 * n; ++i) {
    std::vector<Held>& least = m_aLeast[i];
    least = m_aNodes[i];
    for (size_t k = 1; k < least.size(); ++k)
      if (least[k - 1].rank <= least[k].rank) {
        least[k].rank = least[k - 1].rank;
        least[k].index = least[k - 1].index;
      }
  }
}

uint32_t QmJTLastOfNameRanges::Least(uint32_t from, uint32_t to) const {
  const auto byPosition = [](const Entry& e, uint32_t position) { return e.position < position; };
  const size_t n = m_aEntries.size();
  size_t lo = std::lower_bound(m_aEntries.begin(), m_aEntries.end(), from, byPosition) - m_aEntries.begin();
  size_t hi = std::lower_bound(m_aEntries.begin(), m_aEntries.end(), to, byPosition) - m_aEntries.begin();
  uint32_t bestRank = UINT32_MAX, best = kNone;
  const auto take = [&](size_t node) {
    // The entries of the node whose next one of the same name is at or
    // past to form a prefix of its list.
    const std::vector<Held>& held = m_aNodes[node];
    const auto end = std::partition_point(held.begin(), held.end(), [to](const Held& h) { return h.next >= to; });
    if (end == held.begin()) return;
    const Held& least = m_aLeast[node][static_cast<size_t>(end - held.begin()) - 1];
    if (best == kNone || least.rank < bestRank) {
      bestRank = least.rank;
      best = least.index;
    }
  };
  for (lo += n, hi += n; lo < hi; lo >>= 1, hi >>= 1) {
    if (lo & 1) take(lo++);
    if (hi & 1) take(--hi);
  }
  return best != kNone ? m_aEntries[best].position : kNone;
}

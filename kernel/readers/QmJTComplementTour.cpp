/*
 * Walks product occurrences depth first, gives each one a number and answers range questions over
 * those numbers: how many visible items lie in an interval for an occurrence with a given sight.
 * Cover writes the nodes and the places shared by occurrences and items, and Finish then builds
 * the summed key lists from all nodes at once. Every Cover must therefore come before Finish, and
 * ItemsIn after it.
 */
#include "readers/QmJTComplementTour.h"

#include <algorithm>

#include "product/QmProductOccurrence.h"
#include "readers/QmJTSharedSons.h"
#include "readers/QmSpecifictreatement.h"
#include "representation/QmRepresentationItem.h"

void QmJTComplementTour::Cover(QmProductOccurrence& occurrence) {
  if (m_oPlaces.count(&occurrence) != 0) return;
  const auto segment = static_cast<uint32_t>(m_aUnique.size());
  m_aUnique.push_back(true);
  constexpr auto kBound = static_cast<int32_t>(QmSpecifictreatement::kMaxTreeDepth);
  struct Pending {
    QmProductOccurrence* occurrence;
    uint32_t node;
    QmCountedPtrArray<QmProductOccurrence> sons;
    uint32_t next;
    int32_t hidden;  // the depth of the deepest hidden occurrence on the way, or -1
  };
  std::vector<Pending> stack;
  // False once something is met twice: the segment stops there.
  const auto enter = [&](QmProductOccurrence& o, int32_t depth, int32_t hidden) {
    const auto node = static_cast<uint32_t>(m_aNodes.size());
    // The place is claimed before a node is added, so a second meeting leaves no extra node
    // behind. The map spans all segments, so running into an earlier segment's occurrence also
    // stops this one.
    if (!m_oPlaces.emplace(&o, Place{node, m_uiTime++}).second) return false;
    if (!QmJTSharedSons::Visible(&o)) hidden = depth;
    // A hidden occurrence at depth 2 gives itself and all below it a key of at least 2: sight 1,
    // from depth 0, misses them.
    m_aNodes.push_back({depth, std::max(hidden, depth - kBound), node + 1, 0, segment});
    stack.push_back({&o, node, o.GetEffectiveSons(), 0, hidden});
    return true;
  };
  bool unique = enter(occurrence, 0, -1);
  while (unique && !stack.empty()) {
    Pending& top = stack.back();
    if (top.next < top.sons.GetCount()) {
      QmProductOccurrence* son = top.sons.GetAt(top.next++);
      // enter may grow the stack and so move its elements; top must not be used after this call.
      if (son != nullptr) unique = enter(*son, m_aNodes[top.node].depth + 1, top.hidden);
      continue;
    }
    std::vector<QmRepresentationItem*> items;
    QmJTSharedSons::VisibleItemsOf(*top.occurrence, items);
    for (const QmRepresentationItem* item : items)
      if (!m_oPlaces.emplace(item, Place{top.node, m_uiTime++}).second) unique = false;
    Node& node = m_aNodes[top.node];
    node.items = static_cast<uint32_t>(items.size());
    node.end = static_cast<uint32_t>(m_aNodes.size());
    stack.pop_back();
  }
  m_aUnique[segment] = unique;
}

void QmJTComplementTour::Finish() {
  const size_t n = m_aNodes.size();
  m_aSums.assign(2 * n, {});
  for (size_t i = 0; i < n; ++i) m_aSums[n + i] = {{m_aNodes[i].key, m_aNodes[i].items}};
  const auto byKey = [](const Summed& a, const Summed& b) { return a.key < b.key; };
  // Leaves sit at n to 2n - 1 and parents are filled from the last down, so both children are
  // ready. Merging (0,2),(3,5) with (1,4) takes own counts 2, 4 and 3 and gives (0,2),(1,6),(3,9).
  for (size_t i = n; i-- > 1;) {
    const std::vector<Summed>& left = m_aSums[2 * i];
    const std::vector<Summed>& right = m_aSums[2 * i + 1];
    std::vector<Summed>& merged = m_aSums[i];
    merged.reserve(left.size() + right.size());
    // The children hold running sums; merge their own counts.
    size_t a = 0, b = 0;
    uint64_t total = 0;
    while (a < left.size() || b < right.size()) {
      const bool fromLeft = b == right.size() || (a < left.size() && !byKey(right[b], left[a]));
      const std::vector<Summed>& side = fromLeft ? left : right;
      const size_t k = fromLeft ? a++ : b++;
      total += side[k].items - (k > 0 ? side[k - 1].items : 0);
      merged.push_back({side[k].key, total});
    }
  }
}

uint32_t QmJTComplementTour::NodeOf(const QmProductOccurrence* occurrence) const {
  const auto found = m_oPlaces.find(occurrence);
  if (found == m_oPlaces.end() || !m_aUnique[m_aNodes[found->second.node].segment]) return kNone;
  return found->second.node;
}

uint64_t QmJTComplementTour::ItemsIn(uint32_t from, uint32_t to, int32_t sight) const {
  const size_t n = m_aNodes.size();
  uint64_t items = 0;
  const auto take = [&](size_t node) {
    const std::vector<Summed>& sums = m_aSums[node];
    const auto end = std::partition_point(sums.begin(), sums.end(), [sight](const Summed& s) { return s.key <= sight; });
    if (end != sums.begin()) items += std::prev(end)->items;
  };
  // Picks the fewest tree nodes that make up [from, to). With n = 4, the range [1, 4) takes node 5
  // (number 1), then node 3 (numbers 2 and 3).
  for (size_t lo = from + n, hi = to + n; lo < hi; lo >>= 1, hi >>= 1) {
    if (lo & 1) take(lo++);
    if (hi & 1) take(--hi);
  }
  return items;
}

const QmJTComplementTour::Place* QmJTComplementTour::Find(const void* key) const {
  const auto found = m_oPlaces.find(key);
  return found != m_oPlaces.end() ? &found->second : nullptr;
}

/*
 * Builds a numbered graph of occurrences that is shared between views and answers questions about
 * it without walking the tree again. Reach adds the nodes below an occurrence and works out how
 * many levels each one is from a visible item. MarkAbove then climbs the parent links from listed
 * occurrences and items, and the queries combine those marks with the stored distances. Reach has
 * to come first, since MarkAbove passes over whatever has no node yet.
 */
#include "readers/QmJTSharedSons.h"

#include <algorithm>

#include "core/QmGraphics.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmSpecifictreatement.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"

namespace {

constexpr uint32_t kBound = QmSpecifictreatement::kMaxTreeDepth;

}  // namespace

// An entity without graphics counts as visible; only graphics with the show bit off hide it.
bool QmJTSharedSons::Visible(const QmStep* entity) {
  return entity->GetGraphics() == nullptr || (entity->GetGraphics()->m_usBehaviour & kQmGraphicsShow) != 0;
}

// Appends to items without clearing it. True with nothing appended means a part whose items are
// all hidden, null or coordinate systems, which differs from having no part.
bool QmJTSharedSons::VisibleItemsOf(QmProductOccurrence& occurrence, std::vector<QmRepresentationItem*>& items) {
  QmCstPtr<QmPartDefinition>* part = occurrence.FindPartDefinition();
  if (part == nullptr || part->Get() == nullptr) return false;
  const auto& all = (*part)->m_aRepresentationItems;
  for (uint32_t i = 0; i < all.GetCount(); ++i) {
    QmRepresentationItem* item = all.GetAt(i);
    if (item != nullptr && dynamic_cast<QmCoordinateSystem*>(item) == nullptr && Visible(item)) items.push_back(item);
  }
  return true;
}

void QmJTSharedSons::Reach(QmProductOccurrence& occurrence) {
  if (m_oIds.count(&occurrence) != 0) return;
  // Take in every occurrence not met yet below this one; the sons of those
  // met before were all taken in with them.
  const auto fresh = static_cast<uint32_t>(m_aNodes.size());
  m_oIds.emplace(&occurrence, fresh);
  m_aNodes.push_back(Node{&occurrence});
  // The list grows while it is walked, so sons appended below are visited by this same loop. Nodes
  // are reached by index because an append can move them.
  for (auto id = fresh; id < m_aNodes.size(); ++id) {
    QmProductOccurrence& o = *m_aNodes[id].occurrence;
    if (QmCstPtr<QmPartDefinition>* part = o.FindPartDefinition(); part != nullptr && part->Get() != nullptr) {
      const auto& all = (*part)->m_aRepresentationItems;
      for (uint32_t i = 0; i < all.GetCount(); ++i)
        if (all.GetAt(i) != nullptr) m_oHolders[all.GetAt(i)].push_back(id);
    }
    const QmCountedPtrArray<QmProductOccurrence> effective = o.GetEffectiveSons();
    for (uint32_t i = 0; i < effective.GetCount(); ++i) {
      QmProductOccurrence* son = effective.GetAt(i);
      if (son == nullptr) continue;
      // A son that already has a number is only linked, not added again, which keeps shared sons
      // single and ends the loop on a cycle.
      auto [found, made] = m_oIds.try_emplace(son, static_cast<uint32_t>(m_aNodes.size()));
      if (made) m_aNodes.push_back(Node{son});
      // The place counts non-null sons only. A son listed twice gets two parent links with
      // different places.
      const uint32_t place = static_cast<uint32_t>(m_aNodes[id].sons.size());
      m_aNodes[id].sons.push_back(found->second);
      m_aNodes[found->second].parents.emplace_back(id, place);
    }
  }
  // Levels down to a visible item, through visible occurrences: the new
  // ones start from their own items and from the sons met before, then
  // pass it up to their parents, nearest first.
  const auto end = static_cast<uint32_t>(m_aNodes.size());
  // One bucket of occurrences per distance, from 0 to the bound.
  std::vector<std::vector<uint32_t>> byReach(kBound + 1);
  for (auto id = fresh; id < end; ++id) {
    Node& node = m_aNodes[id];
    if (!Visible(node.occurrence)) continue;
    std::vector<QmRepresentationItem*> items;
    VisibleItemsOf(*node.occurrence, items);
    if (!items.empty()) node.reach = 0;
    for (const uint32_t son : node.sons) {
      const uint32_t reach = m_aNodes[son].reach;
      // Only sons from earlier calls have a final distance here. Testing reach < kBound first also
      // keeps kFar + 1 from wrapping to 0.
      if (son < fresh && reach < kBound && reach + 1 < node.reach) node.reach = reach + 1;
    }
    if (node.reach <= kBound) byReach[node.reach].push_back(id);
  }
  for (uint32_t reach = 0; reach < kBound; ++reach) {
    for (size_t i = 0; i < byReach[reach].size(); ++i) {
      const uint32_t id = byReach[reach][i];
      // An occurrence filed under 5 through an old son and later lowered to 2 sits in both
      // buckets; its entry under 5 is skipped here.
      if (m_aNodes[id].reach != reach) continue;
      for (const auto& [parent, place] : m_aNodes[id].parents) {
        Node& up = m_aNodes[parent];
        if (parent < fresh || up.reach <= reach + 1 || !Visible(up.occurrence)) continue;
        // With A above B above C and a visible item in C, C has 0, B gets 1 and A gets 2. A hidden
        // B would stop the climb.
        up.reach = reach + 1;
        byReach[reach + 1].push_back(parent);
      }
    }
  }
  for (auto id = fresh; id < end; ++id) {
    Node& node = m_aNodes[id];
    for (const uint32_t son : node.sons)
      if (m_aNodes[son].reach <= kBound) node.sonsByReach.push_back(son);
    std::stable_sort(node.sonsByReach.begin(), node.sonsByReach.end(),
                     [this](uint32_t a, uint32_t b) { return m_aNodes[a].reach < m_aNodes[b].reach; });
  }
}

void QmJTSharedSons::MarkAbove(const std::vector<const void*>& occurrences, const std::vector<const void*>& items) {
  // A new number drops all earlier marks at once, without visiting the nodes.
  ++m_uiMark;
  std::vector<uint32_t> pending, marked;
  const auto mark = [this, &pending](uint32_t id) {
    Node& node = m_aNodes[id];
    if (node.mark == m_uiMark) return;
    node.mark = m_uiMark;
    // Sons left from an earlier marking would otherwise be mixed with the new ones.
    node.markedSons.clear();
    pending.push_back(id);
  };
  for (const void* occurrence : occurrences) {
    const uint32_t id = IdOf(static_cast<const QmProductOccurrence*>(occurrence));
    if (id != kNone) mark(id);
  }
  for (const void* item : items) {
    const auto found = m_oHolders.find(item);
    if (found != m_oHolders.end())
      for (const uint32_t id : found->second) mark(id);
  }
  while (!pending.empty()) {
    const uint32_t id = pending.back();
    pending.pop_back();
    marked.push_back(id);
    for (const auto& [parent, place] : m_aNodes[id].parents) mark(parent);
  }
  // Each marked occurrence's marked sons, by their place.
  std::vector<std::pair<uint32_t, uint32_t>> places;
  for (const uint32_t id : marked)
    for (const auto& [parent, place] : m_aNodes[id].parents) places.emplace_back(parent, place);
  // Sorting by parent, then place, restores son order: (4,2) and (4,0) give son 0 before son 2.
  // Each parent here is itself marked, so its list was cleared above.
  std::sort(places.begin(), places.end());
  for (const auto& [parent, place] : places) m_aNodes[parent].markedSons.push_back(m_aNodes[parent].sons[place]);
}

uint32_t QmJTSharedSons::IdOf(const QmProductOccurrence* occurrence) const {
  const auto found = m_oIds.find(occurrence);
  return found != m_oIds.end() ? found->second : kNone;
}

bool QmJTSharedSons::ReachesVisibleItem(uint32_t id, uint32_t depth) const {
  const uint32_t reach = m_aNodes[id].reach;
  // The depth is tested first so that the unsigned subtraction cannot wrap. Entered 3 levels short
  // of the bound, a distance of 3 passes and 4 does not.
  return depth <= kBound && reach != kFar && reach <= kBound - depth;
}

bool QmJTSharedSons::AnUnmarkedSonReaches(uint32_t id, uint32_t depth) const {
  // The first unmarked one of the sons nearest to a visible item.
  for (const uint32_t son : m_aNodes[id].sonsByReach)
    if (!Marked(son)) return ReachesVisibleItem(son, depth);
  // Reached when each son that leads to a visible item is marked, or when there is no such son.
  return false;
}

#include "readers/QmJTSharedSons.h"

#include "core/QmGraphics.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmSpecifictreatement.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"

bool QmJTSharedSons::Visible(const QmStep* entity) {
  return entity->GetGraphics() == nullptr || (entity->GetGraphics()->m_usBehaviour & kQmGraphicsShow) != 0;
}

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
  constexpr uint32_t kBound = QmSpecifictreatement::kMaxTreeDepth;
  // Take in every occurrence not met yet below this one; the sons of those
  // met before were all taken in with them.
  const auto fresh = static_cast<uint32_t>(m_aNodes.size());
  std::vector<QmProductOccurrence*> occurrences{&occurrence};
  m_oIds.emplace(&occurrence, fresh);
  m_aNodes.push_back({{}, kFar});
  std::vector<std::vector<uint32_t>> sons;
  for (size_t next = 0; next < occurrences.size(); ++next) {
    QmProductOccurrence& o = *occurrences[next];
    const auto id = static_cast<uint32_t>(fresh + next);
    if (QmCstPtr<QmPartDefinition>* part = o.FindPartDefinition(); part != nullptr && part->Get() != nullptr) {
      const auto& all = (*part)->m_aRepresentationItems;
      for (uint32_t i = 0; i < all.GetCount(); ++i)
        if (all.GetAt(i) != nullptr) m_oHolders[all.GetAt(i)].push_back(id);
    }
    sons.emplace_back();
    const QmCountedPtrArray<QmProductOccurrence> effective = o.GetEffectiveSons();
    for (uint32_t i = 0; i < effective.GetCount(); ++i) {
      QmProductOccurrence* son = effective.GetAt(i);
      if (son == nullptr) continue;
      auto [found, made] = m_oIds.try_emplace(son, static_cast<uint32_t>(m_aNodes.size()));
      if (made) {
        occurrences.push_back(son);
        m_aNodes.push_back({{}, kFar});
      }
      m_aNodes[found->second].parents.push_back(id);
      if (Visible(son)) sons.back().push_back(found->second);
    }
  }
  // Levels down to a visible item, through visible occurrences: the new
  // ones start from their own items and from the sons met before, then
  // pass it up to their parents, nearest first.
  std::vector<std::vector<uint32_t>> byReach(kBound + 1);
  for (size_t k = 0; k < occurrences.size(); ++k) {
    if (!Visible(occurrences[k])) continue;
    std::vector<QmRepresentationItem*> items;
    VisibleItemsOf(*occurrences[k], items);
    uint32_t reach = items.empty() ? kFar : 0;
    for (const uint32_t son : sons[k])
      if (son < fresh && m_aNodes[son].reach < kBound && m_aNodes[son].reach + 1 < reach) reach = m_aNodes[son].reach + 1;
    m_aNodes[fresh + k].reach = reach;
    if (reach <= kBound) byReach[reach].push_back(static_cast<uint32_t>(fresh + k));
  }
  for (uint32_t reach = 0; reach < kBound; ++reach) {
    for (size_t i = 0; i < byReach[reach].size(); ++i) {
      const uint32_t id = byReach[reach][i];
      if (m_aNodes[id].reach != reach) continue;
      for (const uint32_t parent : m_aNodes[id].parents) {
        Node& up = m_aNodes[parent];
        if (parent < fresh || up.reach <= reach + 1 || !Visible(occurrences[parent - fresh])) continue;
        up.reach = reach + 1;
        byReach[reach + 1].push_back(parent);
      }
    }
  }
}

void QmJTSharedSons::MarkAbove(const std::vector<const void*>& occurrences, const std::vector<const void*>& items) {
  ++m_uiMark;
  std::vector<uint32_t> pending;
  const auto mark = [this, &pending](uint32_t id) {
    if (m_aNodes[id].mark == m_uiMark) return;
    m_aNodes[id].mark = m_uiMark;
    pending.push_back(id);
  };
  for (const void* occurrence : occurrences) {
    const auto found = m_oIds.find(static_cast<const QmProductOccurrence*>(occurrence));
    if (found != m_oIds.end()) mark(found->second);
  }
  for (const void* item : items) {
    const auto found = m_oHolders.find(item);
    if (found != m_oHolders.end())
      for (const uint32_t id : found->second) mark(id);
  }
  while (!pending.empty()) {
    const uint32_t id = pending.back();
    pending.pop_back();
    for (const uint32_t parent : m_aNodes[id].parents) mark(parent);
  }
}

bool QmJTSharedSons::Marked(const QmProductOccurrence* occurrence) const {
  const auto found = m_oIds.find(occurrence);
  return found == m_oIds.end() || m_aNodes[found->second].mark == m_uiMark;
}

bool QmJTSharedSons::ReachesVisibleItem(const QmProductOccurrence* occurrence, uint32_t depth) const {
  const auto found = m_oIds.find(occurrence);
  if (found == m_oIds.end() || depth > QmSpecifictreatement::kMaxTreeDepth) return false;
  const uint32_t reach = m_aNodes[found->second].reach;
  return reach != kFar && reach <= QmSpecifictreatement::kMaxTreeDepth - depth;
}

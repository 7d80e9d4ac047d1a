/*
 * Keeps a set of active indexes into one item list in step with a walk. Register fills the list
 * and the key map, EnterEntity and LeaveEntity turn an entity and its occurrence into an index
 * through FindItemIndex, and GetFirstActive reads the set. Register has to run before the enters
 * it should affect. Unregister takes items off the end by count, so several views come off in the
 * reverse order of their registering.
 */
#include "accessor/visitor/ZRVQLinkedItemRegistry.h"

#include "markup/QmMarkupLinkedItem.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepExtendedEntityReference.h"
#include "view/QmView.h"

ZRVQLinkedItemRegistry::ZRVQLinkedItemRegistry() = default;
ZRVQLinkedItemRegistry::~ZRVQLinkedItemRegistry() = default;

ZRVQLinkedItemRegistry::Key ZRVQLinkedItemRegistry::KeyOf(const QmStepExtendedEntityReference& item) {
  return {item.GetEntity(), item.GetOccurrence()};
}

uint64_t ZRVQLinkedItemRegistry::FindItemIndex(const QmPRCAllBase* entity,
                                               const QmProductOccurrence* context) const {
  const uint64_t count = m_aItems.size();
  // Starting from the count makes "not found" the default. The smaller index wins, whether or not
  // its key has a context: with (E, O) at 3 and (E, null) at 1 the result is 1.
  uint64_t best = count;
  for (const Key& key : {Key{entity, context}, Key{entity, nullptr}}) {
    const auto found = m_mKeys.find(key);
    if (found != m_mKeys.end() && found->second.first < best) best = found->second.first;
  }
  return best;
}

void ZRVQLinkedItemRegistry::EnterEntity(const QmPRCAllBase* entity, const QmProductOccurrence* context) {
  if (m_aItems.empty()) return;
  const uint64_t index = FindItemIndex(entity, context);
  if (index < m_aItems.size()) m_sActive.insert(index);
}

void ZRVQLinkedItemRegistry::LeaveEntity(const QmPRCAllBase* entity, const QmProductOccurrence* context) {
  if (m_aItems.empty()) return;
  // The index is looked up again, not remembered from EnterEntity, so the two calls match as long
  // as the keys are the same at both.
  const uint64_t index = FindItemIndex(entity, context);
  if (index < m_aItems.size()) m_sActive.erase(index);
}

void ZRVQLinkedItemRegistry::Register(const QmView& view) {
  // A copy: the view's array may not change under the walk, but the
  // registry must not depend on it.
  const QmCountedPtrArray<QmMarkupLinkedItem> items = view.GetViewLinkedItems();
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmMarkupLinkedItem* item = items.GetAt(i);
    if (item == nullptr) continue;
    const Key key = KeyOf(*item);
    if (m_mKeys.find(key) == m_mKeys.end()) {
      const auto index = static_cast<uint64_t>(m_aItems.size());
      m_mKeys.emplace(key, std::make_pair(index, QmCstPtr<QmStep>(item->m_pOccurrence)));
    }
    // Appended even when the key is already taken: for two items with one key at 0 and 1, lookups
    // by key give 0.
    m_aItems.emplace_back(item);
  }
}

void ZRVQLinkedItemRegistry::Unregister(const QmView& view) {
  const uint32_t n = view.GetViewLinkedItems().GetCount();
  for (uint32_t i = 0; i < n && !m_aItems.empty(); ++i) {
    const Key key = KeyOf(*m_aItems.back());
    m_mKeys.erase(key);
    m_aItems.pop_back();
  }
}

void ZRVQLinkedItemRegistry::Clear() {
  m_sActive.clear();
  m_aItems.clear();
  m_mKeys.clear();
}

QmStepExtendedEntityReference* ZRVQLinkedItemRegistry::GetFirstActive() const {
  if (m_sActive.empty()) return nullptr;
  // The set is ordered, so if this index is past the end, the others are too.
  const uint64_t first = *m_sActive.begin();
  return first < m_aItems.size() ? m_aItems[first].Get() : nullptr;
}

QmStepExtendedEntityReference* ZRVQLinkedItemRegistry::GetItem(uint64_t index) const {
  return index < m_aItems.size() ? m_aItems[index].Get() : nullptr;
}

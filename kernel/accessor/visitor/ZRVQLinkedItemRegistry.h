#pragma once
// ZRVQLinkedItemRegistry: the linked items of the walk's root view. Each
// item overrides the graphics of an entity, in one occurrence or (without
// a context) in any; while the walk is inside that entity in that
// occurrence the item is active. Items are kept in the view's order; the
// key map gives the first item registered for each (entity, context) key.
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmPRCAllBase;
class QmStep;
class QmProductOccurrence;
class QmStepExtendedEntityReference;
class QmView;

class QM_KERNEL_API ZRVQLinkedItemRegistry {
 public:
  using Key = std::pair<const QmPRCAllBase*, const QmProductOccurrence*>;

  ZRVQLinkedItemRegistry();
  ZRVQLinkedItemRegistry(const ZRVQLinkedItemRegistry&) = delete;
  ZRVQLinkedItemRegistry& operator=(const ZRVQLinkedItemRegistry&) = delete;
  ~ZRVQLinkedItemRegistry();

  // The smaller of the indexes registered for (entity, context) and for
  // (entity, no context); the item count when neither is.
  uint64_t FindItemIndex(const QmPRCAllBase* entity, const QmProductOccurrence* context) const;
  // Marks (unmarks) the item found for the key active.
  void EnterEntity(const QmPRCAllBase* entity, const QmProductOccurrence* context);
  void LeaveEntity(const QmPRCAllBase* entity, const QmProductOccurrence* context);

  // Appends the view's non-null linked items; a key met for the first time
  // maps to the item's index.
  void Register(const QmView& view);
  // Removes as many items from the end as the view has linked items, with
  // their keys. The active indexes stay (lookups ignore indexes past the
  // end).
  void Unregister(const QmView& view);
  // Empties everything.
  void Clear();

  // The active item with the smallest index, or null.
  QmStepExtendedEntityReference* GetFirstActive() const;

  uint64_t GetItemCount() const { return m_aItems.size(); }
  QmStepExtendedEntityReference* GetItem(uint64_t index) const;
  const std::set<uint64_t>& GetActiveIndexes() const { return m_sActive; }
  // For callers that set up a context by hand.
  void InsertActive(uint64_t index) { m_sActive.insert(index); }

 private:
  static Key KeyOf(const QmStepExtendedEntityReference& item);

  std::set<uint64_t> m_sActive;
  std::vector<QmCstPtr<QmStepExtendedEntityReference>> m_aItems;
  // The context occurrences of the keys are held counted.
  std::map<Key, std::pair<uint64_t, QmCstPtr<QmStep>>> m_mKeys;
};

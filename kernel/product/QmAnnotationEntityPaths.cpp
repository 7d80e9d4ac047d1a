/*
 * Searches, follows, edits and collects from nested arrays of annotation entities, where a set
 * holds a further array. The public functions start the recursive walks with a fresh Passed, and a
 * helper enters a set only if inserting it there succeeds. A set that is shared or contains itself
 * is therefore entered once, and the recursion ends. Following a path needs no such guard, since
 * the path's length bounds it.
 */
#include "product/QmAnnotationEntityPaths.h"

#include <set>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "markup/QmMarkup.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationSet.h"

namespace qm::product {

namespace {

constexpr uint32_t kAnnotationSetKind = 1000702;
constexpr uint32_t kAnnotationItemKind = 1000701;

using Passed = std::set<const QmAnnotationEntity*>;

// Null and entities of another kind both give null, so callers can pass an array element
// unchecked.
QmAnnotationSet* AsSet(QmAnnotationEntity* entity) {
  return entity != nullptr && entity->IsKindOf(kAnnotationSetKind) ? static_cast<QmAnnotationSet*>(entity) : nullptr;
}

// The indexes from the entity up to the array, last first.
bool FindPathIn(const QmCountedPtrArray<QmAnnotationEntity>& entities, const QmAnnotationEntity* entity,
                std::vector<uint32_t>& reversed, Passed& passed) {
  // This level is searched completely before any set is entered, so a direct entry wins over one
  // nested in an earlier set.
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    if (entities.GetAt(i) == entity) {
      reversed.push_back(i);
      return true;
    }
  }
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    QmAnnotationSet* set = AsSet(entities.GetAt(i));
    if (set == nullptr || !passed.insert(set).second) continue;
    if (FindPathIn(set->m_apEntries, entity, reversed, passed)) {
      // Added after the deeper indexes: an entity at 2 inside the set at 5 leaves 2, 5 here, and
      // the caller appends 5, 2 to the path.
      reversed.push_back(i);
      return true;
    }
  }
  return false;
}

bool RemoveIn(QmCountedPtrArray<QmAnnotationEntity>& entities, const QmAnnotationEntity* entity, bool removeEmptied,
              Passed& passed) {
  if (RemoveCountedPtrFromArray(entities, entity) != kQmIndexNotFound) return true;
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    QmAnnotationSet* set = AsSet(entities.GetAt(i));
    if (set == nullptr || !passed.insert(set).second) continue;
    // Held: removing an emptied set may drop its last reference.
    QmCstPtr<QmAnnotationEntity> hold(set);
    if (RemoveIn(set->m_apEntries, entity, removeEmptied, passed)) {
      // Checked as the recursion returns, so emptying spreads outwards: if A holds only B and B
      // only the entity, B goes and then A. The array shrinks just before the return, so the loop
      // never continues with a stale index.
      if (removeEmptied && set->m_apEntries.GetCount() == 0) RemoveCountedPtrArrayAt(entities, i);
      return true;
    }
  }
  return false;
}

void CollectIn(const QmCountedPtrArray<QmAnnotationEntity>& entities, QmArrayBase<QmCstPtr<QmMarkup>>& markups,
               QmArrayBase<QmCstPtr<QmAnnotationItem>>* items, Passed& passed) {
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    QmAnnotationEntity* entity = entities.GetAt(i);
    // Collecting treats a null element as a broken array, whereas finding and removing step over
    // it.
    if (entity == nullptr) ThrowStrongAssertFailed();
    if (entity->IsKindOf(kAnnotationItemKind)) {
      static_cast<QmAnnotationItem*>(entity)->CollectMarkupAndItem(markups, items);
    } else if (QmAnnotationSet* set = AsSet(entity); set != nullptr && passed.insert(set).second) {
      CollectIn(set->m_apEntries, markups, items, passed);
    }
  }
}

}  // namespace

bool FindAnnotationEntityPath(const QmCountedPtrArray<QmAnnotationEntity>& entities, const QmAnnotationEntity* entity,
                              QmTArray<uint32_t>& path) {
  std::vector<uint32_t> reversed;
  Passed passed;
  // A null entity is turned away first because it would match a null element.
  if (entity == nullptr || !FindPathIn(entities, entity, reversed, passed)) return false;
  for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) path.Append(*it);
  return true;
}

QmCstPtr<QmAnnotationEntity> GetAnnotationEntityByPath(const QmCountedPtrArray<QmAnnotationEntity>& entities,
                                                       const QmTArray<uint32_t>& path) {
  if (path.GetCount() == 0) return {};
  const QmCountedPtrArray<QmAnnotationEntity>* level = &entities;
  QmAnnotationEntity* reached = nullptr;
  for (uint32_t k = 0; k < path.GetCount(); ++k) {
    // The first index applies to entities itself; each later one needs the element reached before
    // it to be a set. For 5, 2 the element at 5 must be a set with at least three entries.
    if (k != 0) {
      QmAnnotationSet* set = AsSet(reached);
      if (set == nullptr) return {};
      level = &set->m_apEntries;
    }
    if (path[k] >= level->GetCount()) return {};
    reached = level->GetAt(path[k]);
  }
  return QmCstPtr<QmAnnotationEntity>(reached);
}

bool RemoveAnnotationEntity(QmCountedPtrArray<QmAnnotationEntity>& entities, const QmAnnotationEntity* entity,
                            bool removeEmptiedSet) {
  // Keeps a null argument from matching null elements.
  if (entity == nullptr) return false;
  Passed passed;
  return RemoveIn(entities, entity, removeEmptiedSet, passed);
}

void CollectAnnotationMarkups(const QmCountedPtrArray<QmAnnotationEntity>& entities,
                              QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                              QmArrayBase<QmCstPtr<QmAnnotationItem>>* items) {
  // Records sets only, so an item held by two sets reaches CollectMarkupAndItem twice.
  Passed passed;
  CollectIn(entities, markups, items, passed);
}

}  // namespace qm::product

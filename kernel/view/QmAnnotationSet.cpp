/*
 * Implements the inner nodes of the annotation tree: a set holds its entries by counted reference,
 * and searches, collections and copies go down from set to set. AddAnnotation and TakeContent turn
 * down a change that would put a set below itself. The recursive walks open a
 * QmAnnotationTreeDepth at each level and stop where it reports too deep, so on such a tree their
 * result covers only the part reached. Copies begin with a list of shared entries, which the
 * cloning helpers then replace one by one.
 */
#include "view/QmAnnotationSet.h"

#include <new>
#include <unordered_set>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmChainRelease.h"
#include "core/QmCloneRegistry.h"
#include "core/QmDeepCloner.h"
#include "core/QmGraphics.h"
#include "core/QmHandOut.h"
#include "view/QmAnnotationTreeDepth.h"

QM_CHECK_IDENTITY(QmAnnotationSet, QmAnnotationEntity);

namespace {

// A null entry counts as a broken tree and raises the strong assertion, so callers can use the
// result without a test.
QmAnnotationEntity* stChild(const QmCountedPtrArray<QmAnnotationEntity>& children, uint32_t i) {
  QmAnnotationEntity* child = children.GetAt(i);
  if (child == nullptr) ThrowStrongAssertFailed();
  return child;
}

// Whether the entity lies anywhere below the set. A loop over the sets met
// (each once), not a recursion: the tree may be deep.
bool stHoldsBelow(const QmAnnotationSet& top, const QmAnnotationEntity* entity) {
  std::vector<const QmAnnotationSet*> pending{&top};
  std::unordered_set<const QmAnnotationSet*> met{&top};
  while (!pending.empty()) {
    const QmAnnotationSet* set = pending.back();
    pending.pop_back();
    for (uint32_t i = 0; i < set->m_apEntries.GetCount(); ++i) {
      const QmAnnotationEntity* child = set->m_apEntries.GetAt(i);
      // The match is tested before the kind, so entries that are not sets are found too.
      if (child == entity) return true;
      if (child == nullptr || !child->IsAnnotationSet()) continue;
      const auto* below = static_cast<const QmAnnotationSet*>(child);
      if (met.insert(below).second) pending.push_back(below);
    }
  }
  return false;
}

}  // namespace

QmAnnotationSet::~QmAnnotationSet() {
  // Children released one inside the other would recurse once per level of
  // the tree: the whole tree is let go through one list instead. When the
  // list cannot be made, the entries go the nested way.
  std::vector<QmCstPtr<QmAnnotationEntity>> entries;
  try {
    entries.reserve(m_apEntries.GetCount());
  } catch (const std::bad_alloc&) {
    return;
  }
  // The room was reserved above, so adding the references needs no further memory inside the
  // destructor.
  for (uint32_t i = 0; i < m_apEntries.GetCount(); ++i) entries.emplace_back(m_apEntries.GetAt(i));
  // The vector now holds a reference to each entry, so clearing the list deletes no child; that is
  // left to the chain release.
  m_apEntries.Clear();
  QmChainRelease<QmAnnotationEntity>::Release(entries);
}

uint32_t QmAnnotationSet::AddAnnotation(QmAnnotationEntity* entity) {
  if (entity == nullptr || FindCountedPtrInArray(m_apEntries, entity) != kQmIndexNotFound) return kQmIndexNotFound;
  // A set may not hold itself or a set above it: every walk of the tree
  // would then go round for ever.
  if (entity == this) return kQmIndexNotFound;
  // The search runs below the entity being added: if A holds B, adding A to B finds B below A and
  // is refused.
  if (entity->IsAnnotationSet() && stHoldsBelow(*static_cast<const QmAnnotationSet*>(entity), this))
    return kQmIndexNotFound;
  return m_apEntries.Append(entity);
}

// Takes out one occurrence only, looking at the set's own entries before going into sub-sets in
// order. An entity listed in two places stays in the second.
bool QmAnnotationSet::RemoveAnnotation(const QmAnnotationEntity* entity, bool removeEmptied) {
  const QmAnnotationTreeDepth depth;
  if (depth.IsTooDeep()) return false;
  for (uint32_t i = 0; i < m_apEntries.GetCount(); ++i) {
    if (stChild(m_apEntries, i) == entity) {
      RemoveCountedPtrArrayAt(m_apEntries, i);
      return true;
    }
  }
  for (uint32_t i = 0; i < m_apEntries.GetCount(); ++i) {
    QmAnnotationEntity* child = stChild(m_apEntries, i);
    if (!child->IsAnnotationSet()) continue;
    auto* set = static_cast<QmAnnotationSet*>(child);
    if (!set->RemoveAnnotation(entity, removeEmptied)) continue;
    // Each level checks the sub-set it called, so emptiness travels upwards: if the top holds S, S
    // only T, and T only the entity, T leaves S and then S leaves the top. The top itself stays,
    // even when empty. Dropping the entry may delete the sub-set, so it is not read afterwards.
    if (removeEmptied && set->m_apEntries.GetCount() == 0) RemoveCountedPtrArrayAt(m_apEntries, i);
    return true;
  }
  return false;
}

// The path lists entry indices from this set down to the entity and is left untouched when nothing
// is found. It should come in empty, as earlier content would end up between the new indices.
bool QmAnnotationSet::FindPath(const QmAnnotationEntity* entity, QmTArray<uint32_t>& path) const {
  const QmAnnotationTreeDepth depth;
  if (depth.IsTooDeep()) return false;
  for (uint32_t i = 0; i < m_apEntries.GetCount(); ++i) {
    if (stChild(m_apEntries, i) == entity) {
      path.Append(i);
      return true;
    }
  }
  for (uint32_t i = 0; i < m_apEntries.GetCount(); ++i) {
    QmAnnotationEntity* child = stChild(m_apEntries, i);
    if (!child->IsAnnotationSet()) continue;
    if (static_cast<QmAnnotationSet*>(child)->FindPath(entity, path)) {
      // The sub-set has already written its part, so this index must go in front: the append only
      // makes room. With i = 1 and a path of {2, 5}, the list becomes {2, 5, 1}, then {2, 2, 5}
      // after the shift, and finally {1, 2, 5}.
      path.Append(i);
      for (uint32_t k = path.GetCount() - 1; k > 0; --k) path[k] = path[k - 1];
      path[0] = i;
      return true;
    }
  }
  return false;
}

uint32_t QmAnnotationSet::TakeContent(QmAnnotationSet& source) {
  // Without this test, a set given itself would lose its entries in the clearing below.
  if (&source == this) return 0;
  // A set below the source would come to hold itself.
  if (stHoldsBelow(source, this)) return kQmIndexNotFound;
  m_apEntries.Clear();
  m_apEntries.Swap(source.m_apEntries);
  CopyGraphicsAndAttributes(source);
  return 0;
}

// The set lists itself before walking its entries. One already listed is walked all the same, and
// the searches made further down prevent duplicates.
void QmAnnotationSet::CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                                     QmArrayBase<QmCstPtr<QmAnnotationEntity>>* entities) {
  const QmAnnotationTreeDepth depth;
  if (depth.IsTooDeep()) return;
  if (entities != nullptr && FindCountedPtrInArray(*entities, this) == kQmIndexNotFound)
    AddToCountedPtrArray(*entities, static_cast<QmAnnotationEntity*>(this));
  for (uint32_t i = 0; i < m_apEntries.GetCount(); ++i) stChild(m_apEntries, i)->CollectMarkups(markups, entities);
}

void QmAnnotationSet::CollectMarkupPairs(QmArrayBase<QmCountedPtrEntry<QmMarkup>>& markups,
                                         QmArrayBase<QmCountedPtrEntry<QmAnnotationEntity>>* entities) {
  const QmAnnotationTreeDepth depth;
  if (depth.IsTooDeep()) return;
  if (entities != nullptr && FindCountedPtrEntry(*entities, this) == kQmIndexNotFound)
    AppendCountedPtrPair(*entities, static_cast<QmAnnotationEntity*>(this));
  for (uint32_t i = 0; i < m_apEntries.GetCount(); ++i)
    stChild(m_apEntries, i)->CollectMarkupPairs(markups, entities);
}

// Works on the copy's own list, which still shares its children with the original. An entry
// without a clone stays shared, as do all of them when the depth limit stops the walk. Nothing
// records the copies, so a child held by two sets is copied once for each.
void QmAnnotationSet::CloneChildrenInto(QmAnnotationSet& copy, const MarkupArray* oldMarkups,
                                        const MarkupArray* newMarkups, const ViewArray* oldViews,
                                        const ViewArray* newViews) const {
  const QmAnnotationTreeDepth depth;
  if (depth.IsTooDeep()) return;
  for (uint32_t i = 0; i < copy.m_apEntries.GetCount(); ++i) {
    QmAnnotationEntity* child = stChild(copy.m_apEntries, i);
    QmCstPtr<QmAnnotationEntity> fresh(child->Clone(oldMarkups, newMarkups, oldViews, newViews));
    if (fresh) copy.m_apEntries[i] = fresh.Get();
  }
}

void QmAnnotationSet::DeepCloneChildrenInto(QmAnnotationSet& copy, QmCloneRegistry& registry) const {
  const QmAnnotationTreeDepth depth;
  if (depth.IsTooDeep()) return;
  for (uint32_t i = 0; i < copy.m_apEntries.GetCount(); ++i) {
    QmAnnotationEntity* child = stChild(copy.m_apEntries, i);
    // The counted pointer keeps the new child alive until the list has taken its own reference.
    QmCstPtr<QmAnnotationEntity> fresh(child->DeepClone(registry));
    if (fresh) copy.m_apEntries[i] = fresh.Get();
  }
}

QmAnnotationEntity* QmAnnotationSet::Clone(const MarkupArray* oldMarkups, const MarkupArray* newMarkups,
                                           const ViewArray* oldViews, const ViewArray* newViews) const {
  // Held by a counted pointer because a null entry throws during the cloning, and the half-made
  // copy must then be released.
  QmCstPtr<QmAnnotationSet> copy(new QmAnnotationSet(*this));
  CloneChildrenInto(*copy, oldMarkups, newMarkups, oldViews, newViews);
  return QmHandOut(copy);
}

QmAnnotationEntity* QmAnnotationSet::CloneShallow() const { return new QmAnnotationSet(*this); }

QmAnnotationEntity* QmAnnotationSet::DeepClone(QmCloneRegistry& registry) const {
  if (auto* recorded = dynamic_cast<QmAnnotationEntity*>(registry.GetClone(this))) return recorded;
  QmCstPtr<QmAnnotationSet> copy(new QmAnnotationSet(*this));
  // Recorded before the children are copied, so that a deep copy coming back to this set from
  // below finds this copy instead of starting another.
  QmDeepCloner::SetClone(&registry, this, copy.Get());
  DeepCloneChildrenInto(*copy, registry);
  return QmHandOut(copy);
}

/*
 * Keeps the child, placement, filter and two item arrays of a relationship, with searches that
 * depend on address order. Insert, find and remove all go through one lower-bound search, so they
 * are right only while the array is sorted. Appending skips that order, and SortItems restores it
 * for both arrays at once.
 */
#include "product/QmProductRelationship.h"

#include <algorithm>
#include <functional>

#include "product/QmProductDefinition.h"

QM_CHECK_IDENTITY(QmProductRelationship, QmStep);

namespace {

using Items = QmCountedPtrArray<QmMemoryManageableObject>;

// std::less gives a total order over pointers to unrelated objects, which the built-in comparison
// does not promise.
bool Before(const QmCstPtr<QmMemoryManageableObject>& a, const QmMemoryManageableObject* b) { return std::less<const QmMemoryManageableObject*>()(a.Get(), b); }

// The first slot whose item is not below the given one.
uint32_t LowerBound(const Items& items, const QmMemoryManageableObject* item) {
  const QmCstPtr<QmMemoryManageableObject>* first = items.m_pData;
  const QmCstPtr<QmMemoryManageableObject>* last = first + items.m_uiCount;
  // With items at addresses 0x10 and 0x30, looking for 0x20 gives 1 and looking for 0x40 gives 2,
  // the count. Callers must therefore check the index before reading the slot.
  return static_cast<uint32_t>(std::lower_bound(first, last, item, Before) - first);
}

void InsertSorted(Items& items, QmMemoryManageableObject* item) {
  if (item == nullptr) return;
  const uint32_t index = LowerBound(items, item);
  // The lower bound is the first slot that could hold the item, so one comparison is enough to
  // detect a duplicate.
  if (index < items.GetCount() && items.GetAt(index) == item) return;
  InsertCountedPtrArrayAt(items, index, item);
}

uint32_t FindSorted(const Items& items, const QmMemoryManageableObject* item) {
  const uint32_t index = LowerBound(items, item);
  if (index < items.GetCount() && items.GetAt(index) == item) return index;
  return kQmIndexNotFound;
}

uint32_t RemoveSorted(Items& items, const QmMemoryManageableObject* item) {
  const uint32_t index = FindSorted(items, item);
  // The index is taken before the removal and names the slot the item used to have.
  if (index != kQmIndexNotFound) RemoveCountedPtrArrayAt(items, index);
  return index;
}

void Sort(Items& items) {
  // Sorting does not remove duplicates: an item appended twice stays twice, a search finds the
  // first, and a removal takes out one.
  std::stable_sort(items.m_pData, items.m_pData + items.m_uiCount,
                   [](const QmCstPtr<QmMemoryManageableObject>& a, const QmCstPtr<QmMemoryManageableObject>& b) {
                     return std::less<const QmMemoryManageableObject*>()(a.Get(), b.Get());
                   });
}

}  // namespace

QmProductRelationship::QmProductRelationship() = default;

QmProductRelationship::QmProductRelationship(QmProductDefinition* child, QmCartesianTransformation3d* placement,
                                             QmFilter* filter)
    : m_pRelatedDefinition(child) {
  // Going through the setters applies the same copy-if-shared rule as a later change.
  SetPlacement(placement);
  SetFilter(filter);
}

QmProductRelationship::~QmProductRelationship() = default;

void QmProductRelationship::SetRelatedDefinition(QmProductDefinition* definition) {
  m_pRelatedDefinition = definition;
}

void QmProductRelationship::SetPlacement(QmCartesianTransformation3d* placement) {
  // The function passed along makes the copy needed when the placement is shared, so the pointer
  // held may differ from the one given.
  m_pPlacement.Set(placement, [](const QmCartesianTransformation3d& p) { return new QmCartesianTransformation3d(p); });
}

void QmProductRelationship::SetFilter(QmFilter* filter) {
  m_pFilter.Set(filter, [](const QmFilter& f) { return new QmFilter(f); });
}

void QmProductRelationship::InsertItem1(QmMemoryManageableObject* item) { InsertSorted(m_aItems1, item); }
void QmProductRelationship::InsertItem2(QmMemoryManageableObject* item) { InsertSorted(m_aItems2, item); }
void QmProductRelationship::AppendItem1(QmMemoryManageableObject* item) { m_aItems1.Append(item); }
void QmProductRelationship::AppendItem2(QmMemoryManageableObject* item) { m_aItems2.Append(item); }
uint32_t QmProductRelationship::FindItem1(const QmMemoryManageableObject* item) const { return FindSorted(m_aItems1, item); }
uint32_t QmProductRelationship::FindItem2(const QmMemoryManageableObject* item) const { return FindSorted(m_aItems2, item); }
uint32_t QmProductRelationship::RemoveItem1(const QmMemoryManageableObject* item) { return RemoveSorted(m_aItems1, item); }
uint32_t QmProductRelationship::RemoveItem2(const QmMemoryManageableObject* item) { return RemoveSorted(m_aItems2, item); }

void QmProductRelationship::SortItems() {
  Sort(m_aItems1);
  Sort(m_aItems2);
}

uint32_t QmProductRelationship::SetFlag(bool on) {
  const uint32_t former = m_uiFlags;
  m_uiFlags = on ? (m_uiFlags | 1u) : (m_uiFlags & ~1u);
  // The result does not tell whether the flag was set: from 5, SetFlag(false) stores 4 and returns
  // 4; from 4 it does the same.
  return former & ~1u;
}

/*
 * Replaces geometry that has other holders by a clone before it is changed, using reference counts
 * to detect those holders. One path groups all slots by surface up front; the other takes slots
 * one at a time and remembers each result in a map, so that slots sharing a source end up on the
 * same result.
 */
#include "topology/QmWritableGeometry.h"

#include <unordered_map>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

namespace {

constexpr const char16_t* kSource = u"topology/makescale";

// A reference count above the holders we know of means another holder.
template <class T>
bool HeldElsewhere(const T& geometry, uint32_t knownHolders) {
  const uint32_t count = geometry.GetReferenceCount();
  // kQmgExclusiveCount is a special value and is not compared as a number of holders.
  return count != kQmgExclusiveCount && count > knownHolders;
}

template <class T>
T* TakeWritable(QmCstPtr<T>& slot, QmMapPtrToPtr& map, uint32_t& status) {
  status = 0;
  T* current = slot.Get();
  if (current == nullptr) return nullptr;
  void* done = nullptr;
  // A second slot with the same source is redirected to the recorded result. The null return with
  // status 0 tells the caller not to apply the change twice.
  if (map.Lookup(current, done)) {
    if (done != nullptr && done != current) slot = static_cast<T*>(done);
    return nullptr;
  }
  T* writable = current;
  // The slot itself accounts for one reference, so a count of 2 already leads to a clone.
  if (HeldElsewhere(*current, 1)) {
    writable = current->Clone();
    if (writable == nullptr) {
      status = 200;
      QmKGeomTraceError(status, kSource, __LINE__, 0);
      return nullptr;
    }
  }
  map.SetAt(current, writable);
  slot = writable;
  return writable;
}

}  // namespace

uint32_t QmCollectWritableSurfaces(const QmTArray<QmCstPtr<QmgSurface>*>& slots, std::vector<QmgSurface*>& unique) {
  unique.clear();
  std::unordered_map<QmgSurface*, std::vector<QmCstPtr<QmgSurface>*>> holders;
  // Keeps the order of first appearance, which iterating the unordered map would not give.
  std::vector<QmgSurface*> order;
  for (uint32_t i = 0; i < slots.GetCount(); ++i) {
    QmgSurface* surface = slots[i]->Get();
    if (surface == nullptr) continue;
    auto& list = holders[surface];
    if (list.empty()) order.push_back(surface);
    list.push_back(slots[i]);
  }
  for (QmgSurface* surface : order) {
    std::vector<QmCstPtr<QmgSurface>*>& list = holders[surface];
    QmgSurface* writable = surface;
    // List each slot once, since every entry counts as one reference. For slots A, B, A with
    // counts 3 and 1, A is cloned into both its slots and B stays.
    if (HeldElsewhere(*surface, static_cast<uint32_t>(list.size()))) {
      QmCstPtr<QmgSurface> clone(surface->Clone());
      if (!clone) {
        QmKGeomTraceError(200, kSource, __LINE__, 0);
        return 200;
      }
      writable = clone.Get();
      for (QmCstPtr<QmgSurface>* slot : list) *slot = writable;
    }
    unique.push_back(writable);
  }
  return 0;
}

QmgSurface* QmTakeWritableSurface(QmCstPtr<QmgSurface>& slot, QmGeometryCopyMap& processed, uint32_t& status) {
  return TakeWritable(slot, processed.m_surfaceMap, status);
}

QmgCurve* QmTakeWritableCurve(QmCstPtr<QmgCurve>& slot, QmGeometryCopyMap& processed, uint32_t& status) {
  return TakeWritable(slot, processed.m_curveMap, status);
}

bool QmMarkProcessed(QmGeometryCopyMap& processed, const void* item) {
  void* value = nullptr;
  if (processed.m_surfaceMap.Lookup(const_cast<void*>(item), value)) return false;
  // The value 1 is only a marker, so the item must not be a surface that QmTakeWritableSurface
  // looks up in the same set.
  processed.m_surfaceMap.SetAt(const_cast<void*>(item), reinterpret_cast<void*>(uintptr_t{1}));
  return true;
}

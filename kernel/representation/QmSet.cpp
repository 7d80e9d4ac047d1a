/*
 * Implements a counted collection of representation items that answers most calls by passing them
 * to its items and combining the results. Walks over the members first enter a guard on
 * m_uiWalksInProgress, so a set met again during the same walk gives a neutral answer instead of
 * recursing without end. AddItem refuses cycles and repeats. The box is cached on the first
 * success and supplies the chord height for both tessellation calls. The conversions at the end
 * build a set from a legacy entity and turn it back, with m_uiElementType deciding whether the way
 * back is open.
 */
#include "representation/QmSet.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_set>
#include <vector>

#include "base/CheckedAllocation.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmChainRelease.h"
#include "core/QmGraphics.h"
#include "feature/QmFeatureBasedEntity.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmMemberWalkGuard.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmProductTessellation.h"

QM_CHECK_IDENTITY(QmSet, QmRepresentationItem);

namespace {
namespace id = qm::ident;
constexpr const char16_t* kSource = u"representation/set";
// With this bit in the parameters' flags, Tessellate keeps the chord it was given instead of
// deriving one from the box.
constexpr uint32_t kAbsoluteChordFlag = 0x200;

// Compares addresses, not contents. The scan is linear, so filling a large array through AddOnce
// takes quadratic time.
bool Holds(const QmArrayBase<QmCstPtr<QmRepresentationItem>>& array, const QmRepresentationItem* item) {
  for (uint32_t i = 0; i < array.m_uiCount; ++i)
    if (array.m_pData[i].Get() == item) return true;
  return false;
}

void AddOnce(QmArrayBase<QmCstPtr<QmRepresentationItem>>& array, QmRepresentationItem* item) {
  if (!Holds(array, item)) AddToCountedPtrArray(array, item);
}

// The item at index; a null slot is a broken invariant (AddItem keeps
// nulls out).
QmRepresentationItem& ItemAt(const QmCountedPtrArray<QmRepresentationItem>& items, uint32_t index) {
  QmRepresentationItem* item = items.GetAt(index);
  if (item == nullptr) ThrowStrongAssertFailed();
  return *item;
}

// Appends to a plain pointer array (the QmTArray storage and growth rule).
template <class T>
void AppendPointer(QmArrayBase<T*>& array, T* value) {
  if (array.m_uiCount == array.m_uiCapacity) {
    const uint32_t capacity = QmArrayGrowth(array.m_uiCount);
    // The new block is filled before the old one is freed, so an exception from the size check or
    // the allocation leaves the array as it was.
    auto* block = static_cast<T**>(AllocateZeroed(CheckedMultiplyUInt32(capacity, sizeof(T*))));
    for (uint32_t i = 0; i < array.m_uiCount; ++i) block[i] = array.m_pData[i];
    SafeFree(array.m_pData);
    array.m_pData = block;
    array.m_uiCapacity = capacity;
  }
  array.m_pData[array.m_uiCount++] = value;
}

// Works per coordinate and expects two valid boxes: x ranges 0 to 5 and -2 to 3 give -2 to 5.
void Merge(QmgBox& into, const QmgBox& box) {
  into.m_min = QmgVector3d(std::min(into.m_min.m_dX, box.m_min.m_dX), std::min(into.m_min.m_dY, box.m_min.m_dY),
                           std::min(into.m_min.m_dZ, box.m_min.m_dZ));
  into.m_max = QmgVector3d(std::max(into.m_max.m_dX, box.m_max.m_dX), std::max(into.m_max.m_dY, box.m_max.m_dY),
                           std::max(into.m_max.m_dZ, box.m_max.m_dZ));
}
}  // namespace

// The lookup index can be copied as it is because the items are shared and keep their addresses.
// m_uiWalksInProgress is left out and starts at 0, so a copy made during a walk is not taken to be
// walking itself.
QmSet::QmSet(const QmSet& other)
    : QmRepresentationItem(other),
      m_aItems(other.m_aItems),
      m_uiBoxValid(other.m_uiBoxValid),
      m_oBoundingBox(other.m_oBoundingBox),
      m_uiElementType(other.m_uiElementType),
      m_oLookupIndex(other.m_oLookupIndex),
      m_uiIndexInUse(other.m_uiIndexInUse) {}

namespace {

// Moves the references of the items into the list; false when the list
// cannot grow (the items left are then freed where they are).
bool HandOver(QmCountedPtrArray<QmRepresentationItem>& items, std::vector<QmCstPtr<QmRepresentationItem>>& into) {
  try {
    // Reserving first means emplace_back below never has to grow the list, so running out of
    // memory is met here, before any item has moved, and no exception escapes the destructor that
    // calls this.
    into.reserve(into.size() + items.GetCount());
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The list takes its reference to each item before Clear drops the array's, so no count reaches
  // zero in between.
  for (uint32_t i = 0; i < items.GetCount(); ++i) into.emplace_back(items.GetAt(i));
  items.Clear();
  return true;
}

}  // namespace

QmSet::~QmSet() {
  // The index holds plain addresses and no references, so it is emptied before the items can go
  // away.
  m_oLookupIndex.clear();
  ReleaseCountedPtr(m_pExtraData);
  // A chain of nested sets is let go in a loop, not one destructor inside
  // the other.
  std::vector<QmCstPtr<QmRepresentationItem>> items;
  if (HandOver(m_aItems, items)) QmChainRelease<QmRepresentationItem>::Release(items);
}

// Shares the items instead of copying them; DeepClone comes here too, so changing an item shows in
// both sets.
QmSet* QmSet::Clone() const { return new QmSet(*this); }

uint32_t QmSet::GetBrepModels(QmArrayBase<QmBrepModel*>& out) {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::BrepModels);
  if (!walk.Entered()) {
    out.m_uiCount = 0;
    return 0;
  }
  out.m_uiCount = 0;
  for (uint32_t i = 0; i < m_aItems.GetCount(); ++i) {
    // Each item fills an array of its own because this method resets the count of the array it is
    // handed, and a nested set would wipe the models found so far. Items giving 2 and 3 models
    // leave 5 in out. Nothing removes repeats, and the pointers carry no reference.
    QmTArray<QmBrepModel*> models;
    ItemAt(m_aItems, i).GetBrepModels(models);
    for (uint32_t k = 0; k < models.GetCount(); ++k) AppendPointer(out, models[k]);
  }
  return 0;
}

uint32_t QmSet::GetPolyBrepModels(QmArrayBase<QmPolyBrepModel*>& out) {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::PolyBrepModels);
  if (!walk.Entered()) {
    out.m_uiCount = 0;
    return 0;
  }
  out.m_uiCount = 0;
  for (uint32_t i = 0; i < m_aItems.GetCount(); ++i) {
    QmTArray<QmPolyBrepModel*> models;
    ItemAt(m_aItems, i).GetPolyBrepModels(models);
    for (uint32_t k = 0; k < models.GetCount(); ++k) AppendPointer(out, models[k]);
  }
  return 0;
}

uint32_t QmSet::ComputeBoundingBox(QmgBox& box, int32_t flag) {
  // The cache is read before the guard, so a set with a known box can answer even while its own
  // box walk is running.
  if (m_uiBoxValid == 1) {
    box = m_oBoundingBox;
    return 0;
  }
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::BoundingBox);
  if (!walk.Entered()) return 0xFFFFFFFFu;
  for (uint32_t i = 0; i < m_aItems.GetCount(); ++i) {
    QmgBox itemBox;
    // An item that fails to give a box is passed over and does not fail the set.
    if (ItemAt(m_aItems, i).ComputeBoundingBox(itemBox, flag) != 0) continue;
    // The first valid item box is taken whole and later ones are merged into it. Items spanning x
    // 0 to 1 and 3 to 4 give 0 to 4; an item with an invalid box changes nothing.
    if (m_oBoundingBox.IsValid()) {
      if (itemBox.IsValid()) Merge(m_oBoundingBox, itemBox);
    } else {
      m_oBoundingBox = itemBox.IsValid() ? itemBox : QmgBox();
    }
  }
  // The flag is set only together with a valid box, so a set that had none walks its items again
  // on the next call.
  if (!m_oBoundingBox.IsValid()) return 0xFFFFFFFFu;
  m_uiBoxValid = 1;
  box = m_oBoundingBox;
  return 0;
}

bool QmSet::SetChordHeight(QmGraphicParameters& parameters) {
  QmgBox box;
  // On failure the parameters are not touched, so callers can go on with the values they had.
  if (ComputeBoundingBox(box, 1) != 0) return false;
  parameters.SetChordFromBox(box);
  return true;
}

uint32_t QmSet::Tessellate(uint32_t options, QmProductTessellation& job) {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::Tessellate);
  if (!walk.Entered()) return 0;
  // The job is shared with whatever is tessellated after this set, so the chord derived here must
  // not stay in its settings.
  const QmTessellationSettings saved = job.m_oSettings;
  if ((job.m_oSettings.m_oParameters.m_uiFlags & kAbsoluteChordFlag) == 0) {
    QmGraphicParameters derived(job.m_oSettings.m_oParameters);
    if (SetChordHeight(derived)) job.m_oSettings.m_oParameters = derived;
  }
  // One unmet item decides the result and later items cannot reset it: answers of 0,
  // kQmTessRequestUnmet and 0 give kQmTessRequestUnmet. The remaining items are still meshed.
  uint32_t status = 0;
  for (uint32_t i = 0; i < m_aItems.GetCount(); ++i)
    if (ItemAt(m_aItems, i).Tessellate(options, job) == kQmTessRequestUnmet) status = kQmTessRequestUnmet;
  job.m_oSettings = saved;
  return status;
}

uint32_t QmSet::ConvertTessellation(QmTessellationRequest& request) {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::ConvertTessellation);
  if (!walk.Entered()) return 0;
  QmGraphicParameters derived(request.m_oParameters);
  if (SetChordHeight(derived)) request.m_oParameters = derived;
  for (uint32_t i = 0; i < m_aItems.GetCount(); ++i) ItemAt(m_aItems, i).ConvertTessellation(request);
  return 0;
}

uint32_t QmSet::CollectItems(QmTArray<QmRepresentationItem*>& items) {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::CollectItems);
  if (!walk.Entered()) return 0;
  // One place per direct item is an estimate, since a nested set may add several entries or none.
  items.SetCapacity(items.GetCount() + m_aItems.GetCount());
  for (uint32_t i = 0; i < m_aItems.GetCount(); ++i) ItemAt(m_aItems, i).CollectItems(items);
  return 0;
}

uint32_t QmSet::CollectGeometry(QmTArray<QmBody*>& geometry) {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::CollectGeometry);
  if (!walk.Entered()) return 0;
  for (uint32_t i = 0; i < m_aItems.GetCount(); ++i) ItemAt(m_aItems, i).CollectGeometry(geometry);
  return 0;
}

uint32_t QmSet::Accept(ZRVQVisitor& visitor) {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::Accept);
  if (!walk.Entered()) return 0;
  QmRepresentationItemServices& services = RepresentationItemServices();
  // The visitor's callbacks run arbitrary code, so the set is held until the walk has finished.
  const HoldDuringCall hold(*this);
  // Both hooks are optional. A nonzero code from enter or from an item ends the walk at once and
  // is returned, and leave is then not called.
  if (services.enter != nullptr) {
    const uint32_t code = services.enter(visitor, QmItemVisitKind::Set, *this);
    if (code != 0) return code;
  }
  for (uint32_t i = 0; i < m_aItems.GetCount(); ++i) {
    const uint32_t code = ItemAt(m_aItems, i).Accept(visitor);
    if (code != 0) return code;
  }
  return services.leave != nullptr ? services.leave(visitor, QmItemVisitKind::Set, *this) : 0;
}

void QmSet::UnlinkReferencingItems() {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::Unlink);
  if (!walk.Entered()) return;
  QmRepresentationItem::UnlinkReferencingItems();
  for (uint32_t i = 0; i < m_aItems.GetCount(); ++i) ItemAt(m_aItems, i).UnlinkReferencingItems();
}

QmCstPtr<QmRepresentationItem>& QmSet::FindByCADIdentifier(QmCstPtr<QmRepresentationItem>& out,
                                                           uint32_t identifier) {
  // The set itself is tried before its members, so it wins over an item with the same identifier.
  if (m_pGraphics != nullptr && m_pGraphics->m_uiCADIdentifier == identifier) {
    out = this;
    return out;
  }
  out = nullptr;
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::FindByIdentifier);
  if (!walk.Entered()) return out;
  for (uint32_t i = 0; i < m_aItems.GetCount(); ++i) {
    QmRepresentationItem* item = m_aItems.GetAt(i);
    if (item == nullptr) continue;
    // A non-null out means found. The search goes depth first in insertion order and stops at the
    // first match; null slots are skipped here, not asserted as in the other walks.
    if (item->FindByCADIdentifier(out, identifier)) return out;
  }
  return out;
}

// Searches with an explicit stack, so deep nesting does not use up the call stack. If A holds B
// and B holds C, asking whether A reaches C expands A, then B, and returns true on taking C off
// the stack.
bool QmSet::MembersReach(const QmRepresentationItem& item, const QmRepresentationItem& target) {
  const uint32_t setKind = id::TypeOf<id::QmSet>();
  const uint32_t geometricSetKind = id::TypeOf<id::QmGeometricSet>();
  std::vector<const QmRepresentationItem*> pending{&item};
  std::unordered_set<const QmRepresentationItem*> seen{&item};
  auto visit = [&](const QmCountedPtrArray<QmRepresentationItem>& members) {
    for (uint32_t i = 0; i < members.GetCount(); ++i) {
      const QmRepresentationItem* member = members.GetAt(i);
      // insert reports true only for a new address, so a member shared by several sets is expanded
      // once and the loop ends even on cyclic data.
      if (member != nullptr && seen.insert(member).second) pending.push_back(member);
    }
  };
  while (!pending.empty()) {
    const QmRepresentationItem* current = pending.back();
    pending.pop_back();
    if (current == &target) return true;
    if (current->IsKindOf(setKind)) {
      visit(static_cast<const QmSet*>(current)->m_aItems);
    } else if (current->IsKindOf(geometricSetKind)) {
      const auto* set = static_cast<const QmGeometricSet*>(current);
      for (const auto* list : {&set->m_aPoints, &set->m_aCurves, &set->m_aSurfaces, &set->m_aOtherItems}) visit(*list);
    }
  }
  return false;
}

uint32_t QmSet::AddItem(const QmCstPtr<QmRepresentationItem>& item) {
  if (!item) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  // Tested before the index or the array is touched, so a refused item leaves both unchanged.
  if (MembersReach(*item, *this)) {
    QmKGeomTraceError(20, kSource, __LINE__, 0);
    return 20;
  }
  // The index is trusted only while it has one entry per item. A set filled by CreateFromLegacy
  // with 3 items has an empty index, so 0 differs from 3 and the scan below is used.
  if (m_uiIndexInUse == 1 && m_oLookupIndex.size() == m_aItems.GetCount()) {
    // insert is both the membership test and the record: a repeat gives false and is not appended.
    if (m_oLookupIndex.insert(item.Get()).second) m_aItems.Append(item.Get());
    return 0;
  }
  bool present = false;
  for (uint32_t i = 0; i < m_aItems.GetCount() && !present; ++i) present = m_aItems.GetAt(i) == item.Get();
  if (!present) m_aItems.Append(item.Get());
  // An item appended after the scan is not entered in the index, so the flag is cleared and later
  // calls scan as well.
  m_uiIndexInUse = 0;
  return 0;
}

uint32_t QmSet::CheckElementType() const {
  if (m_uiElementType == 0 || m_uiElementType == id::TypeOf<id::QmGeometricSet>() ||
      m_uiElementType == id::TypeOf<id::QmFeatureBasedEntity>())
    return 0;
  QmKGeomTraceError(200, kSource, __LINE__, 0);
  return 0xFFFFFFFFu;
}

uint32_t QmSet::CollectLeafItems(QmArrayBase<QmCstPtr<QmRepresentationItem>>& leaves) const {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::LeafItems);
  if (!walk.Entered()) return 0;
  for (uint32_t i = 0; i < m_aItems.GetCount(); ++i) {
    QmRepresentationItem& item = ItemAt(m_aItems, i);
    // Nested sets write into the same array, so repeats are dropped across levels: a set holding a
    // and a nested set of a and b gives a, b.
    if (item.IsKindOf(id::TypeOf<id::QmSet>()))
      static_cast<const QmSet&>(item).CollectLeafItems(leaves);
    else
      AddOnce(leaves, &item);
  }
  return 0;
}

uint32_t QmSet::SplitItemsByKind(QmArrayBase<QmCstPtr<QmRepresentationItem>>& points,
                                 QmArrayBase<QmCstPtr<QmRepresentationItem>>& curves,
                                 QmArrayBase<QmCstPtr<QmRepresentationItem>>& surfaces,
                                 QmArrayBase<QmCstPtr<QmRepresentationItem>>& others) const {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::SplitByKind);
  if (!walk.Entered()) return 0;
  QmRepresentationItemServices& services = RepresentationItemServices();
  for (uint32_t i = 0; i < m_aItems.GetCount(); ++i) {
    QmRepresentationItem& item = ItemAt(m_aItems, i);
    // The first matching test wins. A B-rep model goes to the others when isSurfaceModel rejects
    // it or when that hook is null. Nested sets are left for the second loop.
    if (item.IsKindOf(id::TypeOf<id::QmPoint>()))
      AddOnce(points, &item);
    else if (item.IsKindOf(id::TypeOf<id::QmCurve>()))
      AddOnce(curves, &item);
    else if (item.IsKindOf(id::TypeOf<id::QmBrepModel>()) && services.isSurfaceModel != nullptr &&
             services.isSurfaceModel(item))
      AddOnce(surfaces, &item);
    else if (!item.IsKindOf(id::TypeOf<id::QmSet>()))
      AddOnce(others, &item);
  }
  // Running after the first loop puts direct items ahead of nested ones: a nested set holding p1
  // followed by a direct point p2 gives p2, p1.
  for (uint32_t i = 0; i < m_aItems.GetCount(); ++i) {
    QmRepresentationItem& item = ItemAt(m_aItems, i);
    if (item.IsKindOf(id::TypeOf<id::QmSet>()))
      static_cast<const QmSet&>(item).SplitItemsByKind(points, curves, surfaces, others);
  }
  return 0;
}

// ---- conversions with the legacy kinds ------------------------------------------

namespace {
// The line is passed in so that the trace names the place of the failure, not this helper.
uint32_t TracedSet(uint32_t status, int line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

// Graphics (a new copy), additional data (a clone), placement pointer and
// stored tessellation (shared), from one item to another.
void CopyLegacyMembers(const QmRepresentationItem& from, QmRepresentationItem& to) {
  QmRepresentationItem::CopyGraphicsAttributesAndPlacement(to, from);
  to.ShareStoredTessellation(from.m_pStoredTessellation);
}
}  // namespace

uint32_t QmSet::FillFromGeometricSet(const QmGeometricSet& from, QmCountedPtrArray<QmRepresentationItem>& items) {
  items.Clear();
  const QmCountedPtrArray<QmRepresentationItem>* lists[] = {&from.m_aPoints, &from.m_aCurves, &from.m_aSurfaces,
                                                            &from.m_aOtherItems};
  // The block is sized once for all four lists: 2 points, 1 curve, no surfaces and 3 other items
  // give 6 places. With a total of 0 no block is made.
  uint32_t total = 0;
  for (const auto* list : lists) total += list->GetCount();
  if (total != 0) {
    items.m_pData = NewCountedPtrBlock<QmRepresentationItem>(total);
    items.m_uiCapacity = total;
  }
  for (const auto* list : lists)
    for (uint32_t i = 0; i < list->GetCount(); ++i) items.Append(list->GetAt(i));
  return 0;
}

uint32_t QmSet::AddItemsToGeometricSet(const QmCountedPtrArray<QmRepresentationItem>& items, QmGeometricSet* to) {
  if (to == nullptr) return TracedSet(200, __LINE__);
  for (uint32_t i = 0; i < items.GetCount(); ++i)
    if (QmRepresentationItem* item = items.GetAt(i); item != nullptr) to->AddRepresentationItem(item, false);
  return 0;
}

uint32_t QmSet::CreateFromLegacy(const QmStep* legacy, QmCstPtr<QmSet>& out) {
  ReleaseCountedPtr(out);
  if (legacy == nullptr) return TracedSet(200, __LINE__);
  const uint32_t type = legacy->GetType();
  const bool geometricSet = type == id::TypeOf<id::QmGeometricSet>();
  if (!geometricSet && type != id::TypeOf<id::QmFeatureBasedEntity>()) return 20;
  // The counted pointer deletes the partly filled set on an early return; out receives it only at
  // the very end.
  QmCstPtr<QmSet> set(new QmSet());
  if (geometricSet) {
    const auto& from = static_cast<const QmGeometricSet&>(*legacy);
    if (const uint32_t status = FillFromGeometricSet(from, set->m_aItems); status != 0)
      return TracedSet(status, __LINE__);
    set->m_uiBoxValid = from.m_bBoxValid ? 1 : 0;
    // The cast is needed because ComputeBoundingBox is not const. It is called only when the
    // source marks its box as valid; otherwise the set works out its own box on first use.
    if (set->m_uiBoxValid == 1) const_cast<QmGeometricSet&>(from).ComputeBoundingBox(set->m_oBoundingBox, 0);
  } else {
    const auto& from = static_cast<const QmFeatureBasedEntity&>(*legacy);
    if (const uint32_t status = QmSetExtraData::CreateFromFeatureBasedEntity(&from, set->m_aItems, set->m_pExtraData);
        status != 0)
      return TracedSet(status, __LINE__);
  }
  // Replaces the default type, and ConvertToGeometricSet reads it later to decide whether it may
  // convert.
  set->m_uiElementType = type;
  // The entity's graphics (and for a geometric set its placement and stored
  // tessellation); a block that says nothing of its own behaviour is
  // marked as set by the entity.
  if (geometricSet)
    CopyLegacyMembers(static_cast<const QmRepresentationItem&>(*legacy), *set);
  else
    set->CopyGraphicsAndAttributes(*legacy);
  // Behaviour 0x0000 becomes 0x0002, while 0x0001 stays as it is.
  if (QmGraphics* graphics = set->GetGraphics(); graphics != nullptr && (graphics->m_usBehaviour & 0x0001) == 0)
    graphics->m_usBehaviour |= 0x0002;
  out = set;
  return 0;
}

uint32_t QmSet::ConvertToGeometricSet(QmCstPtr<QmGeometricSet>& out) {
  ReleaseCountedPtr(out);
  if (const uint32_t status = CheckElementType(); status != 0) return TracedSet(status, __LINE__);
  // A set made from a feature-based entity passes the check above but stops here, as does element
  // type 0.
  if (m_uiElementType != id::TypeOf<id::QmGeometricSet>()) return 0xFFFFFFFFu;
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet());
  if (const uint32_t status = AddItemsToGeometricSet(m_aItems, set.Get()); status != 0)
    return TracedSet(status, __LINE__);
  // Hands over the cached box, if there is one, so it need not be worked out again.
  if (m_uiBoxValid == 1) {
    set->m_oBoundingBox = m_oBoundingBox;
    set->m_bBoxValid = true;
  }
  CopyLegacyMembers(*this, *set);
  out = set;
  return 0;
}

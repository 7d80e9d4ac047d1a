/*
 * Sorts representation items into four lists and answers queries by walking them. Items enter
 * through AddTo, which refuses cycles and handles the membership mark. The walks pass through
 * nested sets by calling the same operation on the other items, and a QmMemberWalkGuard on the
 * shared m_uiWalksInProgress word stops a set from being entered again by the same kind of walk.
 * Tessellate and ConvertTessellation first derive a chord height from the bounding box, which is
 * computed once and then cached.
 */
#include "representation/QmGeometricSet.h"

#include <cmath>

#include "base/CheckedAllocation.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmMemberWalkGuard.h"
#include "representation/QmSet.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmProductTessellation.h"

QM_CHECK_IDENTITY(QmGeometricSet, QmRepresentationItem);

namespace {
namespace id = qm::ident;
constexpr const char16_t* kSource = u"representation/geometricset";
using ItemList = QmArrayBase<QmCstPtr<QmRepresentationItem>>;

// The member at index; a null slot breaks the invariant (the add
// operations never store null).
QmRepresentationItem& MemberAt(const QmCountedPtrArray<QmRepresentationItem>& list, uint32_t index) {
  QmRepresentationItem* item = list.GetAt(index);
  if (item == nullptr) ThrowStrongAssertFailed();
  return *item;
}

// The search is by address, so two equal but distinct items are both kept. 0xFFFFFFFF is the
// not-found index.
void AppendOnce(ItemList& list, QmRepresentationItem* item) {
  if (FindCountedPtrInArray(list, item) == 0xFFFFFFFFu) AddToCountedPtrArray(list, item);
}

// One gather step: the set's points, curves and surfaces not yet listed,
// its other items that are not geometric sets, then its nested sets.
void Gather(const QmGeometricSet& set, ItemList& points, ItemList& curves, ItemList& surfaces, ItemList& others) {
  const QmMemberWalkGuard walk(set.m_uiWalksInProgress, QmMemberWalk::Gather);
  if (!walk.Entered()) return;
  ItemList* lists[] = {&points, &curves, &surfaces, &others};
  const QmCountedPtrArray<QmRepresentationItem>* sources[] = {&set.m_aPoints, &set.m_aCurves, &set.m_aSurfaces,
                                                              &set.m_aOtherItems};
  // Reserves room for the case without duplicates: 3 items listed and 5 in the source ask for 8.
  // Duplicates and nested sets, which are not listed, just leave spare room.
  for (int k = 0; k < 4; ++k) {
    const uint32_t wanted = lists[k]->m_uiCount + sources[k]->GetCount();
    if (wanted > lists[k]->m_uiCapacity) SetCountedPtrArrayCapacity(*lists[k], wanted);
  }
  // Stops at 3 because the fourth source may hold nested sets, which have to be filtered out
  // below.
  for (int k = 0; k < 3; ++k)
    for (uint32_t i = 0; i < sources[k]->GetCount(); ++i) AppendOnce(*lists[k], sources[k]->GetAt(i));
  const uint32_t setKind = id::TypeOf<id::QmGeometricSet>();
  // Two passes over the same list put this set's plain items ahead of whatever its nested sets
  // contribute.
  for (uint32_t i = 0; i < set.m_aOtherItems.GetCount(); ++i) {
    QmRepresentationItem& item = MemberAt(set.m_aOtherItems, i);
    if (!item.IsKindOf(setKind)) AppendOnce(others, &item);
  }
  for (uint32_t i = 0; i < set.m_aOtherItems.GetCount(); ++i) {
    QmRepresentationItem& item = MemberAt(set.m_aOtherItems, i);
    if (item.IsKindOf(setKind)) Gather(static_cast<const QmGeometricSet&>(item), points, curves, surfaces, others);
  }
}

// Appends to a plain pointer array (the QmTArray storage and growth rule).
template <class T>
void AppendPointer(QmArrayBase<T*>& array, T* value) {
  // A full array moves to a larger zeroed block. The old block is freed after its pointers are
  // copied, and no reference counts change, as the array does not own what it points to.
  if (array.m_uiCount == array.m_uiCapacity) {
    const uint32_t capacity = QmArrayGrowth(array.m_uiCount);
    auto* block = static_cast<T**>(AllocateZeroed(CheckedMultiplyUInt32(capacity, sizeof(T*))));
    for (uint32_t i = 0; i < array.m_uiCount; ++i) block[i] = array.m_pData[i];
    SafeFree(array.m_pData);
    array.m_pData = block;
    array.m_uiCapacity = capacity;
  }
  array.m_pData[array.m_uiCount++] = value;
}

template <class T>
void AppendPointers(QmArrayBase<T*>& out, const QmTArray<T*>& from) {
  for (uint32_t i = 0; i < from.GetCount(); ++i) AppendPointer(out, from[i]);
}
}  // namespace

// The lists share their members with the source, and marks stay as they are because AddTo is not
// involved. m_uiWalksInProgress is left out on purpose of the list: it starts at 0, since a walk
// running over the source is not running over the copy.
QmGeometricSet::QmGeometricSet(const QmGeometricSet& other)
    : QmRepresentationItem(other),
      m_aPoints(other.m_aPoints),
      m_aCurves(other.m_aCurves),
      m_aSurfaces(other.m_aSurfaces),
      m_aOtherItems(other.m_aOtherItems),
      m_oBoundingBox(other.m_oBoundingBox),
      m_bBoxValid(other.m_bBoxValid) {}

// Members go in the order other items, surfaces, curves, points (reverse
// declaration order).
QmGeometricSet::~QmGeometricSet() = default;

uint32_t QmGeometricSet::AddTo(QmCountedPtrArray<QmRepresentationItem>& list, QmRepresentationItem* item, bool mark) {
  if (item == nullptr) return 0;
  // Checked before anything is changed, so a refused item gets neither graphics nor a mark.
  if (QmSet::MembersReach(*item, *this)) {
    QmKGeomTraceError(20, kSource, __LINE__, 0);
    return 20;
  }
  if (!mark) {
    list.Append(item);
    return 0;
  }
  // The mark lives in the graphics behaviour word, so an item without graphics needs one before it
  // can be tested or marked.
  if (item->GetGraphics() == nullptr) item->SetGraphics(new QmGraphics);
  QmCstPtr<QmRepresentationItem> stored(item);
  // Tests bit 15 alone: a behaviour of 0x8001 gives 0x8000 and leads to a clone, while 0x0001
  // gives 0 and stores the item itself.
  if ((item->GetGraphics()->m_usBehaviour & kMemberMark) != 0) {
    // Already a marked member of some geometric set: this set gets a clone.
    // A kind without a clone keeps the item itself rather than losing it.
    if (QmRepresentationItem* clone = item->Clone()) {
      stored = clone;
      // A clone that comes without graphics gets a copy of the item's, so the mark below has a
      // word to go into.
      if (clone->GetGraphics() == nullptr) clone->SetGraphics(new QmGraphics(*item->GetGraphics()));
    }
  }
  stored->GetGraphics()->m_usBehaviour |= kMemberMark;
  list.Append(stored.Get());
  return 0;
}

uint32_t QmGeometricSet::AddPoint(QmRepresentationItem* item, bool mark) { return AddTo(m_aPoints, item, mark); }
uint32_t QmGeometricSet::AddCurve(QmRepresentationItem* item, bool mark) { return AddTo(m_aCurves, item, mark); }
uint32_t QmGeometricSet::AddSurface(QmRepresentationItem* item, bool mark) { return AddTo(m_aSurfaces, item, mark); }
uint32_t QmGeometricSet::AddOtherItem(QmRepresentationItem* item, bool mark) {
  return AddTo(m_aOtherItems, item, mark);
}

// The null test comes first because the kind tests call into the item. A B-rep model that is not a
// surface falls through to the other items.
uint32_t QmGeometricSet::AddRepresentationItem(QmRepresentationItem* item, bool mark) {
  if (item == nullptr) return 0;
  if (item->IsKindOf(id::TypeOf<id::QmPoint>())) return AddPoint(item, mark);
  if (item->IsKindOf(id::TypeOf<id::QmCurve>())) return AddCurve(item, mark);
  if (item->IsKindOf(id::TypeOf<id::QmBrepModel>()) && static_cast<QmBrepModel*>(item)->IsSurface())
    return AddSurface(item, mark);
  return AddOtherItem(item, mark);
}

// Duplicates are removed within a kind, not across kinds: an item added both as a point and as an
// other item comes out twice.
uint32_t QmGeometricSet::GetAllElements(QmArrayBase<QmCstPtr<QmRepresentationItem>>& out) const {
  QmCountedPtrArray<QmRepresentationItem> points, curves, surfaces, others;
  Gather(*this, points, curves, surfaces, others);
  SetCountedPtrArrayCapacity(out, points.GetCount() + curves.GetCount() + surfaces.GetCount() + others.GetCount());
  for (const auto* list : {&points, &curves, &surfaces, &others})
    for (uint32_t i = 0; i < list->GetCount(); ++i) AddToCountedPtrArray(out, list->GetAt(i));
  return 0;
}

uint32_t QmGeometricSet::GetBrepModels(QmArrayBase<QmBrepModel*>& out) {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::BrepModels);
  if (!walk.Entered()) {
    out.m_uiCount = 0;
    return 0;
  }
  out.m_uiCount = 0;
  for (const auto* list : {&m_aSurfaces, &m_aOtherItems})
    for (uint32_t i = 0; i < list->GetCount(); ++i) {
      // Each member fills a fresh list because an implementation may reset its output, as this one
      // does. With members yielding 2 and 3 models, the result holds 5; passing out directly to
      // nested sets would keep just the last 3.
      QmTArray<QmBrepModel*> models;
      MemberAt(*list, i).GetBrepModels(models);
      AppendPointers(out, models);
    }
  return 0;
}

uint32_t QmGeometricSet::GetPolyBrepModels(QmArrayBase<QmPolyBrepModel*>& out) {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::PolyBrepModels);
  if (!walk.Entered()) {
    out.m_uiCount = 0;
    return 0;
  }
  out.m_uiCount = 0;
  for (uint32_t i = 0; i < m_aOtherItems.GetCount(); ++i) {
    // A separate list per member again, since a nested set starts by setting the count to 0.
    QmTArray<QmPolyBrepModel*> models;
    MemberAt(m_aOtherItems, i).GetPolyBrepModels(models);
    AppendPointers(out, models);
  }
  return 0;
}

// A nested set adds its contents and not itself: 2 points, 1 curve and a nested set of 3 points
// give 6. A set met again during its own count adds 0.
uint32_t QmGeometricSet::GetNumberOfGeometricEntities() const {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::CountEntities);
  if (!walk.Entered()) return 0;
  uint32_t count = m_aPoints.GetCount() + m_aCurves.GetCount() + m_aSurfaces.GetCount();
  for (uint32_t i = 0; i < m_aOtherItems.GetCount(); ++i)
    count += MemberAt(m_aOtherItems, i).GetNumberOfGeometricEntities();
  return count;
}

uint32_t QmGeometricSet::GetNumberOfItems() const {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::CountItems);
  if (!walk.Entered()) return 0;
  uint32_t count = m_aPoints.GetCount() + m_aCurves.GetCount() + m_aSurfaces.GetCount();
  for (uint32_t i = 0; i < m_aOtherItems.GetCount(); ++i) count += MemberAt(m_aOtherItems, i).GetNumberOfItems();
  return count;
}

uint32_t QmGeometricSet::ComputeBoundingBox(QmgBox& box, int32_t flag) {
  // The cache is consulted before the guard, so a known box is returned even while a walk is in
  // progress.
  if (m_bBoxValid) {
    box = m_oBoundingBox;
    return 0;
  }
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::BoundingBox);
  if (!walk.Entered()) return 0xFFFFFFFFu;
  QmgBox merged;
  for (const auto* list : {&m_aPoints, &m_aCurves, &m_aSurfaces, &m_aOtherItems})
    for (uint32_t i = 0; i < list->GetCount(); ++i) {
      QmgBox itemBox;
      // A member that fails or has no valid box is passed over and does not fail the whole set.
      if (MemberAt(*list, i).ComputeBoundingBox(itemBox, flag) != 0 || !itemBox.IsValid()) continue;
      if (merged.IsValid())
        merged.Extend(itemBox);
      else
        merged = itemBox;
    }
  // With no valid box nothing is cached, so a later call, perhaps after more members were added,
  // computes again.
  if (!merged.IsValid()) return 0xFFFFFFFFu;
  m_oBoundingBox = merged;
  m_bBoxValid = true;
  box = merged;
  return 0;
}

bool QmGeometricSet::SetChordHeight(QmGraphicParameters& parameters) {
  QmgBox box;
  if (ComputeBoundingBox(box, 1) != 0) return false;
  parameters.SetChordFromBox(box);
  return true;
}

uint32_t QmGeometricSet::Tessellate(uint32_t options, QmProductTessellation& job) {
  // The guard comes before the settings are touched, so a refused entry leaves the job as it was.
  // The box walk inside SetChordHeight has its own kind and can run while this one is in progress.
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::Tessellate);
  if (!walk.Entered()) return 0;
  const QmTessellationSettings saved = job.m_oSettings;
  QmGraphicParameters derived(job.m_oSettings.m_oParameters);
  // Without a box the members use the incoming parameters unchanged.
  if (SetChordHeight(derived)) job.m_oSettings.m_oParameters = derived;
  uint32_t status = 0;
  for (const auto* list : {&m_aPoints, &m_aCurves, &m_aSurfaces, &m_aOtherItems})
    for (uint32_t i = 0; i < list->GetCount(); ++i)
      if (MemberAt(*list, i).Tessellate(options, job) == kQmTessRequestUnmet) status = kQmTessRequestUnmet;
  job.m_oSettings = saved;
  return status;
}

uint32_t QmGeometricSet::ConvertTessellation(QmTessellationRequest& request) {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::ConvertTessellation);
  if (!walk.Entered()) return 0;
  QmGraphicParameters derived(request.m_oParameters);
  if (SetChordHeight(derived)) request.m_oParameters = derived;
  for (const auto* list : {&m_aCurves, &m_aSurfaces, &m_aOtherItems})
    for (uint32_t i = 0; i < list->GetCount(); ++i) MemberAt(*list, i).ConvertTessellation(request);
  return 0;
}

uint32_t QmGeometricSet::CollectItems(QmTArray<QmRepresentationItem*>& items) {
  const QmMemberWalkGuard walk(m_uiWalksInProgress, QmMemberWalk::CollectItems);
  if (!walk.Entered()) return 0;
  // Reserves for the three lists appended directly; the other items add an amount not known here.
  items.SetCapacity(items.GetCount() + m_aPoints.GetCount() + m_aCurves.GetCount() + m_aSurfaces.GetCount());
  for (const auto* list : {&m_aPoints, &m_aCurves, &m_aSurfaces})
    for (uint32_t i = 0; i < list->GetCount(); ++i) items.Append(list->GetAt(i));
  for (uint32_t i = 0; i < m_aOtherItems.GetCount(); ++i) MemberAt(m_aOtherItems, i).CollectItems(items);
  return 0;
}

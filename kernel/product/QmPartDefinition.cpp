/*
 * Keeps a part's geometry, annotations, views and drawings in counted arrays and runs the
 * operations that span them: adding, counting, boxing, collecting, converting, unloading and deep
 * copying. The loops over the representation items treat a null entry as a broken invariant and
 * stop on it by assertion. Searches and removals among the annotation entities are handed to
 * helpers in qm::product. Deep copying goes through a clone registry, so that several users of one
 * part end up with one copy of it.
 */
#include "product/QmPartDefinition.h"

#include <set>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCloneRegistry.h"
#include "core/QmDeepCloner.h"
#include "core/QmGraphics.h"
#include "core/QmHandOut.h"
#include "markup/QmMarkup.h"
#include "product/QmAnnotationEntityPaths.h"
#include "view/QmAnnotationItem.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmDrawing.h"
#include "view/QmView.h"
#include "view/QmViewDeepCopy.h"

QM_CHECK_IDENTITY(QmPartDefinition, QmStep);

namespace {

constexpr const char16_t* kSource = u"product/partdefinition";
constexpr uint32_t kNotAvailable = 0xFFFFFFFFu;
constexpr uint32_t kSetKind = qm::ident::TypeOf<qm::ident::QmSet>();

}  // namespace

QmPartDefinition::QmPartDefinition() = default;

QmPartDefinition::~QmPartDefinition() {
  // The linked items that point at the items hold them, and the items hold
  // the linked items: the links are cut so that both can go.
  for (uint32_t i = 0; i < m_aRepresentationItems.GetCount(); ++i) {
    QmRepresentationItem* item = m_aRepresentationItems.GetAt(i);
    if (item == nullptr) ThrowStrongAssertFailed();
    item->UnlinkReferencingItems();
  }
  // A view is a father of its links' targets: they must not keep the
  // views of a part that lets them go.
  for (uint32_t i = 0; i < m_aViews.GetCount(); ++i)
    if (QmView* view = m_aViews.GetAt(i)) view->UnlinkItems();
}

// The placed mark lives in the item's graphics block, which is why a block is created even on the
// plain path. That path does not set the mark: an item first added without clonePlaced and then
// added with it is itself appended a second time, and only a further call with clonePlaced appends
// a clone.
uint32_t QmPartDefinition::AddRepresentationItem(QmRepresentationItem* item, bool clonePlaced) {
  if (item == nullptr) return 0;
  QmGraphics* graphics = item->GetOrCreateGraphics();
  if (!clonePlaced) {
    m_aRepresentationItems.Append(item);
    return 0;
  }
  if ((graphics->m_usBehaviour & kQmPlacedInPartDefinition) == 0) {
    graphics->m_usBehaviour |= kQmPlacedInPartDefinition;
    m_aRepresentationItems.Append(item);
    return 0;
  }
  QmCstPtr<QmRepresentationItem> clone(item->Clone());
  // Nothing has been appended or marked at this point, so a kind without a clone leaves the part
  // as it was.
  if (!clone) {
    QmKGeomTraceError(kNotAvailable, kSource, __LINE__, 0);
    return kNotAvailable;
  }
  // The clone gets its own copy of the block rather than the source's, so that later changes to
  // the graphics of one do not show on the other.
  if (clone->GetGraphics() == nullptr) clone->SetGraphics(new QmGraphics(*graphics));
  clone->GetGraphics()->m_usBehaviour |= kQmPlacedInPartDefinition;
  m_aRepresentationItems.Append(clone.Get());
  return 0;
}

uint32_t QmPartDefinition::RemoveRepresentationItem(uint32_t index) {
  if (index >= m_aRepresentationItems.GetCount()) return kNotAvailable;
  RemoveCountedPtrArrayAt(m_aRepresentationItems, index);
  SetCountedPtrArrayCapacity(m_aRepresentationItems, m_aRepresentationItems.GetCount());
  SetCountedPtrArrayCapacity(m_aItemCompanions, m_aItemCompanions.GetCount());
  return 0;
}

uint32_t QmPartDefinition::GetNumberOfGeometricEntities() const {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < m_aRepresentationItems.GetCount(); ++i) {
    const QmRepresentationItem* item = m_aRepresentationItems.GetAt(i);
    if (item == nullptr) ThrowStrongAssertFailed();
    sum += item->GetNumberOfGeometricEntities();
  }
  return sum;
}

uint32_t QmPartDefinition::GetNumberOfItems() const {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < m_aRepresentationItems.GetCount(); ++i) {
    const QmRepresentationItem* item = m_aRepresentationItems.GetAt(i);
    if (item == nullptr) ThrowStrongAssertFailed();
    sum += item->GetNumberOfItems();
  }
  return sum;
}

void QmPartDefinition::ExtendBoundingBox(double x, double y, double z) {
  m_oBoundingBox.Extend(QmgVector3d(x, y, z));
}

QmgBox QmPartDefinition::ComputeBoundingBox() {
  // A valid box is returned as it stands, so items added or removed since do not change it until
  // ResetBoundingBox is called. ExtendBoundingBox also makes the box count as cached once the
  // result is valid, and the items are then not asked.
  if (m_oBoundingBox.IsValid()) return m_oBoundingBox;
  for (uint32_t i = 0; i < m_aRepresentationItems.GetCount(); ++i) {
    QmRepresentationItem* item = m_aRepresentationItems.GetAt(i);
    if (item == nullptr) ThrowStrongAssertFailed();
    QmgBox box;
    // An item that reports a failure or has no valid box is passed over instead of failing the
    // whole part. When no item gives a box, the cached one stays invalid and the next call tries
    // again.
    if (item->ComputeBoundingBox(box, 0) != 0 || !box.IsValid()) continue;
    m_oBoundingBox.Extend(box);
  }
  return m_oBoundingBox;
}

uint32_t QmPartDefinition::AddAnnotationEntity(QmAnnotationEntity* entity) {
  if (FindCountedPtrInArray(m_aAnnotationEntities, entity) != kQmIndexNotFound) return kQmIndexNotFound;
  return m_aAnnotationEntities.Append(entity);
}

void QmPartDefinition::AddView(QmView* view) {
  if (view != nullptr && FindCountedPtrInArray(m_aViews, view) == kQmIndexNotFound) m_aViews.Append(view);
}

uint32_t QmPartDefinition::AddDrawing(QmDrawing* drawing) {
  if (drawing == nullptr) {
    QmKGeomTraceError(200, kSource, 370, 0);
    return 200;
  }
  m_aDrawings.Append(drawing);
  return 0;
}

bool QmPartDefinition::IsEmpty() const {
  return m_aRepresentationItems.GetCount() == 0 && m_aAnnotationEntities.GetCount() == 0 &&
         m_aViews.GetCount() == 0 && m_aDrawings.GetCount() == 0;
}

// Entries already in out count as present and are included in the result. With A in out and the
// items A, a set of B and C, and B, the call appends B and C and returns 3.
uint32_t QmPartDefinition::CollectRepresentationItems(QmTArray<QmRepresentationItem*>& out) const {
  std::set<const QmRepresentationItem*> present;
  for (uint32_t i = 0; i < out.GetCount(); ++i) present.insert(out[i]);
  for (uint32_t i = 0; i < m_aRepresentationItems.GetCount(); ++i) {
    QmRepresentationItem* item = m_aRepresentationItems.GetAt(i);
    if (item == nullptr) ThrowStrongAssertFailed();
    // The set itself is not appended, only what its CollectItems delivers; the same test against
    // present then drops members that were met before.
    if (item->IsKindOf(kSetKind)) {
      QmTArray<QmRepresentationItem*> members;
      item->CollectItems(members);
      for (uint32_t m = 0; m < members.GetCount(); ++m)
        if (present.insert(members[m]).second) out.Append(members[m]);
    } else if (present.insert(item).second) {
      out.Append(item);
    }
  }
  return out.GetCount();
}

// No duplicates are filtered here: out is handed from item to item, and what is added to it is up
// to each item.
void QmPartDefinition::CollectGeometry(QmTArray<QmBody*>& out) {
  for (uint32_t i = 0; i < m_aRepresentationItems.GetCount(); ++i) {
    QmRepresentationItem* item = m_aRepresentationItems.GetAt(i);
    if (item == nullptr) ThrowStrongAssertFailed();
    item->CollectGeometry(out);
  }
}

void QmPartDefinition::CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                                      QmArrayBase<QmCstPtr<QmAnnotationItem>>* items) {
  qm::product::CollectAnnotationMarkups(m_aAnnotationEntities, markups, items);
}

bool QmPartDefinition::FindAnnotationEntityPath(const QmAnnotationEntity* entity, QmTArray<uint32_t>& path) const {
  return qm::product::FindAnnotationEntityPath(m_aAnnotationEntities, entity, path);
}

QmCstPtr<QmAnnotationEntity> QmPartDefinition::GetAnnotationEntityByPath(const QmTArray<uint32_t>& path) const {
  return qm::product::GetAnnotationEntityByPath(m_aAnnotationEntities, path);
}

bool QmPartDefinition::RemoveAnnotationEntity(const QmAnnotationEntity* entity, bool removeEmptiedSet) {
  return qm::product::RemoveAnnotationEntity(m_aAnnotationEntities, entity, removeEmptiedSet);
}

uint32_t QmPartDefinition::SetProductTessellation(QmProductTessellation* tessellation) {
  // The copy function is passed along because the exclusive pointer may have to duplicate a
  // tessellation that others hold as well.
  m_pProductTessellation.Set(tessellation, [](const QmProductTessellation& t) { return new QmProductTessellation(t); });
  return 0;
}

uint32_t QmPartDefinition::ConvertBreps() {
  QmTArray<QmRepresentationItem*> items;
  CollectRepresentationItems(items);
  // Held while converting: a conversion replaces bodies under the items.
  std::vector<QmCstPtr<QmRepresentationItem>> held;
  for (uint32_t i = 0; i < items.GetCount(); ++i) held.emplace_back(items[i]);
  QmArrayBase<QmCstPtr<QmStepEntityReference>> linkedItems;
  QmArrayBase<QmCstPtr<QmStepEntityReference>> references;
  // The same two arrays go through the Convert call of each item and are emptied only after the
  // last one, so entries from one item are still there for the next.
  for (const QmCstPtr<QmRepresentationItem>& item : held) item->Convert(nullptr, linkedItems, references);
  ClearCountedPtrArray(linkedItems);
  ClearCountedPtrArray(references);
  return 0;
}

void QmPartDefinition::Unload(int32_t level) {
  // Drawings and item companions are not released below, so a part that has drawings is still not
  // empty by IsEmpty after an unload.
  if (level != -2 && level != 5) return;
  m_aRepresentationItems.Clear();
  m_aViews.Clear();
  // One by one, so that an entity going out sees a consistent part.
  while (m_aAnnotationEntities.GetCount() != 0)
    RemoveAnnotationEntity(m_aAnnotationEntities.GetAt(m_aAnnotationEntities.GetCount() - 1), true);
  m_oBoundingBox.SetEmpty();
  m_pProductTessellation.Reset();
}

QmPartDefinition* QmPartDefinition::DeepClone(QmCloneRegistry& registry, bool resolve) {
  // A part shared by several occurrences is met several times in one copy run; the later visits
  // get the clone recorded by the first.
  if (QmPRCAllBase* recorded = registry.GetClone(this)) return static_cast<QmPartDefinition*>(recorded);
  QmCstPtr<QmPartDefinition> clone(new QmPartDefinition);
  QmDeepCloner cloner(&registry);
  for (uint32_t i = 0; i < m_aRepresentationItems.GetCount(); ++i) {
    QmRepresentationItem* item = m_aRepresentationItems.GetAt(i);
    if (item == nullptr) ThrowStrongAssertFailed();
    // An item may have been copied already through another holder; using that copy keeps the
    // sharing of the source in the clone.
    QmCstPtr<QmRepresentationItem> copy(static_cast<QmRepresentationItem*>(registry.GetClone(item)));
    if (!copy) {
      // The deep copy of the item and its body; an item that it cannot
      // copy (a kind it does not handle, a body without copy) keeps its
      // place through the item's own copy, which shares the body.
      cloner.CloneRepresentationItem(item, copy);
      if (!copy) {
        copy = item->DeepClone();
        if (!copy) continue;  // a kind without any copy is left out
        // The fallback copy is recorded by hand, so that later lookups of this item in the
        // registry find it instead of making another one.
        QmDeepCloner::SetClone(&registry, item, copy.Get());
      }
    }
    clone->m_aRepresentationItems.Append(copy.Get());
  }
  // Runs after the items, so that their clones are already in the registry when the views and
  // annotation entities are handled. The callbacks use the adding methods, which drop duplicates.
  DeepCloneViewsAndAnnotations(
      m_aViews, m_aAnnotationEntities, registry, [&](QmView* view) { clone->AddView(view); },
      [&](QmAnnotationEntity* entity) { clone->AddAnnotationEntity(entity); });
  clone->m_oBoundingBox = m_oBoundingBox;
  // With resolve off, links stay pending in the registry, and the caller has to resolve them once
  // its whole graph is copied.
  if (resolve) registry.ResolveLinks();
  QmDeepCloner::SetClone(&registry, this, clone.Get());
  // Handed out with count 0: the caller's first counted reference owns it.
  return QmHandOut(clone);
}

// Uses the default resolve, so pending links are resolved within this call; it suits a part copied
// alone. A null part or registry gives null.
QmPartDefinition* QmPartDefinition::DeepCopy(QmPartDefinition* part, QmCloneRegistry* registry) {
  if (part == nullptr || registry == nullptr) return nullptr;
  return part->DeepClone(*registry);
}

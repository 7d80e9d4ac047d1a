// The operations of a product occurrence that work on the whole sub-tree
// below it: deep and structural copies, searches by product information,
// product values, load queries, unloading, part boxes and attributes.
#include <set>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmCloneRegistry.h"
#include "core/QmDeepCloner.h"
#include "core/QmGraphics.h"
#include "core/QmHandOut.h"
#include "core/QmModellerAttributeFunctions.h"
#include "graphic/QmCamera.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductInformationQueries.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmRepresentationItem.h"
#include "product/QmPublicationSet.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmDrawing.h"
#include "view/QmView.h"
#include "view/QmViewDeepCopy.h"

namespace {

// UnloadIn passes these kinds to IsKindOf to decide which entity references lose their target when
// an occurrence is unloaded; a reference to an entity of another kind keeps its target.
constexpr uint32_t kRepresentationItemKind = 1000050;
constexpr uint32_t kReferenceOnTopoItemKind = 1000077;
constexpr uint32_t kMarkupKind = 1000601;

using Passed = std::set<const QmProductOccurrence*>;

// A copy of the filter whose entity references are new copies (same
// target, same value), each registered against the copy so that the
// registry points them at the clones of their targets.
QmFilter* CopyFilter(const QmFilter& source, QmCloneRegistry& registry) {
  // The copy is returned as a raw pointer, and the callers in CloneSubTree put it into a QmCstPtr
  // at once. Array entries that are not a QmStepEntityReference, null ones included, stay as the
  // copy constructor of QmFilter left them.
  auto* copy = new QmFilter(source);
  QmCountedPtrArray<QmPRCAllBase>& entities = copy->m_oEntityFilter.m_apEntities;
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    auto* reference = dynamic_cast<QmStepEntityReference*>(entities.GetAt(i));
    if (reference == nullptr) continue;
    QmCstPtr<QmStepEntityReference> fresh(new QmStepEntityReference(*reference));
    entities[i] = fresh.Get();
    // Only registered here, not redirected: until ResolveLinks has run, the new reference still
    // names the target of the original.
    QmDeepCloner::AddClone(&registry, copy, fresh.Get());
  }
  return copy;
}

// The own product information, else that of the first prototype that has
// one.
QmProductInformation* OwnOrPrototypeInformation(QmProductOccurrence& o) {
  // Starts with o itself, so a prototype chain that loops ends the search instead of running
  // forever. With A -> B -> A and no information on either, the second insert of A fails and the
  // result is null.
  Passed passed{&o};
  for (QmProductOccurrence* p = &o; p != nullptr;) {
    if (p->m_pProductInformation) return p->m_pProductInformation.Get();
    p = p->m_pPrototype.Get();
    if (p != nullptr && !passed.insert(p).second) break;
  }
  return nullptr;
}

// Depth-first search that tests an occurrence before its sons and returns the first match. The
// caller puts the starting occurrence into passed; the set is shared by the whole walk, so a son
// reachable by two ways is examined once. A null flags pointer means that the load flags are not
// compared.
QmCstPtr<QmProductOccurrence> FindBySource(QmProductOccurrence& o, const QmProductInformation& information,
                                           const uint32_t* flags, Passed& passed) {
  // Each occurrence visited must have product information, its own or found for it; one without it
  // ends the whole search with an assertion rather than being skipped.
  QmProductInformation* own = o.FindProductInformation()->Get();
  if (own == nullptr) ThrowStrongAssertFailed();
  if (qm::product::IsSameSource(*own, information) &&
      (flags == nullptr || o.FindReferencedOccurrence()->m_sLoadState.m_uiFlags == *flags))
    return QmCstPtr<QmProductOccurrence>(&o);
  // Taken first: a son may be dropped by nobody here, but the walk does not
  // depend on the array staying as it is.
  QmCountedPtrArray<QmProductOccurrence> sons = o.GetEffectiveSons();
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    QmProductOccurrence* son = sons.GetAt(i);
    if (son == nullptr) ThrowStrongAssertFailed();
    if (!passed.insert(son).second) continue;
    if (QmCstPtr<QmProductOccurrence> found = FindBySource(*son, information, flags, passed)) return found;
  }
  return {};
}

// True only if the whole sub-tree is known to hold no geometric entities. One occurrence that
// cannot be judged, or one non-empty item, makes the answer false for everything above it.
bool HasNoGeometryIn(QmProductOccurrence& o, Passed& passed) {
  // Without product information, or with a negative load level, nothing can be said about the
  // geometry, so the answer is false and not "empty".
  if (o.FindProductInformation()->Get() == nullptr) return false;
  if (o.FindReferencedOccurrence()->m_sLoadState.m_iLoadLevel < 0) return false;
  if (QmPartDefinition* part = o.FindPartDefinition()->Get()) {
    for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
      const QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
      if (item == nullptr) ThrowStrongAssertFailed();
      if (item->GetNumberOfGeometricEntities() != 0) return false;
    }
  }
  QmCountedPtrArray<QmProductOccurrence>& sons = o.GetEffectiveSons();
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    QmProductOccurrence* son = sons.GetAt(i);
    if (son == nullptr) ThrowStrongAssertFailed();
    // A son already in passed can be left out: had its branch given false, the walk would have
    // ended there, so it cannot change the answer any more.
    if (passed.insert(son).second && !HasNoGeometryIn(*son, passed)) return false;
  }
  return true;
}

// Declared ahead because UnloadIfNew and UnloadIn call each other.
void UnloadIn(QmProductOccurrence& o, int32_t level, Passed& passed);

// Accepts null, so that optional links such as the external data can be passed on unchecked. The
// insert into passed comes before the descent, which is what stops loops through prototypes and
// external data.
void UnloadIfNew(QmProductOccurrence* o, int32_t level, Passed& passed) {
  if (o != nullptr && passed.insert(o).second) UnloadIn(*o, level, passed);
}

// Unloads one occurrence and, at level -2, what hangs on it. Level 5 drops the children outright
// and leaves prototype and external data alone; level -2 goes on into prototype, external data and
// remaining children. The level is set first, before anything is taken away.
void UnloadIn(QmProductOccurrence& o, int32_t level, Passed& passed) {
  // Held for the length of the call: the removals below may drop the last
  // outside reference of an occurrence being unloaded.
  QmCstPtr<QmProductOccurrence> hold(&o);
  o.m_sLoadState.SetLoadLevel(level);
  // The reference objects stay in the array with a null target, so later users of
  // m_aEntityReferences have to expect one. This runs before the part is unloaded, while the
  // targets can still be asked for their kind.
  for (uint32_t i = 0; i < o.m_aEntityReferences.GetCount(); ++i) {
    QmStepEntityReference* reference = o.m_aEntityReferences.GetAt(i);
    if (reference == nullptr) ThrowStrongAssertFailed();
    const QmPRCAllBase* target = reference->GetTarget();
    if (target != nullptr && (target->IsKindOf(kRepresentationItemKind) ||
                              target->IsKindOf(kReferenceOnTopoItemKind) || target->IsKindOf(kMarkupKind)))
      reference->SetTarget(nullptr);
  }
  if (QmPartDefinition* part = o.m_pPartDefinition.Get()) part->Unload(level);
  // Views, annotations, filters and references are cleared only on an occurrence without a parent.
  // That is not just the start of the walk: a prototype or external data reached below is cleared
  // too if it has no parent.
  if (o.GetParent() == nullptr) {
    o.m_aViews.Clear();
    // Taken from the end until the array is empty, so no index is held across a removal. The loop
    // relies on each call making the array shorter.
    while (o.m_aAnnotationEntities.GetCount() != 0)
      o.RemoveAnnotationEntity(o.m_aAnnotationEntities.GetAt(o.m_aAnnotationEntities.GetCount() - 1), true);
    o.SetEntityFilter(nullptr);
    o.m_aDisplayFilters.Clear();
    o.m_aEntityReferences.Clear();
  }
  if (level == 5) {
    o.RemoveAllChildren();
    return;
  }
  // The children to detach are gathered before the prototype is replaced or unloaded, since their
  // flags are read through the referenced occurrence, and before any removal, since RemoveChild
  // changes the array being walked. The vector also keeps them alive until the end of the call.
  std::vector<QmCstPtr<QmProductOccurrence>> detached;
  for (uint32_t i = 0; i < o.m_aChildren.GetCount(); ++i) {
    QmProductOccurrence* child = o.m_aChildren.GetAt(i);
    if (child == nullptr) ThrowStrongAssertFailed();
    if ((child->FindReferencedOccurrence()->m_sLoadState.m_uiFlags & kQmOccurrenceFlagDetachOnUnload) != 0)
      detached.emplace_back(child);
  }
  // A prototype whose part is missing or has no representation items stays linked and is unloaded
  // itself. One that still has items is only unlinked from this occurrence and keeps its content,
  // as other occurrences may refer to it.
  if (QmProductOccurrence* prototype = o.m_pPrototype.Get()) {
    QmPartDefinition* part = prototype->m_pPartDefinition.Get();
    if (part == nullptr || part->m_aRepresentationItems.GetCount() == 0)
      UnloadIfNew(prototype, -2, passed);
    else
      o.ReplacePrototype(nullptr);
  }
  for (const QmCstPtr<QmProductOccurrence>& child : detached) o.RemoveChild(child.Get());
  UnloadIfNew(o.m_pExternalData.Get(), -2, passed);
  // Detached children are gone from m_aChildren by now, so this loop does not unload them. The
  // copy of the array keeps the walk stable if a nested unload changes the original.
  QmCountedPtrArray<QmProductOccurrence> remaining = o.m_aChildren;
  for (uint32_t i = 0; i < remaining.GetCount(); ++i) UnloadIfNew(remaining.GetAt(i), -2, passed);
}

// Extends box by the parts of the sub-tree without regard to visibility. No location is applied,
// so each box stays in the coordinates of its own part; a shared son would add the same box again
// and is therefore visited once.
void ComputePartBoxesIn(QmProductOccurrence& o, QmgBox& box, Passed& passed) {
  if (QmPartDefinition* part = o.m_pPartDefinition.Get()) {
    QmgBox partBox = part->ComputeBoundingBox();
    // An occurrence whose part gives no valid box adds nothing; if that holds for the whole walk,
    // the caller's box is left as it came in.
    if (partBox.IsValid()) {
      // The unit is divided by 1000 to get the scale. With a unit of 25.4 the factor is 0.0254, so
      // a corner at x = 100 becomes 2.54; with a unit of 1000 the box is unchanged.
      const double factor = o.GetUnit() / 1000.0;
      partBox.m_min = QmgVector3d(partBox.m_min.m_dX * factor, partBox.m_min.m_dY * factor,
                                  partBox.m_min.m_dZ * factor);
      partBox.m_max = QmgVector3d(partBox.m_max.m_dX * factor, partBox.m_max.m_dY * factor,
                                  partBox.m_max.m_dZ * factor);
      box.Extend(partBox);
    }
  }
  QmCountedPtrArray<QmProductOccurrence>& sons = o.GetEffectiveSons();
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    QmProductOccurrence* son = sons.GetAt(i);
    if (son == nullptr) ThrowStrongAssertFailed();
    if (passed.insert(son).second) ComputePartBoxesIn(*son, box, passed);
  }
}

// Merges in a fixed order: the attributes of the part, then those of the prototype chain, then the
// occurrence's own. Changing the order changes what MergeModellerAttributes finds already in
// target. Sons are not visited.
void CollectAttributesIn(QmProductOccurrence& o, QmArrayOfModellerAttributes& target, bool byTitle,
                         Passed& passed) {
  if (QmPartDefinition* part = o.FindPartDefinition()->Get()) {
    if (const QmArrayOfModellerAttributes* own = part->GetAttributes()) MergeModellerAttributes(*own, target, byTitle);
  }
  if (QmProductOccurrence* prototype = o.m_pPrototype.Get(); prototype != nullptr && passed.insert(prototype).second)
    CollectAttributesIn(*prototype, target, byTitle, passed);
  // The qualified call takes the attributes stored by QmStep itself and bypasses any override in a
  // derived class.
  if (const QmArrayOfModellerAttributes* own = o.QmStep::GetAttributes()) MergeModellerAttributes(*own, target, byTitle);
}

}  // namespace

// ---- copies ------------------------------------------------------------------------

QmProductOccurrence* QmProductOccurrence::DeepClone(QmCloneRegistry& registry) {
  // Links are resolved once, after the whole tree is copied, because a reference may point at an
  // entity that is cloned later than the reference itself. If the copy was abandoned, clone is
  // null and the caller gets null.
  QmCstPtr<QmProductOccurrence> clone(CloneSubTree(registry));
  registry.ResolveLinks();
  return QmHandOut(clone);
}

// Copies this occurrence and all it reaches, but leaves the links between the copies pending for
// DeepClone to resolve. Returns null if a child could not be copied or added; that failure passes
// up through each parent, so one refused child gives up the whole chain of parents above it.
QmProductOccurrence* QmProductOccurrence::CloneSubTree(QmCloneRegistry& registry) {
  // An occurrence met a second time yields the clone already made. Two instances of one prototype
  // thus share one cloned prototype, as the originals do. The result may therefore be a clone that
  // is still being filled.
  if (QmPRCAllBase* recorded = registry.GetClone(this)) return static_cast<QmProductOccurrence*>(recorded);
  QmCstPtr<QmProductOccurrence> clone(new QmProductOccurrence);
  // Recorded at once, so that a prototype or external-data link that comes
  // back here finds this clone instead of copying again.
  const std::size_t mark = registry.Mark();
  // The mark is taken before this record, so rolling back to it removes the entry of the clone
  // itself as well as those made below it.
  QmDeepCloner::SetClone(&registry, this, clone.Get());
  // An abandoned copy takes back everything recorded for it and below it
  // (clones and pending links), since all of that goes with the clone.
  auto abandon = [&]() -> QmProductOccurrence* {
    registry.RollBack(mark);
    return nullptr;
  };

  if (const QmGraphics* graphics = GetGraphics()) clone->SetGraphics(new QmGraphics(*graphics));
  if (const QmArrayOfModellerAttributes* attributes = QmStep::GetAttributes()) {
    for (uint32_t i = 0; i < attributes->GetCount(); ++i) AddModellerAttribute(clone.Get(), attributes->GetAt(i));
  }
  if (m_pPartDefinition) clone->m_pPartDefinition = m_pPartDefinition->DeepClone(registry, false);
  if (m_pPrototype) clone->SetPrototype(m_pPrototype->CloneSubTree(registry));
  if (m_pExternalData) {
    // A copy that comes back null here only leaves the clone without external data; it does not
    // abandon the clone as a failed child does.
    QmProductOccurrence* external = m_pExternalData->CloneSubTree(registry);
    if (external != nullptr) clone->SetExternalData(external);
  }
  for (uint32_t i = 0; i < m_aChildren.GetCount(); ++i) {
    QmProductOccurrence* child = m_aChildren.GetAt(i);
    if (child == nullptr) ThrowStrongAssertFailed();
    // Held, so that a copy refused below goes at once.
    QmCstPtr<QmProductOccurrence> copy(child->CloneSubTree(registry));
    // Both a child that could not be copied and one that AddChild refuses with a non-zero result
    // end the copy. Going on would give an assembly with a child silently absent.
    if (!copy || clone->AddChild(copy.Get()) != 0) return abandon();
  }
  if (m_pLocation) clone->m_pLocation.Adopt(m_pLocation->Clone());
  if (m_pProductInformation) clone->m_pProductInformation.Adopt(m_pProductInformation->Clone());
  // The entity filter's copy goes with the display filters' copies; the
  // clone's own entity filter stays empty.
  if (m_pEntityFilter) {
    // Added ahead of the copies of the display filters, so the former entity filter comes before
    // them in the order of adding.
    QmCstPtr<QmFilter> copy(CopyFilter(*m_pEntityFilter.Get(), registry));
    clone->AddDisplayFilter(copy);
  }
  for (uint32_t i = 0; i < m_aDisplayFilters.GetCount(); ++i) {
    const QmFilter* filter = m_aDisplayFilters.GetAt(i);
    if (filter == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmFilter> copy(CopyFilter(*filter, registry));
    clone->AddDisplayFilter(copy);
  }
  for (uint32_t i = 0; i < m_aEntityReferences.GetCount(); ++i) {
    const QmStepEntityReference* reference = m_aEntityReferences.GetAt(i);
    if (reference == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmStepEntityReference> copy(new QmStepEntityReference(*reference));
    clone->AddEntityReference(copy);
    // Registered with the clone as owner, so that ResolveLinks can point the copied reference at
    // the clone of its target.
    QmDeepCloner::AddClone(&registry, clone.Get(), copy.Get());
  }
  clone->m_sLoadState = m_sLoadState;
  CloneAssemblyMembersInto(*clone, registry);
  for (uint32_t i = 0; i < m_aCameras.GetCount(); ++i) {
    const QmCamera* camera = m_aCameras.GetAt(i);
    if (camera == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmCamera> copy(new QmCamera(*camera));
    // Cameras are copied and recorded before the views, so that a look-up made while the views are
    // copied already finds the new cameras.
    QmDeepCloner::SetClone(&registry, camera, copy.Get());
    clone->AddCamera(copy.Get());
  }
  DeepCloneViewsAndAnnotations(
      m_aViews, m_aAnnotationEntities, registry, [&](QmView* view) { clone->AddView(view); },
      [&](QmAnnotationEntity* entity) { clone->AddMarkup(entity); });
  if (m_pPublications) clone->m_pPublications = m_pPublications->DeepClone(&registry);
  return QmHandOut(clone);
}

// Entry for callers that hold pointers: null for either argument gives null, and otherwise it does
// the same as DeepClone.
QmProductOccurrence* QmProductOccurrence::DeepCopy(QmProductOccurrence* occurrence, QmCloneRegistry* registry) {
  if (occurrence == nullptr || registry == nullptr) return nullptr;
  return occurrence->DeepClone(*registry);
}

// A lighter copy than CloneSubTree, made without a registry. The part definition is shared with
// the source, while product information, location and graphics are duplicated. Prototype, external
// data, filters, views and cameras are not taken over. Children are added to those already
// present, not put in their place.
void QmProductOccurrence::CopyFrom(const QmProductOccurrence& source) {
  if (const QmGraphics* graphics = source.GetGraphics())
    SetGraphics(new QmGraphics(*graphics));
  else
    SetGraphics(nullptr);
  // With the source equal to this object these members already hold the right values, so they are
  // left alone; only the graphics are renewed and the children doubled.
  if (&source != this) {
    m_pPartDefinition = source.m_pPartDefinition;
    m_pProductInformation.Adopt(source.m_pProductInformation ? source.m_pProductInformation->Clone() : nullptr);
    m_sLoadState = source.m_sLoadState;
    m_pLocation.Adopt(source.m_pLocation ? source.m_pLocation->Clone() : nullptr);
  }
  // Taken first: copying into itself adds a twin of each child.
  QmCountedPtrArray<QmProductOccurrence> children = source.m_aChildren;
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    const QmProductOccurrence* child = children.GetAt(i);
    if (child == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmProductOccurrence> copy(new QmProductOccurrence);
    copy->CopyFrom(*child);
    AddChild(copy.Get());
  }
}

// ---- searches and identity -----------------------------------------------------------

QmCstPtr<QmProductOccurrence> QmProductOccurrence::FindOccurrenceByProductInformation(
    const QmProductInformation& information, uint32_t flags) {
  // The start is entered here because FindBySource inserts only sons; without it, a loop back to
  // this occurrence would search it twice. The flags have to be equal as a whole, not merely
  // contain the given bits.
  Passed passed{this};
  return FindBySource(*this, information, &flags, passed);
}

QmCstPtr<QmProductOccurrence> QmProductOccurrence::FindOccurrenceByFilePath(const QmString& path) {
  // A temporary product information that carries nothing but the path serves as the pattern, so
  // the search can use the same source comparison. Load flags are ignored.
  QmCstPtr<QmProductInformationGeneric> probe(new QmProductInformationGeneric);
  probe->SetFilePath(path);
  Passed passed{this};
  return FindBySource(*this, *probe, nullptr, passed);
}

// useReferenced selects both the information and the flags. When it is false, the information may
// come from a prototype, but the flags are still those of this occurrence. No information gives
// false, not an assertion.
bool QmProductOccurrence::IsSameProduct(const QmProductInformation& information, uint32_t flags,
                                        bool useReferenced) {
  const QmProductInformation* own = useReferenced ? FindProductInformation()->Get() : OwnOrPrototypeInformation(*this);
  if (own == nullptr) return false;
  const uint32_t ownFlags = useReferenced ? FindReferencedOccurrence()->m_sLoadState.m_uiFlags : m_sLoadState.m_uiFlags;
  return qm::product::IsSameSource(*own, information) && ownFlags == flags;
}

// An occurrence without a name takes that of the nearest prototype that has one; null if the chain
// ends or loops first.
const char16_t* QmProductOccurrence::FindName() const {
  Passed passed{this};
  for (const QmProductOccurrence* o = this; o != nullptr;) {
    if (const char16_t* name = o->GetName()) return name;
    o = o->m_pPrototype.Get();
    if (o != nullptr && !passed.insert(o).second) break;
  }
  return nullptr;
}

// ---- product values ------------------------------------------------------------------

double QmProductOccurrence::GetUnit() {
  // Reads the information found for the occurrence, which need not be its own; GetOwnUnit looks
  // only at m_pProductInformation.
  return qm::product::DoubleValueOf(FindProductInformation()->Get(), qm::product::kKeyUnit);
}
double QmProductOccurrence::GetSetting1() {
  return qm::product::DoubleValueOf(FindProductInformation()->Get(), qm::product::kKeySetting1);
}
double QmProductOccurrence::GetSetting2() {
  return qm::product::DoubleValueOf(FindProductInformation()->Get(), qm::product::kKeySetting2);
}
double QmProductOccurrence::GetSetting16() {
  return qm::product::DoubleValueOf(FindProductInformation()->Get(), qm::product::kKeySetting16);
}

// Compares sources and load flags first and, on request, the CAD identifiers in the graphics. The
// two flags choose separately for each side whether the referenced occurrence is used or the
// occurrence itself with its prototypes.
bool QmProductOccurrence::IsSameOccurrence(QmProductOccurrence& other, bool useReferenced, bool otherReferenced,
                                           bool compareGraphics) {
  const QmProductInformation* information =
      otherReferenced ? other.FindProductInformation()->Get() : OwnOrPrototypeInformation(other);
  if (information == nullptr) return false;
  const uint32_t flags =
      otherReferenced ? other.FindReferencedOccurrence()->m_sLoadState.m_uiFlags : other.m_sLoadState.m_uiFlags;
  if (!IsSameProduct(*information, flags, useReferenced)) return false;
  if (!compareGraphics) return true;
  const QmGraphics* mine = GetGraphics();
  const QmGraphics* theirs = other.GetGraphics();
  // Two occurrences without graphics count as equal; graphics on one side only make them
  // different.
  if (mine == nullptr || theirs == nullptr) return mine == theirs;
  if (mine->m_uiCADPersistentIdentifier != theirs->m_uiCADPersistentIdentifier) return false;
  // The persistent identifier decides when it is set; the plain one counts only if both persistent
  // ones are 0. Persistent 7 and 7 with plain 3 and 4 is a match, while persistent 0 and 0 with
  // plain 3 and 4 is not.
  return mine->m_uiCADPersistentIdentifier != 0 || mine->m_uiCADIdentifier == theirs->m_uiCADIdentifier;
}

bool QmProductOccurrence::CompareProductInformation(const QmProductInformation& other, bool* changed) {
  QmProductInformation* own = OwnOrPrototypeInformation(*this);
  QmProductInformation* effective = FindProductInformation()->Get();
  QmProductOccurrence* external = FindExternalData()->Get();
  const bool hasContent = GetEffectiveSons().GetCount() != 0 || FindPartDefinition()->Get() != nullptr;
  // The effective information is compared if there is content and no external data, or if the
  // external data is at load level 5. In the other cases, such as external data at another level
  // or an occurrence with neither sons nor part, the own or prototype information is used.
  const bool useEffective = (external == nullptr && hasContent) ||
                            (external != nullptr && external->m_sLoadState.m_iLoadLevel == 5);
  const QmProductInformation* compared = useEffective ? effective : own;
  // All three must exist, whichever was chosen, since the last step needs both own and effective.
  // On this early return changed is not written.
  if (compared == nullptr || own == nullptr || effective == nullptr) return false;
  if (!compared->HasSamePath(other, changed)) return false;
  return other.IsSameProductAs(own, *effective);
}

// ---- load state ----------------------------------------------------------------------

void QmProductOccurrence::UpdateLoadState(int32_t requestedLevel, int32_t requestedSecondLevel,
                                          QmCountedPtrArray<QmProductOccurrence>* modified) {
  QmProductInformation* information = FindProductInformation()->Get();
  if (information == nullptr) ThrowStrongAssertFailed();
  if (modified != nullptr && information->IsFileModified() && FindCountedPtrInArray(*modified, this) == kQmIndexNotFound)
    modified->Append(this);
  Passed passed{this};
  for (QmProductOccurrence* o = this; o != nullptr;) {
    o->m_sLoadState.MarkLoaded(requestedLevel, requestedSecondLevel);
    o = o->m_pPrototype.Get();
    if (o != nullptr && !passed.insert(o).second) break;
  }
  const QmString path = information->GetFilePath();
  information->SetFilePath(path);
}

namespace {

// True as soon as one occurrence in the sub-tree is on the list or its referenced occurrence
// reports a need to load. The list is tested first and may be null; being on it is enough,
// whatever the load state says.
bool NeedsLoadingIn(QmProductOccurrence& o, int32_t level, int32_t second,
                    const QmCountedPtrArray<QmProductOccurrence>* list, Passed& passed) {
  if (list != nullptr && FindCountedPtrInArray(*list, &o) != kQmIndexNotFound) return true;
  if (o.FindReferencedOccurrence()->m_sLoadState.NeedsLoad(level, second)) return true;
  QmCountedPtrArray<QmProductOccurrence>& sons = o.GetEffectiveSons();
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    QmProductOccurrence* son = sons.GetAt(i);
    if (son == nullptr) ThrowStrongAssertFailed();
    if (passed.insert(son).second && NeedsLoadingIn(*son, level, second, list, passed)) return true;
  }
  return false;
}

}  // namespace

bool QmProductOccurrence::NeedsLoading(int32_t requestedLevel, int32_t requestedSecondLevel,
                                       const QmCountedPtrArray<QmProductOccurrence>* currentLoadList) {
  Passed passed{this};
  return NeedsLoadingIn(*this, requestedLevel, requestedSecondLevel, currentLoadList, passed);
}

double QmProductOccurrence::GetOwnUnit() const {
  if (!m_pProductInformation) return 1.0;
  double unit = 1.0;
  // Missing information and a missing unit key both give 1.0, so callers get a usable factor
  // without a check of their own.
  if (!m_pProductInformation->GetDoubleValueOrDefault(qm::product::kKeyUnit, unit)) return 1.0;
  return unit;
}

// Like HasNoGeometry, it answers false when there is no information or the load level is negative.
// An occurrence that passes those tests but has no part counts as having empty drawings. Only its
// own part is looked at, not the sons.
bool QmProductOccurrence::HasEmptyDrawings() {
  if (FindProductInformation()->Get() == nullptr) return false;
  if (FindReferencedOccurrence()->m_sLoadState.m_iLoadLevel < 0) return false;
  QmPartDefinition* part = FindPartDefinition()->Get();
  if (part == nullptr) return true;
  for (uint32_t i = 0; i < part->m_aDrawings.GetCount(); ++i) {
    const QmDrawing* drawing = part->m_aDrawings.GetAt(i);
    if (drawing == nullptr) ThrowStrongAssertFailed();
    if (drawing->HasContent()) return false;
  }
  return true;
}

bool QmProductOccurrence::IsLoadable() {
  if (FindProductInformation()->Get() == nullptr) return false;
  // Level 5 is the one level that rules loading out; every other level, negative ones included,
  // leaves the occurrence loadable.
  return FindReferencedOccurrence()->m_sLoadState.m_iLoadLevel != 5;
}

bool QmProductOccurrence::HasNoGeometry() {
  Passed passed{this};
  return HasNoGeometryIn(*this, passed);
}

void QmProductOccurrence::Unload(int32_t level) {
  // Only -2 and 5 are accepted; any other level returns without a change or a report. UnloadIn
  // relies on this, as it treats whatever is not 5 as -2.
  if (level != -2 && level != 5) return;
  Passed passed{this};
  UnloadIn(*this, level, passed);
}

// ---- boxes, attributes, views ----------------------------------------------------------

void QmProductOccurrence::ComputePartBoxes(QmgBox& box) {
  Passed passed{this};
  ComputePartBoxesIn(*this, box, passed);
}

namespace {

// Uses the same scale as ComputePartBoxesIn, the unit divided by 1000, so both walks give boxes of
// the same size for the same part.
void ScalePartBox(QmProductOccurrence& o, QmPartDefinition& part, QmgBox& box) {
  QmgBox partBox = part.ComputeBoundingBox();
  if (!partBox.IsValid()) return;
  const double factor = o.GetUnit() / 1000.0;
  partBox.m_min = QmgVector3d(partBox.m_min.m_dX * factor, partBox.m_min.m_dY * factor, partBox.m_min.m_dZ * factor);
  partBox.m_max = QmgVector3d(partBox.m_max.m_dX * factor, partBox.m_max.m_dY * factor, partBox.m_max.m_dZ * factor);
  box.Extend(partBox);
}

// path holds the occurrences from the walk's start down to o: a shared
// prototype is entered once under each instance (its visibility may differ
// from one instance to the next), and only a son that is already on the
// path, a loop, is left out.
void ComputeVisibleIn(QmProductOccurrence& o, QmgBox& box, QmCascadedAttributes& father, Passed& path) {
  QmCascadedAttributes own;
  // The state is derived from the father's on the way down, so each son has to receive own and not
  // father; otherwise a setting made at this level would be lost below it.
  own.ComputeFromFather(&o, father, true, false);
  // A hidden or removed occurrence ends the walk here, so its sons add nothing, even if they would
  // be shown on their own.
  if (!own.m_bShow || own.m_bRemoved || o.GetFlagBit6()) return;
  if (QmPartDefinition* part = o.m_pPartDefinition.Get()) {
    QmCascadedAttributes partState;
    // The part has a visibility of its own below that of the occurrence. If it is hidden, only its
    // box is left out and the sons are still visited.
    partState.ComputeFromFather(part, own, true, false);
    if (partState.m_bShow && !partState.m_bRemoved) ScalePartBox(o, *part, box);
  }
  QmCountedPtrArray<QmProductOccurrence>& sons = o.GetEffectiveSons();
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    QmProductOccurrence* son = sons.GetAt(i);
    if (son == nullptr) ThrowStrongAssertFailed();
    if (!path.insert(son).second) continue;
    ComputeVisibleIn(*son, box, own, path);
    // Taken off the path again so that the next instance can enter the same son. If S hangs under
    // A and B and A is hidden, S still counts through B. The price is that S is computed anew for
    // each instance.
    path.erase(son);
  }
}

}  // namespace

void QmProductOccurrence::ComputeVisiblePartBoxes(QmgBox& box, QmCascadedAttributes& father) {
  Passed passed{this};
  ComputeVisibleIn(*this, box, father, passed);
}

// Adds to what target already holds; it is not cleared first.
void QmProductOccurrence::CollectAttributes(QmArrayOfModellerAttributes& target, bool byTitle) {
  Passed passed{this};
  CollectAttributesIn(*this, target, byTitle, passed);
}

void QmProductOccurrence::HideViews() {
  for (uint32_t i = 0; i < m_aViews.GetCount(); ++i) {
    QmView* view = m_aViews.GetAt(i);
    if (view == nullptr) ThrowStrongAssertFailed();
    // Graphics are created where a view has none, since the bit needs a place to be stored. The
    // other behaviour bits are kept, and a second call changes nothing. Only the views of this
    // occurrence are hidden, not those of its sons or its part.
    view->GetOrCreateGraphics()->m_usBehaviour |= kQmGraphicsRemoved;
  }
}

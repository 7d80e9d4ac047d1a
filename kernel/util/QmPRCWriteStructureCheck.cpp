#include "util/QmPRCWriteStructureCheck.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCAllBase.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLeaderChain.h"
#include "markup/QmMarkupLinkedItem.h"
#include "model/QmBaseAnimation.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "product/QmStepExtendedEntityReference.h"
#include "representation/QmBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "serialization/prc/QmPRCFileWriteData.h"
#include "serialization/prc/QmPRCModelFile.h"
#include "util/QmProductTreePruning.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmAnnotationSet.h"
#include "view/QmAnnotationTreeElement.h"
#include "view/QmView.h"

namespace {

constexpr uint32_t kFaultFileStructure = 1000047;
constexpr uint32_t kFaultStructureContent = 1000904;
constexpr uint32_t kFaultOccurrence = 1000901;
constexpr uint32_t kFaultPartDefinition = 1000902;
constexpr uint32_t kFaultEntityReference = 1000903;
constexpr uint32_t kFaultMarkup = 1000601;
constexpr uint32_t kFaultLink = 1000603;
constexpr uint32_t kFaultLeader = 1000618;
constexpr uint32_t kFaultView = 1000079;
constexpr uint32_t kFaultAnnotation = 1000700;
constexpr uint32_t kFaultTopologyReference = 1000077;
constexpr uint32_t kFaultLinkTable = 1001801;

bool Is(const QmPRCAllBase* entity, uint32_t id) { return entity != nullptr && entity->IsKindOf(id); }

// What a link is checked against: the occurrence (null inside a part
// definition) and the part definition whose content it may designate.
struct Context {
  QmProductOccurrence* occurrence = nullptr;
  const QmPartDefinition* part = nullptr;
};

Context ContextOf(QmProductOccurrence& o) { return {&o, o.FindPartDefinition()->Get()}; }

// Calls visit on each representation item of the part, sets descended
// (each item once, to the depth limit); stops when visit says true.
template <class Visit>
bool AnyItem(const QmPartDefinition& part, Visit visit) {
  std::vector<std::pair<const QmRepresentationItem*, uint32_t>> pending;
  for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i)
    pending.emplace_back(part.m_aRepresentationItems.GetAt(i), 0);
  std::unordered_set<const QmRepresentationItem*> seen;
  while (!pending.empty()) {
    auto [item, depth] = pending.back();
    pending.pop_back();
    if (item == nullptr || depth > kQmWriteCheckMaxDepth || !seen.insert(item).second) continue;
    if (visit(*item)) return true;
    if (item->IsKindOf(qm::ident::QmSet::id)) {
      const auto* set = static_cast<const QmSet*>(item);
      for (uint32_t i = 0; i < set->m_aItems.GetCount(); ++i) pending.emplace_back(set->m_aItems.GetAt(i), depth + 1);
    }
  }
  return false;
}

// Whether the annotation entity is one of the array's, or lies inside one
// of its annotation sets.
bool HoldsAnnotation(const QmCountedPtrArray<QmAnnotationEntity>& entities, const QmPRCAllBase* target,
                     uint32_t depth = 0) {
  if (depth > kQmWriteCheckMaxDepth) return false;
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    const QmAnnotationEntity* entity = entities.GetAt(i);
    if (entity == nullptr) continue;
    if (entity == target) return true;
    if (entity->IsKindOf(qm::ident::QmAnnotationSet::id) &&
        HoldsAnnotation(static_cast<const QmAnnotationSet*>(entity)->m_apEntries, target, depth + 1))
      return true;
  }
  return false;
}

// Whether one of the annotation entities is, or holds, the markup.
bool HoldsMarkup(const QmCountedPtrArray<QmAnnotationEntity>& entities, const QmPRCAllBase* markup) {
  QmCountedPtrArray<QmMarkup> markups;
  for (uint32_t i = 0; i < entities.GetCount(); ++i)
    if (QmAnnotationEntity* entity = entities.GetAt(i)) entity->CollectMarkups(markups, nullptr);
  for (uint32_t i = 0; i < markups.GetCount(); ++i)
    if (markups.GetAt(i) == markup) return true;
  return false;
}

template <class T>
bool Holds(const QmCountedPtrArray<T>& array, const QmPRCAllBase* target) {
  for (uint32_t i = 0; i < array.GetCount(); ++i)
    if (array.GetAt(i) == target) return true;
  return false;
}

// The content search of a link or reference target: 0 when the context
// reaches it, else the fault (notFound, or 1000077 for a topology
// reference into no body of the content).
uint32_t FindInContent(const Context& context, const QmPRCAllBase* target, uint32_t notFound) {
  if (target == nullptr) return notFound;
  if (Is(target, qm::ident::QmProductOccurrence::id)) {
    const auto* o = static_cast<const QmProductOccurrence*>(target);
    return context.occurrence != nullptr && IsOccurrenceInReach(*context.occurrence, *o) ? 0 : notFound;
  }
  const QmPartDefinition* part = context.part;
  if (target == part) return 0;
  if (Is(target, qm::ident::QmRepresentationItem::id))
    return part != nullptr && AnyItem(*part, [target](const QmRepresentationItem& item) { return &item == target; })
               ? 0
               : notFound;
  if (Is(target, qm::ident::QmReferenceOnTopoItem::id)) {
    const auto* reference = static_cast<const QmReferenceOnTopoItem*>(target);
    const bool match = part != nullptr && reference->IsValid() && AnyItem(*part, [reference](const QmRepresentationItem& item) {
      if (item.GetTessellation() != nullptr && item.GetTessellation() == reference->m_pComputedTessellation.Get())
        return true;
      return item.IsKindOf(qm::ident::QmBrepModel::id) && reference->m_pBody.Get() != nullptr &&
             static_cast<const QmBrepModel&>(item).GetBrepData() == reference->m_pBody.Get();
    });
    return match ? 0 : kFaultTopologyReference;
  }
  const bool inOccurrence = context.occurrence != nullptr;
  if (Is(target, qm::ident::QmView::id))
    return (inOccurrence && Holds(context.occurrence->m_aViews, target)) ||
                   (part != nullptr && Holds(part->m_aViews, target))
               ? 0
               : notFound;
  if (Is(target, qm::ident::QmMarkup::id))
    return (inOccurrence && HoldsMarkup(context.occurrence->m_aAnnotationEntities, target)) ||
                   (part != nullptr && HoldsMarkup(part->m_aAnnotationEntities, target))
               ? 0
               : notFound;
  if (Is(target, qm::ident::QmAnnotationEntity::id))
    return (inOccurrence && HoldsAnnotation(context.occurrence->m_aAnnotationEntities, target)) ||
                   (part != nullptr && HoldsAnnotation(part->m_aAnnotationEntities, target))
               ? 0
               : notFound;
  return notFound;
}

// A link of an owner (markup, view, annotation or link table) within the
// context: a referencable target that the context reaches, through the
// occurrence the link names when it names one.
uint32_t CheckLink(const QmMarkupLinkedItem& link, const Context& context) {
  const QmPRCAllBase* target = link.GetTarget();
  if (!IsReferencableEntity(target)) return kFaultLink;
  if (QmProductOccurrence* named = link.GetOccurrence()) {
    if (context.occurrence == nullptr || !IsOccurrenceInReach(*context.occurrence, *named)) return kFaultLink;
    return FindInContent(ContextOf(*named), target, kFaultLink);
  }
  return FindInContent(context, target, kFaultLink);
}

uint32_t CheckLinks(const QmCountedPtrArray<QmMarkupLinkedItem>& links, const Context& context, uint32_t missing) {
  for (uint32_t i = 0; i < links.GetCount(); ++i) {
    const QmMarkupLinkedItem* link = links.GetAt(i);
    if (link == nullptr) return missing;
    if (const uint32_t status = CheckLink(*link, context); status != 0) return status;
  }
  return 0;
}

// The markup's leaders and the chains of next leaders after them: each
// leader exists, the chain ends, and a leader's link is one of the
// markup's own links.
uint32_t CheckLeaders(const QmMarkup& markup) {
  if (markup.m_aLeaders.GetCount() == 0) return 0;
  std::unordered_set<const QmMarkupLinkedItem*> links;
  for (uint32_t i = 0; i < markup.m_aLinkedItems.GetCount(); ++i) links.insert(markup.m_aLinkedItems.GetAt(i));
  std::vector<QmMarkupLeader*> chain;
  for (uint32_t i = 0; i < markup.m_aLeaders.GetCount(); ++i) {
    QmMarkupLeader* leader = markup.m_aLeaders.GetAt(i);
    if (leader == nullptr || !QmMarkupLeaderChain::Collect(leader, chain)) return kFaultLeader;
    for (const QmMarkupLeader* l : chain)
      if (l->m_pLinkedItem != nullptr && links.count(l->m_pLinkedItem) == 0) return kFaultLeader;
  }
  return 0;
}

// The links of the markups of the context's annotation entities and of its
// annotation tree elements, and the markups' leaders.
uint32_t CheckMarkupLinks(const QmCountedPtrArray<QmAnnotationEntity>& entities, const Context& context,
                          uint32_t depth = 0) {
  if (depth > kQmWriteCheckMaxDepth) return kFaultAnnotation;
  QmCountedPtrArray<QmMarkup> markups;
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    QmAnnotationEntity* entity = entities.GetAt(i);
    if (entity == nullptr) return kFaultAnnotation;
    entity->CollectMarkups(markups, nullptr);
    if (entity->IsKindOf(qm::ident::QmAnnotationTreeElement::id)) {
      const auto* element = static_cast<const QmAnnotationTreeElement*>(entity);
      if (const uint32_t status = CheckLinks(element->m_aLinkedItems, context, kFaultAnnotation); status != 0)
        return status;
    }
    if (entity->IsKindOf(qm::ident::QmAnnotationSet::id)) {
      const auto* set = static_cast<const QmAnnotationSet*>(entity);
      if (const uint32_t status = CheckMarkupLinks(set->m_apEntries, context, depth + 1); status != 0) return status;
    }
  }
  for (uint32_t m = 0; m < markups.GetCount(); ++m) {
    QmMarkup* markup = markups.GetAt(m);
    if (markup == nullptr) continue;
    if (const uint32_t status = CheckLinks(markup->m_aLinkedItems, context, kFaultMarkup); status != 0) return status;
    if (const uint32_t status = CheckLeaders(*markup); status != 0) return status;
  }
  return 0;
}

// Each view exists; its annotations are annotation entities of the
// context, and its links pass the link check.
uint32_t CheckViews(const QmCountedPtrArray<QmView>& views, const Context& context,
                    const QmCountedPtrArray<QmAnnotationEntity>& annotations) {
  for (uint32_t i = 0; i < views.GetCount(); ++i) {
    const QmView* view = views.GetAt(i);
    if (view == nullptr) return kFaultView;
    const QmCountedPtrArray<QmAnnotationEntity>& shown = view->GetAnnotations();
    for (uint32_t a = 0; a < shown.GetCount(); ++a) {
      const QmAnnotationEntity* entity = shown.GetAt(a);
      const bool own = entity != nullptr && (HoldsAnnotation(annotations, entity) ||
                                             (context.part != nullptr &&
                                              HoldsAnnotation(context.part->m_aAnnotationEntities, entity)));
      if (!own) return kFaultAnnotation;
    }
    if (const uint32_t status = CheckLinks(view->GetViewLinkedItems(), context, kFaultView); status != 0)
      return status;
  }
  return 0;
}

// The occurrence's animation links: the holders and their linked items
// pair up one to one, each pair a link of its holder.
uint32_t CheckLinkTable(QmProductOccurrence& o) {
  QmAnimationLibrary* library = o.GetAnimationLibrary();
  if (library == nullptr) return 0;
  for (uint32_t i = 0; i < library->m_aAnimations.GetCount(); ++i)
    if (library->m_aAnimations.GetAt(i) == nullptr) return kFaultLinkTable;
  QmTArray<QmPRCBase*> holders;
  QmCountedPtrArray<QmMarkupLinkedItem> items;
  try {
    library->CollectLinkedItems(holders, items);
  } catch (const QmStrongAssertFailed&) {
    // A missing entry inside an animation stops the collection.
    return kFaultLinkTable;
  }
  if (holders.GetCount() != items.GetCount()) return kFaultLinkTable;
  const Context context = ContextOf(o);
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmPRCBase* holder = holders[i];
    const QmMarkupLinkedItem* item = items.GetAt(i);
    if (holder == nullptr || item == nullptr) return kFaultLinkTable;
    if (holder->IsKindOf(qm::ident::QmU3DMotionInformation::id) &&
        static_cast<QmU3DMotionInformation*>(holder)->GetLinkedItem() != item)
      return kFaultLink;
    if (const uint32_t status = CheckLink(*item, context); status != 0) return status;
  }
  return 0;
}

struct WriteCheck {
  std::unordered_set<const QmProductOccurrence*> occurrences;
  std::vector<QmProductOccurrence*> occurrenceOrder;
  std::unordered_set<const QmPartDefinition*> parts;
  std::vector<QmPartDefinition*> partOrder;
  std::unordered_set<const QmRepresentationItem*> items;

  // The occurrences under the structure's roots through own sons and
  // external data, each recorded once across all structures. An
  // occurrence that holds its content itself (no prototype, no external
  // data) and has neither sons nor a part definition carries nothing a
  // file could hold: 1000901.
  uint32_t CollectStructure(QmFileStructure& structure) {
    std::vector<std::pair<QmProductOccurrence*, uint32_t>> pending;
    const QmCountedPtrArray<QmProductOccurrence>& roots = structure.GetRootOccurrences();
    for (uint32_t i = roots.GetCount(); i-- > 0;) pending.emplace_back(roots.GetAt(i), 0);
    while (!pending.empty()) {
      auto [o, depth] = pending.back();
      pending.pop_back();
      if (o == nullptr || depth > kQmWriteCheckMaxDepth) return kFaultStructureContent;
      if (!occurrences.insert(o).second) return kFaultStructureContent;
      occurrenceOrder.push_back(o);
      QmPartDefinition* part = o->GetPartDefinition();
      const QmCountedPtrArray<QmProductOccurrence>& sons = o->GetChildren();
      if (part == nullptr && sons.GetCount() == 0 && o->GetPrototype() == nullptr && o->GetExternalData() == nullptr)
        return kFaultOccurrence;
      if (part != nullptr && parts.insert(part).second) partOrder.push_back(part);
      if (QmProductOccurrence* external = o->GetExternalData()) pending.emplace_back(external, depth + 1);
      for (uint32_t i = sons.GetCount(); i-- > 0;) pending.emplace_back(sons.GetAt(i), depth + 1);
    }
    return 0;
  }

  // Each entity reference designates something in the occurrence's reach.
  static uint32_t CheckReferences(QmProductOccurrence& o) {
    const auto& references = o.GetEntityReferences();
    const Context context = ContextOf(o);
    for (uint32_t i = 0; i < references.m_uiCount; ++i) {
      const QmStepEntityReference* reference = references.m_pData[i].Get();
      if (reference == nullptr || reference->GetTarget() == nullptr) return kFaultEntityReference;
      if (FindInContent(context, reference->GetTarget(), kFaultEntityReference) != 0) return kFaultEntityReference;
    }
    return 0;
  }

  // Every item of the part (sets descended) has a graphics block and is
  // met once in the whole model.
  uint32_t CheckPart(const QmPartDefinition& part) {
    std::vector<std::pair<const QmRepresentationItem*, uint32_t>> pending;
    for (uint32_t i = part.m_aRepresentationItems.GetCount(); i-- > 0;)
      pending.emplace_back(part.m_aRepresentationItems.GetAt(i), 0);
    while (!pending.empty()) {
      auto [item, depth] = pending.back();
      pending.pop_back();
      if (item == nullptr || depth > kQmWriteCheckMaxDepth) return kFaultPartDefinition;
      if (item->GetGraphics() == nullptr) return item->GetType();
      if (!items.insert(item).second) return kFaultPartDefinition;
      if (item->IsKindOf(qm::ident::QmSet::id)) {
        const auto* set = static_cast<const QmSet*>(item);
        for (uint32_t i = set->m_aItems.GetCount(); i-- > 0;) pending.emplace_back(set->m_aItems.GetAt(i), depth + 1);
      }
    }
    return 0;
  }
};

// The division of the model as the PRC writer prepares it, on write data
// of its own: a preparation that fails, or leaves links it cannot place,
// means the file structures do not fit the tree.
uint32_t CheckWritePreparation(QmModelFile& model) {
  QmPRCFileWriteData data;
  uint32_t unplaced = 0;
  if (QmPRCModelFile::PrepareFileStructuresForWrite(data, model, unplaced) != 0 || unplaced != 0)
    return kFaultFileStructure;
  return 0;
}

}  // namespace

uint32_t CheckModelFileForPRCWrite(QmModelFile& model) {
  if (model.GetProductDefinitions().GetCount() != 0) return kFaultFileStructure;
  QmCountedPtrArray<QmFileStructure>& structures = model.GetFileStructures();
  const QmCountedPtrArray<QmProductOccurrence>& roots = model.GetRootOccurrences();
  if (structures.GetCount() == 0 && roots.GetCount() != 0) return kFaultFileStructure;
  if (const uint32_t status = CheckWritePreparation(model); status != 0) return status;
  for (uint32_t i = 0; i < roots.GetCount(); ++i) {
    const QmProductOccurrence* root = roots.GetAt(i);
    if (root == nullptr || root->GetPrototype() != nullptr) return kFaultFileStructure;
  }
  WriteCheck check;
  for (uint32_t i = 0; i < structures.GetCount(); ++i) {
    QmFileStructure* structure = structures.GetAt(i);
    if (structure == nullptr || structure->GetRootOccurrences().GetCount() == 0) return kFaultStructureContent;
    if (const uint32_t status = check.CollectStructure(*structure); status != 0) return status;
  }
  for (QmProductOccurrence* o : check.occurrenceOrder) {
    if (const uint32_t status = WriteCheck::CheckReferences(*o); status != 0) return status;
    const Context context = ContextOf(*o);
    if (const uint32_t status = CheckMarkupLinks(o->m_aAnnotationEntities, context); status != 0) return status;
    if (const uint32_t status = CheckViews(o->m_aViews, context, o->m_aAnnotationEntities); status != 0)
      return status;
    if (const uint32_t status = CheckLinkTable(*o); status != 0) return status;
  }
  for (const QmPartDefinition* part : check.partOrder) {
    if (const uint32_t status = check.CheckPart(*part); status != 0) return status;
    const Context context{nullptr, part};
    if (const uint32_t status = CheckMarkupLinks(part->m_aAnnotationEntities, context); status != 0) return status;
    if (const uint32_t status = CheckViews(part->m_aViews, context, part->m_aAnnotationEntities); status != 0)
      return status;
  }
  return 0;
}

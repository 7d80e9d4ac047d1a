#include "core/QmDeepCloner.h"

#include <vector>

#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCloneRegistry.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmWideText.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "transformation/QmTransformation3d.h"
#include "view/QmAnnotationEntity.h"

namespace {
constexpr uint32_t kStatusNothingToActOn = 20;
constexpr uint32_t kStatusNotAvailable = 0xFFFFFFFFu;
constexpr uint32_t kProductOccurrenceKind = qm::ident::TypeOf<qm::ident::QmProductOccurrence>();

// The values of a chain occurrence's block that are set win over the
// clone's: the style (with the behaviour word), the layer, a non-empty
// name and the physics of a material.
void MergeGraphics(const QmGraphics& from, QmProductOccurrence& into) {
  QmGraphics* to = into.GetOrCreateGraphics();
  if (from.m_usStyle != kQmNoStyle) {
    to->m_usStyle = from.m_usStyle;
    to->m_usBehaviour = from.m_usBehaviour;
  }
  if (from.m_usLayer != kQmNoLayer) to->m_usLayer = from.m_usLayer;
  if (from.GetName() != nullptr && from.GetName()[0] != u'\0') AssignWideText(to->m_pName, from.GetName());
  if (from.m_oPhysics.m_usMaterialIndex != kQmNoMaterial) {
    to->m_oPhysics.m_usMaterialIndex = from.m_oPhysics.m_usMaterialIndex;
    to->m_oPhysics.m_usSecondValue = from.m_oPhysics.m_usSecondValue;
  }
}

// A chain occurrence's product information entries join the clone's
// record; a clone without record receives a copy of the chain end's
// (nothing when the end has none either).
void MergeProductInformation(const QmProductOccurrence& from, const QmProductOccurrence* end,
                             QmProductOccurrence& into) {
  const QmProductInformation* information = from.GetProductInformation();
  if (information == nullptr || information->m_aEntries.empty()) return;
  if (QmProductInformation* target = into.GetProductInformation()) {
    for (const QmProductInformationEntry* entry : information->m_aEntries) {
      if (entry == nullptr) continue;
      if (QmProductInformationEntry* copy = entry->Clone()) target->AddEntry(copy);
    }
    return;
  }
  const QmProductInformation* endInformation = end != nullptr ? end->GetProductInformation() : nullptr;
  if (endInformation == nullptr) return;
  if (QmProductInformation* copy = endInformation->Clone()) into.m_pProductInformation.Adopt(copy);
}

}  // namespace

QmDeepCloner::QmDeepCloner(QmCloneRegistry* registry) : m_pRegistry(registry) {
  m_mapChains.max_load_factor(1.0f);
  m_mapChains.rehash(8);
}

QmDeepCloner::~QmDeepCloner() = default;

uint32_t QmDeepCloner::SetClone(QmCloneRegistry* registry, const QmPRCAllBase* source, QmPRCAllBase* clone) {
  if (registry == nullptr || source == nullptr) return kStatusNothingToActOn;
  QmPRCAllBase*& entry = registry->m_mapClones[source];
  if (entry != nullptr) return kStatusNotAvailable;
  entry = clone;
  registry->m_aJournal.push_back({source, clone, nullptr, nullptr});
  return 0;
}

uint32_t QmDeepCloner::AddClone(QmCloneRegistry* registry, QmPRCAllBase* owner, QmStepEntityReference* linkedItem) {
  if (linkedItem == nullptr) return kStatusNotAvailable;
  if (registry == nullptr || owner == nullptr) return kStatusNothingToActOn;
  registry->m_mapPendingLinks[owner].emplace_back(linkedItem);
  registry->m_aJournal.push_back({nullptr, nullptr, owner, linkedItem});
  return 0;
}

QmProductOccurrence* QmDeepCloner::FindChainRoot(QmProductOccurrence* occurrence) {
  if (occurrence == nullptr) return nullptr;
  QmProductOccurrence* p = occurrence->GetPrototype() ? occurrence->GetPrototype() : occurrence->GetExternalData();
  if (p == nullptr) return occurrence;
  if (QmProductOccurrence* q = p->GetPrototype()) return q->FindReferencedOccurrence();
  if (QmProductOccurrence* q = p->GetExternalData()) return q->FindReferencedOccurrence();
  return p;
}

void QmDeepCloner::RecordPrototypeChains(QmProductOccurrence* occurrence,
                                         const std::set<QmProductOccurrence*>& copiedTree) {
  if (occurrence == nullptr || m_mapChains.count(occurrence) != 0) return;
  ChainRecord record;
  std::set<const QmProductOccurrence*> passed{occurrence};
  record.m_aChain.push_front(occurrence);
  for (QmProductOccurrence* p = occurrence->GetPrototype(); p != nullptr; p = p->GetPrototype()) {
    if (copiedTree.count(p) != 0) {
      record.m_pEnd = p;
      break;
    }
    if (!passed.insert(p).second) return;  // the chain loops
    record.m_aChain.push_front(p);
  }
  m_mapChains.emplace(occurrence, std::move(record));
  // A child's walk may add records; the children are taken first.
  std::vector<QmProductOccurrence*> children;
  for (uint32_t i = 0; i < occurrence->GetChildren().GetCount(); ++i)
    children.push_back(occurrence->GetChildren().GetAt(i));
  for (QmProductOccurrence* child : children) RecordPrototypeChains(child, copiedTree);
}

uint32_t QmDeepCloner::MergeClonedOccurrence(QmProductOccurrence* source, QmProductOccurrence* clone) {
  if (source == nullptr || clone == nullptr) return kStatusNothingToActOn;
  std::set<const QmProductOccurrence*> merging;
  MergeChain(source, clone, merging);
  return 0;
}

void QmDeepCloner::MergeChain(QmProductOccurrence* source, QmProductOccurrence* clone,
                              std::set<const QmProductOccurrence*>& merging) {
  // A source met again below itself (a tree that contains itself) is not
  // merged a second time.
  if (!merging.insert(source).second) return;
  if (const ChainRecord* record = FindChainRecord(source)) {
    // The part definition that the lowest occurrence of the chain holds
    // wins; it starts as the clone's own.
    QmPartDefinition* candidate = clone->GetPartDefinition();
    for (QmProductOccurrence* link : record->m_aChain) {
      // The clone's own values are already its own.
      if (link == clone) continue;
      if (const QmGraphics* g = link->GetGraphics()) MergeGraphics(*g, *clone);
      // An occurrence of the chain that has markups gives them to the
      // clone, shared (the same entities, one more reference each).
      if (link->m_aAnnotationEntities.GetCount() != 0) clone->m_aAnnotationEntities = link->m_aAnnotationEntities;
      MergeProductInformation(*link, record->m_pEnd, *clone);
      if (const QmTransformation3d* location = link->GetLocation()) {
        QmTransformation3d* copy = location->Clone();
        if (copy != nullptr) clone->m_pLocation.Adopt(copy);
      }
      if (QmPartDefinition* own = link->GetPartDefinition()) candidate = own;
      const uint32_t references = link->m_aEntityReferences.GetCount();
      for (uint32_t i = 0; i < references; ++i) {
        const QmStepEntityReference* reference = link->m_aEntityReferences.GetAt(i);
        if (reference == nullptr) continue;
        QmCstPtr<QmStepEntityReference> copy(new QmStepEntityReference(*reference));
        if (!copy) continue;
        copy->m_pPlacement = nullptr;
        clone->AddEntityReference(copy);
        AddClone(m_pRegistry, clone, copy.Get());
      }
      if (const QmArrayOfModellerAttributes* attributes = link->GetAttributes()) {
        for (uint32_t i = 0; i < attributes->GetCount(); ++i) AddModellerAttribute(clone, attributes->GetAt(i));
      }
    }
    // A part definition other than the one that applies to the clone is
    // deep-copied (a copy already made in this operation is reused); its
    // links wait for the resolution at the end of the whole copy.
    const QmCstPtr<QmPartDefinition>* applying = clone->FindPartDefinition();
    QmPartDefinition* current = applying != nullptr ? applying->Get() : nullptr;
    if (candidate != nullptr && candidate != current && m_pRegistry != nullptr) {
      QmCstPtr<QmPartDefinition> copy(candidate->DeepClone(*m_pRegistry, false));
      if (copy) clone->SetPartDefinition(copy.Get());
    }
  }
  if (m_pRegistry == nullptr || clone->m_aChildren.GetCount() != source->m_aChildren.GetCount()) return;
  // Merging may change the children's arrays; they are taken first.
  std::vector<QmCstPtr<QmProductOccurrence>> children;
  for (uint32_t i = 0; i < source->m_aChildren.GetCount(); ++i) children.emplace_back(source->m_aChildren.GetAt(i));
  for (const QmCstPtr<QmProductOccurrence>& child : children) {
    const ChainRecord* record = child ? FindChainRecord(child.Get()) : nullptr;
    if (record == nullptr || record->m_pEnd == nullptr) continue;
    QmPRCAllBase* cloned = m_pRegistry->GetClone(record->m_pEnd);
    if (cloned != nullptr && cloned->IsKindOf(kProductOccurrenceKind))
      MergeChain(child.Get(), static_cast<QmProductOccurrence*>(cloned), merging);
  }
}

uint32_t QmDeepCloner::CloneOccurrence(QmProductOccurrence* occurrence, QmCstPtr<QmProductOccurrence>& out) {
  out.Reset();
  if (occurrence == nullptr || m_pRegistry == nullptr) return kStatusNothingToActOn;
  QmProductOccurrence* root = FindChainRoot(occurrence);
  const bool instance = occurrence->GetPrototype() != nullptr || occurrence->GetExternalData() != nullptr;
  if (instance && root != occurrence) {
    out = QmProductOccurrence::DeepCopy(root, m_pRegistry);
    if (!out) return kStatusNotAvailable;
    // The root and every occurrence below it through children.
    std::set<QmProductOccurrence*> copiedTree{root};
    std::vector<QmProductOccurrence*> pending{root};
    while (!pending.empty()) {
      QmProductOccurrence* o = pending.back();
      pending.pop_back();
      for (uint32_t i = 0; i < o->GetChildren().GetCount(); ++i) {
        QmProductOccurrence* child = o->GetChildren().GetAt(i);
        if (child != nullptr && copiedTree.insert(child).second) pending.push_back(child);
      }
    }
    RecordPrototypeChains(occurrence, copiedTree);
    MergeClonedOccurrence(occurrence, out.Get());
  } else {
    out = QmProductOccurrence::DeepCopy(occurrence, m_pRegistry);
    if (!out) return kStatusNotAvailable;
  }
  m_pRegistry->ResolveLinks();
  return 0;
}

const QmDeepCloner::ChainRecord* QmDeepCloner::FindChainRecord(const QmProductOccurrence* occurrence) const {
  auto it = m_mapChains.find(occurrence);
  return it == m_mapChains.end() ? nullptr : &it->second;
}

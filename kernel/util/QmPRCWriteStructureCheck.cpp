#include "util/QmPRCWriteStructureCheck.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "util/QmProductTreePruning.h"
#include "view/QmView.h"

namespace {

constexpr uint32_t kFaultFileStructure = 1000047;
constexpr uint32_t kFaultStructureContent = 1000904;
constexpr uint32_t kFaultPartDefinition = 1000902;
constexpr uint32_t kFaultEntityReference = 1000903;
constexpr uint32_t kFaultView = 1000079;

uint32_t CheckViews(const QmCountedPtrArray<QmView>& views) {
  for (uint32_t i = 0; i < views.GetCount(); ++i)
    if (views.GetAt(i) == nullptr) return kFaultView;
  return 0;
}

struct WriteCheck {
  std::unordered_set<const QmProductOccurrence*> occurrences;
  std::vector<QmProductOccurrence*> occurrenceOrder;
  std::unordered_set<const QmPartDefinition*> parts;
  std::vector<QmPartDefinition*> partOrder;
  std::unordered_set<const QmRepresentationItem*> items;

  // The occurrences under the structure's roots through own sons and
  // external data, each recorded once across all structures.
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
      if (QmPartDefinition* part = o->GetPartDefinition(); part != nullptr && parts.insert(part).second)
        partOrder.push_back(part);
      if (QmProductOccurrence* external = o->GetExternalData()) pending.emplace_back(external, depth + 1);
      const QmCountedPtrArray<QmProductOccurrence>& sons = o->GetChildren();
      for (uint32_t i = sons.GetCount(); i-- > 0;) pending.emplace_back(sons.GetAt(i), depth + 1);
    }
    return 0;
  }

  // Whether the item is one of the part's items or lies inside one of its
  // sets.
  static bool PartHoldsItem(const QmPartDefinition& part, const QmPRCAllBase* target) {
    std::vector<std::pair<const QmRepresentationItem*, uint32_t>> pending;
    for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i)
      pending.emplace_back(part.m_aRepresentationItems.GetAt(i), 0);
    std::unordered_set<const QmRepresentationItem*> seen;
    while (!pending.empty()) {
      auto [item, depth] = pending.back();
      pending.pop_back();
      if (item == nullptr || depth > kQmWriteCheckMaxDepth || !seen.insert(item).second) continue;
      if (item == target) return true;
      if (item->IsKindOf(qm::ident::QmSet::id)) {
        const auto* set = static_cast<const QmSet*>(item);
        for (uint32_t i = 0; i < set->m_aItems.GetCount(); ++i) pending.emplace_back(set->m_aItems.GetAt(i), depth + 1);
      }
    }
    return false;
  }

  static uint32_t CheckReferences(QmProductOccurrence& o) {
    const auto& references = o.GetEntityReferences();
    const QmPartDefinition* part = o.FindPartDefinition()->Get();
    for (uint32_t i = 0; i < references.m_uiCount; ++i) {
      const QmStepEntityReference* reference = references.m_pData[i].Get();
      if (reference == nullptr) return kFaultEntityReference;
      const QmPRCAllBase* target = reference->GetTarget();
      if (target == nullptr) return kFaultEntityReference;
      if (target->IsKindOf(qm::ident::QmProductOccurrence::id)) {
        if (!IsOccurrenceInReach(o, *static_cast<const QmProductOccurrence*>(target))) return kFaultEntityReference;
      } else if (target->IsKindOf(qm::ident::QmRepresentationItem::id)) {
        if (part == nullptr || !PartHoldsItem(*part, target)) return kFaultEntityReference;
      }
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

}  // namespace

uint32_t CheckModelFileForPRCWrite(QmModelFile& model) {
  if (model.GetProductDefinitions().GetCount() != 0) return kFaultFileStructure;
  QmCountedPtrArray<QmFileStructure>& structures = model.GetFileStructures();
  const QmCountedPtrArray<QmProductOccurrence>& roots = model.GetRootOccurrences();
  if (structures.GetCount() == 0 && roots.GetCount() != 0) return kFaultFileStructure;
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
    if (const uint32_t status = CheckViews(o->m_aViews); status != 0) return status;
  }
  for (const QmPartDefinition* part : check.partOrder) {
    if (const uint32_t status = check.CheckPart(*part); status != 0) return status;
    if (const uint32_t status = CheckViews(part->m_aViews); status != 0) return status;
  }
  return 0;
}

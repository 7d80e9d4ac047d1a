#include "core/QmDeepCloner.h"

#include <vector>

#include "core/QmCloneRegistry.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"

namespace {
constexpr uint32_t kStatusNothingToActOn = 20;
constexpr uint32_t kStatusNotAvailable = 0xFFFFFFFFu;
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
  return 0;
}

uint32_t QmDeepCloner::AddClone(QmCloneRegistry* registry, QmPRCAllBase* owner, QmStepEntityReference* linkedItem) {
  if (linkedItem == nullptr) return kStatusNotAvailable;
  if (registry == nullptr || owner == nullptr) return kStatusNothingToActOn;
  registry->m_mapPendingLinks[owner].emplace_back(linkedItem);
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

const QmDeepCloner::ChainRecord* QmDeepCloner::FindChainRecord(const QmProductOccurrence* occurrence) const {
  auto it = m_mapChains.find(occurrence);
  return it == m_mapChains.end() ? nullptr : &it->second;
}

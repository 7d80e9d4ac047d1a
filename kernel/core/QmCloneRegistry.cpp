#include "core/QmCloneRegistry.h"

#include "core/QmDeepCloner.h"
#include "core/QmPRCAllBase.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "product/QmStepExtendedEntityReference.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "topology/QmSingleWireBody.h"

namespace {
constexpr uint32_t kProductOccurrenceType = 1000901;
constexpr uint32_t kStepExtendedEntityReferenceType = 1000604;
constexpr uint32_t kReferenceOnTopoItemType = 1000077;
constexpr uint32_t kNotAvailable = 0xFFFFFFFFu;

// The topology body of a cloned representation item (a B-rep model's or a
// curve's), or null.
QmBody* BodyOf(QmPRCAllBase* item) {
  if (item == nullptr) return nullptr;
  if (item->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()))
    return static_cast<QmBrepModel*>(item)->GetBrepData();
  if (item->IsKindOf(qm::ident::TypeOf<qm::ident::QmCurve>())) return static_cast<QmCurve*>(item)->GetBody();
  return nullptr;
}
}  // namespace

QmCloneRegistry::QmCloneRegistry() = default;
QmCloneRegistry::~QmCloneRegistry() = default;

QmPRCAllBase* QmCloneRegistry::GetClone(const QmPRCAllBase* source) { return m_mapClones[source]; }

void QmCloneRegistry::RollBack(std::size_t mark) {
  while (m_aJournal.size() > mark) {
    const JournalEntry entry = m_aJournal.back();
    m_aJournal.pop_back();
    if (entry.m_pOwner == nullptr) {
      auto it = m_mapClones.find(entry.m_pSource);
      if (it != m_mapClones.end() && it->second == entry.m_pClone) m_mapClones.erase(it);
      for (auto made = m_aMadeCopies.end(); made != m_aMadeCopies.begin();) {
        --made;
        if (made->Get() == entry.m_pClone) {
          m_aMadeCopies.erase(made);
          break;
        }
      }
      continue;
    }
    auto it = m_mapPendingLinks.find(entry.m_pOwner);
    if (it == m_mapPendingLinks.end()) continue;
    auto& links = it->second;
    for (auto link = links.end(); link != links.begin();) {
      --link;
      if (link->Get() == entry.m_pLink) {
        links.erase(link);
        break;
      }
    }
    if (links.empty()) m_mapPendingLinks.erase(it);
  }
}

uint32_t QmCloneRegistry::CloneReferenceOnTopoItem(QmPRCAllBase* object, QmCstPtr<QmPRCAllBase>& out) {
  out.Reset();
  if (object == nullptr) return 0;
  if (QmPRCAllBase* clone = GetClone(object)) {
    out = clone;
    return 0;
  }
  // A reference on a topology item of a body whose owner was cloned moves,
  // as a copy, onto the clone's body.
  if (!object->IsKindOf(kReferenceOnTopoItemType)) return kNotAvailable;
  auto* reference = static_cast<QmReferenceOnTopoItem*>(object);
  const QmBody* body = reference->m_pBody.Get();
  const QmRepresentationItem* owner = body != nullptr ? body->GetOwner() : nullptr;
  QmPRCAllBase* ownerClone = owner != nullptr ? GetClone(owner) : nullptr;
  QmBody* cloneBody = BodyOf(ownerClone);
  if (cloneBody == nullptr) return kNotAvailable;
  QmCstPtr<QmReferenceOnTopoItem> copy(new QmReferenceOnTopoItem(*reference));
  if (copy->MoveToBody(cloneBody) != 0) return kNotAvailable;
  QmDeepCloner::SetClone(this, object, copy.Get());
  m_aMadeCopies.emplace_back(copy.Get());
  out = copy.Get();
  return 0;
}

void QmCloneRegistry::ResolveLinks() {
  // Resolving may record new clones but never new pending links; the map
  // is taken out first so that it cannot change under the walk.
  auto pending = std::move(m_mapPendingLinks);
  m_mapPendingLinks.clear();
  // The record keeps its entries, so that every mark taken before stays
  // valid; taking back a link that was resolved finds nothing to remove.
  for (auto& [owner, links] : pending) {
    for (QmCstPtr<QmStepEntityReference>& link : links) {
      QmStepEntityReference* l = link.Get();
      const bool extended = l->IsKindOf(kStepExtendedEntityReferenceType);
      auto* extendedLink = extended ? static_cast<QmStepExtendedEntityReference*>(l) : nullptr;
      QmCstPtr<QmPRCAllBase> clone;
      bool found = false;
      if (l->GetTarget() != nullptr)
        found = CloneReferenceOnTopoItem(l->GetTarget(), clone) == 0;
      else
        found = extendedLink != nullptr && extendedLink->GetOccurrence() != nullptr;
      if (found && extendedLink != nullptr) {
        // Both the entity and its context move to their copies; the owner
        // leaves the originals' fathers and joins the copies'.
        QmProductOccurrence* context = extendedLink->GetOccurrence();
        QmPRCAllBase* contextClone = context != nullptr ? GetClone(context) : nullptr;
        QmProductOccurrence* copiedContext = contextClone != nullptr && contextClone->IsKindOf(kProductOccurrenceType)
                                                 ? static_cast<QmProductOccurrence*>(contextClone)
                                                 : nullptr;
        extendedLink->SetReferencedItems(clone.Get(), copiedContext, owner);
      } else if (found) {
        l->SetTarget(clone.Get());
      } else if (owner->IsKindOf(kProductOccurrenceType)) {
        static_cast<QmProductOccurrence*>(owner)->RemoveEntityReference(l);
      }
    }
  }
}

#include "core/QmCloneRegistry.h"

#include "core/QmPRCAllBase.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"

namespace {
constexpr uint32_t kProductOccurrenceType = 1000901;
constexpr uint32_t kStepExtendedEntityReferenceType = 1000604;
}  // namespace

QmCloneRegistry::QmCloneRegistry() = default;
QmCloneRegistry::~QmCloneRegistry() = default;

QmPRCAllBase* QmCloneRegistry::GetClone(const QmPRCAllBase* source) { return m_mapClones[source]; }

uint32_t QmCloneRegistry::CloneReferenceOnTopoItem(QmPRCAllBase* object, QmCstPtr<QmPRCAllBase>& out) {
  out.Reset();
  if (object == nullptr) return 0;
  if (QmPRCAllBase* clone = GetClone(object)) {
    out = clone;
    return 0;
  }
  return 0xFFFFFFFFu;
}

void QmCloneRegistry::ResolveLinks() {
  // Resolving may record new clones but never new pending links; the map
  // is taken out first so that it cannot change under the walk.
  auto pending = std::move(m_mapPendingLinks);
  m_mapPendingLinks.clear();
  for (auto& [owner, links] : pending) {
    for (QmCstPtr<QmStepEntityReference>& link : links) {
      QmStepEntityReference* l = link.Get();
      // An extended reference (a markup link with a context entity) has both
      // of its referenced entities replaced by the markup model's
      // SetReferencedItems, which comes with the markup subsystem; it is
      // kept unchanged until then.
      if (l->IsKindOf(kStepExtendedEntityReferenceType)) continue;
      QmCstPtr<QmPRCAllBase> clone;
      const bool found = l->GetTarget() != nullptr && CloneReferenceOnTopoItem(l->GetTarget(), clone) == 0;
      if (found) {
        l->SetTarget(clone.Get());
      } else if (owner->IsKindOf(kProductOccurrenceType)) {
        static_cast<QmProductOccurrence*>(owner)->RemoveEntityReference(l);
      }
    }
  }
}

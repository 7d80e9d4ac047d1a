// The parts of the entity roots that read attribute entries and father
// lists. The classes of those entries (the modeller-attribute array, the
// pointer attribute, the father list and the linked item) come with the
// attribute code; until then no entity can hold one, and these bodies give
// the answers of an entity that has none.
#include "base/QmStrongAssertFailed.h"
#include "core/QmPRCAllBase.h"

QmArrayOfModellerAttributes* QmPRCAllBase::GetAttributes() const { return nullptr; }

QmArrayOfModellerAttributes* QmPRCAllBase::FindAttributes() const { return nullptr; }

uint32_t RemoveCyclicReferenceFathers(QmPRCAllBase*) { return 0; }

bool HasCyclicReferenceFathers(const QmPRCAllBase*) { return false; }

bool IsLinkedFrom(const QmPRCAllBase*, QmPRCAllBase* other) {
  if (other == nullptr) return false;
  uint32_t count = 0;
  QmLinkedItem** items = other->GetLinkedItems(count);
  for (uint32_t i = 0; i < count; ++i)
    if (items == nullptr || items[i] == nullptr) ThrowStrongAssertFailed();
  // No linked item can target an entity before linked items exist.
  return false;
}

#pragma once
// How many uses of `entity` the cyclic-reference father list records for
// `father`; 0 when the entity has no list or the father is not in it.
#include <cstdint>

#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmFatherList.h"

namespace qm::test {

inline uint32_t FatherUses(const QmPRCAllBase* entity, const QmPRCAllBase* father) {
  const QmArrayOfCyclicReferenceFathers* list = GetCyclicReferenceFathers(entity);
  if (list == nullptr) return 0;
  const uint32_t index = list->Find(father);
  return index == 0xFFFFFFFFu ? 0 : list->GetUseCount(index);
}

}  // namespace qm::test

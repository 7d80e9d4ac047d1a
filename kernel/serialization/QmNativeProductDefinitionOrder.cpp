/*
 * Works out an order for writing a list of product definitions, so that a definition comes after
 * those of the same list that its relationships point to. Fallback picks the lowest unwritten
 * index that IsReady accepts, marks it written and starts again from the front. IsReady finds each
 * related definition by its pointer and checks its written mark.
 */
#include "serialization/QmNativeProductDefinitionOrder.h"

#include "product/QmProductDefinition.h"
#include "product/QmProductRelationship.h"

uint32_t QmNativeProductDefinitionOrder::FindPointerIndex(const QmCountedPtrArray<QmProductDefinition>& list,
                                                          const QmProductDefinition* definition) {
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    if (list.GetAt(i) == definition) return i;
  return kNotFound;
}

bool QmNativeProductDefinitionOrder::IsReady(const QmCountedPtrArray<QmProductDefinition>& list, uint32_t index,
                                             const std::vector<bool>& written) {
  if (index >= list.GetCount()) return false;
  const QmProductDefinition* definition = list.GetAt(index);
  if (definition == nullptr) return true;
  const auto& relationships = definition->m_aRelationships;
  for (uint32_t r = 0; r < relationships.GetCount(); ++r) {
    const auto* relationship = static_cast<const QmProductRelationship*>(relationships.GetAt(r));
    if (relationship == nullptr) continue;
    const uint32_t at = FindPointerIndex(list, relationship->GetRelatedDefinition());
    // A related definition outside the list does not hold this one back.
    if (at != kNotFound && (at >= written.size() || !written[at])) return false;
  }
  return true;
}

std::vector<uint32_t> QmNativeProductDefinitionOrder::Fallback(const QmCountedPtrArray<QmProductDefinition>& list) {
  const uint32_t n = list.GetCount();
  std::vector<bool> written(n, false);
  std::vector<uint32_t> order;
  order.reserve(n);
  for (;;) {
    uint32_t next = kNotFound;
    for (uint32_t i = 0; i < n && next == kNotFound; ++i)
      if (!written[i] && IsReady(list, i, written)) next = i;
    // With entry 0 related to entry 1, the order is 1, 0. Entries that relate to each other in a
    // circle never become ready, so the loop ends without them.
    if (next == kNotFound) break;
    written[next] = true;
    order.push_back(next);
  }
  return order;
}

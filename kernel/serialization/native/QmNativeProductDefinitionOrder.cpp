/*
 * Selects the product definitions a file writes and puts them in an order where a related
 * definition comes before those that point to it. Fallback asks IsReady about the open entries in
 * turn, and IsReady maps each related definition to its list position with FindPointerIndex.
 * CollectToWrite works apart from that and decides on internal products through
 * FindFirstUnflagged.
 */
#include "serialization/native/QmNativeProductDefinitionOrder.h"

#include "product/QmProductDefinition.h"
#include "product/QmProductRelationship.h"
#include "serialization/prc/QmPRCWriteOptions.h"

namespace {

constexpr uint32_t kInternalProductBit = 1u << 1;

QmProductDefinition* FindUnflagged(QmProductDefinition* definition, std::vector<const QmProductDefinition*>& seen) {
  if (definition == nullptr) return nullptr;
  // seen covers the whole walk, not only the current path, so a sub-product shared by two parents
  // is examined once and a loop ends here.
  for (const QmProductDefinition* s : seen)
    if (s == definition) return nullptr;
  seen.push_back(definition);
  if ((definition->m_sLoadState.m_uiFlags & kInternalProductBit) == 0) return definition;
  const uint32_t kind = ::qm::ident::TypeOf<QmProductDefinition::QmIdentityTag>();
  const auto& subProducts = definition->m_aSubProducts;
  for (uint32_t i = 0; i < subProducts.GetCount(); ++i) {
    QmStep* sub = subProducts.GetAt(i);
    // The entries are QmStep pointers, so the type must match before the static_cast below.
    if (sub == nullptr || sub->GetType() != kind) continue;
    if (QmProductDefinition* found = FindUnflagged(static_cast<QmProductDefinition*>(sub), seen)) return found;
  }
  return nullptr;
}

}  // namespace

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
  // A null entry is ready at once, so Fallback lists its index too and its caller meets null at
  // that position.
  if (definition == nullptr) return true;
  const auto& relationships = definition->m_aRelationships;
  for (uint32_t r = 0; r < relationships.GetCount(); ++r) {
    const auto* relationship = static_cast<const QmProductRelationship*>(relationships.GetAt(r));
    if (relationship == nullptr) continue;
    const uint32_t at = FindPointerIndex(list, relationship->GetRelatedDefinition());
    // A definition related to itself never passes, because its own mark is set only after it is
    // ready.
    if (at != kNotFound && (at >= written.size() || !written[at])) return false;
  }
  return true;
}

std::vector<uint32_t> QmNativeProductDefinitionOrder::Fallback(const QmCountedPtrArray<QmProductDefinition>& list) {
  const uint32_t n = list.GetCount();
  std::vector<bool> written(n, false);
  std::vector<uint32_t> order;
  order.reserve(n);
  // With the list A, B, C and A pointing to C, the rounds take 1, then 2, then 0. The search
  // restarts at the front each time, so entries that do not depend on each other keep their list
  // order.
  for (;;) {
    uint32_t next = kNotFound;
    for (uint32_t i = 0; i < n && next == kNotFound; ++i)
      if (!written[i] && IsReady(list, i, written)) next = i;
    if (next == kNotFound) break;
    written[next] = true;
    order.push_back(next);
  }
  return order;
}

QmProductDefinition* QmNativeProductDefinitionOrder::FindFirstUnflagged(QmProductDefinition* definition) {
  std::vector<const QmProductDefinition*> seen;
  return FindUnflagged(definition, seen);
}

void QmNativeProductDefinitionOrder::CollectToWrite(const QmPRCWriteOptions& options,
                                                    const QmCountedPtrArray<QmProductDefinition>& list,
                                                    QmCountedPtrArray<QmProductDefinition>& out) {
  const QmPRCReferencedFileList* files = options.m_pReferencedFiles.get();
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    QmProductDefinition* definition = list.GetAt(i);
    if (definition == nullptr) continue;
    if ((definition->m_sLoadState.m_uiFlags & kInternalProductBit) != 0) {
      const QmProductDefinition* first = FindFirstUnflagged(definition);
      // Marking the entry is what lets the next round accept the definitions that wait for it.
      if (first == nullptr || (files != nullptr && files->Find(first, nullptr))) continue;
    }
    out.Append(definition);
  }
}

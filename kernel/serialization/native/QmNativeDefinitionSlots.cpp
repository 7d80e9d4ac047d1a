/*
 * Holds the definitions of a model file while its records are read, making each on first mention,
 * and hands them to the model's list at the end. Open slots form a per-thread stack linked through
 * m_pOuter, which Find walks from the innermost out; they must therefore be destroyed on the
 * thread that opened them, in reverse order of opening.
 */
#include "serialization/native/QmNativeDefinitionSlots.h"

#include <algorithm>
#include <vector>

#include "model/QmModelFile.h"
#include "product/QmProductDefinition.h"

namespace {

thread_local QmNativeDefinitionSlots* t_pOpenSlots = nullptr;

}  // namespace

QmNativeDefinitionSlots::QmNativeDefinitionSlots(QmModelFile& model, uint32_t count)
    : m_rModel(model), m_uiCount(count), m_pOuter(t_pOpenSlots) {
  t_pOpenSlots = this;
}

QmNativeDefinitionSlots::~QmNativeDefinitionSlots() {
  t_pOpenSlots = m_pOuter;
  if (m_bCommitted) return;
  // A failed read keeps the definitions it made (entities read into them
  // may be known to the read data), but no more.
  std::vector<uint32_t> indexes;
  // The map has no order, so the indexes are sorted first. Gaps close up: slots 0, 2 and 5 become
  // three neighbouring entries.
  indexes.reserve(m_oSlots.size());
  for (const auto& entry : m_oSlots) indexes.push_back(entry.first);
  std::sort(indexes.begin(), indexes.end());
  QmCountedPtrArray<QmProductDefinition>& list = m_rModel.GetProductDefinitions();
  for (uint32_t index : indexes) list.Append(m_oSlots[index].m_pDefinition.Get());
}

QmNativeDefinitionSlots::Slot* QmNativeDefinitionSlots::SlotAt(uint32_t index) {
  if (index >= m_uiCount) return nullptr;
  // The map's elements stay in place when it grows, so the returned pointer survives later
  // insertions.
  Slot& slot = m_oSlots[index];
  if (slot.m_pDefinition.Get() == nullptr) slot.m_pDefinition = new QmProductDefinition;
  return &slot;
}

QmProductDefinition* QmNativeDefinitionSlots::At(uint32_t index) {
  Slot* slot = SlotAt(index);
  return slot != nullptr ? slot->m_pDefinition.Get() : nullptr;
}

QmProductDefinition* QmNativeDefinitionSlots::TakeRecord(uint32_t index) {
  Slot* slot = SlotAt(index);
  // At does not set this flag, so a definition already named by another record can still take its
  // own.
  if (slot == nullptr || slot->m_bRecordRead) return nullptr;
  slot->m_bRecordRead = true;
  return slot->m_pDefinition.Get();
}

void QmNativeDefinitionSlots::Commit() {
  if (m_bCommitted) return;
  m_bCommitted = true;
  QmCountedPtrArray<QmProductDefinition>& list = m_rModel.GetProductDefinitions();
  // At fills the gaps: with count 4 and only 1 and 3 made, 0 and 2 are created empty, so list
  // order matches the stream's indexes.
  for (uint32_t i = 0; i < m_uiCount; ++i) list.Append(At(i));
  m_oSlots.clear();
}

QmProductDefinition* QmNativeDefinitionSlots::Find(QmModelFile& model, uint32_t index) {
  // The innermost match decides: an index past its count gives null, without a look at outer slots
  // or the list.
  for (QmNativeDefinitionSlots* open = t_pOpenSlots; open != nullptr; open = open->m_pOuter)
    if (&open->m_rModel == &model && !open->m_bCommitted) return open->At(index);
  QmCountedPtrArray<QmProductDefinition>& list = model.GetProductDefinitions();
  return index < list.GetCount() ? list.GetAt(index) : nullptr;
}

/*
 * Keeps a per-session list of distinct attribute units and hands out their positions as indexes.
 * Each function takes the session tables lock for its whole body, so the search and the append in
 * FindOrAdd form one step. Units are only appended here, so these functions never change which
 * unit an index names.
 */
#include "product/QmAttributeUnitTable.h"

#include <cstdlib>
#include <cstring>

#include "base/QmTArray.h"
#include "core/QmCountedArrays.h"
#include "core/QmModellerAttributeUnit.h"
#include "core/QmSessionTablesLock.h"
#include "core/QmSingleModellerAttribute.h"
#include "product/QmStepSession.h"

uint32_t QmAttributeUnitTable::GetCount(QmStepSession& session) {
  const QmSessionTablesLock lock;
  return session.GetModellerAttributeUnits()->m_uiCount;
}

const QmModellerAttributeUnit* QmAttributeUnitTable::Get(QmStepSession& session, uint32_t index) {
  const QmSessionTablesLock lock;
  const QmArrayBase<QmMemoryManageableObject*>& units = *session.GetModellerAttributeUnits();
  if (index >= units.m_uiCount) return nullptr;
  return dynamic_cast<const QmModellerAttributeUnit*>(units.m_pData[index]);
}

uint32_t QmAttributeUnitTable::FindOrAdd(QmStepSession& session, const QmModellerAttributeUnit& unit) {
  const QmSessionTablesLock lock;
  QmArrayBase<QmMemoryManageableObject*>& units = *session.GetModellerAttributeUnits();
  for (uint32_t i = 0; i < units.m_uiCount; ++i) {
    // An entry of another class casts to null and is passed over, yet it still occupies its index.
    const auto* held = dynamic_cast<const QmModellerAttributeUnit*>(units.m_pData[i]);
    if (held != nullptr && *held == unit) return i;
  }
  if (units.m_uiCount >= kQmNoUnit) return kNotAdded;
  if (units.m_uiCount == units.m_uiCapacity) {
    const uint32_t capacity = QmArrayGrowth(units.m_uiCapacity);
    QmMemoryManageableObject** block = NewOwnedPtrBlock<QmMemoryManageableObject>(capacity);
    if (units.m_uiCount != 0) std::memcpy(block, units.m_pData, sizeof(*block) * units.m_uiCount);
    // Growth moves only the pointers, so units already handed out by Get stay where they are. free
    // needs the head of the block, which is not m_pData itself.
    if (units.m_pData != nullptr) std::free(qm::counted::HeadOf(units.m_pData));
    units.m_pData = block;
    units.m_uiCapacity = capacity;
  }
  auto* copy = new QmModellerAttributeUnit(unit);
  // This one reference stands for the table's own slot.
  copy->m_uiCount = 1;
  units.m_pData[units.m_uiCount] = copy;
  return units.m_uiCount++;
}

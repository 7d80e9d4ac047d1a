#include "util/QmLogManager.h"

QmLogManager::~QmLogManager() = default;

namespace {

void Add(QmLogManager::Count& count, uint32_t entities, int32_t subItems) {
  count.m_uiEntities += entities;
  if (subItems > 0) count.m_uiSubItems += static_cast<uint32_t>(subItems);
}

}  // namespace

void QmLogManager::AddCount(uint32_t kind, uint32_t entities, int32_t subItems) {
  Add(m_oCounts[kind], entities, subItems);
}

void QmLogManager::AddTypeCount(uint32_t kind, uint32_t type, uint32_t entities, int32_t subItems) {
  Add(m_oTypeCounts[{kind, type}], entities, subItems);
}

const QmLogManager::Count* QmLogManager::GetCount(uint32_t kind) const {
  const auto it = m_oCounts.find(kind);
  return it != m_oCounts.end() ? &it->second : nullptr;
}

const QmLogManager::Count* QmLogManager::GetTypeCount(uint32_t kind, uint32_t type) const {
  const auto it = m_oTypeCounts.find({kind, type});
  return it != m_oTypeCounts.end() ? &it->second : nullptr;
}

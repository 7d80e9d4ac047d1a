#include "normes/QmStandardsMap.h"

QmStandardsMap::~QmStandardsMap() = default;

uint32_t QmStandardsMap::AddStandard(QmStandard* standard) {
  for (std::size_t i = 0; i < m_apStandards.size(); ++i) {
    const QmStandard* entry = m_apStandards[i].Get();
    // Both ways: a standard without sub-standards is the same as any of
    // its kind (IsSame), and must not stand in for one that has some.
    if (entry != nullptr && standard != nullptr && entry->IsSame(standard) && standard->IsSame(entry))
      return static_cast<uint32_t>(i);
  }
  m_apStandards.emplace_back(standard);
  return static_cast<uint32_t>(m_apStandards.size() - 1);
}

QmStandard* QmStandardsMap::GetStandard(int32_t index) const {
  return index >= 0 && static_cast<std::size_t>(index) < m_apStandards.size() ? m_apStandards[index].Get() : nullptr;
}

void QmStandardsMap::Clear() {
  std::vector<QmCstPtr<QmStandard>> entries;
  entries.swap(m_apStandards);
}

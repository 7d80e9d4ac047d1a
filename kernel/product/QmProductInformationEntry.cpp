#include "product/QmProductInformationEntry.h"

QmProductInformationEntry::~QmProductInformationEntry() = default;

QmProductInformationEntry* QmProductInformationEntry::Clone() const { return new QmProductInformationEntry(*this); }

bool QmProductInformationEntry::IsEqual(const QmProductInformationEntry& other) const {
  if (m_uiFlags != other.m_uiFlags || m_iValue0 != other.m_iValue0 || m_iValue1 != other.m_iValue1) return false;
  if (m_aTexts.size() != other.m_aTexts.size()) return false;
  for (std::size_t i = 0; i < m_aTexts.size(); ++i)
    if (m_aTexts[i].Compare(other.m_aTexts[i].GetText()) != 0) return false;
  return true;
}

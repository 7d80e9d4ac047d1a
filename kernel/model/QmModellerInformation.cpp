#include "model/QmModellerInformation.h"

QmModellerInformation::QmModellerInformation(const QmModellerInformation& other)
    : QmMemoryManageableObject(other), m_oText(other.m_oText) {
  m_uiCount = 0;
  if (other.m_aModellerTypes.GetCount() == 0) return;
  m_aModellerTypes.SetCapacity(other.m_aModellerTypes.GetCount());
  for (uint32_t i = 0; i < other.m_aModellerTypes.GetCount(); ++i)
    m_aModellerTypes.Append(other.m_aModellerTypes[i]);
}

QmModellerInformation::~QmModellerInformation() = default;

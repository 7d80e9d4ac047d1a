/*
 * Keeps a modeller's name with a list of modeller types, where the zero type stands for none and
 * is filtered out when a type is passed in. The order of adding matters, since the first type
 * answers for the whole record.
 */
#include "model/QmModellerInformation.h"

QmModellerInformation::QmModellerInformation() : m_oText(u"") { m_aModellerTypes.SetCapacity(1); }

QmModellerInformation::QmModellerInformation(EModellerType type, const char16_t* name)
    : m_oText(name != nullptr ? name : u"") {
  m_aModellerTypes.SetCapacity(1);
  if (type != EModellerType{}) m_aModellerTypes.Append(type);
}

QmModellerInformation::QmModellerInformation(const QmModellerInformation& other)
    : QmMemoryManageableObject(other), m_oText(other.m_oText) {
  // References held on the source don't apply to the new object, so its count starts at zero.
  m_uiCount = 0;
  if (other.m_aModellerTypes.GetCount() == 0) return;
  m_aModellerTypes.SetCapacity(other.m_aModellerTypes.GetCount());
  for (uint32_t i = 0; i < other.m_aModellerTypes.GetCount(); ++i)
    m_aModellerTypes.Append(other.m_aModellerTypes[i]);
}

QmModellerInformation::~QmModellerInformation() = default;

void QmModellerInformation::AddModellerType(EModellerType type) {
  if (type == EModellerType{}) return;
  for (uint32_t i = 0; i < m_aModellerTypes.GetCount(); ++i)
    if (m_aModellerTypes[i] == type) return;
  m_aModellerTypes.Append(type);
}

// After adding types 3 and then 5 to an empty record, this gives 3.
EModellerType QmModellerInformation::GetModellerType() const {
  return m_aModellerTypes.GetCount() == 0 ? EModellerType{} : m_aModellerTypes[0];
}

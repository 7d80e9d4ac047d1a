// Real attribute values refer to units by index into the global session's
// unit table; this tells the values how many units the table holds (none
// without a session).
#include "core/QmSessionTablesLock.h"
#include "core/QmSingleModellerAttribute.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"

namespace {

int64_t SessionUnitCount() {
  const QmSessionTablesLock lock;
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return -1;
  const QmArrayBase<QmMemoryManageableObject*>* units = session->GetModellerAttributeUnits();
  return units != nullptr ? static_cast<int64_t>(units->m_uiCount) : -1;
}

const bool g_bRegistered = [] {
  SetSessionUnitCountFunction(&SessionUnitCount);
  return true;
}();

}  // namespace

/*
 * Keeps a slot list of indexes into the global session's standards table, so both methods need a
 * session.
 */
#include "normes/QmNorme.h"

#include "normes/QmStandard.h"
#include "normes/QmStandardsMap.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"

QM_CHECK_IDENTITY(QmNorme, QmMemoryManageableObject);

QmNorme::~QmNorme() = default;

uint32_t QmNorme::SetStandard(uint32_t slot, QmStandard* standard) {
  QmStepSession* session = GetGlobalSession();
  // The highest slot value is refused because no 32-bit count can exceed it and the padding loop
  // below would not end.
  if (session == nullptr || standard == nullptr || slot == 0xFFFFFFFFu) return 200;
  while (m_aiStandards.GetCount() <= slot) m_aiStandards.Append(-1);
  // With one slot present, setting slot 3 first appends three -1 entries and then overwrites the
  // last.
  m_aiStandards[slot] = static_cast<int32_t>(session->m_oStandards.AddStandard(standard));
  return 0;
}

QmStandard* QmNorme::FindStandard(const QmString& name) const {
  if (name.IsEmpty()) return nullptr;
  const QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return nullptr;
  for (uint32_t i = 0; i < m_aiStandards.GetCount(); ++i) {
    QmStandard* standard = session->m_oStandards.GetStandard(m_aiStandards[i]);
    if (standard != nullptr && QmStandard::NamesEqual(standard->GetNameString(), &name)) return standard;
  }
  return nullptr;
}

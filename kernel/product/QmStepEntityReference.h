#pragma once
// QmStepEntityReference: a reference from the product tree to an entity
// (type id 1000903, PRC 203): the target (counted, may be null), the
// placement it is seen in (a shared coordinate system of the session's
// table, not counted; may be null) and a 32-bit value.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCAllBase.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QmCoordinateSystem;

class QM_KERNEL_API QmStepEntityReference : public QmStep {
  QM_IDENTITY(QmStepEntityReference)

 public:
  // No target, no placement, value 0.
  QmStepEntityReference() = default;
  // The QmStep copy; the target shared (one more reference), the placement
  // and the value copied.
  QmStepEntityReference(const QmStepEntityReference& other);
  QmStepEntityReference& operator=(const QmStepEntityReference&) = delete;
  // Releases the target.
  ~QmStepEntityReference() override;

  QmPRCAllBase* GetTarget() const { return m_pTarget.Get(); }
  void SetTarget(QmPRCAllBase* target) { m_pTarget = target; }

  QmCstPtr<QmPRCAllBase> m_pTarget;
  QmCoordinateSystem* m_pPlacement = nullptr;
  uint32_t m_uiValue = 0;
};

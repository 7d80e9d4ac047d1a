#pragma once
// QmDrwToleranceValue: the value of a drawing tolerance. Type id 1000657.
// Its content comes with the markup model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "markup/QmDrwProjectedZone.h"
#include "markup/QmDrwTolerancePerUnit.h"
#include "markup/QmDrwValue.h"

class QM_KERNEL_API QmDrwToleranceValue : public QmMemoryManageableObject {
  QM_IDENTITY(QmDrwToleranceValue)

 public:
  QmDrwToleranceValue() = default;
  // Fields copied, parts shared.
  QmDrwToleranceValue(const QmDrwToleranceValue&) = default;
  ~QmDrwToleranceValue() override;
  // A copy (count 0) that owns its parts: the per-unit record, the
  // projected zone and the two further values duplicated, and the chain
  // of nested values copied value by value (a chain that comes back ends
  // before the return).
  QmDrwToleranceValue* DeepCopy() const;
  // The tolerance: text, value, flag.
  QmString m_sText;
  double m_dValue = 0.0;
  uint8_t m_ucFlag = 0;
  QmCstPtr<QmDrwTolerancePerUnit> m_pPerUnit;
  QmCstPtr<QmDrwProjectedZone> m_pProjectedZone;
  QmCstPtr<QmDrwValue> m_pFirstExtra;
  QmCstPtr<QmDrwValue> m_pSecondExtra;
  // The zone kind (1 diameter, 2 radius, 3 spherical diameter), the
  // modifier code, the free-state flag and the extra flag, drawn around
  // the value by the tolerance item.
  uint32_t m_uiFirstTrailingCode = 0;
  uint32_t m_uiSecondTrailingCode = 0;
  uint8_t m_ucFirstTrailingFlag = 0;
  uint8_t m_ucSecondTrailingFlag = 0;
  QmCstPtr<QmDrwToleranceValue> m_pNested;
};

#pragma once
// QmDrwTolerancePerUnit: a tolerance of a drawing given per unit of
// length or area (type id 1000655): a counted value and a plain block of
// data, both empty by default. The content comes with the markup model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include <optional>
#include "markup/QmDrwValue.h"

class QM_KERNEL_API QmDrwTolerancePerUnit : public QmMemoryManageableObject {
  QM_IDENTITY(QmDrwTolerancePerUnit)

 public:
  QmDrwTolerancePerUnit() = default;
  // The record's fields copied and its unit value duplicated; the value
  // shared; the plain block stays the source's (the copy has none).
  QmDrwTolerancePerUnit(const QmDrwTolerancePerUnit& other);
  QmDrwTolerancePerUnit& operator=(const QmDrwTolerancePerUnit&) = delete;
  // Frees the block (SafeFree), then releases the value.
  ~QmDrwTolerancePerUnit() override;

  QmCstPtr<QmMemoryManageableObject> m_pValue;
  // Allocated with AllocateZeroed; owned.
  void* m_pData = nullptr;
  // The unit real, an optional real and the unit value (the record's fields).
  double m_dUnitReal = -1.0;
  std::optional<double> m_oOptionalReal;
  QmCstPtr<QmDrwValue> m_pUnitValue;
};

#pragma once
// QmDrwDatum: a datum of a drawing tolerance. Type id 1000653.
// Its content comes with the markup model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmDrwDatum : public QmMemoryManageableObject {
  QM_IDENTITY(QmDrwDatum)

 public:
  QmDrwDatum() = default;
  QmDrwDatum(const QmDrwDatum&) = default;
  ~QmDrwDatum() override;
};

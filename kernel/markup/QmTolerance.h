#pragma once
// QmTolerance: the root of the tolerances of a markup. Type id 1000630.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmTolerance : public QmMemoryManageableObject {
  QM_IDENTITY(QmTolerance)

 public:
  QmTolerance() = default;
  QmTolerance(const QmTolerance&) = default;
  ~QmTolerance() override;

  // A new tolerance of the same kind (count 0); a frame copies its rows,
  // indicators and nested frames.
  virtual QmTolerance* Clone() const { return new QmTolerance(*this); }
};

#pragma once
// QmNorme: a drafting standard as the markup layout reads it (the values
// that decide how dimensions, tolerances and texts are drawn). Type id
// 1001530. Its content comes with the drafting-standard layout.
#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmNorme : public QmMemoryManageableObject {
  QM_IDENTITY(QmNorme)

 public:
  QmNorme() = default;
  QmNorme(const QmNorme&) = default;
  ~QmNorme() override;
};

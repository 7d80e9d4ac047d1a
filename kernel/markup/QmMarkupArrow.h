#pragma once
// QmMarkupArrow: an arrow markup. Type id 1000629, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupSymbol.h"

class QM_KERNEL_API QmMarkupArrow : public QmMarkupSymbol {
  QM_IDENTITY(QmMarkupArrow)

 public:
  QmMarkupArrow() = default;
  QmMarkupArrow(const QmMarkupArrow&) = default;
  ~QmMarkupArrow() override;
};

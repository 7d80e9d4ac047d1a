#pragma once
// QmMarkupFastener: a fastener markup. Type id 1000623, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

class QM_KERNEL_API QmMarkupFastener : public QmMarkup {
  QM_IDENTITY(QmMarkupFastener)

 public:
  QmMarkupFastener() = default;
  QmMarkupFastener(const QmMarkupFastener&) = default;
  ~QmMarkupFastener() override;
};

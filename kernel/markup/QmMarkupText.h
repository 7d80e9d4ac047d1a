#pragma once
// QmMarkupText: a plain text markup. Type id 1000611, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

class QM_KERNEL_API QmMarkupText : public QmMarkup {
  QM_IDENTITY(QmMarkupText)

 public:
  QmMarkupText() = default;
  QmMarkupText(const QmMarkupText&) = default;
  ~QmMarkupText() override;
};

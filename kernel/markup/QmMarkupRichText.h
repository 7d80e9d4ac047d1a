#pragma once
// QmMarkupRichText: a rich text markup. Type id 1000612, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

class QM_KERNEL_API QmMarkupRichText : public QmMarkup {
  QM_IDENTITY(QmMarkupRichText)

 public:
  QmMarkupRichText() = default;
  QmMarkupRichText(const QmMarkupRichText&) = default;
  ~QmMarkupRichText() override;
};

#pragma once
// QmMarkupNoa: a note attached to the whole part. Type id 1000640, PRC
// type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupRichText.h"

class QM_KERNEL_API QmMarkupNoa : public QmMarkupRichText {
  QM_IDENTITY(QmMarkupNoa)

 public:
  QmMarkupNoa() = default;
  QmMarkupNoa(const QmMarkupNoa&) = default;
  ~QmMarkupNoa() override;
};

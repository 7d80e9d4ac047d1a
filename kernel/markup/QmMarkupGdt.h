#pragma once
// QmMarkupGdt: a geometric tolerance (feature control frame) markup.
// Type id 1000615, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

class QM_KERNEL_API QmMarkupGdt : public QmMarkup {
  QM_IDENTITY(QmMarkupGdt)

 public:
  QmMarkupGdt() = default;
  QmMarkupGdt(const QmMarkupGdt&) = default;
  ~QmMarkupGdt() override;
};

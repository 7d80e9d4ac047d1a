#pragma once
// QmMarkupLocator: a locator markup. Type id 1000619, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

class QM_KERNEL_API QmMarkupLocator : public QmMarkup {
  QM_IDENTITY(QmMarkupLocator)

 public:
  QmMarkupLocator() = default;
  QmMarkupLocator(const QmMarkupLocator&) = default;
  ~QmMarkupLocator() override;
};

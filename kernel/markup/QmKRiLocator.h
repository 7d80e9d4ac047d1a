#pragma once
// QmKRiLocator: a locator drawing item with its symbol size. Type id 8,
// kind chain 8, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiLocator : public QmKRiLink {
  QM_IDENTITY(QmKRiLocator)
  QM_KRI_CLONE(QmKRiLocator)

 public:
  QmKRiLocator() = default;
  QmKRiLocator(const QmKRiLocator&) = default;
  ~QmKRiLocator() override;

  double m_adSymbolSize[2] = {0.0, 0.0};
};

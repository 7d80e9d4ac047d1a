#pragma once
// QmKRiFastener: a fastener drawing item with its symbol size. Type id
// 11, kind chain 11, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiFastener : public QmKRiLink {
  QM_IDENTITY(QmKRiFastener)
  QM_KRI_CLONE(QmKRiFastener)

 public:
  QmKRiFastener() = default;
  QmKRiFastener(const QmKRiFastener&) = default;
  ~QmKRiFastener() override;

  double m_adSymbolSize[2] = {0.0, 0.0};
};

#pragma once
// QmKRiCircleCenter: a circle centre mark with its symbol size. It
// answers with QmKRiLink's identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiCircleCenter : public QmKRiLink {
 public:
  QM_KRI_CLONE(QmKRiCircleCenter)

  QmKRiCircleCenter() = default;
  QmKRiCircleCenter(const QmKRiCircleCenter&) = default;
  ~QmKRiCircleCenter() override;

  // The symbol size copied in (nothing when size is the member itself).
  void SetSymbolSize(const double size[2]) { CopySymbolSizeIn(m_adSymbolSize, size); }

  double m_adSymbolSize[2] = {0.0, 0.0};
};

#pragma once
// QmKRiSpotWelding: a spot welding drawing item with its symbol size.
// Type id 10, kind chain 10, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiSpotWelding : public QmKRiLink {
  QM_IDENTITY(QmKRiSpotWelding)
  QM_KRI_CLONE(QmKRiSpotWelding)

 public:
  QmKRiSpotWelding() = default;
  QmKRiSpotWelding(const QmKRiSpotWelding&) = default;
  ~QmKRiSpotWelding() override;

  // The symbol size copied in (nothing when size is the member itself).
  void SetSymbolSize(const double size[2]) { CopySymbolSizeIn(m_adSymbolSize, size); }

  double m_adSymbolSize[2] = {0.0, 0.0};
};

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

  // The symbol size copied out; true.
  bool GetSymbolSize(double out[2]) const {
    CopySymbolSizeOut(m_adSymbolSize, out);
    return true;
  }
  // The symbol size copied in (nothing when size is the member itself).
  void SetSymbolSize(const double size[2]) { CopySymbolSizeIn(m_adSymbolSize, size); }
  // The symbol size saved into the two doubles of the markup part.
  void SaveAnchor() override { CopySymbolSizeOut(m_adSymbolSize, m_adSavedSymbolSize); }

  double m_adSymbolSize[2] = {0.0, 0.0};
};

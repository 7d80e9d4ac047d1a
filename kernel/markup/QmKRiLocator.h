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

  // The symbol size copied out; true.
  bool GetSymbolSize(double out[2]) const {
    CopySymbolSizeOut(m_adSymbolSize, out);
    return true;
  }
  // The symbol size copied in (nothing when size is the member itself),
  // which is the size of the item's symbol; true.
  bool SetSymbolSize(const double size[2]) {
    CopySymbolSizeIn(m_adSymbolSize, size);
    return true;
  }
  // The symbol size saved into the two doubles of the markup part.
  void SaveAnchor() override { CopySymbolSizeOut(m_adSymbolSize, m_adSavedSymbolSize); }

  double m_adSymbolSize[2] = {0.0, 0.0};
};

#pragma once
// QmKRiRoughness: a surface roughness drawing item with its symbol
// size. Type id 5, kind chain 5, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiRoughness : public QmKRiLink {
  QM_IDENTITY(QmKRiRoughness)
  QM_KRI_CLONE(QmKRiRoughness)

 public:
  QmKRiRoughness() = default;
  QmKRiRoughness(const QmKRiRoughness&) = default;
  ~QmKRiRoughness() override;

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

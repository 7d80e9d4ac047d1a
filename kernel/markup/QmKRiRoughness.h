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

  double m_adSymbolSize[2] = {0.0, 0.0};
};

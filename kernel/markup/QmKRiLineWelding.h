#pragma once
// QmKRiLineWelding: a line welding drawing item with its symbol size.
// Type id 9, kind chain 9, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiLineWelding : public QmKRiLink {
  QM_IDENTITY(QmKRiLineWelding)
  QM_KRI_CLONE(QmKRiLineWelding)

 public:
  QmKRiLineWelding() = default;
  QmKRiLineWelding(const QmKRiLineWelding&) = default;
  ~QmKRiLineWelding() override;

  double m_adSymbolSize[2] = {0.0, 0.0};
};

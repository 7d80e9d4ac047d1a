#pragma once
// QmKRiGraphics: a linked drawing item made of graphics only. It
// answers with QmKRiLink's identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiGraphics : public QmKRiLink {
 public:
  QmKRiGraphics() = default;
  QmKRiGraphics(const QmKRiGraphics&) = default;
  ~QmKRiGraphics() override;
};

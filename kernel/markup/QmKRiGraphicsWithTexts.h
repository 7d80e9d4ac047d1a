#pragma once
// QmKRiGraphicsWithTexts: a linked drawing item made of graphics and
// texts. It answers with QmKRiLink's identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiGraphicsWithTexts : public QmKRiLink {
 public:
  QmKRiGraphicsWithTexts() = default;
  QmKRiGraphicsWithTexts(const QmKRiGraphicsWithTexts&) = default;
  ~QmKRiGraphicsWithTexts() override;
};

#pragma once
// QmMarkupGraphicsWithTexts: a markup made of graphics and texts. Type
// id 1000627, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupGraphics.h"

class QM_KERNEL_API QmMarkupGraphicsWithTexts : public QmMarkupGraphics {
  QM_IDENTITY(QmMarkupGraphicsWithTexts)

 public:
  QmMarkupGraphicsWithTexts() = default;
  QmMarkupGraphicsWithTexts(const QmMarkupGraphicsWithTexts&) = default;
  ~QmMarkupGraphicsWithTexts() override;
};

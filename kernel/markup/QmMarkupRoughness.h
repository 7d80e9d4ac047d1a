#pragma once
// QmMarkupRoughness: a surface roughness markup. Type id 1000616, PRC
// type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

class QM_KERNEL_API QmMarkupRoughness : public QmMarkup {
  QM_IDENTITY(QmMarkupRoughness)

 public:
  QmMarkupRoughness() = default;
  QmMarkupRoughness(const QmMarkupRoughness&) = default;
  ~QmMarkupRoughness() override;
};

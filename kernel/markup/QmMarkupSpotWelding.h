#pragma once
// QmMarkupSpotWelding: a spot welding markup. Type id 1000621, PRC type
// 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

class QM_KERNEL_API QmMarkupSpotWelding : public QmMarkup {
  QM_IDENTITY(QmMarkupSpotWelding)

 public:
  QmMarkupSpotWelding() = default;
  QmMarkupSpotWelding(const QmMarkupSpotWelding&) = default;
  ~QmMarkupSpotWelding() override;
};

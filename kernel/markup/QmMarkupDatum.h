#pragma once
// QmMarkupDatum: a datum markup. Type id 1000614, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

class QM_KERNEL_API QmMarkupDatum : public QmMarkup {
  QM_IDENTITY(QmMarkupDatum)

 public:
  QmMarkupDatum() = default;
  QmMarkupDatum(const QmMarkupDatum&) = default;
  ~QmMarkupDatum() override;
};

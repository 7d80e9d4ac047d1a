#pragma once
// QmMarkupMeasurementPoint: a measurement point markup. Type id
// 1000620, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

class QM_KERNEL_API QmMarkupMeasurementPoint : public QmMarkup {
  QM_IDENTITY(QmMarkupMeasurementPoint)

 public:
  QmMarkupMeasurementPoint() = default;
  QmMarkupMeasurementPoint(const QmMarkupMeasurementPoint&) = default;
  ~QmMarkupMeasurementPoint() override;
};

#pragma once
// QmKRiMeasurementPoint: a measurement point drawing item with its
// symbol size. Type id 12, kind chain 12, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiMeasurementPoint : public QmKRiLink {
  QM_IDENTITY(QmKRiMeasurementPoint)
  QM_KRI_CLONE(QmKRiMeasurementPoint)

 public:
  QmKRiMeasurementPoint() = default;
  QmKRiMeasurementPoint(const QmKRiMeasurementPoint&) = default;
  ~QmKRiMeasurementPoint() override;

  // The symbol size copied in (nothing when size is the member itself).
  void SetSymbolSize(const double size[2]) { CopySymbolSizeIn(m_adSymbolSize, size); }

  double m_adSymbolSize[2] = {0.0, 0.0};
};

#pragma once
// QmNormalizedPoolOfPoints: a point pool with a second float array
// (type id 1000086), empty when new.
#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmPoolOfPoints.h"

class QM_KERNEL_API QmNormalizedPoolOfPoints : public QmPoolOfPoints {
  QM_IDENTITY(QmNormalizedPoolOfPoints)

 public:
  QmNormalizedPoolOfPoints() = default;
  QmNormalizedPoolOfPoints(const QmNormalizedPoolOfPoints&) = default;
  ~QmNormalizedPoolOfPoints() override;

  QmTArray<float> m_oNormalizedCoordinates;
};

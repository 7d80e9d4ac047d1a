#pragma once
// QmFeaturePoint: a reference to a point. Type id 1000291.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeatureReference.h"

class QM_KERNEL_API QmFeaturePoint : public QmFeatureReference {
  QM_IDENTITY(QmFeaturePoint)

 public:
  QmFeaturePoint() = default;
  QmFeaturePoint(const QmFeaturePoint&) = default;
  ~QmFeaturePoint() override;
  QM_FEATURE_CLONES(QmFeaturePoint)
};

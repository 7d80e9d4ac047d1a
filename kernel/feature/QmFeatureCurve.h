#pragma once
// QmFeatureCurve: a reference to a curve. Type id 1000290.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeatureReference.h"

class QM_KERNEL_API QmFeatureCurve : public QmFeatureReference {
  QM_IDENTITY(QmFeatureCurve)

 public:
  QmFeatureCurve() = default;
  QmFeatureCurve(const QmFeatureCurve&) = default;
  ~QmFeatureCurve() override;
  QM_FEATURE_CLONES(QmFeatureCurve)
};

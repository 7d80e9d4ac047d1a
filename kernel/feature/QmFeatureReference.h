#pragma once
// QmFeatureReference: a feature that refers to geometry. Type id
// 1000289.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeature.h"

class QM_KERNEL_API QmFeatureReference : public QmFeature {
  QM_IDENTITY(QmFeatureReference)

 public:
  QmFeatureReference() = default;
  QmFeatureReference(const QmFeatureReference&) = default;
  ~QmFeatureReference() override;
  QM_FEATURE_CLONES(QmFeatureReference)
};

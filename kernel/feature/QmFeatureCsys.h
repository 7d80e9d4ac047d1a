#pragma once
// QmFeatureCsys: a reference to a coordinate system. Type id 1000294.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeatureReference.h"

class QM_KERNEL_API QmFeatureCsys : public QmFeatureReference {
  QM_IDENTITY(QmFeatureCsys)

 public:
  QmFeatureCsys() = default;
  QmFeatureCsys(const QmFeatureCsys&) = default;
  ~QmFeatureCsys() override;
  QM_FEATURE_CLONES(QmFeatureCsys)
};

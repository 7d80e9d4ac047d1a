#pragma once
// QmFeatureGroup: a group of features. Type id 1000270.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeature.h"

class QM_KERNEL_API QmFeatureGroup : public QmFeature {
  QM_IDENTITY(QmFeatureGroup)

 public:
  QmFeatureGroup() = default;
  QmFeatureGroup(const QmFeatureGroup&) = default;
  ~QmFeatureGroup() override;
  QM_FEATURE_CLONES(QmFeatureGroup)
  bool HasSubFeatures() const override { return true; }
};

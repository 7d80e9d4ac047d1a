/*
 * Adds no fields to the feature reference: only an identity, clones, default construction and
 * copying, and a destructor defined in the source file.
 */
#pragma once
// QmFeatureContour: a reference to a contour. Type id 1000295.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeatureReference.h"

class QM_KERNEL_API QmFeatureContour : public QmFeatureReference {
  QM_IDENTITY(QmFeatureContour)

 public:
  QmFeatureContour() = default;
  QmFeatureContour(const QmFeatureContour&) = default;
  ~QmFeatureContour() override;
  QM_FEATURE_CLONES(QmFeatureContour)
};

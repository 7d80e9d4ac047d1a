/*
 * Declares a feature reference that adds no data of its own; its identity and clone macros are
 * what set it apart from QmFeatureReference.
 */
#pragma once
// QmFeatureSurface: a reference to a surface. Type id 1000292.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeatureReference.h"

class QM_KERNEL_API QmFeatureSurface : public QmFeatureReference {
  QM_IDENTITY(QmFeatureSurface)

 public:
  QmFeatureSurface() = default;
  QmFeatureSurface(const QmFeatureSurface&) = default;
  ~QmFeatureSurface() override;
  QM_FEATURE_CLONES(QmFeatureSurface)
};

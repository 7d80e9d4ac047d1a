/*
 * Gives direction references a type of their own on top of QmFeatureReference; construction and
 * copying are the defaults, and the destructor is defined out of line.
 */
#pragma once
// QmFeatureDirection: a reference to a direction. Type id 1000293.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeatureReference.h"

class QM_KERNEL_API QmFeatureDirection : public QmFeatureReference {
  QM_IDENTITY(QmFeatureDirection)

 public:
  QmFeatureDirection() = default;
  QmFeatureDirection(const QmFeatureDirection&) = default;
  ~QmFeatureDirection() override;
  QM_FEATURE_CLONES(QmFeatureDirection)
};

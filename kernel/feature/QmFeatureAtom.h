#pragma once
// QmFeatureAtom: a feature that holds one value (a leaf of the tree).
// Type id 1000275.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeature.h"

class QM_KERNEL_API QmFeatureAtom : public QmFeature {
  QM_IDENTITY(QmFeatureAtom)

 public:
  QmFeatureAtom() = default;
  QmFeatureAtom(const QmFeatureAtom&) = default;
  ~QmFeatureAtom() override;
  QM_FEATURE_ATOM_CLONES(QmFeatureAtom)
  bool HasSubFeatures() const override { return false; }
};

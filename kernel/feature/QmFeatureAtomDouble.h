#pragma once
// QmFeatureAtomDouble: an atom with a floating value. Type id 1000277.
// Its typed value object comes with the typed feature API.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeatureAtom.h"

class QM_KERNEL_API QmFeatureAtomDouble : public QmFeatureAtom {
  QM_IDENTITY(QmFeatureAtomDouble)

 public:
  QmFeatureAtomDouble() = default;
  QmFeatureAtomDouble(const QmFeatureAtomDouble&) = default;
  ~QmFeatureAtomDouble() override;
  QM_FEATURE_ATOM_CLONES(QmFeatureAtomDouble)
  bool HasSubFeatures() const override { return false; }

  double m_dValue = 0.0;
  // Further values; absent unless set (an empty list is not absent).
  std::optional<std::vector<double>> m_adValues;
};

#pragma once
// QmFeatureAtomInt: an atom with an integer value. Type id 1000276. Its
// typed value object comes with the typed feature API.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeatureAtom.h"

class QM_KERNEL_API QmFeatureAtomInt : public QmFeatureAtom {
  QM_IDENTITY(QmFeatureAtomInt)

 public:
  QmFeatureAtomInt() = default;
  QmFeatureAtomInt(const QmFeatureAtomInt&) = default;
  ~QmFeatureAtomInt() override;
  QM_FEATURE_ATOM_CLONES(QmFeatureAtomInt)
  bool HasSubFeatures() const override { return false; }

  int32_t m_iValue = 0;
  // Further values; absent unless set (an empty list is not absent).
  std::optional<std::vector<int32_t>> m_aiValues;
};

/*
 * An integer atom under an identity of its own: it adds no data, so its value and further values
 * are the inherited m_iValue and m_aiValues.
 */
#pragma once
// QmFeatureAtomEnum: an atom with an enumerated value. Type id 1000279.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeatureAtomInt.h"

class QM_KERNEL_API QmFeatureAtomEnum : public QmFeatureAtomInt {
  QM_IDENTITY(QmFeatureAtomEnum)

 public:
  QmFeatureAtomEnum() = default;
  QmFeatureAtomEnum(const QmFeatureAtomEnum&) = default;
  ~QmFeatureAtomEnum() override;
  QM_FEATURE_ATOM_CLONES(QmFeatureAtomEnum)
  bool HasSubFeatures() const override { return false; }
};

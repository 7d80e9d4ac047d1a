#pragma once
// QmFeature: a node of a feature tree (a modelling feature of the source
// system with its parameters and child features, each child held by a
// counted reference). Type id 1000251, kind chain 1000251, 1000101,
// 1000041. The typed feature operations come with the features
// subsystem.
#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmBooleanOperand.h"

class QM_KERNEL_API QmFeature : public QmBooleanOperand {
  QM_IDENTITY(QmFeature)

 public:
  // No child.
  QmFeature() = default;
  // The QmStep copy; the same children, one more reference each.
  QmFeature(const QmFeature&) = default;
  // Releases the children; then the QmStep part.
  ~QmFeature() override;

  QmCountedPtrArray<QmFeature> m_apChildren;
};

#pragma once
// QmOldCompositeCurve: the legacy composite curve item (type id 1000060,
// PRC 233): a curve item that differs only in its type identity.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCurve.h"

class QM_KERNEL_API QmOldCompositeCurve : public QmCurve {
  QM_IDENTITY(QmOldCompositeCurve)

 public:
  QmOldCompositeCurve() = default;
  QmOldCompositeCurve(QmgCurve* curve, QmTopoContext* context) : QmCurve(curve, context) {}
  QmOldCompositeCurve(const QmOldCompositeCurve& other) = default;
  ~QmOldCompositeCurve() override;

  // A copy that keeps this class.
  QmOldCompositeCurve* Clone() const override;
  QmOldCompositeCurve* DeepClone() const override { return Clone(); }
};

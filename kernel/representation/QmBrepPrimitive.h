#pragma once
// QmBrepPrimitive: a CSG primitive made of a B-rep model that it owns
// alone. Type id 1000118.
#include "base/QmKernelExport.h"
#include "core/QmExclusivePtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCsgPrimitive.h"

class QM_KERNEL_API QmBrepPrimitive : public QmCsgPrimitive {
  QM_IDENTITY(QmBrepPrimitive)
  QM_BOOLEAN_OPERAND_CLONE(QmBrepPrimitive)

 public:
  // No model.
  QmBrepPrimitive() = default;
  // The QmCsgPrimitive copy; a model of its own, a copy of the source's
  // (none when the source has none).
  QmBrepPrimitive(const QmBrepPrimitive& other);
  // Deletes the model.
  ~QmBrepPrimitive() override;

  // Gives the model the placement (ThrowStrongAssertFailed without one).
  void TransformByPlacement(const QmTransformation3d& t) override;

  QmExclusivePtr<QmBrepModel> m_pBrepModel;
};

// A new copy of the model (pool object, count 0), made by the model's copy
// constructor.
QM_KERNEL_API QmBrepModel* CopyBrepModel(const QmBrepModel& model);

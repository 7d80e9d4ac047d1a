#pragma once
// QmMirrorTransformationPrimitive: a mirror by a plane (counted
// reference). Type id 1000126.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmPlane.h"
#include "representation/QmTransformationPrimitive.h"

class QM_KERNEL_API QmMirrorTransformationPrimitive : public QmTransformationPrimitive {
  QM_IDENTITY(QmMirrorTransformationPrimitive)
  QM_BOOLEAN_OPERAND_CLONE(QmMirrorTransformationPrimitive)

 public:
  // Flag 0 and value 0 (not 7), no plane.
  QmMirrorTransformationPrimitive();
  QmMirrorTransformationPrimitive(const QmMirrorTransformationPrimitive&) = default;
  // Releases the plane.
  ~QmMirrorTransformationPrimitive() override;

  // Gives the mirror plane the placement (ThrowStrongAssertFailed without
  // one).
  void TransformByPlacement(const QmTransformation3d& t) override;

  QmCstPtr<QmPlane> m_pMirrorPlane;
};

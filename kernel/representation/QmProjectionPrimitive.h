#pragma once
// QmProjectionPrimitive: a base surface projected onto a reference plane
// (counted references) along a vector. Type id 1000136.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmPlane.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmProjectionPrimitive : public QmCsgPrimitive {
  QM_IDENTITY(QmProjectionPrimitive)
  QM_BOOLEAN_OPERAND_CLONE(QmProjectionPrimitive)

 public:
  // No surface, no plane, vector (0, 0, 0).
  QmProjectionPrimitive() = default;
  QmProjectionPrimitive(const QmProjectionPrimitive&) = default;
  // Releases the plane, then the surface.
  ~QmProjectionPrimitive() override;

  // Gives the base surface the placement (ThrowStrongAssertFailed without
  // one); the reference plane and the vector are not changed.
  void TransformByPlacement(const QmTransformation3d& t) override;

  QmCstPtr<QmRepresentationItem> m_pBaseSurface;
  QmCstPtr<QmPlane> m_pReferencePlane;
  QmgVector3d m_oVector;
};

#pragma once
// QmSweep: a profile swept along a spine (curves held by counted
// references), with a placement, a further item and the pulling
// direction. Type id 1000117.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmCurve.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmSweep : public QmCsgPrimitive {
  QM_IDENTITY(QmSweep)
  QM_BOOLEAN_OPERAND_CLONE(QmSweep)

 public:
  // No spine or profile, the identity placement, no item, direction (0, 0, 0).
  QmSweep() = default;
  QmSweep(const QmSweep&) = default;
  // Releases the item, destroys the placement, releases the profile, then the spine.
  ~QmSweep() override;

  // Gives the spine and then the profile the placement; moves the embedded
  // placement (its X and Y axes without translation, its origin with it,
  // rebuilt as a right-handed frame of scale 1; kept as it was when the
  // moved axes are parallel); then gives the further item the placement.
  // A missing spine, profile or item ends in ThrowStrongAssertFailed before
  // anything changes.
  void TransformByPlacement(const QmTransformation3d& t) override;

  QmCstPtr<QmCurve> m_pSpine;
  QmCstPtr<QmCurve> m_pProfile;
  QmgAxis2Placement m_oPlacement;
  QmCstPtr<QmRepresentationItem> m_pItem;
  QmgVector3d m_oPullingDirection;
};

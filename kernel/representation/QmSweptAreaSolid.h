#pragma once
// QmSweptAreaSolid: a solid swept from contours (representation items
// held by counted references). Type id 1000114.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmSweptAreaSolid : public QmCsgPrimitive {
  QM_IDENTITY(QmSweptAreaSolid)
  QM_BOOLEAN_OPERAND_CLONE(QmSweptAreaSolid)

 public:
  // No contour.
  QmSweptAreaSolid() = default;
  QmSweptAreaSolid(const QmSweptAreaSolid&) = default;
  // Releases the contours.
  ~QmSweptAreaSolid() override;

  // Gives each contour the placement, in list order; the vectors and
  // planes of the swept and extruded kinds are not changed. A null contour
  // ends in ThrowStrongAssertFailed before any contour is placed.
  void TransformByPlacement(const QmTransformation3d& t) override;

  QmCountedPtrArray<QmRepresentationItem> m_apContours;
};

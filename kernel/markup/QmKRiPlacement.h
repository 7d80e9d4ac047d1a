#pragma once
// QmKRiPlacement: the placement of a markup drawing item: the axis system
// of its plane (origin, first and second axes), the rotation of the item
// about the plane normal and the slant of its text (degrees), the text
// size its markup gives, and one counted item (the placing entity) that
// the item's owner replaces. No type identity.
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QmMatrix;
class QmMarkupTessParam;
class QmgAxis2Placement;

class QM_KERNEL_API QmKRiPlacement : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKRiPlacement)

 public:
  // No item; world axes at the origin.
  QmKRiPlacement() = default;
  // The origin and the first two axes of the axis system, the item
  // referenced (null allowed); angles and text size 0.
  QmKRiPlacement(const QmgAxis2Placement& axes, const QmCstPtr<QmgCountedObjectWithType>& item);
  // The same item, one more reference; the axes, angles and text size
  // copied.
  QmKRiPlacement(const QmKRiPlacement&) = default;
  // Releases the item.
  ~QmKRiPlacement() override;

  // The axis system as a matrix: the axes as columns (the third their
  // cross product, both normalised; a null axis keeps the world axis) and
  // the origin as translation, then the drafting standard's own
  // transformation when the parameters give one. The rotation angle is not
  // in it.
  void ComputeMatrix(QmMatrix& out, const QmMarkupTessParam& parameters) const;

  QmCstPtr<QmgCountedObjectWithType> m_pItem;
  double m_adOrigin[3] = {0.0, 0.0, 0.0};
  double m_adXAxis[3] = {1.0, 0.0, 0.0};
  double m_adYAxis[3] = {0.0, 1.0, 0.0};
  float m_fAngle = 0.0f;
  float m_fSlantAngle = 0.0f;
  // The text size the markup's text properties give; 0 none.
  double m_dTextSize = 0.0;
};

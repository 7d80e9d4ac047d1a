/*
 * Adds an extrusion vector and a double to the contours of QmSweptAreaSolid, whose
 * TransformByPlacement is inherited.
 */
#pragma once
// QmSolidOfLinearExtrusion: contours extruded along a vector, with one
// further double. Type id 1000115.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmSweptAreaSolid.h"

class QM_KERNEL_API QmSolidOfLinearExtrusion : public QmSweptAreaSolid {
  QM_IDENTITY(QmSolidOfLinearExtrusion)
  QM_BOOLEAN_OPERAND_CLONE(QmSolidOfLinearExtrusion)

 public:
  QmSolidOfLinearExtrusion() = default;
  QmSolidOfLinearExtrusion(const QmSolidOfLinearExtrusion&) = default;
  ~QmSolidOfLinearExtrusion() override;

  // Points into this object, so the result lives no longer than the solid and shows later changes
  // to m_oExtrusion.
  const QmgVector3d* GetAxis() const override { return &m_oExtrusion; }

  QmgVector3d m_oExtrusion;
  double m_dValue = 0.0;
};

#pragma once
// QmMarkupPosition2d: a position in the plane of the markup: two
// coordinates, an offset pair and whether it is relative. Type id
// 1000751.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgSurface.h"
#include "markup/QmMarkupPosition.h"

class QM_KERNEL_API QmMarkupPosition2d : public QmMarkupPosition {
  QM_IDENTITY(QmMarkupPosition2d)

 public:
  // At (0, 0), offset (0, 0), relative.
  QmMarkupPosition2d() = default;
  // Point, offsets and value copied, the plane shared; the additional data
  // of the source is not taken over.
  QmMarkupPosition2d(const QmMarkupPosition2d& other);
  ~QmMarkupPosition2d() override;

  QmMarkupPosition* Clone() const override { return new QmMarkupPosition2d(*this); }
  // O + x X + y Y + value Z in the placement (O, X, Y, Z) of the plane;
  // 0xFFFFFFFF without plane.
  uint32_t ComputePoint3d(QmgVector3d& point) const override;
  QmgSurface* GetSurface() const override { return m_pPlane.Get(); }
  const double* GetUV() const override { return m_adPoint; }
  double GetOffset() const override { return m_dValue; }

  double m_adPoint[2] = {0.0, 0.0};
  double m_adOffset[2] = {0.0, 0.0};
  bool m_bIsRelative = true;
  // The plane the position lies in (a plane of the geometry library), may
  // be null.
  QmgCountedPtr<QmgSurface> m_pPlane;
  // Travels only with a plane.
  double m_dValue = 0.0;
};

#pragma once
// QmDrwCurve3D: a drawing curve that lives in 3D and is seen through a
// plane (counted); its curve has dimension 3. Type id 1000170, PRC type
// 1315.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgSurface.h"
#include "view/QmDrwCurve.h"

class QM_KERNEL_API QmDrwCurve3D : public QmDrwCurve {
  QM_IDENTITY(QmDrwCurve3D)

 public:
  // The drawing-curve defaults; no plane; flag true.
  QmDrwCurve3D() = default;
  QmDrwCurve3D(const QmDrwCurve3D&) = default;
  ~QmDrwCurve3D() override;

  // A default 3D drawing curve (count 0) into out with the curve and the
  // plane set; a failure is traced and returned (out null). 200 when
  // allocation fails.
  static uint32_t Create(QmgCurve* curve, QmgSurface* plane, QmDrwCurve3D*& out);

  // As for a drawing curve, with dimension 3.
  uint32_t SetCurve(QmgCurve* curve) override;
  // Replaces the plane (counted; null allowed). 0.
  uint32_t SetPlane(QmgSurface* plane);
  // The own plane; else that of a referenced 3D drawing curve; else null.
  QmgSurface* GetPlane() const;

  // The eight corners of the curve's box over its whole interval mapped
  // into the plane's 2D coordinates (z 0), then through the matrix. 200
  // without a plane. Without a curve, the referenced curve's box and
  // status, or 200 without one.
  uint32_t ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) const override;

  QmgCountedPtr<QmgSurface> m_pPlane;
  bool m_bFlag3D = true;
};

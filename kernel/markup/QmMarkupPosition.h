#pragma once
// QmMarkupPosition: where a markup is placed. Type id 1000750.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"

class QmgSurface;

class QM_KERNEL_API QmMarkupPosition : public QmMemoryManageableObject {
  QM_IDENTITY(QmMarkupPosition)

 public:
  QmMarkupPosition() = default;
  QmMarkupPosition(const QmMarkupPosition&) = default;
  ~QmMarkupPosition() override;

  // A new position of the same kind and content (count 0); null for the
  // plain root, which places nothing.
  virtual QmMarkupPosition* Clone() const { return nullptr; }
  // The point in space: 0, or 0xFFFFFFFF when the position has none (the
  // plain root never has one).
  virtual uint32_t ComputePoint3d(QmgVector3d& point) const;
  // The surface the position lies on; null without one.
  virtual QmgSurface* GetSurface() const { return nullptr; }
  // The position's (u, v) on its surface; null without one.
  virtual const double* GetUV() const { return nullptr; }
  // Its distance along the surface's normal.
  virtual double GetOffset() const { return 0.0; }
};

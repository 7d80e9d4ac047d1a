#pragma once
// QmPoolOfPoints: the 3D point pool of computed tessellations and poly
// B-rep data (type id 1000085). The operations it adds for filling the
// pool come with the tessellation data.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmPoolOf.h"

class QM_KERNEL_API QmPoolOfPoints : public QmPoolOf<3, QmgVector3d> {
  QM_IDENTITY(QmPoolOfPoints)

 public:
  QmPoolOfPoints() = default;
  QmPoolOfPoints(const QmPoolOfPoints&) = default;
  ~QmPoolOfPoints() override;
};

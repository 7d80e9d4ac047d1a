#pragma once
// QmPolyWire: a tessellated wire: polylines without exact curve (type id 1000069, PRC 238). Its operations come with the
// representation items.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmPolyWire : public QmRepresentationItem {
  QM_IDENTITY(QmPolyWire)

 public:
  QmPolyWire() = default;
  QmPolyWire(const QmPolyWire&) = delete;
  QmPolyWire& operator=(const QmPolyWire&) = delete;
  ~QmPolyWire() override;
};

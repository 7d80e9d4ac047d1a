#pragma once
// QmLayer: a named layer that lists the entities placed on it (type id
// 1000593, PRC type 322). Its content comes with the graphics subsystem.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmLayer : public QmStep {
  QM_IDENTITY(QmLayer)

 public:
  QmLayer() = default;
  QmLayer(const QmLayer&) = delete;
  QmLayer& operator=(const QmLayer&) = delete;
  ~QmLayer() override;
};

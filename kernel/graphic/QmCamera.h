#pragma once
// QmCamera: a camera of a view (position, target, up vector, field and
// projection); its content comes with the graphics subsystem. Type id
// 1001642, PRC type 742.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmCamera : public QmPRCBase {
  QM_IDENTITY(QmCamera)

 public:
  QmCamera() = default;
  QmCamera(const QmCamera&) = default;
  ~QmCamera() override;
};

#pragma once
// QmDrwClipFrame: the clipping frame of a drawing view. Type id 1000554,
// PRC type 1305.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QM_KERNEL_API QmDrwClipFrame : public QmgCountedObjectWithType {
  QM_IDENTITY(QmDrwClipFrame)

 public:
  QmDrwClipFrame() = default;
  QmDrwClipFrame(const QmDrwClipFrame&) = default;
  ~QmDrwClipFrame() override;
};

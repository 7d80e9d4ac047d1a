#pragma once
// QmPicture: the picture of a texture (format, size, pixel data); its
// fields and its decode, encode and resize come with the graphics
// subsystem. Type id 1001603, PRC type 703.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmPicture : public QmPRCBase {
  QM_IDENTITY(QmPicture)

 public:
  QmPicture() = default;
  QmPicture(const QmPicture&) = default;
  ~QmPicture() override;
};

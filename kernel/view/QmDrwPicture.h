#pragma once
// QmDrwPicture: a picture of a drawing. Type id 1000167, PRC type 1312.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmDrwEntity.h"

class QM_KERNEL_API QmDrwPicture : public QmDrwEntity {
  QM_IDENTITY(QmDrwPicture)

 public:
  QmDrwPicture() = default;
  QmDrwPicture(const QmDrwPicture&) = default;
  ~QmDrwPicture() override;
};

#pragma once
// QmDrwEntity: the root of the 2D drawing entities (curves, vertices,
// pictures, filled areas). Type id 1000164, PRC type 1310.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmDrwEntity : public QmTopoItem {
  QM_IDENTITY(QmDrwEntity)

 public:
  QmDrwEntity() = default;
  QmDrwEntity(const QmDrwEntity&) = default;
  ~QmDrwEntity() override;
};

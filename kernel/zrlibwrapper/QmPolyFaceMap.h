#pragma once
// QmPolyFaceMap: the geometry-library B-reps of the poly faces of a model.
// No type identity; its content comes with the kernel-NURBS bridge.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmPolyFaceMap : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmPolyFaceMap)

 public:
  QmPolyFaceMap() = default;
  QmPolyFaceMap(const QmPolyFaceMap&) = delete;
  QmPolyFaceMap& operator=(const QmPolyFaceMap&) = delete;
  ~QmPolyFaceMap() override;
};

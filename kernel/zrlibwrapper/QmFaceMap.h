#pragma once
// QmFaceMap: the geometry-library B-reps of the faces of a model.
// No type identity; its content comes with the kernel-NURBS bridge.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmFaceMap : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmFaceMap)

 public:
  QmFaceMap() = default;
  QmFaceMap(const QmFaceMap&) = delete;
  QmFaceMap& operator=(const QmFaceMap&) = delete;
  ~QmFaceMap() override;
};

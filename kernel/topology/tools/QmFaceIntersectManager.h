#pragma once
// QmFaceIntersectManager: the cache of point-in-face classifiers of the
// faces of a body (type id 1001900). Its content comes with the B-rep tools.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QM_KERNEL_API QmFaceIntersectManager : public QmgCountedObjectWithType {
  QM_IDENTITY(QmFaceIntersectManager)

 public:
  QmFaceIntersectManager() = default;
  QmFaceIntersectManager(const QmFaceIntersectManager&) = delete;
  QmFaceIntersectManager& operator=(const QmFaceIntersectManager&) = delete;
  ~QmFaceIntersectManager() override;
};

#pragma once
// QmProjectPointCloudManager: the state of projecting a point cloud onto
// the faces of a model (type id 1001901). The projection comes with the
// tessellation analysis tools.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QM_KERNEL_API QmProjectPointCloudManager : public QmgCountedObjectWithType {
  QM_IDENTITY(QmProjectPointCloudManager)

 public:
  QmProjectPointCloudManager() = default;
  QmProjectPointCloudManager(const QmProjectPointCloudManager&) = delete;
  QmProjectPointCloudManager& operator=(const QmProjectPointCloudManager&) = delete;
  ~QmProjectPointCloudManager() override;
};

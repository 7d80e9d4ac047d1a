#pragma once
// QmKernelTools::Map::FaceEdgeIndex: the index of the faces and edges of a
// tessellated body by their shared points. No type identity; its content
// comes with the tessellated boolean operations.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

namespace QmKernelTools::Map {

class QM_KERNEL_API FaceEdgeIndex : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKernelTools_Map_FaceEdgeIndex)

 public:
  FaceEdgeIndex() = default;
  FaceEdgeIndex(const FaceEdgeIndex&) = delete;
  FaceEdgeIndex& operator=(const FaceEdgeIndex&) = delete;
  ~FaceEdgeIndex() override;
};

}  // namespace QmKernelTools::Map

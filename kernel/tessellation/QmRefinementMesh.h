#pragma once
// QmRefinementMesh: the mesh that refines the triangles of a tessellated
// model. Its content and operations come with the mesh refinement.
#include "base/QmKernelExport.h"

class QM_KERNEL_API QmRefinementMesh {
 public:
  QmRefinementMesh() = default;
  QmRefinementMesh(const QmRefinementMesh&) = delete;
  QmRefinementMesh& operator=(const QmRefinementMesh&) = delete;
  virtual ~QmRefinementMesh();
};

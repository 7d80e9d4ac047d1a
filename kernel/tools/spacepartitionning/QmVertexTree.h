#pragma once
// QmKernelTools::SpacePartition::QmVertexTree: the vertices of B-rep bodies,
// each as its point grown by its tolerance, in a spatial tree built at once
// (one vertex a leaf where the split can separate them), that gives the
// vertices whose boxes meet a query box. The caller keeps the vertices
// alive while the tree exists.
#include <vector>

#include "base/QmKernelExport.h"
#include "tools/spacepartitionning/SpacePartitionTree.h"

class QmVertex;

namespace QmKernelTools::SpacePartition {

class QM_KERNEL_API QmVertexTree : public Tree {
 public:
  explicit QmVertexTree(const std::vector<QmVertex*>& vertices);
  ~QmVertexTree() override;

  // The status of the build the constructor ran (0, or 300 when the host
  // stopped it: the tree then answers from the nodes split so far).
  int32_t GetBuildStatus() const { return m_iBuildStatus; }

  // The vertices of every leaf meeting the box, in leaf and element order
  // (after emptying the output). 0.
  int32_t GetVerticesInBox(const QmgBox& box, std::vector<QmVertex*>& out) const;

  std::vector<QmVertex*> m_aVertices;

 private:
  int32_t m_iBuildStatus = 0;
};

}  // namespace QmKernelTools::SpacePartition

#pragma once
// QmKernelTools::Boolean::Tessellated::TriangleTree: the box tree over the
// source triangles of a boolean solid's triangle faces (at most three per
// leaf), for the ray casting of the point classification. Building it also
// sets the box of every triangle face and of the solid (a polygon face
// keeps the box of its loops). It describes the solid as it
// was built: later cuts do not change it.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/spacepartitionning/SpacePartitionTree.h"

namespace QmKernelTools::Boolean::Tessellated {

class QM_KERNEL_API TriangleTree : public SpacePartition::Tree {
 public:
  TriangleTree() : Tree(3) {}
  ~TriangleTree() override;

  // Once, on a new tree. The status of the build.
  int32_t Initialize(Solid& solid);
  // The triangles (indices into m_aTriangles) of the leaves that the line,
  // or the ray, meets with the tolerance.
  int32_t CollectTriangles(const QmgVector3d& point, const QmgVector3d& direction, bool ray, double tolerance,
                           std::vector<uint32_t>& out);

  std::vector<TriangleVertexIndices> m_aTriangles;
};

}  // namespace QmKernelTools::Boolean::Tessellated

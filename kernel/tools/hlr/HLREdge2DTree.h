#pragma once
// QmKernelTools::HLR::HLREdge2DTree: the edges of one hidden-line face (in
// the order of HLRFace::GetEdges) in a spatial tree queried in the picture
// plane only: which edges may cross a given edge.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "tools/spacepartitionning/SpacePartitionTree.h"

namespace QmKernelTools::HLR {

class HLRFace;

class QM_KERNEL_API HLREdge2DTree : public SpacePartition::Tree {
 public:
  HLREdge2DTree() : Tree(5) {}
  ~HLREdge2DTree() override;

  // The face's edges with their boxes and point means under a new root,
  // split with maxElementsPerLeaf. 200 without face; a failing split
  // leaves the tree without root (callers then test every edge): 0.
  int32_t Build(const HLRFace* face, uint32_t maxElementsPerLeaf);
  // The leaves whose box overlaps the box in x and y (closed; z ignored),
  // after emptying the output.
  void CollectNodesInBox(const QmgBox& box, std::vector<SpacePartition::TreeNode*>& leaves) const override;
};

// Whether the boxes overlap in x and y (closed; z ignored). Inline: the
// driver asks it for every pair of faces.
inline bool HLRBoxesOverlapInPlane(const QmgBox& a, const QmgBox& b) {
  return !(a.m_min.m_dX > b.m_max.m_dX || b.m_min.m_dX > a.m_max.m_dX || a.m_min.m_dY > b.m_max.m_dY ||
           b.m_min.m_dY > a.m_max.m_dY);
}

}  // namespace QmKernelTools::HLR

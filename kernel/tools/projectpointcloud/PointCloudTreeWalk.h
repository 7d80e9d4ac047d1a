#pragma once
// The nearest-first walk of the point-cloud projection's trees: nodes from
// a stack, the child the point prefers first, a node whose box lies
// farther than the current bound skipped. The leaf visitor may lower the
// bound it is handed.
#include <cstdint>
#include <vector>

#include "tools/spacepartitionning/SpacePartitionTree.h"

namespace QmKernelTools::ProjectPointCloud {

template <class LeafVisitor>
void WalkNearestLeaves(const SpacePartition::TreeNode* root, uint32_t levels, const QmgVector3d& p, double& bound,
                       const LeafVisitor& visit) {
  if (root == nullptr) return;
  std::vector<const SpacePartition::TreeNode*> stack;
  stack.reserve(2 * static_cast<size_t>(levels) + 2);
  stack.push_back(root);
  while (!stack.empty()) {
    const SpacePartition::TreeNode* node = stack.back();
    stack.pop_back();
    if (node->m_sBox.IsValid() && SpacePartition::PointToBoxSquaredDistance(node->m_sBox, p) > bound) continue;
    if (!node->IsLeaf()) {
      bool zeroFirst = true;
      node->GetChildOrderForPoint(p, zeroFirst);
      stack.push_back(zeroFirst ? node->m_pChild1 : node->m_pChild0);
      stack.push_back(zeroFirst ? node->m_pChild0 : node->m_pChild1);
      continue;
    }
    visit(*node, bound);
  }
}

}  // namespace QmKernelTools::ProjectPointCloud

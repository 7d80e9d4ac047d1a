#pragma once
// The leaves of a patch tree, left to right.
#include <vector>

#include "geomlib/cache/GxTree.h"

namespace gxtest {

inline void CollectLeaves(GxTreeNode* root, std::vector<GxTreeNode*>& leaves) {
  std::vector<GxTreeNode*> stack;
  if (root != nullptr) stack.push_back(root);
  while (!stack.empty()) {
    GxTreeNode* node = stack.back();
    stack.pop_back();
    if (node->HasChildren()) {
      stack.push_back(node->m_pRight);
      stack.push_back(node->m_pLeft);
    } else {
      leaves.push_back(node);
    }
  }
}

}  // namespace gxtest

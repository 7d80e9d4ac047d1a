/*
 * Indexes vertices by tolerance-sized boxes: the constructor fills the lists and splits the whole
 * tree, and queries then only read it.
 */
#include "tools/spacepartitionning/QmVertexTree.h"

#include "topology/QmVertex.h"

namespace QmKernelTools::SpacePartition {

QmVertexTree::QmVertexTree(const std::vector<QmVertex*>& vertices) : Tree(1), m_aVertices(vertices) {
  m_aBoxes.reserve(m_aVertices.size());
  m_aCentres.reserve(m_aVertices.size());
  // Made here because CreateRoot refuses an empty box list, while Build needs a root; no vertices
  // thus give one empty leaf.
  m_pRoot = new TreeNode;
  m_pRoot->m_aElements.reserve(m_aVertices.size());
  for (size_t i = 0; i < m_aVertices.size(); ++i) {
    QmgVector3d p;
    double tolerance = 0;
    // A null entry still gets a centre and box, so element numbers match list positions.
    if (const QmVertex* v = m_aVertices[i]) {
      v->GetPoint(p);
      tolerance = v->GetTolerance();
    }
    m_aCentres.push_back(p);
    m_aBoxes.emplace_back(p.m_dX - tolerance, p.m_dY - tolerance, p.m_dZ - tolerance, p.m_dX + tolerance,
                          p.m_dY + tolerance, p.m_dZ + tolerance);
    m_pRoot->m_sBox.Extend(m_aBoxes.back());
    m_pRoot->m_aElements.push_back(static_cast<uint32_t>(i));
  }
  m_iBuildStatus = Build(nullptr);
}

QmVertexTree::~QmVertexTree() = default;

int32_t QmVertexTree::GetVerticesInBox(const QmgBox& box, std::vector<QmVertex*>& out) const {
  out.clear();
  std::vector<TreeNode*> leaves;
  CollectNodesInBox(box, leaves);
  // Only the leaf's joint box was tested, so a leaf of several vertices may add some outside the
  // query.
  for (const TreeNode* leaf : leaves)
    for (uint32_t e : leaf->m_aElements)
      if (e < m_aVertices.size()) out.push_back(m_aVertices[e]);
  return 0;
}

}  // namespace QmKernelTools::SpacePartition

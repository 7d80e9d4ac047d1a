/*
 * Sorts the edges of one face into a tree and finds the nodes whose boxes meet a given box in the
 * picture. Build reads the boxes and points of the edges, so these must be made beforehand. The
 * tree stores positions in the face's edge list, not pointers, and a search returns nodes that
 * hold such positions.
 */
#include "tools/hlr/HLREdge2DTree.h"

#include "base/ThreadScratch.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/hlr/HLREdge.h"
#include "tools/hlr/HLRFace.h"

namespace QmKernelTools::HLR {

namespace {

constexpr const char16_t* kUnit = u"tools/hlr/hlr_edge2dtree";

// The thread's stack of the search in a box, found once a query.
struct BoxStackTag;

}  // namespace

HLREdge2DTree::~HLREdge2DTree() = default;

int32_t HLREdge2DTree::Build(const HLRFace* face, uint32_t maxElementsPerLeaf) {
  if (face == nullptr) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return 200;
  }
  m_uiMaxElementsPerLeaf = maxElementsPerLeaf;
  // Nodes handed out by an earlier search must not be used after this.
  delete m_pRoot;
  m_pRoot = new SpacePartition::TreeNode;
  std::vector<HLREdge*> edges;
  face->GetEdges(edges);
  m_aBoxes.assign(edges.size(), QmgBox());
  m_aCentres.assign(edges.size(), QmgVector3d());
  for (uint32_t k = 0; k < edges.size(); ++k) {
    m_pRoot->m_aElements.push_back(k);
    // A null edge keeps its position with default values, so that the numbers in the tree still
    // match the edge list.
    if (edges[k] == nullptr) continue;
    m_aBoxes[k] = edges[k]->m_sBox;
    const std::vector<double>& p = edges[k]->m_aPoints;
    const size_t n = p.size() / 3;
    double sum[3] = {0.0, 0.0, 0.0};
    for (size_t i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c) sum[c] += p[3 * i + c];
    if (n > 0) m_aCentres[k] = QmgVector3d(sum[0] / n, sum[1] / n, sum[2] / n);
    m_pRoot->m_sBox.Extend(m_aBoxes[k]);
  }
  if (Tree::Build(nullptr) != 0) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    delete m_pRoot;
    m_pRoot = nullptr;
  }
  return 0;
}

void HLREdge2DTree::CollectNodesInBox(const QmgBox& box, std::vector<SpacePartition::TreeNode*>& leaves) const {
  leaves.clear();
  if (m_pRoot == nullptr) return;
  std::vector<SpacePartition::TreeNode*>& stack = ThreadScratch<std::vector<SpacePartition::TreeNode*>, BoxStackTag>();
  stack.clear();
  // Going down a level takes one node off and puts two on, so the stack grows by about one per
  // level.
  stack.reserve(2 * size_t{m_uiLevelCount} + 2);
  stack.push_back(m_pRoot);
  while (!stack.empty()) {
    SpacePartition::TreeNode* node = stack.back();
    stack.pop_back();
    if (!HLRBoxesOverlapInPlane(node->m_sBox, box)) continue;
    if (!node->m_aElements.empty()) leaves.push_back(node);
    // A node has either both children or none, so testing the first is enough.
    if (node->m_pChild0 != nullptr) {
      stack.push_back(node->m_pChild0);
      stack.push_back(node->m_pChild1);
    }
  }
}

}  // namespace QmKernelTools::HLR

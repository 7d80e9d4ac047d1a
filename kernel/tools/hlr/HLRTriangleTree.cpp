#include "tools/hlr/HLRTriangleTree.h"

#include <algorithm>
#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "base/ThreadScratch.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/hlr/HLRFace.h"
#include "tools/hlr/HLRObjectData.h"

namespace QmKernelTools::HLR {

namespace {

constexpr const char16_t* kUnit = u"tools/hlr/hlr_triangletree";

// The thread's stack of the search near a point, found once a query.
struct NearPointStackTag;

}  // namespace

HLRTriangleTree::~HLRTriangleTree() = default;

void HLRTriangleTree::GetTrianglePoints(uint32_t triangle, double points[3][3]) const {
  HLRTriangleCorners(m_pFace->m_aTriangles, m_pFace->m_pObjectData->m_aProjected, triangle, points);
}

int32_t HLRTriangleTree::Build() {
  if (m_pFace == nullptr || m_pFace->m_pObjectData == nullptr) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return 200;
  }
  delete m_pRoot;
  m_pRoot = new SpacePartition::TreeNode;
  const uint32_t n = static_cast<uint32_t>(m_pFace->m_aTriangles.size() / 3);
  m_aBoxes.assign(n, QmgBox());
  m_aCentres.assign(n, QmgVector3d());
  m_pRoot->m_aElements.reserve(n);
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
  double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  bool grown = false;
  const std::vector<uint32_t>& triangles = m_pFace->m_aTriangles;
  const std::vector<float>& coordinates = m_pFace->m_pObjectData->m_aProjected;
  for (uint32_t t = 0; t < n; ++t) {
    double p[3][3];
    HLRTriangleCorners(triangles, coordinates, t, p);
    m_aCentres[t] = QmgVector3d((p[0][0] + p[1][0] + p[2][0]) / 3.0, (p[0][1] + p[1][1] + p[2][1]) / 3.0,
                                (p[0][2] + p[1][2] + p[2][2]) / 3.0);
    QmgBox& box = m_aBoxes[t];
    bool finite = true;
    for (int k = 0; k < 3; ++k) finite = finite && std::isfinite(p[k][0]) && std::isfinite(p[k][1]) && std::isfinite(p[k][2]);
    if (finite) {
      // The corners' least and greatest coordinates, as growing the box by
      // each corner in turn gives them.
      double b[2][3];
      for (int c = 0; c < 3; ++c) {
        b[0][c] = std::min(std::min(p[0][c], p[1][c]), p[2][c]);
        b[1][c] = std::max(std::max(p[0][c], p[1][c]), p[2][c]);
      }
      box = QmgBox(b[0][0], b[0][1], b[0][2], b[1][0], b[1][1], b[1][2]);
    } else {
      for (int k = 0; k < 3; ++k) box.Extend(QmgVector3d(p[k][0], p[k][1], p[k][2]));
    }
    if (box.IsValid()) {
      grown = true;
      const double blo[3] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ};
      const double bhi[3] = {box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
      for (int c = 0; c < 3; ++c) {
        lo[c] = std::min(lo[c], blo[c]);
        hi[c] = std::max(hi[c], bhi[c]);
      }
    }
    m_pRoot->m_aElements.push_back(t);
  }
  if (grown) m_pRoot->m_sBox = QmgBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  return 0;
}

int32_t HLRTriangleTree::CollectNodesNearPoint(const double p[3], double tolerance,
                                               std::vector<SpacePartition::TreeNode*>& leaves) const {
  if (m_pRoot == nullptr) return 0;
  std::vector<const SpacePartition::TreeNode*>& stack =
      ThreadScratch<std::vector<const SpacePartition::TreeNode*>, NearPointStackTag>();
  stack.clear();
  stack.push_back(m_pRoot);
  while (!stack.empty()) {
    const SpacePartition::TreeNode* node = stack.back();
    stack.pop_back();
    if (!HLRIsPointNearBox(node->m_sBox, p, tolerance)) continue;
    // A node is split when a query first reaches it: most of a large face
    // is never asked about. A split the host interrupts leaves the node a
    // leaf with all its triangles, so the answer stays whole.
    const_cast<HLRTriangleTree*>(this)->SplitNode(*const_cast<SpacePartition::TreeNode*>(node));
    if (!node->m_aElements.empty()) leaves.push_back(const_cast<SpacePartition::TreeNode*>(node));
    if (node->m_pChild0 != nullptr) {
      stack.push_back(node->m_pChild0);
      stack.push_back(node->m_pChild1);
    }
  }
  return 0;
}

}  // namespace QmKernelTools::HLR

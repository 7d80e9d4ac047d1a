#include "tools/metric/tessellation/self_intersection/ToolMetricSelfIntersection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/GeometryUtilities.h"
#include "representation/QmBrepModel.h"
#include "representation/QmNewPureFace.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/metric/tessellation/TessellationToolInput.h"
#include "tools/metric/tessellation/free_edges/ToolMetricFreeEdges.h"
#include "tools/spacepartitionning/FaceTriangleTree.h"

namespace QmKernelTools::Metric::Tessellation {

using QmKernel::Accessor::ReportNode;
using SpacePartition::FaceTriangleTree;
using SpacePartition::TreeNode;

namespace {

constexpr char16_t kSource[] = u"tools/metric/tessellation/self_intersection/toolmetricselfintersection";

QmgVector3d PointOf(const double p[3]) { return QmgVector3d(p[0], p[1], p[2]); }

const uint32_t* CornersOf(const FaceTriangleTree& tree, uint32_t triangle) { return &tree.m_aTriangles[3 * size_t{triangle}]; }

bool Holds(const uint32_t corners[3], uint32_t index) {
  return corners[0] == index || corners[1] == index || corners[2] == index;
}

// The smallest vertex index of the triangle outside the shared ones, or
// false when every corner is shared.
bool SmallestUnshared(const uint32_t corners[3], const std::vector<uint32_t>& shared, uint32_t& corner) {
  bool found = false;
  for (uint32_t k = 0; k < 3; ++k) {
    if (std::find(shared.begin(), shared.end(), corners[k]) != shared.end()) continue;
    if (!found || corners[k] < corners[corner]) corner = k;
    found = true;
  }
  return found;
}

}  // namespace

uint32_t ToolMetricSelfIntersection::PreApply(const QmExtractedItem&) {
  m_ullTotal = 0;
  m_mCounts.clear();
  return 0;
}

uint32_t ToolMetricSelfIntersection::Apply(const QmExtractedItem& item) {
  TessellationToolInput input;
  const uint32_t status = ReadTessellationToolInput(item, false, false, kSource, input);
  if (status != 0 || input.m_pTessData == nullptr) return status;
  return CountSelfIntersections(*input.m_pTessData, input.m_pBrepModel);
}

ReportNode ToolMetricSelfIntersection::GetReport() const { return BuildCountReport(m_ullTotal, m_mCounts); }

bool ToolMetricSelfIntersection::IsIntersecting(const FaceTriangleTree& tree, uint32_t a, uint32_t b) {
  const uint32_t* ca = CornersOf(tree, a);
  const uint32_t* cb = CornersOf(tree, b);
  std::vector<uint32_t> shared;
  for (uint32_t k = 0; k < 3; ++k)
    if (Holds(cb, ca[k]) && std::find(shared.begin(), shared.end(), ca[k]) == shared.end()) shared.push_back(ca[k]);
  double pa[3][3], pb[3][3];
  tree.GetTrianglePoints(a, pa);
  tree.GetTrianglePoints(b, pb);
  const QmgVector3d a0 = PointOf(pa[0]), a1 = PointOf(pa[1]), a2 = PointOf(pa[2]);
  const QmgVector3d b0 = PointOf(pb[0]), b1 = PointOf(pb[1]), b2 = PointOf(pb[2]);
  QmgVector3d p, q;
  switch (shared.size()) {
    case 0:
      return IntersectTriangles(a0, a1, a2, b0, b1, b2, 1e-10, 0.01, p, q);
    case 1: {
      if (!IntersectTriangles(a0, a1, a2, b0, b1, b2, 1e-10, 0.01, p, q)) return false;
      uint32_t corner = 0;
      while (ca[corner] != shared[0]) ++corner;
      const QmgVector3d middle = (p + q) * 0.5;
      return (middle - PointOf(pa[corner])).SquaredLength() > 1e-24;
    }
    case 2: {
      std::sort(shared.begin(), shared.end());
      uint32_t outA = 0, outB = 0;
      if (!SmallestUnshared(ca, shared, outA) || !SmallestUnshared(cb, shared, outB)) return false;
      uint32_t first = 0, second = 0;
      while (ca[first] != shared[0]) ++first;
      while (ca[second] != shared[1]) ++second;
      const QmgVector3d pA = PointOf(pa[first]), pB = PointOf(pa[second]);
      const QmgVector3d cA = PointOf(pa[outA]), cB = PointOf(pb[outB]);
      const QmgVector3d edge = pB - pA;
      const QmgVector3d normal = edge.Cross(cA - pA);
      const double length = std::sqrt(normal.SquaredLength());
      if (length == 0.0) return false;
      if (std::fabs((cB - pA).Dot(normal)) / length > 1e-12) return false;
      return edge.Cross(cB - pA).Dot(normal) > 1e-12;
    }
    default:
      return true;
  }
}

uint32_t ToolMetricSelfIntersection::CountSelfIntersections(Qm3DTessData& tessellation, QmBrepModel* model) {
  FaceTriangleTree tree;
  int32_t status = tree.Initialize(tessellation, nullptr);
  if (status == 0 && !tree.HasValidBox()) status = -1;
  if (status == 0) status = tree.Build(nullptr);
  if (status != 0) {
    QmKGeomTraceError(static_cast<uint32_t>(status), kSource, __LINE__, 0);
    return static_cast<uint32_t>(status);
  }
  std::vector<TreeNode*> leaves;
  const uint32_t count = tree.GetTriangleCount();
  for (uint32_t a = 0; a < count; ++a) {
    tree.CollectNodesInBox(tree.m_aBoxes[a], leaves);
    for (const TreeNode* leaf : leaves) {
      for (uint32_t b : leaf->m_aElements) {
        if (b <= a || !SpacePartition::BoxesMeet(tree.m_aBoxes[a], tree.m_aBoxes[b])) continue;
        if (!IsIntersecting(tree, a, b)) continue;
        ++m_ullTotal;
        std::string key = "unknown_geometry";
        if (model != nullptr) {
          QmCstPtr<QmNewPureFace> face;
          model->GetPureFace(face, tree.GetFaceIndex(b));
          const QmgSurface* surface = face.Get() != nullptr ? face->GetFaceSurface() : nullptr;
          const char* name = surface != nullptr ? surface->GetClassName() : nullptr;
          if (name != nullptr && *name != '\0') key = name;
        }
        ++m_mCounts[key];
      }
    }
  }
  return 0;
}

}  // namespace QmKernelTools::Metric::Tessellation

/*
 * Divides a node's triangles between two children and recurses until a node is small or no
 * worthwhile plane is found. Both entry points run the same SplitNode and pass it a function that
 * fetches a triangle's corners. Corners serve only for the mean centroid; which side a triangle
 * goes to depends on its box. A divided node gives up its list, so each listed triangle ends up in
 * one leaf.
 */
#include "tools/compare/TriangleTreeSplitter.h"

#include <cstdlib>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/compare/QmCompareBox.h"
#include "tools/compare/QmCompareFaceData.h"
#include "tools/compare/QmCompareFaceTessellation.h"

namespace QmKernelTools::Compare {

namespace {

constexpr const char16_t* kUnit = u"tools/compare/compare_face_data";
constexpr uint32_t kLeafSize = 20;

double Axis(const QmgVector3d& v, int axis) { return axis == 0 ? v.m_dX : axis == 1 ? v.m_dY : v.m_dZ; }

// The value is only raised, never cleared, so the caller sets the start value and may carry one
// maximum over several trees.
void RaiseLargestLeaf(uint32_t* largestLeaf, uint32_t n) {
  if (largestLeaf != nullptr && n > *largestLeaf) *largestLeaf = n;
}

// The rule both splitters share; corners(t, out) gives triangle t's three
// corners. Each accepted split leaves at least 5 % of the triangles on
// either side, so the depth stays logarithmic.
template <class Corners>
int32_t SplitNode(QmCompareTriangleNode& node, const std::vector<QmgBox>& boxes, const Corners& corners,
                  uint32_t* largestLeaf) {
  const uint32_t n = node.m_aTriangles.GetCount();
  if (n < kLeafSize) {
    RaiseLargestLeaf(largestLeaf, n);
    return 0;
  }
  const QmgBox& box = node.m_oBox;
  const double centre[3] = {(box.m_min.m_dX + box.m_max.m_dX) * 0.5, (box.m_min.m_dY + box.m_max.m_dY) * 0.5,
                            (box.m_min.m_dZ + box.m_max.m_dZ) * 0.5};
  double mean[3] = {0.0, 0.0, 0.0};
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t t = node.m_aTriangles[i];
    // This first pass checks the triangle numbers for the later passes, which index boxes without
    // a check.
    if (t >= boxes.size()) ThrowStrongAssertFailed();
    QmgVector3d c[3];
    corners(t, c);
    for (int a = 0; a < 3; ++a) mean[a] += (Axis(c[0], a) + Axis(c[1], a) + Axis(c[2], a)) / 3.0;
  }
  for (double& m : mean) m /= static_cast<double>(n);

  // Candidates in order: centre x, y, z, then mean centroid x, y, z.
  long long counts[6] = {0, 0, 0, 0, 0, 0};
  for (uint32_t i = 0; i < n; ++i) {
    // A triangle counts as below a plane only when its whole box is, so one that straddles or
    // touches the plane belongs to the other side.
    const QmgVector3d& maximum = boxes[node.m_aTriangles[i]].m_max;
    for (int a = 0; a < 3; ++a) {
      if (Axis(maximum, a) < centre[a]) ++counts[a];
      if (Axis(maximum, a) < mean[a]) ++counts[3 + a];
    }
  }
  // Signed, because the differences below can be negative. With 21 triangles half is 10; counts of
  // 7 and 12 are 3 and 2 away, so 12 wins.
  const long long half = n / 2;
  int chosen = 0;
  // The strict comparison leaves a tie with the earlier candidate, so box centres go before mean
  // centroids.
  for (int k = 1; k < 6; ++k)
    if (std::llabs(counts[k] - half) < std::llabs(counts[chosen] - half)) chosen = k;
  // Candidate 4 gives axis 1 and, being past 2, the mean centroid's y.
  const int axis = chosen % 3;
  const double split = chosen < 3 ? centre[axis] : mean[axis];

  node.m_pFirst = std::make_unique<QmCompareTriangleNode>();
  node.m_pSecond = std::make_unique<QmCompareTriangleNode>();
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t t = node.m_aTriangles[i];
    // Has to be the same test as in the counting pass, or the children would not get the sizes the
    // plane was chosen for.
    QmCompareTriangleNode& side = Axis(boxes[t].m_max, axis) < split ? *node.m_pFirst : *node.m_pSecond;
    side.m_aTriangles.Append(t);
    AddBoxToCompareBox(side.m_oBox, boxes[t]);
  }
  // For 20 triangles this is 1, so an accepted split has no empty side, both children are smaller
  // than the node, and the recursion ends.
  const double least = static_cast<double>(n) * 0.05;
  if (static_cast<double>(node.m_pFirst->m_aTriangles.GetCount()) < least ||
      static_cast<double>(node.m_pSecond->m_aTriangles.GetCount()) < least) {
    // The node's own list is still whole, so dropping the children makes it a leaf again, which
    // may hold far more than 20 triangles.
    node.m_pFirst.reset();
    node.m_pSecond.reset();
    RaiseLargestLeaf(largestLeaf, n);
    return 0;
  }
  // Emptied only once the split stands, since undoing it relies on this list.
  node.m_aTriangles.SetCapacity(0);
  for (QmCompareTriangleNode* child : {node.m_pFirst.get(), node.m_pSecond.get()}) {
    if (const int32_t status = SplitNode(*child, boxes, corners, largestLeaf); status != 0) {
      QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
      return status;
    }
  }
  return 0;
}

}  // namespace

int32_t SplitMeshTriangleNode(QmCompareTriangleNode& node, const QmTArray<QmgVector3d>& points,
                              const QmTArray<uint32_t>& triangles, const std::vector<QmgBox>& boxes,
                              uint32_t* largestLeaf) {
  const auto corners = [&](uint32_t t, QmgVector3d c[3]) {
    // Keeps 3 * t + 2 within 32 bits: 1431655764 is the last number allowed, and the next would
    // wrap and read other triangles' corners.
    if (t > (0xFFFFFFFFu - 2) / 3) ThrowStrongAssertFailed();
    for (uint32_t k = 0; k < 3; ++k) c[k] = points[triangles[3 * t + k]];
  };
  return SplitNode(node, boxes, corners, largestLeaf);
}

int32_t SplitFaceTriangleNode(QmCompareTriangleNode& node, const std::vector<QmgBox>& boxes, QmCompareFaceData& face) {
  const QmCompareFaceTessellation tessellation(face);
  if (!tessellation.IsUsable()) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return -1;
  }
  // The boxes must come from this same tessellation, since t picks both the box and the corners.
  const auto corners = [&](uint32_t t, QmgVector3d c[3]) { tessellation.GetTriangle(t, c); };
  return SplitNode(node, boxes, corners, nullptr);
}

}  // namespace QmKernelTools::Compare

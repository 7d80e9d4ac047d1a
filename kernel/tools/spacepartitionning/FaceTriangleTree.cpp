#include "tools/spacepartitionning/FaceTriangleTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"
#include "transformation/QmMatrix.h"

namespace QmKernelTools::SpacePartition {

namespace {

constexpr const char16_t* kUnit = u"tools/spacepartitionning/tree_facetriangle";

QmgBox BoxOf(const double p[3][3]) {
  QmgBox box;
  for (int k = 0; k < 3; ++k) box.Extend(QmgVector3d(p[k][0], p[k][1], p[k][2]));
  return box;
}

}  // namespace

FaceTriangleTree::FaceTriangleTree() : Tree(10) {}

FaceTriangleTree::~FaceTriangleTree() = default;

int32_t FaceTriangleTree::Initialize(Qm3DTessData& tessellation, const QmMatrix* placement, uint32_t faceIndex) {
  if (m_pRoot != nullptr) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return -1;
  }
  const QmTArray<float>& coordinates = tessellation.GetCoordinatesForWrite();
  if (coordinates.GetCount() == 0) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return -1;
  }
  const uint32_t faces = tessellation.GetNumberOfFaces();
  if (faceIndex == kEveryFace) {
    // Room for the usual layout (a normal and a point entry per corner):
    // fewer entries a corner only make the arrays grow once more.
    const size_t estimate = tessellation.m_aTriangulatedIndexes.GetCount() / 6;
    m_aTriangles.reserve(m_aTriangles.size() + 3 * estimate);
    m_aFaceIndices.reserve(m_aFaceIndices.size() + estimate);
  }
  for (uint32_t f = 0; f < faces; ++f) {
    if (faceIndex != kEveryFace && f != faceIndex) continue;
    const QmFaceTessData* face = tessellation.GetFaceTessData(f);
    if (face == nullptr) continue;
    QmTessDataIteratorTriangleNormal it(*face, tessellation, 0xFFFF, 0);
    const size_t first = m_aTriangles.size();
    const uint64_t added = it.AppendTrianglePoints(m_aTriangles);
    for (size_t i = first; i < m_aTriangles.size(); ++i)
      if (uint64_t{m_aTriangles[i]} + 3 > coordinates.GetCount()) ThrowStrongAssertFailed();
    m_aFaceIndices.insert(m_aFaceIndices.end(), added, f);
  }
  m_aCoordinates.assign(coordinates.GetData(), coordinates.GetData() + coordinates.GetCount());
  if (placement != nullptr) {
    double m[16];
    placement->GetCoefficients(m);
    for (size_t i = 0; i + 2 < m_aCoordinates.size(); i += 3) {
      const double x = m_aCoordinates[i], y = m_aCoordinates[i + 1], z = m_aCoordinates[i + 2];
      m_aCoordinates[i] = static_cast<float>(m[0] * x + m[4] * y + m[8] * z + m[12]);
      m_aCoordinates[i + 1] = static_cast<float>(m[1] * x + m[5] * y + m[9] * z + m[13]);
      m_aCoordinates[i + 2] = static_cast<float>(m[2] * x + m[6] * y + m[10] * z + m[14]);
    }
  }
  const size_t n = m_aFaceIndices.size();
  // Each array written once (reserved, then appended to).
  m_aBoxes.clear();
  m_aCentres.clear();
  m_aBoxes.reserve(n);
  m_aCentres.reserve(n);
  m_pRoot = new TreeNode;
  m_pRoot->m_aElements.reserve(n);
  // Every corner offset was checked against the points above; the root's
  // box is the union of the triangles' boxes (minima and maxima are exact,
  // so the order of the union does not matter).
  const float* xyz = m_aCoordinates.data();
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  std::vector<size_t> unusual;
  for (size_t t = 0; t < n; ++t) {
    double p[3][3];
    for (int k = 0; k < 3; ++k) {
      const float* q = xyz + m_aTriangles[3 * t + k];
      for (int c = 0; c < 3; ++c) p[k][c] = q[c];
    }
    const double third = 0.3333333333333333;
    m_aCentres.emplace_back((p[0][0] + p[1][0] + p[2][0]) * third, (p[0][1] + p[1][1] + p[2][1]) * third,
                            (p[0][2] + p[1][2] + p[2][2]) * third);
    // Minima and maxima by value and the test without a branch per
    // coordinate (a corner's order is anyone's guess). Where every sum is a
    // number no corner is one that is not, and the values are those of
    // std::min and std::max.
    double blo[3], bhi[3];
    bool finite = true;
    for (int c = 0; c < 3; ++c) {
      const double a = p[0][c], b = p[1][c], d = p[2][c];
      const double lo2 = b < a ? b : a, hi2 = a < b ? b : a;
      blo[c] = d < lo2 ? d : lo2;
      bhi[c] = hi2 < d ? d : hi2;
      const double sum = a + b + d;
      finite &= (blo[c] <= bhi[c]) & (sum == sum);
    }
    if (finite) {
      m_aBoxes.emplace_back(blo[0], blo[1], blo[2], bhi[0], bhi[1], bhi[2]);
      for (int c = 0; c < 3; ++c) {
        lo[c] = std::min(lo[c], blo[c]);
        hi[c] = std::max(hi[c], bhi[c]);
      }
    } else {
      // A corner that is not a number: the box grown point by point, as
      // the box type grows it (such a corner starts it afresh).
      m_aBoxes.push_back(BoxOf(p));
      unusual.push_back(t);
    }
    m_pRoot->m_aElements.push_back(static_cast<uint32_t>(t));
  }
  if (lo[0] <= hi[0]) m_pRoot->m_sBox = QmgBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  for (const size_t t : unusual) m_pRoot->m_sBox.Extend(m_aBoxes[t]);
  return 0;
}

void FaceTriangleTree::GetTrianglePoints(uint32_t triangle, double points[3][3]) const {
  if (uint64_t{triangle} * 3 + 3 > m_aTriangles.size()) ThrowStrongAssertFailed();
  for (int k = 0; k < 3; ++k) {
    const uint32_t at = m_aTriangles[3 * size_t{triangle} + k];
    if (uint64_t{at} + 3 > m_aCoordinates.size()) ThrowStrongAssertFailed();
    for (int c = 0; c < 3; ++c) points[k][c] = m_aCoordinates[at + c];
  }
}

// Depth first from the root, nearer child first, each node skipped when its distance (squared)
// exceeds the best so far, leaves split as they are reached; a zero
// distance ends the walk.
template <class NodeDistance, class LeafTest>
int32_t FaceTriangleTree::Nearest(NodeDistance nodeDistance, LeafTest leafTest, double& distance,
                                  const double* maximum) {
  distance = -1;
  double best = maximum != nullptr ? *maximum * *maximum : std::numeric_limits<double>::max();
  if (m_pRoot == nullptr) {
    distance = std::sqrt(best);
    return 0;
  }
  std::vector<TreeNode*> stack{m_pRoot};
  while (!stack.empty()) {
    TreeNode* node = stack.back();
    stack.pop_back();
    if (nodeDistance(node->m_sBox) > best) continue;
    if (node->m_pChild0 == nullptr)
      if (const int32_t status = SplitNode(*node); status != 0) {
        QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
        return status;
      }
    if (node->m_pChild0 == nullptr) {
      for (uint32_t t : node->m_aElements) {
        const double d = leafTest(t, best);
        if (d < best) {
          best = d;
          if (d == 0.0) {
            distance = 0.0;
            return 0;
          }
        }
      }
      continue;
    }
    // The nearer child is searched first, so the best distance found early
    // prunes more of the farther one; a child beyond the best is left.
    const double d0 = nodeDistance(node->m_pChild0->m_sBox), d1 = nodeDistance(node->m_pChild1->m_sBox);
    TreeNode* nearer = d0 <= d1 ? node->m_pChild0 : node->m_pChild1;
    TreeNode* farther = d0 <= d1 ? node->m_pChild1 : node->m_pChild0;
    if (std::max(d0, d1) <= best) stack.push_back(farther);
    if (std::min(d0, d1) <= best) stack.push_back(nearer);
  }
  distance = std::sqrt(best);
  return 0;
}

int32_t FaceTriangleTree::ComputeDistanceToPoint(const double point[3], double& distance, const double* maximum) {
  const QmgVector3d p(point[0], point[1], point[2]);
  auto node = [&](const QmgBox& box) { return PointToBoxSquaredDistance(box, p); };
  auto leaf = [&](uint32_t t, double best) {
    if (t >= m_aBoxes.size()) ThrowStrongAssertFailed();
    if (PointToBoxSquaredDistance(m_aBoxes[t], p) > best) return std::numeric_limits<double>::max();
    double c[3][3];
    GetTrianglePoints(t, c);
    const double nine[9] = {c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[1][2], c[2][0], c[2][1], c[2][2]};
    return ComputePointTriangleSquaredDistance(nine, point);
  };
  return Nearest(node, leaf, distance, maximum);
}

int32_t FaceTriangleTree::ComputeDistanceToTriangle(const double triangle[3][3], double& distance,
                                                    const double* maximum) {
  const QmgBox query = BoxOf(triangle);
  auto node = [&](const QmgBox& box) { return BoxToBoxSquaredDistance(box, query); };
  auto leaf = [&](uint32_t t, double best) {
    if (t >= m_aBoxes.size()) ThrowStrongAssertFailed();
    if (BoxToBoxSquaredDistance(m_aBoxes[t], query) > best) return std::numeric_limits<double>::max();
    double c[3][3];
    GetTrianglePoints(t, c);
    double sA = 0, tA = 0, sB = 0, tB = 0;
    return ComputeTriangleTriangleSquaredDistance(c[0], c[1], c[2], triangle[0], triangle[1], triangle[2], 5e-9, sA,
                                                  tA, sB, tB);
  };
  return Nearest(node, leaf, distance, maximum);
}

}  // namespace QmKernelTools::SpacePartition

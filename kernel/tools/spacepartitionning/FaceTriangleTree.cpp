#include "tools/spacepartitionning/FaceTriangleTree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"
#include "tools/spacepartitionning/TriangleMortonTree.h"
#include "transformation/QmMatrix.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace QmKernelTools::SpacePartition {

namespace {

constexpr const char16_t* kUnit = u"tools/spacepartitionning/tree_facetriangle";

QmgBox BoxOf(const double p[3][3]) {
  QmgBox box;
  for (int k = 0; k < 3; ++k) box.Extend(QmgVector3d(p[k][0], p[k][1], p[k][2]));
  return box;
}

// b < a ? b : a and a < b ? b : a (std::min and std::max, the first on
// ties), without a branch: a corner's order is anyone's guess, so a branch
// on it would be mispredicted half the time.
__attribute__((always_inline)) inline double Least(double a, double b) {
#if defined(__x86_64__)
  return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(b), _mm_set_sd(a)));
#else
  return b < a ? b : a;
#endif
}
__attribute__((always_inline)) inline double Greatest(double a, double b) {
#if defined(__x86_64__)
  return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(b), _mm_set_sd(a)));
#else
  return a < b ? b : a;
#endif
}

// The least and the greatest of three corners' coordinates, compared as
// std::min and std::max compare.
__attribute__((always_inline)) inline double Lower(double a, double b, double d) { return Least(Least(a, b), d); }
__attribute__((always_inline)) inline double Upper(double a, double b, double d) {
  return Greatest(Greatest(a, b), d);
}

// Whether one of count corner offsets leaves no room for its point's
// three coordinates among the points' coordinates: one pass in lanes
// (no branch per corner) where a test per corner would be a branch each.
bool AnyCornerBeyond(const uint32_t* corners, size_t count, uint64_t coordinates) {
  if (coordinates < 3) return count != 0;
  if (coordinates - 3 >= UINT32_MAX) return false;
  const uint32_t last = static_cast<uint32_t>(coordinates - 3);  // the last offset with room
  size_t i = 0;
  bool beyond = false;
#if defined(__x86_64__)
  // Unsigned comparison by signed lanes: both sides moved by 2^31.
  const __m128i bias = _mm_set1_epi32(INT32_MIN);
  const __m128i limit = _mm_set1_epi32(static_cast<int32_t>(last ^ 0x80000000u));
  __m128i any0 = _mm_setzero_si128(), any1 = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(corners + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(corners + i + 4));
    any0 = _mm_or_si128(any0, _mm_cmpgt_epi32(_mm_xor_si128(a, bias), limit));
    any1 = _mm_or_si128(any1, _mm_cmpgt_epi32(_mm_xor_si128(b, bias), limit));
  }
  beyond = _mm_movemask_epi8(_mm_or_si128(any0, any1)) != 0;
#endif
  for (; i < count; ++i) beyond |= corners[i] > last;
  return beyond;
}

// 0, 1, ... count - 1 (in lanes).
void FillIdentity(uint32_t* out, size_t count) {
  size_t i = 0;
#if defined(__x86_64__)
  __m128i next = _mm_setr_epi32(0, 1, 2, 3);
  const __m128i four = _mm_set1_epi32(4);
  for (; i + 4 <= count; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), next);
    next = _mm_add_epi32(next, four);
  }
#endif
  for (; i < count; ++i) out[i] = static_cast<uint32_t>(i);
}

// The root's bounds: the union of the triangles' valid boxes.
// With the sums of the centroids in triangle order (filled with the
// elements; the bounds by a pass of their own).
struct RootBounds {
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
  double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  double centreSum[3] = {0.0, 0.0, 0.0};
};

// Each triangle's centroid and box (in double and in single precision)
// and the centroid sums grown in triangle order; the triangles with a
// corner that is not a number are listed. All in scalars: the loop is the
// tree's whole set-up.
__attribute__((always_inline)) inline void FillElementsBody(const float* xyz, const uint32_t* corners, size_t n,
                                                            TreeArray<QmgBox>& boxes, TreeArray<QmgVector3d>& centres,
                                                            TreeArray<float>& single,
                                                            std::vector<size_t>& unusual, RootBounds& root) {
  double sumX = 0.0, sumY = 0.0, sumZ = 0.0;
  // Written in place (the arrays hold n each): no call inside the loop,
  // whose values can then stay in registers.
  QmgBox* boxAt = boxes.data();
  QmgVector3d* centreAt = centres.data();
  float* singleAt = single.data();
  bool anyUnusual = false;
  for (size_t t = 0; t < n; ++t) {
    const float* q0 = xyz + corners[3 * t];
    const float* q1 = xyz + corners[3 * t + 1];
    const float* q2 = xyz + corners[3 * t + 2];
    const double x0 = q0[0], y0 = q0[1], z0 = q0[2];
    const double x1 = q1[0], y1 = q1[1], z1 = q1[2];
    const double x2 = q2[0], y2 = q2[1], z2 = q2[2];
    const double sx = x0 + x1 + x2, sy = y0 + y1 + y2, sz = z0 + z1 + z2;
    const double third = 0.3333333333333333;
    const double cx = sx * third, cy = sy * third, cz = sz * third;
    centreAt[t] = QmgVector3d(cx, cy, cz);
    sumX += cx;
    sumY += cy;
    sumZ += cz;
    // Minima and maxima by value and the test without a branch per
    // coordinate (a corner's order is anyone's guess). Where every sum is a
    // number no corner is one that is not, and the values are those of
    // std::min and std::max.
    const double loX = Lower(x0, x1, x2), hiX = Upper(x0, x1, x2);
    const double loY = Lower(y0, y1, y2), hiY = Upper(y0, y1, y2);
    const double loZ = Lower(z0, z1, z2), hiZ = Upper(z0, z1, z2);
    const bool finite = (loX <= hiX) & (loY <= hiY) & (loZ <= hiZ) & (sx == sx) & (sy == sy) & (sz == sz);
    boxAt[t] = QmgBox(loX, loY, loZ, hiX, hiY, hiZ);
    // Bounds of float corners: floats again, exactly.
    singleAt[t] = static_cast<float>(loX);
    singleAt[n + t] = static_cast<float>(loY);
    singleAt[2 * n + t] = static_cast<float>(loZ);
    singleAt[3 * n + t] = static_cast<float>(hiX);
    singleAt[4 * n + t] = static_cast<float>(hiY);
    singleAt[5 * n + t] = static_cast<float>(hiZ);
    anyUnusual |= !finite;
  }
  // A corner that is not a number: the box grown point by point, as the
  // box type grows it (such a corner starts it afresh), in a pass of its
  // own (a call in the loop above would keep its values out of
  // registers).
  for (size_t t = 0; anyUnusual && t < n; ++t) {
    const float* q[3] = {xyz + corners[3 * t], xyz + corners[3 * t + 1], xyz + corners[3 * t + 2]};
    const double p[3][3] = {{q[0][0], q[0][1], q[0][2]}, {q[1][0], q[1][1], q[1][2]}, {q[2][0], q[2][1], q[2][2]}};
    const double sx = p[0][0] + p[1][0] + p[2][0], sy = p[0][1] + p[1][1] + p[2][1], sz = p[0][2] + p[1][2] + p[2][2];
    bool finite = (sx == sx) & (sy == sy) & (sz == sz);
    for (int k = 0; k < 3; ++k)
      finite &= Lower(p[0][k], p[1][k], p[2][k]) <= Upper(p[0][k], p[1][k], p[2][k]);
    if (finite) continue;
    const QmgBox& box = boxAt[t] = BoxOf(p);
    const double bounds[6] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ,
                              box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
    for (int b = 0; b < 6; ++b) singleAt[b * n + t] = static_cast<float>(bounds[b]);
    unusual.push_back(t);
  }
  root.centreSum[0] = sumX;
  root.centreSum[1] = sumY;
  root.centreSum[2] = sumZ;
}

#if defined(__x86_64__)
// The bound (the greatest when kUpper, else the least) of a run of a
// column from t on, in lanes, four at a time up to the run's end (t is
// left at the first value after them): four sets of lanes, so that each
// waits on a quarter of the run (one set is a chain of dependent steps),
// then one. The boxes of a run are valid, their bounds numbers: the least
// and the greatest are the same values in any order (of a zero bound met
// with both signs, the sign kept may be the other one: equal all the same).
template <bool kUpper>
__m128 LaneBound(const float* column, size_t& t, size_t to, float bound) {
  const auto step = [](__m128 v, __m128 lanes) { return kUpper ? _mm_max_ps(v, lanes) : _mm_min_ps(v, lanes); };
  __m128 l0 = _mm_set1_ps(bound), l1 = l0, l2 = l0, l3 = l0;
  for (; t + 16 <= to; t += 16) {
    l0 = step(_mm_loadu_ps(column + t), l0);
    l1 = step(_mm_loadu_ps(column + t + 4), l1);
    l2 = step(_mm_loadu_ps(column + t + 8), l2);
    l3 = step(_mm_loadu_ps(column + t + 12), l3);
  }
  for (; t + 4 <= to; t += 4) l0 = step(_mm_loadu_ps(column + t), l0);
  return step(step(l0, l1), step(l2, l3));
}
#endif

// The root's bounds over the single-precision columns of the triangles
// whose corners are all numbers (the unusual ones are listed, in order):
// their own pass, four lanes at a time, outside the fill loop, whose
// registers are all taken. The bounds are floats, exactly those of the
// boxes in double precision.
void FillRootBounds(const TreeArray<float>& single, size_t n, const std::vector<size_t>& unusual, RootBounds& root) {
  for (int b = 0; b < 6; ++b) {
    const float* column = single.data() + b * n;
    const bool upper = b >= 3;
    float bound = upper ? -HUGE_VALF : HUGE_VALF;
    size_t from = 0;
    // Runs between the unusual triangles.
    for (size_t u = 0; u <= unusual.size(); ++u) {
      const size_t to = u < unusual.size() ? unusual[u] : n;
#if defined(__x86_64__)
      size_t t = from;
      const __m128 l0 = upper ? LaneBound<true>(column, t, to, bound) : LaneBound<false>(column, t, to, bound);
      alignas(16) float four[4];
      _mm_store_ps(four, l0);
      for (const float f : four) bound = upper ? std::max(bound, f) : std::min(bound, f);
      for (; t < to; ++t) bound = upper ? std::max(bound, column[t]) : std::min(bound, column[t]);
#else
      for (size_t t = from; t < to; ++t) bound = upper ? std::max(bound, column[t]) : std::min(bound, column[t]);
#endif
      from = to + 1;
    }
    if (upper)
      root.hi[b - 3] = bound;
    else
      root.lo[b] = bound;
  }
}

void FillElements(const float* xyz, const uint32_t* corners, size_t n, TreeArray<QmgBox>& boxes,
                  TreeArray<QmgVector3d>& centres, TreeArray<float>& single,
                  std::vector<size_t>& unusual, RootBounds& root) {
  FillElementsBody(xyz, corners, n, boxes, centres, single, unusual, root);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define QM_TRIANGLE_ELEMENTS_WIDE 1
// The same loop where the processor has the 512-bit instructions' 32
// vector registers: its two dozen live values stay in them (with 16 they
// go through the stack, which costs as much as the work itself). The same
// scalar operations in the same order: the same values.
__attribute__((target("avx2,avx512f"))) void FillElementsWide(const float* xyz, const uint32_t* corners, size_t n,
                                                              TreeArray<QmgBox>& boxes,
                                                              TreeArray<QmgVector3d>& centres,
                                                              TreeArray<float>& single,
                                                              std::vector<size_t>& unusual, RootBounds& root) {
  FillElementsBody(xyz, corners, n, boxes, centres, single, unusual, root);
}
#endif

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
    if (AnyCornerBeyond(m_aTriangles.data() + first, m_aTriangles.size() - first, coordinates.GetCount()))
      ThrowStrongAssertFailed();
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
  // Each array sized once, then written in place.
  m_aBoxes.clear();
  m_aCentres.clear();
  m_aSingleBoxes.clear();
  m_aBoxes.resize(n);
  m_aCentres.resize(n);
  m_aSingleBoxes.resize(6 * n);
  m_pRoot = new TreeNode;
  // The root's elements: every triangle, in order.
  m_pRoot->m_aElements.resize(n);
  FillIdentity(m_pRoot->m_aElements.data(), n);
  // Every corner offset was checked against the points above.
  RootBounds root;
  std::vector<size_t> unusual;
#ifdef QM_TRIANGLE_ELEMENTS_WIDE
  if (Tree::WideInstructionsAllowed())
    FillElementsWide(m_aCoordinates.data(), m_aTriangles.data(), n, m_aBoxes, m_aCentres, m_aSingleBoxes, unusual,
                     root);
  else
#endif
    FillElements(m_aCoordinates.data(), m_aTriangles.data(), n, m_aBoxes, m_aCentres, m_aSingleBoxes, unusual,
                 root);
  FillRootBounds(m_aSingleBoxes, n, unusual, root);
  if (root.lo[0] <= root.hi[0])
    m_pRoot->m_sBox = QmgBox(root.lo[0], root.lo[1], root.lo[2], root.hi[0], root.hi[1], root.hi[2]);
  for (const size_t t : unusual) m_pRoot->m_sBox.Extend(m_aBoxes[t]);
  // The root holds every triangle in order: its centroids' sums are these.
  SetRootCentreSum(root.centreSum);
  return 0;
}

TriangleMortonTree& FaceTriangleTree::GetMortonTree() {
  if (m_pMortonTree == nullptr) m_pMortonTree = std::make_unique<TriangleMortonTree>(*this);
  return *m_pMortonTree;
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
                                  const double* maximum, double enough) {
  distance = -1;
  const double enoughSquared = enough > 0.0 ? enough * enough : 0.0;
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
          if (d <= enoughSquared) {
            distance = std::sqrt(d);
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

int32_t FaceTriangleTree::ComputeDistanceToPoint(const double point[3], double& distance, const double* maximum,
                                                 double enough) {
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
  return Nearest(node, leaf, distance, maximum, enough);
}

int32_t FaceTriangleTree::ComputeDistanceToTriangle(const double triangle[3][3], double& distance,
                                                    const double* maximum) {
  const QmgBox query = BoxOf(triangle);
  auto node = [&](const QmgBox& box) { return BoxToBoxSquaredDistance(box, query); };
  // The query's plane: a triangle whose corners all lie on one side of it,
  // farther than the best distance, lies at least that far from the query
  // (which lies in the plane), and is passed over before the full test. The
  // margin covers the rounding of the corners' distances.
  const double* q0 = triangle[0];
  const double e0[3] = {triangle[1][0] - q0[0], triangle[1][1] - q0[1], triangle[1][2] - q0[2]};
  const double e1[3] = {triangle[2][0] - q0[0], triangle[2][1] - q0[1], triangle[2][2] - q0[2]};
  double n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0]};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const bool hasPlane = std::isfinite(length) && length > 1e-150;
  if (hasPlane)
    for (double& v : n) v /= length;
  auto leaf = [&](uint32_t t, double best) {
    if (t >= m_aBoxes.size()) ThrowStrongAssertFailed();
    if (BoxToBoxSquaredDistance(m_aBoxes[t], query) > best) return std::numeric_limits<double>::max();
    double c[3][3];
    GetTrianglePoints(t, c);
    if (hasPlane) {
      double lo = std::numeric_limits<double>::max(), hi = -lo, scale = 0.0;
      for (const double* p : c) {
        const double w[3] = {p[0] - q0[0], p[1] - q0[1], p[2] - q0[2]};
        const double h = n[0] * w[0] + n[1] * w[1] + n[2] * w[2];
        lo = std::min(lo, h);
        hi = std::max(hi, h);
        scale = std::max({scale, std::fabs(w[0]), std::fabs(w[1]), std::fabs(w[2])});
      }
      const double gap = lo > 0.0 ? lo : (hi < 0.0 ? -hi : 0.0);
      const double margin = 1e-12 * (scale + std::fabs(e0[0]) + std::fabs(e0[1]) + std::fabs(e0[2]) +
                                     std::fabs(e1[0]) + std::fabs(e1[1]) + std::fabs(e1[2]));
      if (gap > margin && (gap - margin) * (gap - margin) > best) return std::numeric_limits<double>::max();
    }
    double sA = 0, tA = 0, sB = 0, tB = 0;
    return ComputeTriangleTriangleSquaredDistance(c[0], c[1], c[2], triangle[0], triangle[1], triangle[2], 5e-9, sA,
                                                  tA, sB, tB);
  };
  return Nearest(node, leaf, distance, maximum);
}

}  // namespace QmKernelTools::SpacePartition

#include "tools/boolean/TriangleTree.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/boolean/TessellatedSolid.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_treetriangles";

// QmgBox::Extend by a point, in line: the tree boxes every triangle of
// the solid, three points each.
inline void Grow(QmgBox& box, const QmgVector3d& p) {
  if (!box.IsValid()) {
    box.m_min = box.m_max = p;
    return;
  }
  box.m_min = {std::min(box.m_min.m_dX, p.m_dX), std::min(box.m_min.m_dY, p.m_dY), std::min(box.m_min.m_dZ, p.m_dZ)};
  box.m_max = {std::max(box.m_max.m_dX, p.m_dX), std::max(box.m_max.m_dY, p.m_dY), std::max(box.m_max.m_dZ, p.m_dZ)};
}
// The line of a scan of the triangle boxes, in single precision: a box
// grown by the tolerance meets the line only where its centre c (from the
// point) lies within its half diagonal h of it, |c x d|^2 <= |h|^2 |d|^2.
// The rounding of the single-precision measure stays far below the slack,
// a hundred-thousandth of the coordinates, which the test adds to h (as
// (|h| + s)^2 <= 2 |h|^2 + 2 s^2): it takes every box the exact test
// takes, and a few more.
struct LineScan {
  float point[3];
  float direction[3];
  float tolerance;
  float slack;  // 2 s^2
};

inline bool MayMeetLine(const float* columns, size_t n, size_t t, const LineScan& scan) {
  float c[3], h2 = 0.0f;
  for (int k = 0; k < 3; ++k) {
    const float lo = columns[k * n + t], hi = columns[(k + 3) * n + t];
    const float half = 0.5f * (hi - lo) + scan.tolerance;
    c[k] = 0.5f * (lo + hi) - scan.point[k];
    h2 += half * half;
  }
  const float* d = scan.direction;
  const float x = c[1] * d[2] - c[2] * d[1], y = c[2] * d[0] - c[0] * d[2], z = c[0] * d[1] - c[1] * d[0];
  const float dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  return x * x + y * y + z * z <= (2.0f * h2 + scan.slack) * dd * 1.001f;
}

// The same eight boxes at a time; the count of boxes measured (a multiple
// of eight), the rest left to MayMeetLine.
__attribute__((target("avx2"))) size_t ScanLineWide(const float* columns, size_t n, const LineScan& scan,
                                                    std::vector<uint32_t>& out) {
  const __m256 half = _mm256_set1_ps(0.5f), two = _mm256_set1_ps(2.0f), tol = _mm256_set1_ps(scan.tolerance);
  const __m256 slack = _mm256_set1_ps(scan.slack);
  const float* d = scan.direction;
  const __m256 dx = _mm256_set1_ps(d[0]), dy = _mm256_set1_ps(d[1]), dz = _mm256_set1_ps(d[2]);
  const __m256 scale = _mm256_set1_ps((d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * 1.001f);
  const __m256 px = _mm256_set1_ps(scan.point[0]), py = _mm256_set1_ps(scan.point[1]),
               pz = _mm256_set1_ps(scan.point[2]);
  const size_t wide = n / 8 * 8;
  for (size_t t = 0; t < wide; t += 8) {
    __m256 c[3], h2 = _mm256_setzero_ps();
    const __m256 p[3] = {px, py, pz};
    for (int k = 0; k < 3; ++k) {
      const __m256 lo = _mm256_loadu_ps(columns + k * n + t), hi = _mm256_loadu_ps(columns + (k + 3) * n + t);
      const __m256 h = _mm256_add_ps(_mm256_mul_ps(half, _mm256_sub_ps(hi, lo)), tol);
      c[k] = _mm256_sub_ps(_mm256_mul_ps(half, _mm256_add_ps(lo, hi)), p[k]);
      h2 = _mm256_add_ps(h2, _mm256_mul_ps(h, h));
    }
    const __m256 x = _mm256_sub_ps(_mm256_mul_ps(c[1], dz), _mm256_mul_ps(c[2], dy));
    const __m256 y = _mm256_sub_ps(_mm256_mul_ps(c[2], dx), _mm256_mul_ps(c[0], dz));
    const __m256 z = _mm256_sub_ps(_mm256_mul_ps(c[0], dy), _mm256_mul_ps(c[1], dx));
    const __m256 cross = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, x), _mm256_mul_ps(y, y)), _mm256_mul_ps(z, z));
    const __m256 bound = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(two, h2), slack), scale);
    for (int mask = _mm256_movemask_ps(_mm256_cmp_ps(cross, bound, _CMP_LE_OQ)); mask != 0; mask &= mask - 1)
      out.push_back(static_cast<uint32_t>(t + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)))));
  }
  return wide;
}

// Whether the triangle box t of the columns meets the query box (minima
// then maxima): on no axis does one lie wholly below the other, a bound
// that is not a number meeting everything.
inline bool MeetsBox(const float* columns, size_t n, size_t t, const float query[6]) {
  return !(columns[3 * n + t] < query[0]) & !(query[3] < columns[t]) & !(columns[4 * n + t] < query[1]) &
         !(query[4] < columns[n + t]) & !(columns[5 * n + t] < query[2]) & !(query[5] < columns[2 * n + t]);
}

// The same eight boxes at a time (not-less-than, true where unordered, as
// the negated tests above); the count of boxes measured (a multiple of
// eight), the rest left to MeetsBox.
__attribute__((target("avx2"))) size_t ScanBoxWide(const float* columns, size_t n, const float query[6],
                                                   std::vector<uint32_t>& out) {
  __m256 low[3], high[3];
  for (int k = 0; k < 3; ++k) {
    low[k] = _mm256_set1_ps(query[k]);
    high[k] = _mm256_set1_ps(query[k + 3]);
  }
  const size_t wide = n / 8 * 8;
  for (size_t t = 0; t < wide; t += 8) {
    __m256 meets = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    for (int k = 0; k < 3; ++k) {
      const __m256 lo = _mm256_loadu_ps(columns + k * n + t), hi = _mm256_loadu_ps(columns + (k + 3) * n + t);
      meets = _mm256_and_ps(meets, _mm256_cmp_ps(hi, low[k], _CMP_NLT_UQ));
      meets = _mm256_and_ps(meets, _mm256_cmp_ps(high[k], lo, _CMP_NLT_UQ));
    }
    for (int mask = _mm256_movemask_ps(meets); mask != 0; mask &= mask - 1)
      out.push_back(static_cast<uint32_t>(t + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)))));
  }
  return wide;
}

}  // namespace

TriangleTree::~TriangleTree() = default;

int32_t TriangleTree::Initialize(Solid& solid) {
  delete m_pRoot;
  m_pRoot = new SpacePartition::TreeNode;
  size_t count = 0;
  for (Face* face : solid.m_aFaces)
    if (auto* triangles = dynamic_cast<FaceTriangle*>(face)) count += triangles->m_aSourceTriangles.size();
  m_aTriangles.clear();
  m_aTriangles.reserve(count);
  m_aBoxes.clear();
  m_aBoxes.reserve(count);
  m_aCentres.clear();
  m_aCentres.reserve(count);
  m_pRoot->m_aElements.reserve(count);
  m_aFaceRanges.assign(solid.m_aFaces.size(), FaceRange());
  // The boxes are those of float points, so floats again exactly: the
  // split rule's pass reads them in single precision, as columns of the
  // minima and the maxima, written as the boxes are made.
  const size_t n = count;
  m_aSingleBoxes.clear();
  m_aSingleBoxes.resize(6 * n);
  float* const single = m_aSingleBoxes.data();
  // The pool's floats, read in place (an offset past them ends in
  // ThrowStrongAssertFailed, as GetPoint does).
  const QmTArray<float>* coordinates = solid.m_pPool->GetCoordinates();
  const float* const xyz = coordinates != nullptr ? coordinates->GetData() : nullptr;
  const uint32_t floats = coordinates != nullptr ? coordinates->GetCount() : 0;
  auto pointAt = [xyz, floats](uint32_t offset) {
    if (xyz == nullptr || offset >= floats) ThrowStrongAssertFailed();
    const float* f = xyz + offset;
    return QmgVector3d(f[0], f[1], f[2]);
  };
  m_bPointsMoved = false;
  m_uiScannedTriangles = 0;
  m_uiRays = m_uiRayExactTests = m_uiTurnedRays = 0;
  m_sTurnedBoxes.Clear();
  m_bTurnedBoxesTried = false;
  // A polygon face keeps the box of its loops and gives no triangle.
  for (size_t f = 0; f < solid.m_aFaces.size(); ++f) {
    Face* face = solid.m_aFaces[f];
    if (auto* triangles = dynamic_cast<FaceTriangle*>(face)) {
      m_aFaceRanges[f] = {triangles, static_cast<uint32_t>(m_aTriangles.size()),
                          static_cast<uint32_t>(triangles->m_aSourceTriangles.size())};
      face->m_sBox.SetEmpty();
      for (const TriangleVertexIndices& t : triangles->m_aSourceTriangles) {
        const QmgVector3d p[3] = {pointAt(t.Point(0)), pointAt(t.Point(1)), pointAt(t.Point(2))};
        QmgBox box;
        for (const QmgVector3d& q : p) Grow(box, q);
        const size_t at = m_aTriangles.size();
        m_pRoot->m_aElements.push_back(static_cast<uint32_t>(at));
        m_aTriangles.push_back(t);
        m_aBoxes.push_back(box);
        m_aCentres.push_back((p[0] + p[1] + p[2]) * (1.0 / 3.0));
        // Each column written in line.
        single[at] = static_cast<float>(box.m_min.m_dX);
        single[n + at] = static_cast<float>(box.m_min.m_dY);
        single[2 * n + at] = static_cast<float>(box.m_min.m_dZ);
        single[3 * n + at] = static_cast<float>(box.m_max.m_dX);
        single[4 * n + at] = static_cast<float>(box.m_max.m_dY);
        single[5 * n + at] = static_cast<float>(box.m_max.m_dZ);
        // As QmgBox::Extend by the box.
        if (box.IsValid()) {
          Grow(face->m_sBox, box.m_min);
          Grow(face->m_sBox, box.m_max);
        }
      }
    }
    m_pRoot->m_sBox.Extend(face->m_sBox);
  }
  solid.m_sBox = m_pRoot->m_sBox;
  // The nodes split as the queries reach them.
  return 0;
}

bool TriangleTree::ScanTrianglesAlongLine(const QmgVector3d& point, const QmgVector3d& direction, double tolerance,
                                          std::vector<uint32_t>& out) {
  out.clear();
  const size_t n = m_aBoxes.size();
  if (m_pRoot == nullptr || m_aSingleBoxes.size() != 6 * n || m_uiScannedTriangles + n > kScannedWhole * n)
    return false;
  LineScan scan;
  double largest = 0.0;
  const QmgBox& all = m_pRoot->m_sBox;
  for (const double v : {point.m_dX, point.m_dY, point.m_dZ, all.m_min.m_dX, all.m_min.m_dY, all.m_min.m_dZ,
                         all.m_max.m_dX, all.m_max.m_dY, all.m_max.m_dZ})
    largest = std::max(largest, std::fabs(v));
  // Squares of coordinates beyond this pass single precision's range: the
  // walk answers there.
  if (!(largest <= 1e18)) return false;
  m_uiScannedTriangles += n;
  const double p[3] = {point.m_dX, point.m_dY, point.m_dZ};
  // The direction at a length of about 1 (the same line), so that its
  // products with the coordinates stay in range.
  double d[3] = {direction.m_dX, direction.m_dY, direction.m_dZ};
  const double length = std::max({std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2])});
  if (length > 0.0 && std::isfinite(length))
    for (double& c : d) c /= length;
  for (int k = 0; k < 3; ++k) {
    scan.point[k] = static_cast<float>(p[k]);
    scan.direction[k] = static_cast<float>(d[k]);
  }
  scan.tolerance = static_cast<float>(tolerance);
  const double slack = 1e-5 * largest + 1e-30;
  scan.slack = static_cast<float>(2.0 * slack * slack);
  // Anything not finite measures nothing: every triangle is taken.
  if (!std::isfinite(largest) || !std::isfinite(tolerance) || !std::isfinite(scan.slack) ||
      !std::isfinite(scan.direction[0]) || !std::isfinite(scan.direction[1]) || !std::isfinite(scan.direction[2])) {
    out.resize(n);
    for (size_t t = 0; t < n; ++t) out[t] = static_cast<uint32_t>(t);
    return true;
  }
  size_t done = 0;
  if (__builtin_cpu_supports("avx2")) done = ScanLineWide(m_aSingleBoxes.data(), n, scan, out);
  for (size_t t = done; t < n; ++t)
    if (MayMeetLine(m_aSingleBoxes.data(), n, t, scan)) out.push_back(static_cast<uint32_t>(t));
  return true;
}

bool TriangleTree::ScanTrianglesInBox(const QmgBox& box, std::vector<uint32_t>& out) {
  out.clear();
  const size_t n = m_aBoxes.size();
  if (n > kBoxScannedMost || m_aSingleBoxes.size() != 6 * n || m_uiScannedTriangles + n > kScannedWhole * n)
    return false;
  m_uiScannedTriangles += n;
  if (!box.IsValid()) return true;
  // The box in single precision: the triangle boxes' bounds are
  // single-precision numbers, and the rounding keeps the order of a number
  // and a single-precision one, so every triangle box that meets the box
  // meets it rounded.
  const double bounds[6] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ, box.m_max.m_dX, box.m_max.m_dY,
                            box.m_max.m_dZ};
  float query[6];
  for (int k = 0; k < 6; ++k) query[k] = static_cast<float>(bounds[k]);
  const float* columns = m_aSingleBoxes.data();
  size_t done = 0;
  if (__builtin_cpu_supports("avx2")) done = ScanBoxWide(columns, n, query, out);
  for (size_t t = done; t < n; ++t)
    if (MeetsBox(columns, n, t, query)) out.push_back(static_cast<uint32_t>(t));
  return true;
}

void TriangleTree::NoteRayExactTests(uint64_t tests) {
  ++m_uiRays;
  m_uiRayExactTests += tests;
}

void TriangleTree::BuildTurnedBoxes(const Solid& solid) {
  m_bTurnedBoxesTried = true;
  std::vector<double> corners(9 * m_aTriangles.size());
  for (size_t t = 0; t < m_aTriangles.size(); ++t)
    for (int c = 0; c < 3; ++c) {
      QmgVector3d p;
      solid.GetPoint(m_aTriangles[t].Point(c), p);
      corners[9 * t + 3 * c] = p.m_dX;
      corners[9 * t + 3 * c + 1] = p.m_dY;
      corners[9 * t + 3 * c + 2] = p.m_dZ;
    }
  if (!m_sTurnedBoxes.Build(std::move(corners))) m_sTurnedBoxes.Clear();
}

bool TriangleTree::CollectTurnedAlongRay(const QmgVector3d& origin, const QmgVector3d& direction, double tolerance,
                                         std::vector<uint32_t>& out) const {
  if (m_bPointsMoved || !m_sTurnedBoxes.IsBuilt()) return false;
  ++m_uiTurnedRays;
  m_sTurnedBoxes.CollectAlongRay(origin, direction, tolerance, out);
  return true;
}

TriangleTree::FaceRange* TriangleTree::RangeOf(const FaceTriangle& face) {
  if (m_bPointsMoved || face.m_iIndex < 0 || static_cast<size_t>(face.m_iIndex) >= m_aFaceRanges.size()) return nullptr;
  FaceRange& range = m_aFaceRanges[static_cast<size_t>(face.m_iIndex)];
  if (range.m_pFace != &face || range.m_uiCount != face.m_aSourceTriangles.size()) return nullptr;
  if (!range.m_bChecked) {
    for (uint32_t i = 0; i < range.m_uiCount; ++i)
      for (int c = 0; c < 3; ++c)
        if (m_aTriangles[range.m_uiFirst + i].Point(c) != face.m_aSourceTriangles[i].Point(c)) return nullptr;
    range.m_bChecked = true;
  }
  return &range;
}

const QmgBox* TriangleTree::SourceTriangleBoxes(const FaceTriangle& face) {
  const FaceRange* range = RangeOf(face);
  return range != nullptr ? m_aBoxes.data() + range->m_uiFirst : nullptr;
}

bool TriangleTree::CollectFaceTrianglesInBox(const FaceTriangle& face, const QmgBox& box, std::vector<uint32_t>& out,
                                             int32_t& status) {
  out.clear();
  status = 0;
  const FaceRange* found = RangeOf(face);
  if (found == nullptr) return false;
  const FaceRange& range = *found;
  m_aLeaves.clear();
  if (status = CollectLeavesInBox(box, m_aLeaves); status != 0) {
    QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
    return true;
  }
  for (const SpacePartition::TreeNode* leaf : m_aLeaves)
    for (const uint32_t e : leaf->m_aElements)
      if (e - range.m_uiFirst < range.m_uiCount) out.push_back(e - range.m_uiFirst);
  return true;
}

int32_t TriangleTree::CollectTriangles(const QmgVector3d& point, const QmgVector3d& direction, bool ray,
                                       double tolerance, std::vector<uint32_t>& out, size_t wholeUpTo) {
  out.clear();
  std::vector<SpacePartition::TreeNode*>& leaves = m_aLeaves;
  leaves.clear();
  const int32_t status = ray ? CollectNodesToScanAlongRay(point, direction, tolerance, wholeUpTo, leaves)
                             : CollectLeavesAlongLine(point, direction, tolerance, leaves);
  if (status != 0) {
    QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
    return status;
  }
  for (const SpacePartition::TreeNode* leaf : leaves)
    out.insert(out.end(), leaf->m_aElements.begin(), leaf->m_aElements.end());
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated

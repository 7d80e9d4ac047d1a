// Cut face triangles of the tessellated boolean operations, triangulated
// with constraints in the plane of the triangle.
#include "tessellation/delaunay2/TriangulateBooleanPolygon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/QmSinglePrecision.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmPoolPointGrid.h"
#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"

namespace {

using qmdelaunay::DelaunayMesh;
using qmdelaunay::DelaunayTriangle;

struct Frame {
  QmgVector3d origin, e1, e2;
  void Local(const QmgVector3d& p, double uv[2]) const {
    const QmgVector3d d = p - origin;
    uv[0] = d.Dot(e1);
    uv[1] = d.Dot(e2);
  }
};

QmgVector3d PoolPoint(QmPoolOfPoints* pool, uint32_t index) {
  const float* f = pool->GetPointData(index);
  return {f[0], f[1], f[2]};
}

// p as the point pool stores it (one coordinate at a time:
// base/QmSinglePrecision.h).
QmgVector3d Rounded(const QmgVector3d& p) {
  return {QmSinglePrecision(p.m_dX), QmSinglePrecision(p.m_dY), QmSinglePrecision(p.m_dZ)};
}

// Squared distance of p from the line through a and b (a null direction
// counts as no line: the distance to a).
double SquaredDistanceToLine(const double* p, const double* a, const double* b) {
  double d[2] = {b[0] - a[0], b[1] - a[1]};
  const double l2 = d[0] * d[0] + d[1] * d[1];
  const double w[2] = {p[0] - a[0], p[1] - a[1]};
  if (l2 <= 1e-24) return w[0] * w[0] + w[1] * w[1];
  const double l = std::sqrt(l2);
  d[0] /= l;
  d[1] /= l;
  const double c = w[0] * d[1] - w[1] * d[0];
  return c * c;
}

// Even-odd test of c against the closed polygon (half-open rule on v, so a
// vertex at c's height is counted once).
bool InsidePolygon(const std::vector<double>& uv, const double* c) {
  const size_t n = uv.size() / 2;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double* p = &uv[2 * i];
    const double* q = &uv[2 * j];
    if ((p[1] > c[1]) == (q[1] > c[1])) continue;
    const double x = p[0] + (q[0] - p[0]) * (c[1] - p[1]) / (q[1] - p[1]);
    if (c[0] < x) inside = !inside;
  }
  return inside;
}

constexpr uint32_t kNotFound = 0xFFFFFFFFu;
// Up to this many segment points, the earlier ones near a point are
// measured one by one.
constexpr uint32_t kScannedSegmentPoints = 512;

// The value first given for each pool index: a list read in order while
// short, a hash table beyond.
class FirstOf {
 public:
  void Add(uint32_t key, uint32_t value) {
    if (m_aList.size() < kListed) {
      if (Find(key) == kNotFound) m_aList.emplace_back(key, value);
      return;
    }
    if (m_mTable.empty())
      for (const auto& [k, v] : m_aList) m_mTable.emplace(k, v);
    m_mTable.emplace(key, value);
  }
  uint32_t Find(uint32_t key) const {
    if (!m_mTable.empty()) {
      const auto at = m_mTable.find(key);
      return at != m_mTable.end() ? at->second : kNotFound;
    }
    for (const auto& [k, v] : m_aList)
      if (k == key) return v;
    return kNotFound;
  }

 private:
  static constexpr size_t kListed = 32;
  std::vector<std::pair<uint32_t, uint32_t>> m_aList;
  std::unordered_map<uint32_t, uint32_t> m_mTable;
};

// The first point of the array within the tolerance of q, measured as the
// point grid measures (QmPoolPointGrid::FindFirstPoint).
bool FirstWithin(const QmTArray<float>& points, const float q[3], double tolerance, uint32_t& floatIndex) {
  const double t2 = tolerance * tolerance;
  if (!(t2 > 0.0) || !std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2])) return false;
  const uint32_t count = points.GetCount() / 3 * 3;
  const float* data = points.GetData();
  for (uint32_t i = 0; i < count; i += 3) {
    const float dx = data[i] - q[0], dy = data[i + 1] - q[1], dz = data[i + 2] - q[2];
    if (t2 > double(dx * dx) + double(dy * dy) + double(dz * dz)) {
      floatIndex = i;
      return true;
    }
  }
  return false;
}

// The triangulation of a cut whose segments all join outline points (by
// their pool points, those of the outline at its positions): the outline
// split along them, each piece triangulated by the Delaunay rule (a convex
// polygon's: each side's apex the point whose circle with the side holds
// no other), every triangle counterclockwise in the plane frame. False,
// with the output untouched, where a segment end is no outline point, two
// segments cross, two outline points are one or too close for the
// triangulator to keep apart, or a triangle made is no piece.
template <class IsPiece>
bool TriangulateAlongChords(const std::vector<uint32_t>& outlinePool, const std::vector<double>& outlineUV,
                            double scale, uint32_t a0, uint32_t a1, uint32_t a2,
                            const std::vector<uint32_t>& segmentPool, const IsPiece& isPiece,
                            QmTArray<QmFaceTriangle>& output) {
  const auto n = static_cast<uint32_t>(outlinePool.size());
  // Few points: the measures below are quadratic in them.
  constexpr uint32_t kLargest = 48;
  if (n < 4 || n > kLargest || segmentPool.size() < 2) return false;
  std::vector<double> scaled(2 * size_t{n});
  for (size_t k = 0; k < scaled.size(); ++k) scaled[k] = outlineUV[k] * scale;
  for (uint32_t k = 0; k < n; ++k)
    for (uint32_t l = 0; l < k; ++l) {
      const double du = scaled[2 * k] - scaled[2 * l], dv = scaled[2 * k + 1] - scaled[2 * l + 1];
      if (outlinePool[k] == outlinePool[l] || !(du * du + dv * dv > 4e-12)) return false;
    }
  const double turn = qmdelaunay::Orientation2d(&scaled[2 * a0], &scaled[2 * a1], &scaled[2 * a2]);
  if (turn == 0.0 || !std::isfinite(turn)) return false;
  auto positionOf = [&](uint32_t poolIndex) -> int64_t {
    for (uint32_t k = 0; k < n; ++k)
      if (outlinePool[k] == poolIndex) return k;
    return -1;
  };
  // The chords by their outline positions, the smaller first; segments of
  // one point and those along the outline add none.
  std::vector<std::pair<uint32_t, uint32_t>> chords;
  for (size_t k = 0; k + 1 < segmentPool.size(); k += 2) {
    if (segmentPool[k] == segmentPool[k + 1]) continue;
    const int64_t i = positionOf(segmentPool[k]), j = positionOf(segmentPool[k + 1]);
    if (i < 0 || j < 0) return false;
    const auto lo = static_cast<uint32_t>(std::min(i, j)), hi = static_cast<uint32_t>(std::max(i, j));
    if (hi - lo == 1 || (lo == 0 && hi == n - 1)) continue;
    chords.emplace_back(lo, hi);
  }
  if (chords.empty()) return false;
  std::sort(chords.begin(), chords.end());
  chords.erase(std::unique(chords.begin(), chords.end()), chords.end());
  for (size_t k = 0; k < chords.size(); ++k)
    for (size_t l = 0; l < k; ++l) {
      const auto [a, b] = chords[l];
      const auto [c, d] = chords[k];
      if ((a < c && c < b && b < d) || (c < a && a < d && d < b)) return false;
    }
  // The pieces as outline positions in the outline's order, split chord by
  // chord: a chord's ends are corners of one piece, not beside each other.
  std::vector<std::vector<uint32_t>> pieces(1);
  for (uint32_t k = 0; k < n; ++k) pieces[0].push_back(k);
  for (const auto& [from, to] : chords) {
    bool split = false;
    for (size_t p = 0; p < pieces.size() && !split; ++p) {
      const std::vector<uint32_t>& piece = pieces[p];
      const auto at = std::find(piece.begin(), piece.end(), from), end = std::find(piece.begin(), piece.end(), to);
      if (at == piece.end() || end == piece.end()) continue;
      const auto i = static_cast<size_t>(at - piece.begin()), j = static_cast<size_t>(end - piece.begin());
      const size_t first = std::min(i, j), last = std::max(i, j);
      if (last - first < 2 || (first == 0 && last + 1 == piece.size())) continue;
      std::vector<uint32_t> inner(piece.begin() + static_cast<std::ptrdiff_t>(first),
                                  piece.begin() + static_cast<std::ptrdiff_t>(last) + 1);
      std::vector<uint32_t> outer(piece.begin() + static_cast<std::ptrdiff_t>(last), piece.end());
      outer.insert(outer.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(first) + 1);
      pieces[p] = std::move(inner);
      pieces.push_back(std::move(outer));
      split = true;
    }
    if (!split) return false;
  }
  std::vector<std::array<uint32_t, 3>> made;
  made.reserve(n - 2);
  std::vector<std::pair<size_t, size_t>> ranges;
  for (std::vector<uint32_t>& piece : pieces) {
    // Counterclockwise in the frame.
    if (turn < 0.0) std::reverse(piece.begin(), piece.end());
    ranges.assign(1, {0, piece.size() - 1});
    while (!ranges.empty()) {
      const auto [lo, hi] = ranges.back();
      ranges.pop_back();
      const double* a = &scaled[2 * size_t{piece[lo]}];
      const double* b = &scaled[2 * size_t{piece[hi]}];
      size_t apex = lo + 1;
      for (size_t j = lo + 2; j < hi; ++j)
        if (qmdelaunay::InCircle2d(a, &scaled[2 * size_t{piece[apex]}], b, &scaled[2 * size_t{piece[j]}]) > 0.0)
          apex = j;
      made.push_back({piece[lo], piece[apex], piece[hi]});
      if (apex - lo >= 2) ranges.emplace_back(lo, apex);
      if (hi - apex >= 2) ranges.emplace_back(apex, hi);
    }
  }
  for (const auto& t : made)
    if (!isPiece(outlinePool[t[0]], outlinePool[t[1]], outlinePool[t[2]])) return false;
  output.SetCapacity(static_cast<uint32_t>(made.size()));
  for (const auto& t : made) {
    QmFaceTriangle record;
    for (int k = 0; k < 3; ++k) record.m_aVertices[k] = {outlinePool[t[k]], 0xFFFFFFFFu};
    output.Append(record);
  }
  return true;
}

}  // namespace

bool IsDegenerateTriangle3d(uint32_t a, uint32_t b, uint32_t c, QmPoolOfPoints* pool) {
  if (a == b || b == c || a == c) return true;
  if (pool == nullptr) return false;
  const QmgVector3d p[3] = {PoolPoint(pool, a), PoolPoint(pool, b), PoolPoint(pool, c)};
  double longest = -1.0;
  int opposite = 0;
  for (int i = 0; i < 3; ++i) {
    const double l2 = (p[(i + 2) % 3] - p[(i + 1) % 3]).SquaredLength();
    if (l2 < 1e-24) return true;
    if (l2 > longest) {
      longest = l2;
      opposite = i;
    }
  }
  const QmgVector3d& o = p[(opposite + 1) % 3];
  QmgVector3d dir = p[(opposite + 2) % 3] - o;
  dir = dir * (1.0 / std::sqrt(longest));
  const QmgVector3d w = p[opposite] - o;
  const QmgVector3d off = w - dir * w.Dot(dir);
  return off.SquaredLength() < 1e-24;
}

int TriangulateBooleanPolygon(QmPoolOfPoints** poolHolder, const double normal[3], const double* /*facePoints*/,
                              const uint32_t cornerPositions[3], const double* tolerance,
                              const QmTArray<QmgVector3d>& outline, const QmTArray<QmgVector3d>& segments,
                              QmTArray<QmFaceTriangle>& output, QmTArray<uint32_t>* segmentPointMap,
                              const uint32_t* cornerPoints) {
  if (segments.GetCount() == 0) return 0;
  const uint32_t n = outline.GetCount();
  if (poolHolder == nullptr || *poolHolder == nullptr || normal == nullptr || cornerPositions == nullptr ||
      tolerance == nullptr || n < 3 || segments.GetCount() % 2 != 0)
    return 20;
  const uint32_t a0 = cornerPositions[0], a1 = cornerPositions[1], a2 = cornerPositions[2];
  if (!(a0 <= a1 && a1 <= a2 && a2 < n)) return 20;
  QmPoolOfPoints* pool = *poolHolder;
  const double tol = *tolerance;

  // The plane frame: first axis along the first outline side, second axis
  // normal x first axis.
  Frame frame;
  frame.origin = outline[0];
  QmgVector3d d = outline[1] - outline[0];
  if (d.SquaredLength() <= 1e-24) return -1;
  frame.e1 = d * (1.0 / std::sqrt(d.SquaredLength()));
  frame.e2 = QmgVector3d(normal[0], normal[1], normal[2]).Cross(frame.e1);
  if (frame.e2.SquaredLength() <= 1e-24) return -1;
  frame.e2 = frame.e2 * (1.0 / std::sqrt(frame.e2.SquaredLength()));

  // The cuts lie in the face triangle: a cut point farther outside it
  // than the tolerance (or not a number) would give triangles beyond the
  // face, so the arguments are refused.
  {
    double c[3][2];
    frame.Local(outline[a0], c[0]);
    frame.Local(outline[a1], c[1]);
    frame.Local(outline[a2], c[2]);
    const double area2 = (c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[1][1] - c[0][1]) * (c[2][0] - c[0][0]);
    const double sense = area2 < 0.0 ? -1.0 : 1.0;
    double size = 0.0;
    for (int i = 0; i < 3; ++i) size = std::max(size, std::hypot(c[(i + 1) % 3][0] - c[i][0], c[(i + 1) % 3][1] - c[i][1]));
    const double slack = std::max(tol, 1e-9 * size);
    for (uint32_t i = 0; i < segments.GetCount(); ++i) {
      double p[2];
      frame.Local(segments[i], p);
      for (int side = 0; side < 3; ++side) {
        const double* a = c[side];
        const double* b = c[(side + 1) % 3];
        const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
        if (!(length > 0.0)) continue;
        // Signed distance of p from the side, positive inside.
        const double inside = sense * ((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])) / length;
        if (!(inside >= -slack)) return 20;
      }
    }
  }

  output.m_uiCount = 0;

  // One scale for both axes: corners spanning less than 1 are magnified to
  // unit size, and cut points closer than 1e-4 are spread to 1e-3.
  double scale = 1.0;
  {
    double lo[2] = {1e308, 1e308}, hi[2] = {-1e308, -1e308};
    for (uint32_t k : {a0, a1, a2}) {
      double uv[2];
      frame.Local(outline[k], uv);
      for (int i = 0; i < 2; ++i) {
        lo[i] = std::min(lo[i], uv[i]);
        hi[i] = std::max(hi[i], uv[i]);
      }
    }
    const double diagonal = std::hypot(hi[0] - lo[0], hi[1] - lo[1]);
    if (diagonal > 0.0 && diagonal < 1.0) scale = 1.0 / diagonal;
    double smallest = -1.0;
    for (uint32_t i = 0; i + 1 < segments.GetCount(); ++i) {
      const double s2 = (segments[i + 1] - segments[i]).SquaredLength();
      if (s2 > tol * tol && (smallest < 0.0 || s2 < smallest)) smallest = s2;
    }
    if (smallest > 0.0 && std::sqrt(smallest) < 0.0001) scale = std::max(scale, 0.001 / std::sqrt(smallest));
  }

  const uint32_t m = segments.GetCount();
  std::vector<double> outlineUV(2 * size_t{n});
  std::vector<uint32_t> outlinePool(n), outlineVertex(n);
  std::vector<QmgVector3d> outlineRounded(n);
  for (uint32_t i = 0; i < n; ++i) {
    frame.Local(outline[i], &outlineUV[2 * i]);
    const QmgVector3d p = Rounded(outline[i]);
    outlineRounded[i] = p;
    uint32_t index = 0xFFFFFFFFu;
    // A corner the caller knows to be the only pool point at its place is
    // the point the search would find.
    const int corner = i == a0 ? 0 : i == a1 ? 1 : i == a2 ? 2 : -1;
    if (corner >= 0 && cornerPoints != nullptr && tol > 0.0 && cornerPoints[corner] % 3 == 0 &&
        cornerPoints[corner] / 3 < pool->GetNumberOfPoints()) {
      const float* at = pool->GetPointData(cornerPoints[corner]);
      if (at[0] == float(p.m_dX) && at[1] == float(p.m_dY) && at[2] == float(p.m_dZ)) index = cornerPoints[corner];
    }
    if (index == 0xFFFFFFFFu && !pool->FindPoint(p, tol, index)) index = pool->AddPoint(p);
    outlinePool[i] = index;
  }

  // The first outline position of each pool point, looked up by the pool
  // index rather than by walking the outline.
  FirstOf outlinePositionOf;
  for (uint32_t k = 0; k < n; ++k) outlinePositionOf.Add(outlinePool[k], k);
  auto outlinePosition = [&](uint32_t poolIndex) -> int64_t {
    const uint32_t at = outlinePositionOf.Find(poolIndex);
    return at != kNotFound ? int64_t{at} : -1;
  };

  std::vector<uint32_t> segmentPool(m, 0xFFFFFFFFu);
  // Whether the segment point was appended to the pool (no point was found
  // for it).
  std::vector<uint8_t> segmentAppended(m, 0);
  QmTArray<uint32_t> localMap;
  QmTArray<uint32_t>& map = segmentPointMap != nullptr ? *segmentPointMap : localMap;
  map.m_uiCount = 0;
  // The pool points taken by the segment points so far, in segment order:
  // a segment point within the tolerance of an earlier one takes the first
  // such one's pool point. A few are measured in order, more through a
  // grid, which finds the same first one.
  QmTArray<float> taken;
  QmPoolPointGrid takenGrid(&taken);
  for (uint32_t i = 0; i < m; ++i) {
    const QmgVector3d p = Rounded(segments[i]);
    const float xyz[3] = {float(p.m_dX), float(p.m_dY), float(p.m_dZ)};
    uint32_t index = 0xFFFFFFFFu;
    uint32_t earlier = 0;
    if (m <= kScannedSegmentPoints ? FirstWithin(taken, xyz, tol, earlier) : takenGrid.FindFirstPoint(p, tol, earlier))
      index = segmentPool[earlier / 3];
    if (index == 0xFFFFFFFFu && !pool->FindPoint(p, tol, index)) index = 0xFFFFFFFFu;
    if (index == 0xFFFFFFFFu) {
      const double xyzd[3] = {segments[i].m_dX, segments[i].m_dY, segments[i].m_dZ};
      index = pool->AddPoint(xyzd);
      segmentAppended[i] = 1;
    }
    segmentPool[i] = index;
    const float* kept = pool->GetPointData(index);
    for (int k = 0; k < 3; ++k) taken.Append(kept[k]);
    map.Append(index);
  }

  // Whether a triangle of the triangulation is one of the face's pieces:
  // not flat, and, when all its corners lie on the outline, inside it and
  // not along one side (the corners in the triangle's order).
  auto isPiece = [&](uint32_t i1, uint32_t i2, uint32_t i0) {
    if (IsDegenerateTriangle3d(i1, i2, i0, pool)) return false;
    double uv[3][2];
    const uint32_t idx[3] = {i1, i2, i0};
    for (int i = 0; i < 3; ++i) frame.Local(PoolPoint(pool, idx[i]), uv[i]);
    double smallest = 1e308;
    for (int i = 0; i < 3; ++i)
      smallest = std::min(smallest, SquaredDistanceToLine(uv[i], uv[(i + 1) % 3], uv[(i + 2) % 3]));
    if (smallest < 1e-24) return false;
    const int64_t p0 = outlinePosition(i1), p1 = outlinePosition(i2), p2 = outlinePosition(i0);
    if (p0 >= 0 && p1 >= 0 && p2 >= 0) {
      const double c[2] = {(outlineUV[2 * p0] + outlineUV[2 * p1] + outlineUV[2 * p2]) / 3.0,
                           (outlineUV[2 * p0 + 1] + outlineUV[2 * p1 + 1] + outlineUV[2 * p2 + 1]) / 3.0};
      if (!InsidePolygon(outlineUV, c)) return false;
      auto within = [](int64_t x, int64_t lo, int64_t hi) { return x >= lo && x <= hi; };
      if (within(p0, a0, a1) && within(p1, a0, a1) && within(p2, a0, a1)) return false;
      if (within(p0, a1, a2) && within(p1, a1, a2) && within(p2, a1, a2)) return false;
      auto strictly = [&](int64_t x) { return x > int64_t{a0} && x < int64_t{a2}; };
      if (!strictly(p0) && !strictly(p1) && !strictly(p2)) return false;
    }
    return true;
  };

  // Cuts whose every segment runs between two outline points (the most
  // common: one segment from a point on one side to a point on another)
  // split the outline, a convex polygon, into convex pieces along chords
  // that do not cross. The constrained Delaunay triangulation is then the
  // Delaunay triangulation of each piece, made here directly. Taken only
  // where the triangulation would keep the outline's points apart and
  // every triangle made is a piece.
  if (TriangulateAlongChords(outlinePool, outlineUV, scale, a0, a1, a2, segmentPool, isPiece, output)) return 0;

  // Pools sized for the outline and the cuts: most cut triangles have a
  // handful of points.
  DelaunayMesh mesh(std::max(16u, n + m + 8));
  mesh.stScaleU = mesh.stScaleV = scale;
  for (uint32_t i = 0; i < n; ++i) {
    const QmgVector3d& p = outlineRounded[i];
    const float xyz[3] = {float(p.m_dX), float(p.m_dY), float(p.m_dZ)};
    bool same = false;
    outlineVertex[i] = mesh.CreateVertexChecked(&outlineUV[2 * i], xyz, outlinePool[i], same);
  }
  // The first mesh vertex of each pool point.
  FirstOf outlineVertexOf;
  for (uint32_t k = 0; k < n; ++k)
    if (outlineVertex[k] != 0) outlineVertexOf.Add(outlinePool[k], outlineVertex[k]);
  std::vector<uint32_t> segmentVertex(m, 0);
  FirstOf segmentVertexOf;
  for (uint32_t i = 0; i < m; ++i) {
    const uint32_t index = segmentPool[i];
    if (segmentAppended[i] == 0) {
      if (const uint32_t o = outlineVertexOf.Find(index); o != kNotFound)
        segmentVertex[i] = o;
      else if (const uint32_t s = segmentVertexOf.Find(index); s != kNotFound)
        segmentVertex[i] = s;
    }
    if (segmentVertex[i] == 0) {
      const QmgVector3d p = Rounded(segments[i]);
      double uv[2];
      frame.Local(segments[i], uv);
      const float xyz[3] = {float(p.m_dX), float(p.m_dY), float(p.m_dZ)};
      segmentVertex[i] = mesh.CreateVertex(uv, xyz, index);
    }
    if (segmentVertex[i] != 0) segmentVertexOf.Add(index, segmentVertex[i]);
  }

  mesh.TriangulateVertices();  // too few vertices show in the constraints below
  for (uint32_t k = 0; k + 1 < m; k += 2) {
    const uint32_t p = segmentPool[k], q = segmentPool[k + 1];
    if (p == q) continue;
    const int64_t pos = outlinePosition(p);
    if (pos >= 0) {
      const uint32_t next = outlinePool[(pos + 1) % n], prev = outlinePool[(pos + n - 1) % n];
      if (q == next || q == prev) continue;  // a piece of the outline
    }
    if (mesh.InsertConstraintSegment(segmentVertex[k], segmentVertex[k + 1], pool, nullptr) != 0) return 1;
  }

  mesh.RenumberVertices();
  uint32_t maxId = 0, count = 0;
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    for (int i = 0; i < 3; ++i) maxId = std::max(maxId, t->m_corner[i]->m_id);
    if (!t->m_bExterior &&
        !IsDegenerateTriangle3d(t->m_corner[0]->m_pointIndex, t->m_corner[1]->m_pointIndex,
                                t->m_corner[2]->m_pointIndex, pool))
      ++count;
  });
  if (count == 0 || maxId < 3) {
    if (n != 3) return 1;
    QmFaceTriangle only;
    for (int i = 0; i < 3; ++i) only.m_aVertices[i] = {outlinePool[i], 0xFFFFFFFFu};
    output.Append(only);
    return 0;
  }
  output.SetCapacity(count);
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    const uint32_t i1 = t->m_corner[1]->m_pointIndex, i2 = t->m_corner[2]->m_pointIndex,
                   i0 = t->m_corner[0]->m_pointIndex;
    if (t->m_bExterior || !isPiece(i1, i2, i0)) return;
    QmFaceTriangle record;
    record.m_aVertices[0] = {i1, 0xFFFFFFFFu};
    record.m_aVertices[1] = {i2, 0xFFFFFFFFu};
    record.m_aVertices[2] = {i0, 0xFFFFFFFFu};
    output.Append(record);
  });
  return 0;
}

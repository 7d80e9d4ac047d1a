#include "tessellation/sweeptessellator/QmSweepCap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

constexpr uint16_t kTrianglesWithOneNormal = 0x20;
constexpr uint16_t kNoStyle = 0xFFFF;

struct Vertex {
  double u = 0.0, v = 0.0;
  uint32_t offset = 0;
};

double Cross(const Vertex& o, const Vertex& a, const Vertex& b) {
  return (a.u - o.u) * (b.v - o.v) - (a.v - o.v) * (b.u - o.u);
}

double SignedArea(const std::vector<Vertex>& p) {
  double s = 0.0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vertex& a = p[i];
    const Vertex& b = p[(i + 1) % p.size()];
    s += a.u * b.v - b.u * a.v;
  }
  return 0.5 * s;
}

bool SamePlace(const Vertex& p, const Vertex& q) { return p.u == q.u && p.v == q.v; }

// Inside the triangle or on its sides; a point at one of its corners (a
// second vertex at the same place, as where a hole's bridge leaves and
// comes back) does not count.
bool InTriangle(const Vertex& p, const Vertex& a, const Vertex& b, const Vertex& c) {
  if (SamePlace(p, a) || SamePlace(p, b) || SamePlace(p, c)) return false;
  return Cross(a, b, p) >= 0.0 && Cross(b, c, p) >= 0.0 && Cross(c, a, p) >= 0.0;
}

// Segment ab and cd cross properly.
bool Crosses(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Splices the hole into the polygon through a bridge from its rightmost
// vertex to the nearest polygon vertex that the bridge reaches without
// crossing an edge.
void BridgeHole(std::vector<Vertex>& polygon, const std::vector<Vertex>& hole) {
  size_t h = 0;
  for (size_t i = 1; i < hole.size(); ++i)
    if (hole[i].u > hole[h].u) h = i;
  size_t best = polygon.size();
  double bestDistance = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < polygon.size(); ++i) {
    const double du = polygon[i].u - hole[h].u, dv = polygon[i].v - hole[h].v;
    const double d = du * du + dv * dv;
    if (d >= bestDistance) continue;
    bool blocked = false;
    for (size_t k = 0; k < polygon.size() && !blocked; ++k)
      blocked = Crosses(hole[h], polygon[i], polygon[k], polygon[(k + 1) % polygon.size()]);
    for (size_t k = 0; k < hole.size() && !blocked; ++k)
      blocked = Crosses(hole[h], polygon[i], hole[k], hole[(k + 1) % hole.size()]);
    if (!blocked) {
      best = i;
      bestDistance = d;
    }
  }
  if (best == polygon.size()) return;  // no bridge: the hole is left out
  std::vector<Vertex> spliced(polygon.begin(), polygon.begin() + static_cast<std::ptrdiff_t>(best) + 1);
  for (size_t k = 0; k <= hole.size(); ++k) spliced.push_back(hole[(h + k) % hole.size()]);
  spliced.insert(spliced.end(), polygon.begin() + static_cast<std::ptrdiff_t>(best), polygon.end());
  polygon.swap(spliced);
}

}  // namespace

bool TriangulatePlanarLoops(const float* coordinates, uint32_t coordinateCount,
                            const std::vector<QmTArray<int>>& loops, const QmgVector3d& normal,
                            std::vector<uint32_t>& triangles) {
  triangles.clear();
  // A plane basis (e1, e2) with e1 x e2 along the normal.
  QmgVector3d n = normal;
  const double nl = std::sqrt(n.SquaredLength());
  if (!(nl > 0.0)) return true;
  n = QmgVector3d(n.m_dX / nl, n.m_dY / nl, n.m_dZ / nl);
  const QmgVector3d other = std::fabs(n.m_dX) < 0.9 ? QmgVector3d(1, 0, 0) : QmgVector3d(0, 1, 0);
  QmgVector3d e1(n.m_dY * other.m_dZ - n.m_dZ * other.m_dY, n.m_dZ * other.m_dX - n.m_dX * other.m_dZ,
                 n.m_dX * other.m_dY - n.m_dY * other.m_dX);
  const double l1 = std::sqrt(e1.SquaredLength());
  e1 = QmgVector3d(e1.m_dX / l1, e1.m_dY / l1, e1.m_dZ / l1);
  const QmgVector3d e2(n.m_dY * e1.m_dZ - n.m_dZ * e1.m_dY, n.m_dZ * e1.m_dX - n.m_dX * e1.m_dZ,
                       n.m_dX * e1.m_dY - n.m_dY * e1.m_dX);

  std::vector<std::vector<Vertex>> rings;
  for (const QmTArray<int>& loop : loops) {
    std::vector<Vertex> ring;
    for (uint32_t i = 0; i < loop.GetCount(); ++i) {
      const int offset = loop[i];
      if (offset < 0 || static_cast<uint32_t>(offset) + 2 >= coordinateCount) continue;
      const float* p = coordinates + offset;
      Vertex v{p[0] * e1.m_dX + p[1] * e1.m_dY + p[2] * e1.m_dZ, p[0] * e2.m_dX + p[1] * e2.m_dY + p[2] * e2.m_dZ,
               static_cast<uint32_t>(offset)};
      if (!ring.empty() && ring.back().offset == v.offset) continue;
      ring.push_back(v);
    }
    if (ring.size() > 1 && ring.front().offset == ring.back().offset) ring.pop_back();
    if (ring.size() >= 3 && SignedArea(ring) != 0.0) rings.push_back(std::move(ring));
  }
  if (rings.empty()) return true;
  // The outer ring counter-clockwise, the holes clockwise.
  if (SignedArea(rings[0]) < 0.0) std::reverse(rings[0].begin(), rings[0].end());
  std::vector<Vertex> polygon = rings[0];
  for (size_t r = 1; r < rings.size(); ++r) {
    if (SignedArea(rings[r]) > 0.0) std::reverse(rings[r].begin(), rings[r].end());
    BridgeHole(polygon, rings[r]);
  }
  // Ear clipping round the polygon: after a clip the walk goes on from the
  // same place, and a full turn without an ear ends it (a degenerate
  // rest). Each ear test looks at every vertex: O(n^2) in all.
  size_t i = 0, misses = 0;
  while (polygon.size() >= 3 && misses < polygon.size()) {
    const size_t n = polygon.size();
    i %= n;
    const Vertex a = polygon[(i + n - 1) % n], b = polygon[i], c = polygon[(i + 1) % n];
    bool ear = Cross(a, b, c) > 0.0;
    for (size_t k = 0; k < n && ear; ++k) {
      const Vertex& p = polygon[k];
      if (p.offset == a.offset || p.offset == b.offset || p.offset == c.offset) continue;
      ear = !InTriangle(p, a, b, c);
    }
    if (!ear) {
      ++i;
      ++misses;
      continue;
    }
    triangles.insert(triangles.end(), {a.offset, b.offset, c.offset});
    polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(i));
    misses = 0;
  }
  // A rest without an ear that still has area would be a hole in the cap:
  // no triangles rather than a cap that does not close.
  if (polygon.size() >= 3 && SignedArea(polygon) != 0.0) {
    triangles.clear();
    return false;
  }
  return true;
}

int BuildSweepCap(const SweepParameters&, const std::vector<QmTArray<int>>& loops, const QmgVector3d& direction,
                  const QmCstPtr<QmStoredArrayOfSolidFaceTessData>& stored) {
  if (!stored) ThrowStrongAssertFailed();
  QmStoredArrayOfSolidFaceTessData& t = *stored;
  const QmTArray<float>& coordinates = t.GetCoordinatesForWrite();
  std::vector<uint32_t> triangles;
  if (!TriangulatePlanarLoops(coordinates.GetData(), coordinates.GetCount(), loops, direction, triangles))
    return kQmSweepCapNotFilled;
  if (triangles.empty()) return kQmSweepNoTriangle;

  QmTArray<float>& normals = t.GetNormalsForWrite();
  const uint32_t normal = normals.GetCount();
  normals.Append(static_cast<float>(direction.m_dX));
  normals.Append(static_cast<float>(direction.m_dY));
  normals.Append(static_cast<float>(direction.m_dZ));

  QmTArray<uint32_t>& indices = t.GetTriangulatedIndicesForWrite();
  QmStoredFaceTessData record;
  record.m_aStyles.Append(kNoStyle);
  record.m_usUsedEntities = kTrianglesWithOneNormal;
  record.m_uiTriangulatedStart = indices.GetCount();
  record.m_aTriangulatedSizes.Append(static_cast<uint32_t>(triangles.size() / 3));
  indices.SetCapacity(indices.GetCount() + static_cast<uint32_t>(triangles.size() / 3 * 4));
  // The triangles come counter-clockwise about the direction already.
  for (size_t k = 0; k < triangles.size(); k += 3) {
    indices.Append(normal);
    for (int j = 0; j < 3; ++j) indices.Append(triangles[k + j]);
  }
  t.m_aFaces.push_back(record);
  return 0;
}

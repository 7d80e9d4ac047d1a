#include "tessellation/quadtreetessellation/BandEdgeFlips.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <deque>

#include "tessellation/quadtreetessellation/EdgeKeyTable.h"
#include "tessellation/quadtreetessellation/RefinementTriangleShape.h"

namespace kernel::tessellation::quadtreetessellation {

using refinement::EdgeKey;

namespace {

// The triangles on an edge: up to two, three for a non-manifold edge; an
// edge whose triangles are all gone keeps its entry with none, so that
// whether it waits in the queue outlives it.
struct EdgeTriangles {
  std::array<size_t, 2> triangle{};
  uint8_t count = 0;
  bool queued = false;
};

// Whether the angle at z between the sides towards x and y and the angle
// at w between the sides towards y and x add up to more than a half turn
// by more than the margin (radians), from the sine and cosine of their sum:
// beyond a half turn the sine is below -sin(margin), or, both angles
// obtuse, the sum lies past three quarter turns.
bool FarAnglesExceedHalfTurn(const QmgVector3d& x, const QmgVector3d& y, const QmgVector3d& z, const QmgVector3d& w,
                             double margin) {
  const QmgVector3d u1 = x - z, v1 = y - z, u2 = y - w, v2 = x - w;
  const double c1 = u1.Dot(v1), c2 = u2.Dot(v2);
  const double s1 = std::sqrt(u1.Cross(v1).SquaredLength()), s2 = std::sqrt(u2.Cross(v2).SquaredLength());
  const double lengths = std::sqrt(u1.SquaredLength() * v1.SquaredLength() * u2.SquaredLength() * v2.SquaredLength());
  if (!(lengths > 0.0)) return false;
  const double sine = s1 * c2 + c1 * s2, cosine = c1 * c2 - s1 * s2;
  return sine < -std::sin(margin) * lengths || (c1 < 0.0 && c2 < 0.0 && cosine > 0.0);
}

QmgVector3d Flat(const QmgVector2d& uv) { return QmgVector3d(uv.m_dX, uv.m_dY, 0.0); }

}  // namespace

uint64_t FlipBandEdgesInSpace(FaceTriangles& band, const PoolOfEvaluatedSurfacePoint& pool, uint64_t flips) {
  // Every flip makes one edge: the table holds at most the band's edges
  // and one per flip.
  EdgeKeyTable<EdgeTriangles> edges(3 * band.size() + static_cast<size_t>(std::min<uint64_t>(flips, 4 * band.size() + 16)));
  const auto add = [&](size_t t) {
    const auto& p = band[t].GetPointIndices();
    for (int k = 0; k < 3; ++k) {
      EdgeTriangles& e = edges.At(EdgeKey(p[k], p[(k + 1) % 3]));
      if (e.count < 2) e.triangle[e.count] = t;
      if (e.count < 3) ++e.count;
    }
  };
  const auto remove = [&](size_t t) {
    const auto& p = band[t].GetPointIndices();
    for (int k = 0; k < 3; ++k) {
      EdgeTriangles* e = edges.Find(EdgeKey(p[k], p[(k + 1) % 3]));
      if (e == nullptr || e->count == 0) continue;
      if (e->count == 2 && e->triangle[0] == t) e->triangle[0] = e->triangle[1];
      if (e->count <= 2) --e->count;
    }
  };
  for (size_t t = 0; t < band.size(); ++t) add(t);
  std::deque<uint64_t> queue;
  const auto push = [&](uint64_t key) {
    EdgeTriangles* e = edges.Find(key);
    if (e != nullptr && e->count == 2 && !e->queued) {
      e->queued = true;
      queue.push_back(key);
    }
  };
  for (size_t i = 0; i < edges.Size(); ++i)
    if (EdgeTriangles& e = edges.Entry(i); e.count == 2) e.queued = true, queue.push_back(edges.Key(i));
  // How far past a half turn the far angles must reach for a flip.
  constexpr double kMargin = 1e-9;
  uint64_t made = 0;
  while (!queue.empty() && made < flips) {
    const uint64_t key = queue.front();
    queue.pop_front();
    EdgeTriangles* found = edges.Find(key);
    if (found == nullptr) continue;
    found->queued = false;
    if (found->count != 2) continue;
    const size_t first = found->triangle[0], second = found->triangle[1];
    const uint32_t a = static_cast<uint32_t>(key >> 32), b = static_cast<uint32_t>(key & 0xFFFFFFFFu);
    // (x, y, z) with the edge running x -> y, and the second triangle
    // running y -> x to its corner w.
    std::array<uint32_t, 3> one{}, other{};
    if (!refinement::CornersAlongEdge(band[first], a, b, one) ||
        !refinement::CornersAlongEdge(band[second], a, b, other))
      continue;
    const auto [x, y, z] = one;
    const uint32_t w = other[2];
    if (other[0] != y || other[1] != x || z == w) continue;
    if (const EdgeTriangles* across = edges.Find(EdgeKey(z, w)); across != nullptr && across->count != 0) continue;
    const QmgVector3d &px = pool[x].point, &py = pool[y].point, &pz = pool[z].point, &pw = pool[w].point;
    const QmgVector2d &ux = pool[x].uv, &uy = pool[y].uv, &uz = pool[z].uv, &uw = pool[w].uv;
    if (!FarAnglesExceedHalfTurn(px, py, pz, pw, kMargin) ||
        !FarAnglesExceedHalfTurn(Flat(ux), Flat(uy), Flat(uz), Flat(uw), kMargin))
      continue;
    // Both new triangles counter-clockwise in the parameters, well clear of
    // flat against the two they replace.
    const double quad = std::fabs(refinement::TwiceArea(ux, uy, uz)) + std::fabs(refinement::TwiceArea(uy, ux, uw));
    if (!(refinement::TwiceArea(ux, uw, uz) > 1e-9 * quad) || !(refinement::TwiceArea(uw, uy, uz) > 1e-9 * quad)) continue;
    // Facing as the two old triangles and as the surface at their corners.
    const QmgVector3d n1 = (py - px).Cross(pz - px), n2 = (px - py).Cross(pw - py);
    const QmgVector3d m1 = (pw - px).Cross(pz - px), m2 = (py - pw).Cross(pz - pw);
    bool facing = m1.Dot(n1) > 0.0 && m1.Dot(n2) > 0.0 && m2.Dot(n1) > 0.0 && m2.Dot(n2) > 0.0;
    for (const uint32_t corner : {x, w, z}) facing = facing && m1.Dot(pool[corner].normal) > 0.0;
    for (const uint32_t corner : {w, y, z}) facing = facing && m2.Dot(pool[corner].normal) > 0.0;
    if (!facing) continue;
    remove(first);
    remove(second);
    band[first] = refinement::Made(band[first], x, w, z);
    band[second] = refinement::Made(band[second], w, y, z);
    add(first);
    add(second);
    ++made;
    for (const auto& [from, to] : {std::pair{x, w}, std::pair{w, y}, std::pair{y, z}, std::pair{z, x}})
      push(EdgeKey(from, to));
  }
  return made;
}

}  // namespace kernel::tessellation::quadtreetessellation

/*
 * Inserts a point into triangles that are already written, by splitting those that use the given
 * segment in either direction. An index from directed corner pairs to triangles, built per face on
 * first use, finds them, and each split updates it so that later splits see the new triangles.
 * Points and normals are addressed by the offset of their first coordinate, hence the factor 3 on
 * store indices. Normals go to the shared pool and texture coordinates to the call's array, both
 * by appending, so existing offsets stay valid.
 */
#include "tessellation/iterativetessellation/IterativeWrittenFacePatch.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/iterativetessellation/IterativeTessContext.h"
#include "topology/QmFace.h"

namespace {

constexpr double kEval = 5e-9;

// Directed: the pair (3, 6) and the pair (6, 3) give different keys, which keeps the triangles on
// the two sides of a segment apart.
uint64_t Key(uint32_t from, uint32_t to) { return (static_cast<uint64_t>(from) << 32) | to; }

void Remove(std::vector<uint32_t>& list, uint32_t t) { list.erase(std::remove(list.begin(), list.end(), t), list.end()); }

// x moved by whole periods to lie nearest to the reference.
double Near(double x, double reference, double period) {
  // A period of 0 stands for a direction that is not periodic and leaves x alone.
  if (!(period > 0.0)) return x;
  // With x = 0.1, reference 6.2 and period 6.28 the quotient is 0.97, so k = 1 and the result is
  // 6.38. A quotient that is not finite or is huge leaves x unchanged.
  const double k = std::round((reference - x) / period);
  return std::isfinite(k) && std::fabs(k) < 1e6 ? x + k * period : x;
}

}  // namespace

// The index is built once per tessellation record and from then on maintained by Split alone. If
// the triangles are changed by other means after the first use, it no longer matches them.
std::unordered_map<uint64_t, std::vector<uint32_t>>& IterativeWrittenFacePatch::EdgesOf(
    const IterativeWrittenFace& face) {
  auto [it, added] = m_edges.try_emplace(face.tess);
  if (added) {
    const QmTArray<QmFaceTriangle>& tris = face.tess->m_aTriangles;
    for (uint32_t t = 0; t < tris.GetCount(); ++t)
      for (int k = 0; k < 3; ++k)
        it->second[Key(tris[t].m_aVertices[k].m_uiPoint, tris[t].m_aVertices[(k + 1) % 3].m_uiPoint)].push_back(t);
  }
  return it->second;
}

bool IterativeWrittenFacePatch::Holds(const IterativeWrittenFace& face, uint32_t a, uint32_t b) {
  if (face.tess == nullptr) return false;
  auto& edges = EdgesOf(face);
  // Looks keys up with find so that a query adds no entries. A split can leave an empty list
  // behind, so finding the key is not enough.
  for (const uint64_t key : {Key(3 * a, 3 * b), Key(3 * b, 3 * a)})
    if (const auto it = edges.find(key); it != edges.end() && !it->second.empty()) return true;
  return false;
}

uint32_t IterativeWrittenFacePatch::Split(const IterativeWrittenFace& face, uint32_t a, uint32_t b, uint32_t m, double r,
                                          bool onChord) {
  if (face.tess == nullptr || m >= m_context.points.size()) return 0;
  QmSolidFaceTessData& tess = *face.tess;
  auto& edges = EdgesOf(face);
  const QmgSurface* surface = face.face != nullptr ? face.face->GetSurface() : nullptr;
  const QmgVector3d& P = m_context.points[m];
  // The surface's projections of the new point (for its normal and, on
  // the curve, its texture coordinate).
  QmgArray<QmgSurfacePointResult> projected;
  if (surface != nullptr) {
    const double tol = kEval;
    // A failed projection is treated like having no surface: the normal then comes from the
    // segment's ends and the texture coordinate from interpolation.
    if (surface->ProjectPointAll(P, &tol, &projected) != 0) projected.Clear();
  }
  double period[2] = {0.0, 0.0};
  for (int d = 0; d < 2 && surface != nullptr; ++d)
    if (surface->IsPeriodicInDirection(d == 0)) period[d] = surface->GetPeriod(d == 0);
  // The surface normal at the first candidate, facing the face's side.
  bool haveNormal = false;
  QmgVector3d normal;
  if (projected.Count() != 0) {
    const double tol = kEval;
    if (surface->EvaluateNormal(QmgVector2d(projected[0].m_dU, projected[0].m_dV), &tol, &normal) == 0) {
      const double l = std::sqrt(normal.SquaredLength());
      // Scaled to unit length and turned round for a reversed face. A zero or non-finite length
      // leaves haveNormal false, which selects the fallback in the loop.
      if (l > 0.0 && std::isfinite(l)) normal = normal * ((face.reversed ? -1.0 : 1.0) / l), haveNormal = true;
    }
  }
  QmTArray<float>& normals = m_pool.m_oNormalizedCoordinates;
  // Shared by all triangles split in this call, so the new point gets one normal in the pool
  // however many triangles meet there.
  uint32_t newNormal = 0xFFFFFFFFu;
  auto appendNormal = [&](float x, float y, float z) {
    const uint32_t at = normals.GetCount();
    normals.Append(x);
    normals.Append(y);
    normals.Append(z);
    return at;
  };
  // Texture data is touched only when it holds exactly three entries per triangle. The loop
  // appends three for each new triangle, so the two arrays stay in step.
  const bool textures = m_textures != nullptr && face.textureIndexes != nullptr &&
                        face.textureIndexes->GetCount() == 3 * tess.m_aTriangles.GetCount();

  uint32_t split = 0;
  // Neighbouring triangles with consistent winding run along the segment in opposite directions,
  // so both are searched.
  for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{a, b}, std::pair<uint32_t, uint32_t>{b, a}}) {
    const auto found = edges.find(Key(3 * x, 3 * y));
    if (found == edges.end()) continue;
    // A copy, because the loop removes t from this very list and adds keys to the map, which may
    // rehash and invalidate the iterator.
    const std::vector<uint32_t> holders = found->second;
    for (const uint32_t t : holders) {
      QmFaceTriangle old = tess.m_aTriangles[t];
      int k = 0;
      while (k < 3 && !(old.m_aVertices[k].m_uiPoint == 3 * x && old.m_aVertices[(k + 1) % 3].m_uiPoint == 3 * y)) ++k;
      if (k == 3) continue;
      const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
      const uint32_t c = old.m_aVertices[k2].m_uiPoint;
      // Without a surface normal: the normalised sum of the segment's end
      // normals, when both have distinct ones.
      // The surface normal is appended with the first triangle split.
      if (haveNormal && newNormal == 0xFFFFFFFFu)
        newNormal = appendNormal(static_cast<float>(normal.m_dX), static_cast<float>(normal.m_dY),
                                 static_cast<float>(normal.m_dZ));
      uint32_t cornerNormal = newNormal;
      if (cornerNormal == 0xFFFFFFFFu) {
        const uint32_t nx = old.m_aVertices[k].m_uiNormal, ny = old.m_aVertices[k1].m_uiNormal;
        // Equal indices need no new normal: the copied corners already carry the one both ends
        // share.
        if (nx != ny && nx + 2 < normals.GetCount() && ny + 2 < normals.GetCount()) {
          const float sx = normals[nx] + normals[ny], sy = normals[nx + 1] + normals[ny + 1],
                      sz = normals[nx + 2] + normals[ny + 2];
          const float l = std::sqrt(sx * sx + sy * sy + sz * sz);
          if (l > 0.0f) newNormal = cornerNormal = appendNormal(sx / l, sy / l, sz / l);
        }
      }
      // Both halves start as copies and replace one corner, which keeps the winding. With offsets
      // x = 0, y = 3, c = 6 and m = 15, (0, 3, 6) becomes (0, 15, 6) and (15, 3, 6).
      QmFaceTriangle first = old, second = old;
      first.m_aVertices[k1].m_uiPoint = 3 * m;
      second.m_aVertices[k].m_uiPoint = 3 * m;
      if (cornerNormal != 0xFFFFFFFFu) first.m_aVertices[k1].m_uiNormal = second.m_aVertices[k].m_uiNormal = cornerNormal;
      const uint32_t t2 = tess.m_aTriangles.GetCount();
      tess.m_aTriangles[t] = first;
      tess.m_aTriangles.Append(second);
      tess.m_uiTriangleCount = tess.m_aTriangles.GetCount();
      if (textures) {
        QmTArray<uint32_t>& ti = *face.textureIndexes;
        QmTArray<float>& uv = *m_textures;
        const uint32_t entries[3] = {ti[3 * t], ti[3 * t + 1], ti[3 * t + 2]};
        const uint32_t tx = entries[k], ty = entries[k1];
        double u = 0.0, v = 0.0;
        if (tx + 1 < uv.GetCount() && ty + 1 < uv.GetCount()) {
          const double ux = uv[tx], vx = uv[tx + 1];
          // Brings y's coordinates next to x's across a seam. For 6.2 and 0.1 with period 6.28 the
          // halfway value is then 6.29 instead of 3.15.
          const double uy = Near(uv[ty], ux, period[0]), vy = Near(uv[ty + 1], vx, period[1]);
          // The fraction of the new point from x.
          const double s = x == a ? r : 1.0 - r;
          u = ux + (uy - ux) * s, v = vx + (vy - vx) * s;
          if (!onChord && projected.Count() != 0) {
            // The candidate nearest to that position, brought next to it.
            double best = HUGE_VAL;
            double bu = u, bv = v;
            // A point may project to several parameter positions, for example on a surface that
            // meets itself; the interpolated position decides which one belongs to this triangle.
            for (uint32_t i = 0; i < projected.Count(); ++i) {
              const double cu = Near(projected[i].m_dU, u, period[0]), cv = Near(projected[i].m_dV, v, period[1]);
              const double d = std::hypot(cu - u, cv - v);
              if (d < best) best = d, bu = cu, bv = cv;
            }
            u = bu, v = bv;
          }
        }
        // Appended per split triangle rather than shared, since triangles on the two sides of a
        // seam need different coordinates for the same point.
        const uint32_t at = uv.GetCount();
        uv.Append(static_cast<float>(u));
        uv.Append(static_cast<float>(v));
        ti[3 * t + k1] = at;
        for (int j = 0; j < 3; ++j) ti.Append(j == k ? at : entries[j]);
      }
      // The edge index follows: t is now (x, m, c), t2 is (m, y, c).
      Remove(edges[Key(3 * x, 3 * y)], t);
      // The side from y to c now belongs to the second half. Without this change a later split of
      // that side would look in t, which no longer has it.
      auto& yc = edges[Key(3 * y, c)];
      std::replace(yc.begin(), yc.end(), t, t2);
      edges[Key(3 * x, 3 * m)].push_back(t);
      edges[Key(3 * m, c)].push_back(t);
      edges[Key(3 * m, 3 * y)].push_back(t2);
      edges[Key(c, 3 * m)].push_back(t2);
      // (c, x) stays with t.
      ++split;
    }
  }
  return split;
}

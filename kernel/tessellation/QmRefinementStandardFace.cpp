#include "tessellation/QmRefinementStandardFace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmFaceTriangleCorners.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNearestPointTree.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmRefinementContext.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/tessinside/TessellateFaceInside.h"
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"

namespace qmrefinement {
namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

std::pair<uint32_t, uint32_t> Ordered(uint32_t a, uint32_t b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

// One loop of the face as the cycle of its polyline points (pool float
// indexes, consecutive repeats dropped).
std::vector<std::vector<uint32_t>> LoopCycles(const qmdelaunay::RefinementFaceInput& input) {
  std::vector<std::vector<uint32_t>> cycles;
  for (const auto& loop : input.m_loops) {
    std::vector<uint32_t> cycle;
    for (const qmdelaunay::RefinementCoEdgeUse& use : loop) {
      const std::vector<uint32_t>& points = use.m_pEdge->m_points;
      const size_t n = points.size();
      for (size_t j = 0; j < n; ++j) {
        const uint32_t p = points[use.m_bForward ? j : n - 1 - j];
        if (cycle.empty() || cycle.back() != p) cycle.push_back(p);
      }
    }
    while (cycle.size() > 1 && cycle.front() == cycle.back()) cycle.pop_back();
    if (cycle.size() >= 2) cycles.push_back(std::move(cycle));
  }
  return cycles;
}

// Parameters on this face for the polyline points that have none yet
// (points another face's fallback put into a shared edge): projected onto
// the face's surface from between the nearest placed neighbours.
void PlaceUnplacedPoints(const qmdelaunay::RefinementFaceInput& input, QmNormalizedPoolOfPoints& pool, double scale) {
  auto placed = [](const QmgVector2d& uv) { return std::isfinite(uv.m_dX) && std::isfinite(uv.m_dY); };
  for (const auto& loop : input.m_loops)
    for (const qmdelaunay::RefinementCoEdgeUse& use : loop) {
      qmdelaunay::RefinementEdgeTessellation::Side* side = use.m_pEdge->FindSide(use.m_pKey);
      if (side == nullptr || side->m_pSurface == nullptr) continue;
      const size_t n = use.m_pEdge->m_points.size();
      if (side->m_uv.size() != n) side->m_uv.resize(n, QmgVector2d(std::nan(""), std::nan("")));
      for (size_t i = 0; i < n; ++i) {
        if (placed(side->m_uv[i])) continue;
        size_t before = i, after = i;
        while (before > 0 && !placed(side->m_uv[before - 1])) --before;
        while (after + 1 < n && !placed(side->m_uv[after + 1])) ++after;
        if (before == 0 && after + 1 == n) break;  // nothing placed to start from
        QmgVector2d guess = before > 0 ? side->m_uv[before - 1] : side->m_uv[after + 1];
        if (before > 0 && after + 1 < n) {
          const QmgVector2d a = side->m_uv[before - 1], b = side->m_uv[after + 1];
          const double w = double(i - before + 1) / double(after - before + 2);
          guess = QmgVector2d(a.m_dX + w * (b.m_dX - a.m_dX), a.m_dY + w * (b.m_dY - a.m_dY));
        }
        const float* f = pool.GetPointData(use.m_pEdge->m_points[i]);
        const QmgVector3d point = QmgVector3d(f[0], f[1], f[2]) * (1.0 / scale);
        const double precision = 1e-9;
        QmgSurfacePointResult result;
        uint8_t found = 0;
        side->m_uv[i] = guess;
        if (side->m_pSurface->ProjectPointLocal(nullptr, point, guess, &precision, 0, 0, &found, &result) == 0 && found)
          side->m_uv[i] = QmgVector2d(result.m_dU, result.m_dV);
      }
    }
}

}  // namespace

QmCstPtr<QmSolidFaceTessData> StandardFaceMesh(QmBrepData& body, QmShell& shell, uint32_t indexInShell,
                                               const qmdelaunay::RefinementFaceInput& input,
                                               QmNormalizedPoolOfPoints& pool, double chordHeight,
                                               double angleDegrees, void* edgePolylines,
                                               QmStandardFaceBoundary* boundary) {
  QmFace* face = indexInShell < shell.GetNumberOfFaces() ? shell.GetFace(indexInShell) : nullptr;
  if (face == nullptr) return {};
  QmGraphicParameters request;
  if (std::isfinite(chordHeight) && chordHeight > 0.0) request.m_dChordHeight = chordHeight;
  if (std::isfinite(angleDegrees) && angleDegrees > 0.0 && angleDegrees < 90.0) request.m_dAngle = angleDegrees;
  QmCstPtr<QmArrayOfTessData> local;
  if (ComputeLoneFaceTessellation(*face, shell, indexInShell, body, request, &local) != 0 || !local) return {};
  auto* tess = dynamic_cast<QmSolidFaceTessData*>(local->GetAt(0));
  if (tess == nullptr) return {};
  const double scale = input.m_dScale;
  QmStandardFaceBoundary handedBack;
  if (tess->m_aTriangles.GetCount() == 0 && tess->m_aStripLengths.GetCount() == 0) {
    // Interior points first (iso rows of the surface), so that a curved
    // face is not spanned by its boundary alone; without them (a failed
    // interior pass) the boundary is triangulated as it is.
    TessellateFaceInside(tess, *face->GetSurface(), request);
    if (auto* triangulate = BrepTessellators().triangulateFace) {
      const QmRefinementRetriangulationScope context(const_cast<qmdelaunay::RefinementFaceInput*>(&input),
                                                     edgePolylines, &pool, &handedBack.m_edges,
                                                     &handedBack.m_points);
      triangulate(*tess, *face, 0, scale, request.m_dChordHeight);
    }
  }
  if (boundary != nullptr) *boundary = handedBack;
  auto* sourcePool = dynamic_cast<QmNormalizedPoolOfPoints*>(tess->GetPoolOfPoints());
  if (sourcePool == nullptr || sourcePool->GetCoordinates() == nullptr) return {};
  std::vector<QmFaceTriangle> triangles = CollectFaceTriangles(*tess);
  if (triangles.empty()) return {};
  const uint32_t sourceFloats = sourcePool->GetNumberOfPoints() * 3;
  for (const QmFaceTriangle& t : triangles)
    for (const QmFaceVertex& v : t.m_aVertices)
      if (v.m_uiPoint % 3 != 0 || v.m_uiPoint >= sourceFloats) return {};

  PlaceUnplacedPoints(input, pool, scale);
  const float* source = sourcePool->GetCoordinates()->GetData();
  auto sourcePoint = [&](uint32_t i) {
    return QmgVector3d(source[i] * scale, source[i + 1] * scale, source[i + 2] * scale);
  };
  auto poolPoint = [&pool](uint32_t i) {
    const float* q = pool.GetCoordinates()->GetData() + i;
    return QmgVector3d(q[0], q[1], q[2]);
  };

  // The polyline segments of the face: for each pair of consecutive
  // points of an edge polyline, the edge; for each point its neighbours.
  std::map<std::pair<uint32_t, uint32_t>, qmdelaunay::RefinementEdgeTessellation*> segmentEdge;
  std::map<uint32_t, std::vector<uint32_t>> neighbours;
  for (const auto& loop : input.m_loops)
    for (const qmdelaunay::RefinementCoEdgeUse& use : loop) {
      const std::vector<uint32_t>& points = use.m_pEdge->m_points;
      for (size_t j = 0; j + 1 < points.size(); ++j) {
        const uint32_t a = points[j], b = points[j + 1];
        if (a == b) continue;
        // A segment two edges share (two edges between the same two
        // points) takes no points: which edge one belongs to is unknown.
        const auto [at, fresh] = segmentEdge.emplace(Ordered(a, b), use.m_pEdge);
        if (!fresh) {
          if (at->second != use.m_pEdge) at->second = nullptr;
          continue;
        }
        neighbours[a].push_back(b);
        neighbours[b].push_back(a);
      }
      if (points.size() == 1) neighbours.emplace(points[0], std::vector<uint32_t>());
    }

  // The outline points of the standard mesh: one that lies on a polyline
  // point is that point; one that lies along a polyline segment is put
  // into that segment (into the edge's polyline, where the neighbouring
  // faces find it) while the face may still split its boundary, else snaps
  // to the nearer end; one near no polyline point or segment, like the
  // interior points, joins the pool.
  std::set<std::pair<uint32_t, uint32_t>> directed;
  for (const QmFaceTriangle& t : triangles)
    for (int k = 0; k < 3; ++k) directed.emplace(t.m_aVertices[k].m_uiPoint, t.m_aVertices[(k + 1) % 3].m_uiPoint);
  std::set<uint32_t> outline;
  for (const auto& [a, b] : directed)
    if (directed.count({b, a}) == 0) outline.insert(a), outline.insert(b);
  std::vector<std::pair<QmgVector3d, uint32_t>> polylinePoints;
  polylinePoints.reserve(neighbours.size());
  for (const auto& [index, next] : neighbours) polylinePoints.emplace_back(poolPoint(index), index);
  const QmNearestPointTree nearest(std::move(polylinePoints));
  const double tolerance = input.m_dTolerance > 0.0 && std::isfinite(input.m_dTolerance) ? input.m_dTolerance : 1e-6;
  const double snap = 10.0 * tolerance * scale;
  // Points put into a segment (first, second as in segmentEdge): the new
  // pool point and its position along the segment from first to second.
  std::map<std::pair<uint32_t, uint32_t>, std::vector<std::pair<double, uint32_t>>> inserted;
  std::map<uint32_t, uint32_t> remap;
  // The outline points the re-triangulation matched to polyline points
  // are those points.
  const uint32_t poolFloats = pool.GetNumberOfPoints() * 3;
  for (const auto& [local, shared] : handedBack.m_points)
    if (outline.count(local) != 0 && shared % 3 == 0 && shared < poolFloats) remap.emplace(local, shared);
  for (const QmFaceTriangle& t : triangles)
    for (const QmFaceVertex& v : t.m_aVertices) {
      if (remap.count(v.m_uiPoint) != 0) continue;
      const QmgVector3d p = sourcePoint(v.m_uiPoint);
      uint32_t target = outline.count(v.m_uiPoint) != 0 ? nearest.Nearest(p) : kNone;
      if (target != kNone && !((p - poolPoint(target)).SquaredLength() <= snap * snap)) {
        // Along a segment at the nearest point: its foot inside, and no
        // farther from it than a quarter of its length.
        const QmgVector3d q = poolPoint(target);
        double best = std::numeric_limits<double>::infinity(), along = 0.0;
        double shortest = std::numeric_limits<double>::infinity();
        std::pair<uint32_t, uint32_t> key;
        for (const uint32_t r : neighbours[target]) {
          const QmgVector3d d = poolPoint(r) - q;
          const double l2 = d.SquaredLength();
          if (!(l2 > 0.0)) continue;
          shortest = std::min(shortest, l2);
          const double w = (p - q).Dot(d) / l2;
          const double off = (p - (q + d * w)).SquaredLength();
          if (w > 0.0 && w < 1.0 && off <= 0.0625 * l2 && off < best &&
              segmentEdge[Ordered(target, r)] != nullptr) {
            best = off;
            key = Ordered(target, r);
            along = key.first == target ? w : 1.0 - w;
          }
        }
        if (std::isfinite(best) && input.m_bSplitBoundary) {
          std::vector<std::pair<double, uint32_t>>& here = inserted[key];
          uint32_t same = kNone;  // a point already put there (the other side of a seam)
          for (const auto& [w, index] : here)
            if ((poolPoint(index) - p).SquaredLength() <= snap * snap) same = index;
          if (same == kNone) {
            same = pool.AddPoint(p);
            here.emplace_back(along, same);
          }
          target = same;
        } else if (!std::isfinite(best) && !((p - q).SquaredLength() <= 0.0625 * shortest)) {
          // Far from every polyline point and segment: not on an edge of
          // the face (a point of a collapsed side, next to a pole), so it
          // keeps its place.
          target = kNone;
        }
      }
      remap.emplace(v.m_uiPoint, target != kNone ? target : pool.AddPoint(p));
    }

  // The points put into segments go into their edges' polylines, with
  // this face's parameters (projected from between the segment's ends)
  // and unknown ones for the other faces, which place them when they are
  // triangulated again.
  std::map<qmdelaunay::RefinementEdgeTessellation*, std::map<std::pair<uint32_t, uint32_t>, std::vector<std::pair<double, uint32_t>>*>>
      byEdge;
  for (auto& [key, points] : inserted) {
    std::sort(points.begin(), points.end());
    byEdge[segmentEdge[key]][key] = &points;
  }
  std::set<const void*> mine;  // this face's sides
  for (const auto& loop : input.m_loops)
    for (const qmdelaunay::RefinementCoEdgeUse& use : loop) mine.insert(use.m_pKey);
  const QmgVector2d unknown(std::nan(""), std::nan(""));
  for (auto& [edge, segments] : byEdge) {
    // One pass over the polyline: each old point, then what goes into the
    // segment that follows it (once per segment).
    qmdelaunay::RefinementEdgeTessellation& line = *edge;
    const size_t n = line.m_points.size();
    qmdelaunay::RefinementEdgeTessellation grown;
    grown.m_sides = line.m_sides;
    for (auto& side : grown.m_sides) side.m_uv.clear();
    auto uvOf = [&](size_t side, size_t j) {
      return j < line.m_sides[side].m_uv.size() ? line.m_sides[side].m_uv[j] : unknown;
    };
    for (size_t j = 0; j < n; ++j) {
      grown.m_points.push_back(line.m_points[j]);
      grown.m_t.push_back(j < line.m_t.size() ? line.m_t[j] : std::nan(""));
      grown.m_newPoint.push_back(j < line.m_newPoint.size() ? line.m_newPoint[j] : 0);
      for (size_t k = 0; k < grown.m_sides.size(); ++k) grown.m_sides[k].m_uv.push_back(uvOf(k, j));
      if (j + 1 == n) break;
      const auto found = segments.find(Ordered(line.m_points[j], line.m_points[j + 1]));
      if (found == segments.end()) continue;
      std::vector<std::pair<double, uint32_t>> points = *found->second;
      segments.erase(found);
      const bool ascending = line.m_points[j] == Ordered(line.m_points[j], line.m_points[j + 1]).first;
      if (!ascending) std::reverse(points.begin(), points.end());
      for (const auto& [along, index] : points) {
        grown.m_points.push_back(index);
        grown.m_t.push_back(std::nan(""));
        grown.m_newPoint.push_back(1);
        const double w = ascending ? along : 1.0 - along;
        for (size_t k = 0; k < grown.m_sides.size(); ++k) {
          // This face's parameters from between the segment's ends; the
          // other faces place the point when they are triangulated again.
          const qmdelaunay::RefinementEdgeTessellation::Side& side = line.m_sides[k];
          QmgVector2d uv = unknown;
          const QmgVector2d a = uvOf(k, j), b = uvOf(k, j + 1);
          const QmgVector2d guess(a.m_dX + w * (b.m_dX - a.m_dX), a.m_dY + w * (b.m_dY - a.m_dY));
          if (mine.count(side.m_pKey) != 0 && side.m_pSurface != nullptr && std::isfinite(guess.m_dX) &&
              std::isfinite(guess.m_dY)) {
            const double precision = 1e-9;
            QmgSurfacePointResult result;
            uint8_t placed = 0;
            uv = guess;
            if (side.m_pSurface->ProjectPointLocal(nullptr, poolPoint(index) * (1.0 / scale), guess, &precision, 0, 0,
                                                   &placed, &result) == 0 &&
                placed)
              uv = QmgVector2d(result.m_dU, result.m_dV);
          }
          grown.m_sides[k].m_uv.push_back(uv);
        }
      }
    }
    line.m_points.swap(grown.m_points);
    line.m_t.swap(grown.m_t);
    line.m_newPoint.swap(grown.m_newPoint);
    line.m_sides.swap(grown.m_sides);
    line.m_uiModifiedBy = input.m_uiRun;
  }

  // The polyline points of the face: where each stands in its loop.
  const std::vector<std::vector<uint32_t>> cycles = LoopCycles(input);
  // A point may stand several times in a loop (the vertex of a closed
  // edge, the points of a seam, which the loop runs along twice).
  std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> placeOf;  // pool index -> (loop, position)s
  for (uint32_t l = 0; l < cycles.size(); ++l)
    for (uint32_t i = 0; i < cycles[l].size(); ++i) placeOf[cycles[l][i]].emplace_back(l, i);

  // The triangles on the shared pool and normals; those whose corners
  // snapped together are dropped.
  QmTArray<float>& normals = pool.m_oNormalizedCoordinates;
  const uint32_t normalShift = normals.GetCount();
  const QmTArray<float>& sourceNormals = sourcePool->m_oNormalizedCoordinates;
  for (uint32_t i = 0; i < sourceNormals.GetCount(); ++i) normals.Append(sourceNormals[i]);
  std::vector<QmFaceTriangle> moved;
  for (QmFaceTriangle t : triangles) {
    for (QmFaceVertex& v : t.m_aVertices) {
      v.m_uiPoint = remap[v.m_uiPoint];
      v.m_uiNormal = v.m_uiNormal + 2 < sourceNormals.GetCount() ? v.m_uiNormal + normalShift : kNone;
    }
    const uint32_t a = t.m_aVertices[0].m_uiPoint, b = t.m_aVertices[1].m_uiPoint, c = t.m_aVertices[2].m_uiPoint;
    if (a != b && b != c && c != a) moved.push_back(t);
  }

  // Outline segments that skip polyline points become fans over them.
  directed.clear();
  for (const QmFaceTriangle& t : moved)
    for (int k = 0; k < 3; ++k) directed.emplace(t.m_aVertices[k].m_uiPoint, t.m_aVertices[(k + 1) % 3].m_uiPoint);
  std::set<std::pair<uint32_t, uint32_t>> outlineEdges;
  for (const auto& [a, b] : directed)
    if (directed.count({b, a}) == 0) outlineEdges.emplace(a, b);
  auto skipped = [&](uint32_t a, uint32_t b, std::vector<uint32_t>& between) {
    between.clear();
    if (outlineEdges.count({a, b}) == 0) return false;
    const auto pa = placeOf.find(a), pb = placeOf.find(b);
    if (pa == placeOf.end() || pb == placeOf.end()) return false;
    // The closest pair of their places in one loop, the shorter way round:
    // adjacent somewhere means nothing is skipped.
    size_t bestSteps = std::numeric_limits<size_t>::max(), from = 0;
    uint32_t loop = 0;
    bool ahead = true;
    for (const auto& [la, ia] : pa->second)
      for (const auto& [lb, ib] : pb->second) {
        if (la != lb) continue;
        const size_t n = cycles[la].size();
        const size_t forward = (ib + n - ia) % n;
        const size_t steps = std::min(forward, n - forward);
        if (steps < bestSteps) bestSteps = steps, from = ia, loop = la, ahead = forward <= n - forward;
      }
    if (bestSteps == std::numeric_limits<size_t>::max() || bestSteps <= 1) return false;
    const std::vector<uint32_t>& cycle = cycles[loop];
    const size_t n = cycle.size();
    for (size_t s = 1; s < bestSteps; ++s) between.push_back(cycle[(from + (ahead ? s : n - s)) % n]);
    // The skipped points follow the segment (an edge's points between two
    // of its chord's ends), never a stretch of the loop far from it.
    const float* q = pool.GetCoordinates()->GetData();
    auto at = [q](uint32_t i) { return QmgVector3d(q[i], q[i + 1], q[i + 2]); };
    double path = 0.0;
    uint32_t previous = a;
    for (const uint32_t p : between) path += std::sqrt((at(p) - at(previous)).SquaredLength()), previous = p;
    path += std::sqrt((at(b) - at(previous)).SquaredLength());
    if (!(path <= 2.0 * std::sqrt((at(b) - at(a)).SquaredLength()))) {
      between.clear();
      return false;
    }
    return true;
  };
  std::vector<QmFaceTriangle> done;
  std::vector<QmFaceTriangle> work(moved.rbegin(), moved.rend());
  std::vector<uint32_t> between;
  while (!work.empty()) {
    const QmFaceTriangle t = work.back();
    work.pop_back();
    int k = 0;
    while (k < 3 && !skipped(t.m_aVertices[k].m_uiPoint, t.m_aVertices[(k + 1) % 3].m_uiPoint, between)) ++k;
    if (k == 3) {
      done.push_back(t);
      continue;
    }
    const QmFaceVertex a = t.m_aVertices[k], b = t.m_aVertices[(k + 1) % 3], r = t.m_aVertices[(k + 2) % 3];
    QmFaceVertex previous = a;
    for (size_t i = 0; i <= between.size(); ++i) {
      const QmFaceVertex next = i < between.size() ? QmFaceVertex{between[i], a.m_uiNormal} : b;
      QmFaceTriangle fan;
      fan.m_aVertices[0] = previous;
      fan.m_aVertices[1] = next;
      fan.m_aVertices[2] = r;
      // The first and last keep an edge of the triangle that may need a
      // fan of its own; the middle ones are done.
      if (i == 0 || i == between.size()) work.push_back(fan);
      else done.push_back(fan);
      previous = next;
    }
  }
  if (done.empty()) return {};

  QmCstPtr<QmSolidFaceTessData> out(
      new QmSolidFaceTessData(&pool, 1, QmSolidFaceTessData::kNoStyle, QmSolidFaceTessData::kNoStyle));
  for (QmFaceTriangle t : done) {
    uint32_t own = kNone;  // the triangle's normal, for corners without one
    for (QmFaceVertex& v : t.m_aVertices) {
      if (v.m_uiNormal != kNone) continue;
      if (own == kNone) {
        const float* q = pool.GetCoordinates()->GetData();
        auto at = [&](int k) {
          const uint32_t i = t.m_aVertices[k].m_uiPoint;
          return QmgVector3d(q[i], q[i + 1], q[i + 2]);
        };
        QmgVector3d n = (at(1) - at(0)).Cross(at(2) - at(0));
        const double length = std::sqrt(n.SquaredLength());
        if (length > 0.0) n = n * (1.0 / length);
        own = normals.GetCount();
        normals.Append(static_cast<float>(n.m_dX));
        normals.Append(static_cast<float>(n.m_dY));
        normals.Append(static_cast<float>(n.m_dZ));
      }
      v.m_uiNormal = own;
    }
    out->m_aTriangles.Append(t);
  }
  return out;
}

}  // namespace qmrefinement

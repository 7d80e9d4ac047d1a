#include "tessellation/QmRefinementStandardFace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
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

// The triangles of a face tessellation, strips unrolled (every other strip
// triangle reversed so that all keep the strip's sense).
std::vector<QmFaceTriangle> AllTriangles(const QmSolidFaceTessData& tess) {
  std::vector<QmFaceTriangle> out(tess.m_aTriangles.GetData(), tess.m_aTriangles.GetData() + tess.m_aTriangles.GetCount());
  uint32_t start = 0;
  const uint32_t total = tess.m_aStripVertices.GetCount();
  for (uint32_t s = 0; s < tess.m_aStripLengths.GetCount(); ++s) {
    const uint32_t length = tess.m_aStripLengths[s];
    if (length > total - start) break;
    for (uint32_t k = 0; k + 2 < length; ++k) {
      const QmFaceVertex* v = tess.m_aStripVertices.GetData() + start + k;
      QmFaceTriangle t;
      t.m_aVertices[0] = v[0];
      t.m_aVertices[1] = (k % 2 == 0) ? v[1] : v[2];
      t.m_aVertices[2] = (k % 2 == 0) ? v[2] : v[1];
      out.push_back(t);
    }
    start += length;
  }
  return out;
}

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

}  // namespace

QmCstPtr<QmSolidFaceTessData> StandardFaceMesh(QmBrepData& body, QmShell& shell, uint32_t indexInShell,
                                               const qmdelaunay::RefinementFaceInput& input,
                                               QmNormalizedPoolOfPoints& pool, double chordHeight,
                                               double angleDegrees, void* edgePolylines) {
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
  if (tess->m_aTriangles.GetCount() == 0 && tess->m_aStripLengths.GetCount() == 0) {
    // Interior points first (iso rows of the surface), so that a curved
    // face is not spanned by its boundary alone; without them (a failed
    // interior pass) the boundary is triangulated as it is.
    TessellateFaceInside(tess, *face->GetSurface(), request);
    if (auto* triangulate = BrepTessellators().triangulateFace) {
      std::unordered_map<const void*, qmdelaunay::RefinementEdgeTessellation> retriangulated;
      std::unordered_map<uint32_t, uint32_t> shared;
      const QmRefinementRetriangulationScope context(const_cast<qmdelaunay::RefinementFaceInput*>(&input),
                                                     edgePolylines, &pool, &retriangulated, &shared);
      triangulate(*tess, *face, 0, scale, request.m_dChordHeight);
    }
  }
  auto* sourcePool = dynamic_cast<QmNormalizedPoolOfPoints*>(tess->GetPoolOfPoints());
  if (sourcePool == nullptr || sourcePool->GetCoordinates() == nullptr) return {};
  std::vector<QmFaceTriangle> triangles = AllTriangles(*tess);
  if (triangles.empty()) return {};
  const uint32_t sourceFloats = sourcePool->GetNumberOfPoints() * 3;
  for (const QmFaceTriangle& t : triangles)
    for (const QmFaceVertex& v : t.m_aVertices)
      if (v.m_uiPoint % 3 != 0 || v.m_uiPoint >= sourceFloats) return {};

  // The polyline points of the face: where each stands in its loop.
  const std::vector<std::vector<uint32_t>> cycles = LoopCycles(input);
  // A point may stand several times in a loop (the vertex of a closed
  // edge, the points of a seam, which the loop runs along twice).
  std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> placeOf;  // pool index -> (loop, position)s
  for (uint32_t l = 0; l < cycles.size(); ++l)
    for (uint32_t i = 0; i < cycles[l].size(); ++i) placeOf[cycles[l][i]].emplace_back(l, i);
  const float* shared = pool.GetCoordinates()->GetData();
  const float* source = sourcePool->GetCoordinates()->GetData();
  auto sourcePoint = [&](uint32_t i) {
    return QmgVector3d(source[i] * scale, source[i + 1] * scale, source[i + 2] * scale);
  };

  // The outline points of the standard mesh snap to the nearest polyline
  // point; the other points join the pool.
  std::set<std::pair<uint32_t, uint32_t>> directed;
  for (const QmFaceTriangle& t : triangles)
    for (int k = 0; k < 3; ++k) directed.emplace(t.m_aVertices[k].m_uiPoint, t.m_aVertices[(k + 1) % 3].m_uiPoint);
  std::set<uint32_t> outline;
  for (const auto& [a, b] : directed)
    if (directed.count({b, a}) == 0) outline.insert(a), outline.insert(b);
  std::vector<std::pair<QmgVector3d, uint32_t>> polylinePoints;
  polylinePoints.reserve(placeOf.size());
  for (const auto& [index, place] : placeOf)
    polylinePoints.emplace_back(QmgVector3d(shared[index], shared[index + 1], shared[index + 2]), index);
  const QmNearestPointTree nearest(std::move(polylinePoints));
  std::map<uint32_t, uint32_t> remap;
  for (const QmFaceTriangle& t : triangles)
    for (const QmFaceVertex& v : t.m_aVertices) {
      if (remap.count(v.m_uiPoint) != 0) continue;
      const QmgVector3d p = sourcePoint(v.m_uiPoint);
      const uint32_t target = outline.count(v.m_uiPoint) != 0 ? nearest.Nearest(p) : kNone;
      remap.emplace(v.m_uiPoint, target != kNone ? target : pool.AddPoint(p));
    }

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

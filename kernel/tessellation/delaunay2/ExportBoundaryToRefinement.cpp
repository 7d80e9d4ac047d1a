#include "tessellation/delaunay2/ExportBoundaryToRefinement.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"

namespace qmdelaunay {
namespace {

constexpr char16_t kSource[] = u"tessellation/delaunay2/ExportBoundaryToRefinement";

constexpr QmKGeomUnitTrace<int> Traced{kSource};

double SquaredDistance(const DelaunayVertex* v, const float* p) {
  const double dx = v->x - p[0], dy = v->y - p[1], dz = v->z - p[2];
  return dx * dx + dy * dy + dz * dz;
}

// The constraint pieces of the mesh, by vertex: the other end of each.
using ConstraintAdjacency = std::unordered_map<const DelaunayVertex*, std::vector<DelaunayVertex*>>;

ConstraintAdjacency CollectConstraintPieces(DelaunayMesh& mesh) {
  ConstraintAdjacency out;
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    for (int o = 0; o < 3; ++o) {
      const OrientedTriangle ot{t, o};
      if (DelaunayMesh::SegmentOf(ot) == nullptr) continue;
      DelaunayVertex* a = DelaunayMesh::Org(ot);
      DelaunayVertex* b = DelaunayMesh::Dest(ot);
      // Each piece is seen from both of its triangles (once on the hull):
      // keep one entry per direction.
      std::vector<DelaunayVertex*>& fromA = out[a];
      if (std::find(fromA.begin(), fromA.end(), b) == fromA.end()) fromA.push_back(b);
      std::vector<DelaunayVertex*>& fromB = out[b];
      if (std::find(fromB.begin(), fromB.end(), a) == fromB.end()) fromB.push_back(a);
    }
  });
  return out;
}

// The vertices strictly between from and to along the constraint pieces
// that join them, walking from each vertex to the piece that heads most
// nearly towards `to` in the parameter plane. Empty when from and to are
// one piece apart or no walk reaches `to` within the number of pieces.
std::vector<DelaunayVertex*> CollectSegmentPath(const ConstraintAdjacency& pieces, DelaunayVertex* from,
                                                DelaunayVertex* to) {
  std::vector<DelaunayVertex*> path;
  const DelaunayVertex* previous = nullptr;
  DelaunayVertex* at = from;
  const size_t limit = pieces.size() + 1;
  while (at != to) {
    const auto it = pieces.find(at);
    if (it == pieces.end() || path.size() > limit) return {};
    DelaunayVertex* best = nullptr;
    double bestCosine = 0.0;  // only steps that come nearer
    const double tu = to->u - at->u, tv = to->v - at->v;
    const double tl = std::sqrt(tu * tu + tv * tv);
    for (DelaunayVertex* next : it->second) {
      if (next == previous) continue;
      if (next == to) {
        best = next;
        break;
      }
      const double nu = next->u - at->u, nv = next->v - at->v;
      const double nl = std::sqrt(nu * nu + nv * nv);
      if (!(nl > 0.0) || !(tl > 0.0) || !(nl < tl)) continue;
      const double cosine = (nu * tu + nv * tv) / (nl * tl);
      if (cosine > bestCosine) {
        bestCosine = cosine;
        best = next;
      }
    }
    if (best == nullptr) return {};
    if (best != to) path.push_back(best);
    previous = at;
    at = best;
  }
  return path;
}

// The first loop vertex within the distance of p, from the cursor on
// (wrapping once); the cursor is left on it. False when none is.
bool FindLoopVertexAt(const std::vector<DelaunayVertex*>& loop, const float* p, double distance2, size_t& cursor) {
  const size_t n = loop.size();
  for (size_t k = 0; k < n; ++k) {
    const size_t at = (cursor + k) % n;
    if (loop[at] != nullptr && SquaredDistance(loop[at], p) < distance2) {
      cursor = at;
      return true;
    }
  }
  return false;
}

bool ProjectOnto(const QmgSurface& surface, const QmgVector3d& point, const QmgVector2d& hint, QmgVector2d& uv,
                 uint32_t& status) {
  const double tolerance = 5e-9;
  QmgSurfacePointResult result;
  uint8_t found = 0;
  status = 0;
  if (std::isfinite(hint.m_dX) && std::isfinite(hint.m_dY) &&
      surface.ProjectPointLocal(nullptr, point, hint, &tolerance, 0, 0, &found, &result) == 0 && found) {
    uv = QmgVector2d(result.m_dU, result.m_dV);
    return true;
  }
  QmgArray<QmgSurfacePointResult> all;
  status = surface.ProjectPoint(point, true, nullptr, &tolerance, 0, &all);
  if (status != 0 || all.Count() == 0) return false;
  uv = QmgVector2d(all[0].m_dU, all[0].m_dV);
  return true;
}

}  // namespace

int ExportBoundaryToRefinement(DelaunayMesh& mesh, const std::vector<DelaunayVertex*>& loopVertices,
                               const RefinementFaceInput& face, const float* poolPoints, uint32_t poolFloats,
                               double matchDistance, RefinementBoundaryExport& out) {
  if (poolPoints == nullptr || loopVertices.empty()) return Traced(200, __LINE__);
  const ConstraintAdjacency pieces = CollectConstraintPieces(mesh);
  const double distance2 = matchDistance * matchDistance;
  const double scale = face.m_dScale > 0.0 ? face.m_dScale : 1.0;
  const double su = mesh.stScaleU != 0.0 ? mesh.stScaleU : 1.0, sv = mesh.stScaleV != 0.0 ? mesh.stScaleV : 1.0;
  size_t cursor = 0;
  for (const std::vector<RefinementCoEdgeUse>& loop : face.m_loops) {
    for (const RefinementCoEdgeUse& use : loop) {
      const RefinementEdgeTessellation* edge = use.m_pEdge;
      if (edge == nullptr) return Traced(200, __LINE__);
      const uint32_t count = static_cast<uint32_t>(edge->m_points.size());
      const RefinementEdgeTessellation::Side* first = edge->m_sides.size() > 0 ? &edge->m_sides[0] : nullptr;
      const RefinementEdgeTessellation::Side* second = edge->m_sides.size() > 1 ? &edge->m_sides[1] : nullptr;
      if (first != nullptr && first->m_uv.size() != count) first = nullptr;
      if (second != nullptr && second->m_uv.size() != count) second = nullptr;
      // This face's side gets the triangulation's parameters; the other
      // one the projection onto its surface.
      const bool thisIsFirst = first != nullptr && first->m_pKey == use.m_pKey;
      const RefinementEdgeTessellation::Side* other = thisIsFirst ? second : first;

      RefinementBoundaryPolyline record;
      std::vector<const DelaunayVertex*> vertices;  // beside record.m_points
      DelaunayVertex* previous = nullptr;
      for (uint32_t step = 0; step < count; ++step) {
        const uint32_t j = use.m_bForward ? step : count - 1 - step;
        const uint32_t index = edge->m_points[j];
        if (index % 3 != 0 || poolFloats < 3 || index > poolFloats - 3) return Traced(200, __LINE__);
        const float* p = poolPoints + index;
        if (!FindLoopVertexAt(loopVertices, p, distance2, cursor)) return Traced(-1, __LINE__);
        DelaunayVertex* matched = loopVertices[cursor];
        if (previous != nullptr && previous != matched) {
          for (DelaunayVertex* inserted : CollectSegmentPath(pieces, previous, matched)) {
            record.m_points.push_back(inserted->m_pointIndex);
            vertices.push_back(inserted);
            record.m_inserted.push_back(1);
            const QmgVector2d own(inserted->u / su, inserted->v / sv);
            if (first != nullptr) record.m_firstSide.push_back(thisIsFirst ? own : QmgVector2d(NAN, NAN));
            if (second != nullptr) record.m_secondSide.push_back(thisIsFirst ? QmgVector2d(NAN, NAN) : own);
          }
        }
        record.m_points.push_back(matched->m_pointIndex);
        vertices.push_back(matched);
        record.m_inserted.push_back(0);
        if (first != nullptr) record.m_firstSide.push_back(first->m_uv[j]);
        if (second != nullptr) record.m_secondSide.push_back(second->m_uv[j]);
        out.m_pointMap[matched->m_pointIndex] = index;
        previous = matched;
      }
      // Walked against the edge: put the record in the edge's own order.
      if (!use.m_bForward) {
        std::reverse(record.m_points.begin(), record.m_points.end());
        std::reverse(vertices.begin(), vertices.end());
        std::reverse(record.m_inserted.begin(), record.m_inserted.end());
        std::reverse(record.m_firstSide.begin(), record.m_firstSide.end());
        std::reverse(record.m_secondSide.begin(), record.m_secondSide.end());
      }
      // The other side of every inserted vertex: its point projected onto
      // that side's surface, from the neighbouring kept point's parameters.
      std::vector<QmgVector2d>* otherUV =
          other == nullptr ? nullptr : (other == first ? &record.m_firstSide : &record.m_secondSide);
      for (size_t k = 0; otherUV != nullptr && other->m_pSurface != nullptr && k < record.m_points.size(); ++k) {
        if (record.m_inserted[k] == 0) continue;
        const DelaunayVertex* v = vertices[k];
        const QmgVector3d point(v->x / scale, v->y / scale, v->z / scale);
        const QmgVector2d hint = k > 0 ? (*otherUV)[k - 1] : QmgVector2d(NAN, NAN);
        QmgVector2d uv;
        uint32_t status = 0;
        if (!ProjectOnto(*other->m_pSurface, point, hint, uv, status)) return Traced(status != 0 ? int(status) : -1, __LINE__);
        (*otherUV)[k] = uv;
      }
      out.m_edges[edge] = std::move(record);
    }
  }
  return 0;
}

}  // namespace qmdelaunay

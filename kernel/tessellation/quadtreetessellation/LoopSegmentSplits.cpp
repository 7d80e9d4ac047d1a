#include "tessellation/quadtreetessellation/LoopSegmentSplits.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_set>

#include "qmkgeom/QmKGeomTrace.h"
#include "topology/KernelTopologyInterfaces.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace kernel::tessellation::quadtreetessellation {

using Kernel::Topology::ICoEdge;
using Kernel::Topology::IEdge;

namespace {
constexpr char16_t kSource[] = u"tessellation/quadtreetessellation/loop_segment_splits";

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

bool Same(const QmgVector3d& a, const QmgVector3d& b) {
  return a.m_dX == b.m_dX && a.m_dY == b.m_dY && a.m_dZ == b.m_dZ;
}

// Into how many pieces a loop segment is cut whose triangle lies the
// deviation from the surface: the sag of a chord goes with its length
// squared, so pieces shorter by the root of the ratio to the chord height
// (one more for the strip beside it), and none shorter than the shortest
// edge the refinement makes.
int PiecesOf(double deviation, double chordHeight, double length) {
  const double shortest = std::max(0.01 * chordHeight, 1e-5);
  const double wanted = std::ceil(std::sqrt(deviation / chordHeight)) + 1.0;
  const double most = std::floor(length / (2.0 * shortest));
  const double pieces = std::min({wanted, most, 8.0});
  return pieces >= 2.0 ? static_cast<int>(pieces) : 0;
}
}  // namespace

std::vector<const IEdge*> FaceEdges(const QmFace& face, const EdgeTessellationMap& records) {
  // In the order the loops first meet them; the edges already taken are
  // looked up in a set, as a face may have thousands.
  std::vector<const IEdge*> out;
  std::unordered_set<const IEdge*> taken;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr) continue;
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
      const ICoEdge* coEdge = loop->GetCoEdge(c);
      const IEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
      if (edge != nullptr && records.count(edge) != 0 && taken.insert(edge).second) out.push_back(edge);
    }
  }
  return out;
}


int32_t MeshFace(const QmFace& face, uint8_t orientation, const QuadTreeTessellationParameters& parameters,
                 EdgeTessellationMap& records, bool halveCells, FaceMesh& out) {
  out = FaceMesh();
  FaceTessellator tessellator(parameters);
  tessellator.halveCellsUnderTrianglesBeyond = halveCells;
  if (const int32_t s = tessellator.Prepare(face, orientation, records); s != 0) return Traced(s, __LINE__);
  FaceTriangles triangles;
  if (tessellator.Tessellate(triangles) != 0 || triangles.empty()) return 0;
  out.meshed = true;
  out.deviation = tessellator.largestDeviation;
  const PoolOfEvaluatedSurfacePoint& pool = tessellator.pointPool;
  if (out.deviation > parameters.chordHeight) {
    std::vector<FaceTessellator::LoopSide> sides;
    // Without the sides the mesh stays as it is.
    if (tessellator.LoopSidesBeyondChord(triangles, sides) == 0)
      for (const FaceTessellator::LoopSide& side : sides)
        out.beyond.push_back(FaceMesh::Side{pool[side.a].point, pool[side.b].point, side.deviation});
  }
  // The used points renumbered in the pool's order; a corner on a point
  // not counted as used keeps no number, so that the writing refuses it
  // as it would a point left unselected.
  std::vector<uint32_t> numbers(pool.Size(), FaceMesh::kNoVertex);
  uint32_t used = 0;
  for (uint32_t p = 0; p < pool.Size(); ++p) used += pool.GetUsedPoints().Get(p) ? 1 : 0;
  out.vertices.reserve(used);
  for (uint32_t p = 0; p < pool.Size(); ++p)
    if (pool.GetUsedPoints().Get(p)) {
      numbers[p] = static_cast<uint32_t>(out.vertices.size());
      out.vertices.push_back(FaceMesh::Vertex{pool[p].point, pool[p].normal});
    }
  out.triangles.resize(triangles.size());
  for (size_t t = 0; t < triangles.size(); ++t) {
    FaceMesh::Triangle& kept = out.triangles[t];
    kept.face = triangles[t].GetFaceIndex();
    kept.number = triangles[t].GetTriangleIndex();
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t p = triangles[t].GetPointIndex(k);
      kept.corners[k] = p < numbers.size() ? numbers[p] : FaceMesh::kNoVertex;
    }
  }
  return 0;
}

void ExpandFaceMesh(const FaceMesh& mesh, QmKernel::Tessellation::TessDataMesh& vertices, FaceTriangles& triangles) {
  vertices.m_aVertices.resize(mesh.vertices.size());
  vertices.m_aSelection.clear();
  for (size_t v = 0; v < mesh.vertices.size(); ++v) {
    vertices.m_aVertices[v] = QmKernel::Tessellation::TessDataMeshVertex();
    vertices.m_aVertices[v].m_oPoint = mesh.vertices[v].point;
    vertices.m_aVertices[v].m_oNormal = mesh.vertices[v].normal;
  }
  triangles.clear();
  triangles.reserve(mesh.triangles.size());
  for (const FaceMesh::Triangle& t : mesh.triangles)
    triangles.emplace_back(t.face, t.number, t.corners[0], t.corners[1], t.corners[2]);
}

void SplitLoopSegments(const QmTArray<QmFace*>& faces, const QmTArray<uint8_t>& orientations,
                       const QuadTreeTessellationParameters& parameters, EdgeTessellationMap& base,
                       EdgeTessellationMap& records, const EdgeFaceMap& edgeFaces, std::vector<FaceMesh>& meshes) {
  const double chord = parameters.chordHeight;
  if (!(chord > 0.0) || !std::isfinite(chord) || meshes.size() != faces.GetCount()) return;
  // What a round changed, to be undone: the edges as they were, the
  // faces' meshes as they were.
  struct Round {
    std::vector<std::pair<const IEdge*, EdgeTessellation>> edges;
    std::vector<std::pair<uint32_t, FaceMesh>> meshes;
  };
  std::vector<Round> rounds;
  const auto undo = [&](Round& round) {
    for (auto& [edge, record] : round.edges) base.at(edge) = std::move(record);
    for (auto it = round.meshes.rbegin(); it != round.meshes.rend(); ++it) meshes[it->first] = std::move(it->second);
  };
  // The state of the meshes: the farthest beyond the chord height, then
  // the sum of how far each face lies beyond it.
  const auto measure = [&] {
    std::pair<double, double> m(0.0, 0.0);
    for (const FaceMesh& mesh : meshes)
      if (mesh.meshed && mesh.deviation > chord) {
        m.first = std::max(m.first, mesh.deviation - chord);
        m.second += mesh.deviation - chord;
      }
    return m;
  };
  std::pair<double, double> best = measure();
  size_t bestRounds = 0;
  for (int r = 0; r < kLoopSplitRounds && best.first > 0.0; ++r) {
    // The segments to cut, by edge (in the order the faces meet them).
    std::vector<const IEdge*> order;
    std::map<const IEdge*, std::map<size_t, int>> cuts;
    for (uint32_t i = 0; i < faces.GetCount(); ++i) {
      const FaceMesh& mesh = meshes[i];
      if (!mesh.meshed || mesh.beyond.empty() || faces[i] == nullptr) continue;
      const std::vector<const IEdge*> edges = FaceEdges(*faces[i], base);
      for (const FaceMesh::Side& side : mesh.beyond) {
        for (const IEdge* edge : edges) {
          const std::vector<QmgVector3d>& points = base.at(edge).points;
          size_t at = points.size();
          for (size_t k = 0; k + 1 < points.size() && at == points.size(); ++k)
            if ((Same(points[k], side.a) && Same(points[k + 1], side.b)) ||
                (Same(points[k], side.b) && Same(points[k + 1], side.a)))
              at = k;
          if (at == points.size()) continue;
          const int pieces = PiecesOf(side.deviation, chord, std::sqrt((side.b - side.a).SquaredLength()));
          if (pieces < 2) break;
          if (cuts.count(edge) == 0) order.push_back(edge);
          int& kept = cuts[edge][at];
          kept = std::max(kept, pieces);
          break;
        }
      }
    }
    if (order.empty()) break;
    Round& round = rounds.emplace_back();
    std::set<uint32_t> again;
    for (const IEdge* edge : order) {
      std::vector<EdgeTessellation::SegmentSplit> splits;
      for (const auto& [first, pieces] : cuts[edge]) splits.push_back({first, pieces});
      EdgeTessellation kept = base.at(edge);
      if (base.at(edge).SplitSegments(*edge, splits) != 0) {
        base.at(edge) = std::move(kept);
        continue;
      }
      round.edges.emplace_back(edge, std::move(kept));
      if (const auto it = edgeFaces.find(edge); it != edgeFaces.end()) again.insert(it->second.begin(), it->second.end());
    }
    // The faces along the edges cut meshed again, each over its edges as
    // base holds them. A face that fails where it met before undoes the
    // round and ends the rounds.
    bool failed = round.edges.empty();
    for (const uint32_t i : again) {
      if (faces[i] == nullptr || failed) continue;
      for (const IEdge* edge : FaceEdges(*faces[i], base)) records[edge] = base.at(edge);
      FaceMesh made;
      const uint8_t orientation = i < orientations.GetCount() ? orientations[i] : 1;
      const int32_t s = MeshFace(*faces[i], orientation, parameters, records, false, made);
      failed = s != 0 || (meshes[i].meshed && !made.meshed);
      round.meshes.emplace_back(i, std::move(meshes[i]));
      meshes[i] = std::move(made);
    }
    if (failed) {
      undo(round);
      rounds.pop_back();
      break;
    }
    const std::pair<double, double> now = measure();
    if (now < best) best = now, bestRounds = rounds.size();
  }
  // The rounds after the best state undone, the last first.
  while (rounds.size() > bestRounds) {
    undo(rounds.back());
    rounds.pop_back();
  }
  // What is left beyond the chord height met with cells halved under it.
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    if (faces[i] == nullptr || !meshes[i].meshed || !(meshes[i].deviation > chord)) continue;
    for (const IEdge* edge : FaceEdges(*faces[i], base)) records[edge] = base.at(edge);
    FaceMesh made;
    const uint8_t orientation = i < orientations.GetCount() ? orientations[i] : 1;
    if (MeshFace(*faces[i], orientation, parameters, records, true, made) == 0 && made.meshed &&
        made.deviation < meshes[i].deviation)
      meshes[i] = std::move(made);
  }
}

}  // namespace kernel::tessellation::quadtreetessellation

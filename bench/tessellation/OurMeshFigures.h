#pragma once
// Our side of a mesh comparison: the models meshed by one method of the
// B-rep tessellation at a linear deflection and angle, and the largest
// deviation of the meshes, measured as the peers measure theirs (the
// mesh benchmark and the real-parts benchmark share them), and the edges
// whose wires differ between their faces.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/QmCstPtr.h"
#include "representation/QmBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tessellation/QmTessDeviation.h"
#include "tessellation/tessellation_helper/QmItemTreeTessellation.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "qmkgeom/QmgCurve.h"

namespace meshfigures {

struct OurMesh {
  uint32_t status = 0;
  uint64_t triangles = 0;
};

// Each model meshed again by the method (0 standard, 1 iterative, 2
// quadtree); the first failing status is kept.
inline OurMesh Tessellate(const std::vector<QmCstPtr<QmBrepModel>>& models, uint32_t method, double deflection,
                          double angleDegrees) {
  OurMesh out;
  QmTessHelperParameters p;
  p.m_oParameters.m_dChordHeight = deflection;
  p.m_oParameters.m_dAngle = angleDegrees;
  p.m_uiMethod = method;
  for (const QmCstPtr<QmBrepModel>& model : models) {
    const uint32_t status = TessellateBrepModelItem(*model, p);
    if (status != 0 && out.status == 0) out.status = status;
    if (const auto* t = static_cast<const Qm3DTessData*>(model->GetTessellation())) out.triangles += t->GetNumberOfTriangles();
  }
  return out;
}

// The largest distance of a triangle centre or edge midpoint to the surface
// of its face, by the kernel's deviation measure (face records in the order
// of the body's faces; the nearest of all faces' surfaces when the counts
// differ, as the peers measure); -1 for a record that cannot be measured.
inline double LargestDeviation(const std::vector<QmCstPtr<QmBrepModel>>& models) {
  double largest = 0.0;
  for (const QmCstPtr<QmBrepModel>& model : models) {
    const auto* t = static_cast<const Qm3DTessData*>(model->GetTessellation());
    if (t == nullptr || model->GetBrepData() == nullptr) continue;
    QmTArray<QmFace*> faces;
    model->GetBrepData()->GetFaces(faces, nullptr);
    const bool matched = faces.GetCount() == t->GetNumberOfFaces();
    for (uint32_t r = 0; r < t->GetNumberOfFaces(); ++r) {
      double face = matched ? 0.0 : 1e300;
      for (uint32_t f = matched ? r : 0; f < (matched ? r + 1 : faces.GetCount()); ++f) {
        if (faces[f]->GetSurface() == nullptr) continue;
        QmTessDeviation deviation;
        if (QmMeasureTessDeviation(*t, r, *faces[f]->GetSurface(), model->GetScale(), deviation) != 0 ||
            deviation.m_uiBadTriangles != 0)
          return -1.0;
        face = matched ? deviation.m_dLargest : std::min(face, deviation.m_dLargest);
      }
      if (face != 1e300) largest = std::max(largest, face);
    }
  }
  return largest;
}

// The edges of the face's loops' co-edges that have a curve, in order
// (an edge used twice, twice).
inline std::vector<const QmEdge*> CurveEdges(const QmFace& face) {
  std::vector<const QmEdge*> edges;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    for (uint32_t c = 0; loop != nullptr && c < loop->GetCoEdgeCount(); ++c) {
      const QmEdge* edge = loop->GetCoEdge(c) != nullptr ? loop->GetCoEdge(c)->GetEdge() : nullptr;
      if (edge != nullptr && edge->GetCurve() != nullptr) edges.push_back(edge);
    }
  }
  return edges;
}

// The edges of a mesh without wires along which its triangles leave a
// crack: a triangle side (by position) that no other triangle of the mesh
// has is a crack where it lies along an edge of two faces or more (or
// twice of one, a seam); the side goes to the nearest of its face's edges
// (each edge's curve as a polyline of fine steps, in the mesh's units).
// Sides along an edge of one face, the border of an open body, are not
// cracks. -1 when a record cannot be read.
inline long CrackedEdgesOfTriangles(const QmBrepModel& model, Qm3DTessData& t, const QmTArray<QmFace*>& faces) {
  using Point = std::array<float, 3>;
  using Side = std::pair<Point, Point>;
  const QmTArray<float>& xyz = t.GetCoordinatesForWrite();
  const auto pointAt = [&](uint32_t at, Point& p) {
    if (uint64_t{at} + 3 > xyz.GetCount()) return false;
    p = {xyz[at], xyz[at + 1], xyz[at + 2]};
    return true;
  };
  const auto sideOf = [](const Point& a, const Point& b) { return a < b ? Side(a, b) : Side(b, a); };
  // Every face's triangle sides, and how many triangles of the mesh have each.
  std::vector<std::vector<Side>> faceSides(faces.GetCount());
  std::map<Side, uint32_t> uses;
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const QmFaceTessData* record = t.GetFaceTessData(f);
    if (record == nullptr) continue;
    QmTessDataIteratorTriangleNormal triangles(*record, t, 0xFFFF, 1);
    uint32_t v[6];
    while (triangles.NextIndices(v) == 0) {
      Point p[3];
      for (int k = 0; k < 3; ++k)
        if (!pointAt(v[2 * k], p[k])) return -1;
      for (int k = 0; k < 3; ++k) {
        if (p[k] == p[(k + 1) % 3]) continue;
        const Side side = sideOf(p[k], p[(k + 1) % 3]);
        faceSides[f].push_back(side);
        ++uses[side];
      }
    }
  }
  // The co-edges of each edge, over the body.
  std::map<const QmEdge*, uint32_t> coEdges;
  for (uint32_t f = 0; f < faces.GetCount(); ++f)
    for (const QmEdge* edge : CurveEdges(*faces[f])) ++coEdges[edge];
  // Each edge's curve as a polyline, made when a crack side first needs it.
  std::map<const QmEdge*, std::vector<QmgVector3d>> polylines;
  const double scale = model.GetScale() > 0.0 ? model.GetScale() : 1.0;
  const auto polylineOf = [&](const QmEdge* edge) -> const std::vector<QmgVector3d>& {
    auto [at, fresh] = polylines.emplace(edge, std::vector<QmgVector3d>());
    if (!fresh) return at->second;
    const QmgInterval range = edge->GetInterval();
    constexpr int kSteps = 512;
    for (int k = 0; k <= kSteps && range.m_dMin <= range.m_dMax; ++k) {
      QmgVector3d p;
      if (edge->GetCurve()->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * k / kSteps, &p) == 0)
        at->second.push_back(p * scale);
    }
    return at->second;
  };
  const auto distance = [](const std::vector<QmgVector3d>& line, const QmgVector3d& p) {
    double best = 1e300;
    for (size_t k = 0; k + 1 < line.size(); ++k) {
      const QmgVector3d d = line[k + 1] - line[k];
      const double length = d.SquaredLength();
      double s = length > 0.0 ? ((p - line[k]).m_dX * d.m_dX + (p - line[k]).m_dY * d.m_dY +
                                 (p - line[k]).m_dZ * d.m_dZ) / length
                              : 0.0;
      s = std::clamp(s, 0.0, 1.0);
      best = std::min(best, (p - (line[k] + d * s)).SquaredLength());
    }
    return best;
  };
  std::set<const QmEdge*> cracked;
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const std::vector<const QmEdge*> edges = CurveEdges(*faces[f]);
    for (const Side& side : faceSides[f]) {
      if (uses[side] != 1 || edges.empty()) continue;
      const QmgVector3d middle((double{side.first[0]} + side.second[0]) / 2, (double{side.first[1]} + side.second[1]) / 2,
                               (double{side.first[2]} + side.second[2]) / 2);
      const QmEdge* nearest = nullptr;
      double best = 1e300;
      for (const QmEdge* edge : edges)
        if (const double d = distance(polylineOf(edge), middle); d < best) best = d, nearest = edge;
      if (nearest != nullptr && coEdges[nearest] > 1) cracked.insert(nearest);
    }
  }
  return static_cast<long>(cracked.size());
}

// The edges whose wires on two faces run through different points (by
// position: two pool points at one vertex are not counted): a point on one
// face's side of the edge that the other lacks leaves a crack in the mesh
// along it. A face record's wires follow its loops' co-edges
// that have a curve, in order (the points of poles and apexes come after
// them); an edge used twice by one face (a seam) is compared only with
// other faces. A mesh without wires (the quadtree's) is measured by its
// triangles (CrackedEdgesOfTriangles). -1 when a mesh does not match its
// body's faces and co-edges.
inline long DifferingEdges(const std::vector<QmCstPtr<QmBrepModel>>& models) {
  long differing = 0;
  for (const QmCstPtr<QmBrepModel>& model : models) {
    auto* t = static_cast<Qm3DTessData*>(model->GetTessellation());
    if (t == nullptr || model->GetBrepData() == nullptr) continue;
    QmTArray<QmFace*> faces;
    model->GetBrepData()->GetFaces(faces, nullptr);
    if (faces.GetCount() != t->GetNumberOfFaces()) return -1;
    if (t->m_aWireIndexes.GetCount() == 0) {
      const long cracked = CrackedEdgesOfTriangles(*model, *t, faces);
      if (cracked < 0) return -1;
      differing += cracked;
      continue;
    }
    const QmTArray<unsigned int>& indexes = t->m_aWireIndexes;
    const QmTArray<float>& xyz = t->GetCoordinatesForWrite();
    using Point = std::array<float, 3>;
    // Per edge: the first face that has a wire on it, and that wire's points.
    std::map<const QmEdge*, std::pair<uint32_t, std::set<Point>>> first;
    std::set<const QmEdge*> counted;
    for (uint32_t f = 0; f < faces.GetCount(); ++f) {
      const QmFaceTessData* record = t->GetFaceTessData(f);
      if (record == nullptr) continue;
      const std::vector<const QmEdge*> edges = CurveEdges(*faces[f]);
      QmTessDataIteratorWire wires(*record, *t);
      uint32_t w[5];
      for (size_t k = 0; k < edges.size(); ++k) {
        if (wires.GetNextWire(w) != 0 || uint64_t{w[1]} + w[2] > indexes.GetCount()) return -1;
        std::set<Point> points;
        for (uint32_t i = 0; i < w[2]; ++i) {
          const unsigned int at = indexes[w[1] + i];
          if (at % 3 != 0 || uint64_t{at} + 3 > xyz.GetCount()) return -1;
          points.insert({xyz[at], xyz[at + 1], xyz[at + 2]});
        }
        const auto [use, isFirst] = first.emplace(edges[k], std::make_pair(f, points));
        if (!isFirst && use->second.first != f && use->second.second != points && counted.insert(edges[k]).second)
          ++differing;
      }
    }
  }
  return differing;
}

}  // namespace meshfigures

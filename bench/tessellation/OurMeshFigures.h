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

// The edges whose wires on two faces run through different points (by
// position: two pool points at one vertex are not counted): a point on one
// face's side of the edge that the other lacks leaves a crack in the mesh
// along it. A face record's wires follow its loops' co-edges
// that have a curve, in order (the points of poles and apexes come after
// them); an edge used twice by one face (a seam) is compared only with
// other faces. -1 when a mesh does not match its body's faces and
// co-edges.
inline long DifferingEdges(const std::vector<QmCstPtr<QmBrepModel>>& models) {
  long differing = 0;
  for (const QmCstPtr<QmBrepModel>& model : models) {
    auto* t = static_cast<Qm3DTessData*>(model->GetTessellation());
    if (t == nullptr || model->GetBrepData() == nullptr) continue;
    QmTArray<QmFace*> faces;
    model->GetBrepData()->GetFaces(faces, nullptr);
    if (faces.GetCount() != t->GetNumberOfFaces()) return -1;
    const QmTArray<unsigned int>& indexes = t->m_aWireIndexes;
    const QmTArray<float>& xyz = t->GetCoordinatesForWrite();
    using Point = std::array<float, 3>;
    // Per edge: the first face that has a wire on it, and that wire's points.
    std::map<const QmEdge*, std::pair<uint32_t, std::set<Point>>> first;
    std::set<const QmEdge*> counted;
    for (uint32_t f = 0; f < faces.GetCount(); ++f) {
      const QmFaceTessData* record = t->GetFaceTessData(f);
      if (record == nullptr) continue;
      std::vector<const QmEdge*> edges;
      for (uint32_t l = 0; l < faces[f]->GetNumberOfLoops(); ++l) {
        const QmLoop* loop = faces[f]->GetLoop(l);
        for (uint32_t c = 0; loop != nullptr && c < loop->GetCoEdgeCount(); ++c) {
          const QmEdge* edge = loop->GetCoEdge(c) != nullptr ? loop->GetCoEdge(c)->GetEdge() : nullptr;
          if (edge != nullptr && edge->GetCurve() != nullptr) edges.push_back(edge);
        }
      }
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

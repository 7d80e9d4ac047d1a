// What leaves a refinement run: the kept triangles as a face tessellation
// on the shared pool (corners in the face's sense, a surface normal per
// vertex, the triangle's own normal at singular corners), and the
// boundary points the run inserted, written back into the shared edge
// tessellations with this face's parameters (the other faces' parameters
// of a new point are found when they load the edge).
#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"
#include "tessellation/delaunay2/TriangulateBooleanPolygon.h"

namespace qmdelaunay {
QmCstPtr<QmSolidFaceTessData> RefinementFaceRun::WriteFaceTessellation() {
  QmCstPtr<QmSolidFaceTessData> tess(new QmSolidFaceTessData(&m_pool, 1, QmSolidFaceTessData::kNoStyle,
                                                             QmSolidFaceTessData::kNoStyle));
  QmTArray<float>& normals = m_pool.m_oNormalizedCoordinates;
  const uint32_t coordinates = m_pool.GetNumberOfPoints() * 3;
  const bool same = m_face.m_bSameSense;
  const double tolerance = 5e-9;
  m_mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    if (t->m_bExterior) return;
    DelaunayVertex* c[3];
    if (same) {
      c[0] = t->m_corner[1], c[1] = t->m_corner[2], c[2] = t->m_corner[0];
    } else {
      c[0] = t->m_corner[0], c[1] = t->m_corner[2], c[2] = t->m_corner[1];
    }
    for (const DelaunayVertex* v : c)
      if (v->m_pointIndex == kNoPoint || v->m_pointIndex >= coordinates) return;
    if (IsDegenerateTriangle3d(c[0]->m_pointIndex, c[1]->m_pointIndex, c[2]->m_pointIndex, &m_pool)) return;
    QmFaceTriangle& record = AppendSixIndexRecord(tess->m_aTriangles);
    const QmgVector3d n0 = (Point(c[1]) - Point(c[0])).Cross(Point(c[2]) - Point(c[0]));
    const QmgVector3d n = n0.SquaredLength() > 1e-24 ? n0 * (1.0 / std::sqrt(n0.SquaredLength())) : n0;
    int32_t own = -1;
    for (int i = 0; i < 3; ++i) {
      DelaunayVertex* v = c[i];
      record.m_aVertices[i].m_uiPoint = v->m_pointIndex;
      const QmgVector2d uv = Unscaled(v);
      if (v->m_normalIndex < 0) {
        QmgVector3d vn;
        if (m_face.m_pSurface->EvaluateNormal(uv, &tolerance, &vn) == 0 && vn.SquaredLength() >= 1e-24)
          v->m_normalIndex = AppendNormal(normals, same ? vn : vn * -1.0);
      }
      int32_t index = v->m_normalIndex;
      if (index >= 0) {
        const float* f = &normals[static_cast<uint32_t>(index)];
        const double dot = f[0] * n.m_dX + f[1] * n.m_dY + f[2] * n.m_dZ;
        if (dot < 0.0 && m_face.m_pSurface->IsSingularAt(uv, tolerance)) index = -1;
      }
      if (index < 0) {
        if (own < 0) own = AppendNormal(normals, n);
        index = own;
      }
      record.m_aVertices[i].m_uiNormal = static_cast<uint32_t>(index);
    }
  });
  tess->m_uiTriangleCount = tess->m_aTriangles.GetCount();
  if (tess->m_uiTriangleCount == 0) return QmCstPtr<QmSolidFaceTessData>();
  return tess;
}

void RefinementFaceRun::UpdateEdgeTessellations() {
  // A seam's edge is grown by its two copies in turn: the second finds the
  // points the first wrote and adds its own side's parameters to them.
  std::vector<const RefinementEdgeTessellation*> grownHere;
  for (const Chain& chain : m_chains) {
    // The loop in order, starting where a co-edge begins.
    std::vector<int32_t> order;
    for (int32_t i = chain.m_iFirst; order.size() < chain.m_nodes.size();) {
      order.push_back(i);
      i = chain.m_nodes[static_cast<size_t>(i)].m_iNext;
      if (i == chain.m_iFirst) break;
    }
    const size_t n = order.size();
    size_t start = 0;
    for (size_t k = 0; k < n; ++k)
      if (chain.m_nodes[static_cast<size_t>(order[k])].m_pUse !=
          chain.m_nodes[static_cast<size_t>(order[(k + n - 1) % n])].m_pUse) {
        start = k;
        break;
      }
    for (size_t done = 0; done < n;) {
      const RefinementCoEdgeUse* use = chain.m_nodes[static_cast<size_t>(order[(start + done) % n])].m_pUse;
      // The run of this co-edge and the node where it ends.
      std::vector<const ChainNode*> run;
      bool inserted = false;
      while (done < n && chain.m_nodes[static_cast<size_t>(order[(start + done) % n])].m_pUse == use) {
        const ChainNode& node = chain.m_nodes[static_cast<size_t>(order[(start + done) % n])];
        run.push_back(&node);
        inserted = inserted || node.m_bInserted;
        ++done;
      }
      if (use == nullptr || !inserted) continue;
      run.push_back(&chain.m_nodes[static_cast<size_t>(order[(start + done) % n])]);
      if (!use->m_bForward) std::reverse(run.begin(), run.end());
      RefinementEdgeTessellation& edge = *use->m_pEdge;
      const std::vector<uint32_t> old = edge.m_points;
      const size_t sides = edge.m_sides.size();
      RefinementEdgeTessellation grown;
      grown.m_sides = edge.m_sides;
      for (auto& s : grown.m_sides) s.m_uv.clear();
      const QmgVector2d unknown(std::nan(""), std::nan(""));
      const bool again = std::find(grownHere.begin(), grownHere.end(), &edge) != grownHere.end();
      auto keepOld = [&](size_t j) {
        grown.m_points.push_back(old[j]);
        grown.m_t.push_back(j < edge.m_t.size() ? edge.m_t[j] : std::nan(""));
        grown.m_newPoint.push_back(again && j < edge.m_newPoint.size() ? edge.m_newPoint[j] : 0);
        for (size_t s = 0; s < sides; ++s)
          grown.m_sides[s].m_uv.push_back(j < edge.m_sides[s].m_uv.size() ? edge.m_sides[s].m_uv[j] : unknown);
      };
      size_t next = 0;
      for (const ChainNode* node : run) {
        size_t j = next;
        while (j < old.size() && old[j] != node->m_pVertex->m_pointIndex) ++j;
        if (!node->m_bInserted || (again && j < old.size())) {
          if (j == old.size()) continue;  // a point merged on loading: kept below
          while (next <= j) keepOld(next++);
          if (node->m_bInserted)  // written by the seam's other copy
            for (size_t s = 0; s < sides; ++s)
              if (edge.m_sides[s].m_pKey == use->m_pKey) grown.m_sides[s].m_uv.back() = Unscaled(node->m_pVertex);
          continue;
        }
        if (next == 0 || next > old.size()) continue;  // only between two points of the edge
        grown.m_points.push_back(node->m_pVertex->m_pointIndex);
        grown.m_t.push_back(std::nan(""));
        grown.m_newPoint.push_back(1);
        for (size_t s = 0; s < sides; ++s)
          grown.m_sides[s].m_uv.push_back(edge.m_sides[s].m_pKey == use->m_pKey ? Unscaled(node->m_pVertex) : unknown);
      }
      while (next < old.size()) keepOld(next++);
      edge.m_points.swap(grown.m_points);
      edge.m_t.swap(grown.m_t);
      edge.m_newPoint.swap(grown.m_newPoint);
      edge.m_sides.swap(grown.m_sides);
      edge.m_uiModifiedBy = m_face.m_uiRun;
      if (!again) grownHere.push_back(&edge);
    }
  }
}

}  // namespace qmdelaunay

#pragma once
// Reading a quadtree tessellation back for the checks: the triangles of
// each face record with their points and normals, the edge use counts of
// the whole mesh, and the largest distance from the triangles to the faces'
// surfaces.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace quadtest {

struct MeshTriangle {
  uint32_t face = 0;
  uint32_t points[3] = {0, 0, 0};  // first-float indices
  QmgVector3d corner[3];
  QmgVector3d normal[3];
};

inline QmgVector3d FloatPoint(const QmTArray<float>& a, uint32_t i) {
  return {a[i], a[i + 1], a[i + 2]};
}

// Every triangle of every face record (6 indices per triangle: normal,
// point for each corner).
inline std::vector<MeshTriangle> ReadTriangles(Qm3DTessData& tess) {
  std::vector<MeshTriangle> out;
  const QmTArray<float>& coordinates = tess.GetCoordinatesForWrite();
  const QmTArray<float>& normals = tess.GetNormalsForWrite();
  for (uint32_t f = 0; f < tess.GetNumberOfFaces(); ++f) {
    const QmFaceTessData* face = tess.GetFaceTessData(f);
    if (face == nullptr || face->m_aSizesTriangulated.GetCount() == 0) continue;
    const uint32_t count = face->m_aSizesTriangulated[0];
    for (uint32_t t = 0; t < count; ++t) {
      MeshTriangle m;
      m.face = f;
      for (uint32_t c = 0; c < 3; ++c) {
        const uint32_t at = face->m_uiStartTriangulated + 6 * t + 2 * c;
        m.points[c] = tess.m_aTriangulatedIndexes[at + 1];
        m.corner[c] = FloatPoint(coordinates, m.points[c]);
        m.normal[c] = FloatPoint(normals, tess.m_aTriangulatedIndexes[at]);
      }
      out.push_back(m);
    }
  }
  return out;
}

// Directed edge -> number of uses.
inline std::map<std::pair<uint32_t, uint32_t>, int> DirectedEdges(const std::vector<MeshTriangle>& triangles) {
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (const MeshTriangle& t : triangles)
    for (int c = 0; c < 3; ++c) ++edges[{t.points[c], t.points[(c + 1) % 3]}];
  return edges;
}

// The largest distance from the triangles to their faces' surfaces,
// sampled at the centroid and the edge midpoints (points in model units,
// surfaces in body units).
inline double MeasureDeviation(const std::vector<MeshTriangle>& triangles, const QmBrepData& body, double scale) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  double worst = 0.0;
  // At most about 300 triangles, evenly spread, are measured (a global
  // projection each sample point is costly).
  const size_t stride = triangles.size() / 300 + 1;
  for (size_t i = 0; i < triangles.size(); i += stride) {
    const MeshTriangle& t = triangles[i];
    if (t.face >= faces.GetCount() || faces[t.face] == nullptr || faces[t.face]->GetSurface() == nullptr) continue;
    const QmgSurface& surface = *faces[t.face]->GetSurface();
    const QmgVector3d samples[4] = {(t.corner[0] + t.corner[1] + t.corner[2]) * (1.0 / 3.0),
                                    (t.corner[0] + t.corner[1]) * 0.5, (t.corner[1] + t.corner[2]) * 0.5,
                                    (t.corner[2] + t.corner[0]) * 0.5};
    for (const QmgVector3d& s : samples) {
      QmgSurfacePointResult r;
      if (surface.ProjectPointGlobal(s * (1.0 / scale), nullptr, &r) != 0) continue;
      if (std::getenv("QT_DEBUG") != nullptr && r.m_dDistance * scale > worst)
        std::printf("dev %g at %g %g %g\n", r.m_dDistance * scale, s.m_dX, s.m_dY, s.m_dZ);
      worst = std::fmax(worst, r.m_dDistance * scale);
    }
  }
  return worst;
}

}  // namespace quadtest

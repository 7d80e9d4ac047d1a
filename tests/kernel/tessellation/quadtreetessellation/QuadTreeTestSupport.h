#pragma once
// Reading a quadtree tessellation back for the checks: the triangles of
// each face record with their points and normals, the edge use counts of
// the whole mesh, and the largest distance from the triangles to the faces'
// surfaces; and a body meshed by the quadtree method through a B-rep model
// of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/quadtreetessellation/EdgeTessellation.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellation.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDeviation.h"
#include "topology/QmBrepData.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"

namespace quadtest {

// What RunQuadTree gives: the model holding the tessellation (null when no
// model could be made of the body), the request as the run left it, the
// run's answer and what it printed on stderr.
struct QuadTreeRun {
  QmCstPtr<QmBrepModel> model;
  QmGraphicParameters request;
  uint32_t status = 0;
  std::string printed;
};

// The body meshed at the chord height (0: the default request); the
// request's face-skip status and count of faces left out start at 7, so
// that the run must set them.
inline QuadTreeRun RunQuadTree(QmBrepData& body, double chord) {
  QuadTreeRun run;
  QmBrepModel* made = nullptr;
  if (QmBrepModel::Create(&body, 0, made) != 0) return run;
  run.model = QmCstPtr<QmBrepModel>(made);
  run.request.m_dChordHeight = chord;
  run.request.m_uiFaceSkipStatus = 7;
  run.request.m_uiFacesLeftOut = 7;
  testing::internal::CaptureStderr();
  run.status = kernel::tessellation::quadtreetessellation::TessellateBrepModelByQuadTree(*run.model, run.request);
  run.printed = testing::internal::GetCapturedStderr();
  return run;
}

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

// The directed edges not matched by exactly one opposite use (0 on a mesh
// closed by index whose triangles all face one way).
inline size_t UnpairedEdges(const std::vector<MeshTriangle>& triangles) {
  size_t bad = 0;
  const auto edges = DirectedEdges(triangles);
  for (const auto& [edge, uses] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    if (uses != 1 || back == edges.end() || back->second != 1) ++bad;
  }
  return bad;
}

// The largest distance from the triangles of each face record to its
// face's surface (records in the order of the body's faces), as the
// kernel's deviation measure gives it. At most about 300 triangles of the
// body, evenly spread, are measured (a global projection per sample point
// is costly).
inline double MeasureDeviation(const Qm3DTessData& tess, const QmBrepData& body, double scale) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  double worst = 0.0;
  const uint32_t stride = tess.GetNumberOfTriangles() / 300 + 1;
  for (uint32_t f = 0; f < tess.GetNumberOfFaces() && f < faces.GetCount(); ++f) {
    if (faces[f] == nullptr || faces[f]->GetSurface() == nullptr) continue;
    QmTessDeviation deviation;
    if (QmMeasureTessDeviation(tess, f, *faces[f]->GetSurface(), scale, deviation, stride) == 0)
      worst = std::fmax(worst, deviation.m_dLargest);
  }
  return worst;
}

// Every edge of the body sampled as the quadtree's run samples it, its
// record built (UV points taken at the edge points' parameters within
// sameParameter): 0, or the first failing step's status.
inline int32_t BuildEdgeRecords(QmBrepData& body,
                                const kernel::tessellation::quadtreetessellation::QuadTreeTessellationParameters& p,
                                kernel::tessellation::quadtreetessellation::EdgeTessellationMap& records,
                                double sameParameter = 0.0) {
  using namespace kernel::tessellation::quadtreetessellation;
  QmTArray<QmEdge*> edges;
  if (const uint32_t s = body.GetEdgesConst(edges, nullptr); s != 0) return static_cast<int32_t>(s);
  for (uint32_t e = 0; e < edges.GetCount(); ++e) {
    Kernel::Topology::IEdge& edge = *edges[e];
    QmTArray<Kernel::Topology::ICoEdge*> found;
    if (const uint32_t s = edge.GetCoEdges(&body, found); s != 0) return static_cast<int32_t>(s);
    CoEdgeList coEdges;
    for (uint32_t i = 0; i < found.GetCount(); ++i) coEdges.push_back(found[i]);
    std::vector<kernel::tessellation::curve::CurvePoint> points;
    Kernel::Topology::ICoEdge* used = nullptr;
    if (const int32_t s = EdgeTessellator::TessellateEdge(edge, coEdges, p.CurveParameters(), points, used); s != 0)
      return s;
    EdgeTessellation record;
    if (const int32_t s = EdgeTessellation::Build(points, coEdges, used, record, sameParameter); s != 0) return s;
    records.emplace(&edge, std::move(record));
  }
  return 0;
}

}  // namespace quadtest

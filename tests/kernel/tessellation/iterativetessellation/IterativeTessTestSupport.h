#pragma once
// The iterative tessellator's tests: one run of the driver over a body and
// the measures of its result (mesh edges, orientation, distance to the
// surface by the kernel's deviation measure, angle to the surface normal).
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmTessDeviation.h"
#include "tessellation/iterativetessellation/TessellateBodyIterative.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace itertest {

struct Run {
  uint32_t status = 0;
  QmCstPtr<QmArrayOfTessData> faces;
  QmCstPtr<QmNormalizedPoolOfPoints> pool;
  QmTArray<uint32_t> faceStatus;
  QmTArray<QmFace*> bodyFaces;
  QmTArray<uint8_t> orientations;
  double chord = 0.0;
  double angle = 0.0;
  double scale = 1.0;  // the body's: the pool holds its points times it

  QmgVector3d Point(uint32_t floatIndex) const {
    const QmTArray<float>& c = *pool->GetCoordinates();
    return QmgVector3d(c[floatIndex], c[floatIndex + 1], c[floatIndex + 2]);
  }
  const QmSolidFaceTessData* Face(uint32_t i) const {
    return i < faces->GetCount() ? dynamic_cast<const QmSolidFaceTessData*>(faces->GetAt(i)) : nullptr;
  }
};

// The diagonal of the body's vertices and edge-curve points.
inline double BodyDiagonal(QmBrepData& body) {
  double box[6] = {0, 0, 0, -1, -1, -1};
  if (body.ComputeBoundingBox(box, true, nullptr) != 0 || box[3] < box[0]) return 1.0;
  return std::sqrt((box[3] - box[0]) * (box[3] - box[0]) + (box[4] - box[1]) * (box[4] - box[1]) +
                   (box[5] - box[2]) * (box[5] - box[2]));
}

// One run of the driver; with textures and indexes given, it also keeps the
// texture coordinates and each face's texture offsets.
inline Run Tessellate(QmBrepData& body, double chord, double angle, uint32_t flags = 0x80,
                      QmTArray<float>* textures = nullptr, std::vector<QmTArray<uint32_t>>* indexes = nullptr) {
  Run r;
  r.chord = chord, r.angle = angle;
  if (body.GetScale() > 0.0) r.scale = body.GetScale();
  r.faces = new QmArrayOfTessData;
  r.pool = new QmNormalizedPoolOfPoints;
  r.faces->SetPoolOfPoints(r.pool.Get());
  QmGraphicParameters request;
  request.m_dChordHeight = chord;
  request.m_dAngle = angle;
  request.m_uiFlags = flags;
  r.status = TessellateBodyIterative(request, *r.faces, body, *r.pool, textures, indexes, &r.faceStatus);
  body.GetFaces(r.bodyFaces, &r.orientations);
  return r;
}

// A body of one face without loops on the surface (null when refused).
inline QmCstPtr<QmBrepData> BodyOnSurface(QmgSurface* surface) {
  QmBrepData* created = nullptr;
  if (CreateBrepDataFromSurface(surface, nullptr, 0, created) != 0) return QmCstPtr<QmBrepData>();
  return QmCstPtr<QmBrepData>(created);
}

// The parameter v of a cone's apex (built with radius 1 and half angle 45
// degrees): where the circle of constant v is a point; NaN when none of
// the candidates is.
inline double ConeApexParameter(const QmgSurface& cone) {
  for (const double v : {-1.0, -std::sqrt(2.0), -1.0 / std::sqrt(2.0)}) {
    QmgVector3d a, b;
    if (cone.EvaluatePoint(QmgVector2d(0.0, v), &a) == 0 &&
        cone.EvaluatePoint(QmgVector2d(3.14159265358979323846, v), &b) == 0 && (a - b).SquaredLength() < 1e-20)
      return v;
  }
  return std::nan("");
}

// Directed mesh edges (point float indexes) over all faces, with counts.
inline std::map<std::pair<uint32_t, uint32_t>, int> DirectedEdges(const Run& r) {
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (uint32_t f = 0; f < r.faces->GetCount(); ++f) {
    const QmSolidFaceTessData* face = r.Face(f);
    if (face == nullptr) continue;
    for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t) {
      const QmFaceTriangle& tri = face->m_aTriangles[t];
      for (int k = 0; k < 3; ++k) ++edges[{tri.m_aVertices[k].m_uiPoint, tri.m_aVertices[(k + 1) % 3].m_uiPoint}];
    }
  }
  return edges;
}

struct Measures {
  double worstDistance = 0.0;   // triangle centres and edge midpoints to the surface (1e300: one not projected)
  double worstAngle = 0.0;      // degrees between triangle normal and surface normal at the centre
  uint32_t inverted = 0;        // triangles facing against the face's side of the surface
  uint32_t degenerate = 0;      // repeated corners or zero area
  uint32_t outOfPool = 0;
  uint32_t triangles = 0;
};

inline Measures Measure(const Run& r) {
  Measures m;
  const uint32_t floats = r.pool->GetCoordinates()->GetCount();
  for (uint32_t f = 0; f < r.faces->GetCount(); ++f) {
    const QmSolidFaceTessData* face = r.Face(f);
    if (face == nullptr || f >= r.bodyFaces.GetCount()) continue;
    const QmgSurface& s = *r.bodyFaces[f]->GetSurface();
    const bool reversed = f < r.orientations.GetCount() && r.orientations[f] == 0;
    QmTessDeviation deviation;
    if (QmMeasureTessDeviation(*face, s, r.scale, deviation) != 0 || deviation.m_uiFailed != 0)
      m.worstDistance = 1e300;
    else
      m.worstDistance = std::max(m.worstDistance, deviation.m_dLargest);
    for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t) {
      ++m.triangles;
      const QmFaceTriangle& tri = face->m_aTriangles[t];
      uint32_t idx[3];
      bool bad = false;
      for (int k = 0; k < 3; ++k) {
        idx[k] = tri.m_aVertices[k].m_uiPoint;
        if (idx[k] % 3 != 0 || idx[k] + 2 >= floats) bad = true;
      }
      if (bad) {
        ++m.outOfPool;
        continue;
      }
      const QmgVector3d P[3] = {r.Point(idx[0]), r.Point(idx[1]), r.Point(idx[2])};
      QmgVector3d n = (P[1] - P[0]).Cross(P[2] - P[0]);
      const double area2 = std::sqrt(n.SquaredLength());
      if (idx[0] == idx[1] || idx[1] == idx[2] || idx[0] == idx[2] || !(area2 > 0.0)) {
        ++m.degenerate;
        continue;
      }
      n = n * (1.0 / area2);
      const QmgVector3d centre = (P[0] + P[1] + P[2]) * (1.0 / 3.0);
      // The surface normal at the centre's projection.
      QmgArray<QmgSurfacePointResult> all;
      const double tol = 1e-9;
      // Triangles with a corner at a pole, and triangles smaller than the
      // chord height, are held to the chord height only.
      bool atPole = false;
      for (int k = 0; k < 3 && !atPole; ++k) {
        QmgArray<QmgSurfacePointResult> corner;
        if (s.ProjectPointAll(P[k], &tol, &corner) == 0)
          for (uint32_t i = 0; i < corner.Count(); ++i)
            if (corner[i].m_dDistance < 1e-6 && s.IsSingularAt(QmgVector2d(corner[i].m_dU, corner[i].m_dV), 1e-9))
              atPole = true;
      }
      if (s.ProjectPointAll(centre, &tol, &all) != 0 || all.Count() == 0) continue;
      uint32_t best = 0;
      for (uint32_t i = 1; i < all.Count(); ++i)
        if (all[i].m_dDistance < all[best].m_dDistance) best = i;
      QmgVector3d sn;
      const double etol = 5e-9;
      if (s.EvaluateNormal(QmgVector2d(all[best].m_dU, all[best].m_dV), &etol, &sn) != 0) continue;
      const double sl = std::sqrt(sn.SquaredLength());
      if (!(sl > 0.0)) continue;
      sn = sn * ((reversed ? -1.0 : 1.0) / sl);
      const double c = std::clamp(sn.Dot(n), -1.0, 1.0);
      if (c < 0.0) ++m.inverted;
      double size = 0.0;
      for (int k = 0; k < 3; ++k) size = std::max(size, std::sqrt((P[k] - P[(k + 1) % 3]).SquaredLength()));
      if (!atPole && size > r.chord) m.worstAngle = std::max(m.worstAngle, std::acos(std::fabs(c)) * 180.0 / 3.14159265358979323846);
    }
  }
  return m;
}

// Every face meshed, no triangle out of the pool, degenerate or inverted,
// and the mesh within the chord height (a little slack for the float
// coordinates).
inline void ExpectMeshedWithinChord(const Run& r, const std::string& name) {
  for (uint32_t i = 0; i < r.faceStatus.GetCount(); ++i) EXPECT_EQ(r.faceStatus[i], 0u) << name << " face " << i;
  const Measures m = Measure(r);
  EXPECT_GT(m.triangles, 0u) << name;
  EXPECT_EQ(m.outOfPool, 0u) << name;
  EXPECT_EQ(m.degenerate, 0u) << name;
  EXPECT_EQ(m.inverted, 0u) << name;
  EXPECT_LE(m.worstDistance, r.chord * 1.001 + 1e-6) << name;
}

}  // namespace itertest

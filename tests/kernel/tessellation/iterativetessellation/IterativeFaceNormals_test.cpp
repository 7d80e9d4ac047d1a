// The normals the iterative tessellator writes: by default each triangle's
// own normal at its three corners; on request (flag 0x400) one surface
// normal per mesh point, except at a pole, where each triangle gets its
// own, and a corner whose surface normal points against its triangle,
// which takes the triangle's. The triangles are the same either way.
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "../tessellationi/TessellatorTestSupport.h"
#include "IterativeTessTestSupport.h"

namespace {

using TessRun = itertest::Run;

constexpr uint32_t kIterative = 0x80;
constexpr uint32_t kNormalsFromSurface = 0x400;

QmgVector3d Normal(const TessRun& r, uint32_t offset) {
  const QmTArray<float>& n = r.pool->m_oNormalizedCoordinates;
  return QmgVector3d(n[offset], n[offset + 1], n[offset + 2]);
}

QmgVector3d Unit(const QmgVector3d& v) { return v * (1.0 / std::sqrt(v.SquaredLength())); }

// The surface's unit normal at the point (on the face's side), and whether
// the point is a pole of the surface; false when it cannot be projected.
bool SurfaceNormalAt(const QmgSurface& s, const QmgVector3d& p, bool reversed, QmgVector3d& normal, bool& pole) {
  QmgArray<QmgSurfacePointResult> all;
  const double tol = 1e-9;
  if (s.ProjectPointAll(p, &tol, &all) != 0 || all.Count() == 0) return false;
  pole = false;
  for (uint32_t i = 0; i < all.Count(); ++i)
    if (all[i].m_dDistance < 1e-6 && s.IsSingularAt(QmgVector2d(all[i].m_dU, all[i].m_dV), 1e-9)) pole = true;
  if (pole) return true;
  const double etol = 5e-9;
  if (s.EvaluateNormal(QmgVector2d(all[0].m_dU, all[0].m_dV), &etol, &normal) != 0 || !(normal.SquaredLength() > 0.0))
    return false;
  normal = Unit(normal) * (reversed ? -1.0 : 1.0);
  return true;
}

TEST(IterativeFaceNormals, TrianglesOwnNormalsByDefaultAndSurfaceNormalsOnRequest) {
  auto bodies = tesstest::SampleBodies();
  for (const tesstest::NamedBody& body : bodies) {
    ASSERT_TRUE(body.m_pBody) << body.m_sName;
    const double chord = itertest::BodyDiagonal(*body.m_pBody) / 100.0;
    const TessRun plain = itertest::Tessellate(*body.m_pBody, chord, 40.0, kIterative);
    const TessRun surface = itertest::Tessellate(*body.m_pBody, chord, 40.0, kIterative | kNormalsFromSurface);
    for (const TessRun* r : {&plain, &surface}) {
      const bool fromSurface = r == &surface;
      const std::string name = body.m_sName + (fromSurface ? " with surface normals" : " with triangle normals");
      ASSERT_EQ(r->status, 0u) << name;
      itertest::ExpectMeshedWithinChord(*r, name);
      uint32_t poleCorners = 0, surfaceCorners = 0;
      for (uint32_t f = 0; f < r->faces->GetCount(); ++f) {
        const QmSolidFaceTessData* face = r->Face(f);
        if (face == nullptr) continue;
        // Triangles alike in both runs.
        ASSERT_EQ(face->m_aTriangles.GetCount(), plain.Face(f)->m_aTriangles.GetCount()) << name << " face " << f;
        const QmgSurface& s = *r->bodyFaces[f]->GetSurface();
        const bool reversed = f < r->orientations.GetCount() && r->orientations[f] == 0;
        std::map<uint32_t, std::set<uint32_t>> normalsOfPoint;
        std::map<uint32_t, uint32_t> cornersOfPoint;
        for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t) {
          const QmFaceTriangle& tri = face->m_aTriangles[t];
          const QmgVector3d P[3] = {r->Point(tri.m_aVertices[0].m_uiPoint), r->Point(tri.m_aVertices[1].m_uiPoint),
                                    r->Point(tri.m_aVertices[2].m_uiPoint)};
          const QmgVector3d own = Unit((P[1] - P[0]).Cross(P[2] - P[0]));
          EXPECT_EQ(plain.Face(f)->m_aTriangles[t].m_aVertices[0].m_uiPoint, tri.m_aVertices[0].m_uiPoint);
          for (int k = 0; k < 3; ++k) {
            const uint32_t offset = tri.m_aVertices[k].m_uiNormal;
            ASSERT_EQ(offset % 3, 0u);
            ASSERT_LT(offset + 2, r->pool->m_oNormalizedCoordinates.GetCount());
            const QmgVector3d n = Normal(*r, offset);
            EXPECT_NEAR(n.SquaredLength(), 1.0, 1e-5) << name;
            EXPECT_GE(n.Dot(own), -1e-6) << name << ": a corner's normal against its triangle";
            if (!fromSurface) {
              // One pool normal per triangle: its own.
              EXPECT_EQ(offset, tri.m_aVertices[0].m_uiNormal) << name;
              EXPECT_NEAR((n - own).SquaredLength(), 0.0, 1e-8) << name;
              continue;
            }
            QmgVector3d expected;
            bool pole = false;
            if (!SurfaceNormalAt(s, P[k], reversed, expected, pole)) continue;
            const uint32_t point = tri.m_aVertices[k].m_uiPoint;
            if (pole) {
              normalsOfPoint[point].insert(offset);
              ++cornersOfPoint[point];
              ++poleCorners;
              // The normal where the triangle leaves the pole: the
              // surface's just off it towards the triangle's middle.
              const QmgVector3d off = P[k] + ((P[0] + P[1] + P[2]) * (1.0 / 3.0) - P[k]) * 1e-4;
              QmgVector3d near;
              bool nearPole = false;
              if (SurfaceNormalAt(s, off, reversed, near, nearPole) && !nearPole) {
                EXPECT_NEAR((n - near).SquaredLength(), 0.0, 1e-4) << name << " at a pole";
              }
              continue;
            }
            // The surface's normal at the corner, unless it points against
            // the triangle.
            if (expected.Dot(own) >= 0.0) {
              EXPECT_NEAR((n - expected).SquaredLength(), 0.0, 1e-6) << name;
              normalsOfPoint[point].insert(offset);
              ++cornersOfPoint[point];
              ++surfaceCorners;
            }
          }
        }
        if (!fromSurface) continue;
        for (const auto& [point, offsets] : normalsOfPoint) {
          QmgVector3d unused;
          bool pole = false;
          SurfaceNormalAt(s, r->Point(point), reversed, unused, pole);
          // A pole: one normal per triangle touching it. Elsewhere the
          // surface normal of a mesh point is shared by all its triangles;
          // a point on a seam is one mesh point per side (four where two
          // seams cross).
          if (pole) {
            EXPECT_EQ(offsets.size(), cornersOfPoint[point]) << name << " face " << f;
          } else {
            EXPECT_LE(offsets.size(), 4u) << name << " face " << f;
          }
        }
      }
      if (fromSurface) {
        EXPECT_GT(surfaceCorners, 0u) << name;
        if (body.m_sName == "sphere") {
          EXPECT_GT(poleCorners, 0u) << name;
        }
      }
    }
    // Surface normals are shared: fewer in the pool than triangle corners.
    uint32_t corners = 0;
    for (uint32_t f = 0; f < surface.faces->GetCount(); ++f)
      if (surface.Face(f) != nullptr) corners += 3 * surface.Face(f)->m_aTriangles.GetCount();
    EXPECT_LT(surface.pool->m_oNormalizedCoordinates.GetCount() / 3, corners) << body.m_sName;
  }
}

}  // namespace

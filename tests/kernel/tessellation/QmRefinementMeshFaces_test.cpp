// The face passes of the refinement mesh on curved sample bodies: the
// deviation from the surface measured at triangle centres and edge
// midpoints falls under the chord height, the faces of a closed body close
// up (every edge used once in each direction), bad requests end on the
// refinement bound, and two refinements on two threads do not collide.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "QmSampleBodies.h"
#include "PoleCapSamples.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDerivedIntersectionCurve.h"
#include "qmkgeom/QmgIntersectionCurve.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmStripe.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmRefinementContext.h"
#include "tessellation/QmRefinementMesh.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"
#include "tessellation/tessproject/QmCurveSideMatch.h"
#include "tessellation/tessproject/QmRefinementCoEdgePoints.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

using V = QmgVector3d;
using Distance = std::function<double(const V&)>;

struct Body {
  const char* name;
  QmBrepData* (*make)();
  Distance distance;  // to the body's surface
};

double ToCylinder(const V& p) {
  // The lateral face (radius 1) and the two caps (z = 0 and z = 2).
  const double r = std::hypot(p.m_dX, p.m_dY);
  return std::min({std::fabs(1.0 - r), std::fabs(p.m_dZ), std::fabs(p.m_dZ - 2.0)});
}

const Body kBodies[] = {
    {"sphere", &CreateSampleSphere, [](const V& p) { return std::fabs(1.0 - std::sqrt(p.SquaredLength())); }},
    {"cylinder", &CreateSampleCylinder, &ToCylinder},
    {"torus", &CreateSampleTorus,
     [](const V& p) { return std::fabs(std::hypot(std::hypot(p.m_dX, p.m_dY) - 3.0, p.m_dZ) - 1.0); }},
};

struct Result {
  uint32_t status = 0;
  uint32_t triangles = 0;
  uint32_t faces = 0;
  uint32_t fallbacks = 0;
  double centreDeviation = 0.0;
  double midpointDeviation = 0.0;
  uint32_t unpairedEdges = 0;  // directed edges without their opposite
  uint32_t repeatedEdges = 0;  // directed edges used twice
  uint32_t grownEdgeUses = 0;  // co-edges whose edge a face refinement grew
  uint32_t edgePoints = 0;     // points of all edge polylines at the end
  uint32_t unplacedLoopPoints = 0;  // loop stripe points without finite parameters on their face
  double smallestAngle = 180.0;     // of any triangle (degrees)
};

V PoolPoint(const QmNormalizedPoolOfPoints& pool, uint32_t index) {
  const float* p = pool.GetCoordinates()->GetData() + index;
  return V(p[0], p[1], p[2]);
}

// forcedFace: the index of a face of the first shell that skips the
// refinement and takes the standard mesh (-1: none); ownEdgePoints: the
// forced faces are meshed from their own edge points, not the shared ones;
// sharedForced: more forced faces, meshed on the shared points.
Result Refine(const Body& b, double chord, double angleDegrees, double edgeAngle = 3.0, int forcedFace = -1,
              const std::vector<int>& moreForced = {}, bool ownEdgePoints = false,
              const std::vector<int>& sharedForced = {}) {
  QmCstPtr<QmBrepData> body(b.make());
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
  QmRefinementMesh mesh;
  Result r;
  if (forcedFace >= 0)
    mesh.ForceStandardMesh(body->GetConnexArray().m_pData[0]->GetShell(0)->GetFace(static_cast<uint32_t>(forcedFace)),
                           !ownEdgePoints);
  for (const int more : moreForced)
    mesh.ForceStandardMesh(body->GetConnexArray().m_pData[0]->GetShell(0)->GetFace(static_cast<uint32_t>(more)),
                           !ownEdgePoints);
  for (const int more : sharedForced)
    mesh.ForceStandardMesh(body->GetConnexArray().m_pData[0]->GetShell(0)->GetFace(static_cast<uint32_t>(more)));
  EXPECT_EQ(mesh.Prepare(body.Get(), pool.Get(), chord, edgeAngle, angleDegrees, QmGraphicParameters()), 0u);
  mesh.TessellateEdges();
  EXPECT_EQ(mesh.PrepareFaces(), 0u);
  r.status = mesh.TessellateFaces(*faces, nullptr);
  r.fallbacks = mesh.GetFallbackCount();
  for (uint32_t c = 0; c < body->GetNumberOfConnexes(); ++c) {
    const QmConnex* connex = body->GetConnexArray().m_pData[c].Get();
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s)
      for (uint32_t f = 0; f < connex->GetShell(s)->GetNumberOfFaces(); ++f) {
        const QmFace* face = connex->GetShell(s)->GetFace(f);
        for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l)
          for (uint32_t e = 0; e < face->GetLoop(l)->GetCoEdgeCount(); ++e) {
            const auto* line = mesh.GetEdgeTessellation(face->GetLoop(l)->GetCoEdge(e)->GetEdge());
            if (line != nullptr && line->m_uiModifiedBy != 0) ++r.grownEdgeUses;
            if (line != nullptr) r.edgePoints += static_cast<uint32_t>(line->m_points.size());
          }
      }
  }
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> directed;
  for (uint32_t f = 0; f < faces->GetCount(); ++f) {
    auto* face = dynamic_cast<QmSolidFaceTessData*>(faces->GetAt(f));
    if (face == nullptr) continue;
    ++r.faces;
    for (uint32_t l = 0; l < face->m_aLoops.m_uiCount; ++l) {
      const QmArrayOfStripes& loop = *face->m_aLoops.m_pData[l];
      for (uint32_t k = 0; k < loop.GetCount(); ++k) {
        const QmStripe& stripe = loop.GetStripe(k);
        for (uint32_t i = 0; i < stripe.m_aParameters.GetCount(); ++i)
          if (!std::isfinite(stripe.m_aParameters[i])) ++r.unplacedLoopPoints;
      }
    }
    for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t) {
      const QmFaceTriangle& tri = face->m_aTriangles[t];
      V p[3];
      for (int i = 0; i < 3; ++i) p[i] = PoolPoint(*pool, tri.m_aVertices[i].m_uiPoint);
      ++r.triangles;
      r.centreDeviation = std::max(r.centreDeviation, b.distance((p[0] + p[1] + p[2]) * (1.0 / 3.0)));
      for (int i = 0; i < 3; ++i) {
        const V a = p[(i + 1) % 3] - p[i], c = p[(i + 2) % 3] - p[i];
        const double cosine = a.Dot(c) / std::sqrt(a.SquaredLength() * c.SquaredLength());
        const double angle = std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / 3.14159265358979323846;
        if (std::isfinite(angle)) r.smallestAngle = std::min(r.smallestAngle, angle);
      }
      for (int i = 0; i < 3; ++i) {
        r.midpointDeviation = std::max(r.midpointDeviation, b.distance((p[i] + p[(i + 1) % 3]) * 0.5));
        ++directed[{tri.m_aVertices[i].m_uiPoint, tri.m_aVertices[(i + 1) % 3].m_uiPoint}];
      }
    }
  }
  for (const auto& [edge, count] : directed) {
    if (count > 1) ++r.repeatedEdges;
    if (directed.count({edge.second, edge.first}) == 0) ++r.unpairedEdges;
  }
  return r;
}

// A run with face fallbacks: no error, the fallbacks expected, and a body
// that closes up with every loop point placed on its face.
void ExpectClosedWithFallbacks(const Result& r, uint32_t fallbacks) {
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.fallbacks, fallbacks);
  EXPECT_GT(r.triangles, 0u);
  EXPECT_EQ(r.unpairedEdges, 0u);
  EXPECT_EQ(r.repeatedEdges, 0u);
  EXPECT_EQ(r.unplacedLoopPoints, 0u);
}

TEST(QmRefinementMeshFaces, DeviationFallsUnderTheChordHeight) {
  for (const Body& b : kBodies) {
    uint32_t before = 0;
    for (const double chord : {0.1, 0.02, 0.005}) {
      SCOPED_TRACE(testing::Message() << b.name << " chord " << chord);
      const Result r = Refine(b, chord, 10.0);
      EXPECT_EQ(r.status, 0u);
      EXPECT_EQ(r.fallbacks, 0u);
      EXPECT_GT(r.triangles, before);
      EXPECT_LE(r.centreDeviation, chord);
      EXPECT_LE(r.midpointDeviation, chord);
      before = r.triangles;
    }
  }
}

// The angle bound holds over every face of the sample bodies, the sphere's
// seam included (its two copies are split together): no triangle's
// smallest angle lies below it, and the bodies stay closed.
TEST(QmRefinementMeshFaces, EveryTriangleMeetsTheAngleBound) {
  for (const Body& b : kBodies)
    for (const double chord : {0.1, 0.02, 0.005})
      for (const double angle : {10.0, 20.0}) {
        SCOPED_TRACE(testing::Message() << b.name << " chord " << chord << " angle " << angle);
        const Result r = Refine(b, chord, angle);
        EXPECT_EQ(r.status, 0u);
        EXPECT_EQ(r.fallbacks, 0u);
        EXPECT_EQ(r.unpairedEdges, 0u);
        EXPECT_LE(r.centreDeviation, chord);
        EXPECT_GE(r.smallestAngle, angle - 0.05);
      }
}

TEST(QmRefinementMeshFaces, ClosedBodiesCloseUp) {
  for (const Body& b : kBodies) {
    SCOPED_TRACE(b.name);
    const Result r = Refine(b, 0.01, 10.0);
    EXPECT_EQ(r.status, 0u);
    EXPECT_GT(r.triangles, 0u);
    EXPECT_EQ(r.unpairedEdges, 0u);
    EXPECT_EQ(r.repeatedEdges, 0u);
  }
  // With a stricter angle the cylinder's faces split their circles; the
  // face on the other side meets the new points all the same.
  const Result r = Refine(kBodies[1], 0.05, 30.0);
  EXPECT_GT(r.grownEdgeUses, 0u);
  EXPECT_EQ(r.unpairedEdges, 0u);
  EXPECT_EQ(r.repeatedEdges, 0u);
}

TEST(QmRefinementMeshFaces, AFaceTheRefinementRefusesTakesTheStandardMeshWithoutCracks) {
  // Each face in turn skips the refinement: it gets the standard mesh,
  // stitched to the shared edge points, so the body still closes up (no
  // T-junction along the edges the face shares with its neighbours). The
  // cylinder has two planar caps and the lateral face with its seam.
  for (const Body& b : {kBodies[1]}) {
    QmCstPtr<QmBrepData> probe(b.make());
    const uint32_t count = probe->GetConnexArray().m_pData[0]->GetShell(0)->GetNumberOfFaces();
    for (const double chord : {0.05, 0.01}) {
      for (uint32_t f = 0; f < count; ++f) {
        SCOPED_TRACE(testing::Message() << b.name << " face " << f << " chord " << chord);
        const Result r = Refine(b, chord, 10.0, 3.0, static_cast<int>(f));
        EXPECT_EQ(r.status, 0u);
        EXPECT_EQ(r.fallbacks, 1u);
        EXPECT_EQ(r.faces, count);
        EXPECT_GT(r.triangles, 0u);
        EXPECT_EQ(r.unpairedEdges, 0u);
        EXPECT_EQ(r.repeatedEdges, 0u);
        // The standard mesh follows its own chord rule; it stays on the
        // surface all the same.
        EXPECT_LE(r.centreDeviation, 0.2);
      }
    }
  }
  // With a stricter angle the lateral face splits the circles it shares
  // with the caps: a cap on the standard mesh meets the new points by fans.
  for (const int cap : {1, 2}) {
    SCOPED_TRACE(cap);
    const Result r = Refine(kBodies[1], 0.05, 30.0, 3.0, cap);
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.fallbacks, 1u);
    EXPECT_GT(r.grownEdgeUses, 0u);
    EXPECT_EQ(r.unpairedEdges, 0u);
    EXPECT_EQ(r.repeatedEdges, 0u);
  }
}

TEST(QmRefinementMeshFaces, BadRequestsEndOnTheBound) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double chord, angle;
    // false: the edges keep their two end points and the face gets no
    // proper triangle: it has not been meshed, and the status says so.
    bool triangles;
  };
  const Case cases[] = {{"zero chord height", 0.0, 10.0, true},      {"NaN chord height", nan, 10.0, false},
                        {"negative chord height", -0.01, 10.0, true}, {"infinite chord height", inf, 10.0, false},
                        {"zero angle", 0.05, 0.0, true},             {"NaN angle", 0.05, nan, true},
                        {"negative angle", 0.05, -10.0, true},       {"infinite angle", 0.05, inf, true},
                        {"angle no triangle meets", 0.05, 80.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    const Result r = Refine(kBodies[0], c.chord, c.angle, 0.7);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 60.0);
    EXPECT_EQ(r.status, c.triangles ? 0u : 0xFFFFFFFFu);
    EXPECT_EQ(r.unpairedEdges, 0u);
    // The face still gets a tessellation (the boundary triangulation when
    // the refinement reached its bound).
    if (c.triangles) {
      EXPECT_EQ(r.faces, 1u);
      EXPECT_GT(r.triangles, 0u);
    }
  }
}

TEST(QmRefinementMeshFaces, FacesCarryTheirLoopsAndTheModelReachesTheMesh) {
  // Through the entry the B-rep model calls: every face of the cylinder,
  // each with its loops as stripes on the shared pool.
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
  ASSERT_NE(BrepTessellators().refinementMesh, nullptr);
  EXPECT_EQ(BrepTessellators().refinementMesh(*body, *faces, 10.0, 0.7, 0.01), 0u);
  ASSERT_EQ(faces->GetCount(), 3u);
  auto* pool = dynamic_cast<QmNormalizedPoolOfPoints*>(faces->GetPoolOfPoints());
  ASSERT_NE(pool, nullptr);
  for (uint32_t f = 0; f < faces->GetCount(); ++f) {
    auto* face = dynamic_cast<QmSolidFaceTessData*>(faces->GetAt(f));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetPoolOfPoints(), pool);
    EXPECT_GT(face->m_aTriangles.GetCount(), 0u);
    ASSERT_EQ(face->m_aLoops.m_uiCount, 1u);
    const QmArrayOfStripes& loop = *face->m_aLoops.m_pData[0];
    EXPECT_GT(loop.GetCount(), 0u);
    for (uint32_t s = 0; s < loop.GetCount(); ++s) {
      const QmStripe& stripe = loop.GetStripe(s);
      EXPECT_EQ(stripe.m_aParameters.GetCount(), 2 * stripe.m_aIndexes.GetCount());
      for (uint32_t i = 0; i < stripe.m_aIndexes.GetCount(); ++i)
        EXPECT_LT(uint32_t(stripe.m_aIndexes[i]) / 3, pool->GetNumberOfPoints());
    }
    // Normals given for every corner, of unit length.
    for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t)
      for (const QmFaceVertex& v : face->m_aTriangles[t].m_aVertices) {
        ASSERT_LT(v.m_uiNormal + 2, pool->m_oNormalizedCoordinates.GetCount());
        const float* n = &pool->m_oNormalizedCoordinates[v.m_uiNormal];
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-5);
      }
  }
}

TEST(QmRefinementMeshFaces, TwoThreadsDoNotCollide) {
  const Result alone = Refine(kBodies[2], 0.01, 10.0);
  Result results[2];
  std::thread a([&] { results[0] = Refine(kBodies[2], 0.01, 10.0); });
  std::thread b([&] { results[1] = Refine(kBodies[2], 0.01, 10.0); });
  a.join();
  b.join();
  for (const Result& r : results) {
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.triangles, alone.triangles);
    EXPECT_EQ(r.unpairedEdges, 0u);
  }
}

TEST(QmRefinementMeshFaces, AFallbackFaceGetsItsBoundaryPointsAlongItsCoEdges) {
  // What the standard tessellator of a face fallback receives: per co-edge,
  // the edge polyline's points in the co-edge's direction, with this
  // face's parameters and the parameter on the co-edge's UV curve (its
  // ends at the curve's ends, the others projected).
  for (QmBrepData* (*make)() : {&CreateSampleCylinder, &CreateSampleUnitCube}) {
    QmCstPtr<QmBrepData> body(make());
    QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
    QmRefinementMesh mesh;
    ASSERT_EQ(mesh.Prepare(body.Get(), pool.Get(), 0.01, 0.3, 10.0, QmGraphicParameters()), 0u);
    ASSERT_EQ(mesh.TessellateEdges(), 0u);
    ASSERT_EQ(mesh.PrepareFaces(), 0u);
    const QmShell* shell = body->GetConnexArray().m_pData[0]->GetShell(0);
    const double scale = body->GetScale();
    for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
      SCOPED_TRACE(f);
      const QmFace* face = shell->GetFace(f);
      QmRefinementBoundaryPointMap map;
      ASSERT_EQ(mesh.GetBoundaryPoints(face, map), 0u);
      std::map<const QmEdge*, size_t> seen;
      size_t arrays = 0;
      for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l)
        for (uint32_t e = 0; e < face->GetLoop(l)->GetCoEdgeCount(); ++e) {
          const QmCoEdge* coEdge = face->GetLoop(l)->GetCoEdge(e);
          const auto found = map.find(coEdge->GetEdge());
          ASSERT_NE(found, map.end());
          const size_t use = seen[coEdge->GetEdge()]++;
          ASSERT_LT(use, found->second.size());
          EXPECT_EQ(found->second[use].m_pCoEdge, coEdge);
          const std::vector<QmRefinementBoundaryPoint>& points = found->second[use].m_aPoints;
          ++arrays;
          const std::vector<uint32_t>& line = *mesh.GetEdgePolyline(coEdge->GetEdge());
          ASSERT_EQ(points.size(), line.size());
          const QmgCurve* uv = coEdge->GetUVCurve();
          ASSERT_NE(uv, nullptr);
          const QmgInterval range = uv->GetInterval();
          EXPECT_EQ(points.front().m_dT, range.m_dMin);
          EXPECT_EQ(points.back().m_dT, range.m_dMax);
          const bool forward = coEdge->GetOrientation() == 1;
          for (size_t j = 0; j < points.size(); ++j) {
            const QmRefinementBoundaryPoint& p = points[j];
            const V pooled = PoolPoint(*pool, line[forward ? j : line.size() - 1 - j]) * (1.0 / scale);
            EXPECT_LT(std::sqrt((p.m_oPoint - pooled).SquaredLength()), 1e-12);
            EXPECT_EQ(p.m_uiPoint, QmRefinementBoundaryPoint::kUnset);
            // The parameters put the point on the surface, and the curve
            // parameter puts the curve on those parameters.
            V onSurface, onCurve;
            ASSERT_EQ(face->GetSurface()->Evaluate(p.m_oUV, &onSurface), 0u);
            EXPECT_LT(std::sqrt((onSurface - p.m_oPoint).SquaredLength()), 1e-5);
            ASSERT_EQ(uv->Evaluate(p.m_dT, 0.0, 0, &onCurve), 0u);
            EXPECT_LT(std::hypot(onCurve.m_dX - p.m_oUV.m_dX, onCurve.m_dY - p.m_oUV.m_dY), 1e-5) << j;
            if (j > 0) {
              EXPECT_GT(p.m_dT, points[j - 1].m_dT) << j;
            }
          }
        }
      size_t held = 0;
      for (const auto& [edge, list] : map) held += list.size();
      EXPECT_EQ(held, arrays);
    }
    // A face the mesh has no record of, and a mesh without a body.
    QmRefinementBoundaryPointMap map;
    map[nullptr].emplace_back();
    EXPECT_EQ(mesh.GetBoundaryPoints(nullptr, map), 200u);
    EXPECT_TRUE(map.empty());
    QmRefinementMesh unprepared;
    EXPECT_EQ(unprepared.GetBoundaryPoints(shell->GetFace(0), map), 200u);
  }
  // Published only while the fallback runs.
  EXPECT_EQ(Refine(kBodies[1], 0.05, 10.0, 3.0, 0).fallbacks, 1u);
  EXPECT_EQ(GetRefinementBoundaryPointMap(), nullptr);
  EXPECT_EQ(GetRefinementContextA(), nullptr);
}

// The parameters of every polyline point on both faces of the edge of the
// cube's first co-edge, after PrepareFaces.
struct EdgeSides {
  std::vector<QmgVector2d> uv[2];  // [0] the first co-edge's face, [1] its neighbour's
  uint32_t status = 0;
};

EdgeSides SidesOfFirstEdge(QmBrepData& body) {
  EdgeSides out;
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  QmRefinementMesh mesh;
  mesh.Prepare(&body, pool.Get(), 0.01, 0.3, 10.0, QmGraphicParameters());
  mesh.TessellateEdges();
  out.status = mesh.PrepareFaces();
  QmCoEdge* coEdge = body.GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0);
  auto* line = const_cast<qmdelaunay::RefinementEdgeTessellation*>(mesh.GetEdgeTessellation(coEdge->GetEdge()));
  if (line == nullptr) return out;
  for (int k = 0; k < 2; ++k)
    if (const auto* side = line->FindSide(k == 0 ? coEdge : coEdge->GetNextNeighbour())) out.uv[k] = side->m_uv;
  return out;
}

TEST(QmRefinementMeshFaces, AnEdgeOnTwoSurfacesGivesTheParametersItCarries) {
  // The edge of the cube's first co-edge becomes an intersection curve of
  // its two faces' surfaces (or a piece of one) whose parameters on this
  // face are shifted off the points: the polyline takes the carried ones
  // (a projection would find the unshifted ones), on both sides, whichever
  // surface the curve names first.
  QmCstPtr<QmBrepData> plain(CreateSampleUnitCube());
  const EdgeSides before = SidesOfFirstEdge(*plain);
  ASSERT_EQ(before.status, 0u);
  ASSERT_EQ(before.uv[0].size(), 2u);
  ASSERT_EQ(before.uv[1].size(), 2u);
  const QmgVector2d shift(0.125, 0.0);
  for (const bool firstIsThis : {true, false})
    for (const bool piece : {false, true}) {
      SCOPED_TRACE(testing::Message() << (firstIsThis ? "this face first" : "this face second")
                                      << (piece ? ", a piece of the curve" : ""));
      QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
      QmCoEdge* coEdge = body->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0);
      QmEdge* edge = coEdge->GetEdge();
      QmgSurface* mine = coEdge->GetLoop()->GetSurface();
      QmgSurface* theirs = coEdge->GetNextNeighbour()->GetLoop()->GetSurface();
      V ends[2];
      edge->GetStartVertex()->GetPoint(ends[0]);
      edge->GetEndVertex()->GetPoint(ends[1]);
      // Chart points at 0 and 1 (a piece over [0.25, 0.75] of a curve
      // stretched to [-0.5, 1.5] runs between the same two points).
      QmgIntersectionChartPoint chart[2];
      for (int k = 0; k < 2; ++k) {
        const double at = piece ? (k == 0 ? -0.5 : 1.5) : k;
        const V p = ends[0] + (ends[1] - ends[0]) * at;
        auto along = [at](const std::vector<QmgVector2d>& uv, const QmgVector2d& plus) {
          return QmgVector2d(uv[0].m_dX + (uv[1].m_dX - uv[0].m_dX) * at + plus.m_dX,
                             uv[0].m_dY + (uv[1].m_dY - uv[0].m_dY) * at + plus.m_dY);
        };
        const QmgVector2d a = along(before.uv[0], shift);
        const QmgVector2d b = along(before.uv[1], QmgVector2d(0.0, 0.0));
        chart[k].m_position = p;
        chart[k].m_uv1 = firstIsThis ? a : b;
        chart[k].m_uv2 = firstIsThis ? b : a;
        chart[k].m_tangent = ends[1] - ends[0];
        chart[k].m_dParameter = k;
      }
      QmgCountedPtr<QmgCurve> curve;
      ASSERT_EQ(QmgIntersectionCurve::Create(firstIsThis ? mine : theirs, firstIsThis ? theirs : mine, chart, 2, &curve),
                0u);
      if (piece) {
        QmgCountedPtr<QmgCurve> part;
        ASSERT_EQ(QmgDerivedIntersectionCurve::Create(static_cast<QmgIntersectionCurve*>(curve.Get()), 0.25, 0.75, &part),
                  0u);
        curve = part;
      }
      edge->SetCurve(curve.Get());
      edge->SetInterval(curve->GetInterval());
      const EdgeSides after = SidesOfFirstEdge(*body);
      EXPECT_EQ(after.status, 0u);
      ASSERT_EQ(after.uv[0].size(), 2u);
      ASSERT_EQ(after.uv[1].size(), 2u);
      for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(after.uv[0][i].m_dX, before.uv[0][i].m_dX + shift.m_dX, 1e-9);
        EXPECT_NEAR(after.uv[0][i].m_dY, before.uv[0][i].m_dY + shift.m_dY, 1e-9);
        EXPECT_NEAR(after.uv[1][i].m_dX, before.uv[1][i].m_dX, 1e-9);
        EXPECT_NEAR(after.uv[1][i].m_dY, before.uv[1][i].m_dY, 1e-9);
      }
    }
}

TEST(QmRefinementMeshFaces, FallbacksOnTwoThreadsEachSeeTheirOwnBoundary) {
  // Both threads run a face fallback (which publishes the face's boundary
  // to the standard tessellator) at the same time, on different faces of
  // different bodies: each gets what it gets alone, watertight.
  const Result alone[2] = {Refine(kBodies[1], 0.01, 10.0, 3.0, 1), Refine(kBodies[1], 0.02, 10.0, 3.0, 2)};
  Result results[2];
  for (int round = 0; round < 3; ++round) {
    std::thread a([&] { results[0] = Refine(kBodies[1], 0.01, 10.0, 3.0, 1); });
    std::thread b([&] { results[1] = Refine(kBodies[1], 0.02, 10.0, 3.0, 2); });
    a.join();
    b.join();
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      ExpectClosedWithFallbacks(results[k], 1);
      EXPECT_EQ(results[k].triangles, alone[k].triangles);
    }
  }
  EXPECT_EQ(GetRefinementBoundaryPointMap(), nullptr);
}

TEST(QmRefinementMeshFaces, ASeamFaceTheRefinementRefusesTakesTheStandardMesh) {
  // A face that runs along a seam on both sides (the sphere's and the
  // torus's only face, the cylinder's lateral face) gets the standard
  // mesh with its interior points, stitched to its own seam points and to
  // its neighbours: it stays on the surface (its boundary alone would
  // span the body) and the body closes up.
  const struct {
    const Body& body;
    double chord;
  } cases[] = {{kBodies[0], 0.05}, {kBodies[0], 0.01}, {kBodies[1], 0.05}, {kBodies[1], 0.01}, {kBodies[2], 0.05}, {kBodies[2], 0.01}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.body.name << " chord " << c.chord);
    const Result r = Refine(c.body, c.chord, 10.0, 3.0, 0);
    ExpectClosedWithFallbacks(r, 1);
    // The standard mesh follows its own chord rule, near the requested one.
    EXPECT_LE(r.centreDeviation, 2.0 * c.chord);
    EXPECT_LE(r.midpointDeviation, 2.0 * c.chord);
  }
}

TEST(QmRefinementMeshFaces, AFallbackPutsItsEdgePointsIntoTheSharedEdges) {
  // With a coarse chord the edges keep few points, while the standard
  // tessellator meshing the face from its own edge points samples the
  // circles by its angle rule as well: the points of its outline that lie
  // along an edge go into the edge's polyline, and the neighbours meet them
  // (triangulated again, or reading the grown edge), so the body still
  // closes up. Given the shared boundary points, it meshes the face on
  // them, and no edge grows.
  for (const double chord : {0.5, 0.2}) {
    const uint32_t plain = Refine(kBodies[1], chord, 10.0, 3.0).edgePoints;
    for (const int face : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "chord " << chord << " face " << face);
      const Result r = Refine(kBodies[1], chord, 10.0, 3.0, face, {}, true);
      ExpectClosedWithFallbacks(r, 1);
      EXPECT_GT(r.edgePoints, plain);
      EXPECT_GT(r.grownEdgeUses, 0u);
      EXPECT_LE(r.centreDeviation, chord);
      const Result shared = Refine(kBodies[1], chord, 10.0, 3.0, face);
      ExpectClosedWithFallbacks(shared, 1);
      EXPECT_EQ(shared.edgePoints, plain);
      EXPECT_EQ(shared.grownEdgeUses, 0u);
      EXPECT_LE(shared.centreDeviation, chord);
    }
    // A cap meshed from its own edge points grows the circle it shares
    // with the side; the side, meshed before it on the shared points, is
    // meshed again on the grown circle (a fourth fallback) and places the
    // new points on its surface. Neither the side nor the other cap adds
    // points, and the body closes up.
    {
      SCOPED_TRACE(testing::Message() << "chord " << chord << ", grown then shared");
      const Result grown = Refine(kBodies[1], chord, 10.0, 3.0, 1, {}, true);
      const Result r = Refine(kBodies[1], chord, 10.0, 3.0, 1, {}, true, {0, 2});
      ExpectClosedWithFallbacks(r, 4);
      EXPECT_GT(grown.edgePoints, plain);
      EXPECT_EQ(r.edgePoints, grown.edgePoints);
    }
    // Every face falls back: each meets the points the others put into
    // their shared edges, with its own parameters for them.
    for (const bool own : {true, false}) {
      SCOPED_TRACE(testing::Message() << "chord " << chord << ", every face, own edge points " << own);
      const Result r = Refine(kBodies[1], chord, 10.0, 3.0, 0, {1, 2}, own);
      ExpectClosedWithFallbacks(r, 3);
      EXPECT_EQ(r.faces, 3u);
    }
  }
}

// The loop points of the standard tessellator's mesh of one face of the
// body (its own pool, model units), with the refinement's boundary points
// of that face published or not.
struct LoneFaceLoops {
  uint32_t status = 0;
  std::vector<V> points;
  uint32_t unplaced = 0;  // loop points without finite parameters
};

LoneFaceLoops StandardLoopPoints(QmBrepData& body, QmShell& shell, uint32_t f, double chord,
                                 QmRefinementBoundaryPointMap* published) {
  LoneFaceLoops out;
  const QmRefinementBoundaryScope scope(published);
  QmGraphicParameters request;
  request.m_dChordHeight = chord;
  QmCstPtr<QmArrayOfTessData> local;
  out.status = ComputeLoneFaceTessellation(*shell.GetFace(f), shell, f, body, request, &local);
  auto* tess = local ? dynamic_cast<QmSolidFaceTessData*>(local->GetAt(0)) : nullptr;
  auto* pool = local ? dynamic_cast<QmNormalizedPoolOfPoints*>(local->GetPoolOfPoints()) : nullptr;
  if (out.status != 0 || tess == nullptr || pool == nullptr) {
    out.status = out.status != 0 ? out.status : 0xFFFFFFFFu;
    return out;
  }
  for (uint32_t l = 0; l < tess->m_aLoops.m_uiCount; ++l) {
    const QmArrayOfStripes& loop = *tess->m_aLoops.m_pData[l];
    for (uint32_t k = 0; k < loop.GetCount(); ++k) {
      const QmStripe& stripe = loop.GetStripe(k);
      for (uint32_t i = 0; i < stripe.m_aIndexes.GetCount(); ++i)
        out.points.push_back(PoolPoint(*pool, static_cast<uint32_t>(stripe.m_aIndexes[i])) * (1.0 / body.GetScale()));
      for (uint32_t i = 0; i < stripe.m_aParameters.GetCount(); ++i)
        if (!std::isfinite(stripe.m_aParameters[i])) ++out.unplaced;
    }
  }
  return out;
}

// The distance from p to the nearest of the points.
double Nearest(const V& p, const std::vector<V>& points) {
  double best = std::numeric_limits<double>::infinity();
  for (const V& q : points) best = std::min(best, std::sqrt((p - q).SquaredLength()));
  return best;
}

TEST(QmRefinementMeshFaces, AFallbackFaceLandsOnTheSharedBoundaryPoints) {
  // With the face's boundary points published, the standard tessellator
  // builds the face's loops from exactly those points (float rounding
  // aside), each of them used: nothing is left to snap. Without them it
  // samples the edges its own way, away from the shared points. Seam faces
  // (sphere, torus, cylinder side) go through the loops on closed surfaces,
  // the cylinder's caps through the stripes without gaps.
  for (const Body& b : kBodies)
    for (const double chord : {0.5, 0.2}) {
      QmCstPtr<QmBrepData> body(b.make());
      QmShell& shell = *body->GetConnexArray().m_pData[0]->GetShell(0);
      QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
      QmRefinementMesh mesh;
      ASSERT_EQ(mesh.Prepare(body.Get(), pool.Get(), chord, 3.0, 10.0, QmGraphicParameters()), 0u);
      mesh.TessellateEdges();
      ASSERT_EQ(mesh.PrepareFaces(), 0u);
      for (uint32_t f = 0; f < shell.GetNumberOfFaces(); ++f) {
        SCOPED_TRACE(testing::Message() << b.name << " chord " << chord << " face " << f);
        QmRefinementBoundaryPointMap map;
        ASSERT_EQ(mesh.GetBoundaryPoints(shell.GetFace(f), map), 0u);
        std::vector<V> shared;
        for (const auto& [edge, arrays] : map)
          for (const auto& array : arrays)
            for (const QmRefinementBoundaryPoint& p : array.m_aPoints) shared.push_back(p.m_oPoint);
        ASSERT_FALSE(shared.empty());
        const LoneFaceLoops on = StandardLoopPoints(*body, shell, f, chord, &map);
        ASSERT_EQ(on.status, 0u);
        ASSERT_FALSE(on.points.empty());
        double off = 0.0, unused = 0.0;
        for (const V& p : on.points) off = std::max(off, Nearest(p, shared));
        for (const V& p : shared) unused = std::max(unused, Nearest(p, on.points));
        EXPECT_LT(off, 1e-6);
        EXPECT_LT(unused, 1e-6);
        EXPECT_EQ(on.unplaced, 0u);
        EXPECT_EQ(GetRefinementBoundaryPointMap(), nullptr);
        const LoneFaceLoops own = StandardLoopPoints(*body, shell, f, chord, nullptr);
        ASSERT_EQ(own.status, 0u);
        double ownOff = 0.0;
        for (const V& p : own.points) ownOff = std::max(ownOff, Nearest(p, shared));
        EXPECT_GT(ownOff, 1e-3);
      }
    }
}

TEST(QmRefinementMeshFaces, AFallbackFaceKeepsEveryBoundaryPoint) {
  // Two boundary points at one place in the middle of a cube's edge (the
  // second not placed on the face yet): the loop takes both, one after the
  // other, with parameters for each, and drops none of the others.
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmShell& shell = *body->GetConnexArray().m_pData[0]->GetShell(0);
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  QmRefinementMesh mesh;
  ASSERT_EQ(mesh.Prepare(body.Get(), pool.Get(), 0.1, 3.0, 10.0, QmGraphicParameters()), 0u);
  mesh.TessellateEdges();
  ASSERT_EQ(mesh.PrepareFaces(), 0u);
  for (uint32_t f = 0; f < shell.GetNumberOfFaces(); ++f) {
    SCOPED_TRACE(f);
    QmRefinementBoundaryPointMap map;
    ASSERT_EQ(mesh.GetBoundaryPoints(shell.GetFace(f), map), 0u);
    std::vector<QmRefinementBoundaryPoint>& line = map.begin()->second.front().m_aPoints;
    ASSERT_GE(line.size(), 2u);
    QmRefinementBoundaryPoint middle = line[0];
    const QmRefinementBoundaryPoint& next = line[1];
    middle.m_dT = 0.5 * (line[0].m_dT + next.m_dT);
    middle.m_oPoint = (line[0].m_oPoint + next.m_oPoint) * 0.5;
    middle.m_oUV = QmgVector2d(0.5 * (line[0].m_oUV.m_dX + next.m_oUV.m_dX), 0.5 * (line[0].m_oUV.m_dY + next.m_oUV.m_dY));
    QmRefinementBoundaryPoint unplaced = middle;
    unplaced.m_oUV = QmgVector2d(std::nan(""), std::nan(""));
    line.insert(line.begin() + 1, {middle, unplaced});
    size_t total = 0;
    for (const auto& [edge, arrays] : map)
      for (const auto& array : arrays) total += array.m_aPoints.size();
    const LoneFaceLoops loops = StandardLoopPoints(*body, shell, f, 0.1, &map);
    ASSERT_EQ(loops.status, 0u);
    // Each co-edge's points, its last one standing for the next one's first.
    EXPECT_EQ(loops.points.size(), total);
    size_t atMiddle = 0;
    for (const V& p : loops.points) atMiddle += std::sqrt((p - middle.m_oPoint).SquaredLength()) < 1e-6 ? 1 : 0;
    EXPECT_EQ(atMiddle, 2u);
    EXPECT_EQ(loops.unplaced, 0u);
    for (const V& p : loops.points) {
      std::vector<V> shared;
      for (const auto& [edge, arrays] : map)
        for (const auto& array : arrays)
          for (const QmRefinementBoundaryPoint& b : array.m_aPoints) shared.push_back(b.m_oPoint);
      EXPECT_LT(Nearest(p, shared), 1e-6);
    }
  }
}

}  // namespace

namespace {

QmBrepData* MakeNorthCap() { return MakeSphereCaps(1); }
QmBrepData* MakeBothCaps() { return MakeSphereCaps(2); }

TEST(QmRefinementMeshFaces, ACapWithItsPoleInsideGetsTriangles) {
  // A cap's loop winds once round the sphere; the row of the pole inside
  // it closes the face. The refinement itself meshes it (no fallback):
  // every face gets triangles covering its area (never more: an inscribed
  // mesh that folds or overlaps would), facing out, within the chord, and
  // the two caps close up along the equator (a lone cap leaves only the
  // equator open).
  const Distance toSphere = [](const V& p) { return std::fabs(1.0 - std::sqrt(p.SquaredLength())); };
  const Body bodies[] = {{"north cap alone", &MakeNorthCap, toSphere}, {"both caps", &MakeBothCaps, toSphere}};
  const double kPiHere = 3.14159265358979323846;
  struct Case {
    double chord;
    double area;  // relative bound of the area below the cap's
  };
  for (const Case c : {Case{0.02, 0.02}, Case{0.005, 0.01}})
    for (const Body& b : bodies) {
      SCOPED_TRACE(testing::Message() << b.name << ", chord " << c.chord);
      QmCstPtr<QmBrepData> body(b.make());
      ASSERT_TRUE(body);
      QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
      QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
      QmRefinementMesh mesh;
      ASSERT_EQ(mesh.Prepare(body.Get(), pool.Get(), c.chord, 3.0, 10.0, QmGraphicParameters()), 0u);
      mesh.TessellateEdges();
      mesh.PrepareFaces();
      EXPECT_EQ(mesh.TessellateFaces(*faces, nullptr), 0u);
      EXPECT_EQ(mesh.GetFallbackCount(), 0u);
      const QmShell* shell = body->GetConnexArray().m_pData[0]->GetShell(0);
      std::map<std::pair<uint32_t, uint32_t>, uint32_t> directed;
      for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
        SCOPED_TRACE(f);
        const QmSolidFaceTessData* face = mesh.GetFaceTessellation(shell->GetFace(f));
        ASSERT_NE(face, nullptr);
        ASSERT_GT(face->m_aTriangles.GetCount(), 0u);
        double area = 0.0;
        uint32_t inward = 0;
        double deviation = 0.0;
        for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t) {
          const QmFaceTriangle& tri = face->m_aTriangles[t];
          V p[3];
          for (int i = 0; i < 3; ++i) p[i] = PoolPoint(*pool, tri.m_aVertices[i].m_uiPoint);
          const V n = (p[1] - p[0]).Cross(p[2] - p[0]);
          const V centre = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
          area += 0.5 * std::sqrt(n.SquaredLength());
          if (n.Dot(centre) <= 0.0) ++inward;
          deviation = std::max(deviation, b.distance(centre));
          for (int i = 0; i < 3; ++i)
            ++directed[{tri.m_aVertices[i].m_uiPoint, tri.m_aVertices[(i + 1) % 3].m_uiPoint}];
        }
        EXPECT_LE(area, 2.0 * kPiHere);
        EXPECT_GE(area, (1.0 - c.area) * 2.0 * kPiHere);
        EXPECT_EQ(inward, 0u);
        EXPECT_LE(deviation, c.chord);
      }
      // Every directed edge once; its opposite too, but along the equator
      // of a lone cap.
      const bool both = shell->GetNumberOfFaces() == 2;
      uint32_t open = 0;
      for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1u);
        if (directed.count({edge.second, edge.first}) != 0) continue;
        ++open;
        EXPECT_FALSE(both);
        EXPECT_LT(std::fabs(PoolPoint(*pool, edge.first).m_dZ), 1e-6);
        EXPECT_LT(std::fabs(PoolPoint(*pool, edge.second).m_dZ), 1e-6);
      }
      if (!both) {
        EXPECT_GT(open, 0u);
      }
    }
}

}  // namespace

namespace {

QmBrepData* MakeBandAlone() { return MakeSphereZones({45.0, -30.0}, {false, true, false}); }
QmBrepData* MakeBandWithCaps() { return MakeSphereZones({45.0, -30.0}, {true, true, true}); }
QmBrepData* MakeConeAlone() { return MakeConeCap(false); }
QmBrepData* MakeConeAndBase() { return MakeConeCap(true); }
QmBrepData* MakeTorusInner() { return MakeTorusHalves(true, false); }
QmBrepData* MakeTorusOuter() { return MakeTorusHalves(false, true); }
QmBrepData* MakeTorusBoth() { return MakeTorusHalves(true, true); }

TEST(QmRefinementMeshFaces, BandsConesAndTorusHalvesAreMeshedWholeOnTheirSide) {
  // Faces whose loops go round a closed direction: a sphere's band (alone
  // and with its caps), a cone round its apex (alone and with its base),
  // and a torus cut along its top and bottom circles, whose outer half lies
  // across the seam of the tube between its two loops. Each face is meshed
  // by the refinement over its own side: within the chord, facing out, its
  // area (an inscribed mesh has no more, up to the torus's saddle), and a
  // closed body closes up. The outer half, periodic both ways, has no hull
  // to tell its side from: its loops tell it.
  const double kPiHere = 3.14159265358979323846;
  struct Shape {
    const char* name;
    QmBrepData* (*make)();
    double area;  // of the faces
    bool closed;
    int kind;  // 0 sphere, 1 cone (face 1 the disc), 2 torus of radii 3 and 1 round z
  };
  const auto zone = [&](double top, double bottom) {
    return 2.0 * kPiHere * (std::sin(top * kPiHere / 180.0) - std::sin(bottom * kPiHere / 180.0));
  };
  const double innerHalf = 2.0 * kPiHere * (3.0 * kPiHere - 2.0), outerHalf = 2.0 * kPiHere * (3.0 * kPiHere + 2.0);
  const double coneSide = kPiHere * std::sqrt(2.0);
  const Shape shapes[] = {
      {"band 45..-30", &MakeBandAlone, zone(45.0, -30.0), false, 0},
      {"band with its caps", &MakeBandWithCaps, 4.0 * kPiHere, true, 0},
      {"cone alone", &MakeConeAlone, coneSide, false, 1},
      {"cone and base", &MakeConeAndBase, coneSide + kPiHere, true, 1},
      {"torus inner half", &MakeTorusInner, innerHalf, false, 2},
      {"torus outer half", &MakeTorusOuter, outerHalf, false, 2},
      {"torus both halves", &MakeTorusBoth, innerHalf + outerHalf, true, 2},
  };
  // The distance to the surface and the outward direction at p on face f.
  const auto distance = [](int kind, uint32_t f, const V& p) {
    const double rho = std::sqrt(p.m_dX * p.m_dX + p.m_dY * p.m_dY);
    if (kind == 0) return std::fabs(1.0 - std::sqrt(p.SquaredLength()));
    if (kind == 1) return f == 1 ? std::fabs(p.m_dZ) : std::fabs(rho - p.m_dZ - 1.0) / std::sqrt(2.0);
    return std::fabs(std::sqrt((rho - 3.0) * (rho - 3.0) + p.m_dZ * p.m_dZ) - 1.0);
  };
  const auto outward = [](int kind, uint32_t f, const V& p) {
    const double rho = std::sqrt(p.m_dX * p.m_dX + p.m_dY * p.m_dY);
    if (kind == 0) return p;
    if (kind == 1) return f == 1 ? V(0, 0, 1) : V(p.m_dX / rho, p.m_dY / rho, -1.0);
    return V(p.m_dX - 3.0 * p.m_dX / rho, p.m_dY - 3.0 * p.m_dY / rho, p.m_dZ);
  };
  struct Case {
    double chord;
    double area;  // relative bound of the area below the faces'
  };
  for (const Case c : {Case{0.02, 0.03}, Case{0.005, 0.01}})
    for (const Shape& s : shapes) {
      SCOPED_TRACE(testing::Message() << s.name << ", chord " << c.chord);
      QmCstPtr<QmBrepData> body(s.make());
      ASSERT_TRUE(body);
      QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
      QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
      QmRefinementMesh mesh;
      ASSERT_EQ(mesh.Prepare(body.Get(), pool.Get(), c.chord, 3.0, 10.0, QmGraphicParameters()), 0u);
      mesh.TessellateEdges();
      mesh.PrepareFaces();
      EXPECT_EQ(mesh.TessellateFaces(*faces, nullptr), 0u);
      EXPECT_EQ(mesh.GetFallbackCount(), 0u);
      const QmShell* shell = body->GetConnexArray().m_pData[0]->GetShell(0);
      std::map<std::pair<uint32_t, uint32_t>, uint32_t> directed;
      double area = 0.0, deviation = 0.0;
      uint32_t inward = 0;
      for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
        SCOPED_TRACE(f);
        const QmSolidFaceTessData* face = mesh.GetFaceTessellation(shell->GetFace(f));
        ASSERT_NE(face, nullptr);
        ASSERT_GT(face->m_aTriangles.GetCount(), 0u);
        for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t) {
          const QmFaceTriangle& tri = face->m_aTriangles[t];
          V p[3];
          for (int i = 0; i < 3; ++i) p[i] = PoolPoint(*pool, tri.m_aVertices[i].m_uiPoint);
          const V n = (p[1] - p[0]).Cross(p[2] - p[0]);
          const V centre = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
          area += 0.5 * std::sqrt(n.SquaredLength());
          if (!(n.Dot(outward(s.kind, f, centre)) > 0.0)) ++inward;
          deviation = std::max(deviation, distance(s.kind, f, centre));
          for (int i = 0; i < 3; ++i)
            ++directed[{tri.m_aVertices[i].m_uiPoint, tri.m_aVertices[(i + 1) % 3].m_uiPoint}];
        }
      }
      EXPECT_LE(area, s.area * (1.0 + 1e-3));
      EXPECT_GE(area, (1.0 - c.area) * s.area);
      EXPECT_EQ(inward, 0u);
      EXPECT_LE(deviation, c.chord);
      uint32_t twice = 0, open = 0;
      for (const auto& [edge, count] : directed) {
        if (count != 1) ++twice;
        if (directed.count({edge.second, edge.first}) == 0) ++open;
      }
      EXPECT_EQ(twice, 0u);
      if (s.closed) {
        EXPECT_EQ(open, 0u) << "edges without their opposite";
      }
    }
}

}  // namespace

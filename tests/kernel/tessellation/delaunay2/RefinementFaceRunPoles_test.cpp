// Poles of a refinement face: the loop points at a pole of the face's
// pole table are moved onto the pole's row where their edge's line meets
// it, so a face whose edges carry a meaningless parameter at the pole is
// meshed as the face (within its meridians and the chord of the sphere,
// facing out, closed against its edges). Where the parameter lines meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgSphere.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/delaunay2/QmDelaunayException.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace {

using qmdelaunay::RefinementCoEdgeUse;
using qmdelaunay::RefinementEdgeTessellation;
using qmdelaunay::RefinementFaceInput;
using P = QmgVector2d;

// A lune of the unit sphere between the meridians u = a and u = b
// (degrees, the sphere's parameters), from pole to pole: two edges of n
// points that share their pool points at the poles. At a pole an edge's
// parameter says nothing of the edge (every u gives the pole): the edges
// carry poleU there, as a projection of the pole may give (NaN: their own
// meridian's u).
struct Lune {
  QmgCountedPtr<QmgSurface> sphere;
  QmCstPtr<QmNormalizedPoolOfPoints> pool{new QmNormalizedPoolOfPoints};
  RefinementEdgeTessellation edges[3];
  RefinementFaceInput input;

  // poleEdge: the loop crosses the north pole by a degenerate edge of two
  // points, from the second meridian's u to the first's, at a v off the
  // pole's row.
  Lune(double a, double b, int n, double poleU, bool poleEdge = false) {
    EXPECT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
    input.m_pSurface = sphere.Get();
    const QmgDomain d = sphere->GetDomain();
    const double v0 = d.m_min.m_dY, v1 = d.m_max.m_dY;
    uint32_t poles[2] = {0, 0};
    for (int e = 0; e < 2; ++e) {
      RefinementEdgeTessellation& edge = edges[e];
      RefinementEdgeTessellation::Side side;
      side.m_pKey = &edges[e];
      side.m_pSurface = sphere.Get();
      for (int i = 0; i <= n; ++i) {
        const P uv(e == 0 ? a : b, v0 + (v1 - v0) * i / n);
        QmgVector3d p;
        EXPECT_EQ(sphere->Evaluate(uv, &p), 0u);
        const bool pole = i == 0 || i == n;
        uint32_t index = 0;
        if (pole && e == 1)
          index = poles[i == 0 ? 0 : 1];
        else
          index = pool->AddPoint(p);
        if (pole && e == 0) poles[i == 0 ? 0 : 1] = index;
        edge.m_points.push_back(index);
        edge.m_t.push_back(double(i) / n);
        side.m_uv.push_back(pole && !std::isnan(poleU) ? P(poleU, uv.m_dY) : uv);
      }
      edge.m_sides.push_back(side);
    }
    // Up the second meridian, down the first: the lune lies to the left.
    std::vector<RefinementCoEdgeUse> loop{RefinementCoEdgeUse{&edges[1], &edges[1], true}};
    if (poleEdge) {
      RefinementEdgeTessellation::Side side;
      side.m_pKey = &edges[2];
      side.m_pSurface = sphere.Get();
      side.m_uv = {P(b, v1 - 5.0), P(a, v1 - 5.0)};
      edges[2].m_points = {poles[1], poles[1]};
      edges[2].m_t = {0.0, 1.0};
      edges[2].m_sides.push_back(side);
      loop.push_back(RefinementCoEdgeUse{&edges[2], &edges[2], true});
    }
    loop.push_back(RefinementCoEdgeUse{&edges[0], &edges[0], false});
    input.m_loops.push_back(loop);
  }
  // The two poles' rows, as the refinement mesh gives them for the sphere:
  // each corner of the domain and the points at one and two thirds of u.
  void AddPoles() {
    const QmgDomain d = sphere->GetDomain();
    const double u0 = d.m_min.m_dX, u1 = d.m_max.m_dX;
    const double rows[2][2] = {{u0, d.m_min.m_dY}, {u1, d.m_max.m_dY}};
    for (int k = 0; k < 2; ++k) {
      input.m_aSingularUV[3 * k] = P(rows[k][0], rows[k][1]);
      input.m_aSingularUV[3 * k + 1] = P(2.0 / 3.0 * u0 + 1.0 / 3.0 * u1, rows[k][1]);
      input.m_aSingularUV[3 * k + 2] = P(1.0 / 3.0 * u0 + 2.0 / 3.0 * u1, rows[k][1]);
    }
    input.m_iSingularCount = 6;
  }
  QmgVector3d Point(uint32_t index) const {
    const float* f = pool->GetPointData(index);
    return QmgVector3d(f[0], f[1], f[2]);
  }
};

TEST(RefinementFaceRunPoles, EdgeEndsAtAPoleTakeTheirEdgesWayOntoThePoleRow) {
  const double pi = 3.14159265358979323846;
  struct Case {
    double a, b;   // the meridians (degrees)
    double poleU;  // the edges' parameter at the poles
    int points;    // per meridian
    double chord;
    double angle;
    bool poleEdge = false;
  };
  const Case cases[] = {
      {60.0, 150.0, 300.0, 16, 0.01, 10.0},  // the pole's parameter on the far side of the sphere
      {60.0, 150.0, 0.0, 16, 0.005, 20.0},   // at the seam
      {20.0, 200.0, 100.0, 24, 0.01, 10.0},  // between the meridians
      // Over the north pole by a degenerate edge whose points lie off the
      // pole's row: both are moved onto it.
      {60.0, 150.0, 300.0, 16, 0.01, 10.0, true},
      {20.0, 200.0, 100.0, 24, 0.01, 10.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lune " << c.a << " to " << c.b << ", poles at u " << c.poleU
                                    << (c.poleEdge ? ", a pole edge" : ""));
    Lune lune(c.a, c.b, c.points, c.poleU, c.poleEdge);
    ASSERT_TRUE(lune.sphere);
    lune.AddPoles();
    QmCstPtr<QmSolidFaceTessData> out;
    ASSERT_EQ(qmdelaunay::TriangulateRefinementFace(lune.input, *lune.pool, c.chord * c.chord, c.angle, &out), 0);
    ASSERT_TRUE(out);
    double worst = 0.0, area = 0.0;
    uint32_t atPole = 0, degenerate = 0, inward = 0;
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (uint32_t t = 0; t < out->m_aTriangles.GetCount(); ++t) {
      const QmFaceVertex* v = out->m_aTriangles[t].m_aVertices;
      QmgVector3d p[3];
      for (int i = 0; i < 3; ++i) {
        p[i] = lune.Point(v[i].m_uiPoint);
        if (std::fabs(std::fabs(p[i].m_dZ) - 1.0) < 1e-9) ++atPole;
        ++directed[{v[i].m_uiPoint, v[(i + 1) % 3].m_uiPoint}];
      }
      if (v[0].m_uiPoint == v[1].m_uiPoint || v[1].m_uiPoint == v[2].m_uiPoint || v[2].m_uiPoint == v[0].m_uiPoint)
        ++degenerate;
      const QmgVector3d g = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
      worst = std::max(worst, std::fabs(1.0 - std::sqrt(g.SquaredLength())));
      const QmgVector3d n = (p[1] - p[0]).Cross(p[2] - p[0]);
      area += 0.5 * std::sqrt(n.SquaredLength());
      if (!(n.Dot(g) > 0.0)) ++inward;
      // Every corner lies within the lune's meridians.
      for (int i = 0; i < 3; ++i) {
        if (std::hypot(p[i].m_dX, p[i].m_dY) < 1e-6) continue;
        double u = std::atan2(p[i].m_dY, p[i].m_dX) * 180.0 / pi;
        if (u < 0.0) u += 360.0;
        EXPECT_TRUE(u > c.a - 1e-3 && u < c.b + 1e-3) << "a corner at u " << u;
      }
    }
    EXPECT_GT(atPole, 0u);
    EXPECT_EQ(degenerate, 0u);
    EXPECT_EQ(inward, 0u);
    EXPECT_LE(worst, c.chord);
    // Closed up to its two meridians: every inner edge is met once each
    // way, the meridians' segments (split points included) once.
    uint32_t open = 0;
    for (const auto& [e, count] : directed) {
      EXPECT_EQ(count, 1);
      if (directed.count({e.second, e.first}) == 0) ++open;
    }
    EXPECT_EQ(open, static_cast<uint32_t>(lune.edges[0].m_points.size() + lune.edges[1].m_points.size() - 2));
    // The lune's area (twice its angle on the unit sphere), to the
    // flattening of the mesh.
    const double lune2 = 2.0 * (c.b - c.a) * pi / 180.0;
    EXPECT_NEAR(area, lune2, 0.03 * lune2);
  }
}

// The whole unit sphere cut open along one meridian (u at the domain's
// ends): one edge of n points from pole to pole, used twice by the face's
// loop, up at u max and down at u min. Its two ends are the poles, so the
// loop runs along both poles' rows.
struct SeamSphere {
  QmgCountedPtr<QmgSurface> sphere;
  QmCstPtr<QmNormalizedPoolOfPoints> pool{new QmNormalizedPoolOfPoints};
  RefinementEdgeTessellation edge;
  int keys[2] = {0, 0};
  RefinementFaceInput input;

  explicit SeamSphere(int n) {
    EXPECT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
    input.m_pSurface = sphere.Get();
    const QmgDomain d = sphere->GetDomain();
    const double u[2] = {d.m_max.m_dX, d.m_min.m_dX};
    RefinementEdgeTessellation::Side sides[2];
    for (int k = 0; k < 2; ++k) {
      sides[k].m_pKey = &keys[k];
      sides[k].m_pSurface = sphere.Get();
    }
    for (int i = 0; i <= n; ++i) {
      const double v = d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * i / n;
      QmgVector3d p;
      EXPECT_EQ(sphere->Evaluate(P(u[0], v), &p), 0u);
      edge.m_points.push_back(pool->AddPoint(p));
      edge.m_t.push_back(double(i) / n);
      for (int k = 0; k < 2; ++k) sides[k].m_uv.push_back(P(u[k], v));
    }
    edge.m_sides = {sides[0], sides[1]};
    input.m_loops.push_back({RefinementCoEdgeUse{&edge, &keys[0], true}, RefinementCoEdgeUse{&edge, &keys[1], false}});
  }
};

// The sphere's two poles as the refinement mesh gives them.
void AddSpherePoles(const QmgSurface& sphere, RefinementFaceInput& input) {
  const QmgDomain d = sphere.GetDomain();
  const double u0 = d.m_min.m_dX, u1 = d.m_max.m_dX;
  const double rows[2][2] = {{u0, d.m_min.m_dY}, {u1, d.m_max.m_dY}};
  for (int k = 0; k < 2; ++k) {
    input.m_aSingularUV[3 * k] = P(rows[k][0], rows[k][1]);
    input.m_aSingularUV[3 * k + 1] = P(2.0 / 3.0 * u0 + 1.0 / 3.0 * u1, rows[k][1]);
    input.m_aSingularUV[3 * k + 2] = P(1.0 / 3.0 * u0 + 2.0 / 3.0 * u1, rows[k][1]);
  }
  input.m_iSingularCount = 6;
}

// What a refined face gives near the poles of the unit sphere.
struct NearPoles {
  uint32_t poleVertices[2] = {0, 0};  // live vertices at the south, north pole
  uint32_t triangles = 0;
  uint32_t degenerate = 0;  // a repeated point or no area in 3D
  uint32_t inward = 0;
  uint32_t repeated = 0;    // directed edges used twice
  uint32_t open = 0;        // directed edges without their opposite
  std::vector<QmgVector3d> openEnds;  // the ends of those edges
  double deviation = 0.0;   // of the triangle centroids from the sphere
  double area = 0.0;
  double smallestAtPole = 180.0;  // smallest angle of a triangle with a corner at a pole (degrees)
};

// The steps of a refinement pass, one by one, so that the mesh itself can
// be looked at afterwards.
NearPoles RefineNearPoles(const RefinementFaceInput& input, QmNormalizedPoolOfPoints& pool, double chord,
                          double angle) {
  NearPoles r;
  qmdelaunay::RefinementFaceRun run(input, pool, chord * chord, angle);
  QmCstPtr<QmSolidFaceTessData> out;
  try {
    run.ComputeScaleFactors();
    run.LoadBoundary();
    EXPECT_TRUE(run.Triangulate());
    run.MarkExterior();
    run.FlipEdgesIn3D();
    run.SplitEncroachedBoundarySegments();
    run.Refine();
    run.FlipEdgesIn3D();
    out = run.WriteFaceTessellation();
  } catch (const QmDelaunayException&) {
    ADD_FAILURE() << "the pass failed";
    return r;
  }
  run.Mesh().ForEachLiveVertex([&](qmdelaunay::DelaunayVertex* v) {
    if (std::hypot(v->x, v->y) < 1e-9) ++r.poleVertices[v->z > 0.0 ? 1 : 0];
  });
  if (!out) {
    ADD_FAILURE() << "no triangle";
    return r;
  }
  const double pi = 3.14159265358979323846;
  std::map<std::pair<uint32_t, uint32_t>, int> directed;
  for (uint32_t t = 0; t < out->m_aTriangles.GetCount(); ++t) {
    const QmFaceVertex* v = out->m_aTriangles[t].m_aVertices;
    QmgVector3d p[3];
    for (int i = 0; i < 3; ++i) {
      const float* f = pool.GetPointData(v[i].m_uiPoint);
      p[i] = QmgVector3d(f[0], f[1], f[2]);
      ++directed[{v[i].m_uiPoint, v[(i + 1) % 3].m_uiPoint}];
    }
    ++r.triangles;
    const QmgVector3d n = (p[1] - p[0]).Cross(p[2] - p[0]);
    const QmgVector3d g = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
    if (v[0].m_uiPoint == v[1].m_uiPoint || v[1].m_uiPoint == v[2].m_uiPoint || v[2].m_uiPoint == v[0].m_uiPoint ||
        !(n.SquaredLength() > 1e-20))
      ++r.degenerate;
    if (!(n.Dot(g) > 0.0)) ++r.inward;
    r.area += 0.5 * std::sqrt(n.SquaredLength());
    r.deviation = std::max(r.deviation, std::fabs(1.0 - std::sqrt(g.SquaredLength())));
    bool atPole = false;
    for (int i = 0; i < 3; ++i) atPole = atPole || std::hypot(p[i].m_dX, p[i].m_dY) < 1e-6;
    if (!atPole) continue;
    for (int i = 0; i < 3; ++i) {
      const QmgVector3d a = p[(i + 1) % 3] - p[i], b = p[(i + 2) % 3] - p[i];
      const double c = a.Dot(b) / std::sqrt(a.SquaredLength() * b.SquaredLength());
      r.smallestAtPole = std::min(r.smallestAtPole, std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / pi);
    }
  }
  for (const auto& [e, count] : directed) {
    if (count > 1) ++r.repeated;
    if (directed.count({e.second, e.first}) != 0) continue;
    ++r.open;
    for (const uint32_t index : {e.first, e.second}) {
      const float* f = pool.GetPointData(index);
      r.openEnds.emplace_back(f[0], f[1], f[2]);
    }
  }
  return r;
}

TEST(RefinementFaceRunPoles, PoleRowsStayWholeAndTheMeshNearThePolesIsSound) {
  // The faces' loops run along the poles' rows (from the meridian arriving
  // at a pole to the one leaving it). With the pole table, and without it
  // (the surface is singular along the row), each row stays one
  // segment between its two ends, and the triangles on it are refined by
  // what they span: the mesh reaches the pole from all sides, closed,
  // facing out, within the chord, with no triangle flat in 3D, and its
  // triangles at the poles no thinner with the table than without.
  const double pi = 3.14159265358979323846;
  struct Case {
    const char* what;
    int lune;  // 0: the sphere cut open along its seam; else the lune's second meridian (from 60 degrees)
    double chord, angle;
  };
  const Case cases[] = {
      {"sphere cut open, chord 0.05", 0, 0.05, 10.0},  {"sphere cut open, chord 0.02", 0, 0.02, 20.0},
      {"sphere cut open, chord 0.005", 0, 0.005, 10.0}, {"lune 60-150, chord 0.01", 150, 0.01, 10.0},
      {"lune 60-200, chord 0.01", 200, 0.01, 20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NearPoles results[2];
    double expectedArea = 4.0 * pi;
    uint32_t boundary = 0;  // directed edges the face leaves open
    for (const bool table : {false, true}) {
      SCOPED_TRACE(table ? "with the pole table" : "without it");
      if (c.lune == 0) {
        SeamSphere face(24);
        if (table) AddSpherePoles(*face.sphere, face.input);
        results[table] = RefineNearPoles(face.input, *face.pool, c.chord, c.angle);
      } else {
        Lune face(60.0, c.lune, 24, std::nan(""));
        if (table) AddSpherePoles(*face.sphere, face.input);
        results[table] = RefineNearPoles(face.input, *face.pool, c.chord, c.angle);
        expectedArea = 2.0 * (c.lune - 60.0) * pi / 180.0;
        // The meridians' segments (split points included).
        boundary = static_cast<uint32_t>(face.edges[0].m_points.size() + face.edges[1].m_points.size() - 2);
      }
      const NearPoles& r = results[table];
      EXPECT_GT(r.triangles, 0u);
      EXPECT_EQ(r.degenerate, 0u);
      EXPECT_EQ(r.inward, 0u);
      EXPECT_EQ(r.repeated, 0u);
      // The sphere closes up along its seam; a lune leaves its meridians
      // open (split points included), nothing inside.
      if (c.lune == 0) {
        EXPECT_EQ(r.open, 0u);
      } else {
        EXPECT_GE(r.open, boundary);
        for (const QmgVector3d& p : r.openEnds) {
          if (std::hypot(p.m_dX, p.m_dY) < 1e-6) continue;
          double u = std::atan2(p.m_dY, p.m_dX) * 180.0 / pi;
          if (u < 0.0) u += 360.0;
          EXPECT_TRUE(std::fabs(u - 60.0) < 1e-3 || std::fabs(u - c.lune) < 1e-3) << "an open edge at u " << u;
        }
      }
      EXPECT_LE(r.deviation, c.chord);
      EXPECT_LE(r.area, expectedArea);
      EXPECT_GE(r.area, (1.0 - 2.0 * c.chord) * expectedArea);
    }
    // The rows' two ends only, not a row cut into many vertices at the
    // pole's point.
    for (const bool table : {false, true}) {
      EXPECT_EQ(results[table].poleVertices[0], 2u) << (table ? "with the table" : "without it");
      EXPECT_EQ(results[table].poleVertices[1], 2u) << (table ? "with the table" : "without it");
    }
    EXPECT_GE(results[1].smallestAtPole, results[0].smallestAtPole);
  }
}

// The seam of the sphere cut open: a segment of its edge holds the two
// copies of one piece of the seam, one on each side of the parameter
// plane. Refinement splits the seam like any edge, both copies at the same
// point: the mesh stays closed along the seam, the edge grows by the new
// points with each copy's own parameter (u max on the way up, u min on the
// way down), and the angle bound is met at the seam too.
TEST(RefinementFaceRunPoles, TheSeamIsSplitOnBothCopiesAtOnce) {
  const double pi = 3.14159265358979323846;
  struct Case {
    const char* what;
    int points;  // of the seam edge, pole to pole
    double chord, angle;
  };
  const Case cases[] = {
      {"coarse seam, chord 0.1", 6, 0.1, 20.0},
      {"coarse seam, chord 0.02", 6, 0.02, 20.0},
      {"fine seam, chord 0.005", 24, 0.005, 20.0},
      {"coarse seam, chord 0.02, angle 10", 8, 0.02, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeamSphere face(c.points);
    AddSpherePoles(*face.sphere, face.input);
    const size_t before = face.edge.m_points.size();
    QmCstPtr<QmSolidFaceTessData> out;
    ASSERT_EQ(qmdelaunay::TriangulateRefinementFace(face.input, *face.pool, c.chord * c.chord, c.angle, &out), 0);
    ASSERT_TRUE(out);
    const QmgDomain d = face.sphere->GetDomain();
    // The seam edge: grown, its new points flagged, both sides' parameters
    // on their own side of the plane and giving the point.
    const RefinementEdgeTessellation& e = face.edge;
    EXPECT_GT(e.m_points.size(), before);
    ASSERT_EQ(e.m_newPoint.size(), e.m_points.size());
    uint32_t flagged = 0;
    for (size_t i = 0; i < e.m_points.size(); ++i) {
      flagged += e.m_newPoint[i];
      const float* f = face.pool->GetPointData(e.m_points[i]);
      const QmgVector3d p(f[0], f[1], f[2]);
      if (std::hypot(p.m_dX, p.m_dY) < 1e-6) continue;  // a pole: any u
      EXPECT_NEAR(std::atan2(p.m_dY, p.m_dX), 0.0, 1e-5) << "point " << i << " off the seam";
      for (int k = 0; k < 2; ++k) {
        const QmgVector2d& uv = e.m_sides[k].m_uv[i];
        EXPECT_NEAR(uv.m_dX, k == 0 ? d.m_max.m_dX : d.m_min.m_dX, 1e-9) << "point " << i << ", side " << k;
        QmgVector3d q;
        ASSERT_EQ(face.sphere->Evaluate(uv, &q), 0u);
        EXPECT_LT(std::sqrt((q - p).SquaredLength()), 1e-5) << "point " << i << ", side " << k;
      }
    }
    EXPECT_EQ(flagged, e.m_points.size() - before);
    // The mesh: closed along the seam, facing out, within the chord, and
    // no angle below the bound but at the poles (where the rows end).
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    double smallest = 180.0, deviation = 0.0;
    uint32_t inward = 0;
    for (uint32_t t = 0; t < out->m_aTriangles.GetCount(); ++t) {
      const QmFaceVertex* v = out->m_aTriangles[t].m_aVertices;
      QmgVector3d p[3];
      bool atPole = false;
      for (int i = 0; i < 3; ++i) {
        const float* f = face.pool->GetPointData(v[i].m_uiPoint);
        p[i] = QmgVector3d(f[0], f[1], f[2]);
        atPole = atPole || std::hypot(p[i].m_dX, p[i].m_dY) < 1e-6;
        ++directed[{v[i].m_uiPoint, v[(i + 1) % 3].m_uiPoint}];
      }
      const QmgVector3d g = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
      if (!((p[1] - p[0]).Cross(p[2] - p[0]).Dot(g) > 0.0)) ++inward;
      deviation = std::max(deviation, std::fabs(1.0 - std::sqrt(g.SquaredLength())));
      if (atPole) continue;
      for (int i = 0; i < 3; ++i) {
        const QmgVector3d a = p[(i + 1) % 3] - p[i], b = p[(i + 2) % 3] - p[i];
        const double cosine = a.Dot(b) / std::sqrt(a.SquaredLength() * b.SquaredLength());
        smallest = std::min(smallest, std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / pi);
      }
    }
    uint32_t unpaired = 0;
    for (const auto& [edge, count] : directed)
      if (count != 1 || directed.count({edge.second, edge.first}) == 0) ++unpaired;
    EXPECT_EQ(unpaired, 0u);
    EXPECT_EQ(inward, 0u);
    EXPECT_LE(deviation, c.chord);
    EXPECT_GE(smallest, c.angle - 0.05);
  }
}

// A cap of the unit sphere: one closed edge along the equator (n points,
// u from the domain's start to its end, the last point the first one's),
// read forward or backward by the face's single loop; the pole inside the
// face is reached by no loop.
struct Cap {
  QmgCountedPtr<QmgSurface> sphere;
  QmCstPtr<QmNormalizedPoolOfPoints> pool{new QmNormalizedPoolOfPoints};
  RefinementEdgeTessellation edge;
  RefinementFaceInput input;

  Cap(int n, bool forward, bool sameSense) {
    EXPECT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
    input.m_pSurface = sphere.Get();
    input.m_bSameSense = sameSense;
    const QmgDomain d = sphere->GetDomain();
    RefinementEdgeTessellation::Side side;
    side.m_pKey = &edge;
    side.m_pSurface = sphere.Get();
    for (int i = 0; i <= n; ++i) {
      const P uv(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * i / n, 0.0);
      QmgVector3d p;
      EXPECT_EQ(sphere->Evaluate(uv, &p), 0u);
      edge.m_points.push_back(i < n ? pool->AddPoint(p) : edge.m_points.front());
      edge.m_t.push_back(double(i) / n);
      side.m_uv.push_back(uv);
    }
    edge.m_sides.push_back(side);
    input.m_loops.push_back({RefinementCoEdgeUse{&edge, &edge, forward}});
  }
};

TEST(RefinementFaceRunPoles, ACapIsClosedByTheRowOfItsPole) {
  // The loop winds once round the sphere; the pole on the face's side
  // (left of the loop in the surface's sense, right otherwise) closes it
  // with its row, and the face is meshed as the band between the two: the
  // whole half sphere, on its side of the equator, within the chord,
  // closed but along the equator, facing the face's way. A pole on the
  // other side, or none, closes nothing: no triangle (never a wrong mesh).
  const double pi = 3.14159265358979323846;
  struct Case {
    const char* what;
    bool forward, sameSense;
    int poles;   // 2: both in the table, -1: only the south pole, 0: none
    int side;    // +1 north, -1 south, 0: no triangle
    int facing;  // +1 out of the sphere, -1 into it
  };
  const Case cases[] = {
      {"north cap", true, true, 2, 1, 1},
      {"south cap", false, true, 2, -1, 1},
      {"north cap, opposite sense", false, false, 2, 1, -1},
      {"south cap, opposite sense", true, false, 2, -1, -1},
      {"north cap, only the south pole known", true, true, -1, 0, 1},
      {"north cap, no pole known", true, true, 0, 0, 1},
  };
  const double chord = 0.01;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cap cap(48, c.forward, c.sameSense);
    if (c.poles != 0) AddSpherePoles(*cap.sphere, cap.input);
    if (c.poles < 0) cap.input.m_iSingularCount = 3;  // the first pole, at v min
    QmCstPtr<QmSolidFaceTessData> out;
    // No triangle is a failure, never a success with nothing written.
    ASSERT_EQ(qmdelaunay::TriangulateRefinementFace(cap.input, *cap.pool, chord * chord, 20.0, &out),
              c.side == 0 ? -1 : 0);
    if (c.side == 0) {
      EXPECT_FALSE(out);
      continue;
    }
    ASSERT_TRUE(out);
    double area = 0.0, deviation = 0.0;
    uint32_t wrongSide = 0, wrongFacing = 0, degenerate = 0;
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (uint32_t t = 0; t < out->m_aTriangles.GetCount(); ++t) {
      const QmFaceVertex* v = out->m_aTriangles[t].m_aVertices;
      QmgVector3d p[3];
      for (int i = 0; i < 3; ++i) {
        const float* f = cap.pool->GetPointData(v[i].m_uiPoint);
        p[i] = QmgVector3d(f[0], f[1], f[2]);
        if (p[i].m_dZ * c.side < -1e-6) ++wrongSide;
        ++directed[{v[i].m_uiPoint, v[(i + 1) % 3].m_uiPoint}];
      }
      const QmgVector3d n = (p[1] - p[0]).Cross(p[2] - p[0]);
      const QmgVector3d g = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
      if (!(n.SquaredLength() > 1e-20)) ++degenerate;
      if (!(n.Dot(g) * c.facing > 0.0)) ++wrongFacing;
      area += 0.5 * std::sqrt(n.SquaredLength());
      deviation = std::max(deviation, std::fabs(1.0 - std::sqrt(g.SquaredLength())));
    }
    EXPECT_EQ(wrongSide, 0u);
    EXPECT_EQ(wrongFacing, 0u);
    EXPECT_EQ(degenerate, 0u);
    EXPECT_LE(deviation, chord);
    EXPECT_LE(area, 2.0 * pi);
    EXPECT_GE(area, (1.0 - 2.0 * chord) * 2.0 * pi);
    for (const auto& [e, count] : directed) {
      EXPECT_EQ(count, 1);
      if (directed.count({e.second, e.first}) != 0) continue;
      for (const uint32_t index : {e.first, e.second}) EXPECT_LT(std::fabs(cap.pool->GetPointData(index)[2]), 1e-6);
    }
  }
}

TEST(RefinementFaceRunPoles, ParameterLinesMeetWhereTheyCross) {
  struct Case {
    P a, b, c, d, expected;
  };
  const Case cases[] = {
      {{1, 0}, {1, 1}, {0, 5}, {3, 5}, {1, 5}},        // a column meets a row beyond its points
      {{0, 0}, {2, 2}, {0, 4}, {4, 0}, {2, 2}},        // two diagonals
      {{3, 1}, {2, 1}, {7, 0}, {7, 9}, {7, 1}},        // backwards along the first line
      {{0, 0}, {1, 0}, {5, 2}, {6, 2}, {5, 2}},        // parallel: the third point
      {{0, 0}, {0, 0}, {5, 2}, {6, 2}, {5, 2}},        // no first line: the third point
  };
  for (const Case& c : cases) {
    const P r = qmdelaunay::IntersectParameterLines(c.a, c.b, c.c, c.d);
    EXPECT_NEAR(r.m_dX, c.expected.m_dX, 1e-12);
    EXPECT_NEAR(r.m_dY, c.expected.m_dY, 1e-12);
  }
}

}  // namespace

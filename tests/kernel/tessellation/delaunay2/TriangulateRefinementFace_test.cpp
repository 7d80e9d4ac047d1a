// The refinement-driven face triangulation on planar faces given directly
// as loops of edge tessellations: the kept area, the angle bound reached,
// the boundary points written back into the edges, and a status (never a
// crash or a hang) for crossing, open and degenerate loops and bad data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <memory>
#include <vector>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace {

using qmdelaunay::RefinementCoEdgeUse;
using qmdelaunay::RefinementEdgeTessellation;
using qmdelaunay::RefinementFaceInput;
using P = QmgVector2d;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Face {
  QmgCountedPtr<QmgSurface> plane;
  QmCstPtr<QmNormalizedPoolOfPoints> pool{new QmNormalizedPoolOfPoints};
  std::vector<std::unique_ptr<RefinementEdgeTessellation>> edges;
  RefinementFaceInput input;
  int keys = 0;

  Face() {
    EXPECT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
    input.m_pSurface = plane.Get();
  }
  // One edge per loop through the points (the plane's parameters are x, y).
  void AddLoop(const std::vector<P>& points) {
    auto edge = std::make_unique<RefinementEdgeTessellation>();
    const void* key = &edges + ++keys;
    RefinementEdgeTessellation::Side side;
    side.m_pKey = key;
    side.m_pSurface = plane.Get();
    for (size_t i = 0; i < points.size(); ++i) {
      const bool finite = std::isfinite(points[i].m_dX) && std::isfinite(points[i].m_dY);
      edge->m_points.push_back(pool->AddPoint(QmgVector3d(finite ? points[i].m_dX : 0.0, finite ? points[i].m_dY : 0.0, 0)));
      edge->m_t.push_back(points.size() > 1 ? double(i) / double(points.size() - 1) : 0.0);
      side.m_uv.push_back(points[i]);
    }
    edge->m_sides.push_back(side);
    input.m_loops.push_back({RefinementCoEdgeUse{edge.get(), key, true}});
    edges.push_back(std::move(edge));
  }
  // One closed edge round the surface along u (or v) at the other
  // parameter fixed, from start over one period in n steps, on one pool
  // point at both ends; used forward or backwards.
  void AddRoundLoop(const QmgSurface& surface, bool alongU, double start, double period, double fixed, int n,
                    bool forward) {
    auto edge = std::make_unique<RefinementEdgeTessellation>();
    const void* key = &edges + ++keys;
    RefinementEdgeTessellation::Side side;
    side.m_pKey = key;
    side.m_pSurface = &surface;
    for (int i = 0; i <= n; ++i) {
      const double w = start + period * i / n;
      const P uv = alongU ? P(w, fixed) : P(fixed, w);
      QmgVector3d p;
      EXPECT_EQ(surface.Evaluate(uv, &p), 0u);
      edge->m_points.push_back(i == n ? edge->m_points.front() : pool->AddPoint(p));
      edge->m_t.push_back(double(i) / n);
      side.m_uv.push_back(uv);
    }
    edge->m_sides.push_back(side);
    input.m_loops.push_back({RefinementCoEdgeUse{edge.get(), key, forward}});
    edges.push_back(std::move(edge));
  }
  int Run(double chord, double angle, QmCstPtr<QmSolidFaceTessData>& out) {
    return qmdelaunay::TriangulateRefinementFace(input, *pool, chord * chord, angle, &out);
  }
  QmgVector3d Point(uint32_t index) const {
    const float* f = pool->GetPointData(index);
    return QmgVector3d(f[0], f[1], f[2]);
  }
};

struct Stats {
  double area = 0.0;
  double smallestAngle = 180.0;
  uint32_t negative = 0;  // triangles whose normal points down
};

Stats Measure(const Face& face, const QmSolidFaceTessData& tess) {
  Stats s;
  for (uint32_t t = 0; t < tess.m_aTriangles.GetCount(); ++t) {
    QmgVector3d p[3];
    for (int i = 0; i < 3; ++i) p[i] = face.Point(tess.m_aTriangles[t].m_aVertices[i].m_uiPoint);
    const double z = (p[1] - p[0]).Cross(p[2] - p[0]).m_dZ;
    s.area += 0.5 * z;
    if (z < 0) ++s.negative;
    for (int i = 0; i < 3; ++i) {
      const QmgVector3d a = p[(i + 1) % 3] - p[i], b = p[(i + 2) % 3] - p[i];
      const double c = a.Dot(b) / std::sqrt(a.SquaredLength() * b.SquaredLength());
      s.smallestAngle = std::min(s.smallestAngle, std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / 3.14159265358979);
    }
  }
  return s;
}

std::vector<P> Square(double x0, double y0, double x1, double y1, int perSide, bool counterclockwise = true) {
  std::vector<P> out;
  const P corner[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < perSide; ++i) {
      const P a = corner[k], b = corner[(k + 1) % 4];
      const double w = double(i) / perSide;
      out.push_back(P(a.m_dX + w * (b.m_dX - a.m_dX), a.m_dY + w * (b.m_dY - a.m_dY)));
    }
  out.push_back(corner[0]);
  if (!counterclockwise) std::reverse(out.begin(), out.end());
  return out;
}

TEST(TriangulateRefinementFace, KeptAreaFollowsTheLoopsInEitherDirection) {
  struct Case {
    const char* what;
    std::vector<std::vector<P>> loops;
    double area;
  };
  const Case cases[] = {
      {"square", {Square(0, 0, 1, 1, 1)}, 1.0},
      {"square, clockwise", {Square(0, 0, 1, 1, 3, false)}, 1.0},
      {"square with a hole", {Square(0, 0, 2, 2, 2), Square(0.5, 0.5, 1.5, 1.5, 2, false)}, 3.0},
      {"hole given first, same direction", {Square(0.5, 0.5, 1.5, 1.5, 2), Square(0, 0, 2, 2, 2)}, 3.0},
      {"concave L", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}}}, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Face face;
    for (const auto& loop : c.loops) face.AddLoop(loop);
    QmCstPtr<QmSolidFaceTessData> out;
    ASSERT_EQ(face.Run(0.01, 10.0, out), 0);
    ASSERT_TRUE(out);
    const Stats s = Measure(face, *out);
    EXPECT_NEAR(s.area, c.area, 1e-6);
    EXPECT_EQ(s.negative, 0u);
    // A face against its surface's sense lists every triangle the other
    // way round, with normals against the surface's.
    Face reversed;
    for (const auto& loop : c.loops) reversed.AddLoop(loop);
    reversed.input.m_bSameSense = false;
    ASSERT_EQ(reversed.Run(0.01, 10.0, out), 0);
    ASSERT_TRUE(out);
    const Stats r = Measure(reversed, *out);
    EXPECT_NEAR(r.area, -c.area, 1e-6);
    EXPECT_EQ(r.negative, out->m_aTriangles.GetCount());
    for (uint32_t t = 0; t < out->m_aTriangles.GetCount(); ++t)
      for (const QmFaceVertex& v : out->m_aTriangles[t].m_aVertices)
        EXPECT_LT(reversed.pool->m_oNormalizedCoordinates[v.m_uiNormal + 2], 0.0f);
  }
}

TEST(TriangulateRefinementFace, ScaleFactorsFollowTheDerivativesAndMultiplyToOne) {
  // A plane stretched in u: the scaled parameter plane is isometric.
  for (const double stretch : {1.0, 100.0, 0.01}) {
    SCOPED_TRACE(stretch);
    Face face;
    ASSERT_EQ(face.plane->SetParameterMaps(1.0 / stretch, 0.0, 1.0, 0.0), 0u);
    qmdelaunay::RefinementFaceRun run(face.input, *face.pool, 1e-4, 10.0);
    run.ComputeScaleFactors();
    QmgVector3d d[4];
    ASSERT_EQ(face.plane->EvaluateDerivatives(QmgVector2d(0.5, 0.5), 1, nullptr, d), 0u);
    const double su = run.Mesh().stScaleU, sv = run.Mesh().stScaleV;
    EXPECT_NEAR(su * sv, 1.0, 1e-12);
    EXPECT_NEAR(su / sv, 1.0 / stretch, 1e-9 / stretch);
    EXPECT_NEAR(su / sv, std::sqrt(d[2].SquaredLength() / d[1].SquaredLength()), 1e-9 * su / sv);
  }
}

TEST(TriangulateRefinementFace, AngleRefinementReachesTheBoundAndGrowsTheEdges) {
  for (const double angle : {10.0, 20.0, 25.0}) {
    SCOPED_TRACE(angle);
    Face face;
    // A thin rectangle with few boundary points: only Steiner points and
    // boundary splits can bring its angles up.
    face.AddLoop({{0, 0}, {4, 0}, {4, 0.5}, {0, 0.5}, {0, 0}});
    QmCstPtr<QmSolidFaceTessData> out;
    ASSERT_EQ(face.Run(0.01, angle, out), 0);
    ASSERT_TRUE(out);
    const Stats s = Measure(face, *out);
    EXPECT_NEAR(s.area, 2.0, 1e-6);
    EXPECT_GE(s.smallestAngle, angle - 1e-6);
    // The split points went into the edge, marked as new.
    const RefinementEdgeTessellation& edge = *face.edges[0];
    const size_t added = edge.m_points.size() - 5;
    EXPECT_GT(added, 0u);
    EXPECT_EQ(size_t(std::count(edge.m_newPoint.begin(), edge.m_newPoint.end(), 1)), added);
    EXPECT_EQ(edge.m_uiModifiedBy, face.input.m_uiRun);
    for (size_t i = 0; i < edge.m_points.size(); ++i) {
      const QmgVector3d p = face.Point(edge.m_points[i]);
      // On the rectangle's outline, with this face's parameters.
      const bool onOutline = std::fabs(p.m_dY) < 1e-6 || std::fabs(p.m_dY - 0.5) < 1e-6 ||
                             std::fabs(p.m_dX) < 1e-6 || std::fabs(p.m_dX - 4) < 1e-6;
      EXPECT_TRUE(onOutline);
      EXPECT_NEAR(edge.m_sides[0].m_uv[i].m_dX, p.m_dX, 1e-6);
      EXPECT_NEAR(edge.m_sides[0].m_uv[i].m_dY, p.m_dY, 1e-6);
    }
    // A face that may not split its boundary leaves the edge alone.
    Face fixed;
    fixed.AddLoop({{0, 0}, {4, 0}, {4, 0.5}, {0, 0.5}, {0, 0}});
    fixed.input.m_bSplitBoundary = false;
    ASSERT_EQ(fixed.Run(0.01, angle, out), 0);
    EXPECT_EQ(fixed.edges[0]->m_points.size(), 5u);
  }
}

// The unit sphere, or the torus of radii 3 and 1, about the z axis.
QmgCountedPtr<QmgSurface> UnitSphereOrTorus(bool sphere) {
  QmgCountedPtr<QmgSurface> surface;
  EXPECT_EQ(sphere ? QmgSphere::Create(QmgAxis2Placement(), 1.0, &surface)
                   : QmgTorus::Create(QmgAxis2Placement(), 3.0, 1.0, &surface),
            0u);
  return surface;
}

TEST(TriangulateRefinementFace, AFaceWithoutLoopsCoversItsClosedSurface) {
  struct Case {
    const char* what;
    bool sphere;
  };
  for (const Case& c : {Case{"sphere", true}, Case{"torus", false}}) {
    SCOPED_TRACE(c.what);
    Face face;
    QmgCountedPtr<QmgSurface> surface = UnitSphereOrTorus(c.sphere);
    ASSERT_TRUE(surface);
    face.input.m_pSurface = surface.Get();
    const double chord = 0.01;
    QmCstPtr<QmSolidFaceTessData> out;
    ASSERT_EQ(face.Run(chord, 10.0, out), 0);
    ASSERT_TRUE(out);
    double worst = 0.0;
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (uint32_t t = 0; t < out->m_aTriangles.GetCount(); ++t) {
      const QmFaceVertex* v = out->m_aTriangles[t].m_aVertices;
      const QmgVector3d g = (face.Point(v[0].m_uiPoint) + face.Point(v[1].m_uiPoint) + face.Point(v[2].m_uiPoint)) *
                            (1.0 / 3.0);
      const double distance = c.sphere ? std::fabs(1.0 - std::sqrt(g.SquaredLength()))
                                       : std::fabs(std::hypot(std::hypot(g.m_dX, g.m_dY) - 3.0, g.m_dZ) - 1.0);
      worst = std::max(worst, distance);
      for (int i = 0; i < 3; ++i) ++directed[{v[i].m_uiPoint, v[(i + 1) % 3].m_uiPoint}];
    }
    EXPECT_LE(worst, chord);
    // Closed: every edge is met once in each direction (seams and poles share
    // their points).
    uint32_t unpaired = 0;
    for (const auto& [edge, count] : directed)
      if (count != 1 || directed.count({edge.second, edge.first}) == 0) ++unpaired;
    EXPECT_EQ(unpaired, 0u);
  }
}

// A flat parallelogram as a bilinear patch over [0, 1] x [0, 1]: u along x
// (length lu), v at the angle (degrees) from x (length lv); its normal is +z.
QmgCountedPtr<QmgSurface> Parallelogram(double lu, double lv, double angle) {
  const double a = angle * 3.14159265358979323846 / 180.0;
  const QmgVector3d side(lv * std::cos(a), lv * std::sin(a), 0.0);
  const QmgVector3d net[4] = {QmgVector3d(0, 0, 0), side, QmgVector3d(lu, 0, 0), QmgVector3d(lu, 0, 0) + side};
  const double knots[4] = {0, 0, 1, 1};
  QmgCountedPtr<QmgBSplineSurface> patch;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(1, 1, 2, 2, knots, knots, net, nullptr, &patch), 0u);
  return QmgCountedPtr<QmgSurface>(patch.Get());
}

// A face without loops whose domain outline (sampled at sixteenths of each
// side) has samples closer together than the face's tolerance, across a
// sharp corner or along sides shorter than sixteen tolerances: every
// sample keeps its own point, so the mesh covers the patch exactly and
// faces its normal (a sample that took a neighbour's point lay off the
// surface at its parameters, cut the corner off and turned the triangle
// beside it). A side shorter than the tolerance is one point: the mesh
// still faces the normal and covers the patch within the tolerance.
TEST(TriangulateRefinementFace, AFaceWithoutLoopsKeepsOutlineSamplesCloserThanItsTolerance) {
  struct Case {
    const char* what;
    double lu, lv, angle, tolerance;
    bool sidesKept;  // every sample of the outline is a point of the mesh
  };
  const Case cases[] = {
      // Samples 0.1 and 0.075 apart along the sides, 0.033 across the
      // 15-degree corners.
      {"sharp corners", 1.6, 1.2, 15.0, 0.06, true},
      // Samples 0.05 and 0.0375 apart along the sides.
      {"short sides", 0.8, 0.6, 70.0, 0.06, true},
      // The v sides, 0.04 long, collapse to a point each.
      {"sides within the tolerance", 1.0, 0.04, 80.0, 0.06, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Face face;
    QmgCountedPtr<QmgSurface> patch = Parallelogram(c.lu, c.lv, c.angle);
    ASSERT_TRUE(patch);
    face.input.m_pSurface = patch.Get();
    face.input.m_dTolerance = c.tolerance;
    QmCstPtr<QmSolidFaceTessData> out;
    ASSERT_EQ(face.Run(0.01, 20.0, out), 0);
    ASSERT_TRUE(out);
    const Stats s = Measure(face, *out);
    EXPECT_EQ(s.negative, 0u);
    const double area = c.lu * c.lv * std::sin(c.angle * 3.14159265358979323846 / 180.0);
    const double perimeter = 2.0 * (c.lu + c.lv);
    EXPECT_NEAR(s.area, area, c.sidesKept ? 1e-5 * area : c.tolerance * perimeter);
    if (!c.sidesKept) continue;
    std::vector<QmgVector3d> points;
    for (uint32_t t = 0; t < out->m_aTriangles.GetCount(); ++t)
      for (const QmFaceVertex& v : out->m_aTriangles[t].m_aVertices) points.push_back(face.Point(v.m_uiPoint));
    const P corner[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    uint32_t missing = 0;
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 16; ++i) {
        const P& a = corner[k];
        const P& b = corner[(k + 1) % 4];
        const double w = i / 16.0;
        QmgVector3d q;
        ASSERT_EQ(patch->Evaluate(P(a.m_dX + w * (b.m_dX - a.m_dX), a.m_dY + w * (b.m_dY - a.m_dY)), &q), 0u);
        if (std::none_of(points.begin(), points.end(), [&](const QmgVector3d& x) { return (x - q).SquaredLength() < 1e-12; }))
          ++missing;
      }
    EXPECT_EQ(missing, 0u);
  }
}

// A loop vertex whose point lies off the plane's point at its parameters
// by 0.9 times the face's tolerance (in the plane, eight ways, or off it,
// both ways), next to a corner or along a side of a square and along a
// side of a 15-degree wedge, at a chord height below and above that
// offset: no triangle faces against the plane, every loop point is kept,
// and above the offset every triangle lies within the chord height. Below
// it, the triangles at the vertex were measured at their parameter centres
// and refined towards it until a point inside came within the offset and
// turned a triangle over.
TEST(TriangulateRefinementFace, ALoopVertexOffTheSurfaceWithinTheToleranceTurnsNoTriangle) {
  const double tolerance = 0.05, offset = 0.9 * tolerance;
  const double pi = 3.14159265358979323846;
  std::vector<P> wedge;
  for (int i = 0; i <= 8; ++i) wedge.push_back(P(i / 8.0, 0));
  for (int i = 8; i >= 1; --i) wedge.push_back(P(i / 8.0 * std::cos(pi / 12), i / 8.0 * std::sin(pi / 12)));
  wedge.push_back(P(0, 0));
  struct Shape {
    const char* what;
    std::vector<P> loop;
    std::vector<size_t> moved;  // loop points moved, one at a time
  };
  const Shape shapes[] = {{"square", Square(0, 0, 1, 1, 8), {1, 2, 7}}, {"wedge", wedge, {7}}};
  for (const Shape& shape : shapes)
    for (const size_t at : shape.moved)
      for (int way = 0; way < 10; ++way)
        for (const double chord : {0.01, 0.1}) {
          SCOPED_TRACE(std::string(shape.what) + ", point " + std::to_string(at) + ", way " + std::to_string(way) +
                       ", chord " + std::to_string(chord));
          Face face;
          face.input.m_dTolerance = tolerance;
          face.AddLoop(shape.loop);
          RefinementEdgeTessellation& edge = *face.edges[0];
          const P uv = edge.m_sides[0].m_uv[at];
          const QmgVector3d away = way < 8 ? QmgVector3d(std::cos(way * pi / 4), std::sin(way * pi / 4), 0.0)
                                           : QmgVector3d(0.0, 0.0, way == 8 ? 1.0 : -1.0);
          edge.m_points[at] = face.pool->AddPoint(QmgVector3d(uv.m_dX, uv.m_dY, 0.0) + away * offset);
          QmCstPtr<QmSolidFaceTessData> out;
          ASSERT_EQ(face.Run(chord, 20.0, out), 0);
          ASSERT_TRUE(out);
          EXPECT_EQ(Measure(face, *out).negative, 0u);
          std::set<uint32_t> used;
          double worst = 0.0;
          for (uint32_t t = 0; t < out->m_aTriangles.GetCount(); ++t) {
            QmgVector3d g(0, 0, 0);
            for (const QmFaceVertex& v : out->m_aTriangles[t].m_aVertices) {
              used.insert(v.m_uiPoint);
              g = g + face.Point(v.m_uiPoint) * (1.0 / 3.0);
            }
            worst = std::max(worst, std::fabs(g.m_dZ));
          }
          // The loop's last point repeats its first.
          for (size_t k = 0; k + 1 < edge.m_points.size(); ++k) EXPECT_EQ(used.count(edge.m_points[k]), 1u) << k;
          if (chord > offset) {
            EXPECT_LE(worst, chord);
          }
        }
}

// A face without loops on a surface its domain covers whole (the torus, or
// the sphere with both poles in the pole table) is seeded with nine points
// at a sixth, a half and five sixths of its domain each way and meshed on
// the periodic plane: closed, facing the face's way, within the chord,
// covering the surface, with no seam holding the angles down. Without both
// poles the sphere keeps its domain's outline (no seed point in the mesh).
TEST(TriangulateRefinementFace, AWholeSurfaceWithoutLoopsGrowsFromNineSeeds) {
  struct Case {
    const char* what;
    bool sphere;
    int poles;  // pole table entries: 0, 1 (south) or 2
    bool sameSense;
    double chord;
    bool seeded;
  };
  const double pi = 3.14159265358979323846;
  const Case cases[] = {
      {"torus", false, 0, true, 0.05, true},
      {"torus, fine", false, 0, true, 0.01, true},
      {"torus, reversed", false, 0, false, 0.02, true},
      {"sphere with its poles", true, 2, true, 0.05, true},
      {"sphere with its poles, fine", true, 2, true, 0.005, true},
      {"sphere with its poles, reversed", true, 2, false, 0.02, true},
      {"sphere with one pole", true, 1, true, 0.02, false},
      {"sphere without poles", true, 0, true, 0.02, false},
  };
  const double angle = 20.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Face face;
    QmgCountedPtr<QmgSurface> surface = UnitSphereOrTorus(c.sphere);
    ASSERT_TRUE(surface);
    face.input.m_pSurface = surface.Get();
    face.input.m_bSameSense = c.sameSense;
    const QmgDomain d = surface->GetDomain();
    const double u0 = d.m_min.m_dX, u1 = d.m_max.m_dX;
    for (int k = 0; k < c.poles; ++k) {
      const double v = k == 0 ? d.m_min.m_dY : d.m_max.m_dY;
      face.input.m_aSingularUV[3 * k] = P(u0, v);
      face.input.m_aSingularUV[3 * k + 1] = P(2.0 / 3.0 * u0 + 1.0 / 3.0 * u1, v);
      face.input.m_aSingularUV[3 * k + 2] = P(1.0 / 3.0 * u0 + 2.0 / 3.0 * u1, v);
    }
    face.input.m_iSingularCount = 3 * c.poles;
    QmCstPtr<QmSolidFaceTessData> out;
    ASSERT_EQ(face.Run(c.chord, angle, out), 0);
    ASSERT_TRUE(out);
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    std::set<uint32_t> used;
    double worst = 0.0, area = 0.0, smallest = 180.0;
    int facing[2] = {0, 0};
    for (uint32_t t = 0; t < out->m_aTriangles.GetCount(); ++t) {
      const QmFaceVertex* v = out->m_aTriangles[t].m_aVertices;
      const QmgVector3d p[3] = {face.Point(v[0].m_uiPoint), face.Point(v[1].m_uiPoint), face.Point(v[2].m_uiPoint)};
      const QmgVector3d g = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
      const double rho = std::hypot(g.m_dX, g.m_dY);
      const QmgVector3d outward =
          c.sphere ? g : QmgVector3d(g.m_dX - 3.0 * g.m_dX / rho, g.m_dY - 3.0 * g.m_dY / rho, g.m_dZ);
      worst = std::max(worst, c.sphere ? std::fabs(1.0 - std::sqrt(g.SquaredLength()))
                                       : std::fabs(std::hypot(rho - 3.0, g.m_dZ) - 1.0));
      const QmgVector3d n = (p[1] - p[0]).Cross(p[2] - p[0]);
      area += 0.5 * std::sqrt(n.SquaredLength());
      ++facing[(n.Dot(outward) > 0.0) == c.sameSense ? 0 : 1];
      for (int i = 0; i < 3; ++i) {
        ++directed[{v[i].m_uiPoint, v[(i + 1) % 3].m_uiPoint}];
        used.insert(v[i].m_uiPoint);
        const QmgVector3d a = p[(i + 1) % 3] - p[i], b = p[(i + 2) % 3] - p[i];
        smallest = std::min(smallest, std::acos(std::clamp(a.Dot(b) / std::sqrt(a.SquaredLength() * b.SquaredLength()),
                                                           -1.0, 1.0)) * 180.0 / pi);
      }
    }
    EXPECT_LE(worst, c.chord);
    EXPECT_EQ(facing[1], 0) << facing[0] << " the face's way";
    const double whole = c.sphere ? 4 * pi : 4 * pi * pi * 3.0;
    EXPECT_LE(area, whole);
    EXPECT_GE(area, (1.0 - 2.0 * c.chord) * whole);
    // Closed: every edge is met once in each direction.
    uint32_t unpaired = 0;
    for (const auto& [edge, count] : directed)
      if (count != 1 || directed.count({edge.second, edge.first}) == 0) ++unpaired;
    EXPECT_EQ(unpaired, 0u);
    // The seeds are points of the mesh.
    uint32_t seeds = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const double s = (i + 0.5) / 3.0, t = (j + 0.5) / 3.0;
        QmgVector3d q;
        ASSERT_EQ(surface->Evaluate(P(s * u1 + (1 - s) * u0, (1 - t) * d.m_min.m_dY + t * d.m_max.m_dY), &q), 0u);
        for (const uint32_t k : used)
          if ((face.Point(k) - q).SquaredLength() < 1e-12) {
            ++seeds;
            break;
          }
      }
    if (c.seeded) {
      EXPECT_EQ(seeds, 9u);
      // No boundary holds the refinement back: every angle reaches the
      // bound (the outline's seam keeps slivers, 3 to 5 degrees here).
      EXPECT_GE(smallest, angle - 0.05);
    } else {
      EXPECT_LT(seeds, 9u);
    }
  }
}

// A band that goes round a closed surface without a seam in its loops (two
// closed edges, each a loop): refined on the periodic plane it is watertight
// across the seam, within the chord of the surface, faces one way and
// covers the band.
TEST(TriangulateRefinementFace, ABandRoundAClosedSurfaceIsRefinedWithoutASeam) {
  struct Case {
    const char* what;
    bool sphere;
    bool alongU;     // the loops run along u (else along v)
    double a, b;     // the loops' constant parameter (degrees)
    double area;
    bool poles = false;  // the sphere's two poles in the face's pole table
  };
  const double pi = 3.14159265358979323846;
  const double sphereBand = 2 * pi * (std::sin(40.0 * pi / 180) - std::sin(-30.0 * pi / 180));
  const Case cases[] = {
      {"sphere band", true, true, -30.0, 40.0, sphereBand},
      {"torus band", false, false, 20.0, 70.0, 2 * pi * 1.0 * 3.0 * (50.0 * pi / 180)},
      // Poles that no loop reaches lie outside the band: their vertices
      // change nothing of it.
      {"sphere band with its poles", true, true, -30.0, 40.0, sphereBand, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Face face;
    QmgCountedPtr<QmgSurface> surface = UnitSphereOrTorus(c.sphere);
    ASSERT_TRUE(surface);
    face.input.m_pSurface = surface.Get();
    const QmgDomain d = surface->GetDomain();
    const double start = c.alongU ? d.m_min.m_dX : d.m_min.m_dY;
    const double period = c.alongU ? d.m_max.m_dX - d.m_min.m_dX : d.m_max.m_dY - d.m_min.m_dY;
    // One closed edge per loop, from the seam round to the seam, on one
    // pool point at both ends; the second loop is used backwards.
    for (int loop = 0; loop < 2; ++loop)
      face.AddRoundLoop(*surface, c.alongU, start, period, loop == 0 ? c.a : c.b, loop == 0 ? 24 : 19,
                        c.alongU ? loop == 0 : loop != 0);
    if (c.poles) {
      const double u0 = d.m_min.m_dX, u1 = d.m_max.m_dX;
      for (int k = 0; k < 2; ++k) {
        const double v = k == 0 ? d.m_min.m_dY : d.m_max.m_dY;
        face.input.m_aSingularUV[3 * k] = P(k == 0 ? u0 : u1, v);
        face.input.m_aSingularUV[3 * k + 1] = P(2.0 / 3.0 * u0 + 1.0 / 3.0 * u1, v);
        face.input.m_aSingularUV[3 * k + 2] = P(1.0 / 3.0 * u0 + 2.0 / 3.0 * u1, v);
      }
      face.input.m_iSingularCount = 6;
    }
    const double chord = 0.01;
    QmCstPtr<QmSolidFaceTessData> out;
    ASSERT_EQ(face.Run(chord, 10.0, out), 0);
    ASSERT_TRUE(out);
    // The loops' segments after the run (split points included).
    std::set<std::pair<uint32_t, uint32_t>> boundary;
    for (const auto& edge : face.edges)
      for (size_t i = 0; i + 1 < edge->m_points.size(); ++i)
        boundary.insert({std::min(edge->m_points[i], edge->m_points[i + 1]),
                         std::max(edge->m_points[i], edge->m_points[i + 1])});
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    double worst = 0.0, area = 0.0;
    int facing[2] = {0, 0};
    for (uint32_t t = 0; t < out->m_aTriangles.GetCount(); ++t) {
      const QmFaceVertex* v = out->m_aTriangles[t].m_aVertices;
      const QmgVector3d p[3] = {face.Point(v[0].m_uiPoint), face.Point(v[1].m_uiPoint), face.Point(v[2].m_uiPoint)};
      const QmgVector3d g = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
      const double rho = std::hypot(g.m_dX, g.m_dY);
      const QmgVector3d outward = c.sphere ? g : QmgVector3d(g.m_dX - 3.0 * g.m_dX / rho, g.m_dY - 3.0 * g.m_dY / rho, g.m_dZ);
      worst = std::max(worst, c.sphere ? std::fabs(1.0 - std::sqrt(g.SquaredLength()))
                                       : std::fabs(std::hypot(rho - 3.0, g.m_dZ) - 1.0));
      const QmgVector3d n = (p[1] - p[0]).Cross(p[2] - p[0]);
      area += 0.5 * std::sqrt(n.SquaredLength());
      ++facing[n.Dot(outward) > 0.0 ? 0 : 1];
      for (int i = 0; i < 3; ++i) ++directed[{v[i].m_uiPoint, v[(i + 1) % 3].m_uiPoint}];
    }
    EXPECT_LE(worst, chord);
    EXPECT_TRUE(facing[0] == 0 || facing[1] == 0) << facing[0] << " one way, " << facing[1] << " the other";
    EXPECT_NEAR(area, c.area, 0.02 * c.area);
    // Inner edges are met once each way, loop segments once.
    uint32_t bad = 0;
    for (const auto& [edge, count] : directed) {
      const bool onLoop = boundary.count({std::min(edge.first, edge.second), std::max(edge.first, edge.second)}) != 0;
      const bool reverse = directed.count({edge.second, edge.first}) != 0;
      if (count != 1 || reverse == onLoop) ++bad;
    }
    EXPECT_EQ(bad, 0u);
    for (const auto& seg : boundary)
      EXPECT_TRUE(directed.count(seg) != 0 || directed.count({seg.second, seg.first}) != 0) << "loop segment missing";
  }
}

TEST(TriangulateRefinementFace, ABandRoundACylinderOfUnboundedLengthIsMeshed) {
  // Two circles round the unit cylinder at v = -1 and v = 1, the cylinder's
  // domain left unbounded along its axis: the band is meshed periodic round
  // it (area 4 pi, within the chord), never answered with no triangle.
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  ASSERT_TRUE(cylinder->IsUnbounded());
  Face face;
  face.input.m_pSurface = cylinder.Get();
  const QmgDomain d = cylinder->GetDomain();
  const double u0 = d.m_min.m_dX, period = d.m_max.m_dX - d.m_min.m_dX;
  for (int loop = 0; loop < 2; ++loop) face.AddRoundLoop(*cylinder, true, u0, period, loop == 0 ? -1.0 : 1.0, 32, loop == 0);
  const double chord = 0.01;
  QmCstPtr<QmSolidFaceTessData> out;
  ASSERT_EQ(face.Run(chord, 10.0, out), 0);
  ASSERT_TRUE(out);
  ASSERT_GT(out->m_aTriangles.GetCount(), 0u);
  double area = 0.0, worst = 0.0;
  for (uint32_t t = 0; t < out->m_aTriangles.GetCount(); ++t) {
    const QmFaceVertex* v = out->m_aTriangles[t].m_aVertices;
    const QmgVector3d p[3] = {face.Point(v[0].m_uiPoint), face.Point(v[1].m_uiPoint), face.Point(v[2].m_uiPoint)};
    const QmgVector3d g = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
    worst = std::max(worst, std::fabs(1.0 - std::hypot(g.m_dX, g.m_dY)));
    area += 0.5 * std::sqrt((p[1] - p[0]).Cross(p[2] - p[0]).SquaredLength());
  }
  const double pi = 3.14159265358979323846;
  EXPECT_LE(worst, chord);
  EXPECT_NEAR(area, 4 * pi, 0.02 * 4 * pi);
}

// Which closed directions a refinement face meshes as periodic: only one
// whose loops go round the surface (in pairs) without using an edge twice.
// A face cut along its seam, one that stops short of it, one that only
// reaches the seam from the far side and a single winding loop stay open.
TEST(TriangulateRefinementFace, OnlyLoopsThatGoRoundTheSurfaceMakeItPeriodic) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 2.0, &cylinder), 0u);
  const QmgDomain d = cylinder->GetDomain();
  const double u0 = d.m_min.m_dX, u1 = d.m_max.m_dX, du = u1 - u0;
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(u0, 0.0, u1, 3.0)), 0u);
  auto line = [](P a, P b, int n) {
    std::vector<P> out;
    for (int i = 0; i <= n; ++i) out.push_back(P(a.m_dX + (b.m_dX - a.m_dX) * i / n, a.m_dY + (b.m_dY - a.m_dY) * i / n));
    return out;
  };
  struct Use {
    int edge;
    bool forward;
  };
  struct Case {
    const char* what;
    std::vector<std::vector<P>> edges;  // closed when the ends are a period apart
    std::vector<std::vector<Use>> loops;
    bool periodic;
  };
  const std::vector<Case> cases = {
      {"band", {line({u0, 0.5}, {u1, 0.5}, 12), line({u0, 2.5}, {u1, 2.5}, 10)}, {{{0, true}}, {{1, false}}}, true},
      {"band starting off the seam",
       {line({u0 + du / 3, 0.5}, {u1 + du / 3, 0.5}, 12), line({u0 + du / 5, 2.5}, {u1 + du / 5, 2.5}, 9)},
       {{{0, true}}, {{1, false}}},
       true},
      {"patch inside the period",
       {line({u0 + du / 8, 0.5}, {u0 + du / 2, 0.5}, 4), line({u0 + du / 2, 0.5}, {u0 + du / 2, 2.5}, 4),
        line({u0 + du / 2, 2.5}, {u0 + du / 8, 2.5}, 4), line({u0 + du / 8, 2.5}, {u0 + du / 8, 0.5}, 4)},
       {{{0, true}, {1, true}, {2, true}, {3, true}}},
       false},
      {"cut along the seam",
       {line({u0, 0.5}, {u1, 0.5}, 12), line({u1, 0.5}, {u1, 2.5}, 4), line({u1, 2.5}, {u0, 2.5}, 12)},
       {{{0, true}, {1, true}, {2, true}, {1, false}}},
       false},
      {"reaching the seam from the far side",
       {line({u0 + du / 2, 0.5}, {u1, 0.5}, 6), line({u1, 0.5}, {u1, 2.5}, 4), line({u1, 2.5}, {u0 + du / 2, 2.5}, 6),
        line({u0 + du / 2, 2.5}, {u0 + du / 2, 0.5}, 4)},
       {{{0, true}, {1, true}, {2, true}, {3, true}}},
       false},
      {"one winding loop", {line({u0, 1.0}, {u1, 1.0}, 12)}, {{{0, true}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Face face;
    face.input.m_pSurface = cylinder.Get();
    std::vector<RefinementEdgeTessellation*> edges;
    for (const std::vector<P>& points : c.edges) {
      auto edge = std::make_unique<RefinementEdgeTessellation>();
      RefinementEdgeTessellation::Side side;
      side.m_pKey = &face.edges + ++face.keys;
      side.m_pSurface = cylinder.Get();
      const bool closed = std::fabs(points.back().m_dX - points.front().m_dX - du) < 1e-9;
      // The corners of the loops are shared points, as edges share vertices.
      for (size_t i = 0; i < points.size(); ++i) {
        QmgVector3d p;
        ASSERT_EQ(cylinder->Evaluate(points[i], &p), 0u);
        uint32_t index = face.pool->AddPoint(p);
        if (closed && i + 1 == points.size()) index = edge->m_points.front();
        for (const RefinementEdgeTessellation* other : edges)
          for (uint32_t q : {other->m_points.front(), other->m_points.back()})
            if ((face.Point(q) - p).SquaredLength() < 1e-12) index = q;
        edge->m_points.push_back(index);
        edge->m_t.push_back(double(i) / double(points.size() - 1));
        side.m_uv.push_back(points[i]);
      }
      edge->m_sides.push_back(side);
      edges.push_back(edge.get());
      face.edges.push_back(std::move(edge));
    }
    for (const std::vector<Use>& loop : c.loops) {
      std::vector<RefinementCoEdgeUse> uses;
      for (const Use& u : loop) uses.push_back({edges[u.edge], edges[u.edge]->m_sides[0].m_pKey, u.forward});
      face.input.m_loops.push_back(uses);
    }
    qmdelaunay::RefinementFaceRun run(face.input, *face.pool, 0.01 * 0.01, 10.0);
    run.ComputeScaleFactors();
    run.LoadBoundary();
    EXPECT_EQ(run.Mesh().stClosedU, c.periodic);
    EXPECT_FALSE(run.Mesh().stClosedV);
    // A face with an area meshes either way. A single winding loop bounds
    // nothing, and a cut face given one side of its seam only covers
    // nothing inside its loop: they fail, never succeed with no triangle.
    const bool area = std::string(c.what) != "one winding loop" && std::string(c.what) != "cut along the seam";
    QmCstPtr<QmSolidFaceTessData> out;
    EXPECT_EQ(face.Run(0.05, 10.0, out), area ? 0 : -1);
    EXPECT_EQ(out && out->m_aTriangles.GetCount() > 0, area);
  }
}

TEST(TriangulateRefinementFace, BadBoundariesGiveAStatus) {
  struct Case {
    const char* what;
    std::vector<std::vector<P>> loops;
    int expect;  // 1: a triangulation, 0: none, -1: either (a status)
  };
  std::vector<P> many;
  for (int i = 0; i < 60; ++i) many.push_back(P(std::cos(i * 2.4), std::sin(i * 3.7)));  // crosses itself often
  const Case cases[] = {
      {"no loop", {}, 0},
      {"empty loop", {{}}, 0},
      {"one point", {{{1, 1}}}, 0},
      {"two points", {{{0, 0}, {1, 0}}}, 0},
      {"all points the same", {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}, 0},
      {"collinear", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 0}}}, 0},
      {"open loop", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 1},
      {"bow tie", {{{0, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}}}, 1},
      {"two overlapping squares", {Square(0, 0, 2, 2, 2), Square(1, 1, 3, 3, 2)}, 1},
      {"a loop crossing itself many times", {many}, -1},
      {"a NaN parameter", {{{0, 0}, {1, 0}, {kNaN, 1}, {0, 1}, {0, 0}}}, 0},
      {"repeated corner", {{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Face face;
    for (const auto& loop : c.loops) face.AddLoop(loop);
    QmCstPtr<QmSolidFaceTessData> out;
    const int status = face.Run(0.01, 20.0, out);
    EXPECT_TRUE(status == 0 || status == -1);
    if (c.expect == 1) {
      EXPECT_EQ(status, 0);
      EXPECT_TRUE(out);
    } else if (c.expect == 0) {
      EXPECT_EQ(status, -1);
      EXPECT_FALSE(out);
    }
    if (status == 0) {
      ASSERT_TRUE(out) << "success without a triangle";
    }
    if (out) {
      EXPECT_GT(out->m_aTriangles.GetCount(), 0u);
    }
  }
  // Random loops (fixed seed): crossings, repeats and near-repeats of every
  // kind; a status each time, and the kept triangles never inverted.
  uint32_t seed = 12345;
  auto random = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) & 0xFFFF) / 65535.0;
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    Face face;
    const int loops = 1 + round % 3;
    for (int l = 0; l < loops; ++l) {
      std::vector<P> loop;
      const int n = 3 + int(random() * 25);
      for (int i = 0; i < n; ++i) {
        const double snap = round % 4 == 0 ? 8.0 : 1e6;  // coarse grids give repeats and collinear runs
        loop.push_back(P(std::round(random() * snap) / snap, std::round(random() * snap) / snap));
      }
      loop.push_back(loop.front());
      face.AddLoop(loop);
    }
    QmCstPtr<QmSolidFaceTessData> out;
    const int status = face.Run(0.01, 20.0, out);
    EXPECT_TRUE(status == 0 || status == -1);
    if (status == 0) {
      ASSERT_TRUE(out && out->m_aTriangles.GetCount() > 0) << "success without a triangle";
    }
    if (out) {
      EXPECT_EQ(Measure(face, *out).negative, 0u);
    }
  }
  // Data the loader cannot read: a missing edge, a point outside the pool.
  {
    Face face;
    face.AddLoop(Square(0, 0, 1, 1, 1));
    face.input.m_loops[0][0].m_pEdge = nullptr;
    QmCstPtr<QmSolidFaceTessData> out;
    EXPECT_EQ(face.Run(0.01, 20.0, out), -1);
  }
  {
    Face face;
    face.AddLoop(Square(0, 0, 1, 1, 1));
    face.edges[0]->m_points[2] = 3000;
    QmCstPtr<QmSolidFaceTessData> out;
    EXPECT_EQ(face.Run(0.01, 20.0, out), -1);
  }
  {
    Face face;
    face.AddLoop(Square(0, 0, 1, 1, 1));
    face.input.m_pSurface = nullptr;
    QmCstPtr<QmSolidFaceTessData> out;
    EXPECT_EQ(face.Run(0.01, 20.0, out), -1);
  }
}

}  // namespace
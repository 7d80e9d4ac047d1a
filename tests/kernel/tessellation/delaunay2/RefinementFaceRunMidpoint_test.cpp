// Boundary splits on curved parameter curves: two faces of one surface on
// either side of a trim that is curved in the parameter plane (a cylinder
// or a cone cut by an inclined plane, where the trim is a sine; a B-spline
// patch with a wavy trim). The faces meet at the same points along the
// trim, every triangle faces out and none is turned over in the parameter
// plane, every new trim point lies on the edge's curve, and its parameter
// lies on the co-edge's parameter curve unless the split had to keep it on
// the straight segment (counted).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"
#include "tessellation/delaunay2/QmDelaunayException.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace {

using qmdelaunay::DelaunayTriangle;
using qmdelaunay::RefinementCoEdgeUse;
using qmdelaunay::RefinementEdgeTessellation;
using qmdelaunay::RefinementFaceInput;
using qmdelaunay::RefinementFaceRun;
using P = QmgVector2d;
using V = QmgVector3d;

const double kPi = 3.14159265358979323846;

double Sq(const V& a, const V& b) { return (a - b).SquaredLength(); }

// The trim's parameter curve: a cubic B-spline (in the parameter plane)
// through control points sampled on the given function of f in [0, 1].
QmgCountedPtr<QmgCurve> TrimCurve(const std::function<P(double)>& at) {
  const int n = 16;
  std::vector<V> points;
  for (int i = 0; i < n; ++i) {
    const P p = at(double(i) / (n - 1));
    points.push_back(V(p.m_dX, p.m_dY, 0.0));
  }
  std::vector<double> knots;
  for (int i = 0; i < 4; ++i) knots.push_back(0.0);
  for (int i = 1; i < n - 3; ++i) knots.push_back(double(i) / (n - 3));
  for (int i = 0; i < 4; ++i) knots.push_back(1.0);
  QmgCountedPtr<QmgBSplineCurve> spline;
  EXPECT_EQ(QmgBSplineCurve::CreateWithFullKnots(points.data(), n, nullptr, knots.data(),
                                                 static_cast<uint32_t>(knots.size()), 3, 2, &spline),
            0u);
  return QmgCountedPtr<QmgCurve>(spline.Get());
}

// Two faces of one surface on one pool: below and above a trim edge.
struct TrimmedFaces {
  QmgCountedPtr<QmgSurface> surface;
  QmgCountedPtr<QmgCurve> uvTrim;  // the trim's parameter curve
  QmgCountedPtr<QmgCurve> trim;    // its 3D curve: the parameter curve on the surface
  QmCstPtr<QmNormalizedPoolOfPoints> pool{new QmNormalizedPoolOfPoints};
  std::vector<std::unique_ptr<RefinementEdgeTessellation>> edges;
  RefinementEdgeTessellation* trimEdge = nullptr;
  std::set<uint32_t> trimPointsAtStart;
  int keys[2] = {};
  std::map<std::pair<double, double>, uint32_t> corners;  // one pool point per corner

  uint32_t CornerPoint(const P& uv, const V& p) {
    const auto it = corners.find({uv.m_dX, uv.m_dY});
    if (it != corners.end()) return it->second;
    return corners[{uv.m_dX, uv.m_dY}] = pool->AddPoint(p);
  }

  V Surface(const P& uv) const {
    V p;
    EXPECT_EQ(surface->Evaluate(uv, &p), 0u);
    return p;
  }
  V Point(uint32_t index) const {
    const float* f = pool->GetPointData(index);
    return V(f[0], f[1], f[2]);
  }
  // A straight edge in the parameter plane (no curves given) on the faces.
  RefinementEdgeTessellation* Line(const P& a, const P& b, int pieces, std::initializer_list<int> faces) {
    auto edge = std::make_unique<RefinementEdgeTessellation>();
    for (const int f : faces) edge->AddSide(&keys[f], surface.Get());
    for (int i = 0; i <= pieces; ++i) {
      const double w = double(i) / pieces;
      const P uv(a.m_dX + w * (b.m_dX - a.m_dX), a.m_dY + w * (b.m_dY - a.m_dY));
      edge->m_points.push_back(i == 0 || i == pieces ? CornerPoint(uv, Surface(uv)) : pool->AddPoint(Surface(uv)));
      edge->m_t.push_back(w);
      for (auto& side : edge->m_sides) side.m_uv.push_back(uv);
    }
    edges.push_back(std::move(edge));
    return edges.back().get();
  }
  // The trim: its points at even parameters of the curve, on both faces.
  void Trim(int pieces) {
    EXPECT_EQ(QmKGeomCombineCountedGeometries(surface.Get(), uvTrim.Get(), &trim), 0u);
    auto edge = std::make_unique<RefinementEdgeTessellation>();
    edge->AddSide(&keys[0], surface.Get());
    edge->AddSide(&keys[1], surface.Get());
    const QmgInterval range = trim->GetInterval();
    edge->m_pCurve = trim.Get();
    edge->m_dCurveStart = range.m_dMin;
    edge->m_dCurveEnd = range.m_dMax;
    for (int i = 0; i <= pieces; ++i) {
      const double w = double(i) / pieces;
      const double t = range.m_dMin + w * (range.m_dMax - range.m_dMin);
      V uv, p;
      EXPECT_EQ(uvTrim->EvaluatePoint(t, &uv), 0u);
      EXPECT_EQ(trim->EvaluatePoint(t, &p), 0u);
      const P at(uv.m_dX, uv.m_dY);
      edge->m_points.push_back(i == 0 || i == pieces ? CornerPoint(at, p) : pool->AddPoint(p));
      edge->m_t.push_back(w);
      for (auto& side : edge->m_sides) side.m_uv.push_back(P(uv.m_dX, uv.m_dY));
    }
    trimPointsAtStart.insert(edge->m_points.begin(), edge->m_points.end());
    edges.push_back(std::move(edge));
    trimEdge = edges.back().get();
  }
  // The distance of a parameter from the trim's parameter curve.
  double OffTheParameterCurve(const P& uv) const {
    const double precision = 1e-12;
    QmgArray<QmgCurvePointResult> feet;
    if (uvTrim->ProjectPoint(nullptr, V(uv.m_dX, uv.m_dY, 0.0), true, nullptr, &precision, 0, &feet) != 0 ||
        feet.Count() == 0)
      return 1e300;
    V on;
    uvTrim->EvaluatePoint(feet[0].m_dParameter, &on);
    return std::hypot(on.m_dX - uv.m_dX, on.m_dY - uv.m_dY);
  }
  double OffTheCurve(const V& p) const {
    const double precision = 1e-12;
    QmgArray<QmgCurvePointResult> feet;
    if (trim->ProjectPoint(nullptr, p, true, nullptr, &precision, 0, &feet) != 0 || feet.Count() == 0) return 1e300;
    V on;
    trim->EvaluatePoint(feet[0].m_dParameter, &on);
    return std::sqrt(Sq(on, p));
  }
};

struct FaceResult {
  QmCstPtr<QmSolidFaceTessData> tess;
  uint32_t onCurve = 0;
  uint32_t kept = 0;  // splits kept on the straight segment
  double area = 0.0;  // of the kept triangles in the (unscaled) parameter plane
};

// One pass of the refinement run on the face, with the mesh checked in
// the parameter plane (every kept triangle positive) and in 3D (its normal
// with the surface's).
FaceResult RunFace(TrimmedFaces& faces, const RefinementFaceInput& input, double chord, double angle) {
  FaceResult r;
  RefinementFaceRun run(input, *faces.pool, chord * chord, angle);
  const char* step = "scale factors";
  try {
    run.ComputeScaleFactors();
    step = "boundary";
    run.LoadBoundary();
    step = "triangulation";
    if (!run.Triangulate()) {
      ADD_FAILURE() << "no triangulation";
      return r;
    }
    step = "exterior";
    run.MarkExterior();
    if (input.m_bRefine) {
      step = "flips";
      run.FlipEdgesIn3D();
      step = "boundary sweep";
      run.SplitEncroachedBoundarySegments();
      step = "refinement";
      run.Refine();
    }
    step = "final flips";
    run.FlipEdgesIn3D();
  } catch (const QmDelaunayException&) {
    ADD_FAILURE() << "the pass failed in the " << step << " (run " << input.m_uiRun << ", steps " << run.Steps()
                  << ", splits " << run.SplitCount() << ")";
    return r;
  }
  qmdelaunay::DelaunayMesh& mesh = run.Mesh();
  uint32_t turned = 0, inward = 0, kept = 0;
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    if (t->m_bExterior) return;
    ++kept;
    double c[3][2];
    mesh.CornersUV(t, c);
    if (!(qmdelaunay::Orientation2d(c[0], c[1], c[2]) > 0.0)) ++turned;
    r.area += 0.5 * std::fabs((c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[1][1] - c[0][1]) * (c[2][0] - c[0][0])) /
              (mesh.stScaleU * mesh.stScaleV);
    const P centre((c[0][0] + c[1][0] + c[2][0]) / (3.0 * mesh.stScaleU),
                   (c[0][1] + c[1][1] + c[2][1]) / (3.0 * mesh.stScaleV));
    const double h = 1e-6;
    const V su = faces.Surface(P(centre.m_dX + h, centre.m_dY)) - faces.Surface(P(centre.m_dX - h, centre.m_dY));
    const V sv = faces.Surface(P(centre.m_dX, centre.m_dY + h)) - faces.Surface(P(centre.m_dX, centre.m_dY - h));
    const V p[3] = {V(t->m_corner[0]->x, t->m_corner[0]->y, t->m_corner[0]->z),
                    V(t->m_corner[1]->x, t->m_corner[1]->y, t->m_corner[1]->z),
                    V(t->m_corner[2]->x, t->m_corner[2]->y, t->m_corner[2]->z)};
    if (!((p[1] - p[0]).Cross(p[2] - p[0]).Dot(su.Cross(sv)) > 0.0)) ++inward;
  });
  EXPECT_GT(kept, 0u);
  EXPECT_EQ(turned, 0u) << "triangles turned over in the parameter plane";
  EXPECT_EQ(inward, 0u) << "triangles facing in";
  r.onCurve = run.CurveMidpointCount();
  r.kept = run.SegmentSplitCount();
  r.tess = run.WriteFaceTessellation();
  run.UpdateEdgeTessellations();
  return r;
}

struct Case {
  const char* name;
  std::function<QmgCountedPtr<QmgSurface>()> surface;
  std::function<P(double)> trim;  // the trim's parameters, f in [0, 1]
  double below, above;            // how far the faces reach from the ends of the trim (v)
  int trimPieces;
  bool aboveFirst;  // the face above is meshed first
  bool kept;        // some split stays on its straight segment
  double chord, angle;
};

QmgCountedPtr<QmgSurface> Cylinder() {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &s), 0u);
  return s;
}

QmgCountedPtr<QmgSurface> Cone() {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgCone::Create(QmgAxis2Placement(), 1.0, 20.0, &s), 0u);
  return s;
}

// A bicubic patch over [0, 1] x [0, 1] (one span) with a bump in z.
QmgCountedPtr<QmgSurface> Patch() {
  std::vector<V> net;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const double x = i / 3.0, y = j / 3.0;
      const double z = (i == 1 || i == 2) && (j == 1 || j == 2) ? 0.6 : 0.0;
      net.push_back(V(x * 2.0, y * 2.0, z));
    }
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  QmgCountedPtr<QmgBSplineSurface> patch;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(3, 3, 4, 4, knots, knots, net.data(), nullptr, &patch), 0u);
  return QmgCountedPtr<QmgSurface>(patch.Get());
}

// u over 35 % of the period from 10 %; the inclined plane's trim v = h + k
// cos(angle of u).
std::function<P(double)> Sine(const std::function<QmgCountedPtr<QmgSurface>()>& make, double h, double k) {
  const QmgDomain d = make()->GetDomain();
  const double u0 = d.m_min.m_dX, period = d.m_max.m_dX - d.m_min.m_dX;
  return [=](double f) {
    const double u = u0 + (0.10 + 0.35 * f) * period;
    return P(u, h + k * std::cos(2.0 * kPi * (u - u0) / period));
  };
}

TEST(RefinementFaceRunMidpoint, SplitsOnCurvedTrimsStayOnTheEdgeAndKeepTheFacesWatertight) {
  const Case cases[] = {
      {"cylinder cut by an inclined plane", &Cylinder, Sine(&Cylinder, 1.0, 0.5), 0.8, 0.8, 6, false, false, 0.002,
       20.0},
      {"cone cut by an inclined plane", &Cone, Sine(&Cone, 1.0, 0.4), 0.7, 0.7, 6, false, false, 0.002, 20.0},
      {"B-spline patch with a wavy trim", &Patch,
       [](double f) { return P(0.1 + 0.8 * f, 0.5 + 0.1 * std::sin(2.0 * kPi * f)); }, 0.3, 0.3, 12, false, false,
       0.002, 20.0},
      // Coarse: at the humps the triangles outside the face beside a piece
      // are thinner than the trim's bulge over it; those splits are not
      // made, the rest of the trim is split on the curve.
      {"B-spline patch with a coarse wavy trim", &Patch,
       [](double f) { return P(0.1 + 0.8 * f, 0.5 + 0.15 * std::sin(2.0 * kPi * f)); }, 0.3, 0.3, 5, false, true,
       0.002, 20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrimmedFaces faces;
    faces.surface = c.surface();
    ASSERT_TRUE(faces.surface);
    faces.uvTrim = TrimCurve(c.trim);
    ASSERT_TRUE(faces.uvTrim);
    faces.Trim(c.trimPieces);
    ASSERT_TRUE(faces.trim);
    // The corners where the trim's parameter curve ends.
    const P start = faces.trimEdge->m_sides[0].m_uv.front(), end = faces.trimEdge->m_sides[0].m_uv.back();
    const P startBelow(start.m_dX, start.m_dY - c.below), endBelow(end.m_dX, end.m_dY - c.below);
    const P startAbove(start.m_dX, start.m_dY + c.above), endAbove(end.m_dX, end.m_dY + c.above);
    // Below: bottom, right side, the trim backwards, left side; above: the
    // trim, right side, top, left side (both counterclockwise).
    RefinementEdgeTessellation* bottom = faces.Line(startBelow, endBelow, 8, {0});
    RefinementEdgeTessellation* rightBelow = faces.Line(endBelow, end, 4, {0});
    RefinementEdgeTessellation* leftBelow = faces.Line(start, startBelow, 4, {0});
    RefinementEdgeTessellation* rightAbove = faces.Line(end, endAbove, 4, {1});
    RefinementEdgeTessellation* top = faces.Line(endAbove, startAbove, 8, {1});
    RefinementEdgeTessellation* leftAbove = faces.Line(startAbove, start, 4, {1});
    RefinementFaceInput input[2];
    for (int f = 0; f < 2; ++f) {
      input[f].m_pSurface = faces.surface.Get();
      input[f].m_dTolerance = 1e-7;
      input[f].m_uiRun = static_cast<uint32_t>(f + 1);
    }
    const int first = c.aboveFirst ? 1 : 0, second = 1 - first;
    input[first].m_uiRun = 1;
    input[second].m_uiRun = 2;
    auto use = [&](RefinementEdgeTessellation* e, int f, bool forward, const QmgCurve* uv = nullptr) {
      return RefinementCoEdgeUse{e, &faces.keys[f], forward, uv};
    };
    input[0].m_loops.push_back({use(bottom, 0, true), use(rightBelow, 0, true),
                                use(faces.trimEdge, 0, false, faces.uvTrim.Get()), use(leftBelow, 0, true)});
    input[1].m_loops.push_back({use(faces.trimEdge, 1, true, faces.uvTrim.Get()), use(rightAbove, 1, true),
                                use(top, 1, true), use(leftAbove, 1, true)});
    // As the refinement mesh runs them: one face, then the other, then the
    // first again on the points the second added (without splitting).
    FaceResult result[2];
    result[first] = RunFace(faces, input[first], c.chord, c.angle);
    result[second] = RunFace(faces, input[second], c.chord, c.angle);
    const uint32_t onCurve = result[0].onCurve + result[1].onCurve;
    const uint32_t kept = result[0].kept + result[1].kept;
    if (faces.trimEdge->m_uiModifiedBy == input[second].m_uiRun) {
      RefinementFaceInput again = input[first];
      again.m_bSplitBoundary = false;
      result[first].tess = RunFace(faces, again, c.chord, c.angle).tess;
    }
    ASSERT_TRUE(result[0].tess && result[1].tess);

    const std::vector<uint32_t>& along = faces.trimEdge->m_points;
    uint32_t added = 0;
    for (const uint32_t i : along) added += faces.trimPointsAtStart.count(i) == 0 ? 1 : 0;
    EXPECT_GT(added, 0u) << "the trim was not split";
    // Every split of the trim placed its point: on the curve, or on the
    // straight segment.
    EXPECT_EQ(onCurve + kept, added);
    EXPECT_GT(onCurve, 0u);
    EXPECT_EQ(kept > 0, c.kept) << kept;

    // Watertight: both faces run along every piece of the trim, in
    // opposite directions, and each face's own edges pair up inside it.
    std::map<std::pair<uint32_t, uint32_t>, int> directed[2];
    for (int f = 0; f < 2; ++f)
      for (uint32_t t = 0; t < result[f].tess->m_aTriangles.GetCount(); ++t)
        for (int k = 0; k < 3; ++k)
          ++directed[f][{result[f].tess->m_aTriangles[t].m_aVertices[k].m_uiPoint,
                         result[f].tess->m_aTriangles[t].m_aVertices[(k + 1) % 3].m_uiPoint}];
    auto uses = [&](int f, uint32_t a, uint32_t b) {
      const auto it = directed[f].find({a, b});
      return it == directed[f].end() ? 0 : it->second;
    };
    for (size_t i = 0; i + 1 < along.size(); ++i) {
      EXPECT_EQ(uses(1, along[i], along[i + 1]) + uses(0, along[i + 1], along[i]), 2) << "crack at piece " << i;
      EXPECT_EQ(uses(0, along[i], along[i + 1]) + uses(1, along[i + 1], along[i]), 0)
          << "piece " << i << " used the wrong way";
    }
    for (int f = 0; f < 2; ++f)
      for (const auto& [e, count] : directed[f]) EXPECT_EQ(count, 1) << "face " << f << " uses an edge twice";

    // Every new trim point lies on the edge's curve with its parameters on
    // the parameter curve on both faces, except the points of the splits
    // kept on their segment (off the curve by the curve's bulge).
    uint32_t offCurve = 0;
    for (size_t i = 0; i < along.size(); ++i) {
      if (faces.trimPointsAtStart.count(along[i]) != 0) continue;
      const V p = faces.Point(along[i]);
      if (!(faces.OffTheCurve(p) < 1e-6 * (1.0 + std::sqrt(p.SquaredLength())))) {
        ++offCurve;
        continue;
      }
      for (const auto& side : faces.trimEdge->m_sides) {
        ASSERT_LT(i, side.m_uv.size());
        const P uv = side.m_uv[i];
        ASSERT_TRUE(std::isfinite(uv.m_dX) && std::isfinite(uv.m_dY)) << "point " << i;
        EXPECT_LT(faces.OffTheParameterCurve(uv), 1e-6) << "point " << i;
      }
    }
    EXPECT_EQ(offCurve, kept);
  }
}

TEST(RefinementFaceRunMidpoint, ASplitWhoseCurvePointWouldTurnATriangleOverStaysOnTheSegment) {
  // A plane face under a sagging trim (one piece, its chord at v = 1, the
  // curve 0.2 below it in the middle) with bottom vertices 0.02 to 0.05
  // under the curve: the curve's middle lies beyond the triangle beside
  // the chord, in the parameter plane and in 3D alike. The boundary
  // sweep's split of the chord stays on it (parameter and point); pieces
  // split elsewhere stay on the curve.
  TrimmedFaces faces;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &faces.surface), 0u);
  faces.uvTrim = TrimCurve([](double f) { return P(f, 1.0 - 0.8 * f * (1.0 - f)); });
  ASSERT_TRUE(faces.uvTrim);
  faces.Trim(1);
  ASSERT_TRUE(faces.trim);
  const P left = faces.trimEdge->m_sides[0].m_uv.front(), right = faces.trimEdge->m_sides[0].m_uv.back();
  const P bottom[] = {left, P(0.15, 0.87), P(0.3, 0.78), P(0.7, 0.78), P(0.85, 0.87), right};
  RefinementFaceInput input;
  input.m_pSurface = faces.surface.Get();
  input.m_dTolerance = 1e-7;
  std::vector<RefinementCoEdgeUse> loop;
  for (size_t i = 0; i + 1 < std::size(bottom); ++i)
    loop.push_back(RefinementCoEdgeUse{faces.Line(bottom[i], bottom[i + 1], 1, {0}), &faces.keys[0], true});
  loop.push_back(RefinementCoEdgeUse{faces.trimEdge, &faces.keys[0], false, faces.uvTrim.Get()});
  input.m_loops.push_back(loop);
  // No Steiner points (a large chord height, no angle bound): only the
  // sweep splits. RunFace checks that no triangle is turned over in the
  // parameter plane or faces in.
  const FaceResult r = RunFace(faces, input, 100.0, 0.0);
  ASSERT_TRUE(r.tess);
  EXPECT_GT(r.kept, 0u);
  const std::vector<uint32_t>& along = faces.trimEdge->m_points;
  EXPECT_EQ(along.size(), 2u + r.onCurve + r.kept);
  uint32_t onChord = 0;
  for (size_t i = 1; i + 1 < along.size(); ++i) {
    const P uv = faces.trimEdge->m_sides[0].m_uv[i];
    const V p = faces.Point(along[i]);
    // Every point is the plane's point at its parameters.
    EXPECT_LT(std::sqrt(Sq(p, V(uv.m_dX, uv.m_dY, 0.0))), 1e-6) << i;
    if (faces.OffTheCurve(p) < 1e-6) {
      EXPECT_LT(faces.OffTheParameterCurve(uv), 1e-7) << i;
    } else {
      ++onChord;  // kept on the piece it split
    }
  }
  EXPECT_EQ(onChord, r.kept);
  // The kept triangles cover the face once: their area is the area inside
  // the final boundary (bottom, then the trim's points backwards).
  std::vector<P> outline(std::begin(bottom), std::end(bottom) - 1);
  for (size_t i = along.size() - 1; i > 0; --i) outline.push_back(faces.trimEdge->m_sides[0].m_uv[i]);
  double inside = 0.0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const P& u = outline[i];
    const P& w = outline[(i + 1) % outline.size()];
    inside += 0.5 * (u.m_dX * w.m_dY - w.m_dX * u.m_dY);
  }
  EXPECT_NEAR(r.area, inside, 1e-9);
}

}  // namespace

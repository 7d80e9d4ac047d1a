// Bodies rebuilt at the breaks of their geometry: faces of B-spline
// surfaces cut along their interior C0 lines (not along a knot on their
// boundary), edges that shrank to a point collapsed, edges cut at the
// corners of their UV curves with the loops still closed, bodies without
// breaks copied, and bad input a status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "zrlibwrapper/RebuildBrepDataAtSurfaceBreaks.h"

namespace {

using Vec3 = QmgVector3d;

QmCstPtr<QmgCurve> Polyline(const std::vector<Vec3>& points, uint32_t dimension) {
  std::vector<double> knots = {0.0};
  for (size_t i = 0; i < points.size(); ++i) knots.push_back(static_cast<double>(i));
  knots.push_back(static_cast<double>(points.size() - 1));
  QmgCountedPtr<QmgBSplineCurve> curve;
  EXPECT_EQ(QmgBSplineCurve::CreateWithFullKnots(points.data(), static_cast<uint32_t>(points.size()), nullptr,
                                                 knots.data(), static_cast<uint32_t>(knots.size()), 1, dimension,
                                                 &curve),
            0u);
  return QmCstPtr<QmgCurve>(curve.Get());
}

// One face of one loop on a surface, built from its corners in UV: each
// side a UV polyline of its points (a plain segment for two), its edge
// running from the first point to the last with the UV polyline's image
// on the surface (or, on a plane z = 0 through the origin, the same
// polyline in 3D). reversed[i] makes edge i run against its co-edge; the
// co-edge's UV curve then runs along the co-edge (uvAlong) or along the
// edge.
struct SideSpec {
  std::vector<Vec3> uv;
  bool reversed = false;
  bool uvAlong = false;
};

QmCstPtr<QmBrepData> OneFaceBody(const QmCstPtr<QmgSurface>& surface, const std::vector<SideSpec>& sides,
                                 double tolerance = 1e-6) {
  QmCstPtr<QmBrepData> body(new QmBrepData);
  QmCstPtr<QmTopoContext> context(new QmTopoContext(0));
  body->SetTopoContext(context.Get());
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  std::vector<QmCstPtr<QmVertex>> vertices;
  for (const SideSpec& side : sides) {
    Vec3 p;
    surface->Evaluate(QmgVector2d(side.uv.front().m_dX, side.uv.front().m_dY), &p);
    vertices.emplace_back(new QmUniqueVertex(p, 0.0));
  }
  for (size_t i = 0; i < sides.size(); ++i) {
    const SideSpec& side = sides[i];
    std::vector<Vec3> edgeUV = side.uv;
    if (side.reversed) std::reverse(edgeUV.begin(), edgeUV.end());
    QmCstPtr<QmgCurve> edgeUVCurve = Polyline(edgeUV, 2);
    QmgCountedPtr<QmgCurve> image;
    EXPECT_EQ(QmgCurveOnSurface::Create(surface.Get(), edgeUVCurve.Get(), &image), 0u);
    QmVertex* a = vertices[i].Get();
    QmVertex* b = vertices[(i + 1) % sides.size()].Get();
    if (side.reversed) std::swap(a, b);
    QmCstPtr<QmEdge> edge(new QmEdge(a, b, image.Get(), QmgInterval(), 0.0));
    // The co-edge's UV curve: along the edge, or along the co-edge.
    const bool flip = side.reversed && side.uvAlong;
    QmCstPtr<QmgCurve> uv = flip ? Polyline(side.uv, 2) : edgeUVCurve;
    const uint8_t orientation = side.reversed ? 0 : 1;
    const uint8_t uvOrientation = flip ? 1 : orientation;
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(orientation, nullptr, uv.Get(), uvOrientation, edge.Get()));
    EXPECT_EQ(loop->AddCoEdge(coEdge.Get()), 0u);
  }
  QmCstPtr<QmFace> face(new QmFace(surface.Get(), 1, 0, QmgDomain(), 0.0));
  EXPECT_EQ(face->AddLoop(loop), 0u);
  QmCstPtr<QmShell> shell(new QmShell(0));
  EXPECT_EQ(shell->AddFace(face, 1), 0u);
  QmCstPtr<QmConnex> connex(new QmConnex);
  EXPECT_EQ(connex->AddShell(shell), 0u);
  EXPECT_EQ(body->AddConnex(connex), 0u);
  body->SetTolerance(tolerance);
  return body;
}

// The UV rectangle [u0, u1] x [v0, v1] as four straight sides.
std::vector<SideSpec> Rectangle(double u0, double v0, double u1, double v1) {
  return {{{Vec3(u0, v0, 0), Vec3(u1, v0, 0)}},
          {{Vec3(u1, v0, 0), Vec3(u1, v1, 0)}},
          {{Vec3(u1, v1, 0), Vec3(u0, v1, 0)}},
          {{Vec3(u0, v1, 0), Vec3(u0, v0, 0)}}};
}

// A biquadratic patch over [0, 1]^2 with a crease along u = 0.5 and, when
// asked, one along v = 0.5 (knots of multiplicity 2 there).
QmCstPtr<QmgSurface> CreasedPatch(bool creaseInV) {
  const double creased[] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
  const double plain[] = {0, 0, 0, 1, 1, 1};
  const uint32_t nv = creaseInV ? 5 : 3;
  const double height[] = {0.0, 0.15, 0.4, 0.15, 0.0};
  std::vector<Vec3> poles;
  for (uint32_t i = 0; i < 5; ++i) {
    for (uint32_t j = 0; j < nv; ++j) {
      const double y = static_cast<double>(j) / (nv - 1);
      poles.emplace_back(i / 4.0, y, height[i] + (creaseInV ? height[j] : 0.0));
    }
  }
  QmgCountedPtr<QmgBSplineSurface> surface;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(2, 2, 5, nv, creased, creaseInV ? creased : plain, poles.data(),
                                                   nullptr, &surface),
            0u);
  return QmCstPtr<QmgSurface>(surface.Get());
}

// The extrusion along z of the profile (0, 0, 0), (1, 0, 0), (1, 1, 0) (a
// corner at s = 1), or the revolution about z of the generatrix (1, 0, 0),
// (1, 0, 1), (0.5, 0, 1.5) (a corner at t = 1).
QmCstPtr<QmgSurface> CorneredSweep(bool revolution) {
  QmgCountedPtr<QmgSurface> surface;
  if (revolution) {
    const QmCstPtr<QmgCurve> generatrix = Polyline({Vec3(1, 0, 0), Vec3(1, 0, 1), Vec3(0.5, 0, 1.5)}, 3);
    EXPECT_EQ(QmgSurfOfRevolution::Create(generatrix.Get(), Vec3(0, 0, 0), Vec3(0, 0, 1), &surface), 0u);
  } else {
    const QmCstPtr<QmgCurve> profile = Polyline({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0)}, 3);
    EXPECT_EQ(QmgSurfOfExtrusion::Create(profile.Get(), Vec3(0, 0, 1), &surface), 0u);
  }
  return QmCstPtr<QmgSurface>(surface.Get());
}

QmCstPtr<QmgSurface> XYPlane() {
  QmCstPtr<QmgSurface> plane;
  EXPECT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  return plane;
}

std::vector<QmFace*> FacesOf(const QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  return std::vector<QmFace*>(faces.m_pData, faces.m_pData + faces.m_uiCount);
}

uint32_t CountEdges(const QmBrepData& body) {
  std::set<const QmEdge*> edges;
  for (QmFace* face : FacesOf(body))
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l)
      for (uint32_t c = 0; c < face->GetLoop(l)->GetCoEdgeCount(); ++c)
        edges.insert(face->GetLoop(l)->GetCoEdge(c)->GetEdge());
  return static_cast<uint32_t>(edges.size());
}

// Every loop closes in UV (each co-edge starts where the one before it
// ends) and each co-edge's UV curve lies on the surface along its edge's
// 3D curve where the edge has one, sampled densely.
void ExpectLoopsClosedAndOnEdges(const QmBrepData& body, double tolerance) {
  for (QmFace* face : FacesOf(body)) {
    const QmgSurface* surface = face->GetSurface();
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop& loop = *face->GetLoop(l);
      const uint32_t n = loop.GetCoEdgeCount();
      for (uint32_t c = 0; c < n; ++c) {
        const QmCoEdge& coEdge = *loop.GetCoEdge(c);
        const QmCoEdge& next = *loop.GetCoEdge((c + 1) % n);
        QmgVector2d end, start;
        ASSERT_EQ(coEdge.GetUVEndPoint(end), 0u);
        ASSERT_EQ(next.GetUVStartPoint(start), 0u);
        EXPECT_NEAR(end.m_dX, start.m_dX, tolerance) << "co-edge " << c;
        EXPECT_NEAR(end.m_dY, start.m_dY, tolerance) << "co-edge " << c;
        const QmgCurve* uv = coEdge.GetUVCurve();
        const QmgCurve* curve = coEdge.GetEdge()->GetCurve();
        if (curve == nullptr) continue;
        const QmgInterval uvRange = uv->GetInterval();
        const QmgInterval range = coEdge.GetEdge()->GetInterval();
        const bool along = coEdge.GetUVOrientation() == coEdge.GetOrientation();
        for (int k = 0; k <= 64; ++k) {
          const double s = k / 64.0;
          Vec3 uvPoint, onSurface, onEdge;
          ASSERT_EQ(uv->EvaluatePoint(uvRange.m_dMin + s * uvRange.Length(), &uvPoint), 0u);
          ASSERT_EQ(surface->Evaluate(QmgVector2d(uvPoint.m_dX, uvPoint.m_dY), &onSurface), 0u);
          ASSERT_EQ(curve->EvaluatePoint(range.m_dMin + (along ? s : 1.0 - s) * range.Length(), &onEdge), 0u);
          EXPECT_NEAR(std::sqrt((onSurface - onEdge).SquaredLength()), 0.0, tolerance) << "co-edge " << c << " at " << s;
        }
      }
    }
  }
}

TEST(RebuildBrepDataAtSurfaceBreaks, BodiesWithoutBreaksComeBackAsCopies) {
  for (QmBrepData* (*make)() : {&CreateSampleUnitCube, &CreateSampleCylinder, &CreateSampleSphere,
                                &CreateSampleTorus, &CreateSampleTrimmedPatch}) {
    QmCstPtr<QmBrepData> body(make());
    ASSERT_TRUE(body);
    const std::vector<QmFace*> faces = FacesOf(*body);
    QmCstPtr<QmBrepData> out;
    ASSERT_EQ(RebuildBrepDataAtSurfaceBreaks(body.Get(), out), 0);
    ASSERT_TRUE(out);
    EXPECT_NE(out.Get(), body.Get());
    const std::vector<QmFace*> copied = FacesOf(*out);
    ASSERT_EQ(copied.size(), faces.size());
    // A copy shares the source's surfaces; a body made again from the
    // library would hold new ones.
    for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(copied[i]->GetSurface(), faces[i]->GetSurface());
    EXPECT_EQ(CountEdges(*out), CountEdges(*body));
  }
}

TEST(RebuildBrepDataAtSurfaceBreaks, FacesAreCutAlongInteriorC0Lines) {
  enum Kind { kPatch, kPatchBothWays, kExtrusion, kRevolution };
  struct Case {
    const char* name;
    Kind kind;
    double u0, v0, u1, v1;
    size_t faces;
    double uCrease, vCrease;  // where the pieces meet (0: nowhere)
    // A row that must still fail, with what fails (null: none).
    const char* knownFault;
  } cases[] = {
      {"crease in u inside", kPatch, 0.0, 0.0, 1.0, 1.0, 2, 0.5, 0.0, nullptr},
      {"creases in u and v", kPatchBothWays, 0.0, 0.0, 1.0, 1.0, 4, 0.5, 0.5, nullptr},
      {"crease on the boundary", kPatch, 0.0, 0.0, 0.5, 1.0, 1, 0.0, 0.0, nullptr},
      {"extrusion of a cornered profile", kExtrusion, 0.0, 0.0, 2.0, 1.0, 2, 1.0, 0.0, nullptr},
      {"revolution of a cornered generatrix", kRevolution, 0.5, 0.0, 2.5, 2.0, 2, 0.0, 1.0,
       "the library's merge of the parallel circle at the corner into the face over the adapter surface "
       "answers 1001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QmCstPtr<QmgSurface> surface = c.kind == kExtrusion    ? CorneredSweep(false)
                                         : c.kind == kRevolution ? CorneredSweep(true)
                                                                 : CreasedPatch(c.kind == kPatchBothWays);
    QmCstPtr<QmBrepData> body = OneFaceBody(surface, Rectangle(c.u0, c.v0, c.u1, c.v1));
    QmCstPtr<QmBrepData> out;
    const int32_t status = RebuildBrepDataAtSurfaceBreaks(body.Get(), out);
    EXPECT_EQ(FacesOf(*body).size(), 1u) << "the source is not changed";
    if (c.knownFault != nullptr) {
      EXPECT_NE(status, 0) << "row no longer needed (" << c.knownFault << ")";
      EXPECT_FALSE(out) << "a failure leaves no body";
      continue;
    }
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(out);
    const std::vector<QmFace*> faces = FacesOf(*out);
    ASSERT_EQ(faces.size(), c.faces);
    EXPECT_EQ(out->CheckConsistency(0, nullptr), 0u);
    ExpectLoopsClosedAndOnEdges(*out, 1e-7);
    // Each piece lies on one side of every crease, its box ending on it.
    double area = 0.0;
    for (QmFace* face : faces) {
      QmgDomain domain;
      face->GetUVDomain(domain);
      const double u[2] = {domain.m_min.m_dX, domain.m_max.m_dX};
      const double v[2] = {domain.m_min.m_dY, domain.m_max.m_dY};
      if (c.uCrease != 0.0) {
        EXPECT_TRUE(u[1] <= c.uCrease + 1e-9 || u[0] >= c.uCrease - 1e-9) << u[0] << " " << u[1];
      }
      if (c.vCrease != 0.0) {
        EXPECT_TRUE(v[1] <= c.vCrease + 1e-9 || v[0] >= c.vCrease - 1e-9) << v[0] << " " << v[1];
      }
      area += (u[1] - u[0]) * (v[1] - v[0]);
    }
    EXPECT_NEAR(area, (c.u1 - c.u0) * (c.v1 - c.v0), 1e-9);
  }
}

TEST(RebuildBrepDataAtSurfaceBreaks, EdgesShrunkToAPointAreCollapsed) {
  // A unit square with a corner cut by a side of 1e-7, below twice the
  // body's tolerance of 1e-6.
  const double gap = 1e-7;
  std::vector<SideSpec> sides = {{{Vec3(0, 0, 0), Vec3(1, 0, 0)}},
                                 {{Vec3(1, 0, 0), Vec3(1, 1, 0)}},
                                 {{Vec3(1, 1, 0), Vec3(0, 1, 0)}},
                                 {{Vec3(0, 1, 0), Vec3(0, 1 - gap, 0)}},
                                 {{Vec3(0, 1 - gap, 0), Vec3(0, 0, 0)}}};
  QmCstPtr<QmBrepData> body = OneFaceBody(XYPlane(), sides);
  QmCstPtr<QmBrepData> out;
  ASSERT_EQ(RebuildBrepDataAtSurfaceBreaks(body.Get(), out), 0);
  ASSERT_TRUE(out);
  EXPECT_EQ(CountEdges(*body), 5u);
  EXPECT_EQ(CountEdges(*out), 4u);
  ExpectLoopsClosedAndOnEdges(*out, 1e-6);
}

TEST(RebuildBrepDataAtSurfaceBreaks, EdgesAreCutAtTheCornersOfTheirUVCurves) {
  // A triangle on the xy plane whose third side runs round the corner
  // (1, 1): one edge, cut there into two, the loop still closed.
  struct Case {
    const char* name;
    bool reversed;
    bool uvAlong;
  } cases[] = {
      {"along its edge", false, false},
      {"against its edge, UV along the edge", true, false},
      {"against its edge, UV along the co-edge", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SideSpec> sides = {{{Vec3(0, 0, 0), Vec3(1, 0, 0)}},
                                   {{Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)}, c.reversed, c.uvAlong},
                                   {{Vec3(0, 1, 0), Vec3(0, 0, 0)}}};
    QmCstPtr<QmBrepData> body = OneFaceBody(XYPlane(), sides);
    QmCstPtr<QmBrepData> out;
    ASSERT_EQ(RebuildBrepDataAtSurfaceBreaks(body.Get(), out), 0);
    ASSERT_TRUE(out);
    ASSERT_EQ(FacesOf(*out).size(), 1u);
    const QmLoop& loop = *FacesOf(*out)[0]->GetLoop(0);
    ASSERT_EQ(loop.GetCoEdgeCount(), 4u);
    EXPECT_EQ(CountEdges(*out), 4u);
    // The loop's co-edges start at the four corners in turn.
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (uint32_t i = 0; i < 4; ++i) {
      QmgVector2d start;
      ASSERT_EQ(loop.GetCoEdge(i)->GetUVStartPoint(start), 0u);
      EXPECT_NEAR(start.m_dX, corners[i][0], 1e-12) << i;
      EXPECT_NEAR(start.m_dY, corners[i][1], 1e-12) << i;
    }
    ExpectLoopsClosedAndOnEdges(*out, 1e-9);
  }
}

TEST(RebuildBrepDataAtSurfaceBreaks, EdgeCutLeavesEdgesWithoutCornersAlone) {
  std::vector<double> corners;
  AppendCurveCorners(Polyline({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0)}, 2).Get(), corners);
  EXPECT_TRUE(corners.empty()) << "a knot where the polygon runs straight on is no corner";
  AppendCurveCorners(Polyline({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 1, 0), Vec3(3, 1, 0)}, 2).Get(), corners);
  EXPECT_EQ(corners, (std::vector<double>{1.0, 2.0}));

  QmCstPtr<QmBrepData> body = OneFaceBody(XYPlane(), Rectangle(0, 0, 1, 1));
  QmCstPtr<QmTopoContext> context(body->GetTopoContext());
  QmCountedPtrArray<QmEdge> edges;
  context->CollectEdges(edges, body.Get(), nullptr);
  ASSERT_EQ(edges.m_uiCount, 4u);
  QmCstPtr<QmEdge> edge(edges.m_pData[0]);
  const QmgInterval before = edge->GetInterval();
  EXPECT_EQ(SplitEdgeAtUVCurveBreaks(*context, edge), 0);
  EXPECT_EQ(edge->GetInterval(), before);
  EXPECT_EQ(CountEdges(*body), 4u);
  // An edge nobody uses is refused.
  QmCstPtr<QmEdge> lone(new QmEdge(nullptr, nullptr, nullptr, QmgInterval(), 0.0));
  EXPECT_EQ(SplitEdgeAtUVCurveBreaks(*context, lone), -1);
}

TEST(RebuildBrepDataAtSurfaceBreaks, BadInputIsAStatus) {
  QmCstPtr<QmBrepData> out(CreateSampleUnitCube());
  EXPECT_EQ(RebuildBrepDataAtSurfaceBreaks(nullptr, out), 200);
  EXPECT_FALSE(out);
  QmCstPtr<QmBrepData> bare(new QmBrepData);
  EXPECT_EQ(RebuildBrepDataAtSurfaceBreaks(bare.Get(), out), 200);
  EXPECT_FALSE(out);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "kernel/topology/TopologyTestGeometry.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmConvertToNurbs.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace {

constexpr double kTolerance = 1e-6;

// A face on a surface that the conversion re-parametrizes, over a part of
// its domain: bottom and sides on iso lines (a circular arc and two lines),
// the top a curved B-spline in UV whose edge is its fitted image.
struct CurvedTopFace {
  QmCstPtr<QmBrepData> body;
  const QmgCurve* topUV = nullptr;
};

QmCstPtr<QmgCurve> UVLine(double u0, double v0, double u1, double v1) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateLineCurve(QmgVector3d(u0, v0, 0), QmgVector3d(u1, v1, 0), 2, &curve);
  return QmCstPtr<QmgCurve>(curve.Get());
}

CurvedTopFace MakeCurvedTopFace(const QmgCountedPtr<QmgSurface>& surface) {
  CurvedTopFace made;
  const QmgDomain d = surface->GetDomain();
  const double u0 = d.m_min.m_dX;
  const double u1 = d.m_min.m_dX + 0.45 * (d.m_max.m_dX - d.m_min.m_dX);
  const double um = 0.5 * (u0 + u1);
  // The top: from (u1, 1) bulging up to (u0, 1.2), a quadratic in UV.
  const QmgVector3d poles[3] = {QmgVector3d(u1, 1.0, 0), QmgVector3d(um, 1.8, 0), QmgVector3d(u0, 1.2, 0)};
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  QmgCountedPtr<QmgBSplineCurve> top;
  if (QmgBSplineCurve::CreateWithFullKnots(poles, 3, nullptr, knots, 6, 2, 2, &top) != 0) return made;
  const QmCstPtr<QmgCurve> uvs[4] = {UVLine(u0, 0, u1, 0), UVLine(u1, 0, u1, 1), QmCstPtr<QmgCurve>(top.Get()),
                                     UVLine(u0, 1.2, u0, 0)};
  made.topUV = top.Get();

  QmBrepData* raw = nullptr;
  if (QmBrepData::Create(nullptr, 0, raw) != 0) return made;
  QmCstPtr<QmBrepData> body(raw);
  std::vector<QmCstPtr<QmVertex>> vertices;
  for (const QmgVector2d& uv : {QmgVector2d(u0, 0), QmgVector2d(u1, 0), QmgVector2d(u1, 1), QmgVector2d(u0, 1.2)}) {
    QmgVector3d p;
    if (surface->Evaluate(uv, &p) != 0) return made;
    vertices.emplace_back(new QmUniqueVertex(p, 0.0));
  }
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  std::vector<QmCstPtr<QmgCurve>> held;
  for (int i = 0; i < 4; ++i) {
    // Each edge runs with its co-edge: the image of the UV curve, exact
    // where it has an exact form, else fitted.
    QmgCountedPtr<QmgCurve> image;
    if (surface->ComputeCurveOnSurface(uvs[i].Get(), nullptr, nullptr, &image) != 0 || !image) return made;
    if (image->GetType() != kQmgTypeLine && image->GetType() != kQmgTypeCircle) {
      QmgCountedPtr<QmgCurve> fit;
      double error = 0.0;
      if (image->Approximate(nullptr, nullptr, 1e-9, &fit, &error) != 0 || !fit) return made;
      image = fit;
    }
    held.emplace_back(image.Get());
    QmCstPtr<QmEdge> edge(
        new QmEdge(vertices[i].Get(), vertices[(i + 1) % 4].Get(), image.Get(), QmgInterval(), 0.0));
    loop->AddCoEdge(QmCstPtr<QmCoEdge>(new QmCoEdge(1, nullptr, uvs[i].Get(), 1, edge.Get())).Get());
  }
  QmCstPtr<QmFace> face(new QmFace(surface.Get(), 1, 0, QmgDomain(), 0.0));
  face->AddLoop(loop);
  face->SetUVDomain(QmgDomain(u0, 0.0, u1, 1.8));
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, 1);
  shell->UpdateClosedFlag();
  QmCstPtr<QmConnex> connex(new QmConnex());
  connex->AddShell(shell.Get());
  body->AddConnex(connex);
  body->SetTolerance(kTolerance);
  made.body = body;
  return made;
}

QmgCountedPtr<QmgSurface> UnitCylinder() {
  QmgCountedPtr<QmgSurface> surface;
  QmgCylinder::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0, &surface);
  return surface;
}

QmgCountedPtr<QmgSurface> WideCone() {
  QmgCountedPtr<QmgSurface> surface;
  QmgCone::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 2.0, 20.0,
                  &surface);
  return surface;
}

double DistanceToCurve(const QmgCurve& curve, const QmgInterval& interval, const QmgVector3d& point) {
  QmgArray<QmgCurvePointResult> results;
  if (curve.ProjectPoint(&interval, point, true, nullptr, nullptr, 0, &results) != 0 || results.Count() == 0)
    return 1e300;
  return results[0].m_dValue;
}

QmFace* OnlyFace(QmBrepData& body) {
  QmCountedPtrArray<QmFace> faces;
  body.GetTopoContext()->CollectFaces(faces, &body, true);
  return faces.GetCount() == 1 ? faces.GetAt(0) : nullptr;
}

struct SurfaceCase {
  const char* name;
  std::function<QmgCountedPtr<QmgSurface>()> make;
};

const SurfaceCase kSurfaces[] = {{"cylinder", UnitCylinder}, {"cone", WideCone}};

}  // namespace

// A re-parametrized face whose UV curves are not all straight: every
// converted co-edge's UV curve runs on the converted surface along its
// converted edge, and the curved one is a new curve, not the source's.
TEST(NurbsConversionCoEdges, CurvedUVCurvesFollowTheirEdgesOnReparametrizedSurfaces) {
  for (const SurfaceCase& c : kSurfaces) {
    SCOPED_TRACE(c.name);
    const QmgCountedPtr<QmgSurface> surface = c.make();
    ASSERT_TRUE(surface);
    const CurvedTopFace source = MakeCurvedTopFace(surface);
    ASSERT_TRUE(source.body);
    QmTArray<QmNurbProblem> problems;
    QmBrepData* raw = nullptr;
    ASSERT_EQ(CopyAndConvertToNurb(*source.body, QmgApproximation(), false, raw, nullptr, &problems), 0u);
    QmCstPtr<QmBrepData> converted(raw);
    EXPECT_EQ(problems.GetCount(), 0u);
    QmFace* face = OnlyFace(*converted);
    ASSERT_NE(face, nullptr);
    const QmgSurface* nurbs = face->GetSurface();
    ASSERT_EQ(nurbs->GetType(), kQmgTypeBSplineSurface);
    // The conversion did move the parameters: the source's corner is
    // elsewhere on the converted surface.
    const QmgDomain d = surface->GetDomain();
    const QmgVector2d probe(d.m_min.m_dX + 0.2 * (d.m_max.m_dX - d.m_min.m_dX), 0.5);
    QmgVector3d a, b;
    ASSERT_EQ(surface->Evaluate(probe, &a), 0u);
    ASSERT_EQ(nurbs->Evaluate(probe, &b), 0u);
    ASSERT_GT(topotest::Distance(a, b), 1e-3);

    QmTArray<QmCoEdge*> coEdges;
    face->GetCoEdgePointers(coEdges);
    ASSERT_EQ(coEdges.GetCount(), 4u);
    for (uint32_t k = 0; k < coEdges.GetCount(); ++k) {
      SCOPED_TRACE(k);
      const QmgCurve* uv = coEdges[k]->GetUVCurve();
      const QmEdge* edge = coEdges[k]->GetEdge();
      ASSERT_NE(uv, nullptr);
      ASSERT_NE(edge, nullptr);
      ASSERT_NE(edge->GetCurve(), nullptr);
      EXPECT_EQ(uv->GetType(), kQmgTypeBSplineCurve);
      EXPECT_EQ(edge->GetCurve()->GetType(), kQmgTypeBSplineCurve);
      EXPECT_NE(uv, source.topUV);
      const QmgInterval interval = uv->GetInterval();
      const double tolerance = std::max(edge->GetTolerance(), kTolerance);
      for (int i = 0; i <= 16; ++i) {
        QmgVector3d q, p;
        ASSERT_EQ(uv->EvaluatePoint(interval.m_dMin + i * (interval.m_dMax - interval.m_dMin) / 16, &q), 0u);
        ASSERT_EQ(nurbs->Evaluate(QmgVector2d(q.m_dX, q.m_dY), &p), 0u);
        EXPECT_LE(DistanceToCurve(*edge->GetCurve(), edge->GetInterval(), p), tolerance) << "sample " << i;
      }
      // The ends meet the edge's vertices in the co-edge's sense.
      QmgVector3d start, end;
      ASSERT_EQ(uv->EvaluatePoint(interval.m_dMin, &start), 0u);
      ASSERT_EQ(nurbs->Evaluate(QmgVector2d(start.m_dX, start.m_dY), &start), 0u);
      ASSERT_EQ(uv->EvaluatePoint(interval.m_dMax, &end), 0u);
      ASSERT_EQ(nurbs->Evaluate(QmgVector2d(end.m_dX, end.m_dY), &end), 0u);
      const bool with = coEdges[k]->GetOrientation() == coEdges[k]->GetUVOrientation();
      const QmVertex* first = with ? edge->GetStartVertex() : edge->GetEndVertex();
      const QmVertex* last = with ? edge->GetEndVertex() : edge->GetStartVertex();
      EXPECT_LE(topotest::Distance(start, topotest::PointOf(*first)), tolerance);
      EXPECT_LE(topotest::Distance(end, topotest::PointOf(*last)), tolerance);
    }
    // The curved co-edge keeps its edge's tolerance: its image was found
    // within it.
    EXPECT_LE(coEdges[2]->GetEdge()->GetTolerance(), 1e-5);
  }
}

// Without the kernel-NURBS bridge's projection a curved UV curve cannot be
// found again: the face fails with a co-edge record, never a co-edge left
// with its stale curve.
TEST(NurbsConversionCoEdges, WithoutTheProjectionACurvedUVCurveFailsItsFace) {
  const CurvedTopFace source = MakeCurvedTopFace(UnitCylinder());
  ASSERT_TRUE(source.body);
  auto& entry = FaceGeometryServices().computeUVCurves;
  const auto saved = entry;
  entry = nullptr;
  QmTArray<QmNurbProblem> problems;
  QmBrepData* raw = nullptr;
  const uint32_t status = CopyAndConvertToNurb(*source.body, QmgApproximation(), false, raw, nullptr, &problems);
  entry = saved;
  QmCstPtr<QmBrepData> converted(raw);
  EXPECT_NE(status, 0u);
  bool recorded = false;
  for (uint32_t i = 0; i < problems.GetCount(); ++i) recorded = recorded || problems[i].m_uiCode == 11;
  EXPECT_TRUE(recorded);
}

namespace {

QmgCountedPtr<QmgSurface> UnitSphere() {
  QmgCountedPtr<QmgSurface> surface;
  QmgSphere::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0, &surface);
  return surface;
}

// A quadratic UV curve through three points (u, v), over [2, 5].
QmCstPtr<QmgCurve> UVArc(const QmgVector2d (&at)[3]) {
  const QmgVector3d poles[3] = {QmgVector3d(at[0].m_dX, at[0].m_dY, 0), QmgVector3d(at[1].m_dX, at[1].m_dY, 0),
                                QmgVector3d(at[2].m_dX, at[2].m_dY, 0)};
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  QmgCountedPtr<QmgBSplineCurve> curve;
  if (QmgBSplineCurve::CreateWithFullKnots(poles, 3, nullptr, knots, 6, 2, 2, &curve) != 0 || !curve)
    return QmCstPtr<QmgCurve>();
  if (curve->SetParameterRange(QmgInterval(2.0, 5.0)) != 0) return QmCstPtr<QmgCurve>();
  return QmCstPtr<QmgCurve>(curve.Get());
}

}  // namespace

// UV curves made again or kept on a converted surface are held to its
// domain, where it can be evaluated: a curve past a bounded side comes
// back onto it, one a whole period beyond a closed direction moves back by
// the period, one on the seam a rounding outside stays at its side, and
// the parameter of every point stays. A curve inside the domain (though
// its control points pass a side) or across the seam is left as it is.
TEST(NurbsConversionCoEdges, UVCurvesAreHeldToTheConvertedSurfacesDomain) {
  const QmgCountedPtr<QmgSurface> sphere = UnitSphere();
  ASSERT_TRUE(sphere);
  const QmgDomain domain = sphere->GetDomain();
  struct Row {
    const char* name;
    QmgVector2d at[3];
    bool kept;         // the same curve comes back
    double uShift;     // the period the points move by, in u
    double largestMove;
  };
  const Row rows[] = {
      {"past the pole's side", {{30, 88}, {60, 96}, {90, 88}}, false, 0.0, 3.0},
      {"below the other side", {{30, -89}, {60, -92}, {90, -89}}, false, 0.0, 1.0},
      {"within the side, its hull past it", {{30, 80}, {60, 92}, {90, 80}}, true, 0.0, 0.0},
      {"a period beyond the seam", {{370, 10}, {385, 20}, {400, 10}}, false, -360.0, 0.0},
      {"a period before the seam", {{-340, 10}, {-325, 20}, {-310, 10}}, false, 360.0, 0.0},
      {"inside", {{30, 10}, {60, 40}, {90, 10}}, true, 0.0, 0.0},
      {"across the seam", {{350, 10}, {360, 20}, {370, 10}}, true, 0.0, 0.0},
      {"on the seam, a rounding below it", {{-1e-12, 10}, {-2e-12, 20}, {-1e-12, 30}}, false, 0.0, 0.0},
      {"on the seam, a rounding past its end", {{360 + 1e-10, 10}, {360, 20}, {360 + 2e-11, 30}}, false, 0.0, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QmCstPtr<QmgCurve> uv = UVArc(row.at);
    ASSERT_TRUE(uv);
    const QmCstPtr<QmgCurve> held = HoldUVCurveInDomain(*sphere, uv);
    ASSERT_TRUE(held);
    EXPECT_EQ(held.Get() == uv.Get(), row.kept);
    EXPECT_EQ(held->GetInterval().m_dMin, 2.0);
    EXPECT_EQ(held->GetInterval().m_dMax, 5.0);
    if (row.kept) continue;
    for (int i = 0; i <= 50; ++i) {
      const double t = 2.0 + 3.0 * i / 50.0;
      QmgVector3d before, after;
      ASSERT_EQ(uv->EvaluatePoint(t, &before), 0u);
      ASSERT_EQ(held->EvaluatePoint(t, &after), 0u);
      // Within the rounding of the evaluation's sums.
      constexpr double kRounding = 1e-12;
      EXPECT_GE(after.m_dX, domain.m_min.m_dX - kRounding);
      EXPECT_LE(after.m_dX, domain.m_max.m_dX + kRounding);
      EXPECT_GE(after.m_dY, domain.m_min.m_dY - kRounding);
      EXPECT_LE(after.m_dY, domain.m_max.m_dY + kRounding);
      EXPECT_NEAR(after.m_dX, before.m_dX + row.uShift, 1e-9);
      EXPECT_LE(std::fabs(after.m_dY - before.m_dY), row.largestMove + 1e-12);
      QmgVector3d point;
      EXPECT_EQ(sphere->Evaluate(QmgVector2d(after.m_dX, after.m_dY), &point), 0u);
    }
  }
  // A surface without bounds in a direction holds nothing there.
  const QmgCountedPtr<QmgSurface> cylinder = UnitCylinder();
  const QmgVector2d far[3] = {{30, 20000}, {60, 30000}, {90, 20000}};
  const QmCstPtr<QmgCurve> uv = UVArc(far);
  EXPECT_EQ(HoldUVCurveInDomain(*cylinder, uv).Get(), uv.Get());
}

// A seam has an image at each side of the domain: a UV curve made again
// for a source curve along the seam is put at the source's side, by the
// period, whichever side it was made at; one for a source curve off the
// seam, or already at its side, is left as it is.
TEST(NurbsConversionCoEdges, UVCurvesMadeForASeamKeepTheSourcesSide) {
  const QmgCountedPtr<QmgSurface> sphere = UnitSphere();
  ASSERT_TRUE(sphere);
  struct Row {
    const char* name;
    double sourceU, madeU;
    bool kept;
    double uAfter;
  };
  const Row rows[] = {
      {"source at the end, made at the start", 360.0, 0.0, false, 360.0},
      {"source at the start, made at the end", 0.0, 360.0, false, 0.0},
      {"source a rounding below the start, made at the end", -1e-12, 360.0 - 1e-12, false, 0.0},
      {"made at the source's side", 360.0, 360.0, true, 360.0},
      {"source off the seam", 30.0, 0.0, true, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QmgVector2d source[3] = {{row.sourceU, -80}, {row.sourceU, 0}, {row.sourceU, 80}};
    const QmgVector2d made[3] = {{row.madeU, -80}, {row.madeU, 0}, {row.madeU, 80}};
    const QmCstPtr<QmgCurve> sourceUV = UVArc(source), madeUV = UVArc(made);
    ASSERT_TRUE(sourceUV && madeUV);
    const QmCstPtr<QmgCurve> put = KeepSeamSide(*sphere, *sourceUV, *sphere, false, madeUV);
    ASSERT_TRUE(put);
    EXPECT_EQ(put.Get() == madeUV.Get(), row.kept);
    for (int i = 0; i <= 10; ++i) {
      QmgVector3d before, after;
      ASSERT_EQ(madeUV->EvaluatePoint(2.0 + 0.3 * i, &before), 0u);
      ASSERT_EQ(put->EvaluatePoint(2.0 + 0.3 * i, &after), 0u);
      EXPECT_NEAR(after.m_dX, row.uAfter, 1e-9);
      EXPECT_NEAR(after.m_dY, before.m_dY, 1e-12);
    }
  }
  // Swapped parameters: the source's u is the converted surface's v, and
  // the sphere's v is not closed, so nothing moves.
  const QmgVector2d source[3] = {{360, -80}, {360, 0}, {360, 80}};
  const QmgVector2d made[3] = {{0, -80}, {0, 0}, {0, 80}};
  const QmCstPtr<QmgCurve> madeUV = UVArc(made);
  EXPECT_EQ(KeepSeamSide(*sphere, *UVArc(source), *sphere, true, madeUV).Get(), madeUV.Get());
}

// Edge curves lying on two surfaces: which side is a face's, and the UVs
// they carry taken instead of projections.
#include "tessellation/tessproject/QmCurveSideMatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "QmSampleBodies.h"
#include "core/QmFatherList.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgDerivedIntersectionCurve.h"
#include "qmkgeom/QmgIntersectionCurve.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/tessnogaps/QmLoopStripesWithoutGaps.h"
#include "topology/QmTopoContext.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"
#include "tessellation/tessproject/QmCoEdgeBoundaryPoints.h"
#include "tessellation/tessproject/QmCoEdgePointProjection.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

// The cube's first co-edge, its partner, and the UVs of the edge's end
// points on both faces (by the ordinary projection path).
struct SharedEdge {
  QmCstPtr<QmBrepData> body;
  QmLoop* loop = nullptr;
  QmCoEdge* coEdge = nullptr;
  QmCoEdge* partner = nullptr;
  QmgDomain domain;
  QmgVector3d start, end;            // in the edge's sense
  QmgVector2d uvStart[2], uvEnd[2];  // [0] this face, [1] the partner's

  bool Make() {
    body = CreateSampleUnitCube();
    QmFace* face = body->GetFace(0, nullptr, nullptr);
    loop = face->GetLoop(0);
    coEdge = loop->GetCoEdge(0);
    partner = coEdge->GetNextNeighbour();
    if (partner == nullptr || partner == coEdge) return false;
    face->GetUVDomain(domain);
    for (int k = 0; k < 2; ++k) {
      const QmCoEdge& c = k == 0 ? *coEdge : *partner;
      QmGraphicParameters request;
      request.m_dChordHeight = 0.01;
      QmOwnedEdgeTessPoints points;
      QmUVCandidates scratch;
      QmCoEdgePointsOrigin origin;
      const QmLoop& l = *c.GetLoop();
      if (ProjectCoEdgeOnFace(l, c, request, QmgDomain(-10, -10, 10, 10), false, false, true, nullptr, true, points,
                              false, 1e-6, scratch, origin) != 0 ||
          points.m_uiCount < 2)
        return false;
      // Back into the edge's sense.
      const bool along = c.GetOrientation() == 1;
      const QmEdgeTessPoint& a = along ? points[0] : points[points.m_uiCount - 1];
      const QmEdgeTessPoint& b = along ? points[points.m_uiCount - 1] : points[0];
      uvStart[k] = a.m_oUV;
      uvEnd[k] = b.m_oUV;
      start = a.m_oPoint;
      end = b.m_oPoint;
    }
    return true;
  }

  // An intersection curve over [0, 1] along the edge between the two
  // surfaces (the first given by firstIsThis), carrying the UVs given.
  QmgCountedPtr<QmgCurve> Curve(bool firstIsThis, const QmgVector2d& shift = QmgVector2d()) const {
    QmgSurface* mine = loop->GetSurface();
    QmgSurface* theirs = partner->GetLoop()->GetSurface();
    QmgIntersectionChartPoint chart[2];
    const QmgVector3d tangent(end.m_dX - start.m_dX, end.m_dY - start.m_dY, end.m_dZ - start.m_dZ);
    for (int k = 0; k < 2; ++k) {
      QmgVector2d a = k == 0 ? uvStart[0] : uvEnd[0];
      a = QmgVector2d(a.m_dX + shift.m_dX, a.m_dY + shift.m_dY);
      const QmgVector2d b = k == 0 ? uvStart[1] : uvEnd[1];
      chart[k].m_position = k == 0 ? start : end;
      chart[k].m_uv1 = firstIsThis ? a : b;
      chart[k].m_uv2 = firstIsThis ? b : a;
      chart[k].m_tangent = tangent;
      chart[k].m_dParameter = k;
    }
    QmgCountedPtr<QmgCurve> curve;
    QmgIntersectionCurve::Create(firstIsThis ? mine : theirs, firstIsThis ? theirs : mine, chart, 2, &curve);
    return curve;
  }
};

TEST(CurveSideMatch, TheSideOfTheFacesSurface) {
  SharedEdge e;
  ASSERT_TRUE(e.Make());
  QmEdge& edge = *e.coEdge->GetEdge();
  QmgCountedPtr<QmgSurface> other;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &other), 0u);
  QmgSurface* mine = e.loop->GetSurface();
  QmgSurface* theirs = e.partner->GetLoop()->GetSurface();
  const QmgIntersectionChartPoint chart[2] = {{e.start, {}, {}, {1, 0, 0}, 0.0, 1.0, 0},
                                              {e.end, {}, {}, {1, 0, 0}, 1.0, 1.0, 0}};
  const struct {
    const char* what;
    QmgSurface* first;
    QmgSurface* second;
    int mySide, partnerSide;
  } cases[] = {
      {"this face first", mine, theirs, 0, 1},
      {"this face second", theirs, mine, 1, 0},
      {"a third surface", mine, other.Get(), -1, -1},
      {"neither surface", other.Get(), other.Get(), -1, -1},
      {"no surfaces", nullptr, nullptr, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmgCountedPtr<QmgCurve> curve;
    ASSERT_EQ(QmgIntersectionCurve::Create(c.first, c.second, chart, 2, &curve), 0u);
    edge.SetCurve(curve.Get());
    EXPECT_EQ(MatchCurveSide(*e.coEdge, *mine), c.mySide);
    EXPECT_EQ(MatchCurveSide(*e.partner, *theirs), c.partnerSide);
    // A piece of it matches the same way.
    QmgCountedPtr<QmgCurve> piece;
    ASSERT_EQ(QmgDerivedIntersectionCurve::Create(static_cast<QmgIntersectionCurve*>(curve.Get()), 0.25, 0.75, &piece),
              0u);
    edge.SetCurve(piece.Get());
    EXPECT_EQ(MatchCurveSide(*e.coEdge, *mine), c.mySide);
  }
  // Surfaces linked to the same object are the same surface.
  QmgCountedPtr<QmgCurve> curve;
  ASSERT_EQ(QmgIntersectionCurve::Create(other.Get(), theirs, chart, 2, &curve), 0u);
  edge.SetCurve(curve.Get());
  EXPECT_EQ(MatchCurveSide(*e.coEdge, *mine), -1);
  QmCstPtr<QmBrepData> anchor(CreateSampleUnitCube());
  ASSERT_EQ(SetPointerAttribute10000(other.Get(), anchor.Get()), 0u);
  ASSERT_EQ(SetPointerAttribute10000(mine, anchor.Get()), 0u);
  EXPECT_EQ(MatchCurveSide(*e.coEdge, *mine), 0);
  RemovePointerAttribute10000(other.Get());
  RemovePointerAttribute10000(mine);
  // An edge on an ordinary curve, or without one: no side.
  QmgCountedPtr<QmgCurve> none;
  edge.SetCurve(nullptr);
  EXPECT_EQ(MatchCurveSide(*e.coEdge, *mine), -1);
}

TEST(CurveSideMatch, CarriedUVsAreTakenWithoutProjection) {
  // The curve carries this face's UVs shifted off the points (a projection
  // would find the unshifted ones): the shifted ones are the points' UVs,
  // the partner's the UV array, whichever side this face is.
  for (bool firstIsThis : {true, false}) {
    SCOPED_TRACE(firstIsThis ? "this face first" : "this face second");
    SharedEdge e;
    ASSERT_TRUE(e.Make());
    const QmgVector2d shift(0.125, 0.0);
    QmgCountedPtr<QmgCurve> curve = e.Curve(firstIsThis, shift);
    ASSERT_TRUE(curve);
    e.coEdge->GetEdge()->SetCurve(curve.Get());
    e.coEdge->GetEdge()->SetInterval(QmgInterval(0.0, 1.0));
    QmGraphicParameters request;
    request.m_dChordHeight = 0.01;
    QmOwnedEdgeTessPoints points;
    QmUVCandidates scratch;
    QmCoEdgePointsOrigin origin;
    ASSERT_EQ(ProjectCoEdgeOnFace(*e.loop, *e.coEdge, request, QmgDomain(-10, -10, 10, 10), false, false, true, nullptr,
                                  true, points, false, 1e-6, scratch, origin),
              0);
    ASSERT_GE(points.m_uiCount, 2u);
    ASSERT_EQ(origin.m_pUVArray, &scratch);
    ASSERT_EQ(scratch.GetCount(), points.m_uiCount);
    EXPECT_EQ(origin.m_ucOwn, 1);
    EXPECT_EQ(origin.m_ucStore, 1);
    const bool along = e.coEdge->GetOrientation() == 1;
    const uint32_t last = points.m_uiCount - 1;
    const QmgVector2d first = along ? e.uvStart[0] : e.uvEnd[0];
    const QmgVector2d final = along ? e.uvEnd[0] : e.uvStart[0];
    EXPECT_NEAR(points[0].m_oUV.m_dX, first.m_dX + shift.m_dX, 1e-9);
    EXPECT_NEAR(points[0].m_oUV.m_dY, first.m_dY, 1e-9);
    EXPECT_NEAR(points[last].m_oUV.m_dX, final.m_dX + shift.m_dX, 1e-9);
    const QmgVector2d partnerFirst = along ? e.uvStart[1] : e.uvEnd[1];
    EXPECT_NEAR(scratch[0].m_dX, partnerFirst.m_dX, 1e-9);
    EXPECT_NEAR(scratch[0].m_dY, partnerFirst.m_dY, 1e-9);
  }
}

TEST(CurveSideMatch, SideParametersRefuseOtherCurvesAndSides) {
  SharedEdge e;
  ASSERT_TRUE(e.Make());
  QmgCountedPtr<QmgCurve> curve = e.Curve(true);
  ASSERT_TRUE(curve);
  QmgVector2d uv;
  EXPECT_EQ(CurveSideParameters(*curve, 0.0, 0, uv), 0u);
  EXPECT_NEAR(uv.m_dX, e.uvStart[0].m_dX, 1e-12);
  EXPECT_EQ(CurveSideParameters(*curve, 1.0, 1, uv), 0u);
  EXPECT_NEAR(uv.m_dY, e.uvEnd[1].m_dY, 1e-12);
  for (int side : {-1, 2}) EXPECT_EQ(CurveSideParameters(*curve, 0.5, side, uv), 200u);
  EXPECT_NE(CurveSideParameters(*e.loop->GetCoEdge(1)->GetEdge()->GetCurve(), 0.5, 0, uv), 0u);
  EXPECT_NE(CurveSideParameters(*curve, std::numeric_limits<double>::quiet_NaN(), 0, uv), 0u);
}

TEST(CurveSideMatch, CarriedUVsComeIntoTheDomainOfAClosedDirection) {
  // u closed over [0, 4]: values off by a period come back, values within
  // the tolerance of a bound snap to it; v is left as it is.
  SharedEdge e;
  ASSERT_TRUE(e.Make());
  const QmgDomain domain(0.0, 0.0, 4.0, 1.0);
  const struct {
    double u[3];
    double expected[3];
  } cases[] = {
      {{1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}},
      {{5.0, 6.0, 7.0}, {1.0, 2.0, 3.0}},
      {{-3.0, -2.0, -1.0}, {1.0, 2.0, 3.0}},
      {{1.0, 2.0, 4.0 + 1e-9}, {1.0, 2.0, 4.0}},
  };
  for (const auto& c : cases) {
    QmOwnedEdgeTessPoints points;
    for (int k = 0; k < 3; ++k) {
      QmEdgeTessPoint p;
      p.m_oUV = QmgVector2d(c.u[k], 0.5 + k);
      AppendEdgeTessPoint(points, p);
    }
    ASSERT_EQ(NormalizeCarriedUVs(*e.loop->GetSurface(), 1e-6, domain, true, false, points), 0u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(points[k].m_oUV.m_dX, c.expected[k], 1e-12) << c.u[k];
      EXPECT_EQ(points[k].m_oUV.m_dY, 0.5 + k);
    }
  }
  // A domain without a usable period (empty, unbounded) moves nothing.
  const double inf = std::numeric_limits<double>::infinity();
  for (const QmgDomain& bad : {QmgDomain(1.0, 0.0, 1.0, 1.0), QmgDomain(-inf, 0.0, inf, 1.0)}) {
    QmOwnedEdgeTessPoints points;
    for (double u : {5.0, 6.0}) {
      QmEdgeTessPoint p;
      p.m_oUV = QmgVector2d(u, 0.5);
      AppendEdgeTessPoint(points, p);
    }
    NormalizeCarriedUVs(*e.loop->GetSurface(), 1e-6, bad, true, false, points);
    for (uint32_t k = 0; k < points.m_uiCount; ++k) EXPECT_TRUE(std::isfinite(points[k].m_oUV.m_dX));
  }
}

}  // namespace

namespace {

TEST(CurveSideMatch, PointsOfACurveOnABlendTakeItsUVs) {
  // The geometry library cannot project onto a blend: the points of a
  // curve lying on it take the UVs the curve carries for it.
  QmgCountedPtr<QmgCurve> centre, origin;
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &centre), 0u);
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 1, 0), QmgVector3d(1, 1, 0), 3, &origin), 0u);
  QmgCountedPtr<QmgSurface> blend, plane;
  ASSERT_EQ(QmgBlendXt::Create(centre.Get(), origin.Get(), nullptr, &blend), 0u);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  const QmgIntersectionChartPoint chart[2] = {{{0, 1, 0}, {0.0, 1.0}, {0.0, 1.0}, {1, 0, 0}, 0.0, 1.0, 0},
                                              {{1, 1, 0}, {1.0, 1.0}, {1.0, 1.0}, {1, 0, 0}, 1.0, 1.0, 0}};
  const QmgDomain domain(0.0, 0.0, 1.0, 1.0);
  for (bool blendFirst : {true, false}) {
    SCOPED_TRACE(blendFirst ? "blend first" : "blend second");
    QmgCountedPtr<QmgCurve> curve;
    ASSERT_EQ(QmgIntersectionCurve::Create(blendFirst ? blend.Get() : plane.Get(),
                                           blendFirst ? plane.Get() : blend.Get(), chart, 2, &curve),
              0u);
    QmOwnedEdgeTessPoints points;
    for (double t : {0.0, 0.25, 1.0}) {
      QmEdgeTessPoint p;
      p.m_dParameter = t;
      p.m_oPoint = QmgVector3d(t, 1, 0);
      p.m_oUV = QmgVector2d(-7, -7);
      AppendEdgeTessPoint(points, p);
    }
    uint8_t noSplit = 9;
    ASSERT_EQ(ProjectCoEdgePoints(nullptr, true, true, 1e-6, *blend, domain, false, false, curve.Get(), nullptr, false,
                                  false, points, &noSplit, false),
              0);
    EXPECT_EQ(noSplit, 0);
    for (uint32_t i = 0; i < points.m_uiCount; ++i) {
      EXPECT_NEAR(points[i].m_oUV.m_dX, points[i].m_dParameter, 1e-9);
      EXPECT_NEAR(points[i].m_oUV.m_dY, 1.0, 1e-9);
    }
  }
  // A curve that does not lie on the blend needs a projection, which the
  // blend cannot give: a failure, not made-up UVs.
  QmOwnedEdgeTessPoints points;
  QmEdgeTessPoint p;
  p.m_oPoint = QmgVector3d(0.5, 1, 0);
  AppendEdgeTessPoint(points, p);
  EXPECT_NE(ProjectCoEdgePoints(nullptr, true, true, 1e-6, *blend, domain, false, false, origin.Get(), nullptr, false,
                                false, points, nullptr, false),
            0);
}

// Loops tessellated without gaps into one pool, their edges shared through
// one map; flags as the request's.
struct LoopRun {
  explicit LoopRun(uint32_t flags) {
    map->Init();
    request.m_dChordHeight = 0.01;
    request.m_uiFlags = flags;
    request.m_pEdgeMap = map;
  }
  QmCstPtr<QmArrayOfStripes> Tessellate(QmLoop& loop, const QmgDomain& domain) {
    QmCstPtr<QmArrayOfStripes> stripes(new QmArrayOfStripes);
    uint8_t orientation = 9;
    EXPECT_EQ(TessellateLoopWithoutGaps(loop, *context, *loop.GetSurface(), 0, domain, *pool, request, true, *stripes,
                                        orientation),
              0);
    return stripes;
  }
  QmCstPtr<QmEdgeTessellationMap> map{new QmEdgeTessellationMap};
  QmGraphicParameters request;
  QmCstPtr<QmTopoContext> context{new QmTopoContext};
  QmCstPtr<QmPoolOfPoints> pool{new QmPoolOfPoints};
};

// The edge of the shared co-edge becomes the curve over [0, 1].
QmEdge* UseCurve(SharedEdge& e, QmgCurve* curve) {
  QmEdge* edge = e.coEdge->GetEdge();
  edge->SetCurve(curve);
  edge->SetInterval(QmgInterval(0.0, 1.0));
  return edge;
}

// The edge's record, stored to be rebuilt, with the partner's UVs in the
// edge's order; null (a failure recorded) when there is none.
QmEdgeTessellation* StoredWithPartnerUVs(const SharedEdge& e, QmEdgeTessellationMap& map, const QmEdge* edge) {
  QmEdgeTessellation* record = map.Find(edge);
  if (record == nullptr || record->m_aPoints.m_uiCount < 2) {
    ADD_FAILURE() << "no record of two points or more";
    return nullptr;
  }
  EXPECT_EQ(record->m_ucRebuild, 1);
  const uint32_t n = record->m_aPoints.m_uiCount;
  EXPECT_NEAR(record->m_aPoints[0].m_oUV.m_dX, e.uvStart[1].m_dX, 1e-9);
  EXPECT_NEAR(record->m_aPoints[0].m_oUV.m_dY, e.uvStart[1].m_dY, 1e-9);
  EXPECT_NEAR(record->m_aPoints[n - 1].m_oUV.m_dX, e.uvEnd[1].m_dX, 1e-9);
  EXPECT_NEAR(record->m_aPoints[n - 1].m_oUV.m_dY, e.uvEnd[1].m_dY, 1e-9);
  return record;
}

// The first face of an edge lying on both faces' surfaces stores, with
// its points, the UVs the curve carries for the other face; that face takes
// them as they stand (here moved off the points, where a projection would
// not find them), unless the first face's co-edge has a UV curve of its
// own: then the points are projected.
TEST(CurveSideMatch, TheOtherFaceTakesTheUVsStoredForIt) {
  for (bool firstHasUVCurve : {false, true}) {
    SCOPED_TRACE(firstHasUVCurve ? "first co-edge with UV curve" : "first co-edge without UV curve");
    SharedEdge e;
    ASSERT_TRUE(e.Make());
    QmgCountedPtr<QmgCurve> curve = e.Curve(true);
    ASSERT_TRUE(curve);
    QmEdge* edge = UseCurve(e, curve.Get());
    LoopRun run(1 | 0x8);
    run.Tessellate(*e.loop, e.domain);
    QmGraphicParameters& request = run.request;
    QmEdgeTessellation* record = StoredWithPartnerUVs(e, *run.map, edge);
    ASSERT_NE(record, nullptr);
    const uint32_t n = record->m_aPoints.m_uiCount;
    const double shift = 0.125;
    for (uint32_t k = 0; k < n; ++k) record->m_aPoints[k].m_oUV.m_dX += shift;
    if (!firstHasUVCurve) e.coEdge->SetUVCurve(nullptr);

    QmOwnedEdgeTessPoints points;
    QmUVCandidates scratch;
    QmCoEdgePointsOrigin origin;
    ASSERT_EQ(ProjectCoEdgeOnFace(*e.partner->GetLoop(), *e.partner, request, QmgDomain(-10, -10, 10, 10), false, false,
                                  true, nullptr, true, points, false, 1e-6, scratch, origin),
              0);
    ASSERT_EQ(points.m_uiCount, n);
    EXPECT_EQ(origin.m_ucOwn, 0);
    EXPECT_EQ(origin.m_ucStore, 0);
    const bool along = e.partner->GetOrientation() == 1;
    const QmgVector2d first = along ? e.uvStart[1] : e.uvEnd[1];
    EXPECT_NEAR(points[0].m_oUV.m_dX, first.m_dX + (firstHasUVCurve ? 0.0 : shift), 1e-6);
    EXPECT_NEAR(points[0].m_oUV.m_dY, first.m_dY, 1e-6);
  }
}

// Curves on a blend carry the blend's own parameters; a face's UVs are
// those of the blend's parameter maps.
TEST(CurveSideMatch, ABlendsOwnParametersBecomeItsFaceParameters) {
  QmgCountedPtr<QmgCurve> centre, origin;
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &centre), 0u);
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 1, 0), QmgVector3d(1, 1, 0), 3, &origin), 0u);
  QmgCountedPtr<QmgSurface> blend;
  ASSERT_EQ(QmgBlendXt::Create(centre.Get(), origin.Get(), nullptr, &blend), 0u);
  QmgVector2d uv = OwnToSurfaceParameters(*blend, QmgVector2d(0.25, 0.75));
  EXPECT_NEAR(uv.m_dX, 0.25, 1e-12);
  EXPECT_NEAR(uv.m_dY, 0.75, 1e-12);
  // own = 2 u + 1 across the spine, own = 0.5 v across the band.
  ASSERT_EQ(blend->SetParameterMaps(2.0, 1.0, 0.5, 0.0), 0u);
  uv = OwnToSurfaceParameters(*blend, QmgVector2d(0.25, 0.75));
  EXPECT_NEAR(uv.m_dX, -0.375, 1e-12);
  EXPECT_NEAR(uv.m_dY, 1.5, 1e-12);
}

// A face over part of a turn of a cylinder: a carried u off by whole turns
// comes back into the surface's domain; a direction the face closes is left
// to the closed-direction rules, a B-spline's parameters are its own.
TEST(CurveSideMatch, CarriedUVsOffByTurnsComeBackOnAPartTurnFace) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(0.0, 0.0, 360.0, 10.0)), 0u);
  const struct {
    const char* name;
    bool closedU;
    double u[3];
    double expected[3];
  } cases[] = {
      {"inside", false, {10.0, 45.0, 90.0}, {10.0, 45.0, 90.0}},
      {"a turn above", false, {370.0, 405.0, 450.0}, {10.0, 45.0, 90.0}},
      {"two turns below", false, {-710.0, -675.0, -630.0}, {10.0, 45.0, 90.0}},
      {"closed", true, {370.0, 405.0, 450.0}, {370.0, 405.0, 450.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmOwnedEdgeTessPoints points;
    for (int k = 0; k < 3; ++k) {
      QmEdgeTessPoint p;
      p.m_oUV = QmgVector2d(c.u[k], 2.0 + k);
      AppendEdgeTessPoint(points, p);
    }
    ReduceIntoPeriodicMaps(*cylinder, c.closedU, false, points);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(points[k].m_oUV.m_dX, c.expected[k], 1e-9);
      EXPECT_EQ(points[k].m_oUV.m_dY, 2.0 + k);
    }
  }
  // Values that are not finite stay as they are.
  QmOwnedEdgeTessPoints points;
  QmEdgeTessPoint p;
  p.m_oUV = QmgVector2d(std::numeric_limits<double>::quiet_NaN(), 1.0);
  AppendEdgeTessPoint(points, p);
  ReduceIntoPeriodicMaps(*cylinder, false, false, points);
  EXPECT_TRUE(std::isnan(points[0].m_oUV.m_dX));
}

// An elliptic edge of a blend along an elliptic spine: its end points take
// the v of their neighbours; other edges and short runs keep theirs.
TEST(CurveSideMatch, EllipticBlendEdgesEndAtTheirNeighboursCrossParameter) {
  QmgCountedPtr<QmgCurve> spine, line;
  ASSERT_EQ(QmgEllipse::Create(QmgAxis2Placement(), 2.0, 1.0, 0.0, 3.0, 3, &spine), 0u);
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 1, 0), QmgVector3d(1, 1, 0), 3, &line), 0u);
  QmgCountedPtr<QmgSurface> blend, straight;
  ASSERT_EQ(QmgBlendXt::Create(spine.Get(), line.Get(), nullptr, &blend), 0u);
  ASSERT_EQ(QmgBlendXt::Create(line.Get(), line.Get(), nullptr, &straight), 0u);
  const struct {
    const char* name;
    const QmgCurve* edge;
    const QmgSurface* surface;
    int count;
    bool aligned;
  } cases[] = {{"ellipse on elliptic blend", spine.Get(), blend.Get(), 4, true},
               {"two points", spine.Get(), blend.Get(), 2, false},
               {"line edge", line.Get(), blend.Get(), 4, false},
               {"straight spine", spine.Get(), straight.Get(), 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmOwnedEdgeTessPoints points;
    for (int k = 0; k < c.count; ++k) {
      QmEdgeTessPoint p;
      p.m_oUV = QmgVector2d(k, k == 0 || k == c.count - 1 ? 0.9 : 0.5);
      AppendEdgeTessPoint(points, p);
    }
    AlignEllipseEndsOnBlend(*c.edge, *c.surface, points);
    EXPECT_EQ(points[0].m_oUV.m_dY, c.aligned ? 0.5 : 0.9);
    EXPECT_EQ(points[c.count - 1].m_oUV.m_dY, c.aligned ? 0.5 : 0.9);
  }
}

// The same through the co-edge polylines (a request that does not let
// co-edges with UV curves share their edges): the first face's points take
// the UVs carried for it, moved off the points here (a projection would not
// find them), and its record the partner's; the partner's polyline takes
// those as they stand.
TEST(CurveSideMatch, LoopPolylinesTakeTheUVsTheCurveCarries) {
  SharedEdge e;
  ASSERT_TRUE(e.Make());
  const QmgVector2d shift(0.125, 0.0);
  QmgCountedPtr<QmgCurve> curve = e.Curve(true, shift);
  ASSERT_TRUE(curve);
  QmEdge* edge = UseCurve(e, curve.Get());
  LoopRun run(1);
  QmEdgeTessellationMap* map = run.map.Get();
  auto tessellate = [&run](QmLoop& loop, const QmgDomain& domain) { return run.Tessellate(loop, domain); };
  auto uvAt = [](const QmStripe& s, uint32_t k) {
    return QmgVector2d(s.m_aParameters[2 * k], s.m_aParameters[2 * k + 1]);
  };
  QmCstPtr<QmArrayOfStripes> mine = tessellate(*e.loop, e.domain);
  ASSERT_EQ(mine->GetCount(), e.loop->GetCoEdgeCount());
  const QmStripe& own = mine->GetStripe(0);
  const bool along = e.coEdge->GetOrientation() == 1;
  const QmgVector2d first = along ? e.uvStart[0] : e.uvEnd[0];
  EXPECT_NEAR(uvAt(own, 0).m_dX, first.m_dX + shift.m_dX, 1e-9);
  EXPECT_NEAR(uvAt(own, 0).m_dY, first.m_dY, 1e-9);
  const QmgVector2d last = along ? e.uvEnd[0] : e.uvStart[0];
  EXPECT_NEAR(uvAt(own, own.m_aIndexes.GetCount() - 1).m_dX, last.m_dX + shift.m_dX, 1e-9);

  QmEdgeTessellation* record = StoredWithPartnerUVs(e, *map, edge);
  ASSERT_NE(record, nullptr);
  const uint32_t n = record->m_aPoints.m_uiCount;
  for (uint32_t k = 0; k < n; ++k) record->m_aPoints[k].m_oUV.m_dY += shift.m_dX;

  QmLoop& partnerLoop = *e.partner->GetLoop();
  QmgDomain partnerDomain;
  uint32_t partnerIndex = 0;
  while (partnerIndex < partnerLoop.GetCoEdgeCount() && partnerLoop.GetCoEdge(partnerIndex) != e.partner) ++partnerIndex;
  ASSERT_LT(partnerIndex, partnerLoop.GetCoEdgeCount());
  QmFace* partnerFace = nullptr;
  for (uint32_t f = 0; f < e.body->CountFaces(); ++f) {
    QmFace* face = e.body->GetFace(f, nullptr, nullptr);
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l)
      if (face->GetLoop(l) == &partnerLoop) partnerFace = face;
  }
  ASSERT_NE(partnerFace, nullptr);
  partnerFace->GetUVDomain(partnerDomain);
  QmCstPtr<QmArrayOfStripes> theirs = tessellate(partnerLoop, partnerDomain);
  ASSERT_EQ(theirs->GetCount(), partnerLoop.GetCoEdgeCount());
  const QmStripe& shared = theirs->GetStripe(partnerIndex);
  const bool partnerAlong = e.partner->GetOrientation() == 1;
  const QmgVector2d partnerFirst = partnerAlong ? e.uvStart[1] : e.uvEnd[1];
  EXPECT_EQ(shared.GetKind(), 2);
  // Its first entry keeps the point's UV: the joint with the previous
  // co-edge is bridged (the UVs were moved off it), not snapped.
  const QmgVector2d got = uvAt(shared, 0);
  EXPECT_NEAR(got.m_dX, partnerFirst.m_dX, 1e-9);
  EXPECT_NEAR(got.m_dY, partnerFirst.m_dY + shift.m_dX, 1e-9);
}

}  // namespace

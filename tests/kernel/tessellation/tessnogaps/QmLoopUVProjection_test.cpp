// UV values round a loop on a blend, which the geometry library cannot
// project onto: a circular edge across the band between two co-edges whose
// UVs are known takes UVs spaced between them; without known neighbours the
// walk fails rather than inventing UVs. On a patch folded over itself, an
// edge whose points lie off the surface (within its tolerance or beyond)
// keeps the layer its UV curve runs on. On a cylinder, points on its seam
// (or within the co-edge's tolerance of it) take the side the walk comes
// from; points off the seam keep their foot however far the walk's hint.
// On an open bowl, points standing off the surface (beyond the projection
// tolerance, within the co-edge's) take their nearest points, as points on
// it do.
#include "tessellation/tessnogaps/QmLoopUVProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../FoldedPatchSample.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCylinder.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

void SetPoints(CoEdgePolyline& line, const std::vector<std::pair<double, QmgVector2d>>& points) {
  line.m_aPoints.m_uiCount = 0;
  for (const auto& [t, uv] : points) {
    QmEdgeTessPoint p;
    p.m_dParameter = t;
    p.m_oPoint = QmgVector3d(t, 0.0, 0.0);
    p.m_oUV = uv;
    AppendEdgeTessPoint(line.m_aPoints, p);
  }
}

// The walk's context round the loop over the surface's unit square, from
// its first co-edge, with a polyline a co-edge.
LoopStripeContext WalkContext(const QmgSurface& surface, const QmLoop& loop, QmGraphicParameters& request,
                              size_t coEdges) {
  LoopStripeContext context;
  context.m_pSurface = &surface;
  context.m_domain = QmgDomain(0.0, 0.0, 1.0, 1.0);
  context.m_pLoop = &loop;
  context.m_pRequest = &request;
  context.m_iStartCoEdge = 0;
  context.m_aPolylines.resize(coEdges);
  return context;
}

TEST(QmLoopUVProjection, ACircularEdgeAcrossABlendSpansItsKnownNeighbours) {
  QmgCountedPtr<QmgCurve> centre, origin, arc;
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &centre), 0u);
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 1, 0), QmgVector3d(1, 1, 0), 3, &origin), 0u);
  ASSERT_EQ(QmgCircle::Create(QmgAxis2Placement(), 1.0, 0.0, kHalfPi, 3, &arc), 0u);
  QmgCountedPtr<QmgSurface> blend;
  ASSERT_EQ(QmgBlendXt::Create(centre.Get(), origin.Get(), nullptr, &blend), 0u);
  const QmgVector2d a(0.0, 0.0), b(0.0, 1.0);
  const struct {
    const char* name;
    uint8_t orientation;
    bool neighboursKnown;
  } cases[] = {{"along its edge", 1, true}, {"against its edge", 0, true}, {"neighbours unknown", 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmEdge> side0(new QmEdge(nullptr, nullptr, centre.Get(), QmgInterval(0.0, 1.0), 1e-6));
    QmCstPtr<QmEdge> cross(new QmEdge(nullptr, nullptr, arc.Get(), QmgInterval(0.0, kHalfPi), 1e-6));
    QmCstPtr<QmEdge> side1(new QmEdge(nullptr, nullptr, origin.Get(), QmgInterval(0.0, 1.0), 1e-6));
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    for (QmEdge* edge : {side0.Get(), cross.Get(), side1.Get()})
      ASSERT_EQ(loop->AddCoEdge(new QmCoEdge(edge == cross.Get() ? c.orientation : 1, nullptr, nullptr, 1, edge)), 0u);
    QmGraphicParameters request;
    LoopStripeContext context = WalkContext(*blend, *loop, request, 3);
    SetPoints(context.m_aPolylines[0], {{1.0, QmgVector2d(1.0, 0.0)}, {0.0, a}});
    SetPoints(context.m_aPolylines[2], {{0.0, b}, {1.0, QmgVector2d(1.0, 1.0)}});
    for (uint32_t k : {0u, 2u}) {
      context.m_aPolylines[k].m_bFrom3DCurve = true;
      context.m_aPolylines[k].m_ucUVKnown = c.neighboursKnown ? 1 : 0;
    }
    const double t[3] = {0.0, 0.25 * kHalfPi, kHalfPi};
    const bool along = c.orientation == 1;
    CoEdgePolyline& line = context.m_aPolylines[1];
    line.m_bFrom3DCurve = true;
    SetPoints(line, {{along ? t[0] : t[2], QmgVector2d(-7, -7)},
                     {along ? t[1] : kHalfPi - t[1], QmgVector2d(-7, -7)},
                     {along ? t[2] : t[0], QmgVector2d(-7, -7)}});
    if (!c.neighboursKnown) {
      EXPECT_EQ(PropagateLoopUVs(context), -1);
      continue;
    }
    ASSERT_EQ(PropagateLoopUVs(context), 0);
    EXPECT_EQ(line.m_ucUVKnown, 1);
    const double s[3] = {0.0, 0.25, 1.0};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(line.m_aPoints[i].m_oUV.m_dX, 0.0, 1e-12) << i;
      EXPECT_NEAR(line.m_aPoints[i].m_oUV.m_dY, s[i], 1e-12) << i;
    }
  }
}

// The folded patch's strip beyond the fold (u = 0.97) lies back over the
// sheet: each point of the plane over it has a foot on either layer, at
// the same distance. An edge along the strip whose 3D points stand off the
// plane by more than the projection tolerance, within the edge's, takes
// its UVs on the strip, where its UV curve runs, not on the sheet beneath.
TEST(QmLoopUVProjection, PointsOffAFoldedPatchKeepTheirUVCurvesLayer) {
  const auto patch = tesstest::FoldedPatch();
  ASSERT_TRUE(patch);
  constexpr double kStripU = 0.97, kTolerance = 1e-2;
  const struct {
    const char* name;
    double off;
  } cases[] = {{"just beyond the projection tolerance", 1e-5},
               {"a fifth of the edge's tolerance", 0.2 * kTolerance},
               {"next to the edge's tolerance", 0.9 * kTolerance}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmgCountedPtr<QmgCurve> curve, uvCurve;
    ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0.1, 0), QmgVector3d(0, 0.9, 0), 3, &curve), 0u);
    ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(kStripU, 0.1, 0), QmgVector3d(kStripU, 0.9, 0), 2, &uvCurve), 0u);
    QmCstPtr<QmEdge> edge(new QmEdge(nullptr, nullptr, curve.Get(), curve->GetInterval(), kTolerance));
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    ASSERT_EQ(loop->AddCoEdge(new QmCoEdge(1, nullptr, uvCurve.Get(), 1, edge.Get())), 0u);
    QmGraphicParameters request;
    LoopStripeContext context = WalkContext(*patch, *loop, request, 1);
    context.m_dProjectionTolerance = 1e-6;
    CoEdgePolyline& line = context.m_aPolylines[0];
    line.m_bFrom3DCurve = true;
    const double vs[] = {0.1, 0.3, 0.5, 0.7, 0.9};
    for (const double v : vs) {
      QmgVector3d on;
      ASSERT_EQ(patch->Evaluate(QmgVector2d(kStripU, v), &on), 0u);
      QmEdgeTessPoint p;
      p.m_dParameter = v;
      p.m_oPoint = QmgVector3d(on.m_dX, on.m_dY, c.off);
      p.m_oUV = QmgVector2d(-7, -7);
      AppendEdgeTessPoint(line.m_aPoints, p);
    }
    ASSERT_EQ(PropagateLoopUVs(context), 0);
    ASSERT_EQ(line.m_aPoints.m_uiCount, 5u);
    for (uint32_t i = 0; i < 5; ++i) {
      EXPECT_NEAR(line.m_aPoints[i].m_oUV.m_dX, kStripU, 1e-6) << i;
      EXPECT_NEAR(line.m_aPoints[i].m_oUV.m_dY, vs[i], 1e-6) << i;
    }
  }
}

// A co-edge's points at one angle round a whole cylinder (the seam at
// angle 0), walked from the previous co-edge's end: a point on the seam, or
// within the co-edge's tolerance of it, lies at the domain's side nearer
// the hint; any other keeps the foot the projection gives it, even with
// the hint half a turn away.
TEST(QmLoopUVProjection, SeamPointsTakeTheSideTheWalkComesFrom) {
  constexpr double kPi = 3.14159265358979323846;
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  const QmgDomain whole = cylinder->GetDomain();
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(whole.m_min.m_dX, 0.0, whole.m_max.m_dX, 1.0)), 0u);
  const QmgDomain d = cylinder->GetDomain();
  const double lo = d.m_min.m_dX, hi = d.m_max.m_dX, turn = hi - lo;
  constexpr double kCoEdgeTolerance = 1e-4;
  enum Side { kLow, kHigh, kFoot };
  const struct {
    const char* name;
    double angle;  // of the points, radians
    double hint;   // share of the turn
    Side side;
  } cases[] = {{"on the seam, walked from the high side", 0.0, 0.97, kHigh},
               {"on the seam, walked from the low side", 0.0, 0.03, kLow},
               {"within the tolerance, walked from the high side", 2e-5, 0.97, kHigh},
               {"within the tolerance, walked from the low side", 2e-5, 0.03, kFoot},
               {"within the tolerance below the seam, walked from the low side", -2e-5, 0.03, kLow},
               {"off the seam, the hint half a turn away", 0.2 * kPi, 0.9, kFoot},
               {"beyond the tolerance, the hint across the seam", 1e-3, 0.97, kFoot}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmgCountedPtr<QmgCurve> curve;
    const QmgVector3d bottom(std::cos(c.angle), std::sin(c.angle), 0.0);
    ASSERT_EQ(QmKGeomCreateSegmentCurve(bottom, bottom + QmgVector3d(0, 0, 1), 3, &curve), 0u);
    QmCstPtr<QmEdge> edge(new QmEdge(nullptr, nullptr, curve.Get(), curve->GetInterval(), kCoEdgeTolerance));
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    ASSERT_EQ(loop->AddCoEdge(new QmCoEdge(1, nullptr, nullptr, 1, edge.Get())), 0u);
    QmGraphicParameters request;
    LoopStripeContext context = WalkContext(*cylinder, *loop, request, 1);
    context.m_domain = d;
    context.m_bClosedU = true;
    CoEdgePolyline& line = context.m_aPolylines[0];
    line.m_bFrom3DCurve = true;
    const double heights[] = {0.1, 0.4, 0.6, 0.9};
    for (const double z : heights) {
      QmEdgeTessPoint p;
      p.m_dParameter = z;
      p.m_oPoint = QmgVector3d(bottom.m_dX, bottom.m_dY, z);
      AppendEdgeTessPoint(line.m_aPoints, p);
    }
    const QmgVector2d previousEnd(lo + c.hint * turn, 0.0);
    ASSERT_EQ(ProjectCoEdgePolyline(line, &previousEnd, context, 1e-6, kCoEdgeTolerance), 0);
    double foot = lo + std::fmod(c.angle / (2.0 * kPi) + 1.0, 1.0) * turn;
    const double expected = c.side == kLow ? lo : (c.side == kHigh ? hi : foot);
    for (uint32_t i = 0; i < line.m_aPoints.m_uiCount; ++i) {
      EXPECT_NEAR(line.m_aPoints[i].m_oUV.m_dX, expected, 1e-6 * turn) << i;
      EXPECT_NEAR(line.m_aPoints[i].m_oUV.m_dY, heights[i], 1e-9) << i;
    }
  }
}

// A co-edge's points over a bicubic bowl on [0, 1]^2 (about 30 across),
// walked from the previous co-edge's end: each point stands off the
// surface along its normal at a known foot, and takes that foot's UV,
// whether it lies on the surface, off it by more than the projection
// tolerance or by most of the co-edge's tolerance.
TEST(QmLoopUVProjection, PointsOffAnOpenBowlTakeTheirNearestPoints) {
  const std::vector<double> knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  std::vector<QmgVector3d> net;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      const double x = 7.5 * i - 15.0, y = 7.5 * j - 15.0;
      net.push_back(QmgVector3d(x, y, 0.02 * (x * x + y * y) + 0.01 * x * y));
    }
  QmgCountedPtr<QmgBSplineSurface> bowl;
  ASSERT_EQ(QmgBSplineSurface::CreateWithFullKnots(3, 3, 5, 5, knots.data(), knots.data(), net.data(), nullptr, &bowl),
            0u);
  constexpr double kProjection = 1e-6, kCoEdgeTolerance = 0.5;
  const struct {
    const char* name;
    double off;  // along the unit normal at the foot
  } cases[] = {{"on the surface", 0.0},
               {"ten times the projection tolerance above", 1e-5},
               {"a fifth of the co-edge's tolerance below", -0.1},
               {"most of the co-edge's tolerance above", 0.45}};
  const QmgVector2d feet[] = {{0.2, 0.4}, {0.35, 0.45}, {0.5, 0.5}, {0.65, 0.55}, {0.8, 0.6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmgCountedPtr<QmgCurve> curve;
    ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &curve), 0u);
    QmCstPtr<QmEdge> edge(new QmEdge(nullptr, nullptr, curve.Get(), curve->GetInterval(), kCoEdgeTolerance));
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    ASSERT_EQ(loop->AddCoEdge(new QmCoEdge(1, nullptr, nullptr, 1, edge.Get())), 0u);
    QmGraphicParameters request;
    request.m_dChordHeight = 1.0;
    LoopStripeContext context = WalkContext(*bowl, *loop, request, 1);
    context.m_dProjectionTolerance = kProjection;
    CoEdgePolyline& line = context.m_aPolylines[0];
    line.m_bFrom3DCurve = true;
    for (const QmgVector2d& foot : feet) {
      QmgVector3d d[4];
      ASSERT_EQ(bowl->EvaluateDerivativesAt(foot, 1, nullptr, 0, d), 0u);
      QmgVector3d normal = d[2].Cross(d[1]);
      normal = normal * (1.0 / std::sqrt(normal.SquaredLength()));
      QmEdgeTessPoint p;
      p.m_dParameter = foot.m_dX;
      p.m_oPoint = d[0] + normal * c.off;
      p.m_oUV = QmgVector2d(-7, -7);
      AppendEdgeTessPoint(line.m_aPoints, p);
    }
    const QmgVector2d previousEnd(0.15, 0.38);
    ASSERT_EQ(ProjectCoEdgePolyline(line, &previousEnd, context, kProjection, kCoEdgeTolerance), 0);
    ASSERT_EQ(line.m_aPoints.m_uiCount, 5u);
    for (uint32_t i = 0; i < 5; ++i) {
      EXPECT_NEAR(line.m_aPoints[i].m_oUV.m_dX, feet[i].m_dX, 1e-7) << i;
      EXPECT_NEAR(line.m_aPoints[i].m_oUV.m_dY, feet[i].m_dY, 1e-7) << i;
    }
  }
}

}  // namespace

namespace {

// A straight edge up the side of a unit cylinder (at angle 1 radian, z 0.1
// to 0.9), its points' UVs found by the walk in the context.
void ProjectUpTheSide(const LoopStripeContext& context, std::vector<QmgVector2d>& uvs) {
  uvs.clear();
  QmgCountedPtr<QmgCurve> curve;
  const QmgVector3d bottom(std::cos(1.0), std::sin(1.0), 0.0);
  ASSERT_EQ(QmKGeomCreateSegmentCurve(bottom, bottom + QmgVector3d(0, 0, 1), 3, &curve), 0u);
  CoEdgePolyline line;
  line.m_bFrom3DCurve = true;
  for (const double z : {0.1, 0.4, 0.6, 0.9}) {
    QmEdgeTessPoint p;
    p.m_dParameter = z;
    p.m_oPoint = QmgVector3d(bottom.m_dX, bottom.m_dY, z);
    AppendEdgeTessPoint(line.m_aPoints, p);
  }
  ASSERT_EQ(ProjectCoEdgePolyline(line, nullptr, context, 1e-6, 1e-4), 0);
  for (uint32_t i = 0; i < line.m_aPoints.m_uiCount; ++i) uvs.push_back(line.m_aPoints[i].m_oUV);
}

}  // namespace

// The walk keeps the closed form's constants of its surface from point to
// point: a context whose surface was trimmed since, or that is handed
// another surface, projects as a new context on that surface does (here
// the trimmed side holds the feet of the points above it, which constants
// of the untrimmed surface would have put above the side).
TEST(QmLoopUVProjection, TheWalkTakesTheClosedFormOfTheSurfaceAsItIsNow) {
  QmgCountedPtr<QmgSurface> cylinder, other;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &other), 0u);
  const QmgDomain whole = cylinder->GetDomain();
  const QmgDomain tall(whole.m_min.m_dX, 0.0, whole.m_max.m_dX, 1.0);
  const QmgDomain low(whole.m_min.m_dX, 0.0, whole.m_max.m_dX, 0.5);
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  QmGraphicParameters request;
  const struct {
    const char* name;
    bool swap;  // the context is handed the other surface, else its own is trimmed
  } cases[] = {{"its surface trimmed", false}, {"another surface", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(cylinder->SetDomain(tall), 0u);
    ASSERT_EQ(other->SetDomain(low), 0u);
    LoopStripeContext walked = WalkContext(*cylinder, *loop, request, 1);
    walked.m_domain = tall;
    walked.m_bClosedU = true;
    std::vector<QmgVector2d> first, again, fresh;
    ProjectUpTheSide(walked, first);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_NEAR(first[3].m_dY, 0.9, 1e-9);
    const QmgSurface* now = cylinder.Get();
    if (c.swap)
      now = other.Get();
    else
      ASSERT_EQ(cylinder->SetDomain(low), 0u);
    walked.m_pSurface = now;
    walked.m_domain = low;
    ProjectUpTheSide(walked, again);
    LoopStripeContext made = WalkContext(*now, *loop, request, 1);
    made.m_domain = low;
    made.m_bClosedU = true;
    ProjectUpTheSide(made, fresh);
    ASSERT_EQ(again.size(), fresh.size());
    for (size_t i = 0; i < again.size(); ++i) {
      EXPECT_EQ(again[i].m_dX, fresh[i].m_dX) << i;
      EXPECT_EQ(again[i].m_dY, fresh[i].m_dY) << i;
    }
    EXPECT_NEAR(again[3].m_dY, 0.5, 1e-9);
  }
}

// Faces of the sample bodies as stripes without gaps, through the body
// driver with the outer-loop-first behaviour (every face takes this path).
#include "tessellation/tessnogaps/QmLoopStripesWithoutGaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "QmSampleBodies.h"
#include "kernel/tessellation/tessinside/FaceRecordSupport.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"
#include "tessellation/tessnogaps/QmCoEdgePolylines.h"
#include "tessellation/tessnogaps/QmLoopUVProjection.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace {

struct Tessellated {
  QmCstPtr<QmBrepData> body;
  QmGraphicParameters request;
  QmCstPtr<QmArrayOfTessData> result = new QmArrayOfTessData;
  uint32_t failed = 0;

  explicit Tessellated(QmBrepData* b, uint32_t flags = 1, double chord = 0.01, double angle = 20.0) : body(b) {
    body->GetTopoContext()->SetOuterLoopFirst(true);
    request.m_uiFlags = flags;
    request.m_dChordHeight = chord;
    request.m_dAngle = angle;
    failed = ComputeBrepTessellation(*body, request, *result);
  }
};

// Both ways to the co-edges' points share the edges: the polylines of the
// edges' 3D curves, and (when co-edges with UV curves may share their
// edges, flag 0x8) the projection of the co-edges onto the face.
class QmLoopStripesBothPaths : public ::testing::TestWithParam<uint32_t> {};
INSTANTIATE_TEST_SUITE_P(Flags, QmLoopStripesBothPaths, ::testing::Values(1u, 1u | 0x8u));

TEST_P(QmLoopStripesBothPaths, BlockFacesAreClosedLoopsSharingTheirCorners) {
  Tessellated t(CreateSampleUnitCube(), GetParam());
  ASSERT_EQ(t.failed, 0u);
  ASSERT_EQ(t.result->GetCount(), 6u);
  const QmPoolOfPoints* pool = t.result->GetPoolOfPoints();
  ASSERT_NE(pool, nullptr);
  // Each of the 12 edges appears in two faces with the same pool points,
  // its end points included: the 8 corners once for the whole block.
  EXPECT_EQ(pool->GetNumberOfPoints(), 8u);
  std::map<int32_t, std::vector<std::set<int>>> byEdge;
  for (uint32_t f = 0; f < 6; ++f) {
    auto* face = static_cast<QmSolidFaceTessData*>(t.result->GetAt(f));
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->m_aLoops.m_uiCount, 1u);
    const QmArrayOfStripes& loop = *face->m_aLoops.m_pData[0];
    ASSERT_EQ(loop.GetCount(), 4u) << f;
    for (uint32_t s = 0; s < 4; ++s) {
      const QmStripe& a = loop.GetStripe(s);
      const QmStripe& b = loop.GetStripe((s + 1) % 4);
      // Consecutive co-edges share the vertex's pool point and its UV.
      EXPECT_EQ(a.m_aIndexes[a.m_aIndexes.GetCount() - 1], b.m_aIndexes[0]) << f << " " << s;
      const auto ua = facetest::UVs(a), ub = facetest::UVs(b);
      EXPECT_NEAR(ua.back().m_dX, ub.front().m_dX, 1e-9);
      EXPECT_NEAR(ua.back().m_dY, ub.front().m_dY, 1e-9);
      EXPECT_EQ(a.GetKind() == 1 || a.GetKind() == 2, true);
      EXPECT_GE(a.m_iNext, 0);
      byEdge[a.m_iNext].push_back(std::set<int>(a.m_aIndexes.GetData(), a.m_aIndexes.GetData() + a.m_aIndexes.GetCount()));
    }
    // Every stripe point lies on the face's surface at its UV.
    facetest::ExpectStripesOnSurface(*face, face->m_aLoops, *t.body->GetFace(f, nullptr, nullptr)->GetSurface(), 1e-5);
  }
  EXPECT_EQ(byEdge.size(), 12u);
  for (const auto& [edge, uses] : byEdge) {
    ASSERT_EQ(uses.size(), 2u) << edge;
    EXPECT_EQ(uses[0], uses[1]) << edge;
  }
}

TEST(QmLoopStripesWithoutGaps, AFaceWithAHoleKeepsBothLoopsAndTheHoleInside) {
  Tessellated t(CreateSampleFaceWithHole());
  ASSERT_EQ(t.failed, 0u);
  for (uint32_t f = 0; f < t.result->GetCount(); ++f) {
    auto* face = static_cast<QmSolidFaceTessData*>(t.result->GetAt(f));
    ASSERT_NE(face, nullptr);
    if (face->m_aLoops.m_uiCount < 2) continue;
    if (face->m_usOuterLoop == 0xFFFF) face->m_usOuterLoop = 0;
    EXPECT_EQ(CheckInnerLoopsInsideOuterLoop(*face), 0);
  }
}

TEST(QmLoopStripesWithoutGaps, PointAndReversalHelpers) {
  QmOwnedEdgeTessPoints points;
  for (int i = 0; i < 4; ++i) {
    QmEdgeTessPoint p;
    p.m_dParameter = i;
    AppendEdgeTessPoint(points, p);
  }
  ReverseEdgeTessPoints(points, 1, 4);
  EXPECT_EQ(points.m_pData[0].m_dParameter, 0.0);
  EXPECT_EQ(points.m_pData[1].m_dParameter, 3.0);
  EXPECT_EQ(points.m_pData[3].m_dParameter, 1.0);
  // Out of range or empty ranges change nothing.
  ReverseEdgeTessPoints(points, 2, 9);
  ReverseEdgeTessPoints(points, 3, 3);
  EXPECT_EQ(points.m_pData[3].m_dParameter, 1.0);
  // Equal distances keep the first candidate.
  EXPECT_EQ(NearestUVCandidate({{1, 0}, {-1, 0}, {0.5, 0}}, QmgVector2d(0, 0)), QmgVector2d(0.5, 0));
  EXPECT_EQ(NearestUVCandidate({{1, 0}, {-1, 0}}, QmgVector2d(0, 0)), QmgVector2d(1, 0));
  // Exactly at the tolerance is not near.
  EXPECT_FALSE(IsNearDomainBoundary(QmgVector2d(0.5, 0.5), QmgDomain(0, 0, 1, 1), 0.5));
  EXPECT_TRUE(IsNearDomainBoundary(QmgVector2d(0.25, 0.5), QmgDomain(0, 0, 1, 1), 0.5));
  // No outer loop known, one loop, none.
  auto one = facetest::Face({facetest::Rectangle(0, 0, 1, 1)});
  EXPECT_EQ(CheckInnerLoopsInsideOuterLoop(*one), 0);
  one->m_usOuterLoop = 0;
  EXPECT_EQ(CheckInnerLoopsInsideOuterLoop(*one), 0);
  auto none = facetest::Face({});
  none->m_usOuterLoop = 0;
  EXPECT_EQ(CheckInnerLoopsInsideOuterLoop(*none), -1);
  auto outside = facetest::Face({facetest::Rectangle(0, 0, 1, 1), facetest::Rectangle(2, 2, 3, 3)});
  outside->m_usOuterLoop = 0;
  EXPECT_EQ(CheckInnerLoopsInsideOuterLoop(*outside), 1);
}

}  // namespace

namespace {

// Every sample body through the outer-loop-first path: every face gets its
// loops, and every stripe point lies on its surface.
TEST(QmLoopStripesWithoutGaps, EverySampleBodyGivesStripesOnItsSurfaces) {
  const std::pair<const char*, QmBrepData* (*)()> bodies[] = {
      {"block", &CreateSampleUnitCube},       {"cylinder", &CreateSampleCylinder},
      {"sphere", &CreateSampleSphere},        {"torus", &CreateSampleTorus},
      {"face with a hole", &CreateSampleFaceWithHole}, {"non-manifold", &CreateSampleNonManifoldBody},
      {"open shell", &CreateSampleOpenShell},
  };
  // Both ways to the co-edges' points: the polylines, and (flag 0x8) the
  // co-edges' projections onto their faces where every co-edge has a UV
  // curve.
  for (const auto& [name, make] : bodies) {
    for (uint32_t flags : {1u, 1u | 0x8u}) {
      SCOPED_TRACE(name);
      SCOPED_TRACE(flags);
      Tessellated t(make(), flags);
      EXPECT_EQ(t.failed, 0u);
      for (uint32_t f = 0; f < t.result->GetCount(); ++f) {
        auto* face = static_cast<QmSolidFaceTessData*>(t.result->GetAt(f));
        if (face == nullptr) continue;
        const QmgSurface* surface = t.body->GetFace(f, nullptr, nullptr)->GetSurface();
        facetest::ExpectStripesOnSurface(*face, face->m_aLoops, *surface, 1e-3);
      }
    }
  }
}

}  // namespace

namespace {

// Bad chord heights and angles on the curved sample bodies: a count of
// failed faces, never a crash, and a bounded pool (curve pieces stop at
// 1000 intervals).
TEST(QmLoopStripesWithoutGaps, BadRequestsGiveAStatusAndABoundedPool) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::pair<double, double> requests[] = {{nan, 20.0}, {0.0, 20.0}, {-1.0, 20.0}, {1e300, 20.0},
                                                {0.01, nan}, {0.01, 0.0}, {0.01, 1e300}};
  for (const auto& [chord, angle] : requests) {
    for (QmBrepData* (*make)() : {&CreateSampleCylinder, &CreateSampleTorus, &CreateSampleFaceWithHole}) {
      for (uint32_t flags : {0x200u | 1u, 0x200u | 1u | 0x8u}) {
        QmCstPtr<QmBrepData> body(make());
        body->GetTopoContext()->SetOuterLoopFirst(true);
        QmGraphicParameters request;
        request.m_dChordHeight = chord;
        request.m_dAngle = angle;
        request.m_uiFlags = flags;  // the chord height as given (0x200)
        request.m_dAbsoluteChordHeight = chord;
        QmCstPtr<QmArrayOfTessData> result(new QmArrayOfTessData);
        const uint32_t failed = ComputeBrepTessellation(*body, request, *result);
        EXPECT_TRUE(failed == 0xFFFFFFFFu || failed <= result->GetCount());
        if (const QmPoolOfPoints* pool = result->GetPoolOfPoints()) {
          EXPECT_LE(pool->GetNumberOfPoints(), 100000u);
        }
      }
    }
  }
}

}  // namespace

namespace {

// The unit disk on the plane z = 0 with a round hole of radius 0.1 whose
// centre lies at the distance and angle (degrees) given; each loop one
// circle edge. With a cap, a first face (the disk without hole, facing the
// other way) shares the rim's edge, so the rim is cut for that face. With
// a coarse request the rim's chords cut across a hole close to the rim.
QmBrepData* DiskWithHole(double distance, double angle, bool cap) {
  QmgCountedPtr<QmgSurface> plane, below;
  EXPECT_EQ(QmgPlane::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), &plane),
            0u);
  EXPECT_EQ(QmgPlane::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, -1, 0)), &below),
            0u);
  const auto circle = [](double x, double y, double r, double dy, int dimension) {
    QmgCountedPtr<QmgCurve> c;
    EXPECT_EQ(QmKGeomCreateCircleCurve(SampleFrame(QmgVector3d(x, y, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, dy, 0)),
                                       r, &c, 0.0, 360.0, dimension),
              0u);
    return c;
  };
  const auto edgeOf = [&](double x, double y, double r) {
    QmCstPtr<QmVertex> vertex(new QmUniqueVertex(QmgVector3d(x + r, y, 0), 0.0));
    QmgCountedPtr<QmgCurve> curve = circle(x, y, r, 1.0, 3);
    return QmCstPtr<QmEdge>(new QmEdge(vertex.Get(), vertex.Get(), curve.Get(), QmgInterval(), 0.0));
  };
  const auto addLoop = [](QmFace& face, QmEdge* edge, uint8_t orientation, QmgCurve* uv) {
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(orientation, nullptr, uv, 1, edge));
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    loop->AddCoEdge(coEdge.Get());
    face.AddLoop(loop);
  };
  const double a = angle * 3.14159265358979323846 / 180.0;
  const double hx = distance * std::cos(a), hy = distance * std::sin(a);
  QmCstPtr<QmEdge> rim = edgeOf(0, 0, 1), hole = edgeOf(hx, hy, 0.1);
  QmCstPtr<QmShell> shell(new QmShell(0));
  if (cap) {
    // Seen from below the rim runs clockwise in the plane's parameters.
    QmCstPtr<QmFace> first(new QmFace(below.Get(), 1, 0, QmgDomain(-1, -1, 1, 1), 0.0));
    addLoop(*first, rim.Get(), 0, circle(0, 0, 1, 1.0, 2).Get());
    shell->AddFace(first, 1);
  }
  QmCstPtr<QmFace> face(new QmFace(plane.Get(), 1, 0, QmgDomain(-1, -1, 1, 1), 0.0));
  addLoop(*face, rim.Get(), 1, circle(0, 0, 1, 1.0, 2).Get());
  addLoop(*face, hole.Get(), 0, circle(hx, hy, 0.1, 1.0, 2).Get());
  shell->AddFace(face, 1);
  return CreateSampleBodyFromShell(*shell);
}

uint32_t PointCount(const QmArrayOfStripes& loop) {
  uint32_t n = 0;
  for (uint32_t s = 0; s < loop.GetCount(); ++s) n += loop.GetStripe(s).m_aIndexes.GetCount();
  return n;
}

std::set<int> PoolIndexes(const QmArrayOfStripes& loop) {
  std::set<int> out;
  for (uint32_t s = 0; s < loop.GetCount(); ++s) {
    const QmStripe& stripe = loop.GetStripe(s);
    out.insert(stripe.m_aIndexes.GetData(), stripe.m_aIndexes.GetData() + stripe.m_aIndexes.GetCount());
  }
  return out;
}

// A hole near the rim that the coarse rim polygon cuts: the loops are
// tessellated again finer, so that the rim's polygon holds the hole and has
// more points than the same rim round a hole in the middle.
TEST_P(QmLoopStripesBothPaths, AHoleTheRimCutsGetsTheLoopsTessellatedFiner) {
  Tessellated middle(DiskWithHole(0.0, 0.0, false), GetParam(), 0.08, 90.0);
  Tessellated near(DiskWithHole(0.85, 22.5, false), GetParam(), 0.08, 90.0);
  for (const Tessellated* t : {&middle, &near}) {
    ASSERT_EQ(t->failed, 0u);
    ASSERT_EQ(t->result->GetCount(), 1u);
    const auto* face = static_cast<const QmSolidFaceTessData*>(t->result->GetAt(0));
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->m_aLoops.m_uiCount, 2u);
    EXPECT_EQ(face->m_usOuterLoop, 0u);
    EXPECT_EQ(CheckInnerLoopsInsideOuterLoop(*face), 0);
  }
  const auto* m = static_cast<const QmSolidFaceTessData*>(middle.result->GetAt(0));
  const auto* n = static_cast<const QmSolidFaceTessData*>(near.result->GetAt(0));
  EXPECT_GT(PointCount(*n->m_aLoops.m_pData[0]), PointCount(*m->m_aLoops.m_pData[0]));
  EXPECT_GT(PointCount(*n->m_aLoops.m_pData[1]), PointCount(*m->m_aLoops.m_pData[1]));
}

// The rim cut for a face done before keeps its points in the second pass:
// both faces meet on the same pool points, and the face with the hole is
// kept as the second pass built it (its rim still cuts the hole).
TEST_P(QmLoopStripesBothPaths, ARimSharedWithAFaceDoneBeforeKeepsItsPoints) {
  Tessellated t(DiskWithHole(0.85, 22.5, true), GetParam(), 0.08, 90.0);
  ASSERT_EQ(t.failed, 0u);
  ASSERT_EQ(t.result->GetCount(), 2u);
  const auto* cap = static_cast<const QmSolidFaceTessData*>(t.result->GetAt(0));
  const auto* face = static_cast<const QmSolidFaceTessData*>(t.result->GetAt(1));
  ASSERT_NE(cap, nullptr);
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(cap->m_aLoops.m_uiCount, 1u);
  ASSERT_EQ(face->m_aLoops.m_uiCount, 2u);
  EXPECT_EQ(PoolIndexes(*cap->m_aLoops.m_pData[0]), PoolIndexes(*face->m_aLoops.m_pData[0]));
  // The hole, this face's own edge, was cut again finer than the same hole
  // in the middle of a disk.
  Tessellated middle(DiskWithHole(0.0, 0.0, true), GetParam(), 0.08, 90.0);
  ASSERT_EQ(middle.failed, 0u);
  ASSERT_EQ(middle.result->GetCount(), 2u);
  const auto* plain = static_cast<const QmSolidFaceTessData*>(middle.result->GetAt(1));
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(plain->m_aLoops.m_uiCount, 2u);
  EXPECT_GT(PointCount(*face->m_aLoops.m_pData[1]), PointCount(*plain->m_aLoops.m_pData[1]));
  // Every stripe point lies on the plane at its UV.
  facetest::ExpectStripesOnSurface(*face, face->m_aLoops, *t.body->GetFace(1, nullptr, nullptr)->GetSurface(), 1e-5);
}

}  // namespace

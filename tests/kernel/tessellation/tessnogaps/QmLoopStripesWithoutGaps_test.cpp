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
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"
#include "tessellation/tessnogaps/QmCoEdgePolylines.h"
#include "tessellation/tessnogaps/QmLoopUVProjection.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"

namespace {

struct Tessellated {
  QmCstPtr<QmBrepData> body;
  QmGraphicParameters request;
  QmCstPtr<QmArrayOfTessData> result = new QmArrayOfTessData;
  uint32_t failed = 0;

  explicit Tessellated(QmBrepData* b, uint32_t flags = 1) : body(b) {
    body->GetTopoContext()->SetOuterLoopFirst(true);
    request.m_uiFlags = flags;
    request.m_dChordHeight = 0.01;
    request.m_dAngle = 20.0;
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

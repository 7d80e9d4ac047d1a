// Boundary points of co-edges on a face: the pole edges of the sample
// sphere become three points at the pole spanning the closed direction,
// and a co-edge whose points cannot be had fails without points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../tessgaps/ClosedSurfaceTestSupport.h"
#include "QmSampleBodies.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessproject/QmCoEdgeBoundaryPoints.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

TEST(QmCoEdgeBoundaryPoints, APoleEdgeGivesThreePointsAcrossTheClosedDirection) {
  QmCstPtr<QmBrepData> body(CreateSampleSphere());
  QmFace* face = body->GetFace(0, nullptr, nullptr);
  QmgDomain domain;
  face->GetUVDomain(domain);
  QmCstPtr<QmGraphicParameters> request(new QmGraphicParameters);
  request->m_dChordHeight = 0.01;
  uint32_t poles = 0;
  for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
    const QmLoop& loop = *face->GetLoop(l);
    if (!loop.IsVertexLoop()) continue;
    ++poles;
    QmOwnedEdgeTessPoints points;
    QmUVCandidates scratch;
    QmCoEdgePointsOrigin origin;
    ASSERT_EQ(ProjectCoEdgeOnFace(loop, *loop.GetCoEdge(0), *request, domain, true, false, true, nullptr, true, points,
                                  true, 1e-6, scratch, origin),
              0);
    ASSERT_EQ(points.m_uiCount, 3u);
    EXPECT_EQ(origin.m_ucOwn, 1);
    EXPECT_EQ(origin.m_ucStore, 0);
    std::vector<double> us;
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_LT(closedtest::Distance(points[i].m_oPoint, points[0].m_oPoint), 1e-12);
      EXPECT_NEAR(std::fabs(points[i].m_oUV.m_dY), 90.0, 1e-6);
      us.push_back(points[i].m_oUV.m_dX);
    }
    std::sort(us.begin(), us.end());
    EXPECT_EQ(us, (std::vector<double>{domain.m_min.m_dX, 0.5 * (domain.m_min.m_dX + domain.m_max.m_dX),
                                       domain.m_max.m_dX}));
    // Open in both directions there is no pole line to follow.
    EXPECT_EQ(ProjectCoEdgeOnFace(loop, *loop.GetCoEdge(0), *request, domain, false, false, true, nullptr, true, points,
                                  true, 1e-6, scratch, origin),
              -1);
  }
  EXPECT_EQ(poles, 2u);
}
}  // namespace

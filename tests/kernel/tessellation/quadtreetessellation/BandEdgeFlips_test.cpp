// The band's edge flips: an inner edge facing a sliver is flipped where
// space and the parameters both call for it, the band's outline stays; and
// the sample trimmed patch, whose band once kept a sliver along a staircase
// of cells that no split could bring to the surface, is meshed within the
// chord height at the default request, every triangle counter-clockwise in
// the parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "QuadTreeTestSupport.h"
#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "tessellation/quadtreetessellation/BandEdgeFlips.h"
#include "tessellation/quadtreetessellation/EdgeTessellation.h"
#include "tessellation/quadtreetessellation/FaceTessellator.h"
#include "topology/QmBrepData.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"

namespace {

using namespace kernel::tessellation;
using namespace kernel::tessellation::quadtreetessellation;
using QmKernel::Tessellation::TriangleIndices;
using Kernel::Topology::ICoEdge;

double TwiceAreaUV(const PoolOfEvaluatedSurfacePoint& pool, const TriangleIndices& t) {
  const auto& p = t.GetPointIndices();
  const QmgVector2d &a = pool[p[0]].uv, &b = pool[p[1]].uv, &c = pool[p[2]].uv;
  return (b.m_dX - a.m_dX) * (c.m_dY - a.m_dY) - (b.m_dY - a.m_dY) * (c.m_dX - a.m_dX);
}

std::map<std::pair<uint32_t, uint32_t>, int> UndirectedUses(const FaceTriangles& triangles) {
  std::map<std::pair<uint32_t, uint32_t>, int> uses;
  for (const TriangleIndices& t : triangles) {
    const auto& p = t.GetPointIndices();
    for (int k = 0; k < 3; ++k) ++uses[{std::min(p[k], p[(k + 1) % 3]), std::max(p[k], p[(k + 1) % 3])}];
  }
  return uses;
}

// Two triangles on the edge from (0, 0) to (1, 1), reaching z and w. The
// points in space are given apart from their parameters, as on a surface
// that wraps or stretches: a sliver in both (z next to the edge) flips;
// where only one of them sees a sliver (the other a convex quadrilateral
// whose far angles add up to less than a half turn) the edge stays.
TEST(BandEdgeFlips, AnEdgeFacingASliverFlipsWhereSpaceAndParametersAgree) {
  struct Case {
    const char* name;
    QmgVector2d zUV, wUV;
    QmgVector3d z, w;
    bool flipped;
  };
  const Case cases[] = {
      {"a sliver both ways", {0.5, 0.45}, {0.2, 0.8}, {0.5, 0.45, 0.0}, {0.2, 0.8, 0.0}, true},
      {"a sliver in space only", {1.2, -0.2}, {-0.2, 1.2}, {0.5, 0.45, 0.0}, {0.2, 0.8, 0.0}, false},
      {"a sliver in the parameters only", {0.5, 0.45}, {0.2, 0.8}, {1.2, -0.2, 0.0}, {-0.2, 1.2, 0.0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PoolOfEvaluatedSurfacePoint pool;
    const std::pair<QmgVector2d, QmgVector3d> points[] = {
        {{0.0, 0.0}, {0.0, 0.0, 0.0}}, {{1.0, 1.0}, {1.0, 1.0, 0.0}}, {c.zUV, c.z}, {c.wUV, c.w}};
    for (const auto& [uv, point] : points) {
      EvaluatedSurfacePoint e;
      e.uv = uv;
      e.point = point;
      e.normal = QmgVector3d(0.0, 0.0, 1.0);
      uint32_t index = 0;
      ASSERT_EQ(pool.AddEvaluatedPoint(e, index), 0);
    }
    // Counter-clockwise in the parameters: (1, 1), (0, 0), z and (0, 0),
    // (1, 1), w.
    FaceTriangles band = {TriangleIndices(0, TriangleIndices::kNone, 1, 0, 2),
                          TriangleIndices(0, TriangleIndices::kNone, 0, 1, 3)};
    const auto outline = UndirectedUses(band);
    EXPECT_EQ(FlipBandEdgesInSpace(band, pool, 16), c.flipped ? 1u : 0u);
    const auto uses = UndirectedUses(band);
    EXPECT_EQ(uses.count({0, 1}), c.flipped ? 0u : 1u);
    EXPECT_EQ(uses.count({2, 3}), c.flipped ? 1u : 0u);
    // The four sides of the two triangles are still used once each.
    for (const auto& [edge, n] : outline) {
      if (n == 1) {
        EXPECT_EQ(uses.count(edge) == 1 ? uses.at(edge) : 0, 1);
      }
    }
    for (const TriangleIndices& t : band) EXPECT_GT(TwiceAreaUV(pool, t), 0.0);
  }
}

// The patch's single face meshed as the quadtree's run meshes it, at the
// default request.
TEST(BandEdgeFlips, TheTrimmedPatchIsWithinTheChordAtTheDefaultRequest) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  QmCstPtr<QmBrepData> patch(CreateSampleTrimmedPatch());
  ASSERT_TRUE(patch);
  QmBrepModel* made = nullptr;
  ASSERT_EQ(QmBrepModel::Create(patch.Get(), 0, made), 0u);
  QmCstPtr<QmBrepModel> model(made);
  QmGraphicParameters request;
  QmgBox box;
  model->ComputeBoundingBox(box, 1);
  request.SetChordFromBox(box);
  const double chord = request.m_dChordHeight;
  ASSERT_GT(chord, 0.0);

  // The whole road answers 0 (it answered 21, the request unmet).
  QmGraphicParameters whole = request;
  testing::internal::CaptureStderr();
  EXPECT_EQ(TessellateBrepModelByQuadTree(*model, whole), 0u);
  testing::internal::GetCapturedStderr();

  const QuadTreeTessellationParameters parameters = QuadTreeTessellationParameters::FromRequest(chord, request.m_dAngle);
  QmBrepData& body = *patch;
  EdgeTessellationMap records;
  ASSERT_EQ(quadtest::BuildEdgeRecords(body, parameters, records), 0);
  QmTArray<QmFace*> faces;
  ASSERT_EQ(body.GetFaces(faces, nullptr), 0u);
  ASSERT_EQ(faces.GetCount(), 1u);
  FaceTessellator face(parameters);
  ASSERT_EQ(face.Prepare(*faces[0], 1, records), 0);
  FaceTriangles triangles;
  ASSERT_EQ(face.Tessellate(triangles), 0);
  ASSERT_FALSE(triangles.empty());
  EXPECT_LE(face.largestDeviation, chord);
  size_t turned = 0;
  for (const TriangleIndices& t : triangles)
    if (!(TwiceAreaUV(face.pointPool, t) > 0.0)) ++turned;
  EXPECT_EQ(turned, 0u) << "of " << triangles.size();
}

}  // namespace

// The boundary a fallback face's re-triangulation hands back to the
// refinement: per edge of the face its polyline as the triangulation left
// it, every kept point matched to a point of the shared polyline, and
// both sides' parameters for every point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmRefinementMesh.h"
#include "tessellation/QmRefinementStandardFace.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmShell.h"

namespace {

TEST(QmRefinementFallbackBoundary, EveryBoundaryPointOfAReTriangulatedFaceIsMatched) {
  struct {
    const char* name;
    QmBrepData* (*make)();
  } bodies[] = {{"sphere", &CreateSampleSphere}, {"cylinder", &CreateSampleCylinder}};
  for (const auto& b : bodies)
    for (const double chord : {0.5, 0.2}) {
      SCOPED_TRACE(testing::Message() << b.name << " chord " << chord);
      QmCstPtr<QmBrepData> body(b.make());
      QmShell& shell = *body->GetConnexArray().m_pData[0]->GetShell(0);
      QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
      QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
      QmRefinementMesh mesh;
      for (uint32_t f = 0; f < shell.GetNumberOfFaces(); ++f) mesh.ForceStandardMesh(shell.GetFace(f));
      ASSERT_EQ(mesh.Prepare(body.Get(), pool.Get(), chord, 3.0, 10.0, QmGraphicParameters()), 0u);
      mesh.TessellateEdges();
      ASSERT_EQ(mesh.PrepareFaces(), 0u);
      EXPECT_EQ(mesh.TessellateFaces(*faces, nullptr), 0u);
      size_t handedBack = 0;
      for (uint32_t f = 0; f < shell.GetNumberOfFaces(); ++f) {
        SCOPED_TRACE(testing::Message() << "face " << f);
        const qmrefinement::QmStandardFaceBoundary* boundary = mesh.GetFallbackBoundary(shell.GetFace(f));
        ASSERT_NE(boundary, nullptr);
        if (boundary->m_edges.empty()) continue;
        ++handedBack;
        std::set<uint32_t> shared;  // the points of the face's shared polylines
        for (const auto& [key, line] : boundary->m_edges) {
          const auto* edge = static_cast<const qmdelaunay::RefinementEdgeTessellation*>(key);
          ASSERT_NE(edge, nullptr);
          ASSERT_EQ(line.m_newPoint.size(), line.m_points.size());
          ASSERT_EQ(line.m_sides.size(), edge->m_sides.size());
          for (const auto& side : line.m_sides) {
            ASSERT_EQ(side.m_uv.size(), line.m_points.size());
            for (const QmgVector2d& uv : side.m_uv) {
              EXPECT_TRUE(std::isfinite(uv.m_dX) && std::isfinite(uv.m_dY));
            }
          }
          // The kept points, in order, are the shared polyline's points.
          std::vector<uint32_t> matched;
          for (size_t k = 0; k < line.m_points.size(); ++k) {
            if (line.m_newPoint[k] != 0) continue;
            const auto to = boundary->m_points.find(line.m_points[k]);
            ASSERT_NE(to, boundary->m_points.end());
            matched.push_back(to->second);
          }
          shared.insert(edge->m_points.begin(), edge->m_points.end());
          ASSERT_FALSE(matched.empty());
          EXPECT_EQ(matched.front(), edge->m_points.front());
          EXPECT_EQ(matched.back(), edge->m_points.back());
          size_t at = 0;
          for (const uint32_t p : matched) {
            while (at < edge->m_points.size() && edge->m_points[at] != p) ++at;
            EXPECT_LT(at, edge->m_points.size()) << "point " << p << " out of the polyline's order";
          }
        }
        // A seam's points stand twice on the face (once per side), each
        // matched to the one shared point.
        for (const auto& [local, to] : boundary->m_points) EXPECT_EQ(shared.count(to), 1u) << local;
      }
      // The faces the standard tessellator meshes by their boundary alone
      // are re-triangulated: some face hands its boundary back.
      EXPECT_GT(handedBack, 0u);
    }
}

}  // namespace

// The quadtree tessellation of spherical caps whose pole lies inside the
// face: one loop, a circle once round u, no seam edge and no pole loop (the
// body as it stands, not cut along its seam). The face is closed along its
// seam and its pole, so each cap is meshed over its whole area, facing out,
// and two caps close up along their circle. The run meshes the caps
// converted to NURBS (a rational sphere, its parameters uneven in u), on
// which the quad tree's cells end at uneven rows above the pole: the band
// there was once clipped into slivers whose last ear spanned more than half
// a turn round the pole and faced into the sphere. With them the two
// halves of a torus between its top and bottom circles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "QuadTreeTestSupport.h"
#include "kernel/tessellation/PoleCapSamples.h"
#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "representation/QmBrepModel.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellation.h"

namespace {


TEST(QuadTreePoleCaps, CapsAreMeshedWholeAndCloseUp) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const double kPi = 3.14159265358979323846;
  const std::vector<SphereZoneRow>& rows = SphereCapRows();
  for (const SphereZoneRow& row : rows)
    for (const double chord : {0.0, 0.02, 0.005}) {
      SCOPED_TRACE(std::string(row.m_sName) + (chord == 0.0 ? " at the default request" : " at chord " + std::to_string(chord)));
      QmCstPtr<QmBrepData> body(MakeSphereZones(row.m_aLatitudes, row.m_aKeep));
      ASSERT_TRUE(body);
      const auto& [model, request, status, printed] = quadtest::RunQuadTree(*body, chord);
      ASSERT_TRUE(model);
      // The fan round the pole, whose triangles span most of a turn of u,
      // is held to the chord height like the rest: every request is met.
      ASSERT_EQ(status, 0u) << printed;
      auto* tess = dynamic_cast<Qm3DTessData*>(model->GetTessellation());
      ASSERT_NE(tess, nullptr);
      // The height the run worked to: the request's, or the body's diagonal
      // over 600.
      double height = chord;
      if (height == 0.0) {
        QmgBox box;
        BrepTessellators().geometricBox(*body, box, false);
        height = std::sqrt((box.m_max - box.m_min).SquaredLength()) / 600.0;
      }
      const std::vector<quadtest::MeshTriangle> triangles = quadtest::ReadTriangles(*tess);
      std::vector<size_t> perFace(body->CountFaces(), 0);
      double flat = 0.0;
      size_t degenerate = 0, inverted = 0;
      for (const quadtest::MeshTriangle& t : triangles) {
        if (t.face < perFace.size()) ++perFace[t.face];
        const QmgVector3d n = (t.corner[1] - t.corner[0]).Cross(t.corner[2] - t.corner[0]);
        const double twice = std::sqrt(n.SquaredLength());
        flat += 0.5 * twice;
        if (t.points[0] == t.points[1] || t.points[1] == t.points[2] || t.points[0] == t.points[2] || !(twice > 1e-12)) {
          ++degenerate;
          continue;
        }
        // Facing out of the sphere.
        if (!(n.Dot(t.corner[0] + t.corner[1] + t.corner[2]) > 0.0)) ++inverted;
      }
      for (size_t f = 0; f < perFace.size(); ++f) EXPECT_GT(perFace[f], 0u) << "face " << f;
      EXPECT_EQ(degenerate, 0u);
      EXPECT_EQ(inverted, 0u);
      if (body->IsClosed()) {
        EXPECT_EQ(quadtest::UnpairedEdges(triangles), 0u) << "edges not shared by two opposite triangles";
      }
      const double largest = quadtest::MeasureDeviation(*tess, *body, 1.0);
      EXPECT_LE(largest, 1.01 * height);
      // The zones' area: the inscribed mesh never has more, and misses at
      // most what the loops' polygons and the sag of the triangles cut off.
      double area = 0.0;
      const size_t cuts = row.m_aLatitudes.size();
      for (size_t z = 0; z <= cuts; ++z) {
        const double top = z == 0 ? 90.0 : row.m_aLatitudes[z - 1], bottom = z == cuts ? -90.0 : row.m_aLatitudes[z];
        if (row.m_aKeep[z]) area += 2.0 * kPi * (std::sin(top * kPi / 180.0) - std::sin(bottom * kPi / 180.0));
      }
      EXPECT_LE(flat, area * (1.0 + 1e-6));
      EXPECT_GE(flat, area * 0.96);
    }
}

// The cone round its apex, alone or closed by its base (first or second
// in the shell). Its loop (the circle, the seam and the apex row) runs on
// the tree's box, so the cells' points along it lie on the loop: the band's
// enforced segments go to cell points inside it, not along the loop (which
// once folded the band onto itself and failed it: the face was refused).
// Every face is meshed within the chord height, facing out, the lateral
// area (pi sqrt 2) covered, the closed body closed by the mesh.
TEST(QuadTreePoleCaps, AConeRoundItsApexIsMeshedWithinTheChordAndFacingOut) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const double kPi = 3.14159265358979323846;
  struct Case {
    const char* name;
    bool withBase, baseFirst;
    uint32_t cone;  // the cone's face position
  };
  const Case cases[] = {{"cone alone", false, false, 0}, {"cone, then its base", true, false, 0},
                        {"base, then the cone", true, true, 1}};
  for (const Case& c : cases)
    for (const double chord : {0.0, 0.02, 0.005}) {
      SCOPED_TRACE(std::string(c.name) + (chord == 0.0 ? " at the default request" : " at chord " + std::to_string(chord)));
      QmCstPtr<QmBrepData> body(MakeConeCap(c.withBase, c.baseFirst));
      ASSERT_TRUE(body);
      const auto& [model, request, status, printed] = quadtest::RunQuadTree(*body, chord);
      ASSERT_TRUE(model);
      EXPECT_EQ(status, 0u) << printed;
      auto* tess = dynamic_cast<Qm3DTessData*>(model->GetTessellation());
      ASSERT_NE(tess, nullptr);
      double height = chord;
      if (height == 0.0) {
        QmgBox box;
        BrepTessellators().geometricBox(*body, box, false);
        height = std::sqrt((box.m_max - box.m_min).SquaredLength()) / 600.0;
      }
      const std::vector<quadtest::MeshTriangle> triangles = quadtest::ReadTriangles(*tess);
      double coneArea = 0.0;
      size_t coneTriangles = 0, discTriangles = 0, degenerate = 0, inverted = 0;
      for (const quadtest::MeshTriangle& t : triangles) {
        const QmgVector3d n = (t.corner[1] - t.corner[0]).Cross(t.corner[2] - t.corner[0]);
        const double twice = std::sqrt(n.SquaredLength());
        if (!(twice > 1e-12)) {
          ++degenerate;
          continue;
        }
        const QmgVector3d centre = t.corner[0] + t.corner[1] + t.corner[2];
        if (t.face == c.cone) {
          ++coneTriangles;
          coneArea += 0.5 * twice;
          // Away from the axis and down.
          if (!(n.m_dX * centre.m_dX + n.m_dY * centre.m_dY > 0.0 && n.m_dZ < 0.0)) ++inverted;
        } else {
          ++discTriangles;
          EXPECT_NEAR(t.corner[0].m_dZ, 0.0, 1e-6);
          if (!(n.m_dZ > 0.0)) ++inverted;
        }
      }
      EXPECT_GT(coneTriangles, 0u);
      EXPECT_EQ(discTriangles > 0, c.withBase);
      EXPECT_EQ(degenerate, 0u);
      EXPECT_EQ(inverted, 0u);
      // The inscribed mesh never covers more, and misses at most what the
      // sag of its triangles cuts off.
      EXPECT_LE(coneArea, kPi * std::sqrt(2.0) * (1.0 + 1e-6));
      EXPECT_GE(coneArea, kPi * std::sqrt(2.0) * 0.96);
      if (c.withBase) {
        EXPECT_EQ(quadtest::UnpairedEdges(triangles), 0u) << "edges not shared by two opposite triangles";
      }
      EXPECT_LE(quadtest::MeasureDeviation(*tess, *body, 1.0), 1.01 * height);
    }
}


// The torus cut along its top and bottom circles: each half a band between
// two loops once round the axis, the outer half also across the seam of
// the tube's direction, where the conversion once kept the inner half's
// part of the surface for it and the tree covered the part it leaves out
// (the face was left out). Each half is meshed whole, on the torus, and
// the mesh's area comes close to the half's; both meet the request (along
// the outer half's loops band triangles once reached far round the axis
// and folded over).
TEST(QuadTreePoleCaps, TorusHalvesBetweenLoopsRoundTheAxisAreMeshedWhole) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const double kPi = 3.14159265358979323846;
  // Areas of the halves: 2 pi r (pi R -+ 2 r) with R = 3, r = 1.
  const double innerArea = 2.0 * kPi * (kPi * 3.0 - 2.0), outerArea = 2.0 * kPi * (kPi * 3.0 + 2.0);
  struct Row {
    const char* name;
    bool inner, outer;
  };
  const Row rows[] = {{"inner half", true, false}, {"outer half", false, true}, {"both halves", true, true}};
  for (const Row& row : rows)
    for (const double chord : {0.0, 0.02}) {
      SCOPED_TRACE(std::string(row.name) + (chord == 0.0 ? " at the default request" : " at chord " + std::to_string(chord)));
      QmCstPtr<QmBrepData> body(MakeTorusHalves(row.inner, row.outer));
      ASSERT_TRUE(body);
      const auto& [model, request, status, printed] = quadtest::RunQuadTree(*body, chord);
      ASSERT_TRUE(model);
      EXPECT_EQ(status, 0u) << printed;
      EXPECT_EQ(printed.find("Face in error"), std::string::npos) << printed;
      auto* tess = dynamic_cast<Qm3DTessData*>(model->GetTessellation());
      ASSERT_NE(tess, nullptr);
      double height = chord;
      if (height == 0.0) {
        QmgBox box;
        BrepTessellators().geometricBox(*body, box, false);
        height = std::sqrt((box.m_max - box.m_min).SquaredLength()) / 600.0;
      }
      const std::vector<quadtest::MeshTriangle> triangles = quadtest::ReadTriangles(*tess);
      std::vector<size_t> perFace(body->CountFaces(), 0);
      double flat = 0.0;
      size_t inward = 0;
      double offTorus = 0.0;
      for (const quadtest::MeshTriangle& t : triangles) {
        if (t.face < perFace.size()) ++perFace[t.face];
        const QmgVector3d n = (t.corner[1] - t.corner[0]).Cross(t.corner[2] - t.corner[0]);
        flat += 0.5 * std::sqrt(n.SquaredLength());
        // Out of the tube: away from the tube's centre circle of radius 3.
        const QmgVector3d c = (t.corner[0] + t.corner[1] + t.corner[2]) * (1.0 / 3.0);
        const double rho = std::sqrt(c.m_dX * c.m_dX + c.m_dY * c.m_dY);
        const QmgVector3d centre(3.0 * c.m_dX / rho, 3.0 * c.m_dY / rho, 0.0);
        if (!(n.Dot(c - centre) > 0.0)) ++inward;
        for (const QmgVector3d& p : t.corner) {
          const double r = std::sqrt(p.m_dX * p.m_dX + p.m_dY * p.m_dY) - 3.0;
          offTorus = std::max(offTorus, std::fabs(std::sqrt(r * r + p.m_dZ * p.m_dZ) - 1.0));
        }
      }
      EXPECT_LT(offTorus, 1e-6);
      for (size_t f = 0; f < perFace.size(); ++f) EXPECT_GT(perFace[f], 0u) << "face " << f;
      const double area = (row.inner ? innerArea : 0.0) + (row.outer ? outerArea : 0.0);
      EXPECT_NEAR(flat, area, 0.01 * area);
      EXPECT_EQ(inward, 0u);
      EXPECT_LE(quadtest::MeasureDeviation(*tess, *body, 1.0), 1.01 * height);
      EXPECT_LE(flat, area * (1.0 + 1e-6));
    }
}

}  // namespace

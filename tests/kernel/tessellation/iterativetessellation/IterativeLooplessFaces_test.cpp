// Faces without loops, bounded by their surface's domain: the corpus's
// bicubic Bezier patches and its ruled annuli (closed round v, without
// being periodic). By point insertion and on the grid, each face is meshed
// within the chord height, its sides included, facing its side of the
// surface, and a mesh edge is used once only along a side of the domain
// that is the face's boundary, never along the seam where the domain
// closes.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../tessellationi/TessellatorTestSupport.h"
#include "IterativeTessTestSupport.h"
#include "qmkgeom/QmgArray.h"

namespace {

// Whether the 3D point lies on a side of the face's domain across one of
// the given directions (bit 0: the u sides, bit 1: the v sides).
bool OnSide(const QmgSurface& surface, const QmgVector3d& p, unsigned sides) {
  const QmgDomain d = surface.GetDomain();
  QmgArray<QmgSurfacePointResult> all;
  const double tolerance = 1e-9;
  if (surface.ProjectPointAll(p, &tolerance, &all) != 0) return false;
  for (uint32_t i = 0; i < all.Count(); ++i) {
    if (all[i].m_dDistance > 1e-5) continue;
    const double u = all[i].m_dU, v = all[i].m_dV;
    const double eu = 1e-6 * (d.m_max.m_dX - d.m_min.m_dX), ev = 1e-6 * (d.m_max.m_dY - d.m_min.m_dY);
    if ((sides & 1) != 0 && (std::fabs(u - d.m_min.m_dX) <= eu || std::fabs(u - d.m_max.m_dX) <= eu)) return true;
    if ((sides & 2) != 0 && (std::fabs(v - d.m_min.m_dY) <= ev || std::fabs(v - d.m_max.m_dY) <= ev)) return true;
  }
  return false;
}

TEST(IterativeLooplessFaces, AreMeshedWithinTheChordSidesIncludedAndCloseAcrossTheirSeam) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  struct Row {
    const char* body;
    unsigned boundarySides;  // the domain sides that bound the face (bit 0 u, bit 1 v)
  };
  // The patches' sides are cubics, the first of them waving once each way
  // (its middle on its chord); the annuli close round v, so their v sides
  // are one seam.
  const Row rows[] = {{"patch_bezier_plain.prc #0", 3},
                      {"patch_bezier_compressed.prc #0", 3},
                      {"cylinder_disk.prc #1", 1},
                      {"supp_surfaces.prc #5", 1}};
  struct Request {
    double divisor;  // chord height = diagonal / divisor
    double angle;
  };
  const Request requests[] = {{600.0, 40.0}, {2400.0, 10.0}};
  for (const Row& row : rows) {
    QmBrepData* body = nullptr;
    for (const tesstest::NamedBody& b : corpus.m_aBodies)
      if (b.m_sName == row.body) body = b.m_pBody.Get();
    ASSERT_NE(body, nullptr) << row.body;
    ASSERT_EQ(body->CountFaces(), 1u) << row.body;
    QmTArray<QmFace*> faces;
    body->GetFaces(faces, nullptr);
    ASSERT_EQ(faces[0]->GetNumberOfLoops(), 0u) << row.body;
    for (const uint32_t flags : {0x80u, 0x1000u})
      for (const Request& q : requests) {
        const std::string name = std::string(row.body) + " flags " + std::to_string(flags) + " chord diagonal / " +
                                 std::to_string(q.divisor);
        const itertest::Run r = itertest::Tessellate(*body, itertest::BodyDiagonal(*body) / q.divisor, q.angle, flags);
        // The grid refines down to the body's tolerance at the finest: the
        // compressed patch's (its quantisation step) exceeds the finer
        // request's chord height. A mesh that then strays beyond the chord
        // height is kept but answered as short of the request.
        const itertest::Measures m = itertest::Measure(r);
        const bool raised = flags == 0x1000u && body->GetTolerance() > r.chord / 1.1;
        const double limit = std::max(r.chord, raised ? body->GetTolerance() : 0.0);
        if (!raised || m.worstDistance <= r.chord * 1.001 + 1e-6)
          EXPECT_EQ(r.status, 0u) << name;
        else
          EXPECT_EQ(r.status, kIterativeBodyShortOfChord) << name << ", largest distance " << m.worstDistance;
        EXPECT_EQ(r.faceStatus[0], 0u) << name;
        EXPECT_GT(m.triangles, 0u) << name;
        EXPECT_EQ(m.degenerate, 0u) << name;
        EXPECT_EQ(m.inverted, 0u) << name;
        EXPECT_LE(m.worstDistance, limit * 1.001 + 1e-6) << name;
        // Edges used once: along the face's boundary sides only.
        const auto edges = itertest::DirectedEdges(r);
        int inside = 0;
        for (const auto& [e, count] : edges) {
          const auto back = edges.find({e.second, e.first});
          if (count == 1 && back == edges.end() &&
              OnSide(*faces[0]->GetSurface(), r.Point(e.first), row.boundarySides) &&
              OnSide(*faces[0]->GetSurface(), r.Point(e.second), row.boundarySides))
            continue;
          if (count != 1 || back == edges.end() || back->second != 1) ++inside;
        }
        EXPECT_EQ(inside, 0) << name << ": mesh edges used once away from the face's boundary";
      }
  }
}

}  // namespace

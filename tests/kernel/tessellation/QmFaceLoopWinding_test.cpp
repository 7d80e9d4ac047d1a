// Whether a face record's loops take its triangulation across the seam of a
// closed direction: bands, caps round a pole, the outer half of a torus
// between two loops, patches that stay away from the seam.
#include "tessellation/QmFaceLoopWinding.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

namespace {

// A loop in the surface's parameters, each point a share of the domain's
// width in u and v; kept: the direction byte (the face keeps the loop as
// it runs).
struct Loop {
  std::vector<std::pair<double, double>> shares;
  bool kept = true;
};

// A loop round u at the share v of the domain, u increasing or (back)
// decreasing, its last point a whole period on from its first.
Loop RoundU(double v, bool back) {
  Loop loop;
  for (int k = 0; k <= 8; ++k) loop.shares.emplace_back((back ? 8 - k : k) / 8.0, v);
  return loop;
}

// A rectangle well inside the domain.
Loop Patch() { return Loop{{{0.3, 0.3}, {0.6, 0.3}, {0.6, 0.6}, {0.3, 0.6}, {0.3, 0.3}}, true}; }

QmCstPtr<QmSolidFaceTessData> FaceOf(const QmgSurface& surface, const std::vector<Loop>& loops) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
  const QmgDomain d = surface.GetDomain();
  for (const Loop& loop : loops) {
    QmCstPtr<QmStripe> stripe(new QmStripe);
    for (const auto& [su, sv] : loop.shares) {
      const double u = d.m_min.m_dX + su * (d.m_max.m_dX - d.m_min.m_dX);
      const double v = d.m_min.m_dY + sv * (d.m_max.m_dY - d.m_min.m_dY);
      QmgVector3d p;
      EXPECT_EQ(surface.Evaluate(QmgVector2d(u, v), &p), 0u);
      stripe->m_aIndexes.Append(static_cast<int>(pool->AddPoint(p)));
      stripe->m_aParameters.Append(u);
      stripe->m_aParameters.Append(v);
    }
    QmCstPtr<QmArrayOfStripes> stripes(new QmArrayOfStripes);
    stripes->Add(stripe.Get());
    face->AddLoop(stripes.Get());
    face->m_aLoopFlags.Append(loop.kept ? 1 : 0);
  }
  return face;
}

TEST(QmFaceLoopWinding, AFaceGoesRoundASeamWhereItsLoopsTakeItAcross) {
  QmgCountedPtr<QmgSurface> torus, sphere;
  ASSERT_EQ(QmgTorus::Create(QmgAxis2Placement(), 3.0, 1.0, &torus), 0u);
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 2.0, &sphere), 0u);
  struct Case {
    const char* name;
    const QmgSurface* surface;
    std::vector<Loop> loops;
    bool closed[2];
    bool roundU, roundV;  // FaceGoesRoundSeam along u and along v
    bool spansV;          // FaceSpansSeamBetweenLoops along v
  };
  const Case cases[] = {
      // The face keeps the band between its loops: round u only.
      {"a band between two loops round the torus", torus.Get(), {RoundU(0.3, false), RoundU(0.6, true)},
       {true, true}, true, false, false},
      // The lowest loop keeps the face below it: the rest of the torus,
      // across the seam of v.
      {"the torus less that band", torus.Get(), {RoundU(0.3, true), RoundU(0.6, false)}, {true, true}, true, true,
       true},
      {"the band on a torus told open along u", torus.Get(), {RoundU(0.3, false), RoundU(0.6, true)},
       {false, true}, false, false, false},
      // One loop round u bounds nothing on a torus (no pole to go round).
      {"one loop round the torus", torus.Get(), {RoundU(0.3, false)}, {true, true}, false, false, false},
      {"a patch on the torus", torus.Get(), {Patch()}, {true, true}, false, false, false},
      // One loop round u on a sphere, away from its poles: a cap.
      {"a cap of the sphere", sphere.Get(), {RoundU(0.8, false)}, {true, false}, true, false, false},
      {"a patch on the sphere", sphere.Get(), {Patch()}, {true, false}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmSolidFaceTessData> face = FaceOf(*c.surface, c.loops);
    EXPECT_EQ(FaceGoesRoundSeam(*face, *c.surface, 0, c.closed[0], 1e-6), c.roundU);
    EXPECT_EQ(FaceGoesRoundSeam(*face, *c.surface, 1, c.closed[1], 1e-6), c.roundV);
    if (c.closed[0] && c.closed[1]) {
      EXPECT_EQ(FaceSpansSeamBetweenLoops(*face, *c.surface, 1, 1e-6), c.spansV);
    }
  }
}

}  // namespace

// The facing of a mesh triangle against its surface, judged by the normal
// at its parameter centroid: from the surface, or from partials a caller
// holds already (the face run's kept places), with the same answers.
#include "tessellation/delaunay2/DelaunayTriangleFacing.h"

#include <gtest/gtest.h>

#include "../FoldedPatchSample.h"
#include "qmkgeom/QmgSurface.h"

using namespace qmdelaunay;

namespace {

enum class Facing { Along, Against, Neither };

}  // namespace

TEST(DelaunayTriangleFacing, ThePartialsFormAnswersAsTheSurfaceDoes) {
  const QmgCountedPtr<QmgBSplineSurface> surface = tesstest::FoldedPatch();
  ASSERT_TRUE(surface);
  struct Case {
    const char* what;
    double uv[3][2];  // the surface's own parameters
    Facing expected;
  };
  const Case cases[] = {
      {"counterclockwise before the fold", {{0.1, 0.1}, {0.4, 0.1}, {0.1, 0.5}}, Facing::Along},
      {"clockwise before the fold", {{0.1, 0.1}, {0.1, 0.5}, {0.4, 0.1}}, Facing::Against},
      {"across the fold, its centroid before it", {{0.75, 0.0}, {1.0, 0.0}, {0.75, 0.3}}, Facing::Against},
      {"beyond the fold", {{0.9, 0.1}, {1.0, 0.1}, {0.9, 0.4}}, Facing::Along},
      {"no area", {{0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}}, Facing::Neither},
  };
  // The mesh's plane scaled apart in u and v: the centroid is taken back
  // to the surface's parameters on both forms.
  for (const double scale : {1.0, 2.5, 0.25}) {
    DelaunayMesh mesh;
    mesh.stScaleU = scale;
    mesh.stScaleV = 1.0 / scale;
    const ScaledPartialsAt partialsAt = [&](const double uv[2], QmgVector3d d[4]) {
      return surface->EvaluateDerivativesAt(QmgVector2d(uv[0] / mesh.stScaleU, uv[1] / mesh.stScaleV), 1, nullptr, 0,
                                            d) == 0;
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      DelaunayVertex corners[3];
      double scaled[3][2];
      for (int k = 0; k < 3; ++k) {
        QmgVector3d p;
        ASSERT_EQ(surface->Evaluate(QmgVector2d(c.uv[k][0], c.uv[k][1]), &p), 0u);
        corners[k].x = p.m_dX;
        corners[k].y = p.m_dY;
        corners[k].z = p.m_dZ;
        scaled[k][0] = c.uv[k][0] * mesh.stScaleU;
        scaled[k][1] = c.uv[k][1] * mesh.stScaleV;
      }
      const DelaunayVertex* const c3[3] = {&corners[0], &corners[1], &corners[2]};
      const bool bySurface = TriangleFacesAgainstSurface(*surface, mesh, c3, scaled);
      const bool byPartials = TriangleFacesAgainstSurface(*surface, mesh, c3, scaled, partialsAt);
      EXPECT_EQ(bySurface, byPartials);
      EXPECT_EQ(bySurface, c.expected == Facing::Against);
      // Partials that cannot be had say nothing, as a surface without a
      // normal there does.
      const ScaledPartialsAt none = [](const double*, QmgVector3d*) { return false; };
      EXPECT_FALSE(TriangleFacesAgainstSurface(*surface, mesh, c3, scaled, none));
    }
  }
}

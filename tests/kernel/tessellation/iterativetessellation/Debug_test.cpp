/*
 * Prints, without asserting anything, the triangles of a sample torus's first face whose centroids
 * lie farther from the surface than the requested chord height.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "../tessellationi/TessellatorTestSupport.h"
#include "IterativeTessTestSupport.h"
TEST(IterDebug, Sphere) {
  QmCstPtr<QmBrepData> b(CreateSampleTorus());
  const double chord = itertest::BodyDiagonal(*b) / 100.0;
  auto r = itertest::Tessellate(*b, chord, 40.0);
  // The face mesh and the surface below must share index 0, or distances are measured against the
  // wrong surface.
  const QmSolidFaceTessData* face = r.Face(0);
  const QmgSurface& s = *r.bodyFaces[0]->GetSurface();
  printf("tris %u chord %g\n", face->m_aTriangles.GetCount(), chord);
  int shown = 0;
  for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t) {
    const QmFaceTriangle& tri = face->m_aTriangles[t];
    QmgVector3d P[3];
    // m_uiPoint is an offset into flat coordinates, three per point, hence the division by 3 when
    // printing.
    for (int k = 0; k < 3; ++k) P[k] = r.Point(tri.m_aVertices[k].m_uiPoint);
    const QmgVector3d c = (P[0] + P[1] + P[2]) * (1.0 / 3.0);
    double d = itertest::SurfaceDistance(s, c);
    QmgVector3d n = (P[1] - P[0]).Cross(P[2] - P[0]);
    n = n * (1.0 / std::sqrt(n.SquaredLength()));
    QmgVector3d cn = n;
    double ang = std::acos(std::fabs(n.Dot(cn))) * 57.3;
    // The counter advances only for triangles over the chord, so at most eight get printed.
    if ((d > chord) && shown++ < 8)
      printf("d %g ang %g : (%g %g %g) (%g %g %g) (%g %g %g) idx %u %u %u\n", d, ang, P[0].m_dX, P[0].m_dY, P[0].m_dZ,
             P[1].m_dX, P[1].m_dY, P[1].m_dZ, P[2].m_dX, P[2].m_dY, P[2].m_dZ, tri.m_aVertices[0].m_uiPoint/3,
             tri.m_aVertices[1].m_uiPoint/3, tri.m_aVertices[2].m_uiPoint/3);
  }
}

// A whole torus less one or two circular holes (edges on curves of the
// surface): the face's record is framed by the domain rectangle with the
// holes inside. The display iso lines stop at the holes: no point of them
// lies inside a hole.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"
#include "tessellation/tessinside/QmFaceIsoLines.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

struct Hole {
  double u, v, radius;  // in the surface's parameters (degrees)
};

// The torus of radii 3 and 1 as one face whose loops are the holes, each
// one edge on the image of its UV circle, clockwise in the parameters.
QmBrepData* TorusWithHoles(const QmgCountedPtr<QmgSurface>& torus, const std::vector<Hole>& holes) {
  QmCstPtr<QmFace> face(new QmFace(torus.Get(), 1, -1, QmgDomain(), 0.0));
  for (const Hole& h : holes) {
    QmgCountedPtr<QmgCurve> uv;
    EXPECT_EQ(QmKGeomCreateCircleCurve(SampleFrame(QmgVector3d(h.u, h.v, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, -1, 0)),
                                       h.radius, &uv, 0.0, 360.0, 2),
              0u);
    QmgCountedPtr<QmgCurve> image;
    EXPECT_EQ(QmgCurveOnSurface::Create(torus.Get(), uv.Get(), &image), 0u);
    QmgVector3d start;
    EXPECT_EQ(torus->Evaluate(QmgVector2d(h.u + h.radius, h.v), &start), 0u);
    QmCstPtr<QmVertex> vertex(new QmUniqueVertex(start, 0.0));
    QmCstPtr<QmEdge> edge(new QmEdge(vertex.Get(), vertex.Get(), image.Get(), QmgInterval(), 0.0));
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, uv.Get(), 1, edge.Get()));
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    loop->AddCoEdge(coEdge.Get());
    face->AddLoop(loop);
  }
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, 1);
  return CreateSampleBodyFromShell(*shell);
}

TEST(FramedFaceHoles, HolesOfAFaceFramedByItsDomainAreOutsideIt) {
  QmgCountedPtr<QmgSurface> torus;
  ASSERT_EQ(QmgTorus::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 3.0, 1.0,
                             &torus),
            0u);
  const std::vector<std::vector<Hole>> cases = {{{180, 180, 40}}, {{90, 90, 30}, {260, 250, 30}}};
  uint32_t savedV = 0, savedU = 0;
  GetIsoLineCounts(savedV, savedU);
  SetIsoLineCounts(6, 6);
  for (const std::vector<Hole>& holes : cases) {
    SCOPED_TRACE(holes.size());
    QmCstPtr<QmBrepData> body(TorusWithHoles(torus, holes));
    ASSERT_TRUE(body);
    QmGraphicParameters request;
    request.m_dChordHeight = 0.01;
    request.m_dAngle = 20;
    request.m_uiFlags |= 0x2;
    QmArrayOfTessData result;
    ComputeBrepTessellation(*body, request, result);
    ASSERT_EQ(result.GetCount(), 1u);
    const auto* face = static_cast<const QmSolidFaceTessData*>(result.GetAt(0));
    ASSERT_NE(face, nullptr);
    uint32_t points = 0, inHoles = 0;
    for (const auto* sets : {&face->m_aIsoULines, &face->m_aIsoVLines})
      for (uint32_t k = 0; k < sets->m_uiCount; ++k) {
        const QmArrayOfStripes& set = *sets->m_pData[k];
        for (uint32_t s = 0; s < set.GetCount(); ++s) {
          const QmTArray<double>& uv = set.GetStripe(s).m_aParameters;
          for (uint32_t i = 0; i + 1 < uv.GetCount(); i += 2, ++points)
            for (const Hole& h : holes)
              if (std::hypot(uv[i] - h.u, uv[i + 1] - h.v) < 0.98 * h.radius) ++inHoles;
        }
      }
    EXPECT_GT(points, 100u);
    EXPECT_EQ(inHoles, 0u);
  }
  SetIsoLineCounts(savedV, savedU);
}

}  // namespace

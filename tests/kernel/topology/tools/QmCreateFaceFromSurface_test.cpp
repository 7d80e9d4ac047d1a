// Faces and bodies bounded by the rectangle of a surface's domain: the
// sides kept, the seam edges shared, the vertices, the kernel's checks and
// the area of the domain; a face's own domain taken as a period of a
// closed surface, refused on an open one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmCreateFaceFromSurface.h"

namespace {

QmgCountedPtr<QmgSurface> Bounded(QmgCountedPtr<QmgSurface> surface, const QmgDomain* domain) {
  if (domain != nullptr) {
    EXPECT_EQ(0u, surface->SetDomain(*domain));
  }
  return surface;
}

struct SurfaceCase {
  const char* name;
  std::function<QmgCountedPtr<QmgSurface>()> make;
  uint32_t coEdges, edges, vertices;
  // Bits by position in the loop: co-edges on a seam edge, and those that
  // use it the other way.
  uint32_t seams, reversed;
  double area;
};

const SurfaceCase kCases[] = {
    {"Plane",
     [] {
       QmgCountedPtr<QmgSurface> s;
       EXPECT_EQ(0u, QmgPlane::Create(QmgAxis2Placement(), &s));
       const QmgDomain d(0, 0, 1, 2);
       return Bounded(s, &d);
     },
     4, 4, 4, 0, 0, 2.0},
    {"Cylinder",
     [] {
       QmgCountedPtr<QmgSurface> s;
       EXPECT_EQ(0u, QmgCylinder::Create(QmgAxis2Placement(), 1.0, &s));
       QmgDomain d = s->GetDomain();
       d.m_min.m_dY = 0;
       d.m_max.m_dY = 2;
       return Bounded(s, &d);
     },
     4, 3, 2, 0b1010, 0b1000, 4 * M_PI},
    {"Sphere",
     [] {
       QmgCountedPtr<QmgSurface> s;
       EXPECT_EQ(0u, QmgSphere::Create(QmgAxis2Placement(), 1.0, &s));
       return s;
     },
     2, 1, 2, 0b11, 0b10, 4 * M_PI},
    {"Torus",
     [] {
       QmgCountedPtr<QmgSurface> s;
       EXPECT_EQ(0u, QmgTorus::Create(QmgAxis2Placement(), 3.0, 1.0, &s));
       return s;
     },
     4, 2, 1, 0b1111, 0b1100, 12 * M_PI * M_PI},
};

void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }

class FaceFromSurface : public testing::TestWithParam<SurfaceCase> {};

TEST_P(FaceFromSurface, BodyPassesTheChecksWithTheDomainsArea) {
  const SurfaceCase& c = GetParam();
  QmgCountedPtr<QmgSurface> surface = c.make();
  QmBrepData* made = nullptr;
  ASSERT_EQ(0u, QmBrepDataTools::CreateBrepDataFromSurface(*surface, 1e-6, &made, 1));
  ASSERT_NE(nullptr, made);
  QmCstPtr<QmBrepData> body(made);
  EXPECT_EQ(1e-6, body->GetTopoContext()->GetTolerance());
  QmTArray<QmFace*> faces;
  ASSERT_EQ(0u, body->GetFaces(faces, nullptr));
  ASSERT_EQ(1u, faces.GetCount());
  QmFace& face = *faces[0];
  ASSERT_EQ(1u, face.GetNumberOfLoops());
  const QmLoop& loop = *face.GetLoop(0);
  ASSERT_EQ(c.coEdges, loop.GetCoEdgeCount());
  QmCountedPtrArray<QmEdge> edges;
  body->GetTopoContext()->CollectEdges(edges, body.Get(), nullptr);
  EXPECT_EQ(c.edges, edges.GetCount());
  QmCountedPtrArray<QmVertex> vertices;
  body->GetTopoContext()->CollectVertices(vertices, body.Get(), nullptr);
  EXPECT_EQ(c.vertices, vertices.GetCount());
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    const QmCoEdge* coEdge = loop.GetCoEdge(i);
    const bool seam = (c.seams >> i & 1) != 0;
    EXPECT_EQ(seam, (coEdge->GetNextNeighbour() != nullptr && coEdge->GetNextNeighbour() != coEdge)) << i;
    EXPECT_EQ((c.reversed >> i & 1) != 0 ? 0 : 1, coEdge->GetOrientation()) << i;
  }
  QmConsistencyReport report;
  EXPECT_EQ(0u, body->CheckConsistency(0, &report)) << c.name;
  EXPECT_EQ(0u, report.GetCount()) << c.name;
  double area = 0.0;
  ASSERT_EQ(0u, face.ComputeArea(*body->GetTopoContext(), area));
  // The area comes from a tessellation of the face.
  EXPECT_NEAR(c.area, area, 3e-3 * c.area) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Surfaces, FaceFromSurface, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SurfaceCase>& info) { return info.param.name; });

// Without vertices the edges have none; the plane's corners come with them.
TEST(FaceFromSurfaceVertices, PlaneCornersOnlyWhenAsked) {
  QmgCountedPtr<QmgSurface> plane = kCases[0].make();
  for (uint8_t withVertices : {0, 1}) {
    QmFace* made = nullptr;
    ASSERT_EQ(0u, QmBrepDataTools::CreateFaceFromSurface(*plane, 1e-6, &made, withVertices));
    QmCstPtr<QmFace> face(made);
    const QmLoop& loop = *face->GetLoop(0);
    const QmgVector3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
      const QmEdge* edge = loop.GetCoEdge(i)->GetEdge();
      ASSERT_EQ(withVertices != 0, edge->GetStartVertex() != nullptr);
      if (withVertices == 0) continue;
      QmgVector3d p;
      edge->GetStartVertex()->GetPoint(p);
      EXPECT_NEAR(0.0, std::sqrt((p - corners[i]).SquaredLength()), 1e-12) << i;
      EXPECT_EQ(edge->GetEndVertex(), loop.GetCoEdge((i + 1) % 4)->GetEdge()->GetStartVertex());
    }
  }
}

// A given face keeps its surface and its own domain when that is a period
// of a closed surface; on an open surface a domain outside the surface's
// is refused and the face gets no loop.
TEST(FaceFromSurfaceVertices, GivenFaceDomainShiftedByAPeriod) {
  QmgCountedPtr<QmgSurface> cylinder = kCases[1].make();
  const QmgDomain d = cylinder->GetDomain();
  const double period = d.m_max.m_dX - d.m_min.m_dX;
  QmCstPtr<QmFace> face(new QmFace(cylinder.Get(), 1, 0,
                                   QmgDomain(d.m_min.m_dX + period, 0, d.m_max.m_dX + period, 2), 0.0));
  QmFace* given = face.Get();
  ASSERT_EQ(0u, QmBrepDataTools::CreateFaceFromSurface(*cylinder, 1e-6, &given, 1));
  EXPECT_EQ(face.Get(), given);
  EXPECT_EQ(cylinder.Get(), face->GetSurface());
  ASSERT_EQ(1u, face->GetNumberOfLoops());
  QmgVector2d start;
  ASSERT_EQ(0u, face->GetLoop(0)->GetCoEdge(0)->GetUVStartPoint(start));
  EXPECT_DOUBLE_EQ(d.m_min.m_dX + period, start.m_dX);
  // The seam is still shared: three edges.
  EXPECT_EQ(face->GetLoop(0)->GetCoEdge(1)->GetEdge(), face->GetLoop(0)->GetCoEdge(3)->GetEdge());

  QmgCountedPtr<QmgSurface> plane = kCases[0].make();
  QmCstPtr<QmFace> off(new QmFace(plane.Get(), 1, 0, QmgDomain(5, 0, 6, 2), 0.0));
  QmFace* offPointer = off.Get();
  EXPECT_EQ(20u, QmBrepDataTools::CreateFaceFromSurface(*plane, 1e-6, &offPointer, 1));
  EXPECT_EQ(0u, off->GetNumberOfLoops());
  EXPECT_EQ(20u, QmBrepDataTools::CreateFaceFromSurface(*plane, 1e-6, nullptr, 1));
}

}  // namespace

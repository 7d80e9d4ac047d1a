// Surfaces of a topology context parametrized anew: the face domains and
// UV curves follow the surfaces, so every boundary point stays where it
// was in space; each surface, curve and edge range is changed once.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/topology/tools/ToolTestSupport.h"
#include "qmkgeom/QmgPlane.h"
#include "topology/QmEdge.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/tools/QmReparametrize.h"

using tooltest::ExpectNearDomain;
using tooltest::BoundaryPoints;
using tooltest::ExpectSamePoints;
using tooltest::Faces;

namespace {

constexpr double kPi = 3.14159265358979323846;

class OnlySurface : public QmSurfaceFilter {
 public:
  explicit OnlySurface(const QmgSurface* surface) : m_pSurface(surface) {}
  bool Accepts(const QmgSurface& surface) const override { return &surface == m_pSurface; }

 private:
  const QmgSurface* m_pSurface;
};

}  // namespace

TEST(QmReparametrize, FacesAndUVCurvesFollowTheirSurfaceAskedOnce) {
  // The cylinder's bottom cap put on the lateral surface too: both faces
  // must get the factors of one request (a second request would find the
  // surface at its target already and answer (1, 1)).
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  const std::vector<QmFace*> faces = Faces(*cylinder);
  QmFace* lateral = faces[0];
  QmFace* cap = faces[1];
  QmFace* top = faces[2];
  cap->SetSurface(lateral->GetSurface());
  ASSERT_EQ(cap->SetUVDomain(QmgDomain(-1.0, -1.0, 1.0, 1.0)), 0u);
  cap->AttachLoops();
  const QmgSurface* topPlane = top->GetSurface();
  const QmgDomain lateralBox = tooltest::UVCurvesBox(*lateral), capBox = tooltest::UVCurvesBox(*cap);
  const QmgDomain topBox = tooltest::UVCurvesBox(*top);
  QmgDomain lateralDomain;
  lateral->GetUVDomain(lateralDomain);
  const std::vector<QmgVector3d> before = BoundaryPoints(*lateral);

  const QmReparametrizeOptions options;  // one parameter unit per unit of length
  ASSERT_EQ(QmTopoContextTools::Reparametrize(*cylinder->GetTopoContext(), &options, false), 0u);
  // Radius 1 in degrees: u scaled by pi / 180; v a length already.
  const double k = kPi / 180.0;
  ExpectNearDomain(tooltest::UVCurvesBox(*lateral),
                   QmgDomain(lateralBox.m_min.m_dX * k, lateralBox.m_min.m_dY, lateralBox.m_max.m_dX * k,
                             lateralBox.m_max.m_dY),
                   1e-9);
  ExpectNearDomain(tooltest::UVCurvesBox(*cap),
                   QmgDomain(capBox.m_min.m_dX * k, capBox.m_min.m_dY, capBox.m_max.m_dX * k, capBox.m_max.m_dY),
                   1e-9);
  QmgDomain d;
  ExpectNearDomain(lateral->GetUVDomain(d), QmgDomain(lateralDomain.m_min.m_dX * k, lateralDomain.m_min.m_dY,
                                                      lateralDomain.m_max.m_dX * k, lateralDomain.m_max.m_dY),
                   1e-9);
  ExpectNearDomain(cap->GetUVDomain(d), QmgDomain(-k, -1.0, k, 1.0), 1e-12);
  ExpectSamePoints(before, BoundaryPoints(*lateral));
  // The top plane is unbounded: factors (1, 1), nothing changes.
  EXPECT_EQ(top->GetSurface(), topPlane);
  EXPECT_EQ(tooltest::UVCurvesBox(*top), topBox);
}

TEST(QmReparametrize, EdgeCurvesAndSharedEdgeRangesChangeOnce) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  QmFace* lateral = Faces(*cylinder)[0];
  // The seam: the edge of the lateral loop's second and fourth co-edges.
  QmLoop* loop = lateral->GetLoop(0);
  QmEdge* seam = loop->GetCoEdge(1)->GetEdge();
  ASSERT_EQ(seam, loop->GetCoEdge(3)->GetEdge());
  const QmgInterval curveRange = seam->GetCurve()->GetInterval();
  ASSERT_EQ(seam->SetInterval(curveRange), 0u);
  QmgVector3d d[2];
  ASSERT_EQ(seam->GetCurve()->EvaluateDerivativesAt(curveRange.m_dMin, 1, 5e-9, false, d), 0u);
  QmReparametrizeOptions options;
  options.m_dLength = 0.5;
  const double factor = std::sqrt(d[1].SquaredLength()) / options.m_dLength;  // the line's factor
  ASSERT_GT(std::fabs(factor - 1.0), 1e-6);
  const QmgInterval uv1 = loop->GetCoEdge(1)->GetUVCurve()->GetInterval();
  const QmgInterval uv3 = loop->GetCoEdge(3)->GetUVCurve()->GetInterval();

  ASSERT_EQ(QmTopoContextTools::Reparametrize(*cylinder->GetTopoContext(), &options, true), 0u);
  const QmgInterval range = seam->GetInterval();
  EXPECT_NEAR(range.m_dMin, curveRange.m_dMin * factor, 1e-12);
  EXPECT_NEAR(range.m_dMax, curveRange.m_dMax * factor, 1e-12);
  EXPECT_NEAR(seam->GetCurve()->GetInterval().m_dMax, curveRange.m_dMax * factor, 1e-12);
  EXPECT_NEAR(loop->GetCoEdge(1)->GetUVCurve()->GetInterval().m_dMax, uv1.m_dMax * factor, 1e-12);
  EXPECT_NEAR(loop->GetCoEdge(3)->GetUVCurve()->GetInterval().m_dMax, uv3.m_dMax * factor, 1e-12);
}

TEST(QmReparametrize, NothingToDoAndBadArgumentsChangeNothing) {
  // Planes are unbounded: a cube has nothing to re-parametrize.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  std::vector<QmgDomain> boxes;
  for (QmFace* face : Faces(*cube)) boxes.push_back(tooltest::UVCurvesBox(*face));
  const QmReparametrizeOptions options;
  EXPECT_EQ(QmTopoContextTools::Reparametrize(*cube->GetTopoContext(), &options, true), 0u);
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  const QmgDomain lateral = tooltest::UVCurvesBox(*Faces(*cylinder)[0]);
  EXPECT_EQ(QmTopoContextTools::Reparametrize(*cylinder->GetTopoContext(), nullptr, false), 20u);
  QmReparametrizeOptions zero;
  zero.m_dLength = 0.0;
  EXPECT_EQ(QmTopoContextTools::Reparametrize(*cylinder->GetTopoContext(), &zero, false), 200u);
  const std::vector<QmFace*> faces = Faces(*cube);
  for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(tooltest::UVCurvesBox(*faces[i]), boxes[i]) << i;
  EXPECT_EQ(tooltest::UVCurvesBox(*Faces(*cylinder)[0]), lateral);
}

TEST(QmReparametrize, NormalizeMapsDomainsOntoTheUnitSquare) {
  // The cube's bottom plane with domain u in [2, 6], v in [0, 3] and its
  // face, of domain (3, 1, 5, 2), with UV curves over that domain.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const std::vector<QmFace*> faces = Faces(*cube);
  QmFace* bottom = faces[0];
  QmCstPtr<QmgSurface> plane(bottom->GetSurface());
  ASSERT_EQ(plane->SetDomain(QmgDomain(2.0, 0.0, 6.0, 3.0)), 0u);
  tooltest::MoveUVCurves(*bottom, 3.0, 1.0, 2.0, 1.0);
  ASSERT_EQ(bottom->SetUVDomain(QmgDomain(3.0, 1.0, 5.0, 2.0)), 0u);
  const QmgSurface* front = faces[1]->GetSurface();
  const std::vector<QmgVector3d> before = BoundaryPoints(*bottom);

  const OnlySurface filter(plane.Get());
  ASSERT_EQ(QmTopoContextTools::NormalizeSurfaceDomains(*cube->GetTopoContext(), &filter), 0u);
  EXPECT_NE(bottom->GetSurface(), plane.Get());
  EXPECT_EQ(plane->GetDomain(), QmgDomain(2.0, 0.0, 6.0, 3.0));
  ExpectNearDomain(bottom->GetSurface()->GetDomain(), QmgDomain(0.0, 0.0, 1.0, 1.0), 1e-12);
  QmgDomain d;
  ExpectNearDomain(bottom->GetUVDomain(d), QmgDomain(0.25, 1.0 / 3.0, 0.75, 2.0 / 3.0), 1e-12);
  ExpectNearDomain(tooltest::UVCurvesBox(*bottom), QmgDomain(0.25, 1.0 / 3.0, 0.75, 2.0 / 3.0), 1e-12);
  ExpectSamePoints(before, BoundaryPoints(*bottom));
  EXPECT_EQ(bottom->GetLoop(0)->GetSurface(), bottom->GetSurface());
  // The filter kept the other faces' surfaces.
  EXPECT_EQ(faces[1]->GetSurface(), front);
}

TEST(QmReparametrize, BodyEntriesReachTheRegisteredTools) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  const QmgDomain before = tooltest::UVCurvesBox(*Faces(*cylinder)[0]);
  const QmReparametrizeOptions options;
  ASSERT_EQ(cylinder->RescaleUVParametrisation(reinterpret_cast<intptr_t>(&options), 0), 0u);
  EXPECT_NEAR(tooltest::UVCurvesBox(*Faces(*cylinder)[0]).m_max.m_dX, before.m_max.m_dX * kPi / 180.0, 1e-9);
  EXPECT_EQ(cylinder->RescaleUVParametrisation(0, 0), 20u);
  EXPECT_EQ(cylinder->ApplyFaceDomainTool(nullptr), 0u);
  ExpectNearDomain(Faces(*cylinder)[0]->GetSurface()->GetDomain(), QmgDomain(0.0, 0.0, 1.0, 1.0), 1e-12);
  EXPECT_EQ(cylinder->ShrinkGeometry(0, 0), 0u);
}

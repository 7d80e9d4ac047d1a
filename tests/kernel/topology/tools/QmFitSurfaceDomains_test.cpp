// Surface domains fitted to their faces' boundary boxes in contexts whose
// faces may cross seams: the seam moves to a window centred on the box, the
// boundary points keep their place, and the context's bits are cleared
// only when every face could be fitted.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/topology/tools/ToolTestSupport.h"
#include "topology/tools/QmFitSurfaceDomains.h"

using tooltest::ExpectNearDomain;
using tooltest::BoundaryPoints;
using tooltest::Faces;

namespace {

// The sample cylinder in a context whose faces may cross seams, its
// lateral face's UV curves squeezed to u in [315, 400] (degrees).
QmCstPtr<QmBrepData> CrossingCylinder() {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  cylinder->GetTopoContext()->SetNoClamp(true);
  cylinder->GetTopoContext()->SetNoSplit(true);
  tooltest::MoveUVCurves(*Faces(*cylinder)[0], 315.0, 0.0, 85.0 / 360.0, 1.0);
  return cylinder;
}

// The window of width 360 centred on [315, 400].
constexpr double kWindowMin = 315.0 - (360.0 - 85.0) / 2.0;

}  // namespace

TEST(QmFitSurfaceDomains, SeamMovesToTheWindowCentredOnTheFaceBox) {
  struct Case {
    const char* name;
    uint32_t (*fit)(QmTopoContext&);
    bool bitsCleared;  // every face of the context fitted
  };
  const Case cases[] = {
      {"closed surfaces only (the caps are not counted)", &QmTrimmingTools::FitClosedSurfaceDomains, false},
      {"every face", [](QmTopoContext& c) { return QmTrimmingTools::FitSurfaceDomains(c, false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> cylinder = CrossingCylinder();
    QmFace* lateral = Faces(*cylinder)[0];
    const std::vector<QmgVector3d> before = BoundaryPoints(*lateral);
    QmTopoContext& context = *cylinder->GetTopoContext();
    ASSERT_EQ(c.fit(context), 0u);
    const QmgDomain s = lateral->GetSurface()->GetDomain();
    EXPECT_NEAR(s.m_min.m_dX, kWindowMin, 1e-9);
    EXPECT_NEAR(s.m_max.m_dX, kWindowMin + 360.0, 1e-9);
    QmgDomain d;
    lateral->GetUVDomain(d);
    EXPECT_NEAR(d.m_min.m_dX, kWindowMin, 1e-9);
    tooltest::ExpectSamePoints(before, BoundaryPoints(*lateral));
    EXPECT_EQ(context.IsNoClamp(), !c.bitsCleared);
    EXPECT_EQ(context.IsNoSplit(), !c.bitsCleared);
  }
}

TEST(QmFitSurfaceDomains, FacesThatNeedNoSurfaceChangeOrCannotHaveOne) {
  // Neither bit: nothing is done.
  {
    QmCstPtr<QmBrepData> cylinder = CrossingCylinder();
    QmTopoContext& context = *cylinder->GetTopoContext();
    context.SetNoClamp(false);
    context.SetNoSplit(false);
    const QmgDomain s = Faces(*cylinder)[0]->GetSurface()->GetDomain();
    EXPECT_EQ(QmTrimmingTools::FitSurfaceDomains(context, false), 0u);
    EXPECT_EQ(Faces(*cylinder)[0]->GetSurface()->GetDomain(), s);
  }
  // A box inside the surface's domain but outside the face's: only the
  // face's domain changes.
  {
    QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
    cylinder->GetTopoContext()->SetNoClamp(true);
    QmFace* lateral = Faces(*cylinder)[0];
    ASSERT_EQ(lateral->SetUVDomain(QmgDomain(0.0, 0.0, 180.0, 2.0)), 0u);
    const QmgDomain s = lateral->GetSurface()->GetDomain();
    EXPECT_EQ(QmTrimmingTools::FitSurfaceDomains(*cylinder->GetTopoContext(), false), 0u);
    EXPECT_EQ(lateral->GetSurface()->GetDomain(), s);
    QmgDomain d;
    ExpectNearDomain(lateral->GetUVDomain(d), tooltest::UVCurvesBox(*lateral), 1e-9);
    EXPECT_FALSE(cylinder->GetTopoContext()->IsNoClamp());
  }
  // A face without all its UV curves whose box leaves the domain: skipped,
  // both bits stay.
  {
    QmCstPtr<QmBrepData> cylinder = CrossingCylinder();
    QmFace* lateral = Faces(*cylinder)[0];
    lateral->GetLoop(0)->GetCoEdge(1)->SetUVCurve(nullptr);
    const QmgDomain s = lateral->GetSurface()->GetDomain();
    EXPECT_EQ(QmTrimmingTools::FitSurfaceDomains(*cylinder->GetTopoContext(), false), 0u);
    EXPECT_EQ(lateral->GetSurface()->GetDomain(), s);
    EXPECT_TRUE(cylinder->GetTopoContext()->IsNoClamp());
    EXPECT_TRUE(cylinder->GetTopoContext()->IsNoSplit());
  }
  // A face without surface: 200, nothing changed.
  {
    QmCstPtr<QmBrepData> cylinder = CrossingCylinder();
    const std::vector<QmFace*> faces = Faces(*cylinder);
    const QmgDomain s = faces[0]->GetSurface()->GetDomain();
    faces[2]->SetSurface(nullptr);
    EXPECT_EQ(QmTrimmingTools::FitClosedSurfaceDomains(*cylinder->GetTopoContext()), 200u);
    EXPECT_EQ(faces[0]->GetSurface()->GetDomain(), s);
  }
}

TEST(QmFitSurfaceDomains, SharedSurfaceGivesTheFirstFaceAClone) {
  // The bottom cap on the lateral surface too, its UV curves over the same
  // box: the lateral face gets a changed clone, the cap changes the
  // surface itself.
  QmCstPtr<QmBrepData> cylinder = CrossingCylinder();
  const std::vector<QmFace*> faces = Faces(*cylinder);
  QmFace* lateral = faces[0];
  QmFace* cap = faces[1];
  const QmgSurface* shared = lateral->GetSurface();
  cap->SetSurface(lateral->GetSurface());
  cap->AttachLoops();
  ASSERT_EQ(cap->SetUVDomain(QmgDomain(0.0, 0.0, 360.0, 2.0)), 0u);
  tooltest::MoveUVCurves(*cap, 357.5, 1.0, 42.5, 1.0);  // the unit circle to u in [315, 400]
  ASSERT_EQ(QmTrimmingTools::FitSurfaceDomains(*cylinder->GetTopoContext(), false), 0u);
  EXPECT_NE(lateral->GetSurface(), shared);
  EXPECT_EQ(cap->GetSurface(), shared);
  EXPECT_NEAR(lateral->GetSurface()->GetDomain().m_min.m_dX, kWindowMin, 1e-9);
  EXPECT_NEAR(cap->GetSurface()->GetDomain().m_min.m_dX, kWindowMin, 1e-9);
}

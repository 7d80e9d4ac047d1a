// The faces of a body whose loops run past their B-spline surface's knots
// get the surface continued under them, down to overshoots the surface's
// own evaluation refuses though the conversion lets them pass; loops
// within the knots or too far past keep their surface.
#include <gtest/gtest.h>

#include <cmath>

#include "../../zrlibwrapper/PatchPastItsKnots.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmSurfaceOverFaceLoops.h"

TEST(QmSurfaceOverFaceLoops, FacesPastTheirKnotsGetTheSurfaceContinuedUnderTheirLoops) {
  struct Case {
    const char* name;
    QmgDomain rectangle;
    bool continued;
  };
  const Case cases[] = {
      // 9e-9 of the range: past what the evaluation takes (1e-9 of it).
      {"nine billionths below u", QmgDomain(-9e-8, 1.0, 9.0, 9.0), true},
      {"a thousandth below u", QmgDomain(-0.01, 1.0, 9.0, 9.0), true},
      {"within the knots", QmgDomain(0.0, 1.0, 9.0, 9.0), false},
      {"a fifth below u", QmgDomain(-2.0, 1.0, 9.0, 9.0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(qmpatchpasttest::CreatePatchFaceBody(c.rectangle, 0.0, false));
    ASSERT_NE(body, nullptr);
    QmFace* face = qmfacebridgetest::FaceAt(*body, 0);
    const QmgSurface* before = face->GetSurface();
    const QmgVector2d corner(c.rectangle.m_min.m_dX, c.rectangle.m_min.m_dY);
    QmgVector3d point;
    // The surface as it is takes the corner only within its knots.
    EXPECT_EQ(before->Evaluate(corner, &point) == 0, c.rectangle.m_min.m_dX >= 0.0);
    ASSERT_EQ(QmBrepDataTools::ExtendSurfacesOverFaceLoops(*body), 0u);
    if (!c.continued) {
      EXPECT_EQ(face->GetSurface(), before);
      continue;
    }
    ASSERT_NE(face->GetSurface(), before);
    ASSERT_EQ(face->GetSurface()->Evaluate(corner, &point), 0u);
    const QmgVector3d want = qmgpatchtest::PatchPoint(corner.m_dX, corner.m_dY);
    EXPECT_LT(std::sqrt((point - want).SquaredLength()), 1e-12);
  }
}

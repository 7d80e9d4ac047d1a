// The exact properties of a face whose loop runs a little past the knots
// of its B-spline surface (or farther within its edges' tolerance in
// space): integrated over the surface continued under the loop, they are
// those of the same face on the polynomial made over a box that holds the
// loop; a loop farther past gives a status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../../zrlibwrapper/PatchPastItsKnots.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "representation/QmBrepModel.h"
#include "tools/physicalproperties/QmBrepPhysicalProperties.h"

namespace {

using QmKernelTools::PhysicalProperties::ComputeBrepModelProperties;

class FacePastItsSurface : public prctest::StartedKernelTest {
 protected:
  static uint32_t Measure(QmBrepData* body, QmPhysicalPropertiesRecord& r) {
    QmCstPtr<QmBrepModel> model(new QmBrepModel);
    model->SetBrepData(body);
    return ComputeBrepModelProperties(*model, r, 1e-10);
  }
};

TEST_F(FacePastItsSurface, IsIntegratedOverItsSurfaceContinuedUnderItsLoop) {
  for (const qmpatchpasttest::PatchCase& c : qmpatchpasttest::kPatchCases) {
    SCOPED_TRACE(c.name);
    QmPhysicalPropertiesRecord got, want;
    ASSERT_EQ(Measure(qmpatchpasttest::CreatePatchFaceBody(c.rectangle, c.edgeTolerance, true), want), 0u);
    const uint32_t status = Measure(qmpatchpasttest::CreatePatchFaceBody(c.rectangle, c.edgeTolerance, false), got);
    if (!c.continued) {
      EXPECT_NE(status, 0u);
      continue;
    }
    ASSERT_EQ(status, 0u);
    const double scale = std::sqrt(want.m_dArea);
    EXPECT_NEAR(got.m_dArea, want.m_dArea, 1e-9 * want.m_dArea);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(got.m_adSurfaceCentre[k], want.m_adSurfaceCentre[k], 1e-9 * scale) << k;
      const double moment = std::max(std::fabs(want.m_adSurfaceDiagonal[k]), want.m_dArea * scale * scale);
      EXPECT_NEAR(got.m_adSurfaceDiagonal[k], want.m_adSurfaceDiagonal[k], 1e-9 * moment) << k;
      EXPECT_NEAR(got.m_adSurfaceProducts[k], want.m_adSurfaceProducts[k], 1e-9 * moment) << k;
    }
  }
}

}  // namespace

// The straight-curve test of the curve coder: free-form curves that stay
// within the tolerance of their chord, and turn from it by at most 10
// degrees, are coded as lines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CompressionTestFixture.h"

#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "serialization/compressedbrep/QmVJCurve.h"
#include "serialization/compressedbrep/QmVJCurveBuilder.h"
#include "serialization/compressedbrep/QmVJCurveStraightness.h"

namespace {

class VJCurveStraightness : public cbreptest::CompressionTest {};

QmgCountedPtr<QmgBSplineCurve> Curve(const std::vector<QmgVector3d>& points, uint32_t degree,
                                     const std::vector<double>& knots, const std::vector<uint32_t>& multiplicities) {
  QmgCountedPtr<QmgBSplineCurve> curve;
  EXPECT_EQ(QmgBSplineCurve::Create(points.data(), static_cast<uint32_t>(points.size()), nullptr, knots.data(),
                                    multiplicities.data(), static_cast<uint32_t>(knots.size()), degree, 3, 0, &curve),
            0u);
  return curve;
}

// A unit segment along x that first runs off at the angle (degrees) for a
// hundredth of its length.
QmgCountedPtr<QmgBSplineCurve> Kinked(double degrees) {
  const double a = degrees * 3.14159265358979323846 / 180.0;
  return Curve({QmgVector3d(0, 0, 0), QmgVector3d(0.01, 0.01 * std::tan(a), 0), QmgVector3d(1, 0, 0)}, 1, {0, 0.5, 1},
               {2, 1, 2});
}

// A unit segment along x bent by a middle control point lifted by h.
QmgCountedPtr<QmgBSplineCurve> Bent(double h) {
  return Curve({QmgVector3d(0, 0, 0), QmgVector3d(0.5, h, 0), QmgVector3d(1, 0, 0)}, 2, {0, 1}, {3, 3});
}

TEST_F(VJCurveStraightness, CurvesNearTheirChordAndTurningLittleAreLines) {
  const double t = 0.01;
  const struct {
    const char* name;
    QmgCountedPtr<QmgBSplineCurve> curve;
    bool line;
  } cases[] = {
      {"straight", Bent(0.0), true},
      {"bent by a quarter of the tolerance", Bent(0.5 * t), true},  // the curve leaves by h / 2
      {"bent by twice the tolerance", Bent(4 * t), false},
      {"turning 9 degrees at its start", Kinked(9), true},
      // Within the tolerance everywhere, but off the chord's direction.
      {"turning 11 degrees at its start", Kinked(11), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.curve);
    bool line = !c.line;
    QmgVector3d first, direction;
    ASSERT_TRUE(IsVJCurveStraight(*c.curve, c.curve->GetInterval(), t, 50, &line, &first, &direction));
    EXPECT_EQ(line, c.line);
    if (!c.line) continue;
    EXPECT_NEAR(direction.m_dX, 1.0, 1e-12);
    EXPECT_NEAR(std::sqrt(first.SquaredLength()), 0.0, 1e-12);
  }
  // An empty range: no answer.
  bool line = true;
  EXPECT_FALSE(IsVJCurveStraight(*Bent(0.0), QmgInterval(), t, 50, &line, nullptr, nullptr));
  EXPECT_FALSE(line);
}

TEST_F(VJCurveStraightness, AStraightFreeFormEdgeIsCodedAsALine) {
  SetVJCoderTolerances(0.01);
  for (const double h : {0.0, 0.2}) {
    SCOPED_TRACE(h);
    QmgCountedPtr<QmgBSplineCurve> curve = Bent(h);
    QmCstPtr<QmVJCurve> record(
        BuildVJCurveOf(curve.Get(), curve->GetInterval(), QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), false));
    ASSERT_TRUE(record);
    EXPECT_STREQ(record->GetClassName(), h == 0.0 ? "QmVJLine" : "QmVJBSplineHermiteCurve");
  }
}

}  // namespace

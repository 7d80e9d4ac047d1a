// The nearest point of a B-spline edge curve of a real part (a cubic of
// 19 uniform spans, 1.6 long in its parameter, some 1500 long in space)
// from points on the curve itself is at distance zero, ends included; the
// deviation of a copy whose end moved a nanometre is a nanometre (the
// measure of the tolerance pass, which took it for 1468); that end, 8e-10
// off the curve where the distance's slope is at the rounding of its
// coordinates, has its foot at the end, globally and from seeds next to it.
#include <gtest/gtest.h>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"

namespace {

constexpr double kKnots[] = {-1.622929730401, -1.5375123761689999, -1.4520950219369999, -1.366677667706, -1.2812603134739999, -1.195842959243, -1.110425605011, -1.0250082507789999, -0.93959089654799999, -0.85417354231599996, -0.76875618808500001, -0.68333883385299998, -0.59792147962099995, -0.51250412539000001, -0.42708677115799998, -0.341669416926, -0.256252062695, -0.170834708463, -0.085417354231609996, 0};
constexpr double kPoints[][3] = {
    {-7682.0121554509997, 20195.796192762999, 23841.106164815999},
    {-7699.9836244259996, 20181.860273653001, 23820.633412288},
    {-7737.2217190020001, 20154.018607064001, 23780.86618248},
    {-7797.0492461840004, 20112.679585499001, 23725.205486329},
    {-7860.9405028000001, 20072.092139101998, 23673.985306472001},
    {-7928.9593326100003, 20032.601397711001, 23627.673353432001},
    {-8001.2791521259996, 19994.489225780999, 23586.672921650999},
    {-8077.6645872130002, 19958.273516313999, 23551.627627105001},
    {-8156.9602662380003, 19924.78227752, 23523.334244698999},
    {-8239.3104561119999, 19894.131873186001, 23501.89131648},
    {-8324.4458071530007, 19866.630470896001, 23487.564994304001},
    {-8412.5455421549996, 19842.480023271, 23480.600201468002},
    {-8501.0790063749992, 19822.466383733001, 23481.219362119999},
    {-8589.8679807150002, 19806.444454507, 23489.192373971},
    {-8678.3912593349996, 19794.387258261999, 23504.319464937998},
    {-8766.7089106099993, 19786.209559556999, 23526.543582898001},
    {-8852.8005495449997, 19781.947942933999, 23555.177466108002},
    {-8935.5947009179999, 19781.181957590001, 23589.483941874001},
    {-9014.8851322840001, 19783.455660362, 23629.002542579001},
    {-9090.2336904549993, 19788.322621504001, 23673.198632234002},
    {-9137.5876717810006, 19792.996773810999, 23705.437906249001},
    {-9160.4794725720003, 19795.616517975999, 23722.164618011}
};

GxBSplineCurve* PartEdgeCurve(GxContext& context) {
  GxTA<GxVector3d> points;
  for (const auto& p : kPoints) points.Add(GxVector3d{p[0], p[1], p[2]});
  GxTA<double> knots;
  GxTA<unsigned long> multiplicities;
  for (int k = 0; k <= 19; ++k) {
    knots.Add(kKnots[k]);
    multiplicities.Add(k == 0 || k == 19 ? 4 : 1);
  }
  GxBSplineCurve* curve = nullptr;
  if (GxBSplineCurve::CreateWithMultiplicities(&context, 3, 3, points, kGxCurveFormGeneral, multiplicities, knots, 1,
                                               nullptr, nullptr, curve) != kGxSuccess)
    return nullptr;
  return curve;
}

// The curve's last point moved a nanometre.
constexpr GxVector3d kMovedEnd{-9160.4794725720003, 19795.616517975184, 23722.164618011004};

class GxBSplineCurvePartNearest : public ::testing::Test {
 protected:
  void SetUp() override {
    curve = PartEdgeCurve(context);
    ASSERT_NE(curve, nullptr);
    curve->GetNaturalInterval(&range);
  }
  void TearDown() override { delete curve; }
  GxQmContext context;
  GxBSplineCurve* curve = nullptr;
  GxExtent1d range;
};

}  // namespace

TEST_F(GxBSplineCurvePartNearest, PointsOnTheCurveAreAtDistanceZeroAndAnEndMovedANanometreDeviatesByThat) {
  for (int k = 0; k <= 40; ++k) {
    const double t = range.m_dMin + (range.m_dMax - range.m_dMin) * k / 40.0;
    GxVector3d point;
    ASSERT_EQ(curve->EvaluatePoint(t, &point), kGxSuccess);
    GxSolutionArray nearest;
    ASSERT_EQ(curve->SolvePointDistance(range, kGxProblemNearest, point, 1e-10, nullptr, nullptr, 0, nearest), kGxSuccess);
    ASSERT_GT(nearest.GetCount(), 0u);
    EXPECT_LT(nearest[0].a.value, 1e-6) << "t " << t << " found at " << nearest[0].a.t1;
  }
  // The same curve with its end moved a nanometre (as its image through a
  // parameter curve on a face lies): it deviates from the curve by that.
  GxTA<GxVector3d> moved;
  for (const auto& p : kPoints) moved.Add(GxVector3d{p[0], p[1], p[2]});
  moved[moved.GetCount() - 1] = kMovedEnd;
  GxTA<double> knots;
  GxTA<unsigned long> multiplicities;
  curve->GetKnots(knots, &multiplicities);
  GxBSplineCurve* image = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 3, moved, kGxCurveFormGeneral, multiplicities, knots,
                                                     1, nullptr, nullptr, image),
            kGxSuccess);
  for (const uint32_t samples : {8u, 0u}) {
    double deviation = -1.0;
    ASSERT_EQ(curve->ComputeMaximumDeviation(range, *image, range.m_dMin, range.m_dMax, samples, nullptr, &deviation),
              kGxSuccess);
    EXPECT_LT(deviation, 1e-6) << samples << " samples";
  }
  delete image;
}

TEST_F(GxBSplineCurvePartNearest, APointWithinRoundingOfTheCurveByItsEndHasItsFootThere) {
  GxSolutionArray nearest;
  ASSERT_EQ(curve->SolvePointDistance(range, kGxProblemNearest, kMovedEnd, 1e-10, nullptr, nullptr, 0, nearest), kGxSuccess);
  ASSERT_EQ(nearest.GetCount(), 1u);
  EXPECT_LT(nearest[0].a.value, 1e-9);
  EXPECT_NEAR(nearest[0].a.t1, range.m_dMax, 1e-9);
  // The local solve on the last span, from seeds at and about the foot
  // (the first one is where the global solver's chord seed falls).
  const GxExtent1d span{kKnots[18], kKnots[19]};
  for (const double seed : {-6.3102301162132335e-14, -7e-14, 0.0, -1e-9, kKnots[18]}) {
    SCOPED_TRACE(seed);
    const double tolerance = 1e-10;
    uint32_t found = 0;
    GxSolution s{};
    ASSERT_EQ(curve->SolvePointCurveLocally(span, kGxProblemNearest, kMovedEnd, &tolerance, nullptr, nullptr, seed, &found, &s),
              kGxSuccess);
    ASSERT_EQ(found, 1u);
    EXPECT_LT(s.a.value, 1e-9);
  }
}

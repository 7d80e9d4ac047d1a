// The library's B-spline curve and the sibling geometry library's one,
// made from the same definition, give the same point and derivatives to
// order 3 on both sides of every knot and inside every span: degrees 1 to
// 9, rational or not, with simple and repeated interior knots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "qmkgeom/QmgBSplineCurve.h"

namespace {

// Both curves are built from one set of knots, multiplicities, points and weights, so any
// difference beyond the tolerance comes from how the two libraries construct or evaluate, not from
// the input.
TEST(GxBSplineCurveSiblingAgreement, PointsAndDerivativesAgreeWithTheSiblingLibrary) {
  // A fixed seed repeats the same cases on each run. Every draw comes from this one generator, so
  // adding or removing a draw changes the data of all the cases after it.
  std::mt19937 random(3510);
  std::uniform_real_distribution<double> step(0.4, 1.6), coordinate(-2.0, 2.0), weight(0.4, 2.5);
  GxContext context(0, 0, 0, 0);
  for (uint32_t degree = 1; degree <= 9; ++degree)
    for (bool rational : {false, true})
      for (uint32_t repeat : {1u, 2u, degree}) {
        const std::string what = "degree " + std::to_string(degree) + (rational ? " rational" : "") + " repeat " +
                                 std::to_string(repeat);
        // Clamped knots with uneven steps; the second interior knot repeated.
        const uint32_t spans = 5;
        std::vector<double> knots;
        std::vector<uint32_t> multiplicities;
        double x = -0.7;
        uint32_t total = 0;
        for (uint32_t k = 0; k <= spans; ++k) {
          knots.push_back(x);
          // The cap at the degree matters for degree 1, where a repeat of 2 becomes 1. With
          // multiplicity equal to the degree the curve is only continuous at that knot, so its
          // derivatives may differ between the two sides.
          multiplicities.push_back(k == 0 || k == spans ? degree + 1 : (k == 2 ? std::min(repeat, degree) : 1));
          total += multiplicities.back();
          // A step is at least 0.4, which keeps the knots strictly increasing and distinct.
          x += step(random);
        }
        // Degree 3 with repeat 2 has multiplicities 4, 1, 2, 1, 1, 4, a total of 13, and so takes
        // 9 control points.
        const uint32_t count = total - degree - 1;
        std::vector<QmgVector3d> theirPoints;
        std::vector<double> weights;
        GxTA<GxVector3d> ourPoints;
        GxTA<double> ourWeights, ourKnots;
        GxTA<unsigned long> ourMultiplicities;
        for (uint32_t i = 0; i < count; ++i) {
          const GxVector3d p{i + 0.3 * coordinate(random), coordinate(random), coordinate(random)};
          ourPoints.Add(p);
          theirPoints.emplace_back(p.x, p.y, p.z);
          if (rational) {
            // Weights of at least 0.4 keep the rational denominator away from zero.
            weights.push_back(weight(random));
            ourWeights.Add(weights.back());
          }
        }
        for (std::size_t k = 0; k < knots.size(); ++k) {
          ourKnots.Add(knots[k]);
          ourMultiplicities.Add(multiplicities[k]);
        }
        GxBSplineCurve* ours = nullptr;
        ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, degree, ourPoints, kGxCurveFormGeneral,
                                                           ourMultiplicities, ourKnots, 0,
                                                           rational ? &ourWeights : nullptr, nullptr, ours),
                  kGxSuccess)
            << what;
        QmgCountedPtr<QmgBSplineCurve> theirs;
        ASSERT_EQ(QmgBSplineCurve::Create(theirPoints.data(), count, rational ? weights.data() : nullptr, knots.data(),
                                          multiplicities.data(), static_cast<uint32_t>(knots.size()), degree, 3, 0,
                                          &theirs),
                  0u)
            << what;
        // Five spans with four parameters each, plus the last knot, make 21. The factor 0.0 yields
        // the knot itself without rounding, which is where the choice of side counts.
        std::vector<double> parameters;
        for (std::size_t k = 0; k + 1 < knots.size(); ++k)
          for (double f : {0.0, 0.13, 0.5, 0.87}) parameters.push_back(knots[k] + f * (knots[k + 1] - knots[k]));
        parameters.push_back(knots.back());
        for (double t : parameters)
          for (bool above : {false, true}) {
            // Entry 0 is the point and entry k the derivative of order k.
            GxVector3d a[4];
            QmgVector3d b[4];
            ASSERT_EQ(ours->Evaluate(t, 3, above, a), kGxSuccess) << what << " t=" << t;
            ASSERT_EQ(theirs->EvaluateDerivativesAt(t, 3, 0.0, false, b, above), 0u) << what << " t=" << t;
            for (int k = 0; k < 4; ++k) {
              // Within 1e-11 of the largest entry of the derivative.
              const double size = std::max({1.0, std::fabs(b[k].m_dX), std::fabs(b[k].m_dY), std::fabs(b[k].m_dZ)});
              // The floor of 1.0 makes this an absolute 1e-11 for small or vanishing derivatives,
              // while a largest entry of 5000 allows 5e-8.
              const double tolerance = 1e-11 * size;
              EXPECT_NEAR(a[k].x, b[k].m_dX, tolerance) << what << " t=" << t << " above " << above << " order " << k;
              EXPECT_NEAR(a[k].y, b[k].m_dY, tolerance) << what << " t=" << t << " above " << above << " order " << k;
              EXPECT_NEAR(a[k].z, b[k].m_dZ, tolerance) << what << " t=" << t << " above " << above << " order " << k;
            }
          }
        delete ours;
      }
}

}  // namespace

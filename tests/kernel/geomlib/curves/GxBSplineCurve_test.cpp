// The B-spline curve object: factories and the data they refuse, points and
// derivatives against a long-double Bezier reference (degrees 1 to 9,
// rational or not, from both sides), unclamped and periodic curves,
// evaluation beyond the ends, and the definition's round trip.
#include "geomlib/curves/GxBSplineCurve.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/nurbs/GwCurveRecord.h"

namespace {

using Real = long double;

GxTA<GxVector3d> Points(const std::vector<GxVector3d>& v) {
  GxTA<GxVector3d> a;
  for (const GxVector3d& p : v) a.Add(p);
  return a;
}
// Called with a braced list, T cannot be deduced from the vector parameter, so such callers spell
// it out, as in Array<unsigned long>({4, 4}). Called with a named vector, T follows from it.
template <typename T>
GxTA<T> Array(const std::vector<T>& v) {
  GxTA<T> a;
  for (const T& x : v) a.Add(x);
  return a;
}

// The homogeneous Bezier curve of the points over [a, b] and its
// derivatives to order 3 by differences, then the quotient rule.
std::vector<std::array<Real, 3>> BezierReference(const std::vector<GxVector3d>& points, const std::vector<double>& w,
                                                 double a, double b, Real t) {
  // The result holds the point and derivatives 1 to 3 in slots 0 to 3. The arithmetic runs in Real
  // and shares nothing with the curve under test but the input. The interval must have a length,
  // since u divides by b - a.
  const int p = static_cast<int>(points.size()) - 1;
  const Real u = (t - a) / (b - a);
  std::vector<std::array<Real, 4>> d(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    // An empty weight vector stands for weight 1 everywhere, so a polynomial curve takes the same
    // path as a rational one: its homogeneous weight is 1 and the derivatives of that weight are
    // 0.
    const Real wi = w.empty() ? 1.0L : w[i];
    d[i] = {points[i].x * wi, points[i].y * wi, points[i].z * wi, wi};
  }
  // A[k] is the k-th homogeneous derivative, weight in slot 3. It starts at zero because the loop
  // stops at k > p: for a line, A[2] and A[3] stay zero, as the derivatives above the degree must.
  std::array<std::array<Real, 4>, 4> A{};
  Real factor = 1.0L;
  for (int k = 0; k <= 3; ++k) {
    if (k > p) break;
    // De Casteljau of the k-th differences.
    std::vector<std::array<Real, 4>> q(d.begin(), d.end() - k);
    // On entry q holds the p - k + 1 control points of the k-th derivative, which is a Bezier
    // curve of degree p - k. Each round shortens the live part by one and leaves the value at u in
    // q[0]. Going up in j lets the blend work in place, since q[j + 1] still holds the previous
    // round's value.
    for (int r = 1; r <= p - k; ++r) {
      for (int j = 0; j <= p - k - r; ++j) {
        for (int c = 0; c < 4; ++c) q[j][c] = (1 - u) * q[j][c] + u * q[j + 1][c];
      }
    }
    for (int c = 0; c < 4; ++c) A[k][c] = factor * q[0][c];
    // Next differences, scaled by the degree and the interval.
    for (size_t j = 0; j + 1 < d.size() - k; ++j) {
      // The differencing is in place too, so d must not be read past its first p - k entries
      // afterwards; the end() - k above shortens the next copy to match.
      for (int c = 0; c < 4; ++c) d[j][c] = d[j + 1][c] - d[j][c];
    }
    // After round k this is p (p - 1) ... (p - k) over (b - a) to the power k + 1. For a cubic
    // over an interval of length 2.25 the first derivative gets 3 / 2.25 and the second 3 * 2 /
    // 2.25^2.
    factor *= (p - k) / static_cast<Real>(b - a);
  }
  std::vector<std::array<Real, 3>> C(4);
  // Row k holds the binomial coefficients of Leibniz' rule for the k-th derivative of weight times
  // curve.
  const Real binomial[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
  for (int k = 0; k <= 3; ++k) {
    for (int c = 0; c < 3; ++c) {
      Real v = A[k][c];
      // Solves that rule for C[k]: from A = w C follows C[k] = (A[k] - sum of binomial * w[i] *
      // C[k - i]) / w. Lower orders must be finished first, so k runs upward. The division needs a
      // weight function that is not zero at t, which positive weights give inside the interval.
      for (int i = 1; i <= k; ++i) v -= binomial[k][i] * A[i][3] * C[k - i][c];
      C[k][c] = v / A[0][3];
    }
  }
  return C;
}

// A curve that counts the events it is told.
struct Counting : GxBSplineCurve {
  using GxBSplineCurve::GxBSplineCurve;
  // Indexed by the event code, one counter for each code from 0 to 6.
  int events[7] = {};
  void Notify(uint32_t event, void* a, void* b) override {
    // Higher codes would write past the array, so they are passed on without being counted. The
    // base method still gets each event, which leaves the curve's own handling in place.
    if (event < 7) ++events[event];
    GxBSplineCurve::Notify(event, a, b);
  }
};

}  // namespace

TEST(GxBSplineCurve, PointsAndDerivativesAgreeWithALongDoubleBezierReference) {
  GxQmContext context;
  // The fixed seed makes a failure repeatable: a run with the same library draws the same points
  // and weights.
  std::mt19937 random(35);
  std::uniform_real_distribution<double> coordinate(-4.0, 4.0);
  // The weights stay well above zero, so the denominator in the reference cannot vanish and the
  // quotient does not magnify rounding much.
  std::uniform_real_distribution<double> weight(0.3, 3.0);
  for (uint32_t p = 1; p <= 9; ++p) {
    for (bool rational : {false, true}) {
      std::vector<GxVector3d> points;
      std::vector<double> weights;
      for (uint32_t i = 0; i <= p; ++i) {
        // Braced initializers are evaluated left to right, so x, y and z take their random numbers
        // in a fixed order.
        points.push_back({coordinate(random), coordinate(random), coordinate(random)});
        if (rational) weights.push_back(weight(random));
      }
      // An interval that neither starts at 0 nor has length 1 makes a missing shift or a missing
      // chain-rule factor visible; over [0, 1] both would go unnoticed.
      const double a = -0.75, b = 1.5;
      GxTA<double> w = Array(weights);
      GxBSplineCurve* curve = nullptr;
      // Two distinct knots of multiplicity p + 1 give 2p + 2 knots, which is what p + 1 points of
      // degree p need. The curve is then one Bezier span, the only shape the reference can
      // compute.
      ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, p, Points(points), kGxCurveFormGeneral,
                                                         Array<unsigned long>({p + 1, p + 1}), Array<double>({a, b}), 1,
                                                         rational ? &w : nullptr, nullptr, curve),
                kGxSuccess);
      EXPECT_EQ(curve->IsRational(), rational);
      EXPECT_EQ(curve->GetDegree(), static_cast<int32_t>(p));
      for (double t : {a, -0.5, 0.0, 0.3, 1.0, 1.37, b}) {
        const auto ref = BezierReference(points, weights, a, b, t);
        // There is no inner knot, so both sides must give the same values, also at a and b, where
        // one of the sides has no span of its own.
        for (bool side : {true, false}) {
          GxVector3d out[4];
          ASSERT_EQ(curve->Evaluate(t, 3, side, out), kGxSuccess);
          for (uint32_t k = 0; k <= 3; ++k) {
            const Real scale = 1 + std::fabs(ref[k][0]) + std::fabs(ref[k][1]) + std::fabs(ref[k][2]);
            const double got[3] = {out[k].x, out[k].y, out[k].z};
            for (int c = 0; c < 3; ++c) {
              // The bound grows with the size of the derivative and with its order: at order 3 the
              // allowance is 4e-11 times the scale. A fixed bound would be too tight for high
              // degrees, whose derivatives get large.
              EXPECT_LE(std::fabs(got[c] - ref[k][c]), 1e-11L * scale * (k + 1))
                  << "degree " << p << " rational " << rational << " t " << t << " order " << k;
            }
          }
        }
        // EvaluatePoint is a method of its own, so it is held against the reference separately.
        GxVector3d point;
        ASSERT_EQ(curve->EvaluatePoint(t, &point), kGxSuccess);
        EXPECT_NEAR(point.x, static_cast<double>(ref[0][0]), 1e-11 * (1 + std::fabs(point.x)));
      }
      delete curve;
    }
  }
}

TEST(GxBSplineCurve, FactoriesRefuseDataThatMakesNoCurve) {
  GxQmContext context;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    uint32_t dimension;
    uint32_t degree;
    std::vector<GxVector3d> points;
    std::vector<unsigned long> multiplicities;
    std::vector<double> knots;
    std::vector<double> weights;
    GxStatus expected;
  };
  const std::vector<GxVector3d> four = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}};
  // Two statuses are told apart: a dimension, degree or number of weights that is out of place
  // gives kGxDegenerate, bad values or knots give kGxBadArgument. The rows for degree 0 and 33
  // also have knots that do not fit, so their status shows that the degree is judged first. The
  // decreasing knots do fit in number (2 + 1 + 1 + 2 = 4 + 1 + 1), which leaves the order as the
  // reason. The row {4, 1, 4} has 9 knots where four cubic points need 8.
  const Case cases[] = {
      {"dimension 1", 1, 3, four, {4, 4}, {0, 1}, {}, kGxDegenerate},
      {"dimension 4", 4, 3, four, {4, 4}, {0, 1}, {}, kGxDegenerate},
      {"degree 0", 3, 0, four, {4, 4}, {0, 1}, {}, kGxDegenerate},
      {"degree 33", 3, 33, four, {4, 4}, {0, 1}, {}, kGxDegenerate},
      {"three weights for four points", 3, 3, four, {4, 4}, {0, 1}, {1, 1, 1}, kGxDegenerate},
      {"decreasing knots", 3, 1, four, {2, 1, 1, 2}, {0, 2, 1, 3}, {}, kGxBadArgument},
      {"NaN knot", 3, 3, four, {4, 4}, {0, nan}, {}, kGxBadArgument},
      {"NaN control point", 3, 3, {{0, 0, 0}, {nan, 1, 0}, {2, 1, 0}, {3, 0, 0}}, {4, 4}, {0, 1}, {}, kGxBadArgument},
      {"infinite control point", 3, 3, {{0, 0, 0}, {1, inf, 0}, {2, 1, 0}, {3, 0, 0}}, {4, 4}, {0, 1}, {},
       kGxBadArgument},
      {"zero weight", 3, 3, four, {4, 4}, {0, 1}, {1, 0, 1, 1}, kGxBadArgument},
      {"weight too large", 3, 3, four, {4, 4}, {0, 1}, {1, 1e4, 1, 1}, kGxBadArgument},
      {"empty curve", 3, 3, {}, {}, {}, {}, kGxBadArgument},
      {"multiplicities past the points", 3, 3, four, {4, 4000000000ul}, {0, 1}, {}, kGxBadArgument},
      {"knots that do not fit the points", 3, 3, four, {4, 1, 4}, {0, 0.5, 1}, {}, kGxBadArgument},
      {"an empty range", 3, 1, {{0, 0, 0}, {1, 0, 0}}, {4}, {0}, {}, kGxBadArgument},
  };
  for (const Case& c : cases) {
    // Starts as null for each case, so that the check after the call shows the factory handed
    // nothing out.
    GxBSplineCurve* curve = nullptr;
    GxTA<double> w = Array(c.weights);
    // A null pointer means no weights. An empty array is a different thing, so the pointer is
    // passed only when the row has some.
    EXPECT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, c.dimension, c.degree, Points(c.points),
                                                       kGxCurveFormGeneral, Array(c.multiplicities), Array(c.knots), 1,
                                                       c.weights.empty() ? nullptr : &w, nullptr, curve),
              c.expected)
        << c.what;
    EXPECT_EQ(curve, nullptr) << c.what;
  }
  // Shared by the four refused calls below; it must still be null after the last one.
  GxBSplineCurve* line = nullptr;
  EXPECT_EQ(GxBSplineCurve::CreateLine(&context, 3, {1, 2, 3}, {1, 2, 3}, line), kGxDegenerate);
  const double frame[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // The three arcs depart from the numbers 1.0, 0.0, 10.0, 0 in one place each: 370 for the
  // second, 0 for the first, 2 for the last. Each refusal thus has a single cause.
  EXPECT_EQ(GxBSplineCurve::CreateCircularArc(&context, 3, frame, 1.0, 370.0, 10.0, 0, line), kGxDegenerate);
  EXPECT_EQ(GxBSplineCurve::CreateCircularArc(&context, 3, frame, 0.0, 0.0, 10.0, 0, line), kGxDegenerate);
  EXPECT_EQ(GxBSplineCurve::CreateCircularArc(&context, 3, frame, 1.0, 0.0, 10.0, 2, line), kGxDegenerate);
  EXPECT_EQ(line, nullptr);
}

TEST(GxBSplineCurve, EvaluationQueriesAndTheDefinitionsRoundTrip) {
  GxQmContext context;
  GxBSplineCurve* curve = nullptr;
  // A cubic with a knot of multiplicity 3 at 1 (a corner) and a double one.
  const std::vector<GxVector3d> points = {{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 0}, {4, -1, 0}, {5, 0, 2},
                                          {6, 1, 0}, {7, 0, 0}};
  // The multiplicities add up to 12 = 8 points + degree 3 + 1. The knot type 7 is not used for
  // evaluation here; it is compared again when the definition is read back.
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 3, Points(points), kGxCurveFormGeneral,
                                                     Array<unsigned long>({4, 3, 1, 4}), Array<double>({0.0, 1.0, 1.5, 2.0}),
                                                     7, nullptr, nullptr, curve),
            kGxSuccess);
  GxVector3d right[2], left[2];
  // The third argument picks the span at a knot: true takes the one to the right, false the one to
  // the left. At 1.0 the multiplicity equals the degree, so only the position is shared.
  ASSERT_EQ(curve->Evaluate(1.0, 1, true, right), kGxSuccess);
  ASSERT_EQ(curve->Evaluate(1.0, 1, false, left), kGxSuccess);
  // Sides differ in the tangent at the corner, not in the point.
  EXPECT_NEAR((right[0] - left[0]).Length(), 0.0, 1e-14);
  // By the control points the left tangent is 3 * (P3 - P2) = (3, -6, -3) and the right one 3 /
  // 0.5 * (P4 - P3) = (6, -6, 0), about 4.2 apart.
  EXPECT_GT((right[1] - left[1]).Length(), 0.1);
  GxVector3d six[7];
  // The buffer has room for the point and six derivatives, so it is the order itself that is
  // refused.
  EXPECT_EQ(curve->Evaluate(0.5, 6, true, six), kGxBadArgument);
  GxVector3d below, start;
  // A parameter before the start is moved to the start, and the result must be the first control
  // point exactly, without a tolerance. Null pointers tell GetEndPoints which results are not
  // wanted.
  ASSERT_EQ(curve->EvaluatePoint(-3.0, &below), kGxSuccess);
  curve->GetEndPoints(&start, nullptr, nullptr, nullptr);
  EXPECT_EQ((below - start).Length(), 0.0);
  EXPECT_EQ(curve->GetKnotCount(), 12);
  EXPECT_EQ(curve->GetControlPointCount(), 8);
  // A chain of Bezier pieces needs each inner knot at multiplicity 3 for this degree; the knot at
  // 1.5 is simple.
  EXPECT_FALSE(curve->IsPiecewiseBezier());

  // Beyond the end: the end tangent line, or the end span continued.
  GxVector3d end[2], linear[2], taylor[2], inside[2];
  ASSERT_EQ(curve->Evaluate(2.0, 1, false, end), kGxSuccess);
  // The flag before the output array allows leaving the interval: with false the end point is
  // returned. With true the last flag chooses how to go on: false follows the tangent, true
  // continues the polynomial of the end span.
  ASSERT_EQ(curve->EvaluateExtended(2.5, 1, true, 0.0, false, inside, false), kGxSuccess);
  EXPECT_EQ((inside[0] - end[0]).Length(), 0.0);
  ASSERT_EQ(curve->EvaluateExtended(2.5, 1, true, 0.0, true, linear, false), kGxSuccess);
  // 2.5 lies 0.5 past the end, hence the half tangent.
  EXPECT_NEAR((linear[0] - (end[0] + 0.5 * end[1])).Length(), 0.0, 1e-12);
  ASSERT_EQ(curve->EvaluateExtended(2.25, 1, true, 0.0, true, taylor, true), kGxSuccess);
  ASSERT_EQ(curve->EvaluateExtended(1.75, 1, true, 0.0, true, inside, true), kGxSuccess);
  // The last span is one cubic: its continuation is smooth through the end.
  GxVector3d at[4];
  ASSERT_EQ(curve->Evaluate(2.0, 3, false, at), kGxSuccess);
  const double h = 0.25;
  // For a cubic the Taylor series ends after the third term, so this sum is the exact continuation
  // at 2.25 and not an approximation. The derivatives must come from the left side, which belongs
  // to the last span.
  const GxVector3d expected = at[0] + h * at[1] + (h * h / 2) * at[2] + (h * h * h / 6) * at[3];
  EXPECT_NEAR((taylor[0] - expected).Length(), 0.0, 1e-12);

  // GetDefinition gives back what CreateWithMultiplicities takes.
  uint32_t dimension = 0, degree = 0, form = 0, knotType = 0;
  GxTA<GxVector3d> outPoints;
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots, weights;
  ASSERT_EQ(curve->GetDefinition(&dimension, &degree, outPoints, &form, multiplicities, knots, &knotType, weights),
            kGxSuccess);
  EXPECT_EQ(knotType, 7u);
  // A polynomial curve reports no weights, which is why the rebuild below passes null for them.
  EXPECT_EQ(weights.GetCount(), 0u);
  ASSERT_EQ(multiplicities.GetCount(), 4u);
  EXPECT_EQ(multiplicities[1], 3u);
  GxBSplineCurve* again = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, dimension, degree, outPoints, form, multiplicities,
                                                     knots, knotType, nullptr, nullptr, again),
            kGxSuccess);
  // The step is a power of two, so t has no rounding: the loop meets the knots 1.0 and 1.5 exactly
  // and includes 2.0.
  for (double t = 0.0; t <= 2.0; t += 0.0625) {
    GxVector3d a, b;
    ASSERT_EQ(curve->EvaluatePoint(t, &a), kGxSuccess);
    ASSERT_EQ(again->EvaluatePoint(t, &b), kGxSuccess);
    // Exact equality is intended: the same knots and points go through the same arithmetic, so a
    // difference would mean the definition lost something.
    EXPECT_EQ((a - b).Length(), 0.0);
  }
  GxCurve* copy = nullptr;
  ASSERT_EQ(again->Copy(&context, &copy), kGxSuccess);
  EXPECT_TRUE(copy->IsKindOf(kGxClassBSplineCurve));
  // The copy must have a block of its own. Sharing one would leave again with freed data once the
  // copy is deleted.
  EXPECT_NE(static_cast<GxBSplineCurve*>(copy)->GetCurveData(), again->GetCurveData());
  delete copy;
  delete again;

  // The dump appends its curve-type line.
  const std::string path = testing::TempDir() + "bspline_dump.txt";
  // A file left by an earlier run would put other lines before the ones read below.
  std::remove(path.c_str());
  { std::ofstream(path) << "before\n"; }
  // The stream above was a temporary and is closed by now, so its line is on disk before the dump
  // opens the file. Finding that line still first shows that the dump appends and does not
  // overwrite.
  ASSERT_EQ(curve->DumpToFile(path.c_str()), kGxSuccess);
  std::ifstream in(path);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, "before");
  EXPECT_EQ(second, "Curve Type: 14033");
  std::remove(path.c_str());
  EXPECT_EQ(curve->DumpToFile("/nonexistent-dir/x.txt"), kGxBadArgument);
  delete curve;
}

TEST(GxBSplineCurve, UnclampedAndPeriodicCurves) {
  GxQmContext context;
  // A uniform periodic cubic: the first three control points repeat at the
  // end, so the curve closes with continuous derivatives.
  const std::vector<GxVector3d> ring = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0.5}};
  std::vector<GxVector3d> points = ring;
  for (int i = 0; i < 3; ++i) points.push_back(ring[i]);
  // Seven points of degree 3 need 7 + 3 + 1 = 11 knots. They run from -3 to 7 in steps of 1, and
  // the curve is defined from knot 3 to knot 7, that is over [0, 4].
  std::vector<unsigned long> multiplicities(11, 1);
  std::vector<double> knots;
  for (int i = 0; i < 11; ++i) knots.push_back(i - 3.0);
  // The record as it comes, unclamped; the factory clamps the same curve.
  GwCurve* data = GwAllocCurve(6, 3, 10, &context);
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < 11; ++i) data->knots->knots[i] = knots[i];
  for (int i = 0; i < 7; ++i) data->points->points[i] = {points[i].x, points[i].y, points[i].z, kGwNonRationalW};
  // With the dimension first the constructor copies the block, so the test frees its own right
  // away and the curve goes on working. The form with the data first borrows instead.
  GxBSplineCurve* curve = new (&context) GxBSplineCurve(3, data);
  GxFree(data);
  ASSERT_NE(curve->GetCurveData(), nullptr);
  GxBSplineCurve* clamped = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 3, Points(points), kGxCurveFormGeneral,
                                                     Array(multiplicities), Array(knots), 1, nullptr, nullptr, clamped),
            kGxSuccess);
  // Clamping inserts knots and computes new control points, so the two curves agree to rounding
  // only. The samples include both ends and the inner knot at 2.
  for (double t : {0.0, 0.7, 2.0, 3.3, 4.0}) {
    GxVector3d a, b;
    ASSERT_EQ(curve->EvaluatePoint(t, &a), kGxSuccess);
    ASSERT_EQ(clamped->EvaluatePoint(t, &b), kGxSuccess);
    EXPECT_NEAR((a - b).Length(), 0.0, 1e-12) << t;
  }
  delete clamped;
  // With an interval, the curve is clamped to it and keeps its shape there.
  const double part[2] = {1.0, 2.5};
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 3, Points(points), kGxCurveFormGeneral,
                                                     Array(multiplicities), Array(knots), 1, nullptr, part, clamped),
            kGxSuccess);
  GxExtent1d inner;
  clamped->GetNaturalInterval(&inner);
  // The interval ends must be the requested numbers themselves, not values recomputed from the
  // knots.
  EXPECT_EQ(inner.m_dMin, 1.0);
  EXPECT_EQ(inner.m_dMax, 2.5);
  for (double t : {1.0, 1.3, 2.0, 2.5}) {
    GxVector3d a, b;
    ASSERT_EQ(curve->EvaluatePoint(t, &a), kGxSuccess);
    ASSERT_EQ(clamped->EvaluatePoint(t, &b), kGxSuccess);
    EXPECT_NEAR((a - b).Length(), 0.0, 1e-12) << t;
  }
  delete clamped;
  GxExtent1d natural;
  curve->GetNaturalInterval(&natural);
  EXPECT_EQ(natural.m_dMin, 0.0);
  EXPECT_EQ(natural.m_dMax, 4.0);
  // The ends of an unclamped curve are not its end control points.
  GxVector3d start, viaDerivatives[2], first;
  // At the start a uniform cubic is (P0 + 4 P1 + P2) / 6, here (0, 2/3, 0), while GetEndPoints
  // gives the control point (1, 0, 0). The distance is about 1.2.
  ASSERT_EQ(curve->EvaluatePoint(0.0, &start), kGxSuccess);
  ASSERT_EQ(curve->Evaluate(0.0, 1, true, viaDerivatives), kGxSuccess);
  curve->GetEndPoints(&first, nullptr, nullptr, nullptr);
  EXPECT_NEAR((start - viaDerivatives[0]).Length(), 0.0, 1e-14);
  EXPECT_GT((start - first).Length(), 0.1);
  EXPECT_TRUE(curve->IsSmoothlyClosed(natural));
  for (double t : {0.25, 1.5, 3.75}) {
    GxVector3d wrapped[2], plain[2];
    // 8 is two periods of length 4. With the same flags the open curve earlier followed its
    // tangent; a smoothly closed one wraps the parameter instead, so 8.25 must give the point and
    // derivative of 0.25.
    ASSERT_EQ(curve->EvaluateExtended(t + 8.0, 1, true, 0.0, true, wrapped, false), kGxSuccess);
    ASSERT_EQ(curve->Evaluate(t, 1, true, plain), kGxSuccess);
    EXPECT_NEAR((wrapped[0] - plain[0]).Length(), 0.0, 1e-12);
    EXPECT_NEAR((wrapped[1] - plain[1]).Length(), 0.0, 1e-12);
  }
  delete curve;
}

TEST(GxBSplineCurve, BorrowedDataIsNeitherAnnouncedNorFreed) {
  GxQmContext context;
  // Last indices again: two points, degree 1, four knots.
  GwCurve* data = GwAllocCurve(1, 1, 3, &context);
  ASSERT_NE(data, nullptr);
  // Only the upper two knots are written. The midpoint check below counts on the lower two being 0
  // from the allocation, for the knots 0, 0, 1, 1.
  data->knots->knots[2] = data->knots->knots[3] = 1.0;
  data->points->points[0] = {0, 0, 0, kGwNonRationalW};
  data->points->points[1] = {1, 0, 0, kGwNonRationalW};
  // With the data first the curve works on the caller's block. The block has to outlive the curve,
  // and the test remains the one to free it.
  auto* borrowing = new (&context) Counting(data, 3, 1);
  EXPECT_EQ(borrowing->events[kGxEventCreated], 0);
  GxVector3d middle;
  ASSERT_EQ(borrowing->EvaluatePoint(0.5, &middle), kGxSuccess);
  EXPECT_EQ(middle.x, 0.5);
  delete borrowing;
  // Still ours: ASan would report a double free otherwise.
  EXPECT_EQ(data->points->points[1].x, 1.0);
  // Made from a dimension alone, this curve holds no data and serves the status checks further
  // down.
  GxBSplineCurve point(3);
  GxBSplineCurve* made = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreatePointCurve(&context, 3, {1, 2, 3}, made), kGxSuccess);
  // A curve shrunk to one point is still a B-spline of degree 1; IsDegenerate is what tells it
  // from a line.
  EXPECT_TRUE(made->IsDegenerate());
  EXPECT_EQ(made->GetDegree(), 1);
  delete made;
  // A curve without data answers a status.
  GxVector3d out[2];
  EXPECT_EQ(point.Evaluate(0.0, 1, true, out), kGxBadArgument);
  EXPECT_EQ(point.EvaluatePoint(0.0, out), kGxBadArgument);
  GxFree(data);
}

// Every change of an owned curve is evaluated as a view of the same block
// evaluates it (a borrowed view reads the knots alone): a step that changes
// the knots, the degree or the block without refreshing what the curve
// keeps of them shows here.
TEST(GxBSplineCurve, EveryChangeIsEvaluatedAsAViewOfTheSameDataIs) {
  GxQmContext context;
  const std::vector<GxVector3d> points = {{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 0}, {4, -1, 0}, {5, 0, 2},
                                          {6, 1, 0}, {7, 0, 0}};
  const std::vector<double> weights = {1.0, 0.7, 1.3, 1.0, 2.0, 0.9, 1.1, 1.0};
  const GxTA<double> w = Array<double>(weights);
  // Starts at (7, 0, 0), where the curves built below end, so the join has a common point. It is
  // of degree 2 and polynomial, so joining also has to bring two degrees together, and for the
  // rational kind the weights. One object serves all rows.
  GxBSplineCurve* other = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 2, Points({{7, 0, 0}, {8, 1, 0}, {9, 0, 1}}),
                                                     kGxCurveFormGeneral, Array<unsigned long>({3, 3}),
                                                     Array<double>({0.0, 1.0}), 7, nullptr, nullptr, other),
            kGxSuccess);
  using Change = GxStatus (*)(GxBSplineCurve&, GxBSplineCurve&);
  // The lambdas capture nothing, so they convert to plain function pointers. A change of several
  // steps returns the status of the first step that fails. The row "made" changes nothing and is
  // the baseline.
  const struct {
    const char* name;
    Change change;
  } changes[] = {
      {"made", [](GxBSplineCurve&, GxBSplineCurve&) { return kGxSuccess; }},
      {"reparametrized", [](GxBSplineCurve& c, GxBSplineCurve&) { return c.Reparametrize({-4.0, 9.0}); }},
      {"reversed", [](GxBSplineCurve& c, GxBSplineCurve&) { return c.Reverse({0.0, 1.0}, nullptr); }},
      {"trimmed", [](GxBSplineCurve& c, GxBSplineCurve&) { return c.Trim({0.2, 1.7}); }},
      {"interval set", [](GxBSplineCurve& c, GxBSplineCurve&) { return c.SetInterval({0.6, 1.9}); }},
      {"transformed",
       [](GxBSplineCurve& c, GxBSplineCurve&) {
         GxAxis2Placement frame;
         const GxStatus placed = frame.SetOriginAndAxes({1, 2, 3}, {0, 1, 0}, {-1, 0, 0});
         const double scale[3] = {2.0, 3.0, 4.0};
         return placed != kGxSuccess ? placed : c.Transform(frame, scale);
       }},
      {"raised", [](GxBSplineCurve& c, GxBSplineCurve&) { return c.ElevateDegree(5); }},
      {"knots removed",
       [](GxBSplineCurve& c, GxBSplineCurve&) {
         const GxStatus raised = c.ElevateDegree(4);
         return raised != kGxSuccess ? raised : c.RemoveKnots(1e-9);
       }},
      {"redefined",
       [](GxBSplineCurve& c, GxBSplineCurve& o) { return c.SetDefinition(3, o.GetCurveData()); }},
      {"joined", [](GxBSplineCurve& c, GxBSplineCurve& o) { return c.JoinWith(1, o, 0); }},
      {"end moved",
       [](GxBSplineCurve& c, GxBSplineCurve&) {
         // A rational curve gets a weight for the new end point, a polynomial one null.
         const double weight = 3.0;
         return c.SetEndControlPoint({-1, 1, 1}, true, c.IsRational() ? &weight : nullptr);
       }},
      {"made planar and back",
       [](GxBSplineCurve& c, GxBSplineCurve&) {
         // Going to the plane may lose the third coordinate. That does not disturb the comparison,
         // which takes its expected values from the changed block and not from the original shape.
         const GxStatus planar = c.ConvertTo2d();
         return planar != kGxSuccess ? planar : c.ConvertTo3d();
       }},
  };
  // Both kinds: a rational curve hides a basis off by a common factor (an
  // affine change of the knots), a polynomial one does not.
  const GxTA<double>* kinds[] = {&w, nullptr};
  for (const auto& row : changes) {
    for (const GxTA<double>* kind : kinds) {
      SCOPED_TRACE(row.name);
      SCOPED_TRACE(kind != nullptr ? "rational" : "polynomial");
      GxBSplineCurve* curve = nullptr;
      // The change works in place, so each row and kind starts from a new curve. 4 + 2 + 1 + 1 + 4
      // = 12 knots fit the eight points, and the double knot at 0.5 lowers the continuity there.
      ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 3, Points(points), kGxCurveFormGeneral,
                                                         Array<unsigned long>({4, 2, 1, 1, 4}),
                                                         Array<double>({0.0, 0.5, 0.8, 1.5, 2.0}), 7, kind, nullptr,
                                                         curve),
                kGxSuccess);
      ASSERT_EQ(row.change(*curve, *other), kGxSuccess);
      // The copy carries its own block; both must agree with the view.
      GxBSplineCurve copy(*curve);
      // The constructor takes a non-const block, hence the cast. The view reads the very block the
      // curve owns, so it may be evaluated only until the curve is deleted.
      GxBSplineCurve view(const_cast<GwCurve*>(curve->GetCurveData()), 3, 1);
      GxExtent1d range;
      // Read after the change, because several rows move the interval.
      curve->GetNaturalInterval(&range);
      for (int i = 0; i <= 40; ++i) {
        // For the unchanged curve over [0, 2], i = 10, 16 and 30 fall on the knots 0.5, 0.8 and
        // 1.5, where the choice of side matters.
        const double t = range.m_dMin + (range.m_dMax - range.m_dMin) * i / 40.0;
        for (const bool side : {true, false}) {
          GxVector3d expected[4], got[4], copied[4];
          ASSERT_EQ(view.Evaluate(t, 3, side, expected), kGxSuccess);
          ASSERT_EQ(curve->Evaluate(t, 3, side, got), kGxSuccess);
          ASSERT_EQ(copy.Evaluate(t, 3, side, copied), kGxSuccess);
          for (int k = 0; k <= 3; ++k) {
            // The 1 keeps the bound usable where a derivative is zero; otherwise it scales with
            // the length.
            const double size = 1.0 + expected[k].Length();
            EXPECT_LE((got[k] - expected[k]).Length(), 1e-12 * size) << "t " << t << " order " << k;
            EXPECT_LE((copied[k] - expected[k]).Length(), 1e-12 * size) << "t " << t << " order " << k;
          }
        }
        GxVector3d expected, got;
        ASSERT_EQ(view.EvaluatePoint(t, &expected), kGxSuccess);
        ASSERT_EQ(curve->EvaluatePoint(t, &got), kGxSuccess);
        EXPECT_LE((got - expected).Length(), 1e-12 * (1.0 + expected.Length())) << "t " << t;
      }
      delete curve;
    }
  }
  delete other;
}

TEST(GxBSplineCurve, BoundingVolumesHoldTheCurveAndHalveSingleBezierPieces) {
  // Single Bezier pieces of degree 2 and 3, rational or not, and a curve of
  // several spans: the box and the slabs hold dense samples of the curve
  // over the whole and over a part; a single piece's box is the one of its
  // halved polygon, inside its control polygon's box.
  GxQmContext context;
  struct Case {
    const char* name;
    uint32_t degree;
    std::vector<GxVector3d> points;
    std::vector<double> weights;
    std::vector<unsigned long> multiplicities;
    std::vector<double> knots;
  };
  const std::vector<Case> cases = {
      {"quadratic", 2, {{0, 0, 0}, {1, 2, 0.5}, {2, 0, 1}}, {}, {3, 3}, {0, 1}},
      {"rational quadratic", 2, {{0, 0, 0}, {1, 2, 0.5}, {2, 0, 1}}, {1, 0.4, 1}, {3, 3}, {0, 1}},
      {"cubic", 3, {{0, 0, 0}, {1, 3, 0}, {3, -2, 1}, {4, 0, 0}}, {}, {4, 4}, {0, 2}},
      {"rational cubic", 3, {{0, 0, 0}, {1, 3, 0}, {3, -2, 1}, {4, 0, 0}}, {1, 2, 0.5, 1}, {4, 4}, {0, 2}},
      {"several spans", 3, {{0, 0, 0}, {1, 3, 0}, {3, -2, 1}, {4, 0, 0}, {5, 2, 2}, {7, 1, 0}}, {}, {4, 1, 1, 4},
       {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxTA<double> w = Array(c.weights);
    GxBSplineCurve* curve = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, c.degree, Points(c.points), kGxCurveFormGeneral,
                                                       Array(c.multiplicities), Array(c.knots), 1,
                                                       c.weights.empty() ? nullptr : &w, nullptr, curve),
              kGxSuccess);
    // A failed ASSERT leaves the test at once, so ownership is taken straight after creation.
    std::unique_ptr<GxBSplineCurve> owned(curve);
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    const double span = natural.m_dMax - natural.m_dMin;
    const GxExtent1d part30to60{natural.m_dMin + 0.3 * span, natural.m_dMin + 0.6 * span};
    // A default extent is empty and asks for the whole curve. The other part is, for the interval
    // [0, 2], the piece [0.6, 1.2].
    for (const GxExtent1d& part : {GxExtent1d{}, part30to60}) {
      GxExtent3d box;
      GxParallelepiped slabs;
      ASSERT_EQ(curve->ComputeBoundingVolume(part, &box, &slabs), kGxSuccess);
      const GxExtent1d range = part.IsEmpty() ? natural : part;
      for (int k = 0; k <= 400; ++k) {
        GxVector3d p;
        ASSERT_EQ(curve->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * k / 400.0, &p), kGxSuccess);
        for (int a = 0; a < 3; ++a) {
          const double v = a == 0 ? p.x : a == 1 ? p.y : p.z;
          const double lo = a == 0 ? box.m_oMin.x : a == 1 ? box.m_oMin.y : box.m_oMin.z;
          const double hi = a == 0 ? box.m_oMax.x : a == 1 ? box.m_oMax.y : box.m_oMax.z;
          EXPECT_GE(v, lo - 1e-12) << k;
          EXPECT_LE(v, hi + 1e-12) << k;
        }
        // The slabs are tested by distance, which stays within rounding of zero for a point they
        // hold.
        EXPECT_LT(slabs.DistanceToPoint(p), 1e-12) << k;
      }
    }
    // More than two distinct knots mean several spans, and the comparison with the control polygon
    // below is meant for a single piece.
    if (c.multiplicities.size() != 2) continue;
    // The control polygon's box holds the halved one (but for the round-off
    // it is widened by), strictly on the side of the middle control point.
    GxExtent3d box, polygon;
    ASSERT_EQ(curve->ComputeBoundingVolume({}, &box, nullptr), kGxSuccess);
    for (const GxVector3d& p : c.points) polygon.Add(p);
    EXPECT_GE(box.m_oMin.y, polygon.m_oMin.y - 1e-14);
    EXPECT_LE(box.m_oMax.y, polygon.m_oMax.y + 1e-14);
    // Halving the quadratic with y = 0, 2, 0 gives the heights 0, 1, 1, 1, 0, so the box is 1 high
    // against 2. For the cubic with 0, 3, -2, 0 it is 2.5 against 5.
    EXPECT_LT(box.m_oMax.y - box.m_oMin.y, polygon.m_oMax.y - polygon.m_oMin.y);
  }
  // An interval reaching beyond the curve's.
  GxBSplineCurve* line = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, {0, 0, 0}, {1, 0, 0}, line), kGxSuccess);
  std::unique_ptr<GxBSplineCurve> owned(line);
  GxExtent1d natural;
  line->GetNaturalInterval(&natural);
  GxExtent3d box;
  // The interval is not cut back to the curve; reaching 0.5 past the end is refused.
  EXPECT_EQ(line->ComputeBoundingVolume({natural.m_dMin, natural.m_dMax + 0.5}, &box, nullptr), kGxDegenerate);
}

TEST(GxBSplineCurve, ReparametrizingToTheCurrentIntervalChangesNothing) {
  GxQmContext context;
  GxBSplineCurve* made = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 2, Points({{0, 0, 0}, {1, 2, 0}, {2, 0, 1}}),
                                                     kGxCurveFormGeneral, Array<unsigned long>({3, 3}),
                                                     Array<double>({0.0, 1.0}), 1, nullptr, nullptr, made),
            kGxSuccess);
  // This constructor copies the block, so made can go right after it.
  auto* curve = new (&context) Counting(3, made->GetCurveData());
  delete made;
  // The interval is already [0, 1]. Success without the pair of events spares listeners a change
  // that did not happen; the next call does change the knots and must send each event once.
  ASSERT_EQ(curve->Reparametrize({0.0, 1.0}), kGxSuccess);
  EXPECT_EQ(curve->events[kGxEventAboutToChange], 0);
  EXPECT_EQ(curve->events[kGxEventChanged], 0);
  ASSERT_EQ(curve->Reparametrize({0.0, 2.0}), kGxSuccess);
  EXPECT_EQ(curve->events[kGxEventAboutToChange], 1);
  EXPECT_EQ(curve->events[kGxEventChanged], 1);
  GxExtent1d natural;
  curve->GetNaturalInterval(&natural);
  EXPECT_EQ(natural.m_dMax, 2.0);
  delete curve;
}

// Mapped onto an interval whose end the affine map overshoots by rounding,
// a clamped curve keeps its knots in order and its ends exact, so that it
// can still be trimmed (a parameter line of a plane's face cut through its
// holes was refused this way).
TEST(GxBSplineCurve, ReparametrizingKeepsTheKnotsInOrderAndTheEndsExact) {
  GxQmContext context;
  struct Case {
    int degree;
    GxExtent1d first, second;
  };
  // Each curve is built over [0, 1] and mapped twice, first and then second. Ends such as 0.1 and
  // 0.7 have no exact binary form, so the second map starts from rounded knots.
  const Case cases[] = {
      {1, {0.1, 0.7}, {-57.203378530445612, 57.20337946830093}},
      {2, {0.1, 0.7}, {0.0, 1.6696845082866774}},
      {3, {-3.0, 0.1}, {0.1, 0.7}},
  };
  for (const Case& c : cases) {
    std::vector<std::array<double, 3>> poles;
    for (int i = 0; i <= c.degree; ++i) poles.push_back({double(i), double(i * i), 0.0});
    GxTA<GxVector3d> points;
    for (const auto& p : poles) points.Add({p[0], p[1], p[2]});
    GxTA<unsigned long> multiplicities;
    multiplicities.Add(c.degree + 1);
    multiplicities.Add(c.degree + 1);
    GxTA<double> knots;
    knots.Add(0.0);
    knots.Add(1.0);
    GxBSplineCurve* made = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, c.degree, points, kGxCurveFormGeneral,
                                                       multiplicities, knots, 1, nullptr, nullptr, made),
              kGxSuccess);
    std::unique_ptr<GxBSplineCurve> curve(made);
    ASSERT_EQ(curve->Reparametrize(c.first), kGxSuccess);
    ASSERT_EQ(curve->Reparametrize(c.second), kGxSuccess);
    const GwCurve* data = curve->GetCurveData();
    ASSERT_NE(data, nullptr);
    const double* k = data->knots->knots;
    // m is the last index, so k[m] is the last knot; for degree 1 it is 3.
    const uint32_t m = data->knots->m;
    for (uint32_t i = 0; i <= static_cast<uint32_t>(c.degree); ++i) {
      // Each end knot occurs degree + 1 times, and each copy must equal the requested end exactly.
      // One copy off by a rounding step would open a tiny extra span.
      EXPECT_EQ(k[i], c.second.m_dMin) << c.degree << " " << i;
      EXPECT_EQ(k[m - i], c.second.m_dMax) << c.degree << " " << i;
    }
    for (uint32_t i = 1; i <= m; ++i) EXPECT_LE(k[i - 1], k[i]) << c.degree << " " << i;
    const double middle = 0.5 * (c.second.m_dMin + c.second.m_dMax);
    EXPECT_EQ(curve->Trim({c.second.m_dMin, middle}), kGxSuccess) << c.degree;
  }
}

TEST(GxBSplineCurve, DistinctKnotsMergeKnotsARoundingStepApart) {
  GxQmContext context;
  GxBSplineCurve* curve = nullptr;
  // Degree 1 over the knots (0, 0, 1e-13, 1, 1).
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 1, Points({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}),
                                                     kGxCurveFormGeneral, Array<unsigned long>({2, 1, 2}),
                                                     Array<double>({0.0, 1e-13, 1.0}), 1, nullptr, nullptr, curve),
            kGxSuccess);
  std::unique_ptr<GxBSplineCurve> owner(curve);
  GxTA<double> knots;
  GxTA<unsigned long> multiplicities;
  ASSERT_EQ(curve->GetKnots(knots, &multiplicities), kGxSuccess);
  ASSERT_EQ(knots.GetCount(), 2u);
  EXPECT_EQ(knots[0], 0.0);
  EXPECT_EQ(knots[1], 1.0);
  // The knot at 1e-13 joins the two at 0, which gives 3, more than the degree + 1 = 2 of a clamped
  // end. The value reported for the group is 0 itself, not a mean.
  EXPECT_EQ(multiplicities[0], 3u);
  EXPECT_EQ(multiplicities[1], 2u);
  // Every knot is still counted once.
  EXPECT_EQ(multiplicities[0] + multiplicities[1], static_cast<unsigned long>(curve->GetKnotCount()));
}

// Model-space curves of parameter-space curves: iso-line segments, the
// general road cut at knot lines without tangent continuity, curves that
// collapse to a point, and requests that cannot be answered.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "GxTestSurfaceShapes.h"

using namespace gxsurf;

namespace {

// A sheet over [0, 1]^2 folded along u = 0.5: quadratic in u with a double
// knot there (continuous only in position), linear in v.
GxBSplineSurface* MakeFoldedSheet(GxContext* context) {
  // The x control values sit at the averages of neighbouring knots (0, 0.25, 0.5, 0.75, 1), so x
  // equals u exactly and y equals v. At v = 0, z rises to 1 at the fold with slope 2 * (1 - 0.3) /
  // 0.5 = 2.8 and leaves it with slope -2.8, which is the break in tangent the tests rely on.
  const double x[5] = {0.0, 0.25, 0.5, 0.75, 1.0}, z[5] = {0.0, 0.3, 1.0, 0.3, 0.0};
  std::vector<GxVector3d> points;
  for (int i = 0; i < 5; ++i) {
    // The v index runs fastest, the order the surface takes its points in. The term 0.2 * j * x
    // adds 0.2 u v to the height, so iso-lines at different v differ in shape as well as in y.
    for (int j = 0; j < 2; ++j) points.push_back({x[i], static_cast<double>(j), z[i] + 0.2 * j * x[i]});
  }
  GxBSplineSurface* surface = nullptr;
  // The multiplicities must add up to points + degree + 1: 3 + 2 + 3 = 8 for five points of degree
  // 2 in u, and 2 + 2 = 4 for two points of degree 1 in v.
  EXPECT_EQ(GxBSplineSurface::CreateWithMultiplicities(context, 2, 1, Points(points), Array<unsigned long>({3, 2, 3}),
                                                       Array<unsigned long>({2, 2}), Array<double>({0, 0.5, 1}),
                                                       Array<double>({0, 1}), nullptr, surface),
            kGxSuccess);
  return surface;
}

// Builds a straight parameter-space curve, u in x and v in y, that runs evenly from a to b over
// the interval. The caller owns the result and must check it for null.
GxBSplineCurve* MakeSegment(GxContext* context, GxVector3d a, GxVector3d b, GxExtent1d interval) {
  GxBSplineCurve* line = nullptr;
  EXPECT_EQ(GxBSplineCurve::CreateLine(context, 3, a, b, line), kGxSuccess);
  // EXPECT_EQ records a failure but lets the function run on, so a null line has to be kept away
  // from Reparametrize here.
  if (line != nullptr) {
    EXPECT_EQ(line->Reparametrize(interval), kGxSuccess);
  }
  return line;
}

double Distance(const GxVector3d& a, const GxVector3d& b) {
  const GxVector3d d = a - b;
  return std::sqrt(Dot(d, d));
}

// The largest distance between the curve and S(uv(t)) over the interval.
double LargestDeviation(const GxSurface& surface, const GxCurve& uv, const GxCurve& curve, GxExtent1d interval) {
  double largest = 0.0;
  // Takes 201 evenly spaced samples with both ends included. A deviation that peaks between two
  // samples is seen only approximately.
  for (int i = 0; i <= 200; ++i) {
    const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * i / 200.0;
    GxVector3d p, q, w;
    // The curve and its parameter-space source are compared at the same t, so a curve of the right
    // shape that runs at another speed also counts as deviating. A failed evaluation returns
    // infinity, which no upper bound in the tests accepts.
    if (curve.EvaluatePoint(t, &p) != kGxSuccess || uv.EvaluatePoint(t, &w) != kGxSuccess ||
        surface.EvaluatePoint(w.x, w.y, &q) != kGxSuccess)
      return std::numeric_limits<double>::infinity();
    largest = std::fmax(largest, Distance(p, q));
  }
  return largest;
}

bool HasKnotNear(const GxCurve& curve, double t, double within) {
  GxTA<double> knots;
  if (curve.GetKnots(knots, nullptr) != kGxSuccess) return false;
  for (uint32_t i = 0; i < knots.GetCount(); ++i) {
    if (std::fabs(knots[i] - t) < within) return true;
  }
  return false;
}

}  // namespace

TEST(GxSurfaceCurveFromUVCurve, IsoLineSegmentsGiveTheIsoCurveOverTheirRange) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* surface = MakeFoldedSheet(&context);
  ASSERT_NE(surface, nullptr);
  const GxExtent2d domain = surface->GetNaturalUVDomain();
  struct Case {
    GxVector3d a, b;
    uint32_t degree;  // the iso-curve's: the running direction's degree
  };
  // Along v from above (reversed), along u across the fold, and a segment
  // only 1e-9 off the line u = 0.3 (the general road: cubic pieces).
  for (const Case& c : {Case{{0.3, 0.9, 0}, {0.3, 0.1, 0}, 1}, Case{{0.1, 0.4, 0}, {0.9, 0.4, 0}, 2},
                        Case{{0.3, 0.1, 0}, {0.3 + 1e-9, 0.9, 0}, 3}}) {
    // The sums are 0.4, 0.5 and 1.2, distinct for the three cases, so the trace tells which one
    // failed.
    SCOPED_TRACE(c.a.x + c.b.y);
    // The interval differs from the sheet's own 0 to 1, so an iso-curve that kept the surface's
    // parameter would fail the range checks below. In the first case v = 0.9 - 0.8 (t - 2) / 3.
    const GxExtent1d interval{2.0, 5.0};
    GxBSplineCurve* uv = MakeSegment(&context, c.a, c.b, interval);
    ASSERT_NE(uv, nullptr);
    GxBSplineCurve* curve = nullptr;
    double deviation = -1.0;
    ASSERT_EQ(surface->CreateCurveFromUVCurve(&context, domain, *uv, interval, 1e-6, &deviation, &curve, false),
              kGxSuccess);
    ASSERT_NE(curve, nullptr);
    // The degree shows which road was taken: 1 or 2 for an iso-curve copied from the surface, 3
    // for fitted pieces.
    EXPECT_EQ(curve->GetDegree(), static_cast<int32_t>(c.degree));
    // An iso-curve is exact, so its deviation must be zero and not merely small. The fitted case
    // is judged by the sampled distance further down.
    if (c.degree != 3) {
      EXPECT_EQ(deviation, 0.0);
    }
    GxExtent1d range;
    curve->GetNaturalInterval(&range);
    EXPECT_DOUBLE_EQ(range.m_dMin, 2.0);
    EXPECT_DOUBLE_EQ(range.m_dMax, 5.0);
    // Despite its name, end receives the surface point at c.a, where the curve has to start. The
    // first case runs down in v, so an iso-curve that was not reversed would start at v = 0.1
    // instead of 0.9 and fail.
    GxVector3d start, end;
    ASSERT_EQ(curve->EvaluatePoint(2.0, &start), kGxSuccess);
    ASSERT_EQ(surface->EvaluatePoint(c.a.x, c.a.y, &end), kGxSuccess);
    EXPECT_LT(Distance(start, end), 1e-9);
    EXPECT_LT(LargestDeviation(*surface, *uv, *curve, interval), 2e-6);
    delete curve;
    delete uv;
  }
  delete surface;
}

TEST(GxSurfaceCurveFromUVCurve, CurvesAreCutWhereTheyCrossAFold) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* surface = MakeFoldedSheet(&context);
  ASSERT_NE(surface, nullptr);
  const GxExtent2d domain = surface->GetNaturalUVDomain();
  // u = 0.1 + 0.7 t reaches the fold u = 0.5 at t = 4/7.
  const GxExtent1d interval{0.0, 1.0};
  GxBSplineCurve* uv = MakeSegment(&context, {0.1, 0.2, 0}, {0.8, 0.6, 0}, interval);
  ASSERT_NE(uv, nullptr);
  const double crossing = 4.0 / 7.0;
  // Both settings must meet the same tolerance; noSplit only decides whether the result carries a
  // knot at t = 4/7, about 0.5714.
  for (bool noSplit : {false, true}) {
    SCOPED_TRACE(noSplit);
    GxBSplineCurve* curve = nullptr;
    double deviation = -1.0;
    ASSERT_EQ(surface->CreateCurveFromUVCurve(&context, domain, *uv, interval, 1e-5, &deviation, &curve, noSplit),
              kGxSuccess);
    ASSERT_NE(curve, nullptr);
    // Deviation starts at -1, so this bound also proves that the call wrote it.
    EXPECT_GE(deviation, 0.0);
    EXPECT_LE(deviation, 1e-5);
    GxExtent1d range;
    curve->GetNaturalInterval(&range);
    EXPECT_NEAR(range.m_dMin, 0.0, 1e-12);
    EXPECT_NEAR(range.m_dMax, 1.0, 1e-12);
    // The two pieces meet at the crossing; one piece has no break there.
    EXPECT_EQ(HasKnotNear(*curve, crossing, 1e-9), !noSplit);
    EXPECT_LT(LargestDeviation(*surface, *uv, *curve, interval), 2e-5);
    delete curve;
  }
  delete uv;
  delete surface;
}

TEST(GxSurfaceCurveFromUVCurve, ShortCurvesAndBadRequests) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* surface = MakeFoldedSheet(&context);
  ASSERT_NE(surface, nullptr);
  const GxExtent2d domain = surface->GetNaturalUVDomain();
  GxBSplineCurve* uv = MakeSegment(&context, {0.2, 0.2, 0}, {0.7, 0.7, 0}, {0.0, 1.0});
  ASSERT_NE(uv, nullptr);

  // An interval shorter than a piece can be: the surface point at its middle.
  const GxExtent1d tiny{0.5, 0.5 + 5e-7};
  GxBSplineCurve* point = nullptr;
  double deviation = -1.0;
  ASSERT_EQ(surface->CreateCurveFromUVCurve(&context, domain, *uv, tiny, 1e-6, &deviation, &point, false), kGxSuccess);
  ASSERT_NE(point, nullptr);
  // The curve stands still while the parameter-space curve moves by 2.5e-7 in u and in v, yet the
  // reported deviation is zero.
  EXPECT_EQ(deviation, 0.0);
  GxExtent1d range;
  // Only the shape collapses: the parameter range is still the one asked for.
  point->GetNaturalInterval(&range);
  EXPECT_DOUBLE_EQ(range.m_dMin, tiny.m_dMin);
  EXPECT_DOUBLE_EQ(range.m_dMax, tiny.m_dMax);
  GxVector3d p, w, q;
  ASSERT_EQ(uv->EvaluatePoint(0.5 * (tiny.m_dMin + tiny.m_dMax), &w), kGxSuccess);
  ASSERT_EQ(surface->EvaluatePoint(w.x, w.y, &q), kGxSuccess);
  // The middle is t = 0.50000025, where u = v = 0.450000125. Both ends must give that one point; a
  // curve that followed the segment would miss it by more than 1e-7, far above the 1e-12 allowed.
  for (double t : {tiny.m_dMin, tiny.m_dMax}) {
    ASSERT_EQ(point->EvaluatePoint(t, &p), kGxSuccess);
    EXPECT_LT(Distance(p, q), 1e-12);
  }
  delete point;

  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Bad {
    GxExtent1d interval;
    double tolerance;
  };
  // A reversed interval, a zero, a negative and a NaN tolerance, and a NaN bound. NaN compares
  // false with everything, so a plain test for tolerance <= 0 would let it through.
  for (const Bad& b : {Bad{{1.0, 0.0}, 1e-6}, Bad{{0.0, 1.0}, 0.0}, Bad{{0.0, 1.0}, -1.0}, Bad{{0.0, 1.0}, nan},
                       Bad{{nan, 1.0}, 1e-6}}) {
    // Seeding the output with a live pointer makes the null check below meaningful. The test still
    // owns uv and uses it in the next round, so the call may clear the pointer but must not free
    // the curve.
    GxBSplineCurve* curve = uv;  // cleared on failure
    EXPECT_EQ(surface->CreateCurveFromUVCurve(&context, domain, *uv, b.interval, b.tolerance, &deviation, &curve,
                                              false),
              kGxBadArgument);
    EXPECT_EQ(curve, nullptr);
  }
  delete uv;
  delete surface;
}

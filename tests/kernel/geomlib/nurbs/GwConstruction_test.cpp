// Curves and surfaces built from data, lines, circular and elliptic arcs,
// projection and transformation of control polygons, and the point, line
// and overflow helpers they rest on.
#include "geomlib/nurbs/GwConstruction.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "geomlib/nurbs/GwCurveEvaluation.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwLines.h"
#include "geomlib/nurbs/GwPoints.h"
#include "geomlib/nurbs/GwSurfaceEvaluation.h"
#include "geomlib/nurbs/GwValidity.h"
#include "GwTestCurves.h"

using namespace gwtest;

namespace {

// Builds curves and surfaces through the construction calls, then checks them by sampled points
// compared with the exact circle, ellipse or ray, and by reading control points, weights and knots
// directly. A Built pairs a curve with the work memory handed to its builder, and Samples turns
// the finished record into points over its range. Tests that make several records from one Work
// keep them all until that Work ends. Refusals are read from the returned status, and in places
// from the last error, which is cleared beforehand.
constexpr double kPi = std::numbers::pi;

// A work memory freed with the fixture's end.
struct Work {
  GwWorkMemory memory;
  Work() { GwInitWorkMemory(&memory); }
  ~Work() { GwFreeWorkMemory(&memory); }
  // A copy would make two destructors free the same work memory.
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;
};

// The curve and the memory it was built with share one lifetime. There is no separate release of
// the curve, so its record must not be used after the Built is gone.
struct Built {
  Work work;
  GwCurve curve;
  Built() { GwInitCurve(&curve); }
};

// The curve's points at count + 1 parameters over its range.
std::vector<std::array<double, 3>> Samples(const GwCurve& curve, int count = 64) {
  // The curve is defined from knot p to knot m - p. For a clamped quadratic with m = 5 these are
  // knots 2 and 3.
  const double a = curve.knots->knots[curve.p], b = curve.knots->knots[curve.knots->m - curve.p];
  std::vector<std::array<double, 3>> points;
  for (int i = 0; i <= count; ++i) {
    std::array<double, 3> P{};
    // The last sample is the end of the range, with no span of the range to its right, so it is
    // taken with side 2.
    EXPECT_EQ(GwEvaluateCurvePoint(&curve, a + (b - a) * i / count, i == count ? 2 : 1, P.data()), 0);
    points.push_back(P);
  }
  return points;
}

// The angle is in degrees from -180 to 180, so callers compare it with a given angle through a
// remainder by 360.
double AngleOf(const std::array<double, 3>& P) { return std::atan2(P[1], P[0]) * 180 / kPi; }

}  // namespace

// The axes have lengths 2 and 3 while every sampled radius must be 2.5, so only their directions
// may count.
TEST(GwConstruction, QuadraticArcsSegmentsWeightsAndClosure) {
  const double C[3] = {0, 0, 0}, X[3] = {2, 0, 0}, Y[3] = {0, 3, 0};
  struct Case {
    double start, end;
    uint32_t segments;
  };
  // A sweep of 91 degrees still fits one segment and 91.5 needs two. An end below the start runs
  // on through 360, so 350 to 10 sweeps 20 degrees, and equal angles mean a full turn in four
  // segments.
  for (const Case& c : {Case{0, 90, 1}, Case{0, 91, 1}, Case{0, 91.5, 2}, Case{0, 180, 2}, Case{10, 250, 3},
                        Case{0, 360, 4}, Case{350, 10, 1}, Case{30, 30, 4}}) {
    Built arc;
    ASSERT_EQ(GwMakeArcQuadratic(C, X, Y, 2.5, c.start, c.end, &arc.curve, &arc.work.memory), 0) << c.start << " " << c.end;
    // Each segment adds two control points to the first one, and m = n + p + 1 then gives 2 *
    // segments + 3.
    EXPECT_EQ(arc.curve.points->n, 2 * c.segments) << c.start << " " << c.end;
    EXPECT_EQ(arc.curve.knots->m, 2 * c.segments + 3);
    const auto points = Samples(arc.curve);
    for (const auto& P : points) EXPECT_NEAR(std::hypot(P[0], P[1]), 2.5, 1e-14 * 4);
    // For the start 350 the measured angle is -10. The difference of -360 folds to 0.
    EXPECT_NEAR(std::remainder(AngleOf(points.front()) - c.start, 360.0), 0.0, 1e-12);
    EXPECT_NEAR(std::remainder(AngleOf(points.back()) - c.end, 360.0), 0.0, 1e-12);
    if (c.start == 350) {
      // Sample 32 of 64 is the middle of the single segment. It must lie at 0 degrees, which shows
      // that the arc takes the short way through 360.
      EXPECT_NEAR(AngleOf(points[32]), 0.0, 1e-12);
    }
  }
  Built quarter;
  ASSERT_EQ(GwMakeArc(C, X, Y, 1.0, 0, 90, kGwArcQuadratic, &quarter.curve, &quarter.work.memory), 0);
  EXPECT_EQ(std::vector<double>(quarter.curve.knots->knots, quarter.curve.knots->knots + 6),
            (std::vector<double>{0, 0, 0, 1, 1, 1}));
  // The middle weight is the cosine of half the segment's sweep, here 45 degrees.
  EXPECT_DOUBLE_EQ(quarter.curve.points->points[1].w, std::cos(kPi / 4));
  Built full;
  ASSERT_EQ(GwMakeArc(C, X, Y, 1.0, 0, 360, kGwArcQuadratic, &full.curve, &full.work.memory), 0);
  // Four segments give points 0 to 8. The comparison is exact because the last point must repeat
  // the first bit for bit, and rounding in the sines and cosines of the end angle would break
  // that.
  EXPECT_EQ(full.curve.points->points[8].x, full.curve.points->points[0].x);
  EXPECT_EQ(full.curve.points->points[8].y, full.curve.points->points[0].y);
  // A full turn closes exactly whatever its start angle.
  for (double start : {-90.0, 45.0, 200.0}) {
    Built turn;
    ASSERT_EQ(GwMakeArc(C, X, Y, 1.0, start, start + 360, kGwArcQuadratic, &turn.curve, &turn.work.memory), 0);
    EXPECT_EQ(turn.curve.points->points[8].x, turn.curve.points->points[0].x) << start;
    EXPECT_EQ(turn.curve.points->points[8].y, turn.curve.points->points[0].y) << start;
  }
  // Each join between segments is a double knot, and the four segments share the range 0 to 1
  // equally.
  EXPECT_EQ(std::vector<double>(full.curve.knots->knots, full.curve.knots->knots + 12),
            (std::vector<double>{0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}));
  // A kind other than 2 or 5, a null axis, an angle that is not finite.
  Built bad;
  GwClearLastError();
  EXPECT_EQ(GwMakeArc(C, X, Y, 1.0, 0, 90, 7, &bad.curve, &bad.work.memory), 1);
  // An unknown arc kind is reported with the same code as a bad evaluation side.
  EXPECT_EQ(GwLastError(), kGwErrorBadSide);
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(GwMakeArc(C, zero, Y, 1.0, 0, 90, kGwArcQuadratic, &bad.curve, &bad.work.memory), 1);
  EXPECT_EQ(GwMakeArc(C, X, Y, 1.0, std::numeric_limits<double>::quiet_NaN(), 90, kGwArcQuintic, &bad.curve,
                      &bad.work.memory),
            1);
}

// The frame is turned by 45 degrees about z, its centre is off the origin and its axes have length
// sqrt(2), so a builder that ignored the centre, the directions or the normalization would miss
// the checks.
TEST(GwConstruction, QuinticArcsAndEllipticArcs) {
  const double C[3] = {1, -2, 0.5}, X[3] = {1, 1, 0}, Y[3] = {-1, 1, 0};
  const double ux = std::sqrt(0.5);
  // Takes a point back into the arc's own frame by dot products with the unit axes. The point C +
  // X has dx = dy = 1 and becomes (sqrt(2), 0, 0).
  const auto local = [&](const std::array<double, 3>& P) {
    const double dx = P[0] - C[0], dy = P[1] - C[1];
    return std::array<double, 3>{ux * (dx + dy), ux * (dy - dx), P[2] - C[2]};
  };
  Built full;
  ASSERT_EQ(GwMakeArc(C, X, Y, 2.0, 0, 360, kGwArcQuintic, &full.curve, &full.work.memory), 0);
  // One quintic segment covers the whole circle with six control points, where the quadratic form
  // needs nine.
  ASSERT_EQ(full.curve.points->n, 5u);
  const double weights[6] = {5, 1, 1, 1, 1, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(full.curve.points->points[i].w, weights[i]);
  for (const auto& P : Samples(full.curve, 200)) EXPECT_NEAR(std::hypot(local(P)[0], local(P)[1]), 2.0, 1e-13);
  for (double start : {0.0, 45.0, 300.0})
    for (double sweep : {20.0, 135.0, 270.0}) {
      Built arc;
      ASSERT_EQ(GwMakeArcQuintic(C, X, Y, 2.0, start, start + sweep, &arc.curve, &arc.work.memory), 0);
      const auto points = Samples(arc.curve, 100);
      for (const auto& P : points) {
        EXPECT_NEAR(std::hypot(local(P)[0], local(P)[1]), 2.0, 1e-13);
        EXPECT_NEAR(P[2], C[2], 1e-14);
      }
      const auto angle = [&](const std::array<double, 3>& P) { return std::atan2(local(P)[1], local(P)[0]) * 180 / kPi; };
      // The end angles are held to 1e-5 degrees only, far looser than the radius. Start plus sweep
      // can reach 570, hence the remainder.
      EXPECT_NEAR(std::remainder(angle(points.front()) - start, 360.0), 0.0, 1e-5) << start << " " << sweep;
      EXPECT_NEAR(std::remainder(angle(points.back()) - start - sweep, 360.0), 0.0, 1e-5) << start << " " << sweep;
    }
  for (uint16_t kind : {kGwArcQuadratic, kGwArcQuintic}) {
    Built ellipse;
    ASSERT_EQ(GwMakeEllipticArc(C, X, Y, 3.0, 1.0, 20, 250, kind, &ellipse.curve, &ellipse.work.memory), 0);
    const auto points = Samples(ellipse.curve, 100);
    for (const auto& P : points) {
      const auto L = local(P);
      // With half axes 3 and 1 each point satisfies x * x / 9 + y * y = 1.
      EXPECT_NEAR(L[0] * L[0] / 9 + L[1] * L[1], 1.0, 1e-12);
    }
    const auto L = local(points.front());
    // The start angle is the ellipse's parameter and not the direction seen from the centre: 20
    // degrees gives x = 3 cos 20 = 2.819, although that point is seen at about 6.9 degrees. The
    // quintic kind gets the wider tolerance for its end angles.
    EXPECT_NEAR(L[0], 3 * std::cos(20 * kPi / 180), kind == kGwArcQuadratic ? 1e-13 : 1e-6);
  }
}

TEST(GwConstruction, CurvesFromDataAreCheckedClampedAndCleaned) {
  // An unclamped cubic: the built curve is clamped to [knots[3], knots[n+1]]
  // and keeps its shape.
  std::mt19937 random(34114);
  TestCurve raw = MakeCurve({3, 4, false, false, false}, random);
  // An unclamped draw can have an empty range, so it is repeated, at most 100 times.
  for (int attempt = 0; attempt < 100 && !(RangeStart(raw) < RangeEnd(raw)); ++attempt)
    raw = MakeCurve({3, 4, false, false, false}, random);
  raw.Bind();
  const uint32_t n = static_cast<uint32_t>(raw.points.size() - 1);
  std::vector<double> weights(n + 1, 2.0);
  std::vector<std::array<double, 3>> points;
  for (const GwPoint& P : raw.points) points.push_back({P.x, P.y, P.z});
  // Views the arrays as consecutive rows of three doubles. The pointer goes stale if points grows.
  const auto data = reinterpret_cast<const double(*)[3]>(points.data());
  Built built;
  ASSERT_EQ(GwMakeCurveFromData(n, 3, raw.knots.data(), weights.data(), data, RangeStart(raw), RangeEnd(raw),
                                &built.curve, &built.work.memory),
            0);
  // Equal weights cancel in the quotient, so the curve is stored as non-rational.
  EXPECT_FALSE(GwIsCurveRational(&built.curve));  // every weight 2
  EXPECT_EQ(GwCheckClampedKnots(built.curve.knots, 3), 0);
  EXPECT_LE(MaxDeviation(raw, FromRecord(built.curve), RangeStart(raw), RangeEnd(raw)), 1e-12 * 10);
  // Weights: -1 is accepted for a curve, 0.0005 refused; one weight other
  // than the first makes it rational.
  weights.assign(n + 1, 1.0);
  weights[2] = -1.0;
  Built negative;
  ASSERT_EQ(GwMakeCurveFromData(n, 3, raw.knots.data(), weights.data(), data, RangeStart(raw), RangeEnd(raw),
                                &negative.curve, &negative.work.memory),
            0);
  EXPECT_TRUE(GwIsCurveRational(&negative.curve));
  // Each row spoils one input and leaves the others valid. The weight goes to point 1, the shift
  // is added to knot 4, a is the start of the interval, and the coordinate replaces the y of point
  // 2.
  struct Case {
    const char* what;
    uint32_t p;
    double weight;
    double knotShift;
    double a;
    double coordinate;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"weight below 0.001", 3, 0.0005, 0, RangeStart(raw), 0},
      {"NaN weight", 3, nan, 0, RangeStart(raw), 0},
      {"degree 0", 0, 1, 0, RangeStart(raw), 0},
      {"degree 33", 33, 1, 0, RangeStart(raw), 0},
      {"interval below the range", 3, 1, 0, RangeStart(raw) - 1, 0},
      {"decreasing knots", 3, 1, 100, RangeStart(raw), 0},
      {"NaN point", 3, 1, 0, RangeStart(raw), nan},
      {"infinite point", 3, 1, 0, RangeStart(raw), HUGE_VAL},
  };
  for (const Case& c : cases) {
    std::vector<double> w(n + 1, 1.0), k = raw.knots;
    w[1] = c.weight;
    k[4] += c.knotShift;
    std::vector<std::array<double, 3>> pts = points;
    // Zero means that the points stay as they are. NaN compares unequal to 0, so its row does
    // replace the coordinate.
    if (c.coordinate != 0) pts[2][1] = c.coordinate;
    Built refused;
    // The rows with another degree keep the cubic's n and arrays. Degree 33 would call for many
    // more knots than there are, so it has to be refused before the knots are read.
    EXPECT_EQ(GwMakeCurveFromData(n, c.p, k.data(), w.data(), reinterpret_cast<const double(*)[3]>(pts.data()), c.a,
                                  RangeEnd(raw), &refused.curve, &refused.work.memory),
              1)
        << c.what;
  }
  // A knot of multiplicity p + 1 inside: the curve comes out continuous.
  const double knots[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  const double w6[] = {1, 1, 1, 1, 1, 1};
  const double pts6[][3] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 2, 0}, {3, 1, 0}, {4, 0, 0}};
  Built joined;
  // The triple knot at 1 splits this quadratic into two pieces, the first ending at (2, 0) and the
  // second starting at (2, 2).
  ASSERT_EQ(GwMakeCurveFromData(5, 2, knots, w6, pts6, 0, 2, &joined.curve, &joined.work.memory), 0);
  EXPECT_EQ(joined.curve.points->n, 4u);
  // The two ends that did not meet become one point at their mean, (0 + 2) / 2 = 1, which leaves
  // five points.
  EXPECT_EQ(joined.curve.points->points[2].y, 1.0);
  // A line segment.
  const double start[3] = {1, 2, 3}, vector[3] = {1, 0, 0};
  Built line;
  ASSERT_EQ(GwMakeLineSegment(start, vector, &line.curve, &line.work.memory), 0);
  // The second argument is a vector added to the start and not an end point, so x is 1 + 1.
  EXPECT_EQ(line.curve.points->points[1].x, 2.0);
  EXPECT_EQ(line.curve.points->points[1].z, 3.0);
  EXPECT_EQ(line.curve.knots->knots[3], 1.0);
}

TEST(GwConstruction, SurfacesFromDataRefuseNegativeWeights) {
  const double knots[] = {0, 0, 1, 1};
  // Each row holds two points as consecutive triples. The four corners have z = 0, 0, 0 and 1, so
  // the surface's height is z = u * v.
  const double row0[] = {0, 0, 0, 0, 1, 0}, row1[] = {1, 0, 0, 1, 1, 1};
  const double* points[] = {row0, row1};
  double w0[] = {1, 1}, w1[] = {1, 1};
  const double* weights[] = {w0, w1};
  Work work;
  GwSurface surface;
  GwInitSurface(&surface);
  ASSERT_EQ(GwMakeSurfaceFromData(1, 1, 1, 1, knots, knots, weights, points, 0, 1, 0, 1, &surface, &work.memory), 0);
  EXPECT_FALSE(GwIsSurfaceRational(&surface));
  EXPECT_EQ(surface.net->rows[1][1].z, 1.0);
  // Clamped to a smaller domain, the corner is the surface point there.
  GwSurface part;
  GwInitSurface(&part);
  ASSERT_EQ(GwMakeSurfaceFromData(1, 1, 1, 1, knots, knots, weights, points, 0.5, 1, 0.5, 1, &part, &work.memory), 0);
  // At u = v = 0.5 the height is 0.5 * 0.5.
  EXPECT_DOUBLE_EQ(part.net->rows[0][0].z, 0.25);
  // The weights array points at w1, so this changes the input of the next call. The same weight of
  // -1 is accepted for a curve.
  w1[1] = -1;
  GwSurface refused;
  GwInitSurface(&refused);
  EXPECT_EQ(GwMakeSurfaceFromData(1, 1, 1, 1, knots, knots, weights, points, 0, 1, 0, 1, &refused, &work.memory), 1);
}

TEST(GwConstruction, ProjectionOntoAPlaneAndTransformation) {
  const double h = std::sqrt(0.5);
  TestCurve arc;
  arc.p = 2;
  // Rational points are stored multiplied by their weight, so the middle one stands for (1, 1, 2).
  arc.points = {{1, 0, 2, 1}, {h, h, 2 * h, h}, {0, 1, 2, 1}};  // a quarter circle at z = 2
  arc.knots = {0, 0, 0, 1, 1, 1};
  arc.Bind();
  // The normal has length 2 on purpose of no unit length being needed. The argument after it is a
  // direction for the parallel projection and the position of the eye for the central one.
  const double O[3] = {0, 0, 0}, N[3] = {0, 0, 2}, along[3] = {1, 0, -1}, flat[3] = {1, 1, 0}, eye[3] = {0.2, 0.1, 5};
  Work work;
  GwCurve target;
  GwInitCurve(&target);
  ASSERT_EQ(GwProjectCurveOnPlane(&arc.curve, O, N, along, kGwProjectParallel, &target, &work.memory), 0);
  for (const auto& P : Samples(target)) EXPECT_NEAR(P[2], 0.0, 1e-15);
  GwClearLastError();
  // This direction lies in the plane, so the projecting lines never meet it.
  EXPECT_EQ(GwProjectCurveOnPlane(&arc.curve, O, N, flat, kGwProjectParallel, &target, &work.memory), 1);
  EXPECT_EQ(GwLastError(), kGwErrorDegenerate);
  EXPECT_EQ(GwProjectCurveOnPlane(&arc.curve, O, N, along, 3, &target, &work.memory), 1);
  // The central projection is that of the curve itself: each curve point
  // seen from the eye lands on the projected curve at the same parameter.
  const TestCurve line = [] {
    TestCurve c;
    c.p = 2;
    c.points = {{0, 0, 1, kGwNonRationalW}, {1, 2, 3, kGwNonRationalW}, {2, 0, 2, kGwNonRationalW}};
    c.knots = {0, 0, 0, 1, 1, 1};
    return c;
  }();
  // The second source has no weights and lies at varying heights. Its central projection divides
  // by the distance from the eye, so the image of a non-rational curve is rational in general.
  for (const TestCurve* source : std::vector<const TestCurve*>{&arc, &line}) {
    TestCurve copy = *source;
    copy.Bind();
    GwCurve central;
    GwInitCurve(&central);
    ASSERT_EQ(GwProjectCurveOnPlane(&copy.curve, O, N, eye, kGwProjectCentral, &central, &work.memory), 0);
    for (int i = 0; i <= 10; ++i) {
      double P[3], Q[3];
      ASSERT_EQ(GwEvaluateCurvePoint(&copy.curve, i / 10.0, 1, P), 0);
      ASSERT_EQ(GwEvaluateCurvePoint(&central, i / 10.0, 1, Q), 0);
      // The ray eye + s * (P - eye) reaches z = 0 at this s. For a point at z = 2 and the eye at z
      // = 5 it is 5 / 3.
      const double s = eye[2] / (eye[2] - P[2]);
      for (int e = 0; e < 3; ++e) EXPECT_NEAR(Q[e], eye[e] + s * (P[e] - eye[e]), 1e-13) << i;
    }
  }
  // Translation and scaling keep a rational curve's weights.
  const double M[4][4] = {{2, 0, 0, 1}, {0, 2, 0, -1}, {0, 0, 2, 0}, {0, 0, 0, 1}};
  TestCurve moved = arc;
  moved.Bind();
  // The curve is changed in place, so the test works on a copy and keeps arc for the comparison.
  ASSERT_EQ(GwTransformCurve(&moved.curve, M), 0);
  EXPECT_EQ(moved.points[1].w, h);
  for (int i = 0; i <= 10; ++i) {
    double P[3], Q[3];
    ASSERT_EQ(GwEvaluateCurvePoint(&arc.curve, i / 10.0, 1, P), 0);
    ASSERT_EQ(GwEvaluateCurvePoint(&moved.curve, i / 10.0, 1, Q), 0);
    EXPECT_NEAR(Q[0], 2 * P[0] + 1, 1e-14);
    EXPECT_NEAR(Q[2], 2 * P[2], 1e-14);
  }
  GwPoint planar{2, 4, kGwPlanarZ, 2};
  GwPoint out{};
  ASSERT_EQ(GwTransformPoint(planar, M, &out), 0);
  EXPECT_EQ(out.z, kGwPlanarZ);
  // The stored x of 2 with weight 2 is the coordinate 1. It maps to 3 and is stored again times
  // the weight, as 6.
  EXPECT_EQ(out.x, (2 * 1 + 1) * 2.0);
  const double collapse[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
  // The zero last row gives the result a weight of 0, by which no point can be divided.
  EXPECT_EQ(GwTransformPoint(planar, collapse, &out), 1);
}

TEST(GwPointAndLineHelpers, MarksOverflowLinesAndValidity) {
  const GwPoint planar{1, 2, kGwPlanarZ, kGwNonRationalW}, space{3, 4, 5, kGwNonRationalW};
  // The planar mark of one operand carries over to the sum and is not added to the other's z.
  EXPECT_EQ(GwCombinePoints(1, planar, 1, space).z, kGwPlanarZ);
  GwPoint sum{0, 0, 0, 0};
  GwAddScaledPoint(2, space, &sum);
  EXPECT_EQ(sum.z, 10.0);
  // The weight mark is copied as it is. Scaling it by 2 would turn it into an ordinary number.
  EXPECT_EQ(sum.w, kGwNonRationalW);
  const GwPoint c = GwToCartesian({2, 4, kGwPlanarZ, 2});
  EXPECT_EQ(c.x, 1.0);
  EXPECT_EQ(c.y, 2.0);
  // The planar mark reads as z = 0 in Cartesian form.
  EXPECT_EQ(c.z, 0.0);
  // With one point planar the z values are left out: the offsets 3 and 4 give 5, whatever the 9
  // says.
  EXPECT_EQ(GwPointDistance(planar, {4, 6, 9, kGwNonRationalW}), 5.0);

  struct Overflow {
    double a, b;
    int operation, result;
  };
  // The result 1 also covers a quotient too small to represent (1e-200 / 1e200), any division by
  // zero, an unknown operation and a NaN operand. Opposite huge values may be added, since their
  // sum is 0.
  for (const Overflow& o : {Overflow{1e200, 1e200, kGwMultiply, 1}, Overflow{1, 0, kGwDivide, 1}, Overflow{0, 0, kGwDivide, 1},
                            Overflow{0, 5, kGwDivide, 0}, Overflow{1e-200, 1e200, kGwDivide, 1}, Overflow{2, 3, kGwMultiply, 0},
                            Overflow{DBL_MAX, DBL_MAX, kGwAdd, 1}, Overflow{DBL_MAX, -DBL_MAX, kGwAdd, 0},
                            Overflow{-DBL_MAX, DBL_MAX, kGwSubtract, 1}, Overflow{1, 2, 9, 1},
                            Overflow{std::numeric_limits<double>::quiet_NaN(), 1, kGwAdd, 1}})
    EXPECT_EQ(GwWouldOverflow(o.a, o.b, o.operation), o.result) << o.a << " " << o.b << " " << o.operation;

  GwLine a{}, b{};
  const double pa[3] = {0, 0, 0}, da[3] = {2, 0, 0}, pb[3] = {1, -1, 0}, db[3] = {0, 2, 0}, shifted[3] = {4, -1, 0};
  // A last argument of 1 limits the line to its segment, parameters 0 to 1, and 0 leaves it
  // unbounded.
  GwSetLine(&a, pa, da, 1);
  GwSetLine(&b, pb, db, 1);
  double point[3], s = 0, t = 0;
  int found = 0;
  ASSERT_EQ(GwIntersectLines(&a, &b, point, &s, &t, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_DOUBLE_EQ(point[0], 1.0);
  EXPECT_DOUBLE_EQ(s, 0.5);
  EXPECT_DOUBLE_EQ(t, 0.5);
  GwSetLine(&a, pa, da, 1);
  GwSetLine(&b, shifted, db, 1);
  ASSERT_EQ(GwIntersectLines(&a, &b, point, &s, &t, &found), 0);
  // The lines cross at x = 4, which is parameter 2 on the first one and so beyond its end. The
  // status stays 0, because finding no intersection is a valid answer.
  EXPECT_EQ(found, 0);
  GwSetLine(&b, pb, da, 0);
  ASSERT_EQ(GwIntersectLines(&a, &b, point, &s, &t, &found), 0);
  EXPECT_EQ(found, 0);  // parallel
  const double x[3] = {3, 7, 1};
  GwSetLine(&a, pa, da, 0);
  ASSERT_EQ(GwProjectPointOnLine(&a, x, point, &t, &found), 0);
  EXPECT_EQ(found, 1);
  // The point lies 3 along a direction of length 2, so t = 1.5. It counts as found only because
  // the line is unbounded.
  EXPECT_DOUBLE_EQ(t, 1.5);

  // Clamped knot vectors of degree 2.
  struct Vector {
    std::vector<double> knots;
    int invalid;
  };
  // The refused vectors have only two knots at the start, an inner knot repeated three times, and
  // a decreasing pair. A double inner knot is still allowed at degree 2.
  for (const Vector& v : {Vector{{0, 0, 0, 1, 1, 1}, 0}, Vector{{0, 0, 1, 1, 1}, 1}, Vector{{0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1}, 1},
                          Vector{{0, 0, 0, 0.6, 0.4, 1, 1, 1}, 1}, Vector{{0, 0, 0, 0.5, 0.5, 1, 1, 1}, 0}}) {
    std::vector<double> k = v.knots;
    GwKnotVector vector{static_cast<uint32_t>(k.size() - 1), k.data()};
    EXPECT_EQ(GwCheckClampedKnots(&vector, 2), v.invalid) << testing::PrintToString(v.knots);
  }
  TestCurve curve;
  curve.p = 1;
  curve.points = {{0, 0, 0, 1}, {1, 1, 1, 2000}};
  curve.knots = {0, 0, 1, 1};
  curve.Bind();
  EXPECT_EQ(GwCheckCurvePoints(&curve.curve), 0);
  // A weight of 2000 passes the check of the points and fails the one of the weights, and
  // GxCheckCurve reports either.
  EXPECT_EQ(GwCurveHasBadWeights(&curve.curve), 1);
  EXPECT_EQ(GxCheckCurve(&curve.curve, "test"), 1);
  curve.points[1].w = 2;
  EXPECT_EQ(GxCheckCurve(&curve.curve, "test"), 0);
  // A curve is rational in all its points or in none, so the mark beside an ordinary weight is
  // refused.
  curve.points[1].w = kGwNonRationalW;
  EXPECT_EQ(GwCheckCurvePoints(&curve.curve), 1);
  EXPECT_EQ(GwIsParameterAtOrOutsideEnds(&curve.knotVector, 0.0), 1);
  EXPECT_EQ(GwIsParameterAtOrOutsideEnds(&curve.knotVector, 0.5), 0);
  // The curve has last indices 1 for points and 3 for knots, so a need for point 2 does not fit
  // and the exact sizes do.
  EXPECT_EQ(GwCurveArraysTooSmall(&curve.curve, 2, 3), 1);
  EXPECT_EQ(GwCurveArraysTooSmall(&curve.curve, 1, 3), 0);
}

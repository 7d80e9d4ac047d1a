// The Newton projection of a point onto a curve and the refinement of a
// point projection that runs it: the feet the safeguarded descent used to
// give are kept (lines, circles, closed and rational B-splines, adapter
// curves, ends with and without extension, a limiting interval), the
// answers it gave that were no feet are mended, and the iteration holds
// the interval, wraps a closed curve's seam, stops on the time budget and
// gives statuses for bad input.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "../solvers/GxTestSolverCurves.h"
#include "geomlib/adapters/GxQmgCurve.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxTimeBudget.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxProjectedCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "qmkgeom/QmKGeomCurveCreation.h"

namespace {

struct CurveDeleter {
  void operator()(GxCurve* curve) const { delete curve; }
};
using CurvePtr = std::unique_ptr<GxCurve, CurveDeleter>;

// A uniform periodic cubic on [0, 4], closed with continuous derivatives,
// not in one plane.
CurvePtr ClosedCubic(GxContext* context) {
  const std::vector<GxVector3d> ring = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0.5}};
  std::vector<GxVector3d> points = ring;
  for (int i = 0; i < 3; ++i) points.push_back(ring[i]);
  std::vector<double> knots;
  for (int i = 0; i < 11; ++i) knots.push_back(i - 3.0);
  return CurvePtr(Spline(context, 3, points, std::vector<unsigned long>(11, 1), knots));
}

// The line from the origin to (4,0,0).
CurvePtr FourLongLine(GxContext* context) {
  GxLine* made = nullptr;
  EXPECT_EQ(GxLine::CreateFromPoints(context, 3, {0, 0, 0}, {4, 0, 0}, made), kGxSuccess);
  return CurvePtr(made);
}

// The polyline (0,0,0)-(1,0,0)-(1,1,0) on [0, 2], its corner at t = 1.
CurvePtr Polyline(GxContext* context) {
  return CurvePtr(Spline(context, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {2, 1, 2}, {0, 1, 2}));
}

// The unit square as a closed polygon on [0, 5] whose seam lies halfway
// along its first side (so the curve is smoothly closed there); its
// corners are at 1, 2, 3 and 4.
CurvePtr Square(GxContext* context) {
  return CurvePtr(Spline(context, 1, {{0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0.5, 0, 0}},
                         {2, 1, 1, 1, 1, 2}, {0, 1, 2, 3, 4, 5}));
}

CurvePtr TwoSpanCubic(GxContext* context) {
  return CurvePtr(Cubic(context, {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 3, 0}, {4, 0, 2}}));
}

// The point at distance h from C(t) across the tangent (in the plane of
// the tangent and the z axis' normal), moved by `along` on the tangent.
GxVector3d Beside(const GxCurve& curve, double t, double h, double along = 0.0) {
  GxVector3d e[2];
  EXPECT_EQ(curve.Evaluate(t, 1, true, e), kGxSuccess);
  GxVector3d T = e[1];
  EXPECT_EQ(T.Normalize(), kGxSuccess);
  GxVector3d n = Cross(T, GxVector3d{0, 0, 1});
  EXPECT_EQ(n.Normalize(), kGxSuccess);
  return e[0] + h * n + along * T;
}

// |(P - C(t)).T| at t, on the continuation beyond the ends where needed.
double TangentialOffset(const GxCurve& curve, double t, const GxVector3d& point, bool extended) {
  GxVector3d e[2];
  const GxStatus status =
      extended ? curve.EvaluateExtended(t, 1, true, 0.0, true, e, false) : curve.Evaluate(t, 1, true, e);
  EXPECT_EQ(status, kGxSuccess);
  return std::fabs(Dot(point - e[0], e[1])) / e[1].Length();
}

// Turns the thread's time budget off again however the test ends.
struct BudgetOff {
  ~BudgetOff() { GxSetTimeLimit(-1.0f); }
};

// The two-span cubic, for the tests that spend the time budget.
class GxCurveNewtonProjectionOnACubic : public testing::Test {
 protected:
  GxQmContext context;
  CurvePtr cubic = TwoSpanCubic(&context);
  const BudgetOff off;
};

}  // namespace

TEST(GxCurveNewtonProjection, RefinementKeepsTheFeetAndMendsWhatWereNoFeet) {
  GxQmContext context;
  CurvePtr line = FourLongLine(&context);
  const GxCircle circle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  CurvePtr closed = ClosedCubic(&context);
  CurvePtr cubic = TwoSpanCubic(&context);
  CurvePtr arc;
  {
    const double frame[9] = {1, 2, 3, 1, 0, 0, 0, 1, 0};
    GxBSplineCurve* made = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreateCircularArc(&context, 3, frame, 2.0, 0, 270, 0, made), kGxSuccess);
    arc.reset(made);
  }
  CurvePtr adapter;
  {
    QmgAxis2Placement placement;
    placement.m_origin = QmgVector3d(0.5, 0.4, 0.0);
    QmgCountedPtr<QmgCurve> kernel;
    ASSERT_EQ(QmKGeomCreateCircleCurve(placement, 0.3, &kernel, 0.0, 360.0), 0u);
    GxQmgCurve* made = nullptr;
    ASSERT_EQ(GxQmgCurve::Create(&context, kernel, &made), kGxSuccess);
    adapter.reset(made);
  }
  CurvePtr polyline = Polyline(&context);
  CurvePtr square = Square(&context);
  ASSERT_TRUE(line && closed && cubic && arc && adapter && polyline && square);
  ASSERT_TRUE(square->IsSmoothlyClosed(square->ResolveInterval({})));
  GxProjectedCurve flat;
  flat.Initialize(line.get(), {0, 0, 0}, {0, 0, 1}, 0);
  const double kPi = 3.14159265358979323846;
  // The circle's parameters (those of its rational form) at the feet.
  const double nearSeamT = 0.98838810164505;
  const double adapterDistance = std::hypot(std::hypot(0.4, 0.1) - 0.3, 0.1);
  const double adapterSeamT = 2 * kPi + std::atan2(-0.02, 0.4), adapterSeamD = std::hypot(0.4, 0.02) - 0.3;
  // The foot the iteration finds past the interval's end (checked below
  // to be one).
  const double pastT = 0.7491852337588, pastD = 1.6126965793990;
  const GxVector3d beyondCubic = Beside(*cubic, 1.0, 0.25, 0.5);
  // |C'(1)| of the cubic is 5 sqrt(14): half a unit on its tangent line.
  const double beyondCubicT = 1.0 + 0.5 / (5.0 * std::sqrt(14.0));
  struct Row {
    const char* name;
    const GxCurve* curve;
    GxExtent1d interval;
    GxVector3d point;
    double start;
    bool outside;
    double t, distance;
    bool corner = false;  // no foot: a corner nearest to the point
  };
  // The feet the earlier descent gave, and (marked) where it gave none.
  const Row rows[] = {
      {"line", line.get(), {}, {1.3, 0.5, 0.2}, 0.2, false, 0.325, std::sqrt(0.29)},
      {"a view of the line, evaluated plainly", &flat, {}, {1.3, 0.5, 0.2}, 0.2, false, 0.325, std::sqrt(0.29)},
      {"circle", &circle, {}, {0.2, 1.5, 0}, 0.3, false, 0.22716149903397, std::hypot(0.2, 1.5) - 1},
      {"circle, near its seam", &circle, {}, {1.5, -0.1, 0}, 0.95, false, nearSeamT, std::hypot(1.5, 0.1) - 1},
      {"closed B-spline", closed.get(), {}, Beside(*closed, 1.3, 0.15), 1.2, false, 1.3, 0.15},
      {"closed B-spline, inside it", closed.get(), {}, Beside(*closed, 2.6, -0.1), 2.75, false, 2.6, 0.1},
      // Mended: the descent stopped at the seam end t = 4, 0.232 away.
      {"closed B-spline across its seam", closed.get(), {}, Beside(*closed, 0.1, 0.2), 3.9, false, 0.1, 0.2},
      {"rational arc", arc.get(), {}, {1, 4.5, 3.2}, 0.3, false, 1.0 / 3.0, std::hypot(0.5, 0.2)},
      {"line, beyond its end", line.get(), {}, {5, 1, 0}, 0.9, false, 1.0, std::sqrt(2.0)},
      {"line, beyond its end, extended", line.get(), {}, {5, 1, 0}, 0.9, true, 1.25, 1.0},
      // Mended: the descent was held at twice the length, 4.12 away.
      {"line, far beyond its end, extended", line.get(), {}, {12, 1, 0}, 0.9, true, 3.0, 1.0},
      {"cubic, beyond its end", cubic.get(), {}, {5, 0, 2}, 0.9, false, 1.0, 1.0},
      {"cubic, beyond its end, extended", cubic.get(), {}, beyondCubic, 0.95, true, beyondCubicT, 0.25},
      // Mended: where the second-order term did not descend the earlier
      // extended refinement kept its start (1.93 away).
      {"cubic, beyond its end, extended from afar", cubic.get(), {}, beyondCubic, 0.9, true, beyondCubicT, 0.25},
      {"cubic, held by the interval", cubic.get(), {0.2, 0.6}, {3, 3, 0}, 0.5, false, 0.6, 2.0026331089339906},
      {"cubic in the interval, extended", cubic.get(), {0.2, 0.6}, Beside(*cubic, 0.4, 0.1), 0.45, true, 0.4, 0.1},
      // Mended: the earlier extended refinement kept its start (2.40 away).
      {"cubic past the interval, extended", cubic.get(), {0.2, 0.6}, {3, 3, 0}, 0.5, true, pastT, pastD},
      {"adapter circle", adapter.get(), {}, {0.9, 0.5, 0.1}, 0.1, false, std::atan2(0.1, 0.4), adapterDistance},
      {"adapter circle, near its seam", adapter.get(), {}, {0.9, 0.38, 0}, 6.1, false, adapterSeamT, adapterSeamD},
      // Mended: at a corner the step changes its sign but no offset test
      // is met; the iteration spent its evaluations and failed.
      {"polyline, at its corner", polyline.get(), {}, {2, -1, 0}, 1.0, false, 1.0, std::sqrt(2.0), true},
      {"polyline, before its corner", polyline.get(), {}, {2, -1, 0}, 0.9, false, 1.0, std::sqrt(2.0), true},
      {"polyline, after its corner", polyline.get(), {}, {2, -1, 0}, 1.1, false, 1.0, std::sqrt(2.0), true},
      {"polyline, a corner nearer one side", polyline.get(), {}, {3, -0.5, 0}, 0.3, false, 1.0, std::hypot(2, 0.5),
       true},
      {"closed polygon, a corner across its seam", square.get(), {}, {-1, -1, 0}, 0.2, false, 4.0, std::sqrt(2.0),
       true},
  };
  for (const Row& r : rows) {
    const double tolerance = 1e-9;
    uint32_t found = 7;
    GxSolution s{};
    ASSERT_EQ(r.curve->RefinePointProjection(r.interval, kGxProblemNearest, r.point, &tolerance, r.start, &found,
                                             r.outside, &s, true),
              kGxSuccess)
        << r.name;
    ASSERT_EQ(found, 1u) << r.name;
    EXPECT_NEAR(s.a.t1, r.t, 1e-8) << r.name;
    EXPECT_NEAR(s.a.value, r.distance, 1e-9) << r.name;
    EXPECT_EQ(s.kind, kGxSolutionPoint) << r.name;
    const GxExtent1d range = r.curve->ResolveInterval(r.interval);
    const bool held = s.a.t1 == range.m_dMin || s.a.t1 == range.m_dMax;
    if (!held && !r.corner) {
      EXPECT_LT(TangentialOffset(*r.curve, s.a.t1, r.point, r.outside), tolerance) << r.name;
    }
  }
  // Without a tolerance: 5e-9 on the offset.
  uint32_t found = 0;
  GxSolution s{};
  ASSERT_EQ(closed->RefinePointProjection({}, kGxProblemNearest, Beside(*closed, 1.3, 0.15), nullptr, 1.1, &found,
                                          false, &s, true),
            kGxSuccess);
  ASSERT_EQ(found, 1u);
  EXPECT_LT(TangentialOffset(*closed, s.a.t1, Beside(*closed, 1.3, 0.15), false), 5e-9);
  // Tolerances no iteration can reach are raised to what the magnitudes
  // can tell, and a bad one counts as none.
  for (double tolerance : {0.0, 1e-300, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    ASSERT_EQ(closed->RefinePointProjection({}, kGxProblemNearest, Beside(*closed, 1.3, 0.15), &tolerance, 1.2, &found,
                                            false, &s, true),
              kGxSuccess)
        << tolerance;
    ASSERT_EQ(found, 1u) << tolerance;
    EXPECT_NEAR(s.a.t1, 1.3, 1e-8) << tolerance;
  }
  found = 7;
  EXPECT_EQ(closed->RefinePointProjection({}, kGxProblemNearest, {0, 0, 0}, nullptr,
                                          std::numeric_limits<double>::infinity(), &found, false, &s, true),
            kGxBadArgument);
  EXPECT_EQ(found, 0u);
}

TEST(GxCurveNewtonProjection, TheNearestPointWithinADistanceIsTheCornerOrAFailureWithNoRecords) {
  GxQmContext context;
  CurvePtr polyline = Polyline(&context);
  CurvePtr square = Square(&context);
  CurvePtr line = FourLongLine(&context);
  ASSERT_TRUE(polyline && square && line);
  struct Row {
    const char* name;
    const GxCurve* curve;
    GxVector3d point;
    double tolerance, t, distance;
  };
  const Row rows[] = {
      {"polyline corner", polyline.get(), {2, -1, 0}, 1e-9, 1.0, std::sqrt(2.0)},
      {"polyline corner, no tolerance", polyline.get(), {2, -1, 0}, 0.0, 1.0, std::sqrt(2.0)},
      {"closed polygon, its corner next to the seam", square.get(), {-1, -1, 0}, 1e-9, 4.0, std::sqrt(2.0)},
  };
  for (const Row& r : rows) {
    GxSolutionArray out;
    ASSERT_EQ(r.curve->SolvePointDistanceWithin({}, r.point, r.tolerance, 5.0, 1, false, out), kGxSuccess) << r.name;
    ASSERT_EQ(out.GetCount(), 1u) << r.name;
    EXPECT_NEAR(out[0].a.t1, r.t, 1e-9) << r.name;
    EXPECT_NEAR(out[0].a.value, r.distance, 1e-9) << r.name;
  }
  // A view of the line has no continued evaluation: its refinement beyond
  // the ends fails, and the failure leaves no record of the global solve.
  GxProjectedCurve flat;
  flat.Initialize(line.get(), {0, 0, 0}, {0, 0, 1}, 0);
  GxSolutionArray out;
  EXPECT_NE(flat.SolvePointDistanceWithin({}, {1.3, 0.5, 0.2}, 1e-9, 5.0, 1, true, out), kGxSuccess);
  EXPECT_EQ(out.GetCount(), 0u);
}

TEST(GxCurveNewtonProjection, HoldsTheIntervalWrapsTheSeamAndGivesStatuses) {
  GxQmContext context;
  CurvePtr closed = ClosedCubic(&context);
  CurvePtr cubic = TwoSpanCubic(&context);
  CurvePtr line = FourLongLine(&context);
  const GxCircle circle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  CurvePtr polyline = Polyline(&context);
  CurvePtr square = Square(&context);
  ASSERT_TRUE(closed && cubic && line && polyline && square);
  const GxVector3d nearSeam = Beside(*closed, 0.1, 0.2);
  const GxExtent1d part{0.2, 0.6}, inverted{0.6, 0.2};
  const double circleSeam = 0.01161189835495;  // the rational form's parameter at the foot
  const double pastT = 0.7491852337588;        // the cubic's foot past 0.6
  struct Row {
    const char* name;
    const GxCurve* curve;
    GxVector3d point;
    double start;
    bool extend, wrap;
    const GxExtent1d* interval;
    double t;
    bool atEnd;  // then exactly t
  };
  const Row rows[] = {
      {"across the seam", closed.get(), nearSeam, 3.9, false, true, nullptr, 0.1, false},
      {"held at the seam without wrapping", closed.get(), nearSeam, 3.9, false, false, nullptr, 4.0, true},
      {"a start a period on, wrapped", closed.get(), nearSeam, 4.15, false, true, nullptr, 0.1, false},
      {"a start a period back, wrapped", closed.get(), nearSeam, -3.9, false, true, nullptr, 0.1, false},
      {"a start beyond the end, held", line.get(), {5, 1, 0}, 7.0, false, false, nullptr, 1.0, true},
      {"beyond the end, extended", line.get(), {12, 1, 0}, 0.9, true, false, nullptr, 3.0, false},
      {"held at the interval's end", cubic.get(), {3, 3, 0}, 0.5, false, false, &part, 0.6, true},
      {"past the interval, extended", cubic.get(), {3, 3, 0}, 0.5, true, false, &part, pastT, false},
      {"an inverted interval: the natural one", cubic.get(), {3, 3, 0}, 0.5, false, false, &inverted, pastT, false},
      {"a circle's seam", &circle, {1.5, 0.1, 0}, 0.97, false, true, nullptr, circleSeam, false},
      // The sign of the step changes across a corner, where no offset
      // test is met: the corner, once the bracket has shrunk to it.
      {"a polyline's corner", polyline.get(), {2, -1, 0}, 0.9, false, false, nullptr, 1.0, false},
      {"a polygon's corner across the seam", square.get(), {-1, -1, 0}, 0.2, false, true, nullptr, 4.0, false},
  };
  for (const Row& r : rows) {
    uint32_t found = 7;
    double t = -1.0;
    ASSERT_EQ(GxCurve::ProjectPointNewton(*r.curve, r.point, r.start, 1e-10, &found, &t, r.extend, r.wrap, r.interval),
              kGxSuccess)
        << r.name;
    ASSERT_EQ(found, 1u) << r.name;
    if (r.atEnd) {
      EXPECT_EQ(t, r.t) << r.name;
    } else {
      EXPECT_NEAR(t, r.t, 1e-9) << r.name;
    }
  }

  // Bad input: kGxBadArgument with found cleared.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Bad {
    const char* name;
    GxVector3d point;
    double start, tolerance;
  };
  const Bad bad[] = {
      {"a point that is no number", {nan, 0, 0}, 0.5, 1e-9},
      {"a start that is no number", {1, 1, 0}, nan, 1e-9},
      {"an infinite start", {1, 1, 0}, std::numeric_limits<double>::infinity(), 1e-9},
      {"a zero tolerance", {1, 1, 0}, 0.5, 0.0},
      {"a negative tolerance", {1, 1, 0}, 0.5, -1e-9},
      {"a tolerance that is no number", {1, 1, 0}, 0.5, nan},
  };
  for (const Bad& b : bad) {
    uint32_t found = 7;
    double t = 0.0;
    EXPECT_EQ(GxCurve::ProjectPointNewton(*cubic, b.point, b.start, b.tolerance, &found, &t, false, false, nullptr),
              kGxBadArgument)
        << b.name;
    EXPECT_EQ(found, 0u) << b.name;
  }
  double t = 0.0;
  uint32_t found = 0;
  EXPECT_EQ(GxCurve::ProjectPointNewton(*cubic, {1, 1, 0}, 0.5, 1e-9, nullptr, &t, false, false, nullptr),
            kGxBadArgument);
  EXPECT_EQ(GxCurve::ProjectPointNewton(*cubic, {1, 1, 0}, 0.5, 1e-9, &found, nullptr, false, false, nullptr),
            kGxBadArgument);
  // An offset below what double precision can tell: the iteration gives up
  // with a status, never found.
  found = 7;
  EXPECT_EQ(GxCurve::ProjectPointNewton(*cubic, {2, 2, 2.5}, 0.3, 1e-300, &found, &t, false, false, nullptr),
            kGxBadArgument);
  EXPECT_EQ(found, 0u);
  EXPECT_TRUE(std::isfinite(t));
  // A kind without a continued evaluation is evaluated plainly while it
  // need not extend; extending it gives its status.
  GxProjectedCurve flat;
  flat.Initialize(line.get(), {0, 0, 0}, {0, 0, 1}, 0);
  ASSERT_EQ(GxCurve::ProjectPointNewton(flat, {1.3, 0.5, 0.2}, 0.9, 1e-10, &found, &t, false, false, nullptr),
            kGxSuccess);
  EXPECT_EQ(found, 1u);
  EXPECT_NEAR(t, 0.325, 1e-12);
  EXPECT_EQ(GxCurve::ProjectPointNewton(flat, {1.3, 0.5, 0.2}, 0.9, 1e-10, &found, &t, true, false, nullptr),
            kGxNotAvailable);
  EXPECT_EQ(found, 0u);
}

TEST_F(GxCurveNewtonProjectionOnACubic, TheBisectionStopsOnAnExpiredTimeBudget) {
  ASSERT_TRUE(cubic);
  // From 0.1 the iterates crawl and swing about the foot at 0.827: the
  // bisection settles it.
  const GxVector3d point{2, 2, 2.5};
  uint32_t found = 0;
  double t = 0.0;
  ASSERT_EQ(GxCurve::ProjectPointNewton(*cubic, point, 0.1, 1e-10, &found, &t, false, false, nullptr), kGxSuccess);
  ASSERT_EQ(found, 1u);
  EXPECT_NEAR(t, 0.827159224, 1e-8);
  EXPECT_LT(TangentialOffset(*cubic, t, point, false), 1e-10);
  GxSetTimeLimit(0.0f);
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  found = 7;
  EXPECT_EQ(GxCurve::ProjectPointNewton(*cubic, point, 0.1, 1e-10, &found, &t, false, false, nullptr), kGxBadArgument);
  EXPECT_EQ(found, 0u);
  // A start at the foot needs no bisection and no time.
  EXPECT_EQ(GxCurve::ProjectPointNewton(*cubic, point, 0.827159224159, 1e-8, &found, &t, false, false, nullptr),
            kGxSuccess);
  EXPECT_EQ(found, 1u);
  GxSetTimeLimit(-1.0f);
  ASSERT_EQ(GxCurve::ProjectPointNewton(*cubic, point, 0.1, 1e-10, &found, &t, false, false, nullptr), kGxSuccess);
  EXPECT_EQ(found, 1u);
}

TEST_F(GxCurveNewtonProjectionOnACubic, AnIterateCrawlingToAnEndWithNoFootBeforeItTakesTheEnd) {
  ASSERT_TRUE(cubic);
  // The steps shrink slowly towards the end and keep their sign up to
  // it: the end is the answer, found without a bisection (so also when
  // the time budget has run out), not a failure after the evaluations.
  struct Row {
    const char* name;
    GxVector3d point;
    double start, end;
  };
  const Row rows[] = {
      {"towards the end", {-0.7, -2, 2}, 0.85, 1.0},
      {"towards the start", {-1.8, -2, -2.2}, 0.98, 0.0},
  };
  for (const Row& r : rows) {
    for (const bool expired : {false, true}) {
      GxSetTimeLimit(expired ? 0.0f : -1.0f);
      if (expired) std::this_thread::sleep_for(std::chrono::milliseconds(3));
      uint32_t found = 7;
      double t = -1.0;
      ASSERT_EQ(GxCurve::ProjectPointNewton(*cubic, r.point, r.start, 1e-10, &found, &t, false, false, nullptr),
                kGxSuccess)
          << r.name << (expired ? ", budget spent" : "");
      EXPECT_EQ(found, 1u) << r.name;
      EXPECT_EQ(t, r.end) << r.name;
    }
  }
}

TEST(GxCurveNewtonProjection, ARefinementThatGivesUpKeepsOnlyAStartNoNeighbourIsNearerThan) {
  GxQmContext context;
  CurvePtr polyline = Polyline(&context);
  ASSERT_TRUE(polyline);
  // With the time budget spent the bisection gives up; the corner as the
  // start is kept, a start beside it is not.
  const BudgetOff off;
  GxSetTimeLimit(0.0f);
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  struct Row {
    double start;
    GxStatus status;
    uint32_t found;
  };
  const Row rows[] = {{1.0, kGxSuccess, 1}, {0.9, kGxBadArgument, 0}, {1.1, kGxBadArgument, 0}};
  for (const Row& r : rows) {
    const double tolerance = 1e-9;
    uint32_t found = 7;
    GxSolution s{};
    EXPECT_EQ(polyline->RefinePointProjection({}, kGxProblemNearest, {2, -1, 0}, &tolerance, r.start, &found, false,
                                              &s, true),
              r.status)
        << r.start;
    ASSERT_EQ(found, r.found) << r.start;
    if (found == 1) {
      EXPECT_EQ(s.a.t1, 1.0);
      EXPECT_NEAR(s.a.value, std::sqrt(2.0), 1e-12);
    }
  }
}

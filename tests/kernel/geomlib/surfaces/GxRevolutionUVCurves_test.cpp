// The closed-form images of lines and circles on surfaces of revolution:
// each image runs at the curve's own parameter on the surface (its point at
// t is the curve's at t within the tolerance), lands on the same copy of
// the seam as the general march's image, and a curve the closed form
// cannot follow (off the surface, through the axis, across the seam, of
// another kind) is
// left to the general way.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"

namespace {

constexpr double kTolerance = 5e-7;
constexpr double kPeriodicMarker = 1.6180339887;

GxSurfOfRevolution* MakeSurface(GxContext* context, int kind) {
  GxSurfOfRevolution* surface = nullptr;
  if (kind == 0) {
    surface = new (context) GxCone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, 0, 360, 2.0, 0, 0, 0);
  } else if (kind == 1) {
    surface = new (context) GxCone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.5, 0, 360, 2.0, 0, 0, 0);
  } else {
    // The sphere of radius 2: the half circle from the south pole to the
    // north pole turned about z.
    const double arcFrame[9] = {0, 0, 0, 0, 0, -1, 1, 0, 0};
    GxBSplineCurve* half = nullptr;
    if (GxBSplineCurve::CreateCircularArc(context, 3, arcFrame, 2.0, 0.0, 180.0, 0, half) != kGxSuccess) return nullptr;
    GxExtent1d interval;
    half->GetNaturalInterval(&interval);
    surface = new (context)
        GxSurfOfRevolution(half, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, GxExtent2d(0, interval.m_dMin, 360, interval.m_dMax), 0);
  }
  if (surface != nullptr && surface->BuildBSplineData() != kGxSuccess) {
    delete surface;
    return nullptr;
  }
  return surface;
}

GxCurve* Circle(GxContext* context, const GxVector3d& centre, const GxVector3d& x, const GxVector3d& y, double radius,
                double from, double to) {
  return new (context) GxEllipse(centre, x, y, {from, to}, radius, radius, 3);
}

GxCurve* Segment(GxContext* context, const GxVector3d& a, const GxVector3d& b) {
  GxLine* line = nullptr;
  return GxLine::CreateFromPoints(context, 3, a, b, line) == kGxSuccess ? line : nullptr;
}

struct Row {
  const char* name;
  int surface;  // 0 cylinder of radius 1, 1 frustum of radii 1 and 0.5, 2 sphere of radius 2
  GxCurve* (*make)(GxContext*);
  bool onSeam;  // the image lies along the seam: either copy is the image
};

const double kRoot3 = std::sqrt(3.0);

const Row kRows[] = {
    {"circle round the cylinder from the seam", 0,
     [](GxContext* c) { return Circle(c, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1.0, 0, 360); }, false},
    {"circle running backwards from the seam", 0,
     [](GxContext* c) { return Circle(c, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 1.0, 0, 360); }, false},
    {"arc of the cylinder", 0, [](GxContext* c) { return Circle(c, {0, 0, 0.5}, {1, 0, 0}, {0, 1, 0}, 1.0, 30, 200); },
     false},
    {"arc ending on the seam", 0,
     [](GxContext* c) { return Circle(c, {0, 0, 1.5}, {1, 0, 0}, {0, 1, 0}, 1.0, 200, 360); }, false},
    {"generator of the cylinder", 0, [](GxContext* c) { return Segment(c, {0, 1, 0.2}, {0, 1, 1.8}); }, false},
    {"generator on the cylinder's seam", 0, [](GxContext* c) { return Segment(c, {1, 0, 0}, {1, 0, 2}); }, true},
    {"circle round the frustum", 1,
     [](GxContext* c) { return Circle(c, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0.75, 0, 360); }, false},
    {"generator of the frustum", 1,
     [](GxContext* c) { return Segment(c, {-1, 0, 0}, {-0.5, 0, 2}); }, false},
    {"parallel of the sphere", 2,
     [](GxContext* c) { return Circle(c, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, kRoot3, 0, 360); }, false},
    {"meridian arc of the sphere", 2,
     [](GxContext* c) { return Circle(c, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2.0, -60, 60); }, false},
    {"meridian arc on the sphere's seam", 2,
     [](GxContext* c) { return Circle(c, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2.0, -60, 60); }, true},
};

// The point of the image at t: the piece whose interval holds t.
bool PieceAt(const GxTA<GxCurve*>& pieces, double t, GxVector3d* uv) {
  for (uint32_t i = 0; i < pieces.GetCount(); ++i) {
    GxExtent1d natural;
    pieces[i]->GetNaturalInterval(&natural);
    if (t >= natural.m_dMin - 1e-12 && t <= natural.m_dMax + 1e-12)
      return pieces[i]->EvaluatePoint(std::fmin(std::fmax(t, natural.m_dMin), natural.m_dMax), uv) == kGxSuccess;
  }
  return false;
}

// The surface and curve of a row with the closed form's answer over the
// curve's interval.
struct ClosedForm {
  std::unique_ptr<GxSurfOfRevolution> surface;
  std::unique_ptr<GxCurve> curve;
  GxExtent1d interval;
  GxStatus status = kGxBadArgument;
  double deviation = -1.0;
  std::unique_ptr<GxBSplineCurve> image;
};

ClosedForm MakeClosedForm(GxContext* context, int surface, GxCurve* (*make)(GxContext*)) {
  ClosedForm made;
  made.surface.reset(MakeSurface(context, surface));
  made.curve.reset(make(context));
  if (made.surface == nullptr || made.curve == nullptr) return made;
  made.curve->GetNaturalInterval(&made.interval);
  GxBSplineCurve* image = nullptr;
  made.status = made.surface->CreateUVCurveOfLineOrCircle(context, *made.curve, made.interval, kTolerance,
                                                          &made.deviation, &image);
  made.image.reset(image);
  return made;
}

TEST(GxRevolutionUVCurves, ImagesOfLinesAndCirclesFollowTheCurveAndMatchTheGeneralMarch) {
  GxContext context(0, 0, 0, 0);
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    const ClosedForm made = MakeClosedForm(&context, row.surface, row.make);
    ASSERT_NE(made.surface, nullptr);
    ASSERT_NE(made.curve, nullptr);
    ASSERT_EQ(made.status, kGxSuccess);
    ASSERT_NE(made.image, nullptr);
    EXPECT_LE(made.deviation, kTolerance);
    const GxSurfOfRevolution* surface = made.surface.get();
    const GxCurve* curve = made.curve.get();
    const GxBSplineCurve* image = made.image.get();
    const GxExtent1d interval = made.interval;
    GxExtent1d natural;
    image->GetNaturalInterval(&natural);
    EXPECT_DOUBLE_EQ(natural.m_dMin, interval.m_dMin);
    EXPECT_DOUBLE_EQ(natural.m_dMax, interval.m_dMax);

    // The general march over the polynomial form of the curve, as an
    // edge-use's parameter curve is made without the closed form.
    GxBSplineCurve* form = nullptr;
    ASSERT_EQ(curve->CreateNonRationalBSpline(&context, kTolerance / 5.0, &form), kGxSuccess);
    const std::unique_ptr<GxBSplineCurve> net(form);
    GxTA<GxCurve*> pieces;
    double marchDeviation = 0.0, value = kPeriodicMarker;
    ASSERT_EQ(surface->CreateUVCurvesFromCurve(&context, surface->GetNaturalUVDomain(), *net, interval, kTolerance,
                                               &marchDeviation, &value, pieces),
              kGxSuccess);
    ASSERT_GT(pieces.GetCount(), 0u);

    const GxExtent2d domain = surface->GetNaturalUVDomain();
    const double period = domain.UMax() - domain.UMin();
    double offCurve = 0.0, offMarch = 0.0, apartInU = 0.0;
    constexpr int kPlaces = 400;
    for (int k = 0; k <= kPlaces; ++k) {
      const double t = interval.m_dMin + interval.Length() * k / kPlaces;
      GxVector3d uv, onCurve, onSurface, marched, onMarch;
      ASSERT_EQ(image->EvaluatePoint(t, &uv), kGxSuccess);
      ASSERT_EQ(curve->EvaluatePoint(t, &onCurve), kGxSuccess);
      ASSERT_EQ(surface->EvaluatePoint(uv.x, uv.y, &onSurface), kGxSuccess);
      ASSERT_TRUE(PieceAt(pieces, t, &marched));
      ASSERT_EQ(surface->EvaluatePoint(marched.x, marched.y, &onMarch), kGxSuccess);
      offCurve = std::fmax(offCurve, (onSurface - onCurve).Length());
      offMarch = std::fmax(offMarch, (onSurface - onMarch).Length());
      double du = std::fabs(uv.x - marched.x);
      if (row.onSeam) du = std::fmin(du, std::fabs(du - period));
      apartInU = std::fmax(apartInU, du);
    }
    for (uint32_t i = 0; i < pieces.GetCount(); ++i) delete pieces[i];
    EXPECT_LE(offCurve, kTolerance) << "the image's surface point against the curve's at the same parameter";
    EXPECT_LE(offMarch, 2.0 * kTolerance) << "against the march's image at the same parameter";
    EXPECT_LE(apartInU, 1.0) << "degrees apart in u: another copy of the seam";
  }
}

// The image's speed has a corner wherever it crosses a knot of the form:
// every crossing is a break of the image (a knot of its own at the
// crossing), also where crossings of both directions, or of several knots
// of one direction, fall between two of its first samples.
TEST(GxRevolutionUVCurves, EveryCrossingOfTheFormsKnotsIsABreakOfTheImage) {
  GxContext context(0, 0, 0, 0);
  const Row rows[] = {
      {"great circle arc tilted by 30 degrees", 2,
       [](GxContext* c) {
         return Circle(c, {0, 0, 0}, {-0.996194698092, 0.087155742748, 0}, {-0.075479087305, -0.862729915663, 0.5}, 2.0,
                       -100, 125);
       },
       false},
      {"great circle arc tilted by 60 degrees", 2,
       [](GxContext* c) {
         return Circle(c, {0, 0, 0}, {-0.999390827019, 0.034899496703, 0},
                       {-0.017449748351, -0.499695413510, 0.866025403784}, 2.0, -75, 95);
       },
       false},
      {"small circle arc off the sphere's axis", 2,
       [](GxContext* c) {
         return Circle(c, {-1.356797286408, 0.508798982403, 0.678398643204}, {-0.351123441588, -0.936329177569, 0},
                       {0.397002777285, -0.148876041482, 0.905662585680}, 1.2, 0, 300);
       },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ClosedForm made = MakeClosedForm(&context, row.surface, row.make);
    ASSERT_NE(made.surface, nullptr);
    ASSERT_EQ(made.status, kGxSuccess);
    ASSERT_NE(made.image, nullptr);
    EXPECT_LE(made.deviation, kTolerance);
    GxTA<double> breaks;
    ASSERT_EQ(made.image->GetKnots(breaks, nullptr), kGxSuccess);
    const GxExtent1d interval = made.interval;
    const double near = 1e-7 * interval.Length();
    const auto coordinate = [&](double t, uint32_t direction) {
      GxVector3d uv;
      EXPECT_EQ(made.image->EvaluatePoint(t, &uv), kGxSuccess);
      return direction == 0 ? uv.x : uv.y;
    };
    uint32_t crossings = 0;
    for (uint32_t direction = 0; direction < 2; ++direction) {
      GxTA<double> knots;
      ASSERT_EQ(made.surface->GetKnots(direction, knots, nullptr), kGxSuccess);
      constexpr int kPlaces = 2000;
      for (int k = 0; k < kPlaces; ++k) {
        double lo = interval.m_dMin + interval.Length() * k / kPlaces;
        double hi = interval.m_dMin + interval.Length() * (k + 1) / kPlaces;
        const double clo = coordinate(lo, direction), chi = coordinate(hi, direction);
        for (uint32_t j = 0; j < knots.GetCount(); ++j) {
          const double knot = knots[j];
          if (!((clo - knot) * (chi - knot) < 0.0)) continue;
          double a = lo, b = hi;
          for (int step = 0; step < 60; ++step) {
            const double m = 0.5 * (a + b);
            ((coordinate(m, direction) - knot) * (clo - knot) > 0.0 ? a : b) = m;
          }
          ++crossings;
          double nearest = HUGE_VAL;
          for (uint32_t i = 0; i < breaks.GetCount(); ++i) nearest = std::fmin(nearest, std::fabs(breaks[i] - a));
          EXPECT_LE(nearest, near) << "direction " << direction << " knot " << knot << " crossed at " << a;
        }
      }
    }
    EXPECT_GT(crossings, 0u);
  }
}

TEST(GxRevolutionUVCurves, CurvesTheClosedFormCannotFollowGoTheGeneralWay) {
  GxContext context(0, 0, 0, 0);
  struct Case {
    const char* name;
    int surface;
    GxCurve* (*make)(GxContext*);
  };
  const Case cases[] = {
      {"circle beside the cylinder", 0,
       [](GxContext* c) { return Circle(c, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1.1, 0, 360); }},
      // Its image would run across the seam: the march gives it in two pieces.
      {"circle starting half a turn from the seam", 0,
       [](GxContext* c) { return Circle(c, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, 1.0, 0, 360); }},
      {"line across the cylinder", 0, [](GxContext* c) { return Segment(c, {1, 0, 0}, {0, 1, 2}); }},
      {"meridian through the sphere's pole", 2,
       [](GxContext* c) { return Circle(c, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2.0, -60, 150); }},
      {"ellipse on the cylinder's axis plane", 0,
       [](GxContext* c) -> GxCurve* {
         return new (c) GxEllipse({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 0.999, 3);
       }},
  };
  for (const Case& row : cases) {
    const ClosedForm made = MakeClosedForm(&context, row.surface, row.make);
    EXPECT_TRUE(made.surface != nullptr && made.curve != nullptr) << row.name;
    EXPECT_EQ(made.status, kGxBadArgument) << row.name;
    EXPECT_EQ(made.image, nullptr) << row.name;
  }
}

}  // namespace

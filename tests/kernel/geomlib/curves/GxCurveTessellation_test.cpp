// A composite curve is tessellated member by member: its joints are
// samples, so a chord never cuts across a corner between members, however
// small the chord height. A chord over an inflexion, whose ends turn alike,
// keeps the height too.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCompositeCurve.h"
#include "geomlib/curves/GxCrvOnSurf.h"
#include "../surfaces/GxTestSurfaceShapes.h"

namespace {

// The largest distance of the curve from its polyline, seen at 16 points
// inside every chord.
double LargestStray(const GxCurve& curve, const GxTA<double>& parameters, const GxTA<GxVector3d>& points) {
  double stray = 0.0;
  for (uint32_t i = 1; i < points.GetCount(); ++i) {
    for (int j = 1; j < 16; ++j) {
      const double t = parameters[i - 1] + (parameters[i] - parameters[i - 1]) * j / 16.0;
      GxVector3d x;
      EXPECT_EQ(curve.EvaluatePoint(t, &x), kGxSuccess);
      double distance = 0.0, along = 0.0;
      EXPECT_EQ(GxClosestPointOnSegment(points[i - 1], points[i], x, &distance, &along), kGxSuccess);
      stray = std::max(stray, distance);
    }
  }
  return stray;
}

}  // namespace

TEST(GxCurveTessellation, ACompositeCornerIsASampleAndEveryChordKeepsTheHeight) {
  GxQmContext context;
  struct Case {
    double radius;  // of the quarter circle the chain starts with
    double corner;  // the turn, in degrees, from its end into a straight line
    double height;
  };
  const Case cases[] = {{1.0, 45.0, 1e-3}, {1.0, 120.0, 3e-5}, {2.0, 150.0, 1e-4},
                        {2.0, 150.0, 3e-5}, {2.0, 100.0, 3e-5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "radius " << c.radius << ", corner " << c.corner << ", height " << c.height);
    const double frame[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    GxBSplineCurve* arc = nullptr;
    GxBSplineCurve* line = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreateCircularArc(&context, 3, frame, c.radius, 0.0, 90.0, 0, arc), kGxSuccess);
    const double angle = (180.0 + c.corner) * std::numbers::pi / 180.0;
    ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, {0, c.radius, 0},
                                         {std::cos(angle), c.radius + std::sin(angle), 0}, line),
              kGxSuccess);
    GxTA<const GxCurve*> members;
    members.Add(arc);
    members.Add(line);
    auto* chain = new (&context) GxCompositeCurve(3, members, 0, nullptr, nullptr);
    GxTA<double> parameters;
    GxTA<GxVector3d> points;
    ASSERT_EQ(chain->Tessellate({}, c.height, 15.0, 4, &parameters, points), kGxSuccess);
    ASSERT_GE(points.GetCount(), 5u);
    EXPECT_EQ(parameters[0], 0.0);
    EXPECT_EQ(parameters[parameters.GetCount() - 1], 2.0);
    bool joint = false;
    for (uint32_t i = 0; i < parameters.GetCount(); ++i) joint = joint || parameters[i] == 1.0;
    for (uint32_t i = 1; i < parameters.GetCount(); ++i) EXPECT_GT(parameters[i], parameters[i - 1]);
    EXPECT_TRUE(joint);
    EXPECT_LE(LargestStray(*chain, parameters, points), c.height * (1.0 + 1e-9));
    delete chain;  // and its members with it
  }
}

TEST(GxCurveTessellation, ChordsOfCurvesOnSurfacesKeepTheHeightAcrossInflexions) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = gxsurf::MakeWave(&context);
  GxBSplineSurface* cylinder = gxsurf::MakeCylinder(&context, 1.0, 2.0);
  ASSERT_NE(wave, nullptr);
  ASSERT_NE(cylinder, nullptr);
  struct Case {
    const char* name;
    GxSurface* surface;
    GxVector3d from, to;  // the uv line traced
  };
  // The wave's diagonal at 1e-2 once took chords 2.3 times the height
  // deep, their ends turning alike across an inflexion.
  const Case cases[] = {{"wave diagonal", wave, {0, 0, 0}, {1, 1, 0}},
                        {"wave across", wave, {0.1, 0.9, 0}, {0.95, 0.05, 0}},
                        {"wave along u", wave, {0, 0.5, 0}, {1, 0.5, 0}},
                        {"helix", cylinder, {0, 0, 0}, {1, 1, 0}}};
  for (const Case& c : cases) {
    GxBSplineCurve* line = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, c.from, c.to, line), kGxSuccess);
    const GxCrvOnSurf curve(line, c.surface, nullptr, false);
    for (double height : {1e-2, 1e-3, 1e-4}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", height " << height);
      GxTA<double> parameters;
      GxTA<GxVector3d> points;
      ASSERT_EQ(curve.Tessellate({0.0, 1.0}, height, 15.0, 0, &parameters, points), kGxSuccess);
      ASSERT_GE(points.GetCount(), 2u);
      EXPECT_EQ(parameters[parameters.GetCount() - 1], 1.0);
      EXPECT_LE(LargestStray(curve, parameters, points), height);
    }
    delete line;
  }
  delete wave;
  delete cylinder;
}

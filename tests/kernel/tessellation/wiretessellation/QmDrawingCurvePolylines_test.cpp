/*
 * Checks that curves are written as runs of floats into the array a tessellation context was built
 * on, with the point count returned separately. Curves are created through the geometry kernel,
 * passed to the writers with an interval and an optional transformation, and the resulting floats
 * are compared with exact values. For the placed composite, each written point is instead measured
 * against the curve itself.
 */
#include "tessellation/wiretessellation/QmDrawingCurvePolylines.h"

#include <gtest/gtest.h>

#include <vector>
#include <cmath>

#include "kernel/tessellation/PlacedCompositeSample.h"

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTransformation.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/wiretessellation/QmWireTessContext.h"

namespace {

// EXPECT is used because gtest's ASSERT macros need a function returning void; a failed creation
// is recorded and the caller still gets c.
QmgCountedPtr<QmgCurve> Line(const QmgVector3d& a, const QmgVector3d& b, uint32_t dimension) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateLineCurve(a, b, dimension, &c), 0u);
  return c;
}

std::vector<float> Floats(const QmTArray<float>& a) { return std::vector<float>(a.GetData(), a.GetData() + a.GetCount()); }

TEST(DrawingCurvePolylines, FloatsPerPointFollowTheCurveAndTheSwitches) {
  struct Case {
    const char* what;
    uint32_t dimension;
    uint8_t threeCoordinates;
    uint8_t twoCoordinates;
    std::vector<float> expected;
  };
  // The switches override the curve's dimension: a 2D curve asked for three floats gets z = 0
  // after each pair, and a 3D curve asked for two loses its z.
  const Case cases[] = {
      {"2D curve", 2, 0, 0, {0, 0, 3, 4}},
      {"2D curve, three floats asked", 2, 1, 0, {0, 0, 0, 3, 4, 0}},
      {"3D curve", 3, 0, 0, {0, 0, 0, 3, 4, 0}},
      {"3D curve, two floats asked", 3, 0, 1, {0, 0, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmGraphicParameters p;
    p.m_dChordHeight = 0.01;
    QmTArray<float> xyz;
    QmWireTessContext context(p, xyz);
    context.m_ucThreeCoordinates = c.threeCoordinates;
    context.m_ucTwoCoordinates = c.twoCoordinates;
    QmgCountedPtr<QmgCurve> line = Line(QmgVector3d(0, 0, 0), QmgVector3d(3, 4, 0), c.dimension);
    // Starts at a wrong value so the test shows that the writer sets the count rather than adding
    // to it.
    uint32_t count = 99;
    ASSERT_EQ(WriteCurvePolyline(*line, line->GetInterval(), nullptr, context, count), 0u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(Floats(xyz), c.expected);
  }
}

TEST(DrawingCurvePolylines, PolylinesWriteTheirOwnPointsOverTheirInterval) {
  const QmgVector3d points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  QmgCountedPtr<QmgCurve> polyline;
  ASSERT_EQ(QmKGeomCreatePolylineCurve(points, 4, 2, &polyline), 0u);
  QmGraphicParameters p;
  QmTArray<float> xyz;
  QmWireTessContext context(p, xyz);
  uint32_t count = 0;
  ASSERT_EQ(WriteCurvePolyline(*polyline, polyline->GetNaturalInterval(), nullptr, context, count), 0u);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(Floats(xyz), (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
  // Drops the first run's eight floats, so the next comparison sees only the second run.
  xyz.m_uiCount = 0;
  // The parameter advances by one per segment, so 1 to 2 covers just points[1] and points[2].
  ASSERT_EQ(WriteCurvePolyline(*polyline, QmgInterval(1.0, 2.0), nullptr, context, count), 0u);
  EXPECT_EQ(Floats(xyz), (std::vector<float>{1, 0, 1, 1}));
  // Wrong kinds.
  QmgCountedPtr<QmgCurve> line = Line(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 2);
  EXPECT_EQ(WritePolylineCurve(line.Get(), line->GetInterval(), nullptr, context, count), 200u);
  EXPECT_EQ(WritePolylineCurve(nullptr, line->GetInterval(), nullptr, context, count), 200u);
  EXPECT_EQ(WriteCompositeCurve(line.Get(), nullptr, context, count), 200u);
  // The earlier successful run left a nonzero count, so a refused call must clear it.
  EXPECT_EQ(count, 0u);
}

TEST(DrawingCurvePolylines, CompositeMembersFollowTheirSenseThroughTheTransformation) {
  QmgCountedPtr<QmgCurve> a = Line(QmgVector3d(10, 0, 0), QmgVector3d(11, 0, 0), 3);
  // Runs from (11,1) to (11,0); its false sense reverses it, so it continues from the end of a.
  QmgCountedPtr<QmgCurve> b = Line(QmgVector3d(11, 1, 0), QmgVector3d(11, 0, 0), 3);
  QmgCurve* parts[2] = {a.Get(), b.Get()};
  const bool senses[2] = {true, false};
  QmgCountedPtr<QmgCompositeCurve> composite;
  ASSERT_EQ(QmgCompositeCurve::Create(parts, senses, 2, &composite), 0u);
  QmgTransformation frame;
  ASSERT_EQ(frame.Init(QmgVector3d(10, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 0u);
  QmGraphicParameters p;
  QmTArray<float> xyz;
  QmWireTessContext context(p, xyz);
  uint32_t count = 0;
  ASSERT_EQ(WriteCurvePolyline(*composite, composite->GetInterval(), &frame, context, count), 0u);
  // The joint at (11,0) counts twice, once for each member.
  EXPECT_EQ(count, 4u);
  // In the frame, two floats a point; the reversed member last point first.
  EXPECT_EQ(Floats(xyz), (std::vector<float>{0, 0, 1, 0, 1, 0, 1, 1}));
}

}  // namespace

namespace {

// A 2D composite with a placement of its own (its arc member placed too):
// every point written lies on the curve, as the curve evaluates.
TEST(DrawingCurvePolylines, CurvePolylinesLieOnTheirCurves) {
  QmgCountedPtr<QmgCurve> composite = tesstest::PlacedComposite(2);
  ASSERT_TRUE(composite);
  QmGraphicParameters p;
  p.m_dChordHeight = 0.001;
  p.m_dAngle = 20.0;
  QmTArray<float> xy;
  QmWireTessContext context(p, xy);
  uint32_t count = 0;
  ASSERT_EQ(WriteCurvePolyline(*composite, composite->GetInterval(), nullptr, context, count), 0u);
  ASSERT_GE(count, 6u);
  // Must hold before the loop below reads two floats for each point.
  ASSERT_EQ(xy.GetCount(), 2 * count);
  double farthest = 0.0;
  for (uint32_t k = 0; k < count; ++k)
    farthest = std::fmax(farthest, tesstest::DistanceToCurve(*composite, QmgVector3d(xy[2 * k], xy[2 * k + 1], 0)));
  // Tighter than the chord height of 0.001: chords may stray from the curve that far, but the
  // points themselves may not.
  EXPECT_LE(farthest, 1e-4);
}

}  // namespace

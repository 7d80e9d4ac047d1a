// The vector helpers of the markup drawings: exact axis angles within the
// tolerance, and normalisation that empties a vector too short to have a
// direction.
#include <gtest/gtest.h>

#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/tess/QmMarkupGeometryHelpers.h"

namespace {

TEST(MarkupGeometryHelpers, AnglesAreExactAlongTheAxesWithinTheTolerance) {
  struct Case {
    double x, y, degrees;
  };
  const Case cases[] = {
      {0, 0, 0},        {-1, 0, 180},       {0, -1, 270},       {0, 1, 90},          {1, -1, 315},
      {-1, -1, 225},    {-1e-13, 5, 90},    {-1, 1e-13, 180},   {1, -1e-13, 0},      {1e-13, -1e-13, 0},
      {1, 1, 45},       {-1, 1, 135},       {-1e-12, 0, 180},   {3, -1e-12, 360.0 - 3.3333333333333335e-13 * 180.0 / 3.141592653589793},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_NEAR(GetAngle2dDegrees(QmgVector2d(c.x, c.y)), c.degrees, 1e-9);
    // The drawings' two-number form gives the same angle.
    EXPECT_EQ(GetAngle2dDegrees(c.x, c.y), GetAngle2dDegrees(QmgVector2d(c.x, c.y)));
  }
  EXPECT_EQ(GetAngle2dDegrees(QmgVector2d(-1, 1e-13)), 180.0);
  EXPECT_EQ(GetAngle2dDegrees(QmgVector2d(1, -1e-13)), 0.0);
}

TEST(MarkupGeometryHelpers, NormalisationEmptiesAVectorWithoutDirection) {
  QmgVector2d a(3, 4);
  EXPECT_EQ(Normalize2d(a), 0);
  EXPECT_DOUBLE_EQ(a.m_dX, 0.6);
  EXPECT_DOUBLE_EQ(a.m_dY, 0.8);
  QmgVector2d tiny(1e-13, 0);
  EXPECT_EQ(Normalize2d(tiny), -1);
  EXPECT_EQ(tiny.m_dX, 0.0);
  EXPECT_EQ(tiny.m_dY, 0.0);
  QmgVector2d justLong(1.1e-12, 0);
  EXPECT_EQ(Normalize2d(justLong), 0);
  EXPECT_DOUBLE_EQ(justLong.m_dX, 1.0);

  QmgVector3d z(0, 0, 2);
  EXPECT_EQ(Normalize3d(z), 0);
  EXPECT_EQ(z.m_dZ, 1.0);
  QmgVector3d null(0, 0, 0);
  EXPECT_EQ(Normalize3d(null), -1);
  EXPECT_EQ(null.m_dX, 0.0);
  QmgVector3d small(1e-13, 1e-13, 1e-13);
  EXPECT_EQ(Normalize3d(small), -1);
  EXPECT_EQ(small.m_dZ, 0.0);
}

}  // namespace

// A segment p-q is ordered along a-b (out the end it meets first); the
// answer tells whether it lies between the ends.
TEST(MarkupGeometryHelpers, SegmentsAreOrderedAlongADirection) {
  struct Case {
    double px, qx;
    double outX, pAfter, qAfter;
    bool between;
  };
  // a = (0, 0), b = (10, 0); p and q on the x axis.
  const Case cases[] = {
      {2, 8, 10, 2, 8, true},     // along, inside
      {8, 2, 0, 2, 8, true},      // against: swapped, out the start
      {5, 15, 10, 5, 15, false},  // along, past the end
      {5, -4, 0, -4, 5, false},   // against, before the start
  };
  for (const Case& c : cases) {
    QmgVector2d p(c.px, 0), q(c.qx, 0), out(-99, -99);
    EXPECT_EQ(AlignSegmentDirection(QmgVector2d(0, 0), QmgVector2d(10, 0), p, q, out), c.between) << c.px;
    EXPECT_EQ(out.m_dX, c.outX) << c.px;
    EXPECT_EQ(p.m_dX, c.pAfter) << c.px;
    EXPECT_EQ(q.m_dX, c.qAfter) << c.px;
  }
}

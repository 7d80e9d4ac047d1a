/*
 * Checks the signed area and the direction worked out for a closed chain of stripes in a surface's
 * parameters, and the list of segments gathered on the way. The area is twice the enclosed one
 * with its sign turned, so a counter-clockwise loop gives a negative value and the flag 1. The
 * list, where one is passed, is then searched for crossings.
 */
#include "tessellation/tessnogaps/ComputeStripesOrientationOnDomain.h"

#include <gtest/gtest.h>

#include "tessellation/tessnogaps/QmgListOfIntersect.h"
#include "kernel/tessellation/tessinside/FaceRecordSupport.h"

namespace {

struct OrientationCase {
  const char* name;
  facetest::Polygon polygon;
  bool closedU;
  int result;
  double area;
  uint8_t ccw;
};

TEST(ComputeStripesOrientationOnDomain, SignOfTheArea) {
  const QmgDomain unit(0, 0, 1, 1);
  // With U closed over a period of 1, the strip's step from 0.9 to 0.1 counts as +0.2, not -0.8:
  // width 0.2, area -0.4. Without closure the same points run clockwise over a width of 0.8,
  // giving 1.6.
  const OrientationCase cases[] = {
      {"unit square counter-clockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false, 0, -2.0, 1},
      {"unit square clockwise", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, false, 0, 2.0, 0},
      {"strip across the seam, unwrapped", {{0.9, 0}, {0.1, 0}, {0.1, 1}, {0.9, 1}}, true, 0, -0.4, 1},
      {"the same strip without closure", {{0.9, 0}, {0.1, 0}, {0.1, 1}, {0.9, 1}}, false, 0, 1.6, 0},
      {"a step of exactly half a period jumps", {{0.0, 0}, {0.5, 0}, {0.5, 1}, {0.0, 1}}, true, 0, 1.0, 0},
      {"zero area", {{0, 0}, {1, 0}, {2, 0}}, false, 20, 0.0, 7},
      {"no point", {}, false, 20, 0.0, 7},
  };
  for (const OrientationCase& c : cases) {
    QmArrayOfStripes stripes;
    if (!c.polygon.empty()) stripes.Add(facetest::UVStripe(c.polygon, true).Get());
    // Start values no case yields: with result 20 the flag must still be 7, while the area must
    // have been overwritten with 0.
    uint8_t ccw = 7;
    double area = 99.0;
    EXPECT_EQ(ComputeStripesOrientationOnDomain(stripes, nullptr, ccw, nullptr, c.closedU, false, unit, &area),
              c.result)
        << c.name;
    EXPECT_NEAR(area, c.area, 1e-12) << c.name;
    EXPECT_EQ(ccw, c.ccw) << c.name;
  }
}

TEST(ComputeStripesOrientationOnDomain, StripesOfALoopChainAndTheirSegmentsAreListed) {
  // Two stripes, each ending on the next one's first point; the polygon
  // is the square once round.
  QmArrayOfStripes stripes;
  stripes.Add(facetest::UVStripe({{0, 0}, {2, 0}, {2, 2}}, false).Get());
  stripes.Add(facetest::UVStripe({{2, 2}, {0, 2}, {0, 0}}, false).Get());
  QmgListOfIntersect list;
  uint8_t ccw = 0;
  double area = 0.0;
  ASSERT_EQ(ComputeStripesOrientationOnDomain(stripes, nullptr, ccw, &list, false, false, QmgDomain(0, 0, 2, 2), &area),
            0);
  EXPECT_EQ(ccw, 1);
  EXPECT_DOUBLE_EQ(area, -8.0);
  ASSERT_EQ(list.m_aSegments.GetCount(), 4u);
  // The first segment is the closing one, from the last point back to the first, and has no
  // predecessor to link to.
  EXPECT_EQ(list.m_aSegments[0].m_iLink, -1);
  EXPECT_EQ(list.m_aSegments[0].m_previous, QmgVector2d(0, 2));
  EXPECT_EQ(list.m_aSegments[0].m_point, QmgVector2d(0, 0));
  EXPECT_EQ(list.m_aSegments[3].m_iLink, 2);
  EXPECT_EQ(list.FindIntersections(), 0u);

  QmgListOfIntersect copy;
  copy.Assign(list);
  EXPECT_EQ(copy.m_aSegments.GetCount(), 4u);
}

TEST(ComputeStripesOrientationOnDomain, ABowTieIsFoundSelfCrossing) {
  QmArrayOfStripes stripes;
  // The two lobes cancel to a zero area, yet the segments must still be listed for the diagonals
  // to be found crossing.
  stripes.Add(facetest::UVStripe({{0, 0}, {1, 1}, {1, 0}, {0, 1}}, true).Get());
  QmgListOfIntersect list;
  uint8_t ccw = 0;
  ComputeStripesOrientationOnDomain(stripes, nullptr, ccw, &list, false, false, QmgDomain(0, 0, 1, 1), nullptr);
  EXPECT_EQ(list.FindIntersections(), 1u);
  EXPECT_EQ(list.m_aCrossings[0].m_point, QmgVector2d(0.5, 0.5));
}

}  // namespace

// UV orientation of loops: the consistency check of a loop's stripes
// against the orientation the loop should have, and the orientation of a
// closed region made of stripes and their boundary points.
#include <gtest/gtest.h>

#include "ClosedSurfaceTestSupport.h"
#include "tessellation/tessgaps/QmLoopUVOrientation.h"

namespace {
using closedtest::MakeStripe;

QmCstPtr<QmArrayOfStripes> Loop(const std::vector<std::vector<QmgVector2d>>& stripes) {
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  uint32_t index = 0;
  for (const auto& uvs : stripes) {
    QmCstPtr<QmStripe> s(new QmStripe);
    for (const auto& uv : uvs) AppendStripeEntry(*s, 3 * index++, uv);
    loop->Add(s.Get());
  }
  return loop;
}

const std::vector<QmgVector2d> kCounterClockwise{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<QmgVector2d> kClockwise{{0, 0}, {0, 1}, {1, 1}, {1, 0}};

TEST(QmLoopUVOrientation, ConsistencyFollowsTheExpectedTurn) {
  struct Case {
    const char* name;
    std::vector<std::vector<QmgVector2d>> stripes;
    bool expectClockwise;
    bool consistent;
    bool degenerate;
  };
  const Case cases[] = {
      {"ccw expected ccw", {kCounterClockwise}, false, true, false},
      {"ccw expected cw", {kCounterClockwise}, true, false, false},
      {"cw expected cw", {kClockwise}, true, true, false},
      // Two stripes: the chord between them counts as a side.
      {"ccw split in two", {{{0, 0}, {1, 0}}, {{1, 1}, {0, 1}}}, false, true, false},
      {"one-entry stripes are skipped", {{{0, 0}, {1, 0}, {1, 1}}, {{5, 5}}, {{0, 1}, {0, 0.5}}}, false, true, false},
      {"collinear points", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, false, false, true},
      {"one two-entry stripe", {{{0, 0}, {1, 1}}}, false, false, false},
  };
  for (const Case& c : cases) {
    bool degenerate = true;
    EXPECT_EQ(CheckLoopUVOrientation(*Loop(c.stripes), c.expectClockwise, degenerate), c.consistent) << c.name;
    EXPECT_EQ(degenerate, c.degenerate) << c.name;
  }
}

TEST(QmLoopUVOrientation, RegionOrientationCountsBoundaryPoints) {
  uint8_t orientation = 7;
  EXPECT_EQ(ComputeStripesOrientation(*Loop({kCounterClockwise}), orientation), 0);
  EXPECT_EQ(orientation, 1);
  EXPECT_EQ(ComputeStripesOrientation(*Loop({kClockwise}), orientation), 0);
  EXPECT_EQ(orientation, 0);

  // Entries along the bottom only: the region's area comes from the
  // boundary points of the second boundary (running back over the top).
  QmCstPtr<QmArrayOfStripes> loop = Loop({{{0, 0}, {1, 0}}});
  QmStripe& s = loop->GetStripe(0);
  for (const QmgVector2d& uv : std::vector<QmgVector2d>{{1, 0}, {1, 1}, {0, 1}, {0, 0}}) AppendBoundaryUV(s.m_aBoundaryEnd, uv);
  orientation = 7;
  EXPECT_EQ(ComputeStripesOrientation(*loop, orientation), 0);
  EXPECT_EQ(orientation, 1);

  // A region of zero area keeps the orientation and fails.
  orientation = 7;
  EXPECT_EQ(ComputeStripesOrientation(*Loop({{{0, 0}, {1, 0}, {2, 0}}}), orientation), -1);
  EXPECT_EQ(orientation, 7);
  EXPECT_EQ(ComputeStripesOrientation(*Loop({}), orientation), -1);
}
}  // namespace

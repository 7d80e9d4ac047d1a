// Arrow heads: the figures of the kinds against hand-worked values, their
// set-back lengths, the leader-end marks, and a sweep over every kind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "markup/QmKRiArrow.h"
#include "markup/QmKRiMarkup.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "MarkupDrawingEntities.h"

namespace {

using qm::test::DrawnEntity;
using qm::test::DrawnPoint;
using qm::test::OfKind;
using qm::test::ReadEntities;

// Half a unit of the second decimal, since the expected values are rounded to two places.
void ExpectNear(const DrawnPoint& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 0.005);
  EXPECT_NEAR(p.y, y, 0.005);
}

TEST(QmKRiArrow, HeadsMatchTheirHandWorkedPoints) {
  QmMarkupTessParam parameters;
  {
    // Default arrow, default size 10: open head of 30 degrees.
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmKRiArrow arrow;
    // The arrow has no size of its own, so the 10 passed in applies. Half of 30 degrees gives 10
    // cos 15 = 9.66 and 10 sin 15 = 2.59. The result 0 means the line may run right up to the tip.
    EXPECT_EQ(arrow.Build(tess, parameters, state, 10.0f, false), 0.0);
    const auto lines = OfKind(ReadEntities(tess), qm::test::kPolyline);
    ASSERT_EQ(lines.size(), 1u);
    const auto p = lines[0].Points();
    ASSERT_EQ(p.size(), 3u);
    ExpectNear(p[0], 9.66, 2.59);
    ExpectNear(p[1], 0.0, 0.0);
    ExpectNear(p[2], 9.66, -2.59);
  }
  {
    // Kind 1, size 10 and 90 degrees: L = W = 7.07, the set-back.
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmKRiArrow arrow(1);
    arrow.SetSize(10.0);
    arrow.SetAngle(90.0);
    // The arrow's own size 10 wins over the 3 passed in: 10 cos 45 = 7.07.
    EXPECT_NEAR(arrow.Build(tess, parameters, state, 3.0f, false), 7.07, 0.005);
    const auto p = OfKind(ReadEntities(tess), qm::test::kPolyline).at(0).Points();
    ExpectNear(p[0], 7.07, 7.07);
  }
  {
    // Kind 10: filled head pointing away, base at x = 0.
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmKRiArrow arrow(10);
    // The numbers fit a 45 degree head: 10 cos 22.5 = 9.24 for the length and 10 sin 22.5 = 3.83
    // for half the base.
    EXPECT_NEAR(arrow.Build(tess, parameters, state, 10.0f, false), 9.24, 0.005);
    const auto tri = OfKind(ReadEntities(tess), qm::test::kTriangles);
    ASSERT_EQ(tri.size(), 1u);
    const auto p = tri[0].Points();
    ExpectNear(p[0], 0.0, 3.83);
    ExpectNear(p[1], 9.24, 0.0);
    ExpectNear(p[2], 0.0, -3.83);
  }
  {
    // A reversed filled head points toward -x and sets nothing back.
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmKRiArrow arrow(2);
    arrow.SetReversedUnlessDot(true);
    EXPECT_EQ(arrow.Build(tess, parameters, state, 10.0f, false), 0.0);
    const auto p = OfKind(ReadEntities(tess), qm::test::kTriangles).at(0).Points();
    EXPECT_LT(p[0].x, -9.0);
    EXPECT_NEAR(p[1].x, 0.0, 1e-6);
    // One matrix is the depth of a fresh state, so whatever Build pushed while drawing has been
    // popped again.
    EXPECT_EQ(state.GetMatrixDepth(), 1u);
  }
}

TEST(QmKRiArrow, SizesAndFlags) {
  QmKRiArrow dot(6);
  // The call answers true for a dot as well, although the flag stays 0; the result does not tell
  // whether the head was reversed.
  EXPECT_TRUE(dot.SetReversedUnlessDot(true));
  EXPECT_EQ(dot.m_ucReversed, 0);
  QmKRiArrow cross(12);
  EXPECT_EQ(cross.GetLengthAlongLine(), 0.0);
  cross.SetSize(8.0);
  // A quarter of the size, 8 / 4; without a size of its own the cross takes up no length.
  EXPECT_EQ(cross.GetLengthAlongLine(), 2.0);
  QmKRiArrow zone(27), head(1);
  zone.SetSizeForZoneKind(4.0);
  // Kind 1 ignores this setter and keeps size 0, while kind 27 takes the 4.
  head.SetSizeForZoneKind(4.0);
  EXPECT_EQ(zone.GetSize(), 4.0);
  EXPECT_EQ(head.GetSize(), 0.0);
  head.SetSize(10.0);
  head.SetAngle(60.0);
  // The depth uses half the opening angle: 10 cos 30 = 8.660254.
  EXPECT_NEAR(head.GetDepth(), 8.660254, 1e-6);
}

TEST(QmKRiArrow, ThickBarUsesItsOwnSizeInsideALineWidthBlock) {
  QmMarkupTessParam parameters;
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  QmKRiArrow bar(19);
  // Unlike the heads above, kind 19 does not fall back on the size 10 passed here, so its two end
  // points coincide in y.
  bar.Build(tess, parameters, state, 10.0f, false);
  const auto all = ReadEntities(tess);
  EXPECT_EQ(OfKind(all, qm::test::kLineWidth).size(), 2u);  // begin and end
  const auto p = OfKind(all, qm::test::kPolyline).at(0).Points();
  EXPECT_EQ(p[0].y, p[1].y);  // length 0 without a size of its own
}

TEST(QmKRiArrow, ColouredHeadRestoresTheColourOnTop) {
  QmMarkupTessParam parameters;
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  state.SetColor({1, 1, 1});
  QmKRiArrow arrow(0);
  arrow.SetColor({200, 0, 0});
  arrow.Build(tess, parameters, state, 5.0f, false);
  const auto colours = OfKind(ReadEntities(tess), qm::test::kColor);
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0].ints[0], 200u);
  // The colour is packed with red in the low byte, then green and blue: 1 + 256 + 65536. This
  // second entry puts the state's colour back, without which later figures would take on the
  // head's red.
  EXPECT_EQ(colours[1].ints[0], 1u + (1u << 8) + (1u << 16));
  EXPECT_EQ(state.GetColorDepth(), 1u);
}

TEST(QmKRiArrow, LeaderEndMarks) {
  QmMarkupTessParam parameters;
  QmKRiMarkup item;
  const double p[3] = {1, 2, 3}, n[3] = {0, 0, 1}, v[3] = {1, 0, 0}, none[3] = {0, 0, 0};
  struct Case {
    int32_t kind;
    const double* direction;
    int expectedKind;
  };
  // Negative kinds select marks of their own, and kinds from 0 up reach the arrow heads or
  // symbols. Kind -4 is given a zero direction and must still draw its symbol.
  for (const Case& c : {Case{-7, v, qm::test::kCylinder}, Case{-4, none, qm::test::kSymbol},
                        Case{2, v, qm::test::kSymbol}, Case{-3, v, qm::test::kTriangles},
                        Case{0, v, qm::test::kPolyline}}) {
    SCOPED_TRACE(c.kind);
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    item.DrawLeaderEnd(tess, parameters, state, p, n, c.direction, c.kind, nullptr);
    EXPECT_EQ(OfKind(ReadEntities(tess), c.expectedKind).size(), 1u);
  }
  // Without a normal the in-plane marks draw nothing.
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  item.DrawLeaderEnd(tess, parameters, state, p, none, v, -1, nullptr);
  EXPECT_EQ(tess.GetCodeCount(), 0u);
}

// Every kind, at a translated tip and with odd sizes: finite figures, a
// balanced state, and the heads that touch the line touch it at the tip.
TEST(QmKRiArrow, EveryKindDrawsFiniteFiguresAndKeepsTheStateBalanced) {
  QmMarkupTessParam parameters;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int kind = 0; kind <= 35; ++kind) {
    for (double size : {0.0, 2.5, 1e6}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " size " << size);
      QmMarkupTessData tess;
      QmMarkupDrawingState state;
      // Moves the tip to (5, 5), so a figure drawn without the state's matrix would miss the tip
      // check below.
      state.Translate(5.0, 5.0, 0.0);
      QmKRiArrow arrow(static_cast<uint8_t>(kind));
      arrow.SetSize(size);
      arrow.SetReversedUnlessDot(kind % 2 == 1);
      const double back = arrow.Build(tess, parameters, state, 3.0f, true);
      EXPECT_TRUE(std::isfinite(back));
      // The set-back shortens the line behind the head; a negative one would lengthen it past the
      // tip.
      EXPECT_GE(back, 0.0);
      EXPECT_TRUE(qm::test::AllFinite(tess));
      EXPECT_EQ(state.GetMatrixDepth(), 1u);
      EXPECT_EQ(state.GetColorDepth(), 1u);
      // Only these kinds are required to have a point on the tip; the others are checked just for
      // finite figures and a balanced state.
      const bool tipHead = kind <= 3 || kind == 13 || kind == 14 || (kind >= 20 && kind <= 25);
      if (tipHead && size > 0.0) {
        bool atTip = false;
        // Searches the points of every entity, because the place of the tip vertex differs between
        // kinds: it is the second point of the open head above.
        for (const auto& e : ReadEntities(tess))
          for (const auto& q : e.Points())
            if (std::fabs(q.x - 5.0) < 1e-3 && std::fabs(q.y - 5.0) < 1e-3) atTip = true;
        EXPECT_TRUE(atTip);
      }
    }
    // A NaN size is drawn (as NaN) without a crash or a hang.
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    QmKRiArrow arrow(static_cast<uint8_t>(kind));
    arrow.SetSize(nan);
    arrow.Build(tess, parameters, state, 3.0f, true);
    // Only the balance is checked here, as the coordinates may be NaN. A matrix left on the stack
    // would displace whatever is drawn next.
    EXPECT_EQ(state.GetMatrixDepth(), 1u);
  }
}

}  // namespace

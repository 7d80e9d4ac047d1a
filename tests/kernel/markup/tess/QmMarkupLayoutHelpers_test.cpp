// The shared drawing primitives and layout helpers of the markup items,
// against hand-worked point lists.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../MarkupDrawingEntities.h"
#include "graphic/QmCategory1LineStyle.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupTextProperties.h"
#include "markup/tess/QmMarkupLayoutHelpers.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

using qm::test::DrawnPoint;
using qm::test::ReadEntities;

double AngleOf(const DrawnPoint& p) {
  double a = std::atan2(p.y, p.x) * 180.0 / std::numbers::pi;
  // The angle comes back in 0 to 360 degrees: atan2 puts (0, -1) at -90, read here as 270. A value
  // down to -0.001 is left as it is, so rounding noise just below the x axis reads as about 0 and
  // not as about 360.
  return a < -1e-3 ? a + 360.0 : a;
}

TEST(MarkupLayoutHelpers, CirclesRunPastTheirStartAndCloseOnIt) {
  QmMarkupDrawingState state;
  QmMarkupTessData full;
  DrawCircle(full, state, 1.0, 30, true, false, false);
  auto entities = ReadEntities(full);
  ASSERT_EQ(entities.size(), 1u);
  auto points = entities[0].Points();
  // A segment count of 30 gives steps of 12 degrees. Points 0 to 31 stand at 0 to 372 degrees, one
  // step past the full turn, and the 33rd goes back to the start.
  ASSERT_EQ(points.size(), 33u);
  EXPECT_NEAR(points.front().x, 1.0, 1e-6);
  EXPECT_NEAR(points.back().x, 1.0, 1e-6);
  EXPECT_NEAR(points.back().y, 0.0, 1e-6);
  // The 31st and 32nd points stand at 360 and 372 degrees.
  EXPECT_NEAR(points[30].x, 1.0, 1e-6);
  EXPECT_NEAR(points[30].y, 0.0, 1e-6);
  EXPECT_NEAR(AngleOf(points[31]), 12.0, 1e-4);

  QmMarkupTessData half;
  DrawCircle(half, state, 2.0, 30, false, false, true);
  entities = ReadEntities(half);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(entities[0].kind, static_cast<int>(QmMarkupTessCode::kPolygon));
  points = entities[0].Points();
  // The half circle runs from -90 to 90 degrees in 15 steps of 12, which are points 0 to 15. Point
  // 16 stays at the top instead of overshooting to 102 degrees, where y would be about 1.96, and
  // point 17 closes the polygon at the bottom.
  ASSERT_EQ(points.size(), 18u);
  EXPECT_NEAR(points[0].y, -2.0, 1e-6);
  EXPECT_NEAR(points[15].y, 2.0, 1e-6);
  EXPECT_NEAR(points[16].y, 2.0, 1e-6);
  EXPECT_NEAR(points[17].y, -2.0, 1e-6);
  for (const auto& p : points) EXPECT_GE(p.x, -1e-6) << "a half circle stays on its right side";

  QmMarkupTessData dashed;
  AddDashedCircle(dashed, state, 1.0);
  entities = ReadEntities(dashed);
  ASSERT_EQ(entities.size(), 3u);
  EXPECT_TRUE(entities[0].begin);
  EXPECT_EQ(entities[0].kind, static_cast<int>(QmMarkupTessCode::kLineStipple));
  EXPECT_EQ(entities[1].Points().size(), 33u);
  // The same state served all three drawings, so a depth of 1 shows that none of them left a
  // colour pushed on it.
  EXPECT_EQ(state.GetColorDepth(), 1u);
}

TEST(MarkupLayoutHelpers, ArcsStepFromStartToEndAcrossZero) {
  QmMarkupDrawingState state;
  struct Case {
    double startDegrees, endDegrees, step;
    bool withCentre;
    std::size_t points;
  };
  // 350 to 10 by 5: 370 - 350 = 4 steps, 5 arc points besides start and
  // end; 0 to 90 by 7: 13 steps rounded, the 13th (91) past the end.
  const Case cases[] = {{350, 10, 5, false, 7}, {0, 90, 7, false, 15}, {0, 90, 7, true, 17}, {30, 30, 90, false, 7}};
  // The closing points of the other cases follow the same count. With the centre the arc gains one
  // point at each end, 15 + 2 = 17. Equal start and end angles mean a full turn, not an empty arc:
  // 360 / 90 = 4 steps, 5 arc points, and start and end make 7.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startDegrees);
    const double a = c.startDegrees * std::numbers::pi / 180.0, b = c.endDegrees * std::numbers::pi / 180.0;
    QmMarkupTessData tess;
    DrawArc(tess, state, QmgVector2d(1, 1), QmgVector2d(1 + 2 * std::cos(a), 1 + 2 * std::sin(a)),
            QmgVector2d(1 + 2 * std::cos(b), 1 + 2 * std::sin(b)), true, c.withCentre, c.step);
    const auto points = ReadEntities(tess)[0].Points();
    ASSERT_EQ(points.size(), c.points);
    // With the centre drawn, the first and last points are the centre itself, at distance 0, so
    // both are left out of the radius check.
    for (std::size_t i = c.withCentre ? 1 : 0; i + (c.withCentre ? 1 : 0) < points.size(); ++i)
      EXPECT_NEAR(std::hypot(points[i].x - 1, points[i].y - 1), 2.0, 1e-5);
  }
}

TEST(MarkupLayoutHelpers, BoxesMergeOnlyWhatIsValid) {
  // A box is invalid when a minimum exceeds its maximum, as x does in the first one (1 against
  // -1). The other two are valid, although the last is flat in z.
  const QmgBox empty(1, 0, 0, -1, 0, 0), one(0, 0, 0, 1, 1, 1), two(-1, 2, 0, 0, 3, 0);
  QmgBox a = empty;
  EXPECT_EQ(MergeBoundingBox(a, one), 0);
  EXPECT_EQ(a, one);
  EXPECT_EQ(MergeBoundingBox(a, empty), 0);
  EXPECT_EQ(a, one);
  EXPECT_EQ(MergeBoundingBox(a, two), 0);
  // The union takes each axis on its own: x from min(0, -1) to max(1, 0), y from min(0, 2) to
  // max(1, 3), z from 0 to max(1, 0).
  EXPECT_EQ(a, QmgBox(-1, 0, 0, 1, 3, 1));
  QmgBox none(5, 5, 5, 0, 0, 0);
  // With both boxes invalid the call reports -1, yet the target is still overwritten with the
  // second box.
  EXPECT_EQ(MergeBoundingBox(none, empty), -1);
  EXPECT_EQ(none, empty);
}

TEST(MarkupLayoutHelpers, ALeaderJogMovesItsEndAndInsertsItsKnee) {
  // A leader from (0, 0) to (10, 0); the jog goes up by 2 at 45 degrees
  // with an end length of 1: the end (10, 2), the knee (9, 2), the jog's
  // start at 10 - tan 45 x 2 - 1 = 7 from the end, (7, 0).
  std::vector<QmgVector2d> points = {QmgVector2d(0, 0), QmgVector2d(10, 0)};
  ASSERT_EQ(InsertLeaderJog(QmgVector2d(0, 1), false, 45.0, 1.0, 2.0, points), 4u);
  const double expected[4][2] = {{0, 0}, {7, 0}, {9, 2}, {10, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(points[i].m_dX, expected[i][0], 1e-12) << i;
    EXPECT_NEAR(points[i].m_dY, expected[i][1], 1e-12) << i;
  }
  // The flag turns the jog to the other side of the given direction, so the end drops to y = -2.
  std::vector<QmgVector2d> reversed = {QmgVector2d(0, 0), QmgVector2d(10, 0)};
  InsertLeaderJog(QmgVector2d(0, 1), true, 0.0, 1.0, 2.0, reversed);
  EXPECT_NEAR(reversed[3].m_dY, -2.0, 1e-12);
  // Two coincident points give no direction to jog along, and a single point has no segment. Both
  // lists keep their points, and the returned count is the unchanged size.
  std::vector<QmgVector2d> degenerate = {QmgVector2d(3, 3), QmgVector2d(3, 3)}, single = {QmgVector2d(1, 1)};
  EXPECT_EQ(InsertLeaderJog(QmgVector2d(0, 1), false, 45.0, 1.0, 2.0, degenerate), 2u);
  EXPECT_EQ(InsertLeaderJog(QmgVector2d(0, 1), false, 45.0, 1.0, 2.0, single), 1u);
  EXPECT_EQ(degenerate[1].m_dY, 3.0);
}

// Points inserted before the end move the later ones up (growing a full
// array as an append does); at or past the end the array holds exactly
// index + 1 points, those between zero.
TEST(MarkupLayoutHelpers, PointsInsertInPlaceOrGrowTheArrayToTheirIndex) {
  QmTArray<QmgVector2d> points;
  for (int i = 0; i < 5; ++i) points.Append(QmgVector2d(i, 0));
  // The array must be full here, so that the next insertion has to grow it; the capacity of 10
  // below depends on that.
  ASSERT_EQ(points.GetCapacity(), 5u);
  InsertPointAt(points, 0, QmgVector2d(-1, 1));
  InsertPointAt(points, 3, QmgVector2d(9, 9));
  const double xs[7] = {-1, 0, 1, 9, 2, 3, 4};
  ASSERT_EQ(points.GetCount(), 7u);
  EXPECT_EQ(points.GetCapacity(), 10u);
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(points[i].m_dX, xs[i]) << i;
  EXPECT_EQ(points[0].m_dY, 1.0);

  // The point may come from the array itself.
  InsertPointAt(points, 1, points[6]);
  // The source was element 6, value 4. The shift moves 3 into that slot and 4 to index 7, so a
  // point read through its reference after the shift would have inserted 3.
  EXPECT_EQ(points[1].m_dX, 4.0);
  EXPECT_EQ(points[7].m_dX, 4.0);

  QmTArray<QmgVector2d> sparse;
  InsertPointAt(sparse, 3, QmgVector2d(5, 6));
  ASSERT_EQ(sparse.GetCount(), 4u);
  EXPECT_EQ(sparse.GetCapacity(), 4u);
  EXPECT_EQ(sparse[1].m_dX, 0.0);
  EXPECT_EQ(sparse[3].m_dY, 6.0);
  // Index 4 equals the count, so this takes the exact-size path: capacity becomes 5, where
  // insertion before the end of a full array of five gave 10.
  InsertPointAt(sparse, 4, QmgVector2d(7, 7));
  EXPECT_EQ(sparse.GetCount(), 5u);
  EXPECT_EQ(sparse.GetCapacity(), 5u);
}

// A text-style record gives its value, font name, its lowest style bit
// (clear: flag set) and its line style's colour packed red first; without
// a record or a line style the colour is left alone.
TEST(MarkupLayoutHelpers, TextStyleSettingsComeFromTheRecord) {
  uint32_t colour = 77;
  bool flag = true;
  QmString font(u"kept");
  uint16_t value = 0;
  // Without a record only the colour survives. The flag, font and value are all overwritten, so
  // their starting values here differ from the expected results.
  GetTextStyleSettings(nullptr, colour, flag, font, value);
  EXPECT_EQ(colour, 77u);
  EXPECT_FALSE(flag);
  EXPECT_EQ(font.GetLength(), 0);
  EXPECT_EQ(value, 0xFFFF);

  // The starter has to exist before the session is fetched, and stays alive while the style index
  // is resolved through the session's tables.
  QmKernelStarter kernel;
  QmStepSession* session = GetGlobalSession();
  ASSERT_NE(session, nullptr);
  const uint32_t rgb = session->m_oColors.AddColor(1.0f, 0.5f, 0.0f);
  const QmTArray<float> continuous;
  const uint16_t style =
      session->m_oLineStyles.AddLineStyle(QmCategory1LineStyle(rgb, false, continuous, 0.1f, 255, false));
  QmMarkupTextProperties record;
  record.m_sFontName = QmString(u"Arial");
  record.m_uiValue = 12;
  record.m_uiStyle = 2;
  record.m_usColor = style;
  GetTextStyleSettings(&record, colour, flag, font, value);
  // Red 1.0 becomes 255 in the lowest byte. Green 0.5 x 255 = 127.5 is cut to 127, not rounded up,
  // in the next byte, and blue adds nothing.
  EXPECT_EQ(colour, 0xFFu | (127u << 8));
  EXPECT_TRUE(flag);
  EXPECT_EQ(std::u16string(font.GetText()), u"Arial");
  EXPECT_EQ(value, 12);

  record.m_uiStyle = 3;
  record.m_usColor = 0xFFFF;
  colour = 5;
  GetTextStyleSettings(&record, colour, flag, font, value);
  EXPECT_FALSE(flag);
  EXPECT_EQ(colour, 5u);
}

TEST(MarkupLayoutHelpers, DirectionsOrientationsAndCodeTables) {
  double angle = -1.0;
  // The angle is that of the vector from the first point to the second, here (-1, 0). Coincident
  // points have no such vector and answer false.
  EXPECT_TRUE(GetDirectionAngleToXAxis(QmgVector3d(1, 1, 0), QmgVector3d(0, 1, 0), angle));
  EXPECT_NEAR(angle, std::numbers::pi, 1e-12);
  EXPECT_TRUE(GetDirectionAngleToXAxis(QmgVector3d(0, 0, 0), QmgVector3d(1, 1, 0), angle));
  EXPECT_NEAR(angle, std::numbers::pi / 4.0, 1e-12);
  EXPECT_FALSE(GetDirectionAngleToXAxis(QmgVector3d(2, 2, 2), QmgVector3d(2, 2, 2), angle));

  EXPECT_TRUE(IsClockwise2d(QmgVector2d(0, 0), QmgVector2d(0, 1), QmgVector2d(1, 0)));
  EXPECT_FALSE(IsClockwise2d(QmgVector2d(0, 0), QmgVector2d(1, 0), QmgVector2d(0, 1)));
  // Collinear points have no turn and count as not clockwise.
  EXPECT_FALSE(IsClockwise2d(QmgVector2d(0, 0), QmgVector2d(1, 1), QmgVector2d(2, 2)));

  // In these codes a last digit of 0 or 2 selects that column whatever the tens digit; the others,
  // including 23 and -1, fall to column 1.
  const int32_t codes[] = {0, 10, 20, 2, 12, 22, 1, 11, 21, 23, -1};
  const uint32_t columns[] = {0, 0, 0, 2, 2, 2, 1, 1, 1, 1, 1};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(GetHorizontalAlignment(codes[i]), columns[i]) << codes[i];
  // The array index is the frame code. Code 5 maps to 1 in its own right, while 10 and -3 lie
  // outside the table and fall back to the same 1.
  const uint32_t kinds[] = {0, 3, 54, 55, 52, 1, 10, 7, 56, 22, 1};
  for (int code = 0; code <= 10; ++code) EXPECT_EQ(MapFrameCode(code), kinds[code]) << code;
  EXPECT_EQ(MapFrameCode(-3), 1u);
}

TEST(MarkupLayoutHelpers, AFrameBoxInItsColourRestoresTheStatesColour) {
  QmMarkupDrawingState state;
  QmMarkupTessData tess;
  const QmMarkupTessParam parameters;
  state.WriteColor(tess, {1, 2, 3});
  DrawFrameBox(tess, state, 10 + 20 * 256 + 30 * 65536, parameters, 0.0, 4.0, 0.0, 2.0, 1, 0.5, 1.0);
  const auto colours = qm::test::OfKind(ReadEntities(tess), static_cast<int>(QmMarkupTessCode::kColor));
  // The frame's colour takes the place of the colour block before it (no
  // drawing between them); the state's colour is written again after it.
  const auto all = ReadEntities(tess);
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(all.back().kind, static_cast<int>(QmMarkupTessCode::kColor));
  EXPECT_NE(colours.front().ints, colours.back().ints);
  const auto polylines = qm::test::OfKind(ReadEntities(tess), qm::test::kPolyline);
  ASSERT_FALSE(polylines.empty());
  double minX = 1e9, maxX = -1e9;
  for (const auto& line : polylines)
    for (const auto& p : line.Points()) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
    }
  // The box spans x from 0 to 4, and the margin of 0.5 widens its outline on both sides, to -0.5
  // and 4.5.
  EXPECT_NEAR(minX, -0.5, 1e-6);
  EXPECT_NEAR(maxX, 4.5, 1e-6);
  ASSERT_NE(state.GetForcedColor(), nullptr);
  // The forced colour must agree with the top of the stack after the frame, or later drawing would
  // go on in the frame's colour (10, 20, 30).
  EXPECT_EQ(*state.GetForcedColor(), state.GetTopColor());
  EXPECT_EQ(state.GetTopColor(), (QmMarkupDrawingState::Colour{1, 2, 3}));
  EXPECT_EQ(state.GetColorDepth(), 1u);
}

}  // namespace

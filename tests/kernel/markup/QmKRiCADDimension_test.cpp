// Dimension items of the first family: their parts, their arrows and the
// drawing of a linear dimension between two points.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "DimensionItemFixtures.h"
#include "MarkupDrawingProbe.h"
#include "markup/QmKRiCADDimension.h"
#include "markup/QmKRiFrame.h"
#include "markup/QmKRiPlacement.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

using markup_probe::Near;

using dimension_fixtures::Place;

TEST(QmKRiCADDimension, DefaultsAndParts) {
  QmKRiCADDimensionLinearDistance d;
  EXPECT_EQ(d.m_aDimensionLinePoints.GetCount(), 0u);
  EXPECT_EQ(d.m_pArrow1.Get(), nullptr);
  EXPECT_EQ(d.m_usSymbol, 32);
  EXPECT_EQ(d.m_fTextDirection, -1.0f);
  EXPECT_EQ(d.m_usArrowPosition, 1);
  EXPECT_EQ(d.m_usArrowStyleMode, 1);
  EXPECT_EQ(d.m_ucTextAlignment, 1);

  // An arrow kind of 34 appends the point, makes no arrow and answers
  // false; a second kind for the same end keeps the first arrow.
  EXPECT_FALSE(d.AddDimensionLinePoint(QmgVector2d{0.0, 0.0}, 34, 0));
  EXPECT_EQ(d.m_pArrow1.Get(), nullptr);
  EXPECT_TRUE(d.AddDimensionLinePoint(QmgVector2d{0.0, 0.0}, 1, 0));
  EXPECT_TRUE(d.AddDimensionLinePoint(QmgVector2d{1.0, 0.0}, 2, 0));
  ASSERT_NE(d.m_pArrow1.Get(), nullptr);
  EXPECT_EQ(d.m_pArrow1->m_ucKind, 1);
  EXPECT_EQ(d.m_aDimensionLinePoints.GetCount(), 3u);
  EXPECT_EQ(d.SetArrowColor(0x0000FF, 3), -1);
  EXPECT_EQ(d.SetArrowColor(0x0000FF, 0), 0);
  EXPECT_EQ((*d.m_pArrow1->m_pColor)[0], 255);
  EXPECT_EQ(d.SetArrowReversed(1, 1), -1);

  // Extension lines: arc-capable for diameters, straight otherwise.
  QmKRiCADDimensionLinearDiameter diameter;
  diameter.m_uiDimensionType = 9;
  diameter.AddExtensionLinePoint(QmgVector2d{0.0, 0.0}, 0);
  EXPECT_NE(dynamic_cast<QmKRiDimensionWireRadius*>(diameter.m_pExtensionLine1.Get()), nullptr);
  d.AddExtensionLinePoint(QmgVector2d{0.0, 0.0}, 1);
  EXPECT_EQ(dynamic_cast<QmKRiDimensionWireRadius*>(d.m_pExtensionLine2.Get()), nullptr);
  EXPECT_FALSE(d.SetExtensionLineAnchor(QmgVector3d{1, 2, 3}, 0));
  EXPECT_TRUE(d.SetExtensionLineAnchor(QmgVector3d{1, 2, 3}, 1));

  // A copy shares arrows and extension lines, without points or values.
  QmCstPtr<QmKRiCADDimensionLinearDistance> copy(new QmKRiCADDimensionLinearDistance(d));
  EXPECT_EQ(copy->m_pArrow1.Get(), d.m_pArrow1.Get());
  EXPECT_EQ(copy->m_pExtensionLine2.Get(), d.m_pExtensionLine2.Get());
  EXPECT_EQ(copy->m_aDimensionLinePoints.GetCount(), 0u);
}

TEST(QmKRiCADDimension, MeasureDimensionLineOfARadius) {
  QmKRiCADDimensionLinearRadius radius;
  radius.m_uiDimensionType = 5;
  radius.AddExtensionLinePoint(QmgVector2d{0.0, 0.0}, 1);
  radius.AddExtensionLinePoint(QmgVector2d{4.0, 0.0}, 1);
  struct Case {
    double x, y;
    uint8_t overflow;
  } cases[] = {{2.0, 0.0, 1}, {5.0, 0.0, 0}};
  for (const Case& c : cases) {
    const double text[2] = {c.x, c.y};
    radius.SetSymbolSize(text);
    float length = 0.0f;
    uint8_t overflow = 9;
    radius.MeasureDimensionLine(QmKRiFrame(), 0.0, length, overflow, 0.0);
    EXPECT_FLOAT_EQ(length, 4.0f);
    EXPECT_EQ(overflow, c.overflow) << c.x;
  }
  QmKRiCADDimensionLinearDistance empty;
  float length = 1.0f;
  uint8_t overflow = 1;
  empty.MeasureDimensionLine(QmKRiFrame(), 0.0, length, overflow, 0.0);
  EXPECT_EQ(length, 0.0f);
  EXPECT_EQ(overflow, 0);
}

// A radius without its second extension line, its line from the centre
// (0, 0) to the arc point (10, 0): a value nearer the centre than the arc
// point does not overflow; one beyond it does, unless its leader turns
// back along the line. No length is measured.
TEST(QmKRiCADDimension, MeasureDimensionLineOfARadiusWithoutExtensionLine) {
  struct Case {
    double x;
    bool leader;
    QmgVector2d leaderEnd;
    uint8_t overflow;
  } cases[] = {{5.0, false, {0.0, 0.0}, 0},
               {12.0, false, {0.0, 0.0}, 1},
               {12.0, true, {12.0, 5.0}, 1},
               {12.0, true, {8.0, 0.0}, 0}};
  for (const Case& c : cases) {
    QmKRiCADDimensionLinearRadius radius;
    radius.m_uiDimensionType = 5;
    radius.m_uiTextPlacement = 0;
    radius.AddDimensionLinePoint(QmgVector2d{0.0, 0.0}, -1, 0);
    radius.AddDimensionLinePoint(QmgVector2d{10.0, 0.0}, -1, 1);
    if (c.leader) {
      radius.QmDimensionLineParts::AddLeaderPoint(QmgVector2d{12.0, 0.0}, -1);
      radius.QmDimensionLineParts::AddLeaderPoint(c.leaderEnd, -1);
    }
    const double text[2] = {c.x, 0.0};
    radius.SetSymbolSize(text);
    float length = 1.0f;
    uint8_t overflow = 9;
    radius.MeasureDimensionLine(QmKRiFrame(), 0.0, length, overflow, 0.0);
    EXPECT_EQ(length, 0.0f) << c.x;
    EXPECT_EQ(overflow, c.overflow) << c.x << " " << c.leader;
  }
}

// A distance between (0, 0) and (10, 0): two extension lines, the
// dimension line at y = 3 cut back by the arrows, both arrows at its ends.
TEST(QmKRiCADDimension, LinearDimensionBetweenTwoPoints) {
  QmMarkupTessParam parameters;
  QmKRiCADDimensionLinearDistance dim;
  dimension_fixtures::SetTwoFeetDistance(dim);
  const double cut = dimension_fixtures::FilledArrowCutBack(parameters);
  ASSERT_GT(cut, 1.0);  // a filled head: the line stops behind it

  const auto drawn = dimension_fixtures::DrawItem(dim, parameters);
  QmMarkupTessData& tess = drawn->tess;
  EXPECT_EQ(drawn->depth, 1u);
  EXPECT_TRUE(markup_probe::AllFinite(tess));
  const auto d = markup_probe::Read(tess);
  ASSERT_GE(d.polylines.size(), 3u);
  EXPECT_TRUE(Near(d.polylines[0][0], 0.0, 0.0));
  EXPECT_TRUE(Near(d.polylines[0][1], 0.0, 4.0));
  EXPECT_TRUE(Near(d.polylines[1][1], 10.0, 4.0));
  // The last polyline is the dimension line, shorter by the cut-backs.
  const auto& line = d.polylines.back();
  ASSERT_EQ(line.size(), 2u);
  EXPECT_TRUE(Near(line[0], cut, 3.0));
  EXPECT_TRUE(Near(line[1], 10.0 - cut, 3.0));
  // Each arrow ends on its end of the dimension line: some arrow vertex at
  // each end point.
  bool atStart = false, atEnd = false;
  for (const auto* group : {&d.polylines, &d.polygons})
    for (size_t i = 2; i < group->size(); ++i)
      for (const auto& p : (*group)[i]) {
        if (&(*group)[i] == &line) continue;
        atStart = atStart || Near(p, 0.0, 3.0);
        atEnd = atEnd || Near(p, 10.0, 3.0);
      }
  EXPECT_TRUE(atStart);
  EXPECT_TRUE(atEnd);
}

TEST(QmKRiCADDimension, DegenerateDimensionsDrawSoundly) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    QmgVector2d a, b;
  } cases[] = {
      {"zero length", {1.0, 1.0}, {1.0, 1.0}},
      {"NaN point", {nan, 0.0}, {1.0, 0.0}},
      {"huge", {-1e30, 0.0}, {1e30, 0.0}},
  };
  for (const Case& c : cases) {
    QmMarkupTessParam parameters;
    QmKRiCADDimensionLinearDistance dim;
    Place(dim);
    dim.m_usArrowPosition = 0;  // decided by the layout
    dim.AddDimensionLinePoint(c.a, 1, 0);
    dim.AddDimensionLinePoint(c.b, 1, 1);
    dim.AddLeaderPoint(c.a, 1);
    dim.AddLeaderPoint(c.a, -1);
    const auto drawn = dimension_fixtures::DrawItem(dim, parameters);
    QmMarkupTessData& tess = drawn->tess;
    EXPECT_EQ(drawn->depth, 1u) << c.name;
    EXPECT_TRUE(markup_probe::Read(tess).walked) << c.name;
    EXPECT_TRUE(markup_probe::AllFinite(tess)) << c.name;
  }
  // No placement: nothing.
  QmKRiCADDimensionLinearDistance loose;
  loose.AddDimensionLinePoint(QmgVector2d{0.0, 0.0}, 1, 0);
  loose.AddDimensionLinePoint(QmgVector2d{1.0, 0.0}, 1, 1);
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  loose.BuildMarkupTessData(tess, QmMarkupTessParam(), state);
  EXPECT_EQ(tess.GetCodeCount(), 0u);
}

}  // namespace

namespace {

QmRichTextMetrics Box(float w, float h) {
  QmRichTextMetrics m;
  m.m_fBoxWidth = m.m_fChainWidth = w;
  m.m_fBoxHeight = m.m_fHeight = h;
  return m;
}

// A framed value of the given text whose value block is w by h, measured,
// the item laid out at text height t.
void SetFramedValue(QmKRiCADDimension& dim, const char16_t* text, float w, float h, float t) {
  const QmStringWithFont none;
  dim.m_pValue = new QmKRiDimValue(1.0, QmStringWithFont(QmString(text)), 0, 0, 0.0, 0.0, 0, 0, none, none, none,
                                   none, none, none, 0);
  dim.m_pValue->m_uiFrameType = 1;
  dim.m_pValue->m_aBlocks[QmKRiDimValue::kValue] = new QmBaseRichText;
  dim.m_pValue->m_aBlockMetrics[QmKRiDimValue::kValue] = Box(w, h);
  float th = 0.0f, vh = 0.0f;
  dim.m_pValue->MeasureBlocks(th, vh, nullptr);
  dim.m_fTextHeight = t;
  dim.m_ucNeedsLayout = 0;
}

// A displaced value in a frame, reached by a leader: the leader stops at
// the value's box (the value 6 by 3 centred at (10, 0), its frame and box
// each grown by a quarter of the text height 2.5).
TEST(QmKRiCADDimension, LeaderStopsAtTheValueFrame) {
  QmMarkupTessParam parameters;
  QmKRiCADDimensionLinearDistance dim;
  Place(dim);
  dim.AddLeaderPoint(QmgVector2d{0.0, 0.0}, -1);
  dim.AddLeaderPoint(QmgVector2d{10.0, 1.5}, -1);
  const double text[2] = {10.0, 0.0};
  dim.SetSymbolSize(text);
  SetFramedValue(dim, u"12", 6.0f, 3.0f, 2.5f);

  const auto drawn = dimension_fixtures::DrawItem(dim, parameters);
  QmMarkupTessData& tess = drawn->tess;
  const auto d = markup_probe::Read(tess);
  ASSERT_FALSE(d.polylines.empty());
  const auto& leader = d.polylines.back();
  ASSERT_EQ(leader.size(), 2u);
  EXPECT_TRUE(Near(leader[0], 0.0, 0.0));
  EXPECT_TRUE(Near(leader[1], 5.75, 1.5 * 5.75 / 10.0, 0.0, 1e-4));

  // The text shift moves the value on a working copy: a second drawing
  // gives the same figure.
  dim.m_bTextDirectionSet = 1;
  dim.m_fTextDirection = 0.0f;
  dim.m_fTextShift = 1.0f;
  const auto first = dimension_fixtures::DrawItem(dim, parameters);
  const auto second = dimension_fixtures::DrawItem(dim, parameters);
  ASSERT_EQ(first->tess.GetFloatCount(), second->tess.GetFloatCount());
  for (uint32_t i = 0; i < first->tess.GetFloatCount(); ++i)
    EXPECT_EQ(first->tess.GetFloats()[i], second->tess.GetFloats()[i]);
  EXPECT_EQ(dim.m_adSymbolSize[0], 10.0);
}

// A 6 by 3 value centred at (10, 0) with text height 2.5 (its box reaches
// x = 10 -/+ 4.25): a leader to the frame ends on the box, a given
// pull-back short of it along the leader; a segment that misses the box
// leaves the end at the segment's start; along the text direction the end
// moves onto the box's near side ahead of it.
TEST(QmKRiCADDimension, LeaderAttachPointOnTheValueFrame) {
  QmMarkupTessParam parameters;
  QmKRiCADDimensionLinearDistance dim;
  Place(dim);
  const double text[2] = {10.0, 0.0};
  dim.SetSymbolSize(text);
  SetFramedValue(dim, u"12", 6.0f, 3.0f, 2.5f);
  // The frame the drawing gives the value.
  QmKRiFrame frame;
  {
    QmMarkupTessData scratch;
    QmMarkupDrawingState s;
    s.Translate(10.0, 0.0, 0.0);
    QmDimValueDrawing drawing;
    drawing.m_fTextHeight = dim.m_fTextHeight;
    dim.m_pValue->Draw(scratch, parameters, s, drawing, frame);
  }
  ASSERT_TRUE(frame.IsValid());
  QmMarkupDrawingState valueSpace;
  valueSpace.Translate(10.0, 0.0, 0.0);
  const QmgVector2d start{0.0, 0.0};
  struct Case {
    double pullBack;
    QmgVector2d end;
    bool met;
    QmgVector2d expected;
  };
  const double l = std::hypot(5.75, 0.8625);
  const Case cases[] = {
      {0.0, {10.0, 1.5}, true, {5.75, 0.8625}},
      {1.0, {10.0, 1.5}, true, {5.75 * (l - 1.0) / l, 0.8625 * (l - 1.0) / l}},
      {0.0, {0.0, 20.0}, false, {0.0, 0.0}},
  };
  for (const Case& c : cases) {
    QmgVector2d e = c.end;
    EXPECT_EQ(dim.ComputeLeaderAttachPoint(c.pullBack, frame, valueSpace, parameters, e, &start), c.met);
    EXPECT_NEAR(e.m_dX, c.expected.m_dX, 1e-4);
    EXPECT_NEAR(e.m_dY, c.expected.m_dY, 1e-4);
  }
  dim.m_fTextDirection = 0.0f;
  QmgVector2d e{0.0, 1.0};
  EXPECT_TRUE(dim.ComputeLeaderAttachPoint(0.0, frame, valueSpace, parameters, e, nullptr));
  EXPECT_NEAR(e.m_dX, 5.75, 1e-4);
  EXPECT_NEAR(e.m_dY, 1.0, 1e-9);
  QmgVector2d unchanged{1.0, 2.0};
  EXPECT_FALSE(dim.ComputeLeaderAttachPoint(0.0, QmKRiFrame(), valueSpace, parameters, unchanged, &start));
  EXPECT_EQ(unchanged, (QmgVector2d{1.0, 2.0}));

  // Drawn: a marked dimension's leader from (0, 0) to (10, 1.5) ends on the
  // frame; with a text direction and a reference line (placement 1) an
  // unmarked leader runs on under the value across its frame width.
  const auto lastLeader = [&](QmKRiCADDimension& item) {
    const auto drawn = dimension_fixtures::DrawItem(item, parameters);
    QmMarkupTessData& tess = drawn->tess;
    const auto d = markup_probe::Read(tess);
    return d.polylines.empty() ? markup_probe::Line{} : d.polylines.back();
  };
  dim.AddLeaderPoint(QmgVector2d{0.0, 0.0}, -1);
  dim.AddLeaderPoint(QmgVector2d{10.0, 1.5}, -1);
  dim.SetMarkupByte(1);
  auto leader = lastLeader(dim);
  ASSERT_EQ(leader.size(), 2u);
  EXPECT_TRUE(Near(leader[1], 5.75, 0.8625, 0.0, 1e-4));
  dim.SetMarkupByte(0);
  dim.m_uiTextPlacement = 1;
  dim.m_bTextDirectionSet = 1;
  dim.m_fTextFrameWidth = 6.0f;
  leader = lastLeader(dim);
  ASSERT_EQ(leader.size(), 3u);
  EXPECT_TRUE(Near(leader[1], 10.0, 1.5));
  EXPECT_TRUE(Near(leader[2], 16.0, 1.5));
}

}  // namespace

#include "markup/QmKRiDimensionCV5.h"

namespace {

// The second family shares the dimension-line parts: an end collected by
// a layout gives the extension line, the line end and the arrow.
TEST(QmKRiCADDimension, SecondFamilySharesTheLineParts) {
  QmKRiDimensionCV5LinearRadius radius;
  radius.m_uiDimensionType = 5;
  QmKRiDimLineEnd end;
  end.m_aPoints.Append(QmgVector2d{0.0, 0.0});
  end.m_aPoints.Append(QmgVector2d{0.0, 5.0});
  end.m_iPointCount = 2;
  end.m_aGaps.Append(1.0);
  end.m_aGaps.Append(2.0);
  end.m_iArrowKind = 3;
  end.m_uiEnd = 1;
  end.m_dArrowLength = 2.5;
  end.m_bHasColor = true;
  end.m_afColor[0] = 1.0f;
  radius.ApplyDimLineEnd(end, false);
  ASSERT_NE(radius.m_pExtensionLine2.Get(), nullptr);
  EXPECT_NE(dynamic_cast<QmKRiDimensionWireRadius*>(radius.m_pExtensionLine2.Get()), nullptr);
  EXPECT_EQ(radius.m_pExtensionLine2->m_aPoints.GetCount(), 2u);
  EXPECT_EQ(radius.m_pExtensionLine2->m_aGaps.GetCount(), 0u);  // this family applies no gaps
  EXPECT_EQ(radius.m_aDimensionLinePoints.GetCount(), 1u);
  ASSERT_NE(radius.m_pArrow2.Get(), nullptr);
  EXPECT_EQ(radius.m_pArrow2->GetLength(), 2.5);
  EXPECT_EQ((*radius.m_pArrow2->m_pColor)[0], 255);

  QmKRiCADDimensionLinearDistance distance;
  distance.ApplyDimLineEnd(end, true);
  EXPECT_EQ(distance.m_pExtensionLine2->m_aGaps.GetCount(), 2u);

  QmKRiDimensionCV5LinearRadius copy(radius);
  EXPECT_EQ(copy.m_pArrow2.Get(), radius.m_pArrow2.Get());
  EXPECT_EQ(copy.m_aDimensionLinePoints.GetCount(), 0u);
  EXPECT_STREQ(copy.GetClassName(), "QmKRiDimensionCV5LinearRadius");

  EXPECT_EQ(QmKRiDimensionCV5::GetBaseDualMode(1003), 3u);
  EXPECT_EQ(QmKRiDimensionCV5::GetBaseDualMode(2003), 3u);
  EXPECT_EQ(QmKRiDimensionCV5::GetBaseDualMode(2000), 2000u);
  EXPECT_TRUE(QmKRiDimensionCV5::AreValuesSideBySide(1003));
  EXPECT_TRUE(QmKRiDimensionCV5::AreValuesSideBySide(5));
  EXPECT_FALSE(QmKRiDimensionCV5::AreValuesSideBySide(1005));
}

}  // namespace

namespace {

// A quarter-turn angle about the origin: its extension lines along the
// axes out to 12, its dimension line from (10, 0) to (0, 10).
void SetQuarterAngle(QmKRiCADDimensionAngle& angle) {
  angle.m_uiDimensionType = 4;
  for (int32_t i : {0, 1}) {
    angle.AddExtensionLinePoint(QmgVector2d{0.0, 0.0}, i);
    angle.AddExtensionLinePoint(i == 0 ? QmgVector2d{12.0, 0.0} : QmgVector2d{0.0, 12.0}, i);
  }
  angle.AddDimensionLinePoint(QmgVector2d{10.0, 0.0}, -1, 0);
  angle.AddDimensionLinePoint(QmgVector2d{0.0, 10.0}, -1, 1);
}

// The polylines of more than two points drawn on the circle of radius 10
// about the origin, in drawing order.
std::vector<const markup_probe::Line*> ArcsOfRadius10(const markup_probe::Drawing& d) {
  std::vector<const markup_probe::Line*> arcs;
  for (const auto& line : d.polylines) {
    bool onCircle = line.size() > 2;
    for (const auto& p : line) onCircle = onCircle && std::fabs(std::hypot(p[0], p[1]) - 10.0) < 1e-3;
    if (onCircle) arcs.push_back(&line);
  }
  return arcs;
}

// An angle dimension of a quarter turn with radius 10 and its value on the
// arc at 45 degrees: the arc is drawn in two pieces around the value's box.
TEST(QmKRiCADDimension, AngleDimensionArcAroundItsValue) {
  QmMarkupTessParam parameters;
  QmKRiCADDimensionAngle angle;
  Place(angle);
  SetQuarterAngle(angle);
  const double r = 10.0 * std::sqrt(0.5);
  const double text[2] = {r, r};
  angle.SetSymbolSize(text);
  SetFramedValue(angle, u"90", 3.0f, 2.0f, 2.0f);
  const auto drawn = dimension_fixtures::DrawItem(angle, parameters);
  QmMarkupTessData& tess = drawn->tess;
  const auto d = markup_probe::Read(tess);
  // Extension lines, the value frame, then the arc pieces on the circle.
  const std::vector<const markup_probe::Line*> arcs = ArcsOfRadius10(d);
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_TRUE(Near(arcs[0]->front(), 10.0, 0.0, 0.0, 1e-3));
  EXPECT_TRUE(Near(arcs[1]->back(), 0.0, 10.0, 0.0, 1e-3));
}

// A quarter angle about the origin whose leader runs from the arc's end
// (0, 10) to its value displaced to 120 degrees on the same circle: the
// leader is drawn as the arc between them (5-degree steps on the circle),
// not as their chord; a third leader point is reached by a straight piece.
TEST(QmKRiCADDimension, AnAngleLeaderToItsDisplacedValueRunsAlongTheArc) {
  const double c = std::cos(120.0 * M_PI / 180.0) * 10.0, s = std::sin(120.0 * M_PI / 180.0) * 10.0;
  for (const bool third : {false, true}) {
    SCOPED_TRACE(third);
    QmMarkupTessParam parameters;
    QmKRiCADDimensionAngle angle;
    Place(angle);
    SetQuarterAngle(angle);
    angle.AddLeaderPoint(QmgVector2d{0.0, 10.0}, -1);
    angle.AddLeaderPoint(QmgVector2d{c, s}, -1);
    if (third) angle.AddLeaderPoint(QmgVector2d{-8.0, 12.0}, -1);
    const double text[2] = {c, s};
    angle.SetSymbolSize(text);
    const auto drawn = dimension_fixtures::DrawItem(angle, parameters);
    const auto d = markup_probe::Read(drawn->tess);
    bool arc = false, chord = false, straight = false;
    for (const auto& line : d.polylines) {
      if (line.size() == 2 && Near(line[0], 0.0, 10.0, 0.0, 1e-4) && Near(line[1], c, s, 0.0, 1e-4)) chord = true;
      if (line.size() == 2 && Near(line[0], c, s, 0.0, 1e-4) && Near(line[1], -8.0, 12.0, 0.0, 1e-4)) straight = true;
      if (line.size() < 3 || !Near(line.front(), 0.0, 10.0, 0.0, 1e-3) || !Near(line.back(), c, s, 0.0, 1e-3))
        continue;
      bool round = true;
      for (const auto& p : line) round = round && std::fabs(std::hypot(p[0], p[1]) - 10.0) < 1e-3;
      arc = arc || round;
    }
    EXPECT_TRUE(arc);
    EXPECT_FALSE(chord);
    EXPECT_EQ(straight, third);
  }
}

// An angle whose layout set an arc end point beyond its second end: the
// arc between the ends, then its run to the end point, from the second
// end when the text is shifted back, else from the end point round to the
// first end; arrow style 2 draws that run once more.
TEST(QmKRiCADDimension, AngleArcRunsOnToItsArcEndPoint) {
  struct Case {
    float shift;
    uint16_t arrowStyle;
    double from[2], to[2];
    size_t arcs;
  };
  const Case cases[] = {{-1.0f, 1, {0, 10}, {-10, 0}, 2},
                        {1.0f, 1, {-10, 0}, {10, 0}, 2},
                        {-1.0f, 2, {0, 10}, {-10, 0}, 3},
                        {1.0f, 2, {-10, 0}, {10, 0}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shift " << c.shift << " style " << c.arrowStyle);
    QmMarkupTessParam parameters;
    QmKRiCADDimensionAngle angle;
    Place(angle);
    SetQuarterAngle(angle);
    angle.m_sArcEndPoint = QmgVector2d{-10.0, 0.0};
    angle.m_bArcEndPointSet = 1;
    angle.m_fTextShift = c.shift;
    angle.m_usArrowStyleMode = c.arrowStyle;
    angle.m_ucNeedsLayout = 0;
    const auto drawn = dimension_fixtures::DrawItem(angle, parameters);
    QmMarkupTessData& tess = drawn->tess;
    const auto d = markup_probe::Read(tess);
    const std::vector<const markup_probe::Line*> arcs = ArcsOfRadius10(d);
    ASSERT_EQ(arcs.size(), c.arcs);
    EXPECT_TRUE(Near(arcs[0]->front(), 10.0, 0.0, 0.0, 1e-3));
    EXPECT_TRUE(Near(arcs[0]->back(), 0.0, 10.0, 0.0, 1e-3));
    for (size_t k = 1; k < arcs.size(); ++k) {
      EXPECT_TRUE(Near(arcs[k]->front(), c.from[0], c.from[1], 0.0, 1e-3)) << k;
      EXPECT_TRUE(Near(arcs[k]->back(), c.to[0], c.to[1], 0.0, 1e-3)) << k;
      // Counter-clockwise: the run from the end point to the first end
      // passes below the centre.
      if (c.shift > 0) {
        EXPECT_LT((*arcs[k])[arcs[k]->size() / 2][1], -9.0) << k;
      }
    }
  }
}


// With its value standing on the run past the second end (at 135
// degrees), the run is drawn in the two pieces outside the value's frame.
TEST(QmKRiCADDimension, AngleArcRunLeavesOutTheValueOnIt) {
  QmMarkupTessParam parameters;
  QmKRiCADDimensionAngle angle;
  Place(angle);
  SetQuarterAngle(angle);
  angle.m_sArcEndPoint = QmgVector2d{-10.0, 0.0};
  angle.m_bArcEndPointSet = 1;
  angle.m_fTextShift = -1.0f;
  const double r = 10.0 * std::sqrt(0.5);
  const double text[2] = {-r, r};
  angle.SetSymbolSize(text);
  SetFramedValue(angle, u"90", 3.0f, 2.0f, 2.0f);
  const auto drawn = dimension_fixtures::DrawItem(angle, parameters);
  QmMarkupTessData& tess = drawn->tess;
  const auto d = markup_probe::Read(tess);
  const std::vector<const markup_probe::Line*> arcs = ArcsOfRadius10(d);
  ASSERT_EQ(arcs.size(), 3u);
  auto degrees = [](const auto& p) { return std::atan2(p[1], p[0]) * 180.0 / 3.14159265358979323846; };
  EXPECT_TRUE(Near(arcs[0]->front(), 10.0, 0.0, 0.0, 1e-3));  // the angle itself, whole
  EXPECT_TRUE(Near(arcs[0]->back(), 0.0, 10.0, 0.0, 1e-3));
  EXPECT_TRUE(Near(arcs[1]->front(), 0.0, 10.0, 0.0, 1e-3));
  EXPECT_GT(degrees(arcs[1]->back()), 95.0);
  EXPECT_LT(degrees(arcs[1]->back()), 135.0);
  EXPECT_GT(degrees(arcs[2]->front()), 135.0);
  EXPECT_LT(degrees(arcs[2]->front()), 175.0);
  EXPECT_TRUE(Near(arcs[2]->back(), -10.0, 0.0, 0.0, 1e-3));
}

}  // namespace

#include "markup/QmKRiFrame.h"

namespace {

TEST(QmKRiCADDimension, ValuesAndUnderline) {
  QmKRiCADDimensionLinearDistance dim;
  const QmStringWithFont none;
  dim.CreateValue(0, 0.7, QmStringWithFont(QmString(u"25")), -1, 0, 0.1, -0.1, u'(', u')', none, none, none, none,
                  none, none, 1);
  ASSERT_NE(dim.m_pValue.Get(), nullptr);
  EXPECT_EQ(dim.m_pValue->m_dToleranceFactor, 0.7);
  EXPECT_EQ(dim.m_pValue->m_usOpeningChar, u'(');
  EXPECT_EQ(dim.m_pDualValue.Get(), nullptr);
  dim.SetValueText(QmString(u"26"));
  EXPECT_EQ(dim.m_pValue->m_sValueText.Compare(u"26"), 0);
  dim.SetDualValueText(QmString(u"1.02"));  // no dual value: nothing
  EXPECT_EQ(dim.m_pDualValue.Get(), nullptr);

  const double text[2] = {4.0, 1.0};
  dim.SetSymbolSize(text);
  QmKRiFrame frame;
  frame.SetBox(-1.0f, 0.0f, 6.0f, 2.0f);
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  dim.DrawValueUnderline(tess, QmMarkupTessParam(), state, frame, 0.5f, 90.0);
  auto d = markup_probe::Read(tess);
  ASSERT_EQ(d.polylines.size(), 1u);
  EXPECT_TRUE(Near(d.polylines[0][0], 4.0, 0.5));
  EXPECT_TRUE(Near(d.polylines[0][1], 4.0, 6.5));
  QmKRiFrame empty;
  QmMarkupTessData none2;
  dim.DrawValueUnderline(none2, QmMarkupTessParam(), state, empty, 0.0f, 0.0);
  EXPECT_EQ(none2.GetCodeCount(), 0u);
}

}  // namespace

#include "markup/QmDimExtentionLine.h"

namespace {

// The markup's extension-line settings, read in the opposite order for a
// reversed dimension: visibility, extension at the end, trim at the start;
// both families apply them alike.
template <class Dimension>
void CheckExtensionLineStyle() {
  for (uint8_t reversed : {0, 1}) {
    Dimension dim;
    for (int line = 0; line < 2; ++line) {
      dim.AddExtensionLinePoint(QmgVector2d{0.0, 0.0}, line);
      dim.AddExtensionLinePoint(QmgVector2d{0.0, 10.0}, line);
    }
    dim.AddDimensionLinePoint(QmgVector2d{0.0, 8.0}, 1, 0);
    dim.AddDimensionLinePoint(QmgVector2d{5.0, 8.0}, 1, 1);
    QmDimExtentionLine part;
    part.m_oFirst = {1, 2.0, 1.0};
    part.m_oSecond = {0, 0.0, 3.0};
    EXPECT_EQ(dim.ApplyExtensionLineStyle(&part, 4, QmMarkupTessParam(), reversed), 0);
    const QmKRiDimensionWire& first = *dim.m_pExtensionLine1;
    const QmKRiDimensionWire& second = *dim.m_pExtensionLine2;
    const QmDimExtentionLine::SubRecord& a = reversed ? part.m_oSecond : part.m_oFirst;
    const QmDimExtentionLine::SubRecord& b = reversed ? part.m_oFirst : part.m_oSecond;
    EXPECT_EQ(first.m_bVisible, a.m_ucFlag);
    EXPECT_EQ(second.m_bVisible, b.m_ucFlag);
    EXPECT_DOUBLE_EQ(first.m_aPoints[1].m_dY, 10.0 + a.m_dFirst);
    EXPECT_DOUBLE_EQ(first.m_aPoints[0].m_dY, a.m_dSecond);
    EXPECT_DOUBLE_EQ(second.m_aPoints[0].m_dY, b.m_dSecond);
    // Arrow position 4: only the first arrow reversed.
    EXPECT_EQ(dim.m_pArrow1->m_ucReversed, 1);
    EXPECT_EQ(dim.m_pArrow2->m_ucReversed, 0);
    EXPECT_NE(dim.m_pColor.get(), nullptr);
  }
  // Without a part only the arrows' reversal is set.
  Dimension bare;
  bare.AddDimensionLinePoint(QmgVector2d{0.0, 8.0}, 1, 0);
  bare.AddDimensionLinePoint(QmgVector2d{5.0, 8.0}, 1, 1);
  EXPECT_EQ(bare.ApplyExtensionLineStyle(nullptr, 2, QmMarkupTessParam(), 0), 0);
  EXPECT_EQ(bare.m_pArrow1->m_ucReversed, 1);
  EXPECT_EQ(bare.m_pArrow2->m_ucReversed, 1);
  EXPECT_EQ(bare.m_pColor.get(), nullptr);
}

TEST(QmKRiCADDimension, ExtensionLineStyleFromTheMarkup) {
  CheckExtensionLineStyle<QmKRiCADDimensionLinearDistance>();
  CheckExtensionLineStyle<QmKRiDimensionCV5LinearDistance>();
}

}  // namespace

#include "markup/QmMarkupDimension.h"
#include "normes/QmStandardAttrib.h"
#include "normes/QmStandardGeneral.h"

namespace {

// A framed value 4 wide centred at (5, 0) on a line from (0, 0) to (10, 0)
// of a markup anchored at the middle row: the line is drawn in two pieces
// that stop at the value's box (its frame grown by a quarter of the text
// height 2 and the box again: x from 2 to 7), and a text gap of 0.5 pulls
// each piece back by that much.
TEST(QmKRiCADDimension, LineLeavesOutTheValueFrame) {
  struct Case {
    double p1x, gap;
    std::vector<std::array<double, 2>> pieces;  // x of each piece's ends
  } cases[] = {
      {10.0, 0.0, {{0.0, 2.0}, {7.0, 10.0}}},
      {10.0, 0.5, {{0.0, 1.5}, {7.5, 10.0}}},
      {6.0, 0.0, {{0.0, 6.0}}},  // one crossing only: the line is drawn whole
  };
  for (const Case& c : cases) {
    QmMarkupTessParam parameters;
    QmCstPtr<QmStandardGeneral> dimension(new QmStandardGeneral);
    dimension->SetName(QmString(u"Dimension"));
    static_cast<QmStandardAttribDouble*>(dimension->FindOrCreateAttribute(
                                             QmString(u"TextGap"), qm::ident::TypeOf<qm::ident::QmStandardAttribDouble>()))
        ->m_dValue = c.gap;
    parameters.m_pParameterSource = dimension.Get();
    QmKRiCADDimensionLinearDistance dim;
    Place(dim);
    dim.AddDimensionLinePoint(QmgVector2d{0.0, 0.0}, -1, 0);
    dim.AddDimensionLinePoint(QmgVector2d{c.p1x, 0.0}, -1, 1);
    dim.AddLeaderPoint(QmgVector2d{0.0, -5.0}, -1);
    dim.AddLeaderPoint(QmgVector2d{0.0, -4.0}, -1);
    const double text[2] = {5.0, 0.0};
    dim.SetSymbolSize(text);
    QmCstPtr<QmMarkupDimension> markup(new QmMarkupDimension);
    markup->m_uiOptionValue = 11;
    dim.m_pSourceMarkup = markup.Get();
    SetFramedValue(dim, u"12", 4.0f, 2.0f, 2.0f);
    const auto drawn = dimension_fixtures::DrawItem(dim, parameters);
    QmMarkupTessData& tess = drawn->tess;
    std::vector<markup_probe::Line> onLine;
    for (const auto& l : markup_probe::Read(tess).polylines)
      if (l.size() == 2 && std::fabs(l[0][1]) < 1e-9 && std::fabs(l[1][1]) < 1e-9) onLine.push_back(l);
    ASSERT_EQ(onLine.size(), c.pieces.size()) << c.p1x << " " << c.gap;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_NEAR(onLine[i][0][0], c.pieces[i][0], 1e-5) << c.p1x << " " << c.gap << " " << i;
      EXPECT_NEAR(onLine[i][1][0], c.pieces[i][1], 1e-5) << c.p1x << " " << c.gap << " " << i;
    }
    EXPECT_EQ(dim.m_aLeaderPoints.GetCount(), 2u);
  }
}

}  // namespace

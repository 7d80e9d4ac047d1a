// Items with texts: balloons and notes (with their leaders, arrows and
// frames), NOA items and tables, read from small markups and drawn with
// a stand-in text layout whose boxes are easy to work out.
#include <gtest/gtest.h>

#include <cmath>

#include "markup/QmKRiBalloon.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupRichTextServices.h"
#include "markup/QmKRiNoa.h"
#include "markup/QmKRiNote.h"
#include "markup/QmKRiTable.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupTable.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupText.h"
#include "markup/QmMarkupDatum.h"
#include "tessellation/QmMarkupTessData.h"
#include "MarkupDrawingEntities.h"
#include "ItemTextTest.h"
#include "WithoutRichTextLayout.h"

namespace {

// The items lay their texts out in the real fonts.
class QmKRiTextItems : public ItemTextTest {};

using qm::test::DrawnPoint;
using qm::test::OfKind;
using qm::test::ReadEntities;

QmMarkupPosition3d* At(double x, double y, double z) {
  auto* p = new QmMarkupPosition3d;
  p->m_adPoint[0] = x;
  p->m_adPoint[1] = y;
  p->m_adPoint[2] = z;
  return p;
}

QmCstPtr<QmMarkup> Balloon(const char16_t* upper, const char16_t* lower, uint32_t kind, double diameter) {
  auto* balloon = new QmMarkupBalloon;
  balloon->m_sUpperText = QmStringWithFont(QmString(upper));
  balloon->m_sLowerText = QmStringWithFont(QmString(lower));
  balloon->m_uiBalloonValue = kind;
  balloon->m_dBalloonDouble = diameter;
  balloon->m_pPosition = At(20, 0, 0);
  auto* leader = new QmMarkupLeader;
  leader->m_aPositions.Append(At(20, 0, 0));
  leader->m_aPositions.Append(At(0, 0, 0));
  balloon->m_aLeaders.Append(leader);
  return balloon;
}

// The largest distance of a polyline's points from (cx, cy).
double Radius(const std::vector<DrawnPoint>& points, double cx, double cy) {
  double r = 0.0;
  for (const auto& p : points) r = std::max(r, std::hypot(p.x - cx, p.y - cy));
  return r;
}

TEST_F(QmKRiTextItems, BalloonRadiusFromItsTextsOrItsDiameter) {
  const QmMarkupTessParam parameters = TextParameters();
  const auto [w4, h] = qm::test::TextSize(u"abcd", parameters);
  const double w6 = qm::test::TextSize(u"abcdef", parameters).first;
  ASSERT_GT(w4, 0.0);
  ASSERT_GT(w6, w4);
  struct Case {
    const char16_t* upper;
    const char16_t* lower;
    uint32_t kind;
    double diameter;
    double radius;
  };
  // One text: half its width and half its height; two texts (kind 2):
  // half the wider width and the whole height; a diameter wins; kind 1
  // shows the upper text alone.
  const double one = std::hypot(w4 / 2, h / 2);
  for (const Case& c : {Case{u"abcd", u"", 0, 0.0, one}, Case{u"abcd", u"abcdef", 2, 0.0, std::hypot(w6 / 2, h)},
                        Case{u"abcd", u"", 0, 10.0, 5.0}, Case{u"abcd", u"abcdef", 1, 0.0, one}}) {
    SCOPED_TRACE(c.radius);
    QmCstPtr<QmMarkup> markup = Balloon(c.upper, c.lower, c.kind, c.diameter);
    QmKRiBalloon item;
    ASSERT_EQ(item.SetFromMarkup(markup, parameters), 0u);
    item.SaveAnchor();
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    item.BuildMarkupTessData(tess, parameters, state);
    EXPECT_NEAR(item.ComputeRadius(), c.radius, 1e-5);
    const auto all = ReadEntities(tess);
    const auto lines = OfKind(all, qm::test::kPolyline);
    // The straight leader from the referred point to the centre, then the
    // circle.
    ASSERT_GE(lines.size(), 2u);
    const auto leader = lines[0].Points();
    EXPECT_NEAR(leader[0].x, 0.0, 1e-9);
    EXPECT_NEAR(leader[1].x, 20.0, 1e-9);
    EXPECT_NEAR(Radius(lines[1].Points(), 0.0, 0.0), c.radius, 1e-4);
    EXPECT_EQ(OfKind(all, qm::test::kCylinder).size(), 1u);  // the cone at the referred point
    EXPECT_EQ(OfKind(all, QmMarkupTessCode::kFrameDraw).size(), 2u);
    // The texts are drawn, the first centred: it starts at -w/2.
    const auto origins = qm::test::TextOrigins(tess);
    ASSERT_EQ(origins.size(), c.kind == 2 ? 2u : 1u);
    EXPECT_NEAR(origins[0].x, -w4 / 2, 1e-4);
    EXPECT_EQ(state.GetMatrixDepth(), 1u);
  }
}

TEST_F(QmKRiTextItems, BalloonWithoutLeaderDrawsNoCone) {
  const QmMarkupTessParam parameters = TextParameters();
  auto* balloon = new QmMarkupBalloon;
  balloon->m_sUpperText = QmStringWithFont(QmString(u"7"));
  balloon->m_pPosition = At(1, 2, 3);
  QmCstPtr<QmMarkup> markup(balloon);
  QmKRiBalloon item;
  ASSERT_EQ(item.SetFromMarkup(markup, parameters), 0u);
  item.SaveAnchor();
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  item.BuildMarkupTessData(tess, parameters, state);
  EXPECT_TRUE(OfKind(ReadEntities(tess), qm::test::kCylinder).empty());
  EXPECT_TRUE(qm::test::AllFinite(tess));
}

QmCstPtr<QmMarkup> NoteMarkup(std::initializer_list<const char16_t*> lines, uint32_t anchorCode) {
  auto* text = new QmMarkupText;
  for (const char16_t* line : lines) text->m_aLines.emplace_back(line);
  text->m_pPosition = At(10, 10, 0);
  text->m_uiOptionValue = anchorCode;
  auto* leader = new QmMarkupLeader;
  leader->m_aPositions.Append(At(10, 10, 0));
  leader->m_aPositions.Append(At(0, 0, 0));
  auto* symbol = new QmLeaderSymbol;
  symbol->m_iKind = 17;  // filled head
  symbol->m_dSize = 2.0;
  leader->m_pSymbol = symbol;
  leader->m_iSymbolKind = 31;  // no anchor on the text
  text->m_aLeaders.Append(leader);
  return text;
}

TEST_F(QmKRiTextItems, NoteWithLeaderAndArrow) {
  QmMarkupTessParam parameters = TextParameters();
  QmCstPtr<QmMarkup> markup = NoteMarkup({u"ab", u"cde"}, 0);
  QmKRiNote note;
  ASSERT_EQ(note.SetFromMarkup(markup, parameters), 0u);
  EXPECT_EQ(QmString(note.m_sText).Compare(QmString(u"ab\r\ncde")), 0);
  note.SaveAnchor();
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  note.BuildMarkupTessData(tess, parameters, state);
  EXPECT_EQ(state.GetMatrixDepth(), 1u);
  const auto all = ReadEntities(tess);
  // The arrow head ends on the leader's end point.
  const auto heads = OfKind(all, qm::test::kTriangles);
  ASSERT_EQ(heads.size(), 1u);
  const auto tip = heads[0].Points()[1];
  EXPECT_NEAR(tip.x, 0.0, 1e-6);
  EXPECT_NEAR(tip.y, 0.0, 1e-6);
  // The text hangs below its anchor (code 0): its origin is the anchor
  // less its height; its box is as wide as its wider line.
  const QmRichTextMeasures m = MeasureItemRichText(note.GetTextBlock());
  ASSERT_EQ(m.m_uiLineCount, 2u);
  EXPECT_NEAR(m.m_fWidth, qm::test::TextSize(u"cde", parameters).first, 1e-5);
  EXPECT_GT(m.m_fBoxHeight, qm::test::TextSize(u"cde", parameters).second * 1.5);
  double attach[3];
  ASSERT_TRUE(note.GetAttachPoint(attach, parameters));
  EXPECT_EQ(attach[0], 10.0);
  double anchor[3];
  note.GetAnchorPoint(anchor, parameters);
  EXPECT_NEAR(anchor[1], 10.0 - m.m_fBoxHeight, 1e-5);
  EXPECT_EQ(note.m_adLayout[2], m.m_fWidth);
  // Both lines are drawn, the last one first and below the first.
  const auto origins = qm::test::TextOrigins(tess);
  ASSERT_EQ(origins.size(), 2u);
  EXPECT_LT(origins[0].y, origins[1].y);
  EXPECT_NEAR(origins[0].x, origins[1].x, 1e-6);
  EXPECT_EQ(OfKind(all, QmMarkupTessCode::kFrameDraw).size(), 2u);

  // Drawn again from the saved anchor: the same drawing.
  QmMarkupTessData again;
  QmMarkupDrawingState second;
  note.BuildMarkupTessData(again, parameters, second);
  ASSERT_EQ(again.GetFloatCount(), tess.GetFloatCount());
  for (uint32_t i = 0; i < tess.GetFloatCount(); ++i) EXPECT_EQ(again.GetFloats()[i], tess.GetFloats()[i]);
}

// A minimum size widens the text to the minimum width and adds the room
// of the minimum height under its last line: the box has the minimum
// size, the anchor code places that box, and the lines keep their places
// from the top.
TEST_F(QmKRiTextItems, NoteGrowsToItsMinimumSize) {
  const QmMarkupTessParam parameters = TextParameters();
  struct Drawn {
    QmRichTextMeasures measures;
    double anchorY;
    std::vector<DrawnPoint> origins;
  };
  auto draw = [&](float minWidth, float minHeight) {
    QmCstPtr<QmMarkup> markup = NoteMarkup({u"ab", u"cde"}, 0);
    QmKRiNote note;
    EXPECT_EQ(note.SetFromMarkup(markup, parameters), 0u);
    note.SaveAnchor();
    note.m_afSizes[0] = minWidth;
    note.m_afSizes[1] = minHeight;
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    note.BuildMarkupTessData(tess, parameters, state);
    double anchor[3];
    note.GetAnchorPoint(anchor, parameters);
    return Drawn{MeasureItemRichText(note.GetTextBlock()), anchor[1], qm::test::TextOrigins(tess)};
  };
  const Drawn plain = draw(-1.0f, -1.0f);
  ASSERT_LT(plain.measures.m_fWidth, 50.0f);
  ASSERT_LT(plain.measures.m_fBoxHeight, 30.0f);
  const Drawn grown = draw(50.0f, 30.0f);
  EXPECT_FLOAT_EQ(grown.measures.m_fWidth, 50.0f);
  EXPECT_FLOAT_EQ(grown.measures.m_fBoxHeight, 30.0f);
  EXPECT_NEAR(grown.anchorY, 10.0 - 30.0, 1e-5);
  ASSERT_EQ(grown.origins.size(), 2u);
  ASSERT_EQ(plain.origins.size(), 2u);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(grown.origins[i].y, plain.origins[i].y, 1e-4) << i;
  // A text already larger than the minimum keeps its size.
  const Drawn larger = draw(1.0f, 1.0f);
  EXPECT_FLOAT_EQ(larger.measures.m_fWidth, plain.measures.m_fWidth);
  EXPECT_FLOAT_EQ(larger.measures.m_fBoxHeight, plain.measures.m_fBoxHeight);
}

// A note's text kind underlines its lines and its frame type frames them:
// the polylines its text adds to those of the plain note are the rules
// (one per underlined line, as wide as the line or the box) and the frame
// (a rectangle grown by half a line spacing on each side).
TEST_F(QmKRiTextItems, NoteTextKindsUnderlineAndFrameTypesFrame) {
  const QmMarkupTessParam parameters = TextParameters();
  auto draw = [&](std::initializer_list<const char16_t*> lines, uint32_t textKind, uint32_t frameType,
                  int32_t leaderCode) {
    QmCstPtr<QmMarkup> markup = NoteMarkup(lines, 0);
    auto* text = static_cast<QmMarkupText*>(markup.Get());
    text->m_uiSecondTextValue = textKind;
    text->m_uiFirstTextValue = frameType;
    QmKRiNote note;
    EXPECT_EQ(note.SetFromMarkup(markup, parameters), 0u);
    note.SaveAnchor();
    note.m_oLinkGi.SetLeaderAnchor(0, 0, leaderCode);
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    note.BuildMarkupTessData(tess, parameters, state);
    EXPECT_EQ(state.GetMatrixDepth(), 1u);
    return std::make_pair(OfKind(ReadEntities(tess), qm::test::kPolyline), MeasureItemRichText(note.GetTextBlock()));
  };
  const double wab = qm::test::TextSize(u"ab", parameters).first;
  const double wcdef = qm::test::TextSize(u"cdef", parameters).first;
  struct Case {
    const char* name;
    std::initializer_list<const char16_t*> lines;
    uint32_t textKind, frameType;
    int32_t leaderCode;
    std::vector<double> widths;  // of the added polylines, in drawing order
  };
  const Case cases[] = {
      {"plain", {u"ab"}, 0, 0, -1, {}},
      {"kind 7 has no rule", {u"ab"}, 7, 0, -1, {}},
      {"kind 1, one line: underlined", {u"ab"}, 1, 0, -1, {wab}},
      {"kind 1, a leader on the top row: the first line", {u"ab", u"cdef"}, 1, 0, 1, {wab}},
      {"kind 1, a leader on the bottom row: the last line", {u"ab", u"cdef"}, 1, 0, 21, {wcdef}},
      {"kind 1, a leader in the middle row: none", {u"ab", u"cdef"}, 1, 0, 11, {}},
      {"kind 2: every line, box wide", {u"ab", u"cdef"}, 2, 0, -1, {-1.0, -1.0}},
      {"kind 6: every line, box wide", {u"ab", u"cdef"}, 6, 0, -1, {-1.0, -1.0}},
      {"a rectangle frame", {u"ab"}, 0, 1, -1, {-2.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plain = draw(c.lines, 0, 0, c.leaderCode);
    const auto [drawn, measures] = draw(c.lines, c.textKind, c.frameType, c.leaderCode);
    ASSERT_EQ(drawn.size(), plain.first.size() + c.widths.size());
    for (size_t i = 0; i < c.widths.size(); ++i) {
      const auto points = drawn[plain.first.size() + i].Points();
      double xmin = 1e9, xmax = -1e9;
      for (const auto& p : points) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
      }
      // -1: the box width; -2: the box width and a line spacing.
      const double expected = c.widths[i] == -1.0   ? measures.m_fWidth
                              : c.widths[i] == -2.0 ? measures.m_fWidth + measures.m_fLineSpacing
                                                    : c.widths[i];
      EXPECT_NEAR(xmax - xmin, expected, 1e-4) << i;
      if (c.frameType == 0) {
        ASSERT_EQ(points.size(), 2u);
        EXPECT_NEAR(points[0].y, points[1].y, 1e-9);  // a rule is level
      }
    }
  }
}

TEST_F(QmKRiTextItems, NoteTextOffsetsByAnchorCode) {
  QmMarkupTessParam parameters;
  QmKRiNote note;
  struct Case {
    uint32_t code;
    double dx, dy;
  };
  for (const Case& c : {Case{2, -30, -10}, Case{11, -15, -5}, Case{12, -30, -5}, Case{20, 0, 0}, Case{22, -30, 0},
                        Case{0xFFFFFFFFu, 0, 0}, Case{3, 0, 0}}) {
    note.m_uiAnchorValue = c.code;
    double dx = 1, dy = 1;
    note.ComputeTextOffset(30, 10, 1.0f, parameters, dx, dy);
    EXPECT_EQ(dx, c.dx) << c.code;
    EXPECT_EQ(dy, c.dy) << c.code;
  }
  // On the frame: a rectangle grown by half the line spacing.
  note.m_ucAnchorOnFrame = 1;
  note.m_uiFrameType = 1;
  note.m_uiAnchorValue = 2;
  double dx, dy;
  note.ComputeTextOffset(30, 10, 2.0f, parameters, dx, dy);
  EXPECT_NEAR(dx, -31.0, 1e-6);
  EXPECT_NEAR(dy, -11.0, 1e-6);
}

TEST_F(QmKRiTextItems, NoteReadingStatuses) {
  QmMarkupTessParam parameters;
  QmKRiNote note;
  QmCstPtr<QmMarkup> none;
  EXPECT_EQ(note.SetFromMarkup(none, parameters), 0xFFFFFFFFu);
  QmCstPtr<QmMarkup> empty(new QmMarkupText);
  EXPECT_EQ(note.SetFromMarkup(empty, parameters), 1u);
  QmCstPtr<QmMarkup> datum(new QmMarkupDatum);
  EXPECT_EQ(note.SetFromMarkup(datum, parameters), 2u);
  QmKRiNoa noa;
  EXPECT_EQ(noa.SetFromMarkup(empty, parameters), 0xFFFFFFFFu);

  // A table whose text is not RTF: no text, leaders built, anchor 0.
  auto* table = new QmMarkupTable;
  table->m_sTitle = QmStringWithFont(QmString(u"plain"));
  QmCstPtr<QmMarkup> tableMarkup(table);
  QmKRiTable item;
  EXPECT_EQ(item.SetFromMarkup(tableMarkup, parameters), 0u);
  EXPECT_TRUE(item.m_sText.IsEmpty());
  EXPECT_EQ(item.m_uiAnchorValue, 0u);
  EXPECT_EQ(item.m_oLinkGi.GetLeaderCount(), 1u);
  EXPECT_EQ(item.SetFromMarkup(empty, parameters), 0xFFFFFFFFu);

  // A NOA item without placement draws nothing, nor a note without text
  // layout.
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  noa.BuildMarkupTessData(tess, parameters, state);
  EXPECT_EQ(tess.GetCodeCount(), 0u);
  const WithoutRichTextLayout noLayout;
  QmCstPtr<QmMarkup> markup = NoteMarkup({u"x"}, 11);
  ASSERT_EQ(note.SetFromMarkup(markup, parameters), 0u);
  note.BuildMarkupTessData(tess, parameters, state);
  EXPECT_EQ(tess.GetCodeCount(), 0u);
}

// Many notes and balloons with odd inputs: coincident points, empty and
// long texts, huge and NaN positions: finite drawings where the input
// is finite, balanced states, never a crash.
TEST_F(QmKRiTextItems, ManyItemsWithOddInputs) {
  const QmMarkupTessParam parameters = TextParameters();
  const double nan = std::nan("");
  const double places[] = {0.0, 1e-300, 1e12, -5.5, nan};
  const char16_t* texts[] = {u"", u"a", u"a much longer text of a note"};
  for (double place : places) {
    for (const char16_t* text : texts) {
      for (uint32_t code : {0u, 11u, 22u, 24u, 0xFFFFFFFFu}) {
        auto* markup = new QmMarkupText;
        markup->m_aLines.emplace_back(text);
        markup->m_pPosition = At(place, place, 0);
        markup->m_uiOptionValue = code;
        auto* leader = new QmMarkupLeader;
        leader->m_aPositions.Append(At(place, place, 0));  // coincident with the position
        leader->m_aPositions.Append(At(place, place, 0));
        leader->m_pSymbol = new QmLeaderSymbol;
        markup->m_aLeaders.Append(leader);
        QmCstPtr<QmMarkup> handle(markup);
        QmKRiNote note;
        ASSERT_EQ(note.SetFromMarkup(handle, parameters), 0u);
        note.SaveAnchor();
        QmMarkupTessData tess;
        QmMarkupDrawingState state;
        note.BuildMarkupTessData(tess, parameters, state);
        EXPECT_EQ(state.GetMatrixDepth(), 1u);
        if (std::isfinite(place) && std::fabs(place) < 1e30) {
        EXPECT_TRUE(qm::test::AllFinite(tess));
      }
      }
      QmCstPtr<QmMarkup> balloon = Balloon(text, text, 2, place);
      QmKRiBalloon item;
      ASSERT_EQ(item.SetFromMarkup(balloon, parameters), 0u);
      item.SaveAnchor();
      QmMarkupTessData tess;
      QmMarkupDrawingState state;
      item.BuildMarkupTessData(tess, parameters, state);
      EXPECT_EQ(state.GetMatrixDepth(), 1u);
      if (std::isfinite(place) && std::fabs(place) < 1e30) {
        EXPECT_TRUE(qm::test::AllFinite(tess));
      }
    }
  }
}

}  // namespace

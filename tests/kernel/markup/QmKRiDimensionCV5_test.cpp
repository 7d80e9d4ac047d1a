// Dimensions of the second family: the value's measures and placement of
// its texts, the layout pass (arrows inside or outside, the value kept on
// the line or pushed off it, a value at the end of its leader) and the
// drawing, checked against values worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "ItemTextTest.h"
#include "DimensionItemFixtures.h"
#include "MarkupDrawingProbe.h"
#include "core/QmCstPtr.h"
#include "markup/QmDimensionDrawingGeometry.h"
#include "markup/QmKRiCADDimension.h"
#include "markup/QmKRiDimensionCV5.h"
#include "markup/QmKRiFrame.h"
#include "markup/QmKRiPlacement.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupRichTextServices.h"
#include "markup/QmMarkupTessParam.h"
#include "normes/QmStandardAttrib.h"
#include "normes/QmStandardGeneral.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

using markup_probe::Near;
namespace id = qm::ident;

class QmKRiDimensionCV5 : public ItemTextTest {};
class QmKRiDimensionFamilies : public ItemTextTest {};

QmStringWithFont Text(const char16_t* s) { return QmStringWithFont(QmString(s), QmString(u"")); }

QmCstPtr<QmKRiDimValueCV5> Value(const char16_t* text) {
  return QmCstPtr<QmKRiDimValueCV5>(new QmKRiDimValueCV5(1.0, Text(text), -1, 0, 0.0, 0.0, 0, 0, QmStringWithFont(),
                                                         QmStringWithFont(), QmStringWithFont(), QmStringWithFont(),
                                                         QmStringWithFont(), QmStringWithFont(), QmStringWithFont(), 0));
}

// The value of the text, measured with the parameters.
QmCstPtr<QmKRiDimValueCV5> MeasuredValue(const char16_t* text, const QmMarkupTessParam& parameters) {
  QmCstPtr<QmKRiDimValueCV5> value = Value(text);
  float th = 0.0f, vh = 0.0f;
  value->MeasureText(parameters, 32, 0, th, vh, nullptr);
  return value;
}

// The value drawn as asked with a fresh drawing state: its drawing, the
// box it hands back, its drawn width and the state's depth afterwards.
struct ValueDrawing {
  QmMarkupTessData tess;
  QmKRiFrame frame;
  float width = -1.0f;
  uint32_t depth = 0;
};

std::unique_ptr<ValueDrawing> DrawValue(QmKRiDimValueCV5& value, const QmMarkupTessParam& parameters,
                                        const QmDimValueDrawing& drawing) {
  auto out = std::make_unique<ValueDrawing>();
  QmMarkupDrawingState state;
  value.Draw(out->tess, parameters, state, drawing, out->frame, out->width);
  out->depth = state.GetMatrixDepth();
  return out;
}

using dimension_fixtures::Place;

// Parameters whose "Dimension" standard gives the named values.
struct Standard {
  QmCstPtr<QmStandardGeneral> dimension{new QmStandardGeneral};
  Standard() { dimension->SetName(QmString(u"Dimension")); }
  void Double(const char16_t* name, double v) {
    static_cast<QmStandardAttribDouble*>(
        dimension->FindOrCreateAttribute(QmString(name), id::TypeOf<id::QmStandardAttribDouble>()))
        ->m_dValue = v;
  }
  void Int(const char16_t* name, int32_t v) {
    static_cast<QmStandardAttribInt*>(
        dimension->FindOrCreateAttribute(QmString(name), id::TypeOf<id::QmStandardAttribInt>()))
        ->m_iValue = v;
  }
  void ApplyTo(QmMarkupTessParam& p) { p.m_pParameterSource = dimension.Get(); }
};

// The start points of the one-segment polylines (the drawn blocks and
// segments) of a drawing.
std::vector<markup_probe::Line> Segments(const QmMarkupTessData& tess) {
  std::vector<markup_probe::Line> out;
  for (const auto& line : markup_probe::Read(tess).polylines)
    if (line.size() == 2) out.push_back(line);
  return out;
}

bool HasSegment(const std::vector<markup_probe::Line>& lines, double x0, double y0, double x1, double y1) {
  for (const auto& l : lines)
    if ((Near(l[0], x0, y0, 0.0, 1e-4) && Near(l[1], x1, y1, 0.0, 1e-4)) ||
        (Near(l[1], x0, y0, 0.0, 1e-4) && Near(l[0], x1, y1, 0.0, 1e-4)))
      return true;
  return false;
}

TEST_F(QmKRiDimensionCV5, DirectionAndNearerEndHelpers) {
  struct Case {
    QmgVector2d v;
    uint8_t backward;
  } cases[] = {
      {{-0.002, 5.0}, 1}, {{0.0005, -0.002}, 1}, {{0.0005, 0.0}, 0}, {{0.0, -0.0005}, 0}, {{3.0, -4.0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDirectionBackward2d(c.v), c.backward) << c.v.m_dX << " " << c.v.m_dY;
  QmgVector2d end, beyond;
  ProjectToNearerEnd(QmgVector2d{2.0, 1.0}, QmgVector2d{0.0, 0.0}, QmgVector2d{10.0, 0.0}, end, beyond);
  EXPECT_EQ(end.m_dX, 0.0);
  EXPECT_EQ(beyond.m_dX, -1.0);
  ProjectToNearerEnd(QmgVector2d{9.0, 1.0}, QmgVector2d{0.0, 0.0}, QmgVector2d{10.0, 0.0}, end, beyond);
  EXPECT_EQ(end.m_dX, 10.0);
  EXPECT_EQ(beyond.m_dX, 11.0);
  EXPECT_TRUE(IsNotRadiusType(4));
  EXPECT_FALSE(IsNotRadiusType(5));
  EXPECT_FALSE(IsNotRadiusType(8));
}

// A value "12" 3 high with tolerances "+1" over "-1" at half size: the
// tolerances take half the value's reference height (1.5) more than their
// own width; the line is 3 high plus the stack of two 1.5 high tolerances.
TEST_F(QmKRiDimensionCV5, ValueMeasuresAndTextPlaces) {
  QmMarkupTessParam parameters = TextParameters(3.0f);
  QmKRiDimValueCV5 value(0.5, Text(u"12"), -1, 0, 0.1, -0.1, 0, 0, Text(u"+1"), Text(u"-1"), QmStringWithFont(),
                         QmStringWithFont(), Text(u"AB"), QmStringWithFont(), QmStringWithFont(), 0);
  float textHeight = 0.0f, valueHeight = 0.0f;
  const float total = value.MeasureText(parameters, 32, 0, textHeight, valueHeight, nullptr);
  const QmRichTextMetrics* m = value.m_aBlockMetrics;
  using V = QmKRiDimValueCV5;
  ASSERT_FLOAT_EQ(m[V::kValue].m_fReferenceHeight, 3.0f);
  ASSERT_FLOAT_EQ(m[V::kUpperTolerance].m_fReferenceHeight, 1.5f);
  ASSERT_FLOAT_EQ(m[V::kUpperText].m_fReferenceHeight, 3.0f);
  const float wValue = m[V::kValue].m_fBoxWidth;
  const float wTolerance = std::max(m[V::kUpperTolerance].m_fBoxWidth, m[V::kLowerTolerance].m_fBoxWidth);
  ASSERT_GT(wValue, 0.0f);
  ASSERT_GT(wTolerance, 0.0f);
  EXPECT_FLOAT_EQ(value.m_fToleranceWidth, wTolerance + 1.5f);
  EXPECT_FLOAT_EQ(total, wValue + wTolerance + 1.5f);
  EXPECT_FLOAT_EQ(value.m_fHeight, 6.0f);
  EXPECT_FLOAT_EQ(valueHeight, 9.0f);  // the line and the upper text
  EXPECT_FLOAT_EQ(value.GetHeight(), 3.0f);
  // Room for the upper text only under a value framed to extent 0 or 1:
  // its lines' height and 2 units.
  const float upperLines = m[V::kUpperText].m_fHeight;
  ASSERT_GT(upperLines, 0.0f);
  EXPECT_FLOAT_EQ(value.GetSpacingBelow(parameters), 0.0f);
  value.m_cFrameExtent = 0;
  EXPECT_FLOAT_EQ(value.GetSpacingBelow(parameters), upperLines + 2.0f);
  EXPECT_FLOAT_EQ(value.GetSpacingAbove(parameters), 0.0f);  // no lower text
  QmMarkupTessParam noUnit = parameters;
  noUnit.m_dUnitFactor = 0.0;  // counts as 1, never a division by zero
  EXPECT_FLOAT_EQ(value.GetSpacingBelow(noUnit), upperLines + 2.0f);
  value.m_cFrameExtent = -1;

  // Left-aligned at the origin: value at x 0, lower tolerance after it and
  // half the reference height, the upper one 1.5 higher, the upper text
  // centred on the core above the line (y 6).
  const float wUpper = m[V::kUpperText].m_fChainWidth;
  auto draw = [&](const QmMarkupTessParam& p, bool identify) {
    QmDimValueDrawing d;
    d.m_ucAlignment = 0;
    d.m_fTextHeight = 3.0f;
    d.m_bIdentify = identify;
    const auto drawn = DrawValue(value, p, d);
    EXPECT_EQ(drawn->depth, 1u);
    EXPECT_FLOAT_EQ(drawn->width, total);
    return QmMarkupTessData(drawn->tess);
  };
  const auto origins = qm::test::TextOrigins(draw(parameters, false));
  ASSERT_EQ(origins.size(), 4u);
  // A block stands on the bottom of its box: its text starts its descent
  // higher.
  auto has = [&](const std::vector<qm::test::DrawnPoint>& all, V::Block b, double x, double y) {
    for (const auto& o : all)
      if (std::fabs(o.x - x) < 1e-4 && std::fabs(o.y - y - m[b].m_fDescent) < 1e-4) return true;
    return false;
  };
  EXPECT_TRUE(has(origins, V::kValue, 0.0, 0.0));
  EXPECT_TRUE(has(origins, V::kLowerTolerance, wValue + 1.5, 0.0));
  EXPECT_TRUE(has(origins, V::kUpperTolerance, wValue + 1.5, 1.5));
  EXPECT_TRUE(has(origins, V::kUpperText, (total - wUpper) / 2.0, 6.0));

  // Position reference 9 right-aligns the upper text with the core; the
  // identification underline reaches the tail beyond the value, one unit
  // below its descent when no offset is given.
  Standard standard;
  standard.Int(u"ASTUpperPosReference", 9);
  standard.Int(u"FAKIdentifyMode", 1);
  standard.Double(u"FAKUnderlineTail", 0.5);
  QmMarkupTessParam withStandard = parameters;
  standard.ApplyTo(withStandard);
  const QmMarkupTessData tess = draw(withStandard, true);
  EXPECT_TRUE(has(qm::test::TextOrigins(tess), V::kUpperText, total - wUpper, 6.0));
  const auto lines = Segments(tess);
  bool underline = false;
  for (const auto& l : lines)
    underline = underline || (std::fabs(l[0][1] - l[1][1]) < 1e-6 &&
                              std::fabs(std::min(l[0][0], l[1][0]) + 0.5) < 1e-4 &&
                              std::fabs(std::max(l[0][0], l[1][0]) - (wValue + 0.5)) < 1e-4);
  EXPECT_TRUE(underline);
}

TEST_F(QmKRiDimensionCV5, ValueDisplayModes) {
  QmMarkupTessParam parameters = TextParameters(3.0f);
  QmKRiDimValueCV5 value(1.0, Text(u"12"), -1, 0, 0.0, 0.0, 0, 0, QmStringWithFont(), QmStringWithFont(),
                         QmStringWithFont(), QmStringWithFont(), QmStringWithFont(), QmStringWithFont(), QmStringWithFont(), 0);
  float th = 0.0f, vh = 0.0f;
  value.MeasureText(parameters, 32, 0, th, vh, nullptr);
  const float w = value.m_aBlockMetrics[QmKRiDimValueCV5::kValue].m_fBoxWidth;
  ASSERT_GT(w, 0.0f);
  // Mode 0 draws the value, 1 only its rectangle, 2 nothing but still
  // reports its box.
  struct Case {
    int mode;
    size_t texts, polylines;
    float width;
  } cases[] = {{0, 1, 0, w}, {1, 0, 1, 0.0f}, {2, 0, 0, w}};
  for (const Case& c : cases) {
    QmDimValueDrawing d;
    d.m_iDisplayMode = c.mode;
    const auto drawn = DrawValue(value, parameters, d);
    const auto drawing = markup_probe::Read(drawn->tess);
    EXPECT_EQ(qm::test::TextOrigins(drawn->tess).size(), c.texts) << c.mode;
    ASSERT_EQ(drawing.polylines.size(), c.polylines) << c.mode;
    EXPECT_FLOAT_EQ(drawn->width, c.width) << c.mode;
    if (c.mode == 1) {
      EXPECT_EQ(drawing.polylines[0].size(), 5u);  // the rectangle only
    }
    if (c.mode == 2) {
      EXPECT_FLOAT_EQ(drawn->frame.m_fWidth, w);
    }
  }
}

// The value of a curvilinear length (type 3, or 17 on its line) carries
// an arc over its middle: from (x0 + 2T, T) to (x0, T) about (x0 + T, -T),
// x0 = (w - 2T)/2 for a value w wide at text height T. Stacked off the
// line a type 17 value has none, nor a value that draws nothing (mode 2).
TEST_F(QmKRiDimensionCV5, ACurvilinearValueCarriesItsArc) {
  const QmMarkupTessParam parameters = TextParameters(3.0f);
  struct Case {
    uint32_t type;
    bool onLine;
    int mode;
    bool arc;
  } cases[] = {{3, true, 0, true}, {17, true, 0, true}, {17, false, 0, false}, {3, true, 2, false}, {0, true, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.onLine ? " on" : " off") << " the line, mode " << c.mode);
    QmCstPtr<QmKRiDimValueCV5> value = MeasuredValue(u"12", parameters);
    value->m_uiDimensionType = c.type;
    QmDimValueDrawing d;
    d.m_ucAlignment = 0;
    d.m_fTextHeight = 3.0f;
    d.m_bOnLine = c.onLine;
    d.m_iDisplayMode = c.mode;
    const auto drawing = markup_probe::Read(DrawValue(*value, parameters, d)->tess);
    const double T = 3.0, x0 = (value->m_fValueWidth - 2.0 * T) / 2.0;
    const markup_probe::Line* arc = nullptr;
    for (const auto& l : drawing.polylines) {
      bool on = l.size() >= 3;
      for (const auto& q : l) on = on && std::fabs(std::hypot(q[0] - (x0 + T), q[1] + T) - std::sqrt(5.0) * T) < 1e-4;
      if (on) arc = &l;
    }
    ASSERT_EQ(arc != nullptr, c.arc);
    if (arc == nullptr) continue;
    EXPECT_TRUE(Near(arc->front(), x0 + 2.0 * T, T, 0.0, 1e-4));
    EXPECT_TRUE(Near(arc->back(), x0, T, 0.0, 1e-4));
  }
}

// Two arrows whose outside lengths fill the line exactly do not fit: they
// go outside; a line a little longer keeps them in.
TEST_F(QmKRiDimensionCV5, ArrowsOutsideWhenTheyFillTheLine) {
  QmMarkupTessParam parameters;
  QmKRiArrow probe(1);
  probe.SetLength(2.0);
  probe.SetAngle(30.0);
  const double outside = probe.GetOutsideLength();
  ASSERT_GT(outside, 0.0);
  for (double extra : {0.0, 0.01}) {
    QmKRiDimensionCV5LinearDistance dim;
    Place(dim);
    dim.m_usArrowPosition = 0;
    dim.m_uiTextPlacement = 1;  // no value placement in this test
    dim.AddDimensionLinePoint(QmgVector2d{0.0, 0.0}, 1, 0);
    dim.AddDimensionLinePoint(QmgVector2d{2.0 * outside + extra, 0.0}, 1, 1);
    dim.SetArrowSize(2.0, 30.0, 0);
    dim.SetArrowSize(2.0, 30.0, 1);
    dim.ComputeLayout(parameters);
    EXPECT_EQ(dim.m_usArrowPosition, extra == 0.0 ? 2 : 1) << extra;
    EXPECT_EQ(dim.m_pArrow1->m_ucReversed, extra == 0.0 ? 1 : 0) << extra;
    EXPECT_EQ(dim.m_pArrow2->m_ucReversed, extra == 0.0 ? 1 : 0) << extra;
    EXPECT_EQ(dim.m_ucNeedsLayout, 0);
  }
}

// Whether the value stays on the line (alignment 1) or is pushed off with a
// leader: the value "12" is 3 high and about 3.8 wide.
TEST_F(QmKRiDimensionCV5, ValueKeptOnTheLineOrPushedOff) {
  QmMarkupTessParam parameters = TextParameters(3.0f);
  struct Case {
    const char* name;
    uint32_t type;
    uint16_t styleMode;
    QmgVector2d p0, pn;
    bool pushed;
    uint8_t alignment;
    QmgVector2d leaderStart, leaderEnd;  // when pushed
    float direction;
  } cases[] = {
      {"fits", 0, 0, {0.0, 0.0}, {10.0, 0.0}, false, 1, {}, {}, 0.0f},
      {"too short", 0, 0, {0.0, 0.0}, {3.0, 0.0}, true, 2, {0.0, 0.0}, {-1.5, 0.0}, float(M_PI)},
      {"style 2 always", 0, 2, {0.0, 0.0}, {10.0, 0.0}, true, 2, {0.0, 0.0}, {-5.0, 0.0}, float(M_PI)},
      {"length to -x", 2, 2, {10.0, 0.0}, {0.0, 0.0}, true, 2, {0.0, 0.0}, {-5.0, 0.0}, float(M_PI)},
      {"radius stays", 5, 0, {0.0, 0.0}, {1.0, 0.0}, false, 1, {}, {}, 0.0f},
  };
  for (const Case& c : cases) {
    QmKRiDimensionCV5Linear dim;
    Place(dim);
    dim.m_uiDimensionType = c.type;
    dim.m_usArrowStyleMode = c.styleMode;
    dim.m_ucTextAlignment = 7;
    dim.AddDimensionLinePoint(c.p0, -1, 0);
    dim.AddDimensionLinePoint(c.pn, -1, 1);
    const double text[2] = {(c.p0.m_dX + c.pn.m_dX) / 2.0, 0.0};
    dim.SetSymbolSize(text);
    dim.m_pValue = Value(u"12");
    dim.ComputeLayout(parameters);
    EXPECT_EQ(dim.m_ucTextAlignment, c.alignment) << c.name;
    EXPECT_EQ(dim.m_bValueFlipped, c.pushed ? 1 : 0) << c.name;
    if (!c.pushed) {
      EXPECT_EQ(dim.m_aLeaderPoints.GetCount(), 0u) << c.name;
      continue;
    }
    EXPECT_NEAR(dim.m_fTextDirection, c.direction, 1e-6) << c.name;
    ASSERT_EQ(dim.m_aLeaderPoints.GetCount(), 2u) << c.name;
    EXPECT_NEAR(dim.m_aLeaderPoints[0].m_dX, c.leaderStart.m_dX, 1e-5) << c.name;
    EXPECT_NEAR(dim.m_aLeaderPoints[1].m_dX, c.leaderEnd.m_dX, 1e-5) << c.name;
    EXPECT_NEAR(dim.m_aLeaderPoints[1].m_dY, c.leaderEnd.m_dY, 1e-5) << c.name;
    // The value moved as far as the leader's second point.
    EXPECT_NEAR(dim.m_adSymbolSize[0], text[0] + c.leaderEnd.m_dX - c.leaderStart.m_dX, 1e-5) << c.name;
  }
}

// A value at the end of a leader that points straight down counts as
// backward: its box (3 high) stands left of the leader's end, its top
// right corner on it. A leader to the right puts the box's lower left
// corner on its end.
TEST_F(QmKRiDimensionCV5, ValueAtTheEndOfItsLeader) {
  QmMarkupTessParam parameters = TextParameters(3.0f);
  struct Case {
    QmgVector2d end;
    bool backward;
  } cases[] = {{{0.0, -10.0}, true}, {{10.0, 0.0}, false}};
  for (const Case& c : cases) {
    QmKRiDimensionCV5LinearDistance dim;
    Place(dim);
    dim.m_pValue = MeasuredValue(u"12", parameters);
    const double w = dim.m_pValue->m_aBlockMetrics[QmKRiDimValueCV5::kValue].m_fBoxWidth;
    ASSERT_GT(w, 0.0);
    dim.AddLeaderPoint(QmgVector2d{0.0, 0.0}, -1);
    dim.AddLeaderPoint(c.end, -1);
    const double text[2] = {c.end.m_dX, c.end.m_dY};
    dim.SetSymbolSize(text);
    dim.PlaceValueAtLeaderEnd(parameters);
    EXPECT_NEAR(dim.m_adSymbolSize[0], c.end.m_dX - (c.backward ? w : 0.0), 1e-6) << c.end.m_dX;
    EXPECT_NEAR(dim.m_adSymbolSize[1], c.end.m_dY - (c.backward ? 3.0 : 0.0), 1e-6) << c.end.m_dX;
    EXPECT_EQ(dim.m_ucTextAlignment, 0);
  }
}

TEST_F(QmKRiDimensionCV5, LinearDimensionBetweenTwoPoints) {
  QmMarkupTessParam parameters;
  QmKRiDimensionCV5LinearDistance dim;
  dimension_fixtures::SetTwoFeetDistance(dim);
  const double cut = dimension_fixtures::FilledArrowCutBack(parameters);
  const auto drawn = dimension_fixtures::DrawItem(dim, parameters);
  QmMarkupTessData& tess = drawn->tess;
  EXPECT_EQ(drawn->depth, 1u);
  EXPECT_TRUE(markup_probe::AllFinite(tess));
  const auto d = markup_probe::Read(tess);
  ASSERT_GE(d.polylines.size(), 3u);
  EXPECT_TRUE(Near(d.polylines[0][1], 0.0, 4.0));
  EXPECT_TRUE(Near(d.polylines[1][1], 10.0, 4.0));
  const auto& line = d.polylines.back();
  ASSERT_EQ(line.size(), 2u);
  EXPECT_TRUE(Near(line[0], cut, 3.0));
  EXPECT_TRUE(Near(line[1], 10.0 - cut, 3.0));
}

// A leader to a value off the line runs on through the value's frame and
// ends where it leaves it (not at the text position inside), plus the
// standard's overrun.
TEST_F(QmKRiDimensionCV5, LeaderRunsOnPastTheValueFrame) {
  // The leader's end with no overrun and with the standard's 1.5.
  auto leaderEnd = [&](double overrun) {
    QmMarkupTessParam parameters = TextParameters(3.0f);
    Standard standard;
    if (overrun > 0.0) {
      standard.Double(u"OverrunDimLine", overrun);
      standard.ApplyTo(parameters);
    }
    QmKRiDimensionCV5LinearDistance dim;
    Place(dim);
    dim.AddDimensionLinePoint(QmgVector2d{0.0, 0.0}, -1, 0);
    dim.AddDimensionLinePoint(QmgVector2d{10.0, 0.0}, -1, 1);
    dim.AddLeaderPoint(QmgVector2d{20.0, -10.0}, -1);
    dim.AddLeaderPoint(QmgVector2d{20.0, 0.0}, -1);
    const double text[2] = {20.0, 0.0};
    dim.SetSymbolSize(text);
    dim.m_pValue = MeasuredValue(u"12", parameters);
    dim.m_fTextHeight = 3.0f;
    dim.m_ucNeedsLayout = 0;
    const auto drawn = dimension_fixtures::DrawItem(dim, parameters);
    QmMarkupTessData& tess = drawn->tess;
    std::vector<double> ends;
    for (const auto& l : Segments(tess)) {
      for (int k = 0; k < 2; ++k) {
        if (!Near(l[k], 20.0, -10.0, 0.0, 1e-6)) continue;
        EXPECT_NEAR(l[1 - k][0], 20.0, 1e-6);
        ends.push_back(l[1 - k][1]);
      }
    }
    EXPECT_EQ(ends.size(), 1u) << overrun;
    return ends.empty() ? 0.0 : ends[0];
  };
  const double top = leaderEnd(0.0);
  EXPECT_GT(top, 0.5);  // past the text position, at the frame's top
  EXPECT_LT(top, 6.0);
  EXPECT_NEAR(leaderEnd(1.5), top + 1.5, 1e-5);
}

// A value wider than its two-point line on both sides: a stub out of each
// end.
TEST_F(QmKRiDimensionCV5, ValueWiderThanTheLineGetsTwoStubs) {
  QmMarkupTessParam parameters = TextParameters(3.0f);
  QmKRiDimensionCV5LinearDistance dim;
  Place(dim);
  dim.AddDimensionLinePoint(QmgVector2d{0.0, 0.0}, -1, 0);
  dim.AddDimensionLinePoint(QmgVector2d{2.0, 0.0}, -1, 1);
  dim.AddLeaderPoint(QmgVector2d{0.0, 0.0}, -1);
  dim.AddLeaderPoint(QmgVector2d{2.0, 0.0}, -1);
  const double text[2] = {1.0, 0.0};
  dim.SetSymbolSize(text);
  dim.m_pValue = MeasuredValue(u"12345", parameters);
  dim.m_fTextHeight = 3.0f;
  dim.m_ucNeedsLayout = 0;
  const auto drawn = dimension_fixtures::DrawItem(dim, parameters);
  QmMarkupTessData& tess = drawn->tess;
  EXPECT_EQ(dim.m_bValueWiderThanLine, 1);
  const auto lines = Segments(tess);
  // Each stub leaves its end outward and runs on to where it leaves the
  // value's frame (centred on the text at x = 1, as wide as the value),
  // with no overrun given by a standard.
  const double half = dim.m_pValue->m_fTotalWidth / 2.0;
  ASSERT_GT(half, 2.0);
  EXPECT_TRUE(HasSegment(lines, 0.0, 0.0, 1.0 - half, 0.0));
  EXPECT_TRUE(HasSegment(lines, 2.0, 0.0, 1.0 + half, 0.0));
}

// Side-by-side values: brackets a quarter of the separator height wide
// round the dual value (mode 1003), or one slash tan(35) times the height
// wide before it (mode 2003, 35 taken in radians).
TEST_F(QmKRiDimensionCV5, DualValueBracketsAndSlash) {
  Standard standard;
  standard.Double(u"DUASideSepHeight", 4.0);
  QmMarkupTessParam parameters = TextParameters(3.0f);
  standard.ApplyTo(parameters);
  for (uint32_t mode : {1003u, 2003u}) {
    QmKRiDimensionCV5LinearDistance dim;
    Place(dim);
    dim.m_uiDualValueMode = mode;
    dim.m_uiTextPlacement = 1;
    dim.m_pValue = Value(u"12");
    dim.m_pDualValue = Value(u"0.47");
    const auto drawn = dimension_fixtures::DrawItem(dim, parameters);
    QmMarkupTessData& tess = drawn->tess;
    EXPECT_EQ(drawn->depth, 1u);
    const auto polylines = markup_probe::Read(tess).polylines;
    std::vector<markup_probe::Line> brackets, slashes;
    for (const auto& l : polylines) {
      if (l.size() == 4) brackets.push_back(l);
      if (l.size() == 2 && std::fabs(l[1][1] - l[0][1]) > 3.9) slashes.push_back(l);
    }
    if (mode == 1003) {
      ASSERT_EQ(brackets.size(), 2u);
      EXPECT_NEAR(brackets[0][0][0] - brackets[0][1][0], 1.0, 1e-5);
      EXPECT_NEAR(brackets[0][2][1] - brackets[0][1][1], 4.0, 1e-5);
      EXPECT_GT(brackets[1][0][0], brackets[0][0][0]);  // the closing one after the value
    } else {
      EXPECT_TRUE(brackets.empty());
      ASSERT_EQ(slashes.size(), 1u);
      EXPECT_NEAR(slashes[0][1][0] - slashes[0][0][0], 0.47381473 * 4.0, 1e-4);
    }
  }
}

TEST_F(QmKRiDimensionCV5, DegenerateDimensionsDrawSoundly) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    uint32_t type;
    QmgVector2d a, b;
  } cases[] = {
      {"zero length", 0, {1.0, 1.0}, {1.0, 1.0}},
      {"NaN point", 0, {nan, 0.0}, {1.0, 0.0}},
      {"huge", 0, {-1e30, 0.0}, {1e30, 0.0}},
      {"angle without extension lines", 4, {0.0, 0.0}, {1.0, 1.0}},
      {"radius", 5, {0.0, 0.0}, {0.0, 0.0}},
  };
  for (const Case& c : cases) {
    for (uint32_t placement : {0u, 1u, 2u, 3u}) {
      QmMarkupTessParam parameters = TextParameters(3.0f);
      QmKRiDimensionCV5Linear dim;
      Place(dim);
      dim.m_uiDimensionType = c.type;
      dim.m_uiTextPlacement = placement;
      dim.m_usArrowPosition = 0;
      dim.AddDimensionLinePoint(c.a, 1, 0);
      dim.AddDimensionLinePoint(c.b, 1, 1);
      dim.AddLeaderPoint(c.a, 1);
      dim.AddLeaderPoint(c.b, -1);
      dim.m_pValue = Value(u"");
      dim.m_pDualValue = Value(u"1");
      const auto drawn = dimension_fixtures::DrawItem(dim, parameters);
      QmMarkupTessData& tess = drawn->tess;
      EXPECT_EQ(drawn->depth, 1u) << c.name;
      EXPECT_TRUE(markup_probe::Read(tess).walked) << c.name;
      EXPECT_TRUE(markup_probe::AllFinite(tess)) << c.name;
    }
  }
  QmKRiDimensionCV5LinearDistance loose;
  loose.AddDimensionLinePoint(QmgVector2d{0.0, 0.0}, 1, 0);
  loose.AddDimensionLinePoint(QmgVector2d{1.0, 0.0}, 1, 1);
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  loose.BuildMarkupTessData(tess, QmMarkupTessParam(), state);
  EXPECT_EQ(tess.GetCodeCount(), 0u);
  EXPECT_EQ(loose.m_ucNeedsLayout, 1);
}

}  // namespace

namespace {

// A radius of 5 from the centre (0, 0) to (5, 0) with one filled arrow at
// the circle: the line runs from the centre to the arrow's back (5 less its
// cut-back), the arrow's tip on the circle, in either family.
template <class Radius>
void CheckRadius() {
  QmMarkupTessParam parameters;
  Radius dim;
  Place(dim);
  dim.m_uiDimensionType = 5;
  dim.m_sCenter = QmgVector2d{0.0, 0.0};
  dim.AddDimensionLinePoint(QmgVector2d{0.0, 0.0}, -1, 0);
  dim.AddDimensionLinePoint(QmgVector2d{5.0, 0.0}, 1, 1);
  dim.SetArrowSize(1.0, 30.0, 1);
  const double text[2] = {2.5, 0.0};
  dim.SetSymbolSize(text);
  double cut = 0.0;
  {
    QmKRiArrow arrow(1);
    arrow.SetLength(1.0);
    arrow.SetAngle(30.0);
    QmMarkupTessData scratch;
    QmMarkupDrawingState s;
    cut = arrow.Draw(scratch, parameters, s, 1.0f, false);
  }
  ASSERT_GT(cut, 0.5);
  const auto drawn = dimension_fixtures::DrawItem(dim, parameters);
  QmMarkupTessData& tess = drawn->tess;
  EXPECT_EQ(drawn->depth, 1u);
  ASSERT_EQ(dim.m_pArrow1.Get(), nullptr);
  EXPECT_EQ(dim.m_pArrow2->m_ucReversed, 0);
  const auto d = markup_probe::Read(tess);
  ASSERT_FALSE(d.polylines.empty());
  const auto& line = d.polylines.back();
  ASSERT_EQ(line.size(), 2u);
  EXPECT_TRUE(Near(line[0], 0.0, 0.0));
  EXPECT_TRUE(Near(line[1], 5.0 - cut, 0.0, 0.0, 1e-5));
  // The head: its tip on the circle, the rest inside it.
  bool tip = false;
  for (const auto* group : {&d.polylines, &d.polygons})
    for (const auto& l : *group) {
      if (&l == &line) continue;
      for (const auto& p : l) {
        tip = tip || Near(p, 5.0, 0.0, 0.0, 1e-5);
        EXPECT_LE(p[0], 5.0 + 1e-5);
        EXPECT_GE(p[0], 5.0 - cut - 1e-5);
      }
    }
  EXPECT_TRUE(tip);
}

TEST_F(QmKRiDimensionFamilies, RadiusWithItsArrowOnTheCircle) {
  CheckRadius<QmKRiCADDimensionLinearRadius>();
  CheckRadius<QmKRiDimensionCV5LinearRadius>();
}

}  // namespace

namespace {

// A value text with a text angle of 90 degrees turns the values about the
// text position (5, 0): the value "12" (w wide, descent d), centred there,
// runs upward from y -w/2, in both families. Its text stands on the
// bottom of its box, so it starts d to the left of the box; the second
// family first lowers its value by the descent, which the turn carries
// d to the right.
TEST_F(QmKRiDimensionFamilies, ValuesTurnedByTheirTextAngle) {
  QmMarkupTessParam parameters = TextParameters(3.0f);
  const double text[2] = {5.0, 0.0};
  auto upright = [](const QmMarkupTessData& tess, double x, const QmRichTextMetrics& m) {
    const auto origins = qm::test::TextOrigins(tess);
    bool upward = false;
    for (const auto& e : qm::test::ReadEntities(tess))
      if (e.kind == static_cast<int>(QmMarkupTessCode::kText)) break;
      else if (e.kind == QmMarkupTessEntity::kMatrix && e.begin && e.floats.size() == 16)
        upward = std::fabs(e.floats[0]) < 1e-9 && e.floats[1] > 0.0f;
    EXPECT_GT(m.m_fBoxWidth, 0.0f);
    return upward && origins.size() == 1u && std::fabs(origins[0].x - (x - m.m_fDescent)) < 1e-4 &&
           std::fabs(origins[0].y + m.m_fBoxWidth / 2.0) < 1e-4;
  };
  {
    QmKRiDimensionCV5LinearDistance dim;
    Place(dim);
    dim.m_uiTextPlacement = 1;
    dim.SetSymbolSize(text);
    dim.m_pValue = MeasuredValue(u"12", parameters);
    dim.m_pValue->m_aBlocks[QmKRiDimValueCV5::kValue]->SetTextAngle(90.0f);
    EXPECT_FLOAT_EQ(dim.m_pValue->GetMaxSizeValue(), 90.0f);
    dim.m_ucNeedsLayout = 0;
    const auto drawn = dimension_fixtures::DrawItem(dim, parameters);
    QmMarkupTessData& tess = drawn->tess;
    const QmRichTextMetrics& m = dim.m_pValue->m_aBlockMetrics[QmKRiDimValueCV5::kValue];
    EXPECT_TRUE(upright(tess, 5.0 + m.m_fDescent, m));
  }
  {
    QmKRiCADDimensionLinearDistance dim;
    Place(dim);
    dim.SetSymbolSize(text);
    dim.m_pValue = new QmKRiDimValue(1.0, Text(u"12"), -1, 0, 0.0, 0.0, 0, 0, QmStringWithFont(), QmStringWithFont(),
                                     QmStringWithFont(), QmStringWithFont(), QmStringWithFont(), QmStringWithFont(), 0);
    float th = 0.0f, vh = 0.0f;
    dim.m_pValue->MeasureText(parameters, 32, th, vh, nullptr);
    dim.m_pValue->m_aBlocks[QmKRiDimValue::kValue]->SetTextAngle(90.0f);
    dim.m_ucNeedsLayout = 0;
    const auto drawn = dimension_fixtures::DrawItem(dim, parameters);
    QmMarkupTessData& tess = drawn->tess;
    EXPECT_TRUE(upright(tess, 5.0, dim.m_pValue->m_aBlockMetrics[QmKRiDimValue::kValue]));
  }
}

}  // namespace

namespace {

// A drawing per part: the first holds the first extension line, the
// dimension line and its arrows, the second the second extension line;
// nothing of them stays in the given drawing.
template <class Dimension>
void CheckPartDrawings() {
  QmMarkupTessParam parameters;
  parameters.m_bPerLeader = true;
  Dimension dim;
  dimension_fixtures::SetTwoFeetDistance(dim);
  const auto drawn = dimension_fixtures::DrawItem(dim, parameters);
  QmMarkupTessData& tess = drawn->tess;
  EXPECT_TRUE(markup_probe::Read(tess).polylines.empty());
  ASSERT_EQ(parameters.m_aLeaderDrawings.size(), 2u);
  const auto first = markup_probe::Read(*parameters.m_aLeaderDrawings[0]);
  const auto second = markup_probe::Read(*parameters.m_aLeaderDrawings[1]);
  ASSERT_GE(first.polylines.size(), 2u);
  EXPECT_TRUE(Near(first.polylines[0][1], 0.0, 4.0));
  EXPECT_NEAR(first.polylines.back()[0][1], 3.0, 1e-6);  // the dimension line
  ASSERT_EQ(second.polylines.size(), 1u);
  EXPECT_TRUE(Near(second.polylines[0][1], 10.0, 4.0));
}

TEST_F(QmKRiDimensionFamilies, ADrawingPerPart) {
  CheckPartDrawings<QmKRiCADDimensionLinearDistance>();
  CheckPartDrawings<QmKRiDimensionCV5LinearDistance>();
}

}  // namespace

namespace {

// On a line from (0, 0) to (10, 0) of a markup anchored at the middle row,
// the value "12" (w by 3) centred at (5, 0) leaves its box out of the
// line: two pieces, to x 5 - w/2 and from x 5 + w/2.
TEST_F(QmKRiDimensionCV5, LineLeavesOutTheValueBox) {
  QmMarkupTessParam parameters = TextParameters(3.0f);
  QmKRiDimensionCV5LinearDistance dim;
  Place(dim);
  dim.AddDimensionLinePoint(QmgVector2d{0.0, 0.0}, -1, 0);
  dim.AddDimensionLinePoint(QmgVector2d{10.0, 0.0}, -1, 1);
  const double text[2] = {5.0, 0.0};
  dim.SetSymbolSize(text);
  QmCstPtr<QmMarkupDimension> markup(new QmMarkupDimension);
  markup->m_uiOptionValue = 11;
  dim.m_pSourceMarkup = markup.Get();
  dim.m_pValue = MeasuredValue(u"12", parameters);
  const double w = dim.m_pValue->m_aBlockMetrics[QmKRiDimValueCV5::kValue].m_fBoxWidth;
  ASSERT_GT(w, 0.0);
  dim.m_ucNeedsLayout = 0;
  const auto drawn = dimension_fixtures::DrawItem(dim, parameters);
  QmMarkupTessData& tess = drawn->tess;
  const auto lines = Segments(tess);
  EXPECT_TRUE(HasSegment(lines, 0.0, 0.0, 5.0 - w / 2.0, 0.0));
  EXPECT_TRUE(HasSegment(lines, 5.0 + w / 2.0, 0.0, 10.0, 0.0));
  EXPECT_FALSE(HasSegment(lines, 0.0, 0.0, 10.0, 0.0));
}

}  // namespace

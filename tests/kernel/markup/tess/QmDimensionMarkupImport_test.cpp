// Dimension markups filled into dimension items of both families and drawn
// through the markup tessellation: the geometry of linear, radius and angle
// dimensions worked by hand, the shared layout steps, and invariants over
// many kinds, types and placements.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../ItemTextTest.h"
#include "../MarkupDrawingProbe.h"
#include "markup/QmDimExtentionLine.h"
#include "markup/QmDimFunnel.h"
#include "markup/QmDimLine.h"
#include "markup/QmDimLineSymbol.h"
#include "markup/QmDimValue.h"
#include "markup/QmDimValueFormat.h"
#include "markup/QmKRiCADDimension.h"
#include "markup/QmKRiDimensionCV5.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmSimpleToleranceFormat.h"
#include "markup/tess/QmDimensionMarkupImport.h"
#include "markup/tess/QmValueFormatting.h"
#include "markup/tess/QmValueText.h"
#include "markup/tess/QmKRiDimLayoutData.h"
#include "markup/tess/QmMarkupTessellator.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmCurve.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

using markup_probe::Near;
constexpr double kPi = 3.14159265358979323846;

class DimensionMarkupImport : public ItemTextTest {};

// A point of the plane parallel to XY at the height z.
QmMarkupPosition2d* InPlane(double x, double y, double z = 0.0) {
  QmgCountedPtr<QmgSurface> plane;
  QmgAxis2Placement axes;
  axes.m_origin = QmgVector3d(0.0, 0.0, z);
  QmgPlane::Create(axes, &plane);
  auto* p = new QmMarkupPosition2d;
  p->m_pPlane = plane;
  p->m_adPoint[0] = x;
  p->m_adPoint[1] = y;
  return p;
}

QmMarkupLeader* Leader(std::initializer_list<std::pair<double, double>> points, double z = 0.0) {
  auto* leader = new QmMarkupLeader;
  for (const auto& [x, y] : points) leader->m_aPositions.Append(InPlane(x, y, z));
  return leader;
}

QmDimValueFormat* Format(const char* name) {
  auto* format = new QmDimValueFormat;
  format->SetFromName(QmString(name));
  return format;
}

QmDimLineSymbol* FilledArrow() {
  auto* s = new QmDimLineSymbol;
  s->m_uiKind = 2;  // a filled head
  s->m_fSize = 2.0f;
  s->m_fAngle = 30.0f;
  return s;
}

// A dimension markup of the type at (x, y) of the XY plane, its value
// 'value' shown with one decimal, its line part carrying two filled
// arrows; the leaders are added by the caller.
QmMarkupDimension* Dimension(uint32_t type, double x, double y, double value) {
  auto* d = new QmMarkupDimension;
  d->m_uiDimensionType = type;
  d->m_dDimensionReal = value;
  d->m_pPosition = InPlane(x, y);
  auto* line = new QmDimLine;
  line->m_pFirstSymbol = FilledArrow();
  line->m_pSecondSymbol = FilledArrow();
  d->m_pLine = line;
  auto* v = new QmDimValue;
  v->m_iValueCode = 0;
  v->m_dValue = 0.1;
  v->m_pValueFormat = Format("ANS.DIMM");
  d->m_pMainValue.Adopt(v);
  return d;
}

QmMarkupDimension* Cv5(QmMarkupDimension* d) {
  d->SetBehaviourBit13();
  return d;
}

// Two feet and the two ends of their extension lines: each leader runs
// from its dimension-line end to its foot.
QmMarkupDimension* Linear(QmMarkupDimension* d, double x1, double x2, double height) {
  d->m_aLeaders.Append(Leader({{x1, height}, {x1, 0.0}}));
  d->m_aLeaders.Append(Leader({{x2, height}, {x2, 0.0}}));
  return d;
}

struct Drawn {
  int32_t status = -1;
  QmCstPtr<QmKRiLink> item;
  QmCstPtr<QmMarkupTessData> tess;
};

Drawn Draw(QmMarkup* made, const QmMarkupTessParam& parameters) {
  Drawn out;
  QmCstPtr<QmMarkup> markup(made);
  out.status = TessellateMarkup(markup, parameters, out.tess, out.item);
  return out;
}

// The last polyline of a drawing whose points all lie on y = level.
const markup_probe::Line* LineAt(const markup_probe::Drawing& d, double level) {
  const markup_probe::Line* found = nullptr;
  for (const auto& l : d.polylines) {
    bool on = l.size() >= 2;
    for (const auto& p : l) on = on && std::fabs(p[1] - level) < 1e-5;
    if (on) found = &l;
  }
  return found;
}

bool DrawnNear(const markup_probe::Drawing& d, double x, double y, double tol = 1e-4) {
  for (const auto* group : {&d.polylines, &d.polygons})
    for (const auto& l : *group)
      for (const auto& p : l)
        if (Near(p, x, y, 0.0, tol)) return true;
  return false;
}

// ---- hand-worked dimensions -----------------------------------------------------------

// Feet at x = 0 and 10 with extension lines up to y = 4: the extension
// lines from the feet, the dimension line at y = 4 cut back by the arrows,
// both arrow tips on its ends, the value "10.0" at the markup's position.
// Given right to left, the ends are swapped: the same line, reversed.
TEST_F(DimensionMarkupImport, ALinearDimensionBetweenTwoFeet) {
  const QmMarkupTessParam parameters = TextParameters(2.0f);
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "given right to left" : "given left to right");
    Drawn r = Draw(Linear(Dimension(0, 5.0, 6.0, 10.0), reversed ? 10.0 : 0.0, reversed ? 0.0 : 10.0, 4.0),
                   parameters);
    ASSERT_EQ(r.status, 0);
    auto* dim = dynamic_cast<QmKRiCADDimensionLinearDistance*>(r.item.Get());
    ASSERT_NE(dim, nullptr);
    ASSERT_EQ(dim->m_aDimensionLinePoints.GetCount(), 2u);
    EXPECT_EQ(dim->m_aDimensionLinePoints[0], (QmgVector2d{0.0, 4.0}));
    EXPECT_EQ(dim->m_aDimensionLinePoints[1], (QmgVector2d{10.0, 4.0}));
    EXPECT_EQ(dim->m_bReversed, reversed ? 1 : 0);
    EXPECT_DOUBLE_EQ(dim->m_adSymbolSize[0], 5.0);
    EXPECT_DOUBLE_EQ(dim->m_adSymbolSize[1], 6.0);
    ASSERT_TRUE(dim->m_pValue);
    EXPECT_EQ(std::u16string(dim->m_pValue->m_sValueText.GetText()), u"10.0");
    EXPECT_EQ(dim->m_uiTextPlacement, 0u);

    const auto d = markup_probe::Read(*r.tess);
    ASSERT_TRUE(d.walked);
    EXPECT_TRUE(markup_probe::AllFinite(*r.tess));
    const markup_probe::Line* line = LineAt(d, 4.0);
    ASSERT_NE(line, nullptr);
    const double lo = std::min(line->front()[0], line->back()[0]), hi = std::max(line->front()[0], line->back()[0]);
    EXPECT_GT(lo, 0.5);
    EXPECT_NEAR(lo, 10.0 - hi, 1e-5);  // cut back alike at both arrows
    EXPECT_TRUE(DrawnNear(d, 0.0, 4.0));
    EXPECT_TRUE(DrawnNear(d, 10.0, 4.0));
    // The extension lines stand on the feet.
    EXPECT_TRUE(DrawnNear(d, 0.0, 0.0));
    EXPECT_TRUE(DrawnNear(d, 10.0, 0.0));
    EXPECT_GE(d.texts, 1);
  }
}

// A radius of 5 from the centre (0, 0) to (5, 0): the first leader gives
// the centre, the second the point on the circle; the line runs from the
// centre to the circle with its arrow there. In the second family a radius
// mode of 2 draws only a short line before the circle: min(R/10, 10) long.
TEST_F(DimensionMarkupImport, ARadiusFromItsCentreToTheCircle) {
  const QmMarkupTessParam parameters = TextParameters(1.0f);
  {
    QmMarkupDimension* m = Dimension(5, 2.5, 1.0, 5.0);
    m->m_pLine->m_pFirstSymbol.Reset();
    m->m_aLeaders.Append(Leader({{0.0, 0.0}}));
    m->m_aLeaders.Append(Leader({{5.0, 0.0}}));
    Drawn r = Draw(m, parameters);
    ASSERT_EQ(r.status, 0);
    auto* dim = dynamic_cast<QmKRiCADDimensionLinearRadius*>(r.item.Get());
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->m_sCenter, (QmgVector2d{0.0, 0.0}));
    ASSERT_EQ(dim->m_aDimensionLinePoints.GetCount(), 2u);
    EXPECT_EQ(dim->m_aDimensionLinePoints[0], (QmgVector2d{0.0, 0.0}));
    EXPECT_EQ(dim->m_aDimensionLinePoints[1], (QmgVector2d{5.0, 0.0}));
    EXPECT_EQ(dim->m_pArrow1.Get(), nullptr);
    ASSERT_NE(dim->m_pArrow2.Get(), nullptr);
    const auto d = markup_probe::Read(*r.tess);
    const markup_probe::Line* line = LineAt(d, 0.0);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(Near(line->front(), 0.0, 0.0));
    EXPECT_LT(line->back()[0], 5.0);
    EXPECT_TRUE(DrawnNear(d, 5.0, 0.0));  // the arrow's tip on the circle
  }
  for (const double radius : {50.0, 200.0}) {
    SCOPED_TRACE(radius);
    QmMarkupDimension* m = Cv5(Dimension(5, radius / 2.0, 1.0, radius));
    m->m_pLine->m_uiKind = 2;
    m->m_aLeaders.Append(Leader({{0.0, 0.0}}));
    m->m_aLeaders.Append(Leader({{radius, 0.0}}));
    Drawn r = Draw(m, parameters);
    ASSERT_EQ(r.status, 0);
    auto* dim = dynamic_cast<QmKRiDimensionCV5LinearRadius*>(r.item.Get());
    ASSERT_NE(dim, nullptr);
    ASSERT_EQ(dim->m_aDimensionLinePoints.GetCount(), 2u);
    const double shortLine = std::min(radius * 0.1, 10.0);
    EXPECT_NEAR(dim->m_aDimensionLinePoints[0].m_dX, radius - shortLine, 1e-9);
    EXPECT_EQ(dim->m_aDimensionLinePoints[1], (QmgVector2d{radius, 0.0}));
    EXPECT_EQ(dim->m_sCenter, (QmgVector2d{0.0, 0.0}));
  }
}

// An angle of 90 degrees at the origin between the rays to (10, 0) and
// (0, 10), measured on the circle of radius 10: extension lines from the
// feet at distance 2 out to the arc's ends, the arc drawn at radius 10
// between them, the value at the markup's position.
TEST_F(DimensionMarkupImport, AnAngleBetweenTwoRays) {
  const QmMarkupTessParam parameters = TextParameters(1.0f);
  QmMarkupDimension* m = Dimension(4, 8.0, 8.0, 90.0);
  m->m_aLeaders.Append(Leader({{0.0, 0.0}}));
  m->m_aLeaders.Append(Leader({{2.0, 0.0}, {10.0, 0.0}}));
  m->m_aLeaders.Append(Leader({{0.0, 2.0}, {0.0, 10.0}}));
  Drawn r = Draw(m, parameters);
  ASSERT_EQ(r.status, 0);
  auto* dim = dynamic_cast<QmKRiCADDimensionAngle*>(r.item.Get());
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->m_sCenter, (QmgVector2d{0.0, 0.0}));
  ASSERT_EQ(dim->m_aDimensionLinePoints.GetCount(), 2u);
  EXPECT_EQ(dim->m_aDimensionLinePoints[0], (QmgVector2d{10.0, 0.0}));
  EXPECT_EQ(dim->m_aDimensionLinePoints[1], (QmgVector2d{0.0, 10.0}));
  EXPECT_EQ(dim->m_bArcEndPointSet, 0);
  EXPECT_DOUBLE_EQ(dim->m_adSymbolSize[0], 8.0);
  EXPECT_EQ(std::u16string(dim->m_pValue->m_sValueText.GetText()), u"90.0");
  const auto d = markup_probe::Read(*r.tess);
  ASSERT_TRUE(d.walked);
  EXPECT_TRUE(DrawnNear(d, 2.0, 0.0));
  EXPECT_TRUE(DrawnNear(d, 0.0, 2.0));
  // The arc: the longest polyline, every point at radius 10, reaching from
  // near the first ray to near the second.
  const markup_probe::Line* arc = nullptr;
  for (const auto& l : d.polylines)
    if (arc == nullptr || l.size() > arc->size()) arc = &l;
  ASSERT_NE(arc, nullptr);
  ASSERT_GE(arc->size(), 3u);
  double lo = 360.0, hi = 0.0;
  for (const auto& p : *arc) {
    EXPECT_NEAR(std::hypot(p[0], p[1]), 10.0, 1e-4);
    const double a = std::atan2(p[1], p[0]) * 180.0 / kPi;
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
  EXPECT_LT(lo, 20.0);
  EXPECT_GT(hi, 70.0);
  EXPECT_TRUE(DrawnNear(d, 10.0, 0.0));  // arrow tips on the arc's ends
  EXPECT_TRUE(DrawnNear(d, 0.0, 10.0));
}

// Drawn a drawing per part, a dimension hands each leader the drawing of
// its extension line; an angle's first leader, its centre, gets none, the
// rays' leaders their extension lines.
TEST_F(DimensionMarkupImport, EachLeaderTakesTheDrawingOfItsExtensionLine) {
  QmMarkupTessParam parameters = TextParameters(1.0f);
  parameters.m_bPerLeader = true;
  {
    QmMarkupDimension* m = Dimension(4, 8.0, 8.0, 90.0);
    m->m_aLeaders.Append(Leader({{0.0, 0.0}}));
    m->m_aLeaders.Append(Leader({{2.0, 0.0}, {10.0, 0.0}}));
    m->m_aLeaders.Append(Leader({{0.0, 2.0}, {0.0, 10.0}}));
    QmCstPtr<QmMarkup> held(m);
    QmCstPtr<QmMarkupTessData> tess;
    ASSERT_EQ(TessellateMarkup(held, parameters, tess), 0);
    EXPECT_FALSE(m->m_aLeaders.GetAt(0)->m_pTessellation);
    ASSERT_TRUE(m->m_aLeaders.GetAt(1)->m_pTessellation);
    ASSERT_TRUE(m->m_aLeaders.GetAt(2)->m_pTessellation);
    EXPECT_TRUE(DrawnNear(markup_probe::Read(*m->m_aLeaders.GetAt(1)->m_pTessellation), 2.0, 0.0));
    EXPECT_TRUE(DrawnNear(markup_probe::Read(*m->m_aLeaders.GetAt(2)->m_pTessellation), 0.0, 2.0));
  }
  {
    QmMarkupDimension* m = Linear(Dimension(0, 5.0, 6.0, 10.0), 0.0, 10.0, 4.0);
    QmCstPtr<QmMarkup> held(m);
    QmCstPtr<QmMarkupTessData> tess;
    ASSERT_EQ(TessellateMarkup(held, parameters, tess), 0);
    ASSERT_TRUE(m->m_aLeaders.GetAt(0)->m_pTessellation);
    ASSERT_TRUE(m->m_aLeaders.GetAt(1)->m_pTessellation);
    EXPECT_TRUE(DrawnNear(markup_probe::Read(*m->m_aLeaders.GetAt(0)->m_pTessellation), 0.0, 0.0));
    EXPECT_TRUE(DrawnNear(markup_probe::Read(*m->m_aLeaders.GetAt(1)->m_pTessellation), 10.0, 0.0));
  }
}

// ---- values --------------------------------------------------------------------------

std::u16string Str(const QmString& s) { return s.GetText() != nullptr ? std::u16string(s.GetText()) : u""; }

// The value texts a markup's value parts give, in both families: the number
// at the precision of the part (a text value's number with its comma read
// as a point), the markup's prefix before it and its suffix before the
// after text; a dual value only under a dual mode; the second family's
// extra text from the sub-value.
TEST_F(DimensionMarkupImport, ValueTextsFromTheValueParts) {
  const QmMarkupTessParam parameters = TextParameters(1.0f);
  struct Case {
    const char* name;
    int32_t code;
    const char16_t* text;
    double precision;
    const char16_t* expected;
  };
  const Case cases[] = {{"number", 0, u"", 0.1, u"R12.5"},
                        {"more decimals", 0, u"", 0.001, u"R12.500"},
                        {"text with a comma", 1, u"7,25", 0.01, u"R7.25"},
                        {"text as it stands", 2, u"ABC", 0.1, u"RABC"}};
  for (const bool cv5 : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (cv5 ? " second family" : ""));
      QmMarkupDimension* m = Linear(Dimension(0, 5.0, 6.0, 12.5), 0.0, 10.0, 4.0);
      if (cv5) Cv5(m);
      m->m_sPrefix = QmString(u"R");
      m->m_sSuffix = QmString(u"mm");
      QmDimValue& v = *m->m_pMainValue.Get();
      v.m_iValueCode = c.code;
      v.m_sMainText = QmStringWithFont(QmString(c.text), QmString(u""));
      v.m_dValue = c.precision;
      v.m_pValueFormat = Format("ANS.DIMM");
      v.m_asTexts[1] = QmStringWithFont(QmString(u" max"), QmString(u""));
      auto* dual = new QmDimValue;
      dual->m_dValue = 0.1;
      m->m_pDualValue.Adopt(dual);
      auto* sub = new QmDimValue;
      sub->m_iValueCode = 2;
      sub->m_sMainText = QmStringWithFont(QmString(u"4"), QmString(u""));
      v.m_pNestedValue.Adopt(sub);
      Drawn r = Draw(m, parameters);
      ASSERT_EQ(r.status, 0);
      if (cv5) {
        auto* dim = dynamic_cast<QmKRiDimensionCV5*>(r.item.Get());
        ASSERT_NE(dim, nullptr);
        ASSERT_TRUE(dim->m_pValue);
        EXPECT_EQ(Str(dim->m_pValue->m_sValueText), c.expected);
        EXPECT_EQ(Str(dim->m_pValue->m_sAfterText), u"mm max");
        EXPECT_EQ(Str(dim->m_pValue->m_sExtraText), u"x4");
        EXPECT_EQ(Str(dim->m_sText), c.expected);
        EXPECT_FALSE(dim->m_pDualValue);
      } else {
        auto* dim = dynamic_cast<QmKRiCADDimension*>(r.item.Get());
        ASSERT_NE(dim, nullptr);
        ASSERT_TRUE(dim->m_pValue);
        EXPECT_EQ(Str(dim->m_pValue->m_sValueText), c.expected);
        EXPECT_EQ(Str(dim->m_pValue->m_sAfterText), u"mm max");
        EXPECT_EQ(Str(dim->m_sText), c.expected);
        EXPECT_FALSE(dim->m_pDualValue);
      }
    }
  }
  // Under a dual mode the dual part gives the dual value, without prefix.
  QmMarkupDimension* m = Linear(Dimension(0, 5.0, 6.0, 12.5), 0.0, 10.0, 4.0);
  m->m_sPrefix = QmString(u"R");
  m->m_uiCodeD = 1;
  auto* dual = new QmDimValue;
  dual->m_dValue = 0.01;
  m->m_pDualValue.Adopt(dual);
  Drawn r = Draw(m, parameters);
  ASSERT_EQ(r.status, 0);
  auto* dim = dynamic_cast<QmKRiCADDimension*>(r.item.Get());
  ASSERT_TRUE(dim != nullptr && dim->m_pDualValue);
  EXPECT_EQ(Str(dim->m_pDualValue->m_sValueText), u"12.50");
  EXPECT_EQ(dim->m_uiDualValueMode, 1u);
  EXPECT_GE(markup_probe::Read(*r.tess).texts, 2);
}

// A foreshortened radius from the centre (0, 0) to (30, 0) with a jog of 45
// degrees at ratio 1: the line starts 5 to the left of the centre's ray at
// S = (0, 5); with L = |P - S| and s = L/2 the knees stand at S + (L - s)u
// and P - su, each moved on by h = (g/2)/tan 45 (g their distance); the
// value at the middle of the last piece before the move. A jog angle of 0
// gives no line.
TEST_F(DimensionMarkupImport, AForeshortenedRadiusBreaksItsLine) {
  const QmMarkupTessParam parameters = TextParameters(1.0f);
  const auto make = [](double alpha) {
    QmMarkupDimension* m = Dimension(5, 1.0, 1.0, 30.0);
    m->m_pLine->m_pFlagRecord = std::make_unique<QmDimLine::FlagRecord>();
    m->m_pLine->m_pFlagRecord->m_dValue = alpha;
    m->m_pLine->m_pFlagRecord->m_fValue = 1.0f;
    m->m_aLeaders.Append(Leader({{0.0, 0.0}}));
    m->m_aLeaders.Append(Leader({{30.0, 0.0}}));
    return m;
  };
  Drawn r = Draw(make(45.0), parameters);
  ASSERT_EQ(r.status, 0);
  auto* dim = dynamic_cast<QmKRiCADDimensionForeshortened*>(r.item.Get());
  ASSERT_NE(dim, nullptr);
  const double l = std::hypot(30.0, 5.0), s = l / 2.0;
  const double g = std::hypot(30.0 - s - (l - s), 5.0), h = g / 2.0;
  ASSERT_EQ(dim->m_aDimensionLinePoints.GetCount(), 4u);
  const QmgVector2d expected[4] = {{0.0, 5.0}, {l - s + h, 5.0}, {30.0 - s - h, 0.0}, {30.0, 0.0}};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(dim->m_aDimensionLinePoints[i].m_dX, expected[i].m_dX, 1e-9) << i;
    EXPECT_NEAR(dim->m_aDimensionLinePoints[i].m_dY, expected[i].m_dY, 1e-9) << i;
  }
  // The first family puts the value at the markup's position.
  EXPECT_DOUBLE_EQ(dim->m_adSymbolSize[0], 1.0);
  EXPECT_TRUE(markup_probe::AllFinite(*r.tess));

  QmKRiCADDimensionForeshortened flat;
  QmCstPtr<QmMarkup> zero(make(0.0));
  double angle = 0.0;
  EXPECT_EQ(QmDimensionMarkupImport::InitFromMarkup(flat, zero, parameters, angle), -1);
  EXPECT_EQ(flat.m_aDimensionLinePoints.GetCount(), 0u);
  // The second family places it at the middle of the last piece.
  Drawn cv5 = Draw(Cv5(make(45.0)), parameters);
  ASSERT_EQ(cv5.status, 0);
  auto* second = dynamic_cast<QmKRiDimensionCV5Foreshortened*>(cv5.item.Get());
  ASSERT_NE(second, nullptr);
  EXPECT_NEAR(second->m_adSymbolSize[0], (30.0 - s + 30.0) / 2.0, 1e-9);
  EXPECT_NEAR(second->m_adSymbolSize[1], 0.0, 1e-12);
}

// A curvilinear length (type 3) along the quarter circle of radius 10
// about the origin, from (10, 0) to (0, 10), its line part holding the
// curve item. Its dimension line runs from the curve's start to its end
// with a unit stub along the tangent after the start and before the end:
// (10, 0), (10, 1), (1, 10), (0, 10). The value stands on the curve at
// the middle of its length moved by the text shift s, at the angle
// pi/4 + s/10, turned with the tangent there. Placed on a leader
// (placement 1, leader length 3), the leader runs from the curve's end
// along its tangent (-1, 0) to (-3, 10), where the second family puts the
// value (the first puts it at the markup's position) with its text
// direction turned to pi and right-aligned. The line drawn is the curve.
TEST_F(DimensionMarkupImport, ACurvilinearDimensionAlongItsCurve) {
  const QmMarkupTessParam parameters = TextParameters(1.0f);
  const auto make = [](bool cv5, double shift, uint32_t placement) {
    QmMarkupDimension* m = Dimension(3, 3.0, 3.0, 15.708);
    if (cv5) Cv5(m);
    m->m_adVector[0] = shift;
    m->m_aLeaders.Append(Leader({{10.0, 0.0}, {12.0, 0.0}}));
    m->m_aLeaders.Append(Leader({{0.0, 10.0}, {0.0, 12.0}}));
    QmgCountedPtr<QmgCurve> arc;
    EXPECT_EQ(QmKGeomCreateArcCurve(QmgAxis2Placement(), 10.0, 0.0, kPi / 2.0, 3, &arc), 0u);
    QmCurve* holder = nullptr;
    EXPECT_EQ(QmCurve::Create(arc.Get(), nullptr, nullptr, holder), 0u);
    m->m_pLine->m_pCurve = holder;
    m->m_pLine->m_uiLineValue = placement;
    if (placement == 2) m->m_pLine->m_dLineReal = 90.0;  // the leader's turn off the tangent
    if (placement == 1) {
      m->m_pLine->m_pValueRecord = std::make_unique<QmDimLine::ValueRecord>();
      m->m_pLine->m_pValueRecord->m_uiCode = 6;  // the text along the line
      m->m_pLine->m_pValueRecord->m_dSecond = 3.0;
    }
    return m;
  };
  for (const bool cv5 : {false, true}) {
    for (const double shift : {0.0, 2.5}) {
      SCOPED_TRACE(std::string(cv5 ? "second family" : "first family") + ", shift " + std::to_string(shift));
      Drawn r = Draw(make(cv5, shift, 0), parameters);
      ASSERT_EQ(r.status, 0);
      auto* dim = dynamic_cast<QmDimensionLineParts*>(r.item.Get());
      ASSERT_NE(dim, nullptr);
      EXPECT_TRUE(cv5 ? dynamic_cast<QmKRiDimensionCV5LinearCurvilinear*>(r.item.Get()) != nullptr
                      : dynamic_cast<QmKRiCADDimensionLinearCurvilinear*>(r.item.Get()) != nullptr);
      ASSERT_EQ(dim->m_aDimensionLinePoints.GetCount(), 4u);
      const QmgVector2d expected[4] = {{10.0, 0.0}, {10.0, 1.0}, {1.0, 10.0}, {0.0, 10.0}};
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(dim->m_aDimensionLinePoints[i].m_dX, expected[i].m_dX, 1e-7) << i;
        EXPECT_NEAR(dim->m_aDimensionLinePoints[i].m_dY, expected[i].m_dY, 1e-7) << i;
      }
      const double theta = kPi / 4.0 + shift / 10.0;
      EXPECT_NEAR(dim->m_adSymbolSize[0], 10.0 * std::cos(theta), 1e-6);
      EXPECT_NEAR(dim->m_adSymbolSize[1], 10.0 * std::sin(theta), 1e-6);
      EXPECT_NEAR(r.item->GetAngle(), (theta + kPi / 2.0) * 180.0 / kPi, 1e-4);
      ASSERT_NE(dim->m_pExtensionLine1.Get(), nullptr);
      ASSERT_NE(dim->m_pExtensionLine2.Get(), nullptr);

      const auto d = markup_probe::Read(*r.tess);
      ASSERT_TRUE(d.walked);
      EXPECT_TRUE(markup_probe::AllFinite(*r.tess));
      const markup_probe::Line* curve = nullptr;
      for (const auto& l : d.polylines) {
        bool on = l.size() >= 3;
        for (const auto& q : l) on = on && std::fabs(std::hypot(q[0], q[1]) - 10.0) < 1e-4 && std::fabs(q[2]) < 1e-9;
        if (on) curve = &l;
      }
      ASSERT_NE(curve, nullptr);
      EXPECT_TRUE(Near(curve->front(), 10.0, 0.0, 0.0, 1e-4));
      EXPECT_TRUE(Near(curve->back(), 0.0, 10.0, 0.0, 1e-4));
      // No straight line is drawn between the ends.
      EXPECT_FALSE(DrawnNear(d, 5.0, 5.0, 1e-3));
    }
    SCOPED_TRACE(cv5 ? "second family, on a leader" : "first family, on a leader");
    Drawn r = Draw(make(cv5, 0.0, 1), parameters);
    ASSERT_EQ(r.status, 0);
    auto* dim = dynamic_cast<QmDimensionLineParts*>(r.item.Get());
    ASSERT_NE(dim, nullptr);
    ASSERT_EQ(dim->m_aLeaderPoints.GetCount(), 2u);
    EXPECT_NEAR(dim->m_aLeaderPoints[0].m_dX, 0.0, 1e-7);
    EXPECT_NEAR(dim->m_aLeaderPoints[0].m_dY, 10.0, 1e-7);
    EXPECT_NEAR(dim->m_aLeaderPoints[1].m_dX, -3.0, 1e-7);
    EXPECT_NEAR(dim->m_aLeaderPoints[1].m_dY, 10.0, 1e-7);
    EXPECT_NEAR(dim->m_adSymbolSize[0], cv5 ? -3.0 : 3.0, 1e-7);
    EXPECT_NEAR(dim->m_adSymbolSize[1], cv5 ? 10.0 : 3.0, 1e-7);
    EXPECT_EQ(dim->m_bTextDirectionSet, 1);
    EXPECT_NEAR(dim->m_fTextDirection, kPi, 1e-6);
    EXPECT_EQ(dim->m_ucTextAlignment, 2);
    EXPECT_NEAR(r.item->GetAngle(), 180.0, 1e-4);

    // Without a leader length the leader is 10 long, a unit factor of 0
    // taken as 1: it ends at (-10, 10).
    QmMarkupTessParam zeroUnit = parameters;
    zeroUnit.m_dUnitFactor = 0.0;
    QmMarkupDimension* unset = make(cv5, 0.0, 1);
    unset->m_pLine->m_pValueRecord->m_dSecond = 0.0;
    Drawn plain = Draw(unset, zeroUnit);
    ASSERT_EQ(plain.status, 0);
    dim = dynamic_cast<QmDimensionLineParts*>(plain.item.Get());
    ASSERT_NE(dim, nullptr);
    ASSERT_EQ(dim->m_aLeaderPoints.GetCount(), 2u);
    EXPECT_NEAR(dim->m_aLeaderPoints[1].m_dX, -10.0, 1e-7);
    EXPECT_NEAR(dim->m_aLeaderPoints[1].m_dY, 10.0, 1e-7);
    EXPECT_TRUE(markup_probe::AllFinite(*plain.tess));

    // Displaced (placement 2) with the text shift 2.5: the leader leaves the
    // value's point on the curve, at the angle theta = pi/4 + 0.25, along
    // the tangent (theta + pi/2) turned by the line's quarter turn. The
    // first family keeps its ends (bottom to top) and turns towards the
    // centre, 10 long (no leader length): the text turns to theta + pi. The
    // second orders its ends left to right, which swaps them and turns the
    // offset to 3pi/2: the leader points away from the centre, as long as
    // the shift, and the text turns to theta + 2pi.
    SCOPED_TRACE("displaced");
    Drawn shifted = Draw(make(cv5, 2.5, 2), parameters);
    ASSERT_EQ(shifted.status, 0);
    dim = dynamic_cast<QmDimensionLineParts*>(shifted.item.Get());
    ASSERT_NE(dim, nullptr);
    const double theta = kPi / 4.0 + 0.25;
    const double reach = cv5 ? 12.5 : 0.0;
    ASSERT_EQ(dim->m_aLeaderPoints.GetCount(), 2u);
    EXPECT_NEAR(dim->m_aLeaderPoints[0].m_dX, 10.0 * std::cos(theta), 1e-6);
    EXPECT_NEAR(dim->m_aLeaderPoints[0].m_dY, 10.0 * std::sin(theta), 1e-6);
    EXPECT_NEAR(dim->m_aLeaderPoints[1].m_dX, reach * std::cos(theta), 1e-6);
    EXPECT_NEAR(dim->m_aLeaderPoints[1].m_dY, reach * std::sin(theta), 1e-6);
    EXPECT_NEAR(dim->m_adSymbolSize[0], cv5 ? reach * std::cos(theta) : 3.0, 1e-6);
    EXPECT_NEAR(dim->m_adSymbolSize[1], cv5 ? reach * std::sin(theta) : 3.0, 1e-6);
    EXPECT_NEAR(dim->m_fTextDirection, theta + (cv5 ? 2.0 : 1.0) * kPi, 1e-6);
  }
}

// A curvilinear dimension placed in the plane z = 5 along the quarter
// circle of radius 10 about the origin of the XY plane: its extension
// lines are drawn in its plane, its curve where it is, at z = 0.
TEST_F(DimensionMarkupImport, ACurvilinearCurveIsDrawnWhereItIs) {
  const QmMarkupTessParam parameters = TextParameters(1.0f);
  for (const bool cv5 : {false, true}) {
    SCOPED_TRACE(cv5 ? "second family" : "first family");
    QmMarkupDimension* m = Dimension(3, 3.0, 3.0, 15.708);
    if (cv5) Cv5(m);
    m->m_pPosition = InPlane(3.0, 3.0, 5.0);
    m->m_aLeaders.Append(Leader({{10.0, 0.0}, {12.0, 0.0}}, 5.0));
    m->m_aLeaders.Append(Leader({{0.0, 10.0}, {0.0, 12.0}}, 5.0));
    QmgCountedPtr<QmgCurve> arc;
    ASSERT_EQ(QmKGeomCreateArcCurve(QmgAxis2Placement(), 10.0, 0.0, kPi / 2.0, 3, &arc), 0u);
    QmCurve* holder = nullptr;
    ASSERT_EQ(QmCurve::Create(arc.Get(), nullptr, nullptr, holder), 0u);
    m->m_pLine->m_pCurve = holder;
    Drawn r = Draw(m, parameters);
    ASSERT_EQ(r.status, 0);
    const auto d = markup_probe::Read(*r.tess);
    bool curve = false, extension = false;
    for (const auto& l : d.polylines) {
      bool onCurve = l.size() >= 3, inPlane = !l.empty();
      for (const auto& q : l) {
        onCurve = onCurve && std::fabs(std::hypot(q[0], q[1]) - 10.0) < 1e-4 && std::fabs(q[2]) < 1e-9;
        inPlane = inPlane && std::fabs(q[2] - 5.0) < 1e-9;
      }
      curve = curve || onCurve;
      extension = extension || (inPlane && Near(l.front(), 12.0, 0.0, 5.0, 1e-6));
    }
    EXPECT_TRUE(curve);
    EXPECT_TRUE(extension);
  }
}

// A curvilinear dimension falls back to the linear layout without a curve
// and fails without the curve of its holder.
TEST_F(DimensionMarkupImport, ACurvilinearDimensionWithoutItsCurve) {
  const QmMarkupTessParam parameters = TextParameters(1.0f);
  for (const bool holder : {false, true}) {
    SCOPED_TRACE(holder ? "a curve item without curve" : "no curve item");
    QmMarkupDimension* m = Linear(Dimension(3, 5.0, 6.0, 10.0), 0.0, 10.0, 4.0);
    if (holder) m->m_pLine->m_pCurve = new QmCurve;
    Drawn r = Draw(m, parameters);
    if (holder) {
      EXPECT_EQ(r.status, -1);
      continue;
    }
    ASSERT_EQ(r.status, 0);
    auto* dim = dynamic_cast<QmKRiCADDimensionLinearCurvilinear*>(r.item.Get());
    ASSERT_NE(dim, nullptr);
    ASSERT_EQ(dim->m_aDimensionLinePoints.GetCount(), 2u);
    EXPECT_EQ(dim->m_aDimensionLinePoints[0], (QmgVector2d{0.0, 4.0}));
    EXPECT_EQ(dim->m_aDimensionLinePoints[1], (QmgVector2d{10.0, 4.0}));
  }
}

// Values written through their value format: decimals from the precision
// step, trailing zeros stripped or kept, the separator, inch with its mark,
// feet and inches, a plain fraction, and the fallback without a format.
TEST_F(DimensionMarkupImport, ValuesThroughTheirValueFormats) {
  const QmMarkupTessParam parameters;
  struct Case {
    const char* format;  // null: none
    double value, precision;
    uint8_t decimal;
    const char16_t* expected;
    double factor;
  };
  const Case cases[] = {
      {"ANS.DIMM", 10.0, 0.1, 1, u"10.0", 1.0},     {"NUM.DIMM", 10.0, 0.1, 1, u"10", 1.0},
      {"NUM.DIMM", 12.25, 0.01, 1, u"12.25", 1.0},  {"NUM,DIMM", 12.5, 0.1, 1, u"12,5", 1.0},
      {"NUM.DIMM", 12.52, 0.05, 1, u"12.5", 1.0},   {"NUM.DIMM", -3.5, 0.1, 1, u"-3.5", 1.0},
      {"DISTINC", 25.4, 0.1, 1, u"1\"", 25.4},      {"FEET-INC", 762.0, 0.1, 1, u"2'6\"", 25.4},
      {"FEET-INC", 38.1, 16.0, 0, u"1 1/2\"", 25.4}, {nullptr, 12.5, 0.1, 1, u"12.50", 1.0},
      {nullptr, std::nan(""), 0.1, 1, u" nan", 1.0},  // printed as given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format != nullptr ? c.format : "no format") + " " + std::to_string(c.value));
    QmDimValue v;
    v.m_iValueCode = 1;
    v.m_dValue = c.precision;
    v.m_ucValueFlag = c.decimal;
    if (c.format != nullptr) v.m_pValueFormat = Format(c.format);
    QmStringWithFont text;
    double factor = 0.0;
    FormatDimensionValue(c.value, v, 0, false, text, factor, parameters);
    EXPECT_EQ(Str(text), c.expected);
    EXPECT_DOUBLE_EQ(factor, c.factor);
  }
  struct Punctuation {
    const char16_t* in;
    int32_t separator, thousands;
    const char16_t* out;
  };
  const Punctuation rows[] = {{u"1234567.5", 6, 18, u"1 234 567,5"}, {u"-1234", 11, 6, u"-1,234"},
                              {u"123", 11, 6, u"123"},                {u"0.50", 11, 0, u"0.50"}};
  for (const Punctuation& r : rows) {
    std::u16string t = r.in;
    ApplyNumberPunctuation(false, r.separator, r.thousands, false, t);
    EXPECT_EQ(t, r.out);
  }
  std::u16string dropped = u"0.50";
  ApplyNumberPunctuation(true, 11, 0, true, dropped);
  EXPECT_EQ(dropped, u".5");
  double snapped = 1.13;
  EXPECT_EQ(GetStepDecimals(0.25, snapped), 2);
  EXPECT_DOUBLE_EQ(snapped, 1.25);
  double kept = 1.13;
  EXPECT_EQ(GetStepDecimals(0.001, kept), 3);
  EXPECT_DOUBLE_EQ(kept, 1.13);
}

// Tolerance texts by the tolerance format's kind, worked on the presets
// for the value 10 with deviations +0.2 and -0.1 at a tolerance precision of
// 0.01: stacked deviations with their signs, one plus-minus value for equal
// deviations, the limits 10.2 and 9.9 (the value then shows no number),
// and the part's own text.
TEST_F(DimensionMarkupImport, ToleranceTextsByTheirFormat) {
  const QmMarkupTessParam parameters;
  struct Case {
    const char* format;
    double upper, lower;
    int32_t status;
    const char16_t* upperText;
    const char16_t* lowerText;
    bool symmetric;
  };
  const Case cases[] = {
      {"TOL_NUM2", 0.2, -0.1, 0, u"+0.20", u"-0.10", false},
      {"TOL_NUM2", 0.1, -0.1, 0, u"", u"<!\u00B1!>0.10", true},
      {"TOL_RES2", 0.2, -0.1, 1, u"10.2", u"9.9", false},
      {"TOL_ALP1", 0.2, -0.1, 0, u"", u"H7", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.upper));
    QmDimValue v;
    v.m_iValueCode = 1;
    v.m_dValue = 0.1;
    v.m_oOptionalReal = 0.01;
    v.m_pValueFormat = Format("ANS.DIMM");
    auto* tolerance = new QmSimpleToleranceFormat;
    ASSERT_EQ(tolerance->SetFromName(QmString(c.format)), 0u);
    v.m_pToleranceFormat = tolerance;
    v.m_dFirstReal = c.upper;
    v.m_dSecondReal = c.lower;
    v.m_sFirstString = QmString(u"H7");
    QmToleranceTexts out;
    EXPECT_EQ(FormatToleranceValues(parameters, 10.0, v, out), c.status);
    EXPECT_EQ(Str(out.m_sUpper), c.upperText);
    EXPECT_EQ(Str(out.m_sLower), c.lowerText);
    EXPECT_EQ(out.m_bSymmetric, c.symmetric);
    EXPECT_DOUBLE_EQ(out.m_dUpperDeviation, c.upper);
  }
  // A deviation written as a stacked fraction keeps its RTF: half an inch
  // at the denominator 16.
  {
    QmDimValue v;
    v.m_iValueCode = 1;
    v.m_ucValueFlag = 0;
    v.m_dValue = 16.0;
    v.m_pValueFormat = Format("DISTINC");
    auto* tolerance = new QmSimpleToleranceFormat;
    tolerance->SetFromName(QmString("TOL_NUM2"));
    v.m_pToleranceFormat = tolerance;
    v.m_dFirstReal = 12.7;
    v.m_dSecondReal = -25.4;
    QmToleranceTexts out;
    EXPECT_EQ(FormatToleranceValues(parameters, 10.0, v, out), 0);
    EXPECT_TRUE(out.m_sUpper.IsRtf());
    const std::u16string upper = Str(out.m_sUpper);
    EXPECT_NE(upper.find(u"\\pard\\f0 + \\fractionnumerator2 1\\fractiondenominator 2\\fractionend\""),
              std::u16string::npos)
        << std::string(upper.begin(), upper.end());
    // The lower deviation, a whole inch, stays plain.
    EXPECT_FALSE(out.m_sLower.IsRtf());
    EXPECT_EQ(Str(out.m_sLower), u"-1\"");
  }
  QmDimValue bare;
  QmToleranceTexts none;
  EXPECT_EQ(FormatToleranceValues(parameters, 1.0, bare, none), -1);

  // Through the dispatcher: the value carries the tolerance texts; with
  // limits the first family's value text is empty.
  for (const char* format : {"TOL_NUM2", "TOL_RES2"}) {
    QmMarkupDimension* m = Linear(Dimension(0, 5.0, 6.0, 10.0), 0.0, 10.0, 4.0);
    QmDimValue& v = *m->m_pMainValue.Get();
    v.m_oOptionalReal = 0.01;
    auto* tolerance = new QmSimpleToleranceFormat;
    tolerance->SetFromName(QmString(format));
    v.m_pToleranceFormat = tolerance;
    v.m_dFirstReal = 0.2;
    v.m_dSecondReal = -0.1;
    Drawn r = Draw(m, TextParameters(1.0f));
    ASSERT_EQ(r.status, 0);
    auto* dim = dynamic_cast<QmKRiCADDimension*>(r.item.Get());
    ASSERT_TRUE(dim != nullptr && dim->m_pValue);
    const bool limits = std::string(format) == "TOL_RES2";
    EXPECT_EQ(Str(dim->m_pValue->m_sValueText), limits ? u"" : u"10.0");
    EXPECT_EQ(Str(dim->m_pValue->m_sUpperTolerance), limits ? u"10.2" : u"+0.20");
    EXPECT_EQ(Str(dim->m_pValue->m_sLowerTolerance), limits ? u"9.9" : u"-0.10");
    EXPECT_TRUE(markup_probe::AllFinite(*r.tess));
    EXPECT_GE(markup_probe::Read(*r.tess).texts, 2);
  }
}

// Value symbol codes: the table's code points, a space for an unknown code,
// and codes above 999 for a symbol after the value; the markup's code
// becomes the item's symbol.
TEST_F(DimensionMarkupImport, ValueSymbolsByTheirCodes) {
  struct Case {
    int32_t code;
    uint32_t point;
    bool after;
  };
  const Case cases[] = {{1, 0x24C5, false}, {27, 0x2300, false}, {66, 0xF113, false}, {1027, 0x2300, true},
                        {0, 0x20, false},    {67, 0x20, false},    {999, 0x20, false},   {1000, 0x20, true}};
  for (const Case& c : cases) {
    bool after = !c.after;
    EXPECT_EQ(GetValueSymbolCodePoint(c.code, after), c.point) << c.code;
    EXPECT_EQ(after, c.after) << c.code;
  }
  QmMarkupDimension* m = Linear(Dimension(9, 5.0, 6.0, 10.0), 0.0, 10.0, 4.0);
  m->m_uiCodeA = 27;
  Drawn r = Draw(m, TextParameters(1.0f));
  ASSERT_EQ(r.status, 0);
  const auto* parts = dynamic_cast<const QmDimensionLineParts*>(r.item.Get());
  ASSERT_NE(parts, nullptr);
  EXPECT_EQ(parts->m_usSymbol, 0x2300);
  EXPECT_EQ(parts->m_bSymbolAfterValue, 0);
}

// ---- the shared steps -----------------------------------------------------------------

// The ends ordered so that the line runs to +x, or upward: the first
// family by the angle of the line (within 0.01 radian of the x axis), the
// second by 0.001 on x then y; the second renumbers its ends after a swap.
TEST_F(DimensionMarkupImport, EndsAreOrderedByEachFamilysRule) {
  struct Case {
    bool cv5;
    double dx, dy;
    bool swapped;
  };
  const Case cases[] = {
      {false, -5.0, 0.01, true}, {false, 0.5, -3.0, true},   {false, 0.0, 0.0, false},
      {false, 5.0, -0.01, false}, {true, -0.0005, -2.0, true}, {true, -0.5, 5.0, true},
      {true, 0.5, -5.0, false},   {true, 0.0005, 3.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy) + (c.cv5 ? " second family" : ""));
    QmKRiCADDimensionLinear item;
    QmKRiDimLayoutData data(item, item, c.cv5);
    data.m_sEnd1.m_aPoints.Append(QmgVector2d{0.0, -1.0});
    data.m_sEnd1.m_aPoints.Append(QmgVector2d{0.0, 0.0});
    data.m_sEnd1.m_iPointCount = 2;
    data.m_sEnd2.m_aPoints.Append(QmgVector2d{c.dx, c.dy - 1.0});
    data.m_sEnd2.m_aPoints.Append(QmgVector2d{c.dx, c.dy});
    data.m_sEnd2.m_iPointCount = 2;
    data.m_sEnd2.m_uiEnd = 1;
    data.m_sEnd2.m_iArrowKind = 7;
    ASSERT_EQ(data.OrderDimLineEnds(), 0);
    EXPECT_EQ(data.m_bEndsSwapped, c.swapped ? 1 : 0);
    EXPECT_EQ(data.m_sEnd1.m_iArrowKind, c.swapped ? 7 : -1);
    if (c.cv5) {
      EXPECT_EQ(data.m_sEnd1.m_uiEnd, 0u);
      EXPECT_EQ(data.m_sEnd2.m_uiEnd, 1u);
    } else {
      EXPECT_EQ(data.m_sEnd1.m_uiEnd, c.swapped ? 1u : 0u);
    }
  }
}

// The value moved by the anchor shift s = 2 along the line (0, 0) to
// (10, 0), from the middle (5, 0), by type, side mode and the ends' order,
// with the alignment the move decides.
TEST_F(DimensionMarkupImport, TheTextShiftMovesTheValueByType) {
  struct Case {
    bool cv5;
    uint32_t type, placement;
    uint16_t side;
    bool swapped;
    double x;
    int alignment;  // -1: unchanged
  };
  const Case cases[] = {
      {false, 5, 0, 0, false, 12.0, 0}, {false, 5, 0, 1, false, 8.0, 2},  {false, 7, 0, 0, false, 8.0, -1},
      {false, 7, 0, 0, true, 2.0, -1},  {false, 7, 0, 2, false, 12.0, -1}, {false, 9, 0, 0, false, 7.0, -1},
      {false, 18, 0, 0, false, 8.0, -1}, {false, 18, 0, 0, true, 2.0, -1}, {false, 0, 0, 0, false, 3.0, -1},
      {false, 0, 0, 0, true, 7.0, -1},  {false, 2, 0, 0, false, 7.0, -1},  {false, 0, 0, 1, false, 7.0, -1},
      {false, 0, 0, 1, true, 3.0, -1},  {false, 2, 0, 2, false, -2.0, 2},  {false, 0, 0, 2, false, -2.0, 2},
      {false, 0, 0, 2, true, 12.0, 0},  {false, 0, 1, 0, false, 5.0, -1},  {true, 0, 0, 0, true, 7.0, -1},
      {true, 0, 0, 2, false, 5.0, 2},   {true, 0, 0, 2, true, 5.0, 0},     {true, 2, 0, 2, true, 5.0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " side " + std::to_string(c.side) + " placement " +
                 std::to_string(c.placement) + (c.swapped ? " swapped" : "") + (c.cv5 ? " second family" : ""));
    QmMarkupDimension markup;
    markup.m_usWord = c.side;
    QmKRiCADDimensionLinear item;
    item.m_uiDimensionType = c.type;
    QmKRiDimLayoutData data(item, item, c.cv5);
    data.m_sEnd1.m_aPoints.Append(QmgVector2d{0.0, 0.0});
    data.m_sEnd1.m_iPointCount = 1;
    data.m_sEnd2.m_aPoints.Append(QmgVector2d{10.0, 0.0});
    data.m_sEnd2.m_iPointCount = 1;
    data.m_sDirection = QmgVector2d{1.0, 0.0};
    data.m_sTextOffset = QmgVector2d{2.0, 0.0};
    data.m_bEndsSwapped = c.swapped ? 1 : 0;
    data.m_uiTextPlacement = c.placement;
    data.m_ucTextAlignment = 7;
    QmgVector2d p{5.0, 0.0};
    ASSERT_EQ(data.ShiftTextPosition(markup, p), 0);
    EXPECT_DOUBLE_EQ(p.m_dX, c.x);
    EXPECT_DOUBLE_EQ(p.m_dY, 0.0);
    EXPECT_EQ(data.m_ucTextAlignment, c.alignment < 0 ? 7 : c.alignment);
  }
}

// The jog of the extension-line part goes into the end its selector names
// in the markup's order (into the other record once the ends are
// swapped); an end of one point is not jogged.
TEST_F(DimensionMarkupImport, TheJogGoesIntoTheEndsItsSelectorNames) {
  struct Case {
    uint16_t selector;
    bool swapped;
    int32_t count1, count2;
  };
  const Case cases[] = {{0, false, 4, 2}, {1, false, 2, 4}, {1, true, 4, 2}, {2, false, 4, 4}, {2, true, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selector) + (c.swapped ? " swapped" : ""));
    QmMarkupDimension markup;
    auto* part = new QmDimExtentionLine;
    auto* jog = new QmDimFunnel;
    jog->m_usKind = c.selector;
    part->m_pFunnel.Adopt(jog);
    markup.m_pExtensionLine = part;
    QmKRiCADDimensionLinear item;
    QmKRiDimLayoutData data(item, item, false);
    for (QmKRiDimLineEnd* end : {&data.m_sEnd1, &data.m_sEnd2}) {
      const double x = end == &data.m_sEnd1 ? 0.0 : 30.0;
      end->m_aPoints.Append(QmgVector2d{x, 0.0});
      end->m_aPoints.Append(QmgVector2d{x, 20.0});
      end->m_iPointCount = 2;
    }
    data.m_sDirection = QmgVector2d{1.0, 0.0};
    data.m_bEndsSwapped = c.swapped ? 1 : 0;
    ASSERT_EQ(data.JogExtensionLines(markup), 0);
    EXPECT_EQ(data.m_sEnd1.m_iPointCount, c.count1);
    EXPECT_EQ(data.m_sEnd2.m_iPointCount, c.count2);
    for (const QmKRiDimLineEnd* end : {&data.m_sEnd1, &data.m_sEnd2})
      for (uint32_t i = 0; i < end->m_aPoints.GetCount(); ++i)
        EXPECT_TRUE(std::isfinite(end->m_aPoints[i].m_dX) && std::isfinite(end->m_aPoints[i].m_dY));
  }
  QmMarkupDimension markup;
  auto* part = new QmDimExtentionLine;
  part->m_pFunnel.Adopt(new QmDimFunnel);
  markup.m_pExtensionLine = part;
  QmKRiCADDimensionLinear item;
  QmKRiDimLayoutData data(item, item, false);
  data.m_sEnd1.m_aPoints.Append(QmgVector2d{0.0, 0.0});
  data.m_sEnd1.m_iPointCount = 1;
  data.m_sDirection = QmgVector2d{1.0, 0.0};
  data.JogExtensionLines(markup);
  EXPECT_EQ(data.m_sEnd1.m_iPointCount, 1);
}

// The text angle of a value displaced on a leader keeps, of t, t + pi and
// t - pi, the one nearest the line's angle; the second family keeps the
// text direction of orientation modes 7 and 8 on a reference line.
TEST_F(DimensionMarkupImport, TextAnglesByPlacementAndOrientation) {
  QmMarkupTessParam parameters;
  {
    QmKRiCADDimensionLinear item;
    QmKRiDimLayoutData data(item, item, false);
    data.m_uiTextPlacement = 3;
    data.m_uiOrientationMode = 3;
    data.m_dLineAngle = 3.0;
    ASSERT_EQ(data.ComputeTextAngle(parameters), 0);
    EXPECT_DOUBLE_EQ(data.m_dTextAngle, kPi);
    EXPECT_EQ(data.m_ucTextAlignment, 2);
    EXPECT_FLOAT_EQ(item.m_fTextDirection, static_cast<float>(kPi));
  }
  {
    QmKRiDimensionCV5Linear item;
    QmKRiDimLayoutData data(item, item, true);
    data.m_uiTextPlacement = 1;
    data.m_uiOrientationMode = 7;
    data.m_dLineAngle = 0.5;
    ASSERT_EQ(data.ComputeTextAngle(parameters), 0);
    EXPECT_DOUBLE_EQ(data.m_dTextAngle, 0.5 + kPi / 2.0);
    EXPECT_EQ(item.m_bTextDirectionSet, 0);
    EXPECT_EQ(data.m_ucTextAlignment, 2);
  }
}

// The text angle handed back by the anchor mode (degrees; T the record's
// text angle): turned by 180 when it falls in (90, 270], except modes 3 and
// 4; the second family first brings it into [0, 360] by one turn. With the
// markup's settings and the ends' order written into the item.
TEST_F(DimensionMarkupImport, TextAngleByTheAnchorMode) {
  struct Case {
    bool cv5;
    uint32_t mode;
    double t, given, expected;
  };
  const Case cases[] = {
      {false, 3, 100.0, 200.0, 0.0},   {false, 4, 100.0, 200.0, 90.0},  {false, 6, 100.0, 0.0, 280.0},
      {false, 7, 10.0, 0.0, 280.0},    {false, 2, 0.0, 200.0, 380.0},   {false, 5, 0.0, 45.0, 45.0},
      {false, 9, 30.0, 100.0, 310.0},  {false, 6, 400.0, 0.0, 400.0},  {true, 6, 400.0, 0.0, 40.0},
      {true, 6, -30.0, 0.0, 330.0},    {true, 7, 100.0, 0.0, 190.0 + 180.0},
  };
  const QmMarkupTessParam parameters;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.t) + (c.cv5 ? " second family" : ""));
    QmMarkupDimension markup;
    markup.m_usWord = 2;
    QmKRiCADDimensionLinear item;
    QmKRiDimLayoutData data(item, item, c.cv5);
    data.m_uiAnchorMode = c.mode;
    data.m_dTextAngle = c.t * kPi / 180.0;
    data.m_sTextOffset = QmgVector2d{1.5, 0.25};
    data.m_bEndsSwapped = 1;
    data.m_uiTextPlacement = 0;
    double angle = c.given;
    ASSERT_EQ(data.ApplyDimLineSettings(markup, parameters, angle), 0);
    EXPECT_NEAR(angle, c.expected, 1e-9);
    EXPECT_EQ(item.m_usArrowStyleMode, 2);
    EXPECT_EQ(item.m_bReversed, 1);
    EXPECT_FLOAT_EQ(item.m_fTextGap, 0.25f);
    EXPECT_FLOAT_EQ(item.m_fTextShift, 1.5f);
  }
}

// ---- invariants over many kinds --------------------------------------------------------

struct KindRow {
  const char* name;
  std::function<QmMarkupDimension*()> make;
  int32_t status;
};

std::vector<KindRow> Rows() {
  std::vector<KindRow> rows;
  for (const bool cv5 : {false, true}) {
    const auto fam = [cv5](QmMarkupDimension* d) { return cv5 ? Cv5(d) : d; };
    for (const uint32_t type : {0u, 1u, 2u, 3u, 10u, 13u, 14u, 17u, 18u}) {
      for (const uint32_t placement : {0u, 1u, 2u, 3u}) {
        rows.push_back({"linear", [=] {
                          QmMarkupDimension* d = fam(Linear(Dimension(type, 4.0, 9.0, 12.0), 12.0, 0.0, 6.0));
                          d->m_pLine->m_uiLineValue = placement;
                          d->m_pLine->m_dLineReal = 30.0;
                          d->m_adVector[0] = placement == 2 ? 3.0 : 0.0;
                          return d;
                        }, 0});
      }
    }
    for (const uint32_t type : {5u, 6u, 7u, 8u, 9u}) {
      for (const uint32_t mode : {0u, 1u, 2u}) {
        rows.push_back({"radius or diameter", [=] {
                          QmMarkupDimension* d = fam(Dimension(type, 3.0, 3.0, 8.0));
                          d->m_pLine->m_uiKind = mode;
                          d->m_aLeaders.Append(Leader({{1.0, 1.0}}));
                          d->m_aLeaders.Append(Leader({{7.0, 9.0}}));
                          return d;
                        }, 0});
      }
    }
    rows.push_back({"ordinate", [=] {
                      QmMarkupDimension* d = fam(Dimension(16, -4.0, -4.0, 3.0));
                      d->m_aLeaders.Append(Leader({{3.0, 5.0}, {3.0, 0.0}}));
                      d->m_aLeaders.Append(Leader({{0.0, 5.0}, {0.0, 0.0}}));
                      return d;
                    }, 0});
    rows.push_back({"foreshortened", [=] {
                      QmMarkupDimension* d = fam(Dimension(7, 6.0, 6.0, 40.0));
                      d->m_pLine->m_pFlagRecord = std::make_unique<QmDimLine::FlagRecord>();
                      d->m_pLine->m_pFlagRecord->m_dValue = 45.0;
                      d->m_pLine->m_pFlagRecord->m_fValue = 1.0f;
                      d->m_pLine->m_pFlagRecord->m_bFirst = cv5;
                      d->m_aLeaders.Append(Leader({{0.0, 0.0}}));
                      d->m_aLeaders.Append(Leader({{30.0, 20.0}}));
                      return d;
                    }, 0});
    rows.push_back({"foreshortened with a jog angle of 180", [=] {
                      QmMarkupDimension* d = fam(Dimension(7, 6.0, 6.0, 40.0));
                      d->m_pLine->m_pFlagRecord = std::make_unique<QmDimLine::FlagRecord>();
                      d->m_pLine->m_pFlagRecord->m_dValue = 180.0;
                      d->m_aLeaders.Append(Leader({{0.0, 0.0}}));
                      d->m_aLeaders.Append(Leader({{30.0, 20.0}}));
                      return d;
                    }, -1});
    rows.push_back({"zero length", [=] { return fam(Linear(Dimension(0, 1.0, 1.0, 0.0), 3.0, 3.0, 2.0)); }, 0});
    rows.push_back({"coincident points", [=] { return fam(Linear(Dimension(0, 0.0, 0.0, 0.0), 0.0, 0.0, 0.0)); }, 0});
    rows.push_back({"huge values", [=] { return fam(Linear(Dimension(0, 1e9, 1e9, 1e300), -1e9, 1e9, 1e9)); }, 0});
    rows.push_back({"NaN value", [=] { return fam(Linear(Dimension(0, 1.0, 1.0, std::nan("")), 0.0, 5.0, 2.0)); },
                    0});
    // A point that is not a number is left out: the first end has none.
    rows.push_back({"NaN point", [=] {
                      return fam(Linear(Dimension(0, 1.0, 1.0, 1.0), std::nan(""), 5.0, 2.0));
                    }, -1});
    rows.push_back({"NaN jog and arrow size", [=] {
                      QmMarkupDimension* d = fam(Linear(Dimension(0, 1.0, 1.0, 1.0), 0.0, 5.0, 2.0));
                      auto* part = new QmDimExtentionLine;
                      auto* jog = new QmDimFunnel;
                      jog->m_dAngle = std::nan("");
                      part->m_pFunnel.Adopt(jog);
                      d->m_pExtensionLine = part;
                      d->m_pLine->m_pFirstSymbol->m_fSize = std::nanf("");
                      return d;
                    }, 0});
    rows.push_back({"gaps along the extension lines", [=] {
                      QmMarkupDimension* d = fam(Linear(Dimension(0, 1.0, 1.0, 1.0), 0.0, 5.0, 4.0));
                      d->m_aLeaders.GetAt(0)->AddValuePair(0.5, 1.0);
                      d->m_aLeaders.GetAt(0)->AddValuePair(std::nan(""), 2.0);
                      d->m_aLeaders.GetAt(1)->AddValuePair(1.0, 1e300);
                      return d;
                    }, 0});
    rows.push_back({"no leader", [=] { return fam(Dimension(0, 1.0, 1.0, 1.0)); }, -1});
    rows.push_back({"one leader", [=] {
                      QmMarkupDimension* d = fam(Dimension(0, 1.0, 1.0, 1.0));
                      d->m_aLeaders.Append(Leader({{0.0, 2.0}, {0.0, 0.0}}));
                      return d;
                    }, -1});
    rows.push_back({"empty leaders", [=] {
                      QmMarkupDimension* d = fam(Dimension(0, 1.0, 1.0, 1.0));
                      d->m_aLeaders.Append(new QmMarkupLeader);
                      d->m_aLeaders.Append(new QmMarkupLeader);
                      return d;
                    }, -1});
    rows.push_back({"no position", [=] {
                      QmMarkupDimension* d = fam(Linear(Dimension(0, 1.0, 1.0, 1.0), 0.0, 5.0, 2.0));
                      d->m_pPosition.Reset();
                      return d;
                    }, -1});
  }
  for (const uint32_t placement : {0u, 1u, 2u, 3u})
    rows.push_back({"angle", [=] {
                      QmMarkupDimension* d = Dimension(4, 5.0, 5.0, 60.0);
                      d->m_pLine->m_uiLineValue = placement;
                      d->m_adVector[0] = placement == 0 ? 2.0 : 0.0;
                      d->m_aLeaders.Append(Leader({{1.0, 1.0}}));
                      d->m_aLeaders.Append(Leader({{3.0, 1.0}, {9.0, 1.0}}));
                      d->m_aLeaders.Append(Leader({{2.0, 2.732}, {4.0, 6.196}}));
                      return d;
                    }, 0});
  rows.push_back({"angle without rays", [] {
                    QmMarkupDimension* d = Dimension(4, 5.0, 5.0, 60.0);
                    d->m_aLeaders.Append(Leader({{1.0, 1.0}}));
                    return d;
                  }, 0});
  return rows;
}

// Every row: its status, no NaN, a drawing that repeats; the dimension
// line's ends carry their arrows (some drawn vertex at each end with an
// arrow) and the texts stand in the plane near the dimension.
TEST_F(DimensionMarkupImport, EveryKindLaysOutAndDrawsSoundly) {
  const QmMarkupTessParam parameters = TextParameters(1.0f);
  for (const KindRow& row : Rows()) {
    const QmMarkupDimension* sample = row.make();
    const std::string trace = std::string(row.name) + " type " + std::to_string(sample->m_uiDimensionType) +
                              " placement " + std::to_string(sample->m_pLine->m_uiLineValue) + " mode " +
                              std::to_string(sample->m_pLine->m_uiKind) +
                              (sample->GetBehaviourBit13() ? " second family" : "");
    delete sample;
    SCOPED_TRACE(trace);
    Drawn first = Draw(row.make(), parameters);
    ASSERT_EQ(first.status, row.status);
    ASSERT_TRUE(first.item);
    if (row.status != 0) continue;
    ASSERT_TRUE(first.tess);
    EXPECT_TRUE(markup_probe::AllFinite(*first.tess));
    const auto d = markup_probe::Read(*first.tess);
    EXPECT_TRUE(d.walked);
    Drawn second = Draw(row.make(), parameters);
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(first.tess->GetCodeCount(), second.tess->GetCodeCount());
    EXPECT_EQ(first.tess->GetFloatCount(), second.tess->GetFloatCount());
    const auto* parts = dynamic_cast<const QmDimensionLineParts*>(first.item.Get());
    ASSERT_NE(parts, nullptr);
    EXPECT_TRUE(std::isfinite(parts->m_adSymbolSize[0]) && std::isfinite(parts->m_adSymbolSize[1]));
    const auto& line = parts->m_aDimensionLinePoints;
    const bool finiteLine = line.GetCount() >= 2 && std::isfinite(line[0].m_dX) && std::isfinite(line[0].m_dY) &&
                            std::isfinite(line[line.GetCount() - 1].m_dX);
    const bool drawnLine = finiteLine && std::hypot(line[line.GetCount() - 1].m_dX - line[0].m_dX,
                                                    line[line.GetCount() - 1].m_dY - line[0].m_dY) > 1e-6 &&
                           std::fabs(line[0].m_dX) < 1e6;
    if (drawnLine) {
      if (parts->m_pArrow1) {
        EXPECT_TRUE(DrawnNear(d, line[0].m_dX, line[0].m_dY, 1e-3)) << "first arrow";
      }
      if (parts->m_pArrow2) {
        EXPECT_TRUE(DrawnNear(d, line[line.GetCount() - 1].m_dX, line[line.GetCount() - 1].m_dY, 1e-3))
            << "second arrow";
      }
    }
    if (finiteLine && std::fabs(line[0].m_dX) < 1e6)
      for (const auto& o : qm::test::TextOrigins(*first.tess)) {
        EXPECT_LT(std::fabs(o.x), 100.0);
        EXPECT_LT(std::fabs(o.y), 100.0);
      }
  }
}

// A datum whose first leader carries dimension code 5 is drawn as a
// distance: the first leader's points go to the second extension line, the
// second leader's to the first, the dimension line runs from the first
// position of the first leader (end 1) to that of the second (end 0), and
// the datum's text stands at the markup's position as the value.
TEST_F(DimensionMarkupImport, ADatumWithADimensionCodeIsDrawnAsADistance) {
  const QmMarkupTessParam parameters = TextParameters(1.0f);
  auto* datum = new QmMarkupDatum;
  datum->m_sFirstText = QmString(u"12");
  datum->m_pPosition = InPlane(5.0, 7.0);
  QmMarkupLeader* first = Leader({{0.0, 4.0}, {0.0, 0.0}});
  auto* code = new QmgAdditionalDataBaseTypes(10201);
  code->m_aiIntegers.Append(5);
  first->AddAdditionalData(code);
  datum->m_aLeaders.Append(first);
  datum->m_aLeaders.Append(Leader({{10.0, 4.0}, {10.0, 0.0}}));
  EXPECT_EQ(QmDimensionMarkupImport::GetDatumDimensionCode(*datum), 5);
  Drawn r = Draw(datum, parameters);
  ASSERT_EQ(r.status, 0);
  auto* dim = dynamic_cast<QmKRiCADDimension*>(r.item.Get());
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->m_uiDimensionType, 0u);
  EXPECT_EQ(dim->m_bNotFromDimension, 1);
  ASSERT_TRUE(dim->m_pExtensionLine1 && dim->m_pExtensionLine2);
  ASSERT_EQ(dim->m_aDimensionLinePoints.GetCount(), 2u);
  EXPECT_EQ(dim->m_aDimensionLinePoints[0], (QmgVector2d{0.0, 4.0}));
  EXPECT_EQ(dim->m_aDimensionLinePoints[1], (QmgVector2d{10.0, 4.0}));
  EXPECT_DOUBLE_EQ(dim->m_adSymbolSize[0], 5.0);
  EXPECT_DOUBLE_EQ(dim->m_adSymbolSize[1], 7.0);
  EXPECT_EQ(std::u16string(dim->m_pValue->m_sValueText.GetText()), u"12");
  const auto d = markup_probe::Read(*r.tess);
  EXPECT_TRUE(DrawnNear(d, 0.0, 0.0));
  EXPECT_TRUE(DrawnNear(d, 10.0, 0.0));
  EXPECT_GE(d.texts, 1);
  // Without the code it stays a datum.
  auto* plain = new QmMarkupDatum;
  plain->m_sFirstText = QmString(u"A");
  plain->m_pPosition = InPlane(5.0, 7.0);
  plain->m_aLeaders.Append(Leader({{0.0, 4.0}, {0.0, 0.0}}));
  Drawn p = Draw(plain, parameters);
  EXPECT_EQ(dynamic_cast<QmKRiCADDimension*>(p.item.Get()), nullptr);
  // A markup of another kind is not a datum: 1.
  QmKRiCADDimension item;
  QmCstPtr<QmMarkup> other(new QmMarkupDimension);
  EXPECT_EQ(QmDimensionMarkupImport::InitFromDatumMarkup(item, other, parameters, 0), 1);
}

// A markup that is not a dimension, or an item that is no dimension item,
// is refused without touching the item.
TEST_F(DimensionMarkupImport, OnlyDimensionMarkupsFillOnlyDimensionItems) {
  QmMarkupTessParam parameters;
  double angle = 0.0;
  QmKRiCADDimensionLinear item;
  EXPECT_EQ(QmDimensionMarkupImport::InitFromMarkup(item, QmCstPtr<QmMarkup>(), parameters, angle), -1);
  EXPECT_EQ(QmDimensionMarkupImport::InitFromMarkup(item, QmCstPtr<QmMarkup>(new QmMarkup), parameters, angle), -1);
  EXPECT_EQ(item.m_aDimensionLinePoints.GetCount(), 0u);
  QmKRiLink link;
  QmCstPtr<QmMarkup> dim(Linear(Dimension(0, 1.0, 1.0, 1.0), 0.0, 5.0, 2.0));
  EXPECT_EQ(QmDimensionMarkupImport::InitFromMarkup(link, dim, parameters, angle), -1);
  EXPECT_EQ(QmDimensionMarkupImport::GetLayout(link), QmDimensionMarkupImport::Layout::kNone);
}

}  // namespace

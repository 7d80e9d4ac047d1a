// Graphics items: the leader arrow item's heads and line, the graphics
// and graphics-with-texts items, and the conversion of a 2D drawing into
// markup polylines with the stipple words of line patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmStandardLinePatternDashes.h"
#include "markup/QmKRiDrawingConverter.h"
#include "markup/QmKRiStyleSet.h"
#include "markup/QmKRiGraphics.h"
#include "markup/QmKRiGraphicsText.h"
#include "markup/QmKRiGraphicsWithTexts.h"
#include "markup/QmKRiLeaderArrow.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupArrow.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupGraphics.h"
#include "markup/QmMarkupGraphicsWithTexts.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/tess/QmMarkupTessellator.h"
#include "markup/QmMarkupText.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "tessellation/QmMarkupTessData.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrwCurve.h"
#include "view/QmDrwFilledArea.h"
#include "view/QmHatchingPattern.h"
#include "view/QmSolidPattern.h"
#include "view/QmDrwVertices.h"
#include "MarkupDrawingEntities.h"
#include "ItemTextTest.h"

namespace {

// The items lay their texts out in the real fonts.
class QmKRiGraphicsItems : public ItemTextTest {};

using qm::test::OfKind;
using qm::test::ReadEntities;

QmKRiLeaderArrow ArrowItem(std::initializer_list<std::array<double, 2>> points) {
  QmKRiLeaderArrow item;
  item.m_pPlacement.Adopt(new QmKRiPlacement);
  bool first = true;
  for (const auto& p : points) {
    if (first)
      item.AddLeader(nullptr, QmgVector3d(p[0], p[1], 0), -1, -1);
    else
      item.AddLeaderPoint(0, QmgVector3d(p[0], p[1], 0));
    first = false;
  }
  return item;
}

// The direction (degrees) an open head of kind 0 opens towards.
double OpeningAngle(const std::vector<qm::test::DrawnPoint>& head) {
  const double x = (head[0].x + head[2].x) / 2 - head[1].x, y = (head[0].y + head[2].y) / 2 - head[1].y;
  double a = std::atan2(y, x) * 180.0 / 3.141592653589793;
  return a < 0 ? a + 360.0 : a;
}

TEST_F(QmKRiGraphicsItems, LeaderArrowHeadsAndLine) {
  QmMarkupTessParam parameters;
  {
    QmKRiLeaderArrow item = ArrowItem({{0, 0}, {10, 0}});
    item.SetStartArrow(1, 2.0, 0.0, 1);  // a head of length 2 (no opening)
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    item.BuildMarkupTessData(tess, parameters, state);
    const auto lines = OfKind(ReadEntities(tess), qm::test::kPolyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].Points()[1].x, 0.0, 1e-9);  // the tip at the start
    EXPECT_NEAR(lines[1].Points()[0].x, 2.0, 1e-9);  // the line from the head's base
    EXPECT_NEAR(lines[1].Points()[1].x, 10.0, 1e-9);
    EXPECT_EQ(state.GetMatrixDepth(), 1u);
  }
  struct Case {
    double x, y;
    uint8_t flag;
    double angle;
  };
  for (const Case& c : {Case{10, 10, 0, 45.0}, Case{10, -10, 0, 315.0}}) {
    QmKRiLeaderArrow item = ArrowItem({{c.x, c.y}, {0, 0}});
    item.SetEndArrow(0, 2.0, 30.0, c.flag);  // the open head
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    item.BuildMarkupTessData(tess, parameters, state);
    const auto lines = OfKind(ReadEntities(tess), qm::test::kPolyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(OpeningAngle(lines[0].Points()), c.angle, 1e-6);
  }
  {
    // A single point: only the start head; a kind of 34 or more: no shape.
    QmKRiLeaderArrow item = ArrowItem({{3, 3}});
    item.SetStartArrow(-1, 2.0, 30.0, 1);
    EXPECT_EQ(item.m_pStartHead->m_ucKind, 255);
    item.SetStartArrow(0, 2.0, 30.0, 1);
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    item.BuildMarkupTessData(tess, parameters, state);
    EXPECT_EQ(OfKind(ReadEntities(tess), qm::test::kPolyline).size(), 1u);
  }
  {
    QmKRiLeaderArrow item;
    QmCstPtr<QmMarkup> none;
    EXPECT_EQ(item.SetFromMarkup(none, parameters), 0xFFFFFFFFu);
    QmCstPtr<QmMarkup> text(new QmMarkupText);
    EXPECT_THROW(item.SetFromMarkup(text, parameters), QmStrongAssertFailed);
    auto* arrow = new QmMarkupArrow;
    auto* symbol = new QmLeaderSymbol;
    symbol->m_iKind = 17;
    arrow->m_pFirstSymbol = symbol;
    QmCstPtr<QmMarkup> handle(arrow);
    ASSERT_EQ(item.SetFromMarkup(handle, parameters), 0u);
    ASSERT_TRUE(item.m_pStartHead);
    EXPECT_EQ(item.m_pStartHead->m_ucKind, 2);
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    item.BuildMarkupTessData(tess, parameters, state);  // no placement: nothing
    EXPECT_EQ(tess.GetCodeCount(), 0u);
  }
}

TEST_F(QmKRiGraphicsItems, GraphicsWithTextsNeedOnePositionPerText) {
  const QmMarkupTessParam parameters = TextParameters();
  auto* markup = new QmMarkupGraphicsWithTexts;
  // The texts are RTF, split into runs by font.
  for (const char16_t* t : {u"{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 a}",
                            u"{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 b}",
                            u"{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 c}"})
    markup->m_aTexts.emplace_back(QmString(t));
  markup->m_aTextPoints = {QmgVector2d(0, 0), QmgVector2d(5, 5)};
  auto* leader = new QmMarkupLeader;
  auto* p = new QmMarkupPosition3d;
  leader->m_aPositions.Append(p);
  markup->m_aLeaders.Append(leader);
  markup->m_pPosition = new QmMarkupPosition3d;
  QmCstPtr<QmMarkup> handle(markup);
  QmKRiGraphicsWithTexts item;
  ASSERT_EQ(item.SetFromMarkup(handle, parameters), 0u);
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  item.BuildMarkupTessData(tess, parameters, state);
  EXPECT_EQ(tess.GetCodeCount(), 0u);
  item.m_aTextPositions.Append(QmgVector2d(9, 9));
  item.BuildMarkupTessData(tess, parameters, state);
  EXPECT_EQ(OfKind(ReadEntities(tess), qm::test::kPolyline).size(), 1u);  // the leader
  // Each text at its position (its line's base a descent above it).
  const auto origins = qm::test::TextOrigins(tess);
  ASSERT_EQ(origins.size(), 3u);
  const double at[3][2] = {{0, 0}, {5, 5}, {9, 9}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(origins[i].x, at[i][0], 1e-6) << i;
    EXPECT_GT(origins[i].y, at[i][1]) << i;
    EXPECT_LT(origins[i].y, at[i][1] + 0.1) << i;
  }
  EXPECT_EQ(state.GetMatrixDepth(), 1u);
  QmCstPtr<QmMarkup> text(new QmMarkupText);
  EXPECT_THROW(item.SetFromMarkup(text, parameters), QmStrongAssertFailed);
}

TEST_F(QmKRiGraphicsItems, LinePatternsAndStipples) {
  EXPECT_EQ(QmKRiDrawingConverter::LinePatternToStipple(2, nullptr), 0x00FF);
  EXPECT_EQ(QmKRiDrawingConverter::StippleToPattern(0x00FF), 6u);
  EXPECT_EQ(QmKRiDrawingConverter::StippleToPattern(0x4040), 5u);
  EXPECT_EQ(QmKRiDrawingConverter::StippleToPattern(0x1234), 5u);
  QmTArray<float> even, odd, none;
  even.Append(2.0f);
  even.Append(2.0f);
  odd.Append(1.0f);
  odd.Append(3.0f);
  EXPECT_EQ(QmKRiDrawingConverter::LinePatternToStipple(10, &even), 0x00FF);
  EXPECT_EQ(QmKRiDrawingConverter::LinePatternToStipple(10, &odd), 0x000F);
  EXPECT_EQ(QmKRiDrawingConverter::DashesToStipple(none), 0xFFFF);
}

TEST_F(QmKRiGraphicsItems, DrawingConversionOfA2dWireTessellation) {
  QmMarkupTessParam parameters;
  QmCstPtr<QmStoredW2DTessData> wires(new QmStoredW2DTessData);
  QmAnyWireTessData& record = *wires->GetWireRecord(-1);
  for (float v : {0.f, 0.f, 4.f, 0.f, 4.f, 3.f}) wires->GetCoordinatesForWrite().Append(v);
  record.AppendCode(3);
  QmCstPtr<QmRepresentationItem> item(new QmRepresentationItem);
  item->ShareStoredTessellation(wires.Get());
  QmKRiPlacement placement;
  placement.m_adOrigin[2] = 7.0;
  QmMarkupTessData target;
  EXPECT_EQ(QmKRiDrawingConverter::Convert(item.Get(), target, parameters, &placement), 1u);
  const auto lines = OfKind(ReadEntities(target), qm::test::kPolyline);
  ASSERT_EQ(lines.size(), 1u);
  const auto p = lines[0].Points();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[2].y, 3.0);
  EXPECT_EQ(p[2].z, 7.0);
  QmMarkupTessData nothing;
  EXPECT_EQ(QmKRiDrawingConverter::Convert(nullptr, nothing, parameters, nullptr), 0u);
  EXPECT_EQ(nothing.GetCodeCount(), 0u);

  // A graphics item converts its markup's drawing into its own drawing.
  auto* markup = new QmMarkupGraphics;
  markup->m_pGraphicsEntity = item.Get();
  QmCstPtr<QmMarkup> handle(markup);
  QmKRiGraphics graphics;
  ASSERT_EQ(graphics.SetFromMarkup(handle, parameters), 0u);
  graphics.ConvertGraphics(handle, parameters);
  EXPECT_FALSE(handle);  // released
  EXPECT_EQ(OfKind(ReadEntities(graphics.GetGraphicsTessData()), qm::test::kPolyline).size(), 1u);
  QmKRiGraphics copy(graphics);
  EXPECT_EQ(copy.GetGraphicsTessData().GetCodeCount(), 0u);
  QmCstPtr<QmMarkup> none;
  EXPECT_THROW(graphics.ConvertGraphics(none, parameters), QmStrongAssertFailed);
}

}  // namespace

namespace {

// A line style of the session: the colour (none for a negative red), the
// default line pattern and the width.
uint16_t SessionLineStyle(float red, float green, float blue, uint32_t pattern, float width) {
  QmStepSession* session = GetGlobalSession();
  const uint32_t colour = red < 0.0f ? 0xFFFFFFFFu : session->m_oColors.AddColor(red, green, blue);
  QmTArray<float> dashes;
  GetDefaultLinePatternLengths(pattern, dashes);
  QmCategory1LineStyle style(colour, false, dashes, width, 255, false);
  style.SetLinePatternIndex(pattern);
  return session->m_oLineStyles.AddLineStyle(style);
}

void StyleEntity(QmStep& entity, uint16_t style, bool shown) {
  auto* graphics = new QmGraphics;
  graphics->m_usStyle = style;
  graphics->m_usBehaviour = shown ? kQmGraphicsShow : 0;
  entity.SetGraphics(graphics);
}

QmCstPtr<QmDrwCurve> Segment(double x0, double y0, double x1, double y1) {
  const QmgVector3d points[2] = {{x0, y0, 0}, {x1, y1, 0}};
  QmgCountedPtr<QmgCurve> curve;
  EXPECT_EQ(QmKGeomCreatePolylineCurve(points, 2, 2, &curve), 0u);
  QmDrwCurve* made = nullptr;
  EXPECT_EQ(QmDrwCurve::Create(curve.Get(), made), 0u);
  return QmCstPtr<QmDrwCurve>(made);
}

// The drawing as a list of words: "C r g b", "W w" / "w" (width begin and
// end), "S" / "s" (stipple), "L x0 y0 .." (polyline), "P x0 y0 .." (points).
std::vector<std::string> Trace(const QmMarkupTessData& tess) {
  std::vector<std::string> out;
  auto coords = [](const qm::test::DrawnEntity& e) {
    std::string t;
    for (const auto& p : e.Points()) t += " " + std::to_string(int(std::lround(p.x))) + " " + std::to_string(int(std::lround(p.y)));
    return t;
  };
  for (const qm::test::DrawnEntity& e : qm::test::ReadEntities(tess)) {
    if (e.kind == qm::test::kColor && !e.ints.empty())
      out.push_back("C " + std::to_string(e.ints[0] & 0xFF) + " " + std::to_string((e.ints[0] >> 8) & 0xFF) + " " +
                    std::to_string((e.ints[0] >> 16) & 0xFF));
    else if (e.kind == qm::test::kLineWidth)
      out.push_back(e.begin ? "W " + std::to_string(e.floats.empty() ? -1.0f : e.floats[0]).substr(0, 4) : "w");
    else if (e.kind == qm::test::kLineStipple)
      out.push_back(e.begin ? "S" : "s");
    else if (e.kind == qm::test::kPolyline)
      out.push_back("L" + coords(e));
    else if (e.kind == QmMarkupTessCode::kPoints)
      out.push_back("P" + coords(e));
  }
  return out;
}

// A 2D drawing whose record k places record k + 1 twice, down to one
// segment: a block placed again is how drawings share figures.
QmCstPtr<QmRepresentationItem> NestedTwicePerLevel(uint32_t levels) {
  QmCstPtr<QmStoredW2DTessData> wires(new QmStoredW2DTessData);
  for (float v : {0.f, 0.f, 1.f, 0.f}) wires->GetCoordinatesForWrite().Append(v);
  for (uint32_t k = 0; k < levels; ++k) {
    uint32_t index = 0;
    wires->AddWireRecord(&index);
  }
  QmAnyWireTessData& bottom = *wires->GetWireRecord(static_cast<int32_t>(levels - 1));
  bottom.SetStart(0);
  bottom.AppendCode(2);
  for (uint32_t k = 0; k + 1 < levels; ++k)
    for (int twice = 0; twice < 2; ++twice) wires->GetWireRecord(static_cast<int32_t>(k))->AddSubRecordCode(k + 1);
  for (int twice = 0; twice < 2; ++twice) wires->GetWireRecord(-1)->AddSubRecordCode(0);
  QmCstPtr<QmRepresentationItem> item(new QmRepresentationItem);
  item->ShareStoredTessellation(wires.Get());
  return item;
}

// Every placement of a shared block is drawn (2^levels segments); a drawing
// whose placements add up to more than a conversion may walk (2^30
// segments) is refused before anything is written, and its graphics
// markup is not drawn.
TEST_F(QmKRiGraphicsItems, ADrawingPlacingItsBlocksTwicePerLevelIsBoundedInTotal) {
  QmMarkupTessParam parameters;
  QmMarkupTessData small;
  int32_t status = -1;
  EXPECT_EQ(QmKRiDrawingConverter::Convert(NestedTwicePerLevel(4).Get(), small, parameters, nullptr, &status), 16u);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(OfKind(ReadEntities(small), qm::test::kPolyline).size(), 16u);

  const QmCstPtr<QmRepresentationItem> huge = NestedTwicePerLevel(30);
  QmMarkupTessData refused;
  EXPECT_EQ(QmKRiDrawingConverter::Convert(huge.Get(), refused, parameters, nullptr, &status), 0u);
  EXPECT_EQ(status, 20);
  EXPECT_EQ(refused.GetCodeCount(), 0u);

  auto* markup = new QmMarkupGraphics;
  markup->m_pGraphicsEntity = huge.Get();
  markup->m_pPosition = new QmMarkupPosition3d;
  QmCstPtr<QmMarkup> handle(markup);
  QmCstPtr<QmMarkupTessData> drawing;
  EXPECT_EQ(TessellateMarkup(handle, parameters, drawing), -1);
  EXPECT_EQ(drawing.Get(), nullptr);
}

}  // namespace

TEST_F(QmKRiGraphicsItems, DrawingEntitiesKeepTheirStyles) {
  QmKernelStarter kernel;
  ASSERT_NE(GetGlobalSession(), nullptr);
  QmMarkupTessParam parameters;
  parameters.m_aDefaultColor = {10, 20, 30};
  const uint16_t redDashed = SessionLineStyle(1, 0, 0, 2, 0.5f);
  const uint16_t blue = SessionLineStyle(0, 0, 1, 0, 0.25f);
  QmCstPtr<QmDrwVertices> two(new QmDrwVertices);
  two->AddVertex(QmgVector2d(1, 2));
  two->AddVertex(QmgVector2d(3, 4));

  // Styles that differ: the block's record (no colour: the parameters'
  // default), then one per entity; the hidden line is left out, the points
  // after it still find theirs.
  QmCstPtr<QmDrawingBlock> mixed(new QmDrawingBlock);
  QmCstPtr<QmDrwCurve> first = Segment(0, 0, 3, 0), hidden = Segment(0, 1, 3, 1);
  StyleEntity(*first, redDashed, true);
  StyleEntity(*hidden, redDashed, false);
  StyleEntity(*two, blue, true);
  mixed->AddEntity(first.Get());
  mixed->AddEntity(hidden.Get());
  mixed->AddEntity(two.Get());
  QmKRiStyleSet styles;
  QmKRiDrawingConverter::CollectStyles(*mixed, styles, parameters);
  ASSERT_EQ(styles.m_aRecords.GetCount(), 4u);
  EXPECT_EQ(styles.m_aRecords[1].m_usStipple, 0x00FF);
  EXPECT_EQ(styles.m_aRecords[2].m_ucFlags, 0u);
  EXPECT_EQ(styles.m_aRecords[3].m_ucBlue, 255u);
  QmGraphicParameters tessellation;
  ASSERT_EQ(mixed->ComputeTessellation(tessellation), 0u);
  QmMarkupTessData drawn;
  EXPECT_EQ(QmKRiDrawingConverter::Convert(mixed.Get(), drawn, parameters, nullptr), 2u);
  EXPECT_EQ(Trace(drawn), (std::vector<std::string>{"C 10 20 30", "W 0.10", "C 255 0 0", "W 0.50", "S", "L 0 0 3 0",
                                                     "s", "w", "C 0 0 255", "P 1 2 3 4", "w"}));

  // Styles that agree: one colour, stipple and width around the whole
  // drawing, no per-entity blocks.
  QmCstPtr<QmDrawingBlock> uniform(new QmDrawingBlock);
  StyleEntity(*uniform, redDashed, true);
  QmCstPtr<QmDrwCurve> a = Segment(0, 0, 1, 0), b = Segment(0, 1, 1, 1);
  StyleEntity(*a, redDashed, true);
  StyleEntity(*b, redDashed, true);
  uniform->AddEntity(a.Get());
  uniform->AddEntity(b.Get());
  QmKRiDrawingConverter::CollectStyles(*uniform, styles, parameters);
  EXPECT_EQ(styles.m_aRecords.GetCount(), 0u);
  ASSERT_EQ(uniform->ComputeTessellation(tessellation), 0u);
  QmMarkupTessData once;
  EXPECT_EQ(QmKRiDrawingConverter::Convert(uniform.Get(), once, parameters, nullptr), 2u);
  EXPECT_EQ(Trace(once), (std::vector<std::string>{"C 255 0 0", "S", "W 0.50", "L 0 0 1 0", "L 0 1 1 1", "w", "s"}));
  // The block's own placement, which its wires leave out: moved by
  // (10, 0) and turned a quarter.
  QmgAxis2Placement frame;
  frame.m_origin = QmgVector3d(10, 0, 0);
  frame.m_xAxis = QmgVector3d(0, 1, 0);
  frame.m_yAxis = QmgVector3d(-1, 0, 0);
  QmCstPtr<QmCoordinateSystem> system(new QmCoordinateSystem);
  system->SetTransformation(new QmCartesianTransformation3d(frame, false, 1.0));
  uniform->SetCoordinateSystemPointer(system.Get());
  QmMarkupTessData placed;
  EXPECT_EQ(QmKRiDrawingConverter::Convert(uniform.Get(), placed, parameters, nullptr), 2u);
  EXPECT_EQ(OfKind(ReadEntities(placed), qm::test::kPolyline).size(), 2u);
  EXPECT_EQ(Trace(placed)[3], "L 10 0 10 1");
  EXPECT_EQ(Trace(placed)[4], "L 9 0 9 1");
  // A block without a tessellation is tessellated first.
  QmCstPtr<QmDrawingBlock> fresh(new QmDrawingBlock);
  fresh->AddEntity(Segment(0, 0, 2, 0).Get());
  QmMarkupTessData made;
  EXPECT_EQ(QmKRiDrawingConverter::Convert(fresh.Get(), made, parameters, nullptr), 1u);
  // The stipple block names a session line style drawn with the dashes of
  // the pattern the stipple stands for.
  for (const qm::test::DrawnEntity& e : qm::test::ReadEntities(once))
    if (e.kind == qm::test::kLineStipple && e.begin) {
      ASSERT_FALSE(e.ints.empty());
      QmTArray<float> expected;
      QmCategory1LineStyle style;
      GetGlobalSession()->m_oLineStyles.GetLineStyle(style, e.ints[0]);
      GetDefaultLinePatternLengths(6, expected);
      EXPECT_EQ(std::vector<float>(style.GetLinePattern().m_afLengths.GetData(),
                                   style.GetLinePattern().m_afLengths.GetData() + style.GetLinePattern().m_afLengths.GetCount()),
                std::vector<float>(expected.GetData(), expected.GetData() + expected.GetCount()));
    }
}

// A filled area of two triangles sharing an edge is drawn as one loop of
// four corners: filled polygons in the colour of a solid pattern, a
// pattern block for a hatching; an area whose pattern the session does not
// hold is left out, and the entities after it still find their points.
TEST_F(QmKRiGraphicsItems, FilledAreasBecomeLoopsOfTheirPattern) {
  QmKernelStarter kernel;
  QmStepSession* session = GetGlobalSession();
  ASSERT_NE(session, nullptr);
  QmMarkupTessParam parameters;
  parameters.m_aDefaultColor = {10, 20, 30};
  QmCstPtr<QmSolidPattern> solid(new QmSolidPattern);
  solid->m_uiColorWord = session->m_oColors.AddColor(0, 1, 0);
  const uint32_t solidIndex = session->m_oFillPatterns.AddPattern(QmCstPtr<QmPattern>(solid.Get()));
  const uint32_t hatchIndex =
      session->m_oFillPatterns.AddPattern(QmCstPtr<QmPattern>(new QmHatchingPattern));
  ASSERT_NE(solidIndex, hatchIndex);
  const uint16_t red = SessionLineStyle(1, 0, 0, 0, 0.5f);
  const QmgVector3d corners[5] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {0, 0, 0}};
  QmgCountedPtr<QmgCurve> square;
  ASSERT_EQ(QmKGeomCreatePolylineCurve(corners, 5, 2, &square), 0u);
  struct Case {
    const char* what;
    uint32_t pattern;
    size_t polygons, patterns;
    bool green;
  };
  const Case cases[] = {{"solid", solidIndex, 1, 0, true},
                        {"hatching", hatchIndex, 0, 1, false},
                        {"no such pattern", 1000, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmgCurve* curves[1] = {square.Get()};
    QmDrwFilledArea* made = nullptr;
    ASSERT_EQ(QmDrwFilledArea::Create(curves, 1, 2, c.pattern, made), 0u);
    QmCstPtr<QmDrwFilledArea> area(made);
    QmCstPtr<QmDrwCurve> line = Segment(0, 5, 3, 5);
    StyleEntity(*line, red, true);
    QmCstPtr<QmDrawingBlock> block(new QmDrawingBlock);
    block->AddEntity(area.Get());
    block->AddEntity(line.Get());
    QmGraphicParameters tessellation;
    ASSERT_EQ(block->ComputeTessellation(tessellation), 0u);
    QmMarkupTessData drawn;
    EXPECT_EQ(QmKRiDrawingConverter::Convert(block.Get(), drawn, parameters, nullptr), 1u + c.polygons + c.patterns);
    const auto entities = ReadEntities(drawn);
    const auto polygons = OfKind(entities, qm::test::kPolygon);
    const auto patterns = OfKind(entities, QmMarkupTessCode::kPattern);
    ASSERT_EQ(polygons.size(), c.polygons);
    ASSERT_EQ(patterns.size(), c.patterns);
    const auto loop = c.polygons != 0 ? polygons[0].Points() : c.patterns != 0 ? patterns[0].Points()
                                                                              : std::vector<qm::test::DrawnPoint>{};
    if (c.polygons + c.patterns != 0) {
      ASSERT_EQ(loop.size(), 4u);
      std::vector<std::pair<double, double>> got;
      for (const auto& p : loop) got.emplace_back(p.x, p.y);
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, (std::vector<std::pair<double, double>>{{0, 0}, {0, 2}, {4, 0}, {4, 2}}));
    }
    if (c.patterns != 0) {
      // The pattern's index, the area's value and flags, one loop of four.
      ASSERT_GE(patterns[0].ints.size(), 4u);
      EXPECT_EQ(patterns[0].ints[0], c.pattern);
      EXPECT_EQ(patterns[0].ints[3], 4u);
    }
    const auto trace = Trace(drawn);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "C 0 255 0"), c.green ? 1 : 0);
    EXPECT_EQ(trace[trace.size() - 3], "L 0 5 3 5");
  }
}

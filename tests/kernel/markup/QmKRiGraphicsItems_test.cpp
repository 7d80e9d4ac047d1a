// Graphics items: the leader arrow item's heads and line, the graphics
// and graphics-with-texts items, and the conversion of a 2D drawing into
// markup polylines with the stipple words of line patterns.
#include <gtest/gtest.h>

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "markup/QmKRiDrawingConverter.h"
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
#include "markup/QmMarkupText.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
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

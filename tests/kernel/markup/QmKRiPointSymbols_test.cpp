// The symbol items drawn at one point: spot welding, measurement point
// and fastener, read from their markups and drawn against hand-worked
// figures.
#include <gtest/gtest.h>

#include "base/QmStrongAssertFailed.h"
#include "markup/QmKRiFastener.h"
#include "markup/QmKRiMeasurementPoint.h"
#include "markup/QmKRiSpotWelding.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupFastener.h"
#include "markup/QmMarkupMeasurementPoint.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupSpotWelding.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupText.h"
#include "tessellation/QmMarkupTessData.h"
#include "MarkupDrawingEntities.h"

namespace {

using qm::test::OfKind;
using qm::test::ReadEntities;

// Returns a bare new object that nothing here deletes, so each caller stores it in a markup's
// m_pPosition at once.
QmMarkupPosition3d* At(double x, double y, double z) {
  auto* p = new QmMarkupPosition3d;
  p->m_adPoint[0] = x;
  p->m_adPoint[1] = y;
  p->m_adPoint[2] = z;
  return p;
}

// The order of the polylines is part of what is tested: the checks below pick circle, triangle and
// rays by index, so a change in drawing order fails them even when the picture stays the same.
TEST(QmKRiPointSymbols, SpotWeldingDrawsCircleTriangleAndRaysInOrder) {
  QmMarkupTessParam parameters;
  parameters.m_fBaseSymbolSize = 3.0f;
  auto* markup = new QmMarkupSpotWelding;
  markup->m_auiValues[1] = 2;
  markup->m_auiValues[2] = 3;
  markup->m_ucFlag = 1;
  markup->m_pPosition = At(1, 2, 3);
  QmCstPtr<QmMarkup> handle(markup);
  QmKRiSpotWelding item;
  ASSERT_EQ(item.SetFromMarkup(handle, parameters), 0u);
  EXPECT_FALSE(item.HasPlacement());  // a 3D position has no plane
  double anchor[3];
  ASSERT_TRUE(item.GetAnchorPoint(anchor, parameters));
  EXPECT_EQ(anchor[2], 3.0);

  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  item.BuildMarkupTessData(tess, parameters, state);
  // Depth 1 after drawing shows that the item has undone its own matrix pushes.
  EXPECT_EQ(state.GetMatrixDepth(), 1u);
  const auto all = ReadEntities(tess);
  EXPECT_EQ(OfKind(all, QmMarkupTessCode::kFaceView).size(), 2u);  // begin and end, at the point
  const auto lines = OfKind(all, qm::test::kPolyline);
  // Circle, triangle, 4 diagonal, 2 vertical and 2 horizontal rays.
  ASSERT_EQ(lines.size(), 10u);
  // 30 segments need 31 points, because the last point closes the circle.
  EXPECT_EQ(lines[0].Points().size(), 31u);
  const auto tri = lines[1].Points();
  // Three corners and the first one again. With the tip at y = -6 and the base at y = 4 the height
  // is 10, and an equilateral triangle then has half a base of 10 / sqrt(3) = 5.7735.
  ASSERT_EQ(tri.size(), 4u);
  EXPECT_NEAR(tri[0].y, -6.0, 1e-5);
  EXPECT_NEAR(tri[1].y, 4.0, 1e-5);
  EXPECT_NEAR(tri[1].x, 5.7735, 1e-4);
  // A diagonal ray starts on the circle and is 2e = 4 long.
  const auto ray = lines[2].Points();
  // Distances are taken from (0, 0) although the item stands at (1, 2, 3): the figures are
  // relative to the point given by the face view.
  EXPECT_NEAR(std::hypot(ray[0].x, ray[0].y), 3.0, 1e-5);
  EXPECT_NEAR(std::hypot(ray[1].x - ray[0].x, ray[1].y - ray[0].y), 4.0, 1e-5);
  const auto horizontal = lines[9].Points();
  // The last ray ends on the negative side at circle radius plus e, 3 + 2 = 5.
  EXPECT_NEAR(horizontal[1].x, -5.0, 1e-5);

  // With the defaults of a new item: the colour block only.
  QmKRiSpotWelding plain;
  QmMarkupTessData bare;
  QmMarkupDrawingState second;
  plain.BuildMarkupTessData(bare, parameters, second);
  EXPECT_TRUE(OfKind(ReadEntities(bare), qm::test::kPolyline).empty());
  EXPECT_EQ(OfKind(ReadEntities(bare), qm::test::kColor).size(), 1u);
  ASSERT_TRUE(plain.GetAnchorPoint(anchor, parameters));
  EXPECT_EQ(anchor[0], 0.0);
}

// The markups here have no position, and reading them still succeeds with status 0.
TEST(QmKRiPointSymbols, MeasurementPointTicksFollowTheLabelNumber) {
  QmMarkupTessParam parameters;
  parameters.m_fBaseSymbolSize = 2.0f;
  struct Case {
    const char16_t* label;
    size_t lines;
  };
  // The expected count is the diamond plus its ticks. Leading spaces and trailing letters do not
  // matter, so "  2x" gives 1 + 2 = 3 lines. The ticks do not simply equal the number: 5 gives a
  // single one. A label without a number, or one too large for 64 bits, leaves the diamond alone.
  for (const Case& c : {Case{u"3", 4}, Case{u"  2x", 3}, Case{u"", 1}, Case{u"abc", 1}, Case{u"5", 2},
                        Case{u"99999999999999999999", 1}}) {
    auto* markup = new QmMarkupMeasurementPoint;
    markup->m_sString = QmString(c.label);
    QmCstPtr<QmMarkup> handle(markup);
    QmKRiMeasurementPoint item;
    ASSERT_EQ(item.SetFromMarkup(handle, parameters), 0u);
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    item.BuildMarkupTessData(tess, parameters, state);
    const auto lines = OfKind(ReadEntities(tess), qm::test::kPolyline);
    // The cast makes a failure print the kind as a number instead of a character.
    EXPECT_EQ(lines.size(), c.lines) << static_cast<int>(item.m_ucSymbolKind);
    // The size check above does not stop the test, so at() is used to throw on an empty list where
    // [] would be undefined.
    const auto diamond = lines.at(0).Points();
    EXPECT_NEAR(diamond[1].y, 4.0, 1e-6);  // (0, 2s)
  }
  QmKRiMeasurementPoint item;
  QmCstPtr<QmMarkup> none;
  // A null markup is reported by status, while a markup of another type throws.
  EXPECT_EQ(item.SetFromMarkup(none, parameters), 0xFFFFFFFFu);
  QmCstPtr<QmMarkup> text(new QmMarkupText);
  EXPECT_THROW(item.SetFromMarkup(text, parameters), QmStrongAssertFailed);
}

TEST(QmKRiPointSymbols, FastenerKindsAndTheirCircles) {
  QmMarkupTessParam parameters;
  EXPECT_EQ(QmKRiFastener::KindOfTypeText(QmString(u"CAPSCR")), 0u);
  EXPECT_EQ(QmKRiFastener::KindOfTypeText(QmString(u"cbthrho")), 5u);
  auto* markup = new QmMarkupFastener;
  markup->m_asStrings[0] = QmString(u"cbthrho");
  markup->m_pPosition = At(4, 5, 6);
  QmCstPtr<QmMarkup> handle(markup);
  QmKRiFastener item;
  ASSERT_EQ(item.SetFromMarkup(handle, parameters), 0u);
  double anchor[3];
  // Unlike spot welding, a fastener reports no anchor even with a position set, and the array
  // stays unread. The position reaches the drawing through the face view instead.
  EXPECT_FALSE(item.GetAnchorPoint(anchor, parameters));
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  item.BuildMarkupTessData(tess, parameters, state);
  const auto all = ReadEntities(tess);
  const auto faceView = OfKind(all, QmMarkupTessCode::kFaceView);
  ASSERT_EQ(faceView.size(), 2u);
  EXPECT_EQ(faceView[0].floats, (std::vector<float>{4, 5, 6}));
  const auto lines = OfKind(all, qm::test::kPolyline);
  ASSERT_EQ(lines.size(), 3u);
  // The circles come from the outermost inwards, 0.1 apart at the default symbol size.
  EXPECT_NEAR(lines[0].Points()[0].x, 1.1, 1e-6);
  EXPECT_NEAR(lines[1].Points()[0].x, 1.0, 1e-6);
  EXPECT_NEAR(lines[2].Points()[0].x, 0.9, 1e-6);
  // Only the number of stipple entries is checked, not their place among the circles.
  EXPECT_EQ(OfKind(all, qm::test::kLineStipple).size(), 2u);  // the middle circle dashed
}

}  // namespace

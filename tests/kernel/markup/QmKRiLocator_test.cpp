// The locator item: its cell texts read from the markup, the cell layout
// against hand-worked origins, its leader with the open head, and the
// statuses of markups that give it no place.
#include <gtest/gtest.h>

#include "base/QmStrongAssertFailed.h"
#include "markup/QmKRiLocator.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLocator.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupText.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmMarkupTessData.h"
#include "MarkupDrawingEntities.h"
#include "ItemTextTest.h"

namespace {

// The items lay their texts out in the real fonts.
class QmKRiLocatorItem : public ItemTextTest {};

using qm::test::OfKind;
using qm::test::ReadEntities;

QmgCountedPtr<QmgSurface> Plane() {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(0, 0, 5);
  QmgCountedPtr<QmgSurface> plane;
  QmgPlane::Create(placement, &plane);
  return plane;
}

QmMarkupPosition2d* InPlane(const QmgCountedPtr<QmgSurface>& plane, double u, double v) {
  auto* p = new QmMarkupPosition2d;
  p->m_pPlane = plane;
  p->m_adPoint[0] = u;
  p->m_adPoint[1] = v;
  return p;
}

TEST_F(QmKRiLocatorItem, CellTextsFromTheMarkup) {
  QmMarkupTessParam parameters;
  auto* markup = new QmMarkupLocator;
  markup->m_auiValues[0] = 1;
  markup->m_auiValues[1] = 4;  // "CH"
  markup->m_auiValues[2] = 0;
  markup->m_auiValues[3] = 7;  // no axis word
  markup->m_ucCharacter = 0x9;  // bits 0 and 3
  markup->m_dDouble = 0.01;
  markup->m_aoPoints[0] = QmgVector3d(1, 2, 3);
  markup->m_pPosition = new QmMarkupPosition3d;
  QmCstPtr<QmMarkup> handle(markup);
  QmKRiLocator item;
  ASSERT_EQ(item.SetFromMarkup(handle, parameters), 0u);
  EXPECT_EQ(QmString(item.m_asCellTexts[0]).Compare(QmString(u"CH")), 0);
  EXPECT_TRUE(item.m_asCellTexts[1].IsEmpty());
  EXPECT_EQ(QmString(item.m_asCellTexts[2]).Compare(QmString(u"OC")), 0);
  EXPECT_EQ(QmString(item.m_asCellTexts[5]).Compare(QmString(u"1.00 2.00 3.00 ")), 0);
  EXPECT_EQ(QmString(QmKRiLocator::SymbolText(0, 4)).Compare(QmString(u"CE")), 0);
  EXPECT_TRUE(QmKRiLocator::SymbolText(7, 0).IsEmpty());
}

TEST_F(QmKRiLocatorItem, CellOriginsAndStem) {
  QmKRiLocator item;
  item.m_afCellWidths[1] = 3;
  item.m_afCellWidths[2] = 5;
  item.m_afCellWidths[4] = 4;
  EXPECT_EQ(item.GetCellWidth(2), 7.0);
  struct Case {
    uint32_t cell;
    double x, y;
  };
  for (const Case& c : {Case{1, 6, 0}, Case{2, 5, -2}, Case{3, 11, 0}, Case{4, 11, -2}, Case{5, 16.4, -2}}) {
    double x, y;
    item.GetCellOrigin(c.cell, 2, x, y);
    EXPECT_NEAR(x, c.x, 1e-12) << c.cell;
    EXPECT_NEAR(y, c.y, 1e-12) << c.cell;
  }
}

TEST_F(QmKRiLocatorItem, LeaderReversedWithAnOpenHeadAndTheSymbolAtItsEnd) {
  const QmMarkupTessParam parameters = TextParameters(2.0f);
  const auto plane = Plane();
  auto* markup = new QmMarkupLocator;
  markup->m_auiValues[2] = 3;  // square
  markup->m_asTexts[0] = QmStringWithFont(QmString(u"ab"));
  markup->m_pPosition = InPlane(plane, 20, 0);
  auto* leader = new QmMarkupLeader;
  leader->m_aPositions.Append(InPlane(plane, 20, 0));
  leader->m_aPositions.Append(InPlane(plane, 10, 5));
  leader->m_aPositions.Append(InPlane(plane, 0, 0));
  markup->m_aLeaders.Append(leader);
  QmCstPtr<QmMarkup> handle(markup);
  QmKRiLocator item;
  ASSERT_EQ(item.SetFromMarkup(handle, parameters), 0u);
  ASSERT_EQ(item.m_aLeaderPoints.GetCount(), 3u);
  EXPECT_EQ(item.m_aLeaderPoints[0].m_dX, 0.0);
  ASSERT_TRUE(item.m_pLeaderArrow);
  EXPECT_EQ(item.m_pLeaderArrow->m_ucKind, 0);
  ASSERT_TRUE(item.HasPlacement());
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  item.BuildMarkupTessData(tess, parameters, state);
  EXPECT_EQ(state.GetMatrixDepth(), 1u);
  const auto lines = OfKind(ReadEntities(tess), qm::test::kPolyline);
  ASSERT_GE(lines.size(), 4u);
  // Leader, arrow head (its tip at the located point), square, stem.
  EXPECT_NEAR(lines[1].Points()[1].x, 0.0, 1e-9);
  EXPECT_NEAR(lines[1].Points()[1].z, 5.0, 1e-9);
  const auto square = lines[2].Points();
  // (0, -h) from the symbol at the leader's end; h is the height of the
  // last laid-out cell.
  int last = 5;
  while (last >= 0 && item.m_asCellTexts[last].IsEmpty()) --last;
  ASSERT_GE(last, 0);
  const double h = qm::test::TextSize(item.m_asCellTexts[last], parameters).second;
  ASSERT_GT(h, 0.0);
  EXPECT_NEAR(square[0].x, 20.0, 1e-9);
  EXPECT_NEAR(square[0].y, -h, 1e-5);
  // Each cell with a text draws it.
  size_t texts = 0;
  for (const QmStringWithFont& cell : item.m_asCellTexts) texts += cell.IsEmpty() ? 0 : 1;
  EXPECT_EQ(qm::test::TextOrigins(tess).size(), texts);
}

TEST_F(QmKRiLocatorItem, MarkupsThatGiveNoPlace) {
  QmMarkupTessParam parameters;
  QmKRiLocator item;
  QmCstPtr<QmMarkup> none;
  EXPECT_EQ(item.SetFromMarkup(none, parameters), 0xFFFFFFFFu);
  QmCstPtr<QmMarkup> bare(new QmMarkupLocator);
  EXPECT_EQ(item.SetFromMarkup(bare, parameters), 0xFFFFFFFFu);  // no leader, no position
  // A new locator names no symbol and no axis.
  EXPECT_TRUE(item.m_asCellTexts[0].IsEmpty());
  EXPECT_TRUE(item.m_asCellTexts[1].IsEmpty());
  auto* markup = new QmMarkupLocator;
  auto* leader = new QmMarkupLeader;
  leader->m_aPositions.Append(new QmMarkupPosition3d);  // no plane
  markup->m_aLeaders.Append(leader);
  QmCstPtr<QmMarkup> flat(markup);
  EXPECT_EQ(item.SetFromMarkup(flat, parameters), 0xFFFFFFFFu);
  QmCstPtr<QmMarkup> text(new QmMarkupText);
  EXPECT_THROW(item.SetFromMarkup(text, parameters), QmStrongAssertFailed);
  // Two positions set: two leader points, no arrow; no placement: nothing drawn.
  const double p[2] = {1, 2};
  QmKRiLocator fresh;
  fresh.SetPosition2d(p);
  fresh.SetPosition2d(p);
  EXPECT_EQ(fresh.m_aLeaderPoints.GetCount(), 2u);
  EXPECT_FALSE(fresh.m_pLeaderArrow);
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  fresh.BuildMarkupTessData(tess, parameters, state);
  EXPECT_EQ(tess.GetCodeCount(), 0u);
}

}  // namespace

// Line welding symbols: the sides read from the markup, the reference
// line and its marks, and weld symbols of the catalogue against
// hand-worked figures (the text height h is 10 without texts).
#include <gtest/gtest.h>

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "markup/QmKRiLineWelding.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupLineWelding.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupText.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmMarkupTessData.h"
#include "MarkupDrawingEntities.h"
#include "ItemTextTest.h"

namespace {

// The items lay their texts out in the real fonts.
class QmKRiLineWeldingItem : public ItemTextTest {};

using qm::test::OfKind;
using qm::test::ReadEntities;

QmCstPtr<QmMarkup> Welding(uint32_t kindA, uint32_t kindB, uint32_t flags) {
  auto* weld = new QmMarkupLineWelding;
  weld->m_auiCounts[0] = kindA;
  weld->m_auiSecondValues[0] = kindB;
  weld->m_uiWord = flags;
  QmgAxis2Placement placement;
  QmgCountedPtr<QmgSurface> plane;
  QmgPlane::Create(placement, &plane);
  auto* position = new QmMarkupPosition2d;
  position->m_pPlane = plane;
  weld->m_pPosition = position;
  return weld;
}

std::vector<std::vector<qm::test::DrawnPoint>> Draw(QmKRiLineWelding& item, const QmMarkupTessParam& parameters) {
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  item.BuildMarkupTessData(tess, parameters, state);
  EXPECT_EQ(state.GetMatrixDepth(), 1u);
  EXPECT_TRUE(qm::test::AllFinite(tess));
  std::vector<std::vector<qm::test::DrawnPoint>> out;
  for (const auto& e : OfKind(ReadEntities(tess), qm::test::kPolyline)) out.push_back(e.Points());
  return out;
}

TEST_F(QmKRiLineWeldingItem, ReadingTheSides) {
  QmMarkupTessParam parameters;
  QmKRiLineWelding item;
  QmCstPtr<QmMarkup> none;
  EXPECT_EQ(item.SetFromMarkup(none, parameters), 0xFFFFFFFFu);
  QmCstPtr<QmMarkup> bare(new QmMarkupLineWelding);
  EXPECT_EQ(item.SetFromMarkup(bare, parameters), 0xFFFFFFFFu);  // no leader, no position
  QmCstPtr<QmMarkup> text(new QmMarkupText);
  EXPECT_THROW(item.SetFromMarkup(text, parameters), QmStrongAssertFailed);

  QmCstPtr<QmMarkup> markup = Welding(3, 20, (1u << 14) | (1u << 9));
  auto& weld = static_cast<QmMarkupLineWelding&>(*markup);
  weld.m_asFirstTexts[0] = QmStringWithFont(QmString(u"   "));
  weld.m_uiFirstGroupCount = 8;
  QmKRiLineWelding swapped;
  ASSERT_EQ(swapped.SetFromMarkup(markup, parameters), 0u);
  EXPECT_EQ(swapped.m_pValueA->m_uiKind, 20u);  // bit 14: side 2 above
  EXPECT_EQ(swapped.m_pValueB->m_uiKind, 3u);
  EXPECT_TRUE(swapped.m_pValueB->m_asTexts[0].IsEmpty());  // spaces only
  EXPECT_EQ(QmString(swapped.m_pValueB->m_asTexts[4]).Compare(QmString(u"C")), 0);
  EXPECT_EQ(swapped.m_ucSymbolFlags, kQmWeldFlag | kQmWeldFlagUp);
  EXPECT_TRUE(swapped.HasPlacement());
  QmKRiWeldingValue value;
  EXPECT_FALSE(value.SetText(5, QmStringWithFont(QmString(u"x"))));
}

TEST_F(QmKRiLineWeldingItem, BothSidesAlikeAreCentredOnTheReferenceLine) {
  QmMarkupTessParam parameters;
  QmCstPtr<QmMarkup> markup = Welding(20, 20, 0);
  QmKRiLineWelding item;
  ASSERT_EQ(item.SetFromMarkup(markup, parameters), 0u);
  EXPECT_EQ(item.m_pValueA->m_ucBothAlike, 1);
  const auto lines = Draw(item, parameters);
  // The reference line, then one circle for each side.
  ASSERT_EQ(lines.size(), 3u);
  const double h = 10.0;
  EXPECT_NEAR(lines[0][1].x, h + 1.1 * h, 1e-5);  // first column h, allowance 1.1 h
  for (int k : {1, 2}) {
    ASSERT_EQ(lines[k].size(), 31u);
    double ymin = 1e9, ymax = -1e9;
    for (const auto& p : lines[k]) {
      ymin = std::min(ymin, p.y);
      ymax = std::max(ymax, p.y);
    }
    EXPECT_NEAR(ymin + ymax, 0.0, 1e-4);
    EXPECT_NEAR(ymax, h / 2, 0.03);  // 30 segments: no vertex at the top
  }
}

TEST_F(QmKRiLineWeldingItem, FlagLengthensTheLineAndShiftsTheSymbols) {
  QmMarkupTessParam parameters;
  const double h = 10.0;
  QmCstPtr<QmMarkup> plain = Welding(2, 0xFFFFFFFFu, 0);
  QmKRiLineWelding a;
  ASSERT_EQ(a.SetFromMarkup(plain, parameters), 0u);
  const auto without = Draw(a, parameters);
  QmCstPtr<QmMarkup> flagged = Welding(2, 0xFFFFFFFFu, 1u << 9);
  QmKRiLineWelding b;
  ASSERT_EQ(b.SetFromMarkup(flagged, parameters), 0u);
  const auto with = Draw(b, parameters);
  EXPECT_NEAR(with[0][1].x - without[0][1].x, h / 3, 1e-5);
  // Kind 2: two verticals at h/3 and 2h/3 from the first column; with the
  // flag (its pole is the next polyline) they move by h/3.
  EXPECT_NEAR(without[1][0].x, h + h / 3, 1e-5);
  EXPECT_NEAR(with.back()[0].x, h + 2 * h / 3 + h / 3, 1e-5);
}

TEST_F(QmKRiLineWeldingItem, KindFifteenFollowsTheVariantText) {
  QmMarkupTessParam parameters;
  for (const auto& [variant, lines] : {std::pair{u"", 1u + 3u}, {u"x", 1u + 2u}}) {
    QmCstPtr<QmMarkup> markup = Welding(15, 0xFFFFFFFFu, 0);
    static_cast<QmMarkupLineWelding&>(*markup).m_sNote = QmString(variant);
    QmKRiLineWelding item;
    ASSERT_EQ(item.SetFromMarkup(markup, parameters), 0u);
    EXPECT_EQ(Draw(item, parameters).size(), lines);
  }
}

// Every weld kind and contour on both sides with every flag: finite
// drawings and a balanced state.
TEST_F(QmKRiLineWeldingItem, EveryKindAndContourDraws) {
  QmMarkupTessParam parameters;
  for (uint32_t kind = 0; kind <= 27; ++kind) {
    for (uint32_t contour : {0u, 1u, 2u, 3u, 4u, 5u}) {
      QmCstPtr<QmMarkup> markup = Welding(kind == 27 ? 100 : kind, kind, 0x3F00u);
      auto& weld = static_cast<QmMarkupLineWelding&>(*markup);
      weld.m_auiCounts[1] = contour;
      weld.m_auiSecondValues[1] = contour;
      weld.m_asFirstTexts[2] = QmStringWithFont(QmString(u"a3"));
      weld.m_uiSecondGroupCount = 4;
      weld.m_asFirstList.emplace_back(QmString(u"tail"));
      QmKRiLineWelding item;
      ASSERT_EQ(item.SetFromMarkup(markup, parameters), 0u);
      Draw(item, parameters);
    }
  }
}

}  // namespace

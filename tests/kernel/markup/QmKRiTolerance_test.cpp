// GD&T annotations: the stack of rows, its groups (composite frames), the
// shared layout and where the stack sits on its anchor.
#include <gtest/gtest.h>

#include "markup/QmKRiTolerance.h"
#include "markup/QmMarkupTessParam.h"
#include "WithoutRichTextLayout.h"

namespace {

// Three rows: two of one characteristic (a composite frame), then one of
// another.
QmCstPtr<QmKRiTolerance> ThreeRows() {
  QmCstPtr<QmKRiTolerance> item(new QmKRiTolerance);
  item->StartFrameGroup();
  EXPECT_EQ(item->AddRowWithFrameIndicators(10, 0, nullptr), 0);
  EXPECT_EQ(item->AddRowWithFrameIndicators(10, 0, nullptr), 1);
  item->StartFrameGroup();
  EXPECT_EQ(item->AddRowWithFrameIndicators(9, 0, nullptr), 2);
  item->StartFrameGroup();
  return item;
}

TEST(QmKRiTolerance, GroupsShareTheSymbolCell) {
  QmCstPtr<QmKRiTolerance> item = ThreeRows();
  item->m_fRowHeight = 4.0f;
  struct Expected {
    bool symbol;
    float offset;
    bool top, bottom, continued;
  } expected[] = {
      {true, -2.0f, false, true, true},   // first of two: symbol moved down half a row
      {false, 0.0f, true, false, true},   // second of the group
      {true, 0.0f, false, false, false},  // alone in its group, last row
  };
  for (uint32_t i = 0; i < 3; ++i) {
    const QmToleranceRowRole role = item->GetRowRole(i);
    EXPECT_EQ(role.m_bDrawSymbol, expected[i].symbol) << i;
    EXPECT_FLOAT_EQ(role.m_fSymbolOffset, expected[i].offset) << i;
    EXPECT_EQ(role.m_bTopBorder, expected[i].top) << i;
    EXPECT_EQ(role.m_bBottomBorder, expected[i].bottom) << i;
    EXPECT_EQ(role.m_bContinued, expected[i].continued) << i;
  }
  // Without group starts every row draws its symbol and all but the last
  // stop their bottom border at the symbol cell.
  QmKRiTolerance plain;
  plain.AddRowWithFrameIndicators(1, 0, nullptr);
  plain.AddRowWithFrameIndicators(1, 0, nullptr);
  EXPECT_TRUE(plain.GetRowRole(1).m_bDrawSymbol);
  EXPECT_TRUE(plain.GetRowRole(0).m_bBottomBorder);
  EXPECT_FALSE(plain.GetRowRole(1).m_bBottomBorder);
}

TEST(QmKRiTolerance, LayoutSizesTheFrame) {
  const WithoutRichTextLayout noLayout;  // cells without texts: widths by the rows' rules alone
  QmCstPtr<QmKRiTolerance> item = ThreeRows();
  // Each row carries one indicator compartment: separator, symbol and an
  // empty datum cell (H + H + H / 3 wide).
  QmCstPtr<QmFCFIndicator> indicator(new QmFCFIndicator);
  indicator->m_uiFirstCode = 2;
  indicator->m_uiSecondCode = 1;
  for (auto& row : item->m_aRows)
    static_cast<QmKFeatureControleFrame*>(row.Get())->m_aFrameIndicators.push_back(indicator);
  const QmMarkupTessParam parameters;
  float T = 2.0f;
  item->ComputeRowLayout(parameters, T, 6.0f, 0);
  EXPECT_FLOAT_EQ(item->GetRowHeight(), 6.0f);
  EXPECT_DOUBLE_EQ(item->m_dFrameHeight, 18.0);
  EXPECT_DOUBLE_EQ(item->m_dFrameWidth, 14.0);
  EXPECT_FLOAT_EQ(item->m_fScale, 3.0f);
  EXPECT_FLOAT_EQ(item->m_fScaleOffset, 2.0f);
  EXPECT_FLOAT_EQ(item->m_fDescent, 2.0f);

  // No rows: a zero frame, and a zero text height becomes 10.
  QmKRiTolerance empty;
  float none = 0.0f;
  empty.ComputeRowLayout(parameters, none, 0.0f, 0);
  EXPECT_EQ(empty.m_dFrameWidth, 0.0);
  EXPECT_EQ(empty.GetRowHeight(), 0.0f);
  EXPECT_EQ(none, 10.0f);
}

TEST(QmKRiTolerance, AnchorCodesPlaceTheStack) {
  QmCstPtr<QmKRiTolerance> item = ThreeRows();
  item->m_fRowHeight = 4.0f;
  item->m_dFrameWidth = 10.0;
  struct Case {
    int32_t code;
    double x, y;
  } cases[] = {{20, 0.0, 8.0}, {11, -5.0, 2.0}, {0, 0.0, -4.0}, {22, -10.0, 8.0}, {7, 0.0, 8.0}};
  for (const Case& c : cases) {
    item->m_iAnchorCode = c.code;
    QmgVector3d p{0.0, 0.0, 0.0};
    item->ComputeAttachPoint(p);
    EXPECT_DOUBLE_EQ(p.m_dX, c.x) << c.code;
    EXPECT_DOUBLE_EQ(p.m_dY, c.y) << c.code;
  }
  QmKRiTolerance empty;
  QmgVector3d p{1.0, 2.0, 3.0};
  empty.ComputeAttachPoint(p);
  EXPECT_EQ(p, (QmgVector3d{1.0, 2.0, 3.0}));
}

TEST(QmKRiTolerance, RowsAndTextsByIndex) {
  QmKRiTolerance item;
  for (int i = 0; i < 255; ++i) ASSERT_EQ(item.AddRowWithFrameIndicators(1, 1, nullptr), i);
  // Group starts are row index bytes: no 256th row.
  EXPECT_EQ(item.AddRowWithFrameIndicators(1, 0, nullptr), -1);
  EXPECT_EQ(item.m_aRows.size(), 255u);
  EXPECT_EQ(item.m_bSquareSymbol, 1);
  EXPECT_TRUE(item.AddTextToRow(3, QmString(u"A"), true, 0));
  EXPECT_FALSE(item.AddTextToRow(255, QmString(u"A"), true, 0));
  EXPECT_FALSE(item.AddTextToRow(-1, QmString(u"A"), true, 0));
  EXPECT_EQ(item.m_aRows[3]->GetFirstDatumIndex(), 0);

  item.SetSideText(2, QmStringWithFont(QmString(u"2X")));
  EXPECT_TRUE(item.m_aSideTexts[2].IsRtf() || item.m_aSideTexts[2].GetFontName().Compare(u"TTF_RTF_CODE") == 0);
  item.SetSideText(4, QmStringWithFont(QmString(u"ignored")));

  QmKRiTolerance copy(item);
  EXPECT_EQ(copy.m_aRows.size(), 255u);
  EXPECT_EQ(copy.m_aRows[0].Get(), item.m_aRows[0].Get());  // rows are shared
  EXPECT_EQ(copy.m_dFrameWidth, 0.0);
}

}  // namespace

#include "core/QmCountedPtrLists.h"
#include "markup/QmDrwDatum.h"
#include "markup/QmDrwRow.h"
#include "markup/QmDrwToleranceValue.h"
#include "markup/QmFeatureFrameControl.h"
#include "markup/QmMarkupGdt.h"

namespace {

QmString Concat(std::initializer_list<QmString> parts) {
  QmString out(u"");
  for (const QmString& p : parts) out.ConcatInPlace(p.GetLength(), p.GetText());
  return out;
}

TEST(QmKRiTolerance, CellTextsWithModifiers) {
  const QmString diameter = FormatSymbolPlaceholder(0x2300);
  EXPECT_EQ(QmKRiTolerance::ComposeToleranceValueText(QmString(u"0.1"), 3, 0, true, false)
                .Compare(Concat({QmString(u"S"), diameter, QmString(u"0.1"), FormatSymbolPlaceholder(0x24BB)})
                             .GetText()),
            0);
  EXPECT_EQ(QmKRiTolerance::ComposeToleranceValueText(QmString(u"0.2"), 1, 1, false, true)
                .Compare(Concat({diameter, QmString(u"0.2"), FormatSymbolPlaceholder(0x24C2),
                                 FormatSymbolPlaceholder(0xE400)})
                             .GetText()),
            0);
  EXPECT_TRUE(QmKRiTolerance::GetModifierText(8).IsEmpty());

  QmCstPtr<QmDrwDatum> a(new QmDrwDatum), b(new QmDrwDatum);
  a->m_sLabel = QmString(u"A");
  a->m_uiCode = 1;
  a->m_pNestedDatum = b;
  b->m_sLabel = QmString(u"B");
  EXPECT_EQ(QmKRiTolerance::ComposeDatumText(*a)
                .Compare(Concat({QmString(u"A"), FormatSymbolPlaceholder(0x24C2), QmString(u"-B")}).GetText()),
            0);
  // A chain that comes back ends there.
  b->m_pNestedDatum = a;
  EXPECT_EQ(QmKRiTolerance::ComposeDatumText(*b)
                .Compare(Concat({QmString(u"B-A"), FormatSymbolPlaceholder(0x24C2)}).GetText()),
            0);
  b->m_pNestedDatum = QmCstPtr<QmDrwDatum>();
}

// A GD&T markup with two frames: a composite of two position rows, then a
// flatness row. Rows, groups, cells and the plain text.
TEST(QmKRiTolerance, FilledFromAGdtMarkup) {
  auto row = [](uint32_t kind, const char16_t* value, const char16_t* datum) {
    QmCstPtr<QmDrwRow> r(new QmDrwRow);
    r->m_uiKind = kind;
    r->m_sText = QmString(value);
    if (datum != nullptr) {
      QmCstPtr<QmDrwDatum> d(new QmDrwDatum);
      d->m_sLabel = QmString(datum);
      r->m_pDatum = d;
    }
    return r;
  };
  QmCstPtr<QmFeatureFrameControl> composite(new QmFeatureFrameControl), flatness(new QmFeatureFrameControl);
  AddToCountedPtrArray(composite->m_apRows, row(10, u"0.1", u"A").Get());
  AddToCountedPtrArray(composite->m_apRows, row(10, u"0.05", u"A").Get());
  AddToCountedPtrArray(flatness->m_apRows, row(2, u"0.01", nullptr).Get());
  QmCstPtr<QmMarkupGdt> gdt(new QmMarkupGdt);
  AddToCountedPtrArray(gdt->m_apTolerances, composite.Get());
  AddToCountedPtrArray(gdt->m_apTolerances, flatness.Get());
  gdt->m_asTexts[2] = QmString(u"2X");
  gdt->m_uiOptionValue = 11;

  QmKRiTolerance item;
  QmCstPtr<QmMarkup> markup(gdt.Get());
  EXPECT_EQ(item.InitFromMarkup(markup, QmMarkupTessParam()), 0);
  ASSERT_EQ(item.m_aRows.size(), 3u);
  ASSERT_EQ(item.m_aGroupStarts.GetCount(), 3u);
  EXPECT_EQ(item.m_aGroupStarts[0], 0);
  EXPECT_EQ(item.m_aGroupStarts[1], 2);
  EXPECT_EQ(item.m_aGroupStarts[2], 3);
  EXPECT_EQ(item.m_iAnchorCode, 11);
  EXPECT_EQ(item.m_aSideTexts[3].Compare(u"2X"), 0);  // the lower text
  EXPECT_EQ(item.m_aRows[0]->GetRowCount(), 2u);
  EXPECT_EQ(item.m_aRows[0]->GetFirstDatumIndex(), 1);
  EXPECT_EQ(item.m_aRows[2]->GetFirstDatumIndex(), -1);
  EXPECT_EQ(item.GetRichText().Compare(u" (AA)"), 0);
  EXPECT_TRUE(item.GetRowRole(0).m_bDrawSymbol);
  EXPECT_FALSE(item.GetRowRole(1).m_bDrawSymbol);
  EXPECT_TRUE(item.GetRowRole(2).m_bDrawSymbol);

  QmKRiTolerance other;
  QmCstPtr<QmMarkup> none;
  EXPECT_EQ(other.InitFromMarkup(none, QmMarkupTessParam()), -1);
}

// A two-row frame whose tolerance values carry their zone, modifiers and
// flags, the second a composite value of two lines: each row's cells read,
// in order, the value with its signs, a composite's second line, then the
// datums with theirs.
TEST(QmKRiTolerance, ToleranceValuesKeepTheirZoneModifiersAndSecondLine) {
  auto value = [](uint32_t zone, uint32_t modifier, uint8_t freeState, uint8_t extra) {
    QmCstPtr<QmDrwToleranceValue> v(new QmDrwToleranceValue);
    v->m_uiFirstTrailingCode = zone;
    v->m_uiSecondTrailingCode = modifier;
    v->m_ucFirstTrailingFlag = freeState;
    v->m_ucSecondTrailingFlag = extra;
    return v;
  };
  QmCstPtr<QmDrwRow> position(new QmDrwRow), profile(new QmDrwRow);
  position->m_uiKind = 10;
  position->m_sText = QmString(u"0.1");
  position->m_pToleranceValue = value(1, 1, 0, 0).Get();  // diameter zone, at maximum material
  QmCstPtr<QmDrwDatum> a(new QmDrwDatum), b(new QmDrwDatum);
  a->m_sLabel = QmString(u"A");
  a->m_uiCode = 2;  // least material
  b->m_sLabel = QmString(u"B");
  position->m_pDatum = a.Get();
  position->m_pSecondDatum = b;
  profile->m_uiKind = 10;
  profile->m_sText = QmString(u"0.05");
  QmCstPtr<QmDrwToleranceValue> composite = value(3, 0, 1, 0);  // spherical diameter, free state
  composite->m_pNested = value(2, 5, 0, 1);                      // radius, regardless of size, extra sign
  composite->m_pNested->m_sText = QmString(u"0.02");
  profile->m_pToleranceValue = composite.Get();
  QmCstPtr<QmFeatureFrameControl> frame(new QmFeatureFrameControl);
  AddToCountedPtrArray(frame->m_apRows, position.Get());
  AddToCountedPtrArray(frame->m_apRows, profile.Get());
  QmCstPtr<QmMarkupGdt> gdt(new QmMarkupGdt);
  AddToCountedPtrArray(gdt->m_apTolerances, frame.Get());

  QmKRiTolerance item;
  QmCstPtr<QmMarkup> markup(gdt.Get());
  ASSERT_EQ(item.InitFromMarkup(markup, QmMarkupTessParam()), 0);
  ASSERT_EQ(item.m_aRows.size(), 2u);
  const QmString diameter = FormatSymbolPlaceholder(0x2300);
  const std::vector<std::vector<QmString>> expected = {
      {Concat({diameter, QmString(u"0.1"), FormatSymbolPlaceholder(0x24C2)}),
       Concat({QmString(u"A"), FormatSymbolPlaceholder(0x24C1)}), QmString(u"B")},
      {Concat({QmString(u"S"), diameter, QmString(u"0.05"), FormatSymbolPlaceholder(0x24BB)}),
       Concat({QmString(u"R0.02"), FormatSymbolPlaceholder(0x24C8), FormatSymbolPlaceholder(0xE400)})}};
  for (size_t r = 0; r < expected.size(); ++r) {
    ASSERT_EQ(item.m_aRows[r]->GetRowCount(), expected[r].size()) << r;
    for (size_t j = 0; j < expected[r].size(); ++j) {
      QmString cell;
      float at = 0.0f;
      ASSERT_TRUE(item.m_aRows[r]->GetText(static_cast<int32_t>(j), cell, at)) << r << " " << j;
      EXPECT_EQ(cell.Compare(expected[r][j]), 0) << r << " " << j;
    }
  }
  // The datums start after the value cell; the composite row has none.
  EXPECT_EQ(item.m_aRows[0]->GetFirstDatumIndex(), 1);
  EXPECT_EQ(item.m_aRows[1]->GetFirstDatumIndex(), -1);
}

}  // namespace

// A leader ends at a side text: the first leader's attach code names the
// side (10, 20 left; 12, 22 right; 0, 2 above); that side's box takes the
// place of the row box the leader's attach index names. Box k of the
// side boxes is the square from (10k, 100) to (10k + 1, 101).
TEST(QmKRiTolerance, ALeaderOnASideTextTakesThatTextsBox) {
  struct Case {
    int32_t code;
    bool withText;
    int32_t side;  // -1: nothing changes
  } cases[] = {{10, true, 0}, {20, true, 0}, {12, true, 1}, {22, true, 1}, {0, true, 2},  {2, true, 2},
               {10, false, -1}, {12, false, -1}, {2, false, -1}, {11, true, -1}, {21, true, -1}, {-1, true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    QmKRiTolerance item;
    item.AddLeader(nullptr, QmgVector3d(0, 0, 0), -1, -1);
    item.m_oLinkGi.SetLeaderAnchor(0, 1, c.code);
    QmKBoxList& sides = item.m_oLinkGi.m_oSecondTextLines;
    sides.SetGroupCount(1);
    sides.SetBoxCount(0, 4);
    for (uint32_t k = 0; k < 4; ++k) {
      const double x = 10.0 * k;
      sides.SetCorner(0, k, 0, QmgVector3d(x, 101, 0));
      sides.SetCorner(0, k, 1, QmgVector3d(x, 100, 0));
      sides.SetCorner(0, k, 2, QmgVector3d(x + 1, 100, 0));
      sides.SetCorner(0, k, 3, QmgVector3d(x + 1, 101, 0));
    }
    QmKBoxList& rows = item.m_oLinkGi.m_oTextLines;
    rows.SetGroupCount(1);
    rows.SetBoxCount(0, 2);
    QmCstPtr<QmBaseRichText> texts[4];
    if (c.withText) {
      for (auto& t : texts) t = new QmBaseRichText;
    }
    int32_t side = -1;
    QmKRiTolerance::AttachLeaderToSideText(item.m_oLinkGi, texts, side);
    EXPECT_EQ(side, c.side);
    const QmKBoxList::Box* box = rows.GetBox(0, 1);
    ASSERT_NE(box, nullptr);
    const double x = c.side < 0 ? 0.0 : 10.0 * c.side;
    const double y = c.side < 0 ? 0.0 : 100.0;
    EXPECT_EQ((*box)[1].m_dX, x);
    EXPECT_EQ((*box)[1].m_dY, y);
    EXPECT_EQ((*box)[3].m_dX, c.side < 0 ? 0.0 : x + 1);
    EXPECT_EQ((*box)[3].m_dY, c.side < 0 ? 0.0 : y + 1);
    // Box 0 is never touched.
    EXPECT_EQ((*rows.GetBox(0, 0))[3].m_dX, 0.0);
  }
  // Without a leader nothing happens.
  QmKRiTolerance bare;
  QmCstPtr<QmBaseRichText> texts[4] = {new QmBaseRichText, nullptr, nullptr, nullptr};
  int32_t side = -1;
  QmKRiTolerance::AttachLeaderToSideText(bare.m_oLinkGi, texts, side);
  EXPECT_EQ(side, -1);
}

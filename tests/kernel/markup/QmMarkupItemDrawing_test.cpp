// What the dimension and tolerance items draw: the primitives of a few
// hand-worked cases (a centre mark, a roughness symbol, a datum frame and a
// datum target, a composite feature control frame), and invariants over a
// table of many items, degenerate ones included.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ItemTextTest.h"
#include "MarkupDrawingProbe.h"
#include "markup/QmKRiCADDimension.h"
#include "markup/QmKRiCircleCenter.h"
#include "markup/QmKRiPlacement.h"
#include "markup/QmKRiReference.h"
#include "markup/QmKRiRoughness.h"
#include "markup/QmKRiTolerance.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupRichTextServices.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "WithoutRichTextLayout.h"

namespace {

using markup_probe::Near;

class QmMarkupItemDrawing : public ItemTextTest {};

constexpr double kPi = 3.14159265358979323846;

void Place(QmKRiMarkup& item) {
  item.m_pPlacement.Set(new QmKRiPlacement, [](const QmKRiPlacement& p) { return new QmKRiPlacement(p); });
}

template <class Item>
markup_probe::Drawing Draw(Item& item, const QmMarkupTessParam& parameters, QmMarkupTessData* keep = nullptr) {
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  const uint32_t depth = state.GetMatrixDepth();
  item.BuildMarkupTessData(tess, parameters, state);
  EXPECT_EQ(state.GetMatrixDepth(), depth) << "the drawing leaves the matrix stack as it found it";
  EXPECT_TRUE(markup_probe::AllFinite(tess));
  if (keep != nullptr) keep->Append(tess);
  return markup_probe::Read(tess);
}

TEST_F(QmMarkupItemDrawing, CircleCentreMark) {
  QmMarkupTessParam parameters;
  QmKRiCircleCenter placed;
  Place(placed);
  placed.m_dDiameter = 20.0;
  const double centre[2] = {5.0, 1.0};
  placed.SetSymbolSize(centre);
  auto d = Draw(placed, parameters);
  ASSERT_EQ(d.polylines.size(), 1u);
  ASSERT_EQ(d.polylines[0].size(), 12u);
  EXPECT_TRUE(Near(d.polylines[0][0], 0.0, 1.0));   // cross arm (-5, 0) about (5, 1)
  EXPECT_TRUE(Near(d.polylines[0][4], 12.0, 1.0));  // first dash from 7
  EXPECT_TRUE(Near(d.polylines[0][5], 15.0, 1.0));  // to the circle
  EXPECT_EQ(d.faceViewBlocks, 0);
  QmgVector3d box;
  EXPECT_TRUE(placed.ComputeTextBox(box, parameters));
  EXPECT_EQ(box, (QmgVector3d{5.0, 1.0, 0.0}));

  // Without placement: the same figure about the origin of a block facing
  // the view at the model-space centre.
  QmKRiCircleCenter loose;
  loose.m_dDiameter = 13.9;
  loose.m_sCenter3d = QmgVector3d{1.0, 2.0, 3.0};
  d = Draw(loose, parameters);
  EXPECT_EQ(d.faceViewBlocks, 1);
  ASSERT_EQ(d.polylines.size(), 1u);
  EXPECT_EQ(d.polylines[0].size(), 4u);
  EXPECT_TRUE(Near(d.polylines[0][1], 5.0, 0.0));
}

// A roughness symbol in proportional mode, text height 3, no texts: base
// line, then the mark with its vertex one column (3) in.
// A half-turned symbol mirrors its texts inside their boxes across both
// axes: the text reads upright (its x axis along +x) from the far corner of
// its box, where without the mirror it would read upside down.
TEST_F(QmMarkupItemDrawing, HalfTurnedRoughnessTextsReadUpright) {
  const QmMarkupTessParam parameters = TextParameters(3.0f);
  auto textMatrix = [&](uint8_t halfTurn) {
    QmKRiRoughness item;
    Place(item);
    item.m_iAnchorCode = 20;
    item.m_bHalfTurn = halfTurn;
    item.m_ucNeedsLayout = 1;
    EXPECT_TRUE(item.SetText(0, QmStringWithFont(QmString(u"Ra 3.2"))));
    QmMarkupTessData tess;
    Draw(item, parameters, &tess);
    EXPECT_EQ(qm::test::TextOrigins(tess).size(), 1u);
    std::vector<float> matrix;
    for (const auto& e : qm::test::ReadEntities(tess)) {
      if (e.kind == QmMarkupTessEntity::kMatrix && e.begin && e.floats.size() == 16) matrix = e.floats;
      if (e.kind == static_cast<int>(QmMarkupTessCode::kText)) break;
    }
    return matrix;
  };
  const std::vector<float> upright = textMatrix(0), turned = textMatrix(1);
  ASSERT_EQ(upright.size(), 16u);
  ASSERT_EQ(turned.size(), 16u);
  // The text matrices carry the font scale: compare their axes' senses.
  EXPECT_GT(upright[0], 0.0f);
  EXPECT_GT(upright[5], 0.0f);
  EXPECT_GT(turned[0], 0.0f);  // not reversed: mirrored back
  EXPECT_GT(turned[5], 0.0f);
  EXPECT_NEAR(turned[1] / turned[0], 0.0, 1e-6);
  EXPECT_EQ(turned[0], upright[0]);
}

TEST_F(QmMarkupItemDrawing, RoughnessSymbol) {
  QmMarkupTessParam parameters;
  parameters.m_fTextHeight = 3.0f;
  const double s = 3.0 / std::tan(kPi / 3.0);

  QmKRiRoughness item;
  Place(item);
  item.m_iAnchorCode = 20;  // the vertex line's left end on the anchor
  auto d = Draw(item, parameters);
  EXPECT_FLOAT_EQ(item.m_fBarLength, 3.0f);  // at least the text height
  ASSERT_EQ(d.polylines.size(), 2u);
  ASSERT_EQ(d.polylines[0].size(), 2u);
  EXPECT_TRUE(Near(d.polylines[0][0], 0.0, 0.0));
  EXPECT_TRUE(Near(d.polylines[0][1], 9.0, 0.0));  // column 3 + bar 3 + h 3
  ASSERT_EQ(d.polylines[1].size(), 3u);
  EXPECT_TRUE(Near(d.polylines[1][0], 3.0 - s, 3.0));
  EXPECT_TRUE(Near(d.polylines[1][1], 3.0, 0.0));
  EXPECT_TRUE(Near(d.polylines[1][2], 3.0 + 2.0 * s, 6.0));

  // Bar and junction circle, material removal line; no base line.
  QmKRiRoughness full;
  Place(full);
  full.m_uiBarKind = 2;
  full.m_uiSymbolKind = 2;
  full.m_ucFlags = 0;
  full.m_iAnchorCode = 20;
  d = Draw(full, parameters);
  ASSERT_EQ(d.polylines.size(), 4u);  // mark, bar, circle, closing line
  EXPECT_TRUE(Near(d.polylines[1][1], 3.0 + 2.0 * s + 3.0, 6.0));
  EXPECT_TRUE(Near(d.polylines[3][0], 3.0 - s, 3.0));
  EXPECT_TRUE(Near(d.polylines[3][1], 3.0 + s, 3.0));

  // Drawn per part, the leader goes into a drawing of its own and the
  // symbol stays.
  {
    QmMarkupTessParam perPart = parameters;
    perPart.m_bPerLeader = true;
    QmKRiRoughness led;
    Place(led);
    led.m_iAnchorCode = 20;
    led.AddLeaderPoint(QmgVector2d{-5.0, -5.0}, -1);
    led.AddLeaderPoint(QmgVector2d{0.0, 0.0}, -1);
    d = Draw(led, perPart);
    EXPECT_EQ(d.polylines.size(), 2u);  // base line and mark
    ASSERT_EQ(perPart.m_aLeaderDrawings.size(), 1u);
    const auto leader = markup_probe::Read(*perPart.m_aLeaderDrawings[0]);
    ASSERT_EQ(leader.polylines.size(), 1u);
    EXPECT_TRUE(Near(leader.polylines[0][0], -5.0, -5.0));
  }

  // Anchor code 11 centres the symbol's box (9 by 6) on the anchor.
  QmKRiRoughness centred;
  Place(centred);
  centred.m_iAnchorCode = 11;
  d = Draw(centred, parameters);
  EXPECT_TRUE(Near(d.polylines[0][0], -4.5, -3.0));

  // The default anchor code 0 puts the top-left corner of the box on it.
  QmKRiRoughness topLeft;
  Place(topLeft);
  d = Draw(topLeft, parameters);
  EXPECT_TRUE(Near(d.polylines[0][0], 0.0, -6.0));

  // No placement: nothing at all.
  QmKRiRoughness loose;
  d = Draw(loose, parameters);
  EXPECT_TRUE(d.polylines.empty());
}

TEST_F(QmMarkupItemDrawing, DatumFrameAtTheLeaderEnd) {
  QmMarkupTessParam parameters;
  parameters.m_fTextHeight = 2.5f;
  QmKRiReference datum;
  Place(datum);
  datum.AddLeaderPoint(QmgVector2d{0.0, 0.0});
  datum.AddLeaderPoint(QmgVector2d{10.0, 0.0});
  auto d = Draw(datum, parameters);
  // Leader, then the frame of side h + 2 x h / 10 = 3 standing on the end.
  ASSERT_EQ(d.polylines.size(), 2u);
  const auto& leader = d.polylines[0];
  EXPECT_TRUE(Near(leader[0], 0.0, 0.0));
  EXPECT_TRUE(Near(leader[1], 11.5, 1.5));  // attach code 11: the middle of the frame
  const auto& frame = d.polylines[1];
  ASSERT_EQ(frame.size(), 5u);
  EXPECT_TRUE(Near(frame[0], 10.0, 0.0));
  EXPECT_TRUE(Near(frame[2], 13.0, 3.0));
  EXPECT_TRUE(Near(frame[4], 10.0, 0.0));
  EXPECT_EQ(datum.m_dLastFrameWidth, 3.0);

  // A second drawing starts again from the saved places.
  d = Draw(datum, parameters);
  EXPECT_TRUE(Near(d.polylines[0][1], 11.5, 1.5));
}

// The datum's further texts, plain ones too, stand around its frame (W by
// H at (10, 0); without a letter, the letter place T1 is the middle of the
// frame, a 2.5 high line centred in it):
// right 1.1 W beyond T1, lower and upper 1.1 H below and above it, left
// its own width and 0.55 H before it; each text stands on the bottom of
// its box.
TEST_F(QmMarkupItemDrawing, DatumFurtherTextsAroundTheFrame) {
  QmMarkupTessParam parameters = TextParameters(2.5f);
  QmKRiReference datum;
  Place(datum);
  datum.AddLeaderPoint(QmgVector2d{0.0, 0.0});
  datum.AddLeaderPoint(QmgVector2d{10.0, 0.0});
  QmCstPtr<QmMarkupDatum> markup(new QmMarkupDatum);
  const char16_t* texts[4] = {u"U", u"D", u"Lq", u"R"};
  for (uint32_t i = 0; i < 4; ++i) markup->SetText(i, texts[i]);
  datum.m_pSourceMarkup = markup.Get();
  QmMarkupTessData tess;
  Draw(datum, parameters, &tess);
  const double W = datum.m_dLastFrameWidth, H = datum.m_dLastFrameHeight;
  ASSERT_GT(W, 0.0);
  ASSERT_GT(H, 0.0);
  auto measure = [&](uint32_t i) {
    QmCstPtr<QmBaseRichText> block =
        MakeMarkupRichText(QmStringWithFont(QmString(texts[i]), QmString(u"")), parameters, 1.0f, 0.0f);
    return MeasureMarkupRichText(block.Get(), parameters);
  };
  const auto origins = qm::test::TextOrigins(tess);
  ASSERT_EQ(origins.size(), 4u);  // right, lower, upper, left
  const double x1 = 10.0 + W / 2.0;
  const double y1 = (H - 2.5) / 2.0;  // the letter's line height centred in the frame
  struct Expected {
    uint32_t text;
    double x, y;
  } expected[] = {{3, x1 + 1.1 * W, y1},
                  {1, x1, y1 - 1.1 * H},
                  {0, x1, y1 + 1.1 * H},
                  {2, x1 - measure(2).m_fBoxWidth - 0.55 * H, y1}};
  for (uint32_t k = 0; k < 4; ++k) {
    const Expected& e = expected[k];
    EXPECT_NEAR(origins[k].x, e.x, 1e-4) << k;
    EXPECT_NEAR(origins[k].y, e.y + measure(e.text).m_fDescent, 1e-4) << k;
  }
}

TEST_F(QmMarkupItemDrawing, DatumTargetCircle) {
  QmMarkupTessParam parameters;
  parameters.m_fTextHeight = 2.0f;
  QmKRiReference target;
  Place(target);
  target.m_bSplitSymbol = 1;
  target.m_dSymbolRadius = 4.0;
  target.AddLeaderPoint(QmgVector2d{0.0, 0.0});
  target.AddLeaderPoint(QmgVector2d{0.0, 10.0});
  auto d = Draw(target, parameters);
  ASSERT_EQ(d.polylines.size(), 3u);  // leader, circle, dividing line
  EXPECT_TRUE(Near(d.polylines[0][1], 0.0, 6.0));  // the leader ends on the circle
  for (const auto& p : d.polylines[1]) EXPECT_NEAR(std::hypot(p[0], p[1] - 10.0), 4.0, 1e-4);
  EXPECT_GE(d.polylines[1].size(), 36u);  // a full turn in 10-degree steps
  EXPECT_TRUE(Near(d.polylines[2][0], -4.0, 10.0));
  EXPECT_TRUE(Near(d.polylines[2][1], 4.0, 10.0));

  // In model space: the straight leader, then the symbol facing the view.
  QmKRiReference loose;
  loose.m_sLeaderStart = QmgVector3d{0.0, 0.0, 0.0};
  loose.m_sSavedPosition3d = QmgVector3d{5.0, 5.0, 5.0};
  d = Draw(loose, parameters);
  EXPECT_EQ(d.frameDrawBlocks, 1);
  ASSERT_GE(d.polylines.size(), 2u);
  EXPECT_TRUE(Near(d.polylines[0][1], 5.0, 5.0, 5.0));
}

// Two rows of one characteristic (a composite frame) with a datum
// compartment each: the symbol cell spans both rows.
TEST_F(QmMarkupItemDrawing, CompositeFeatureControlFrame) {
  QmMarkupTessParam parameters;
  QmKRiTolerance item;
  item.StartFrameGroup();
  item.AddRowWithFrameIndicators(10, 0, nullptr);
  item.AddRowWithFrameIndicators(10, 0, nullptr);
  item.StartFrameGroup();
  const QmRichTextMetrics symbol = [] {
    QmRichTextMetrics m;
    m.m_fChainWidth = 3.0f;
    m.m_fReferenceHeight = 2.5f;
    return m;
  }();
  QmToleranceRowMeasures m;
  m.m_fTextHeight = 2.5f;
  for (auto& row : item.m_aRows) {
    auto* frame = static_cast<QmKFeatureControleFrame*>(row.Get());
    frame->AddText(QmString(u"0.1"), false, 0);
    frame->AddText(QmString(u"A"), true, 0);
    frame->m_aCellTexts = {new QmBaseRichText, new QmBaseRichText};
    QmRichTextMetrics cell;
    cell.m_fChainWidth = 4.0f;
    frame->m_aCellMetrics = {cell, cell};
    frame->m_pSymbolText = new QmBaseRichText;
    frame->m_oSymbolMetrics = symbol;
    frame->LayOutCells(parameters, m, false, true, false, 0);
  }
  item.m_fRowHeight = m.m_fRowHeight;
  ASSERT_FLOAT_EQ(item.m_fRowHeight, 5.0f);
  // Cells: symbol 5.5, then 4 + 2.5 each: positions 5.5 and 12, width 18.5.
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  std::vector<QmToleranceBoxGroup> boxes;
  item.DrawRowFrames(tess, parameters, state, &boxes);
  const auto d = markup_probe::Read(tess);
  // Row 0: its bottom border stops at the symbol cell; row 1: its top.
  ASSERT_GE(d.polylines.size(), 6u);
  EXPECT_TRUE(Near(d.polylines[0][0], 0.0, 5.0));    // row 0 top, full
  EXPECT_TRUE(Near(d.polylines[1][0], 5.5, 0.0));    // row 0 bottom, after the symbol cell
  EXPECT_TRUE(Near(d.polylines[1][1], 18.5, 0.0));
  bool row1TopAfterSymbol = false;
  for (const auto& line : d.polylines)
    if (Near(line[0], 5.5, 0.0) && Near(line[1], 18.5, 0.0)) row1TopAfterSymbol = true;
  EXPECT_TRUE(row1TopAfterSymbol);

  // The cells of each row tile its box.
  ASSERT_EQ(boxes.size(), 2u);
  for (size_t r = 0; r < 2; ++r) {
    const QmToleranceBoxGroup& g = boxes[r];
    ASSERT_EQ(g.size(), 3u);  // symbol cell and two text cells
    const double top = -5.0 * static_cast<double>(r) + 5.0, bottom = top - 5.0;
    EXPECT_NEAR(g.front().m_aCorners[1].m_dX, 0.0, 1e-9);
    EXPECT_NEAR(g.back().m_aCorners[2].m_dX, 18.5, 1e-6);
    for (size_t i = 0; i < g.size(); ++i) {
      EXPECT_NEAR(g[i].m_aCorners[0].m_dY, top, 1e-6);
      EXPECT_NEAR(g[i].m_aCorners[1].m_dY, bottom, 1e-6);
      EXPECT_LT(g[i].m_aCorners[1].m_dX, g[i].m_aCorners[2].m_dX);
      if (i > 0) {
        EXPECT_EQ(g[i].m_aCorners[1].m_dX, g[i - 1].m_aCorners[2].m_dX);
      }
    }
  }
}

// Many items, degenerate ones among them: every drawing walks, keeps its
// coordinates finite and leaves the drawing state as it found it.
TEST_F(QmMarkupItemDrawing, InvariantsOverManyItems) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {0.0, 1.0, 2.5, 14.0, 1e6, 1e300, -3.0, nan};
  const float heights[] = {0.0f, 2.5f, 1e-6f, std::numeric_limits<float>::quiet_NaN()};
  QmMarkupTessData all;
  for (double v : values) {
    for (float h : heights) {
      QmMarkupTessParam parameters;
      parameters.m_fTextHeight = h;
      parameters.m_uiStandardCount = 1;

      QmKRiCircleCenter mark;
      mark.m_dDiameter = v;
      if (std::isfinite(v) && std::fabs(v) < 1e30) Place(mark);
      Draw(mark, parameters, &all);

      QmKRiRoughness roughness;
      Place(roughness);
      roughness.m_uiBarKind = 2;
      roughness.m_uiSymbolKind = 3;
      roughness.m_iAnchorCode = static_cast<int32_t>(v) % 23;
      roughness.AddLeaderPoint(QmgVector2d{0.0, 0.0}, 1);
      roughness.AddLeaderPoint(QmgVector2d{0.0, 0.0}, -1);  // coincident points
      Draw(roughness, parameters, &all);

      QmKRiReference target;
      Place(target);
      target.m_bSplitSymbol = 1;
      target.m_dSymbolRadius = std::isfinite(v) && std::fabs(v) < 1e30 ? v : 0.0;
      target.AddLeaderPoint(QmgVector2d{1.0, 1.0});
      target.AddLeaderPoint(QmgVector2d{1.0, 1.0});
      Draw(target, parameters, &all);

      QmKRiTolerance tolerance;
      tolerance.StartFrameGroup();
      tolerance.AddRowWithFrameIndicators(static_cast<int32_t>(v) % 16, 1, nullptr);
      tolerance.AddTextToRow(0, QmString(u""), false, 0);
      tolerance.StartFrameGroup();
      tolerance.m_iAnchorCode = 11;
      Draw(tolerance, parameters, &all);

      QmKRiCADDimensionLinearDistance dimension;
      Place(dimension);
      dimension.m_usArrowPosition = 0;
      const double end = std::isfinite(v) && std::fabs(v) < 1e30 ? v : 0.0;
      dimension.AddExtensionLinePoint(QmgVector2d{0.0, 0.0}, 0);
      dimension.AddExtensionLinePoint(QmgVector2d{0.0, 0.0}, 0);
      dimension.AddDimensionLinePoint(QmgVector2d{0.0, 1.0}, 1, 0);
      dimension.AddDimensionLinePoint(QmgVector2d{end, 1.0}, 1, 1);
      dimension.AddExtensionLineGap(nan, 1.0, 0);
      Draw(dimension, parameters, &all);
    }
  }
  EXPECT_TRUE(markup_probe::Read(all).walked);
}

// A GD&T annotation of one row in model space: its outline stands in a
// block facing the view at the anchor, centred on it by anchor code 11.
TEST_F(QmMarkupItemDrawing, ToleranceFrameFacingTheView) {
  const WithoutRichTextLayout noLayout;  // cells without texts: widths by the rows' rules alone
  QmMarkupTessParam parameters;
  parameters.m_uiStandardCount = 1;  // drawn without leaders
  QmKRiTolerance item;
  item.StartFrameGroup();
  item.AddRowWithFrameIndicators(1, 0, nullptr);
  item.StartFrameGroup();
  QmCstPtr<QmFCFIndicator> indicator(new QmFCFIndicator);
  indicator->m_uiFirstCode = 2;
  static_cast<QmKFeatureControleFrame*>(item.m_aRows[0].Get())->m_aFrameIndicators.push_back(indicator);
  const double anchor[3] = {1.0, 2.0, 3.0};
  item.SetAnchor(anchor, 1);
  item.SaveAnchor();
  item.m_iAnchorCode = 11;
  // Laid out to a row height of 4 (the target height of a baseline
  // layout), then drawn.
  parameters.m_fTextHeight = 2.0f;
  item.ComputeFrameLayout(parameters, 4.0f);
  ASSERT_EQ(item.m_ucNeedsLayout, 0);
  auto d = Draw(item, parameters);
  EXPECT_EQ(d.frameDrawBlocks, 1);
  EXPECT_FLOAT_EQ(item.GetRowHeight(), 4.0f);
  ASSERT_FALSE(d.polylines.empty());
  // Separator 4, symbol 4, empty datum 4 / 3; the top border runs on from
  // the separator's open range to the right end.
  EXPECT_NEAR(item.m_dFrameWidth, 4.0 + 4.0 + 4.0 / 3.0, 1e-5);
  bool top = false;
  for (const auto& line : d.polylines)
    top = top || (line.size() == 2 && Near(line[0], 4.0, 4.0) && Near(line[1], item.m_dFrameWidth, 4.0));
  EXPECT_TRUE(top);
  QmgVector3d p{0.0, 0.0, 0.0};
  item.ComputeAttachPoint(p);
  EXPECT_DOUBLE_EQ(p.m_dX, -item.m_dFrameWidth / 2);
  EXPECT_DOUBLE_EQ(p.m_dY, -2.0);

  // Without standards and without leaders nothing is drawn.
  QmMarkupTessParam plain;
  d = Draw(item, plain);
  EXPECT_TRUE(d.polylines.empty());
}

}  // namespace

// The common base of the markup items: colours written through the
// drawing state, colour copies, kinds, text heights, placements and the
// view frame.
#include <gtest/gtest.h>

#include <memory>

#include "markup/QmKRiBalloon.h"
#include "markup/QmKRiGraphicsText.h"
#include "markup/QmKRiLineWelding.h"
#include "markup/QmKRiMarkup.h"
#include "markup/QmKRiNoa.h"
#include "markup/QmKRiNote.h"
#include "markup/QmKRiView.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "MarkupDrawingEntities.h"

namespace {

using qm::test::OfKind;
using qm::test::ReadEntities;

// These tests draw markup items into fresh tessellation data, read the entities back and compare
// them, or check the items' own fields directly. ColoursOf returns the packed colours in the order
// they were written, so one comparison covers both the value and the number of writes. The drawing
// state remembers the current colour between calls, while the parameters are shared by the blocks
// of a test. Reordering blocks or assignments can therefore change what a later expectation sees.
std::vector<uint32_t> ColoursOf(const QmMarkupTessData& tess) {
  std::vector<uint32_t> out;
  for (const auto& e : OfKind(ReadEntities(tess), qm::test::kColor)) out.push_back(e.ints[0]);
  return out;
}

TEST(QmKRiItemBase, ColourChoiceAndWhenItIsWritten) {
  QmMarkupTessParam parameters;
  parameters.m_aDefaultMarkupColor = {9, 9, 9};
  QmKRiMarkup item;
  {
    // No colour anywhere: the default markup colour, once per state.
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    item.ApplyColor(tess, parameters, state, false);
    tess.BeginPolyline();
    tess.AddPoint(state.TransformPoint(0, 0, 0));
    tess.EndEntity();
    item.ApplyColor(tess, parameters, state, false);
    // {9, 9, 9} packs to 0x090909. A single entry means the second call found the colour already
    // current in the state, even with a polyline drawn in between.
    EXPECT_EQ(ColoursOf(tess), (std::vector<uint32_t>{0x090909u}));
    // Forced: written again, the state's colour left as it was.
    tess.BeginPolyline();
    tess.AddPoint(state.TransformPoint(0, 0, 0));
    tess.EndEntity();
    item.ApplyColor(tess, parameters, state, true);
    EXPECT_EQ(ColoursOf(tess).size(), 2u);
  }
  {
    // The forced text colour wins over the rich-text colour.
    item.m_uiRichTextColor = 0x000102u;
    parameters.m_uiForcedTextColor = 0x030405u;
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    item.ApplyColor(tess, parameters, state, false);
    EXPECT_EQ(ColoursOf(tess), (std::vector<uint32_t>{0x030405u}));
    parameters.m_uiForcedTextColor = kQmNoPackedColor;
    QmMarkupTessData second;
    // The state carries over from the first drawing and last wrote 0x030405, so the rich-text
    // colour differs from it and is written without being forced.
    item.ApplyColor(second, parameters, state, false);
    EXPECT_EQ(ColoursOf(second), (std::vector<uint32_t>{0x000102u}));
  }
  {
    // A line colour only when the parameters give one.
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    item.ApplyLineColor(tess, parameters, state, false);
    EXPECT_TRUE(ColoursOf(tess).empty());
    parameters.m_uiLineColor = 0x112233u;
    item.ApplyLineColor(tess, parameters, state, false);
    EXPECT_EQ(ColoursOf(tess), (std::vector<uint32_t>{0x112233u}));
  }
}

TEST(QmKRiItemBase, CopiesOwnTheirColourAndPlacement) {
  auto source = std::make_unique<QmKRiMarkup>();
  source->SetItemColor({1, 2, 3});
  source->m_pPlacement.Adopt(new QmKRiPlacement);
  source->SetAngle(30.0f);
  QmKRiMarkup copy(*source);
  EXPECT_NE(copy.m_pColor.get(), source->m_pColor.get());
  EXPECT_NE(copy.m_pPlacement.Get(), source->m_pPlacement.Get());
  // The source is destroyed before any value is read, so a copy that merely shared its colour or
  // placement would be reading freed memory below.
  source.reset();
  QmMarkupTessParam parameters;
  EXPECT_EQ(*copy.GetColor(parameters), (QmKRi::Colour{1, 2, 3}));
  EXPECT_EQ(copy.GetAngle(), 30.0f);
  EXPECT_EQ(copy.m_ucNeedsLayout, 1);

  QmKRiMarkup other;
  other.ClonePlacementFrom(copy);
  ASSERT_TRUE(other.HasPlacement());
  // Only the copy constructor carries the angle of 30 along; cloning the placement leaves the
  // receiving item at 0.
  EXPECT_EQ(other.GetAngle(), 0.0f);
}

TEST(QmKRiItemBase, KindsAndFlags) {
  QmKRiGraphicsText text;
  QmKRiNoa noa;
  QmKRiBalloon balloon;
  EXPECT_EQ(text.GetType(), 7u);
  // The text's own type is 7, yet it also answers to 13, so IsKindOf looks beyond the item's own
  // type.
  EXPECT_TRUE(text.IsKindOf(13));
  EXPECT_TRUE(balloon.IsKindOf(13));
  EXPECT_EQ(noa.GetKindOfDepth(1), 3u);
  EXPECT_NE(balloon.m_uiItemFlags & kQmKRiHasLeaderSet, 0u);
  noa.SetHidden(true);
  EXPECT_TRUE(noa.IsHidden());
  noa.SetNotShown(true);
  EXPECT_EQ(noa.m_uiItemFlags & kQmKRiNotShown, kQmKRiNotShown);
  // The sevens are markers: a failed anchor query must leave the caller's point untouched.
  double point[3] = {7, 7, 7};
  QmMarkupTessParam parameters;
  QmKRiMarkup plain;
  EXPECT_FALSE(plain.GetAnchorPoint(point, parameters));
  EXPECT_EQ(point[0], 7.0);
}

TEST(QmKRiItemBase, TextAndSymbolHeights) {
  QmMarkupTessParam parameters;
  parameters.m_dUnitFactor = 4.0;
  parameters.m_dScale = 3.0;
  QmKRiMarkup item;
  item.EnsureTextHeight(parameters);  // scale not marked set: 1
  // The expected heights fit 10 * scale / unit factor: 10 * 1 / 4 = 2.5 here, and 10 * 3 = 30
  // further down, where a zero factor counts as 1.
  EXPECT_FLOAT_EQ(item.m_fTextHeight, 2.5f);
  parameters.m_bScaleSet = true;
  EXPECT_FLOAT_EQ(item.GetSymbolHeight(parameters), 1.5f);
  parameters.m_fTextHeight = 7.0f;
  EXPECT_FLOAT_EQ(item.GetSymbolHeight(parameters), 7.0f);
  item.ComputeLayout(parameters);
  EXPECT_FLOAT_EQ(item.m_fTextHeight, 7.0f);
  parameters.m_dUnitFactor = 0.0;  // never a division by zero
  parameters.m_fTextHeight = 0.0f;
  // The item still holds 7 from the previous layout, so it is laid out again before
  // EnsureTextHeight is asked for a new height.
  item.ComputeLayout(parameters);
  item.EnsureTextHeight(parameters);
  EXPECT_FLOAT_EQ(item.m_fTextHeight, 30.0f);

  // The noted colour belongs to the class, not to an item. It has to be taken before the next
  // layout, which resets both the item's colour and the noted one.
  QmKRiMarkup::NoteRichTextColor(0x0A0B0Cu);
  item.TakeRichTextColor();
  EXPECT_EQ(item.m_uiRichTextColor, 0x0A0B0Cu);
  item.ComputeLayout(parameters);  // clears both
  EXPECT_EQ(item.m_uiRichTextColor, kQmNoPackedColor);
  EXPECT_EQ(QmKRiMarkup::GetNotedRichTextColor(), kQmNoPackedColor);
}

TEST(QmKRiItemBase, ViewFrameOverNothingIsAPointAtTheViewOrigin) {
  QmKRiView view;
  view.SetPlacement(QmgVector3d(1, 2, 3), QmgVector3d(0, 1, 0), QmgVector3d(-1, 0, 0));
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  view.BuildViewFrame(tess, {}, state);
  const auto lines = OfKind(ReadEntities(tess), qm::test::kPolyline);
  ASSERT_EQ(lines.size(), 1u);
  const auto p = lines[0].Points();
  // Five points are what a closed rectangle needs; with no items to enclose, they all collapse
  // onto the view origin.
  ASSERT_EQ(p.size(), 5u);
  for (const auto& q : p) {
    EXPECT_NEAR(q.x, 1.0, 1e-6);
    EXPECT_NEAR(q.y, 2.0, 1e-6);
    EXPECT_NEAR(q.z, 3.0, 1e-6);
  }
  EXPECT_EQ(ColoursOf(tess), (std::vector<uint32_t>{0x00FF00u}));
  // A depth of 1 shows that every matrix pushed for the frame was popped again.
  EXPECT_EQ(state.GetMatrixDepth(), 1u);
}

// Anchors and placements go through the drafting standard's own
// transformation only when standards apply and the parameters do not
// switch it off.
TEST(QmKRiItemBase, DraftingStandardTransformationOfAnchorsAndPlacements) {
  QmMarkupTessParam parameters;
  parameters.m_bStandardHasTransformation = true;
  parameters.m_oStandardTransformation.SetTranslation(100, 0, 0);
  QmKRiNote note;
  const double anchor[3] = {1, 2, 3};
  note.SetAnchor(anchor, 0);
  struct Case {
    uint32_t standards;
    uint8_t ignore;
    double x;
  };
  // The standard's shift of 100 is present in all three cases, so only the count and the ignore
  // switch decide: x stays 1 without standards, becomes 1 + 100 = 101 with one, and is 1 again
  // when ignored.
  for (const Case& c : {Case{0, 0, 1}, Case{1, 0, 101}, Case{1, 1, 1}}) {
    parameters.m_uiStandardCount = c.standards;
    parameters.m_ucIgnoreStandardTransformation = c.ignore;
    double out[3];
    ASSERT_TRUE(note.GetAnchorPoint(out, parameters));
    EXPECT_EQ(out[0], c.x);
    QmKRiPlacement placement;
    QmMatrix m;
    placement.ComputeMatrix(m, parameters);
    // Element 12 is the x translation. The placement is left at its defaults, so the matrix shows
    // the shift alone: 101 - 1 = 100, or 0.
    EXPECT_EQ(m[12], c.x - 1);
  }
}

}  // namespace

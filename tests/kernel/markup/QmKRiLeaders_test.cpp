// Item leaders: built from the markup's leaders (reversed, with arrows,
// anchors, gap tables and a continuation), the leader-set bits and
// queries, and the resolution of anchors on text line boxes and frames.
#include <gtest/gtest.h>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "markup/QmKBoxList.h"
#include "markup/QmKRiLink.h"
#include "markup/QmKRiNote.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmRichText.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLeaderStub.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupText.h"

namespace {

QmMarkupPosition3d* At(double x, double y, double z) {
  auto* p = new QmMarkupPosition3d;
  p->m_adPoint[0] = x;
  p->m_adPoint[1] = y;
  p->m_adPoint[2] = z;
  return p;
}

QmMarkupLeader* LeaderThrough(std::initializer_list<std::array<double, 3>> points) {
  auto* leader = new QmMarkupLeader;
  for (const auto& p : points) leader->m_aPositions.Append(At(p[0], p[1], p[2]));
  return leader;
}

void ExpectPoint(const QmgVector3d& p, double x, double y, double z) {
  EXPECT_NEAR(p.m_dX, x, 1e-9);
  EXPECT_NEAR(p.m_dY, y, 1e-9);
  EXPECT_NEAR(p.m_dZ, z, 1e-9);
}

TEST(QmKRiLeaders, MarkupLeadersAreReversedWithTheirArrowsAnchorsAndGaps) {
  QmMarkupTessParam parameters;
  parameters.m_dScale = 2.0;
  parameters.m_bScaleSet = true;
  QmCstPtr<QmMarkup> markup(new QmMarkupText);
  markup->m_pPosition = At(10, 10, 0);
  QmMarkupLeader* empty = new QmMarkupLeader;  // no points: skipped
  markup->m_aLeaders.Append(empty);
  QmMarkupLeader* leader = LeaderThrough({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  auto* symbol = new QmLeaderSymbol;
  symbol->m_iKind = 17;  // filled head
  symbol->m_dSize = 1.5;
  symbol->m_dAngle = 40.0;
  leader->m_pSymbol = symbol;
  leader->m_iSymbolKind = (3 << 5) | 12;  // index 3, code 12
  auto* stub = new QmMarkupLeaderStub;
  leader->m_pStub = stub;
  QmMarkupLeader* next = LeaderThrough({{7, 0, 0}, {8, 0, 0}});
  next->m_iSymbolKind = 31;  // none, index 0: the continuation connects
  leader->m_pNextLeader = next;
  next->m_pNextLeader = leader;  // a chain that loops: only the next one is taken
  markup->m_aLeaders.Append(leader);

  QmKRiNote note;
  ASSERT_EQ(note.BuildLeadersFromMarkup(*markup, parameters), 0u);
  next->m_pNextLeader.Reset();
  ASSERT_EQ(note.m_oLinkGi.GetLeaderCount(), 1u);
  const QmKListPointGi* built = note.m_oLinkGi.GetLeader(0);
  ASSERT_EQ(built->m_aPoints.GetCount(), 3u);
  ExpectPoint(built->m_aPoints[0], 3, 0, 0);
  ExpectPoint(built->m_aPoints[2], 1, 0, 0);
  ASSERT_TRUE(built->m_pStartArrow);
  EXPECT_EQ(built->m_pStartArrow->m_ucKind, 2);
  EXPECT_EQ(built->m_pStartArrow->GetSize(), 3.0);  // scaled
  EXPECT_EQ(built->m_pStartArrow->m_dAngle, 40.0);
  EXPECT_EQ(note.m_oLinkGi.GetLeaderAnchorIndex(0), 3);
  EXPECT_EQ(note.m_oLinkGi.GetLeaderAnchorCode(0), 12);
  EXPECT_EQ(built->m_pGapTable.Get(), stub);
  ASSERT_TRUE(built->m_pContinuation);
  EXPECT_EQ(built->m_pContinuation->m_aPoints.GetCount(), 2u);
  ExpectPoint(built->m_pContinuation->m_aPoints[0], 8, 0, 0);
  EXPECT_EQ(built->m_pContinuation->m_ucConnect, 1);
  ExpectPoint(QmgVector3d(note.m_adAnchor[0], note.m_adAnchor[1], note.m_adAnchor[2]), 10, 10, 0);
  EXPECT_EQ(note.m_ucHasMarkupLeaders, 1);
  EXPECT_EQ(note.m_uiItemFlags & kQmKRiHasLeaderSet, kQmKRiHasLeaderSet);
}

TEST(QmKRiLeaders, MarkupsWithoutUsableLeadersGetOneAtTheirPosition) {
  QmMarkupTessParam parameters;
  {
    QmCstPtr<QmMarkup> markup(new QmMarkupText);  // no position
    QmKRiLink item;
    item.BuildLeadersFromMarkup(*markup, parameters);
    ASSERT_EQ(item.m_oLinkGi.GetLeaderCount(), 1u);
    EXPECT_TRUE(item.m_oLinkGi.IsLeaderDrawable(0));
    EXPECT_FALSE(item.m_oLinkGi.GetLeader(0)->m_pStartArrow);
  }
  {
    QmCstPtr<QmMarkup> markup(new QmMarkupText);
    markup->m_pPosition = At(4, 5, 6);
    QmKRiLink item;
    item.BuildLeadersFromMarkup(*markup, parameters);
    ASSERT_EQ(item.m_oLinkGi.GetLeaderCount(), 1u);
    EXPECT_TRUE(item.m_oLinkGi.IsLeaderHidden(0));  // the markup has no leader at all
    ExpectPoint(item.m_oLinkGi.GetLeader(0)->m_aPoints[0], 4, 5, 6);
  }
  {
    QmCstPtr<QmMarkup> markup(new QmMarkupText);
    markup->m_pPosition = At(4, 5, 6);
    markup->m_aLeaders.Append(new QmMarkupLeader);
    QmKRiLink item;
    item.BuildLeadersFromMarkup(*markup, parameters);
    ASSERT_EQ(item.m_oLinkGi.GetLeaderCount(), 1u);
    EXPECT_TRUE(item.m_oLinkGi.IsLeaderDrawable(0));
  }
}

TEST(QmKRiLeaders, LeaderSetBitsAndIndexRules) {
  QmMarkupTessParam parameters;
  QmKRiLink item;
  EXPECT_TRUE(item.m_oLinkGi.IsLeaderHidden(0));  // empty set
  EXPECT_FALSE(item.m_oLinkGi.SetLeaderBit8(0, true));
  EXPECT_FALSE(item.m_oLinkGi.HasDrawableLeaders(parameters));
  parameters.m_uiStandardCount = 1;
  EXPECT_TRUE(item.m_oLinkGi.HasDrawableLeaders(parameters));
  parameters.m_uiStandardCount = 0;

  EXPECT_EQ(item.AddLeader(nullptr, QmgVector3d(0, 0, 0), 40, 2), 0);  // kind 40: no start arrow
  EXPECT_FALSE(item.m_oLinkGi.GetLeader(0)->m_pStartArrow);
  EXPECT_TRUE(item.m_oLinkGi.GetLeader(0)->m_pEndArrow);
  item.AddLeaderPoint(0, QmgVector3d(1, 0, 0));
  item.AddLeaderPoint(5, QmgVector3d(1, 0, 0));  // past the leaders: nothing
  EXPECT_EQ(item.m_oLinkGi.GetLeaderPointCount(0), 2);
  EXPECT_EQ(item.m_oLinkGi.GetLeaderPointCount(5), 0);
  EXPECT_TRUE(item.m_oLinkGi.SetLeaderBit8(0, true));
  EXPECT_FALSE(item.m_oLinkGi.IsLeaderDrawable(0));
  EXPECT_TRUE(item.m_oLinkGi.IsLeaderBit8Set(0));
  EXPECT_FALSE(item.m_oLinkGi.HasDrawableLeaders(parameters));
  item.SetLeaderFlag(0, true);
  EXPECT_TRUE(item.m_oLinkGi.HasDrawableLeaders(parameters));  // hidden counts
  EXPECT_THROW(item.m_oLinkGi.GetLeaderAnchorCode(-1), QmStrongAssertFailed);
  EXPECT_THROW(item.m_oLinkGi.SetLeaderBit4(3, true), QmStrongAssertFailed);

  QmKRiLink copy(item);
  EXPECT_EQ(copy.m_oLinkGi.GetLeaderCount(), 0u);
  EXPECT_EQ(copy.m_oLinkGi.m_pOwner, &copy);
}

TEST(QmKRiLeaders, SymbolKindsDecimalsAndQuadPoints) {
  EXPECT_EQ(QmKRiLink::MapLeaderSymbolToArrowKind(1), 12);
  EXPECT_EQ(QmKRiLink::MapLeaderSymbolToArrowKind(57), 31);
  EXPECT_EQ(QmKRiLink::MapLeaderSymbolToArrowKind(3), -1);
  EXPECT_EQ(QmKRiLink::MapDimensionSymbolToArrowKind(nullptr), -1);
  for (const auto& [precision, decimals] : {std::pair{0.01, 2}, {0.001, 3}, {0.5, 0}, {1.0, 0}, {0.0, 0}})
    EXPECT_EQ(QmKRiLink::GetDecimalCount(precision), decimals) << precision;

  const QmKBoxList::Box quad = {QmgVector3d(0, 2, 0), QmgVector3d(0, 0, 0), QmgVector3d(4, 0, 0),
                                QmgVector3d(4, 2, 0)};
  QmgVector3d out(9, 9, 9);
  EXPECT_FALSE(GetQuadAnchorPoint(quad, 3, out));
  EXPECT_TRUE(GetQuadAnchorPoint(quad, -1, out));
  ExpectPoint(out, 9, 9, 9);
  ASSERT_TRUE(GetQuadAnchorPoint(quad, 11, out));
  ExpectPoint(out, 2, 1, 0);
  ASSERT_TRUE(GetQuadAnchorPoint(quad, 12, out));
  ExpectPoint(out, 4, 1, 0);
  EXPECT_FALSE(GetQuadCorner(quad, 4, out));
}

// A text of two lines: line box 0 (0..10, 10..12), line box 1 (0..6, 7..9).
QmKBoxList TwoLines() {
  QmKBoxList boxes;
  boxes.SetGroupCount(2);
  boxes.SetBoxCount(0, 1);
  boxes.SetBoxCount(1, 1);
  const double y0[2] = {10, 7};
  const double w[2] = {10, 6};
  for (uint32_t g = 0; g < 2; ++g) {
    boxes.SetCorner(g, 0, 0, QmgVector3d(0, y0[g] + 2, 0));
    boxes.SetCorner(g, 0, 1, QmgVector3d(0, y0[g], 0));
    boxes.SetCorner(g, 0, 2, QmgVector3d(w[g], y0[g], 0));
    boxes.SetCorner(g, 0, 3, QmgVector3d(w[g], y0[g] + 2, 0));
  }
  return boxes;
}

TEST(QmKRiLeaders, AnchorsOnTextLinesAndFrames) {
  QmMarkupTessParam parameters;
  QmMarkupDrawingState state;
  QmKRiNote note;
  note.AddLeader(nullptr, QmgVector3d(0, 0, 0), -1, -1);
  QmKLinkRiGi& set = note.m_oLinkGi;
  set.m_ucAnchorOnText = 1;
  set.m_oTextLines = TwoLines();
  QmgVector3d attach, shoulder;
  bool hasShoulder = false;

  // Fixed code on line box 1, with a gap of 0.5 on the right column.
  auto* gaps = new QmMarkupLeaderStub;
  const double values[1] = {0.5};
  const int keys[1] = {1 * 32 + 12};
  gaps->AddStubValues(values, keys, 1);
  set.SetLeaderGapTable(0, gaps);
  set.SetLeaderAnchor(0, 1, 12);
  ASSERT_TRUE(set.ResolveAnchor(0, QmgVector3d(20, 0, 0), parameters, state, attach, shoulder, hasShoulder));
  ExpectPoint(attach, 6, 8, 0);
  ASSERT_TRUE(hasShoulder);
  ExpectPoint(shoulder, 6.5, 8, 0);

  // Automatic middle row: block 1 (of 2), the end exactly between its
  // line ends takes the right end.
  set.SetLeaderAnchor(0, 0, 13);
  ASSERT_TRUE(set.ResolveAnchor(0, QmgVector3d(3, 20, 0), parameters, state, attach, shoulder, hasShoulder));
  ExpectPoint(attach, 6, 8, 0);
  ASSERT_TRUE(set.ResolveAnchor(0, QmgVector3d(-5, 8, 0), parameters, state, attach, shoulder, hasShoulder));
  ExpectPoint(attach, 0, 8, 0);
  set.SetLeaderAnchor(0, 0, -1);
  EXPECT_FALSE(set.ResolveAnchor(0, QmgVector3d(0, 0, 0), parameters, state, attach, shoulder, hasShoulder));

  // Frame mode: a 10 x 4 rectangle at (0, 0).
  set.m_ucAnchorOnText = 0;
  set.m_oFrame.SetFrameType(1);
  set.m_oFrame.SetBox(0, 0, 10, 4);
  set.SetLeaderAnchor(0, 0, 24);
  // Equally near the top centre and the centre: the middle row.
  ASSERT_TRUE(set.ResolveAnchor(0, QmgVector3d(5, 3, 0), parameters, state, attach, shoulder, hasShoulder));
  EXPECT_NEAR(attach.m_dY, 2.0, 1e-9);
  ASSERT_TRUE(set.ResolveAnchor(0, QmgVector3d(5, 30, 0), parameters, state, attach, shoulder, hasShoulder));
  ExpectPoint(attach, 5, 4, 0);
  ASSERT_TRUE(set.ResolveAnchor(0, QmgVector3d(-30, 1, 0), parameters, state, attach, shoulder, hasShoulder));
  ExpectPoint(attach, 0, 2, 0);
  set.SetLeaderAnchor(0, 0, 20);
  ASSERT_TRUE(set.ResolveAnchor(0, QmgVector3d(0, 0, 0), parameters, state, attach, shoulder, hasShoulder));
  ExpectPoint(attach, 0, 0, 0);
  // No frame: no anchor.
  set.m_oFrame.SetBox(0, 0, -1, -1);
  EXPECT_FALSE(set.ResolveAnchor(0, QmgVector3d(0, 0, 0), parameters, state, attach, shoulder, hasShoulder));
}

// Frame mode on a frame that is not drawn: the attach point of a text of
// kind 0 moves from the frame's corners to the lines of the laid-out text
// (a right anchor to the end of its line, a top one down to the middle of
// the first line, a bottom one up by the last line's height), and the note
// gap of the gap table pushes it off the text; kind 5 only gets the push.
// The text: three lines 4, 7 and 5 wide, with ascents 1.5, 2 and 1 and
// descents 0.5, 1 and 0.5, in a 10 x 6 frame at (0, 0).
TEST(QmKRiLeaders, FrameAnchorsMoveToTheLinesOfAnUnframedText) {
  QmCstPtr<QmLinesRichText> text(new QmLinesRichText);
  const float widths[3] = {4.0f, 7.0f, 5.0f}, ascents[3] = {1.5f, 2.0f, 1.0f}, descents[3] = {0.5f, 1.0f, 0.5f};
  for (int i = 0; i < 3; ++i) {
    auto* run = new QmRichText;
    run->m_fWidth = widths[i];
    run->m_fAscent = ascents[i];
    run->m_fDescent = descents[i];
    text->AddLine(run);
  }
  text->m_ucLaidOut = 1;
  text->m_aAscents = {1.5f, 2.0f, 1.0f};
  text->m_aDescents = {0.5f, 1.0f, 0.5f};
  text->m_aOffsets = {2.0f, 3.0f, 1.5f};
  struct Case {
    const char* name;
    uint32_t textKind;
    bool frameDrawn;
    int32_t anchorMode;  // the standard's anchor leader mode, -1 for none
    int32_t code;
    double x, y;
  };
  const Case cases[] = {
      {"top right: end of the first line, its middle", 0, false, -1, 2, 4.25, 5.25},
      {"top left", 0, false, -1, 0, -0.25, 5.25},
      {"middle right: end of the middle line", 0, false, -1, 12, 7.25, 3.0},
      {"middle left", 0, false, -1, 10, -0.25, 3.0},
      {"bottom right: end of the last line, up by its height", 0, false, -1, 22, 5.25, 1.0},
      {"bottom left", 0, false, -1, 20, -0.25, 1.0},
      {"the mode measures ascent and descent", 0, false, 1, 2, 4.25, 5.0},
      {"kind 5: the push alone", 5, false, -1, 2, 10.25, 6.0},
      {"a drawn frame keeps its corner", 0, true, -1, 2, 10.0, 6.0},
      {"kind 3 keeps the corner", 3, false, -1, 2, 10.0, 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmMarkupTessParam parameters;
    parameters.m_iStandardAnchorLeaderMode = c.anchorMode;
    QmMarkupDrawingState state;
    QmKRiNote note;
    note.AddLeader(nullptr, QmgVector3d(0, 0, 0), -1, -1);
    QmKLinkRiGi& set = note.m_oLinkGi;
    set.m_ucAnchorOnText = 0;
    set.m_uiTextKind = c.textKind;
    set.m_pLaidOutText = text.Get();
    set.m_oFrame.SetFrameType(1);
    set.m_oFrame.SetSuppressed(!c.frameDrawn);
    set.m_oFrame.SetBox(0, 0, 10, 6);
    auto* gaps = new QmMarkupLeaderStub;
    const double values[1] = {0.25};
    const int keys[1] = {25};  // the note gap: code 25, index 0
    gaps->AddStubValues(values, keys, 1);
    set.SetLeaderGapTable(0, gaps);
    set.SetLeaderAnchor(0, 0, c.code);
    QmgVector3d attach, shoulder;
    bool hasShoulder = false;
    ASSERT_TRUE(set.ResolveAnchor(0, QmgVector3d(30, 30, 0), parameters, state, attach, shoulder, hasShoulder));
    ExpectPoint(attach, c.x, c.y, 0);
  }
}

}  // namespace

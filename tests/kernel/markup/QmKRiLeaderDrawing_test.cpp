// The drawing of item leaders: which leaders are drawn, the arrow at a
// lone point and the connection that stops at its base, connections
// broken by the text line boxes, and continuations.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>

#include "core/QmGraphics.h"
#include "markup/QmKBoxList.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupText.h"
#include "product/QmKernelStart.h"
#include "markup/QmKRiNote.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "normes/QmStandardGeneral.h"
#include "transformation/QmMatrix.h"
#include "tessellation/QmMarkupTessData.h"
#include "MarkupDrawingEntities.h"

namespace {

using qm::test::DrawnEntity;
using qm::test::OfKind;
using qm::test::ReadEntities;

const QmgVector3d kNormal(0, 0, 1);

bool Draw(const QmKRiNote& note, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
          const QmgVector3d& origin, uint8_t clip) {
  QmMarkupDrawingState state;
  const bool drawn = note.m_oLinkGi.DrawLeaders(tess, parameters, state, origin, nullptr, nullptr, 2.0f, 1, kNormal,
                                                nullptr, nullptr, clip, nullptr);
  EXPECT_EQ(state.GetMatrixDepth(), 1u);
  return drawn;
}

std::vector<std::vector<qm::test::DrawnPoint>> Lines(const QmMarkupTessData& tess) {
  std::vector<std::vector<qm::test::DrawnPoint>> out;
  for (const DrawnEntity& e : OfKind(ReadEntities(tess), qm::test::kPolyline)) out.push_back(e.Points());
  return out;
}

TEST(QmKRiLeaderDrawing, WhichLeadersAreDrawn) {
  QmMarkupTessParam parameters;
  QmKRiNote note;
  QmMarkupTessData empty;
  EXPECT_FALSE(Draw(note, empty, parameters, QmgVector3d(0, 0, 0), 0));
  parameters.m_uiStandardCount = 1;
  EXPECT_TRUE(Draw(note, empty, parameters, QmgVector3d(0, 0, 0), 0));
  EXPECT_EQ(empty.GetCodeCount(), 0u);
  parameters.m_uiStandardCount = 0;

  note.AddLeader(nullptr, QmgVector3d(0, 0, 0), -1, -1);
  note.AddLeaderPoint(0, QmgVector3d(1, 0, 0));
  note.SetLeaderFlag(0, true);
  QmMarkupTessData hidden;
  EXPECT_FALSE(Draw(note, hidden, parameters, QmgVector3d(5, 0, 0), 0));
  parameters.m_bPerLeader = true;
  EXPECT_FALSE(Draw(note, hidden, parameters, QmgVector3d(5, 0, 0), 0));  // hidden even per leader

  note.SetLeaderFlag(0, false);
  note.m_oLinkGi.SetLeaderBit8(0, true);
  parameters.m_bPerLeader = false;
  QmMarkupTessData notDrawable;
  EXPECT_FALSE(Draw(note, notDrawable, parameters, QmgVector3d(5, 0, 0), 0));
  parameters.m_bPerLeader = true;
  QmMarkupTessData main;
  EXPECT_TRUE(Draw(note, main, parameters, QmgVector3d(5, 0, 0), 0));
  ASSERT_EQ(parameters.m_aLeaderDrawings.size(), 1u);
  EXPECT_GT(parameters.m_aLeaderDrawings[0]->GetCodeCount(), 0u);  // drawn into its own drawing
  EXPECT_EQ(main.GetCodeCount(), 0u);
}

TEST(QmKRiLeaderDrawing, LonePointArrowPointsAlongTheConnectionWhichStopsAtItsBase) {
  QmMarkupTessParam parameters;
  parameters.m_fBaseSymbolSize = 2.0f;
  QmKRiNote note;
  note.AddLeader(nullptr, QmgVector3d(0, 0, 0), 2, -1);  // filled head at the point
  QmMarkupTessData tess;
  ASSERT_TRUE(Draw(note, tess, parameters, QmgVector3d(10, 0, 0), 0));
  const auto all = ReadEntities(tess);
  const auto heads = OfKind(all, qm::test::kTriangles);
  ASSERT_EQ(heads.size(), 1u);
  const auto tri = heads[0].Points();
  EXPECT_NEAR(tri[1].x, 0.0, 1e-6);  // the tip on the leader's point
  EXPECT_NEAR(tri[1].y, 0.0, 1e-6);
  const double base = 2.0 * std::cos(15.0 * 3.141592653589793 / 180.0);
  EXPECT_NEAR(tri[0].x, base, 1e-5);  // opening towards the connection
  const auto lines = Lines(tess);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0][0].x, 10.0, 1e-6);
  EXPECT_NEAR(lines[0][1].x, base, 1e-5);
}

TEST(QmKRiLeaderDrawing, ConnectionsStopAtOrSkipTheTextLineBoxes) {
  QmMarkupTessParam parameters;
  QmKRiNote note;
  QmKLinkRiGi& set = note.m_oLinkGi;
  set.m_ucAnchorOnText = 1;
  set.m_oTextLines.SetGroupCount(1);
  set.m_oTextLines.SetBoxCount(0, 2);
  // Boxes x 0..2 and 4..6, y 0..2.
  for (uint32_t b = 0; b < 2; ++b) {
    const double x0 = 4.0 * b;
    set.m_oTextLines.SetCorner(0, b, 0, QmgVector3d(x0, 2, 0));
    set.m_oTextLines.SetCorner(0, b, 1, QmgVector3d(x0, 0, 0));
    set.m_oTextLines.SetCorner(0, b, 2, QmgVector3d(x0 + 2, 0, 0));
    set.m_oTextLines.SetCorner(0, b, 3, QmgVector3d(x0 + 2, 2, 0));
  }
  note.AddLeader(nullptr, QmgVector3d(-4, 1, 0), -1, -1);
  note.AddLeaderPoint(0, QmgVector3d(-2, 1, 0));
  set.SetLeaderAnchor(0, 0, -1);  // no anchor: the connection runs to the origin
  {
    QmMarkupTessData tess;
    Draw(note, tess, parameters, QmgVector3d(8, 1, 0), 1);
    const auto lines = Lines(tess);
    // The leader polyline and three pieces outside the two boxes.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NEAR(lines[0][0].x, -2.0, 1e-9);
    EXPECT_NEAR(lines[0][1].x, 0.0, 1e-9);
    EXPECT_NEAR(lines[1][0].x, 2.0, 1e-9);
    EXPECT_NEAR(lines[1][1].x, 4.0, 1e-9);
    EXPECT_NEAR(lines[2][0].x, 6.0, 1e-9);
    EXPECT_NEAR(lines[2][1].x, 8.0, 1e-9);
  }
  {
    // To an anchor inside the first box: up to the box only.
    set.SetLeaderAnchor(0, 0, 11);
    QmMarkupTessData tess;
    Draw(note, tess, parameters, QmgVector3d(8, 1, 0), 1);
    const auto lines = Lines(tess);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0][0].x, -2.0, 1e-9);
    EXPECT_NEAR(lines[0][1].x, 0.0, 1e-9);
  }
  {
    // Without clipping the connection is whole.
    QmMarkupTessData tess;
    Draw(note, tess, parameters, QmgVector3d(8, 1, 0), 0);
    const auto lines = Lines(tess);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0][0].x, 1.0, 1e-9);
    EXPECT_NEAR(lines[0][1].x, -2.0, 1e-9);
  }
}

TEST(QmKRiLeaderDrawing, ContinuationEndsAtTheLeaderItContinues) {
  QmMarkupTessParam parameters;
  QmKRiNote note;
  note.AddLeader(nullptr, QmgVector3d(0, 0, 0), -1, -1);
  note.AddLeaderPoint(0, QmgVector3d(0, 5, 0));
  auto* continuation = new QmKListPointGi;
  continuation->m_aPoints.Append(QmgVector3d(-5, -5, 0));
  continuation->m_aPoints.Append(QmgVector3d(-5, 0, 0));
  note.m_oLinkGi.GetLeader(0)->m_pContinuation = continuation;
  QmMarkupTessData tess;
  Draw(note, tess, parameters, QmgVector3d(0, 5, 0), 0);
  const auto lines = Lines(tess);
  ASSERT_FALSE(lines.empty());
  const auto& last = lines.back();
  ASSERT_EQ(last.size(), 3u);
  EXPECT_NEAR(last[2].x, 0.0, 1e-9);
  EXPECT_NEAR(last[2].y, 0.0, 1e-9);
}

// A markup leader whose graphics name a dashed line style of the session
// is drawn inside a line-stipple block of that style; a leader of a
// continuous style is not.
TEST(QmKRiLeaderDrawing, LeadersTakeTheLineStyleOfTheirMarkupLeader) {
  QmKernelStarter kernel;
  ASSERT_NE(GetGlobalSession(), nullptr);
  const uint16_t dashed = AddDashedMarkupLineStyle();
  ASSERT_NE(dashed, 0xFFFF);
  QmMarkupTessParam parameters;
  for (const bool withStyle : {true, false}) {
    auto* markup = new QmMarkupText;
    markup->m_aLines.emplace_back(u"x");
    auto* position = new QmMarkupPosition3d;
    markup->m_pPosition = position;
    auto* leader = new QmMarkupLeader;
    leader->m_aPositions.Append(new QmMarkupPosition3d);
    auto* far = new QmMarkupPosition3d;
    far->m_adPoint[0] = 5;
    leader->m_aPositions.Append(far);
    if (withStyle) leader->SetGraphics(new QmGraphics(0, QmString(), kQmNoLayer, dashed, 0));
    markup->m_aLeaders.Append(leader);
    QmCstPtr<QmMarkup> handle(markup);
    QmKRiNote note;
    ASSERT_EQ(note.SetFromMarkup(handle, parameters), 0u);
    note.m_pSourceMarkup = handle;
    QmMarkupTessData tess;
    ASSERT_TRUE(Draw(note, tess, parameters, QmgVector3d(0, 0, 0), 0));
    const auto stipples = OfKind(ReadEntities(tess), qm::test::kLineStipple);
    EXPECT_EQ(stipples.size(), withStyle ? 2u : 0u);
  }
}

// Two leaders of one note under two drafting standards of their own: the
// first standard moves its leader by (10, 0), the second turns its leader
// a quarter about z. Each leader's polyline and the end of its connection
// to the origin (20, 0) go through its own standard's transformation.
// A standard not marked active, or marked disabled, leaves its leader out,
// unless every leader goes into a drawing of its own; a leader without a
// standard, or under one without a transformation, is drawn as it is.
class QmKRiLeaderStandards : public ::testing::Test {
 protected:
  void SetUp() override {
    note.AddLeader(nullptr, QmgVector3d(0, 0, 0), -1, -1);
    note.AddLeaderPoint(0, QmgVector3d(2, 0, 0));
    note.AddLeader(nullptr, QmgVector3d(0, 5, 0), -1, -1);
    note.AddLeaderPoint(1, QmgVector3d(2, 5, 0));
    for (int32_t i = 0; i < 2; ++i) note.m_oLinkGi.SetLeaderAnchor(i, 0, -1);
    moved->m_bActive = true;
    moved->m_bHasTransformation = true;
    moved->m_oTransformation.SetTranslation(10, 0, 0);
    turned->m_bActive = true;
    turned->m_bHasTransformation = true;
    QmMatrix& q = turned->m_oTransformation;  // x -> y, y -> -x
    q[0] = 0;
    q[1] = 1;
    q[4] = -1;
    q[5] = 0;
    parameters.m_apStandards = {moved, turned};
  }

  static void ExpectLine(const std::vector<qm::test::DrawnPoint>& line,
                         std::initializer_list<std::array<double, 2>> expected) {
    ASSERT_EQ(line.size(), expected.size());
    size_t k = 0;
    for (const auto& p : expected) {
      EXPECT_NEAR(line[k].x, p[0], 1e-9) << "point " << k;
      EXPECT_NEAR(line[k].y, p[1], 1e-9) << "point " << k;
      ++k;
    }
  }

  QmMarkupTessParam parameters;
  QmKRiNote note;
  QmCstPtr<QmStandardGeneral> moved{new QmStandardGeneral};
  QmCstPtr<QmStandardGeneral> turned{new QmStandardGeneral};
  const QmgVector3d origin{20, 0, 0};
};

TEST_F(QmKRiLeaderStandards, EachLeaderFollowsItsOwnStandard) {
  QmMarkupTessData tess;
  ASSERT_TRUE(Draw(note, tess, parameters, origin, 0));
  const auto lines = Lines(tess);
  ASSERT_EQ(lines.size(), 4u);
  ExpectLine(lines[0], {{20, 0}, {12, 0}});   // connection to the moved end (2, 0) + (10, 0)
  ExpectLine(lines[1], {{10, 0}, {12, 0}});   // the moved polyline
  ExpectLine(lines[2], {{20, 0}, {-5, 2}});   // connection to the turned end of (2, 5)
  ExpectLine(lines[3], {{-5, 0}, {-5, 2}});   // the turned polyline
}

TEST_F(QmKRiLeaderStandards, LeadersWithoutAStandardTransformationAreDrawnAsTheyAre) {
  turned->m_bHasTransformation = false;
  parameters.m_apStandards = {nullptr, turned};
  QmMarkupTessData tess;
  ASSERT_TRUE(Draw(note, tess, parameters, origin, 0));
  const auto lines = Lines(tess);
  ASSERT_EQ(lines.size(), 4u);
  ExpectLine(lines[0], {{20, 0}, {2, 0}});
  ExpectLine(lines[1], {{0, 0}, {2, 0}});
  ExpectLine(lines[2], {{20, 0}, {2, 5}});
  ExpectLine(lines[3], {{0, 5}, {2, 5}});
}

TEST_F(QmKRiLeaderStandards, AnInactiveOrDisabledStandardLeavesItsLeaderOut) {
  struct Case {
    bool active, disabled, perLeader, secondDrawn;
  };
  for (const Case c : {Case{true, true, false, false}, Case{false, false, false, false},
                       Case{true, true, true, true}, Case{false, false, true, true}}) {
    SCOPED_TRACE(testing::Message() << "active " << c.active << " disabled " << c.disabled << " per leader "
                                    << c.perLeader);
    turned->m_bActive = c.active;
    turned->m_bDisabled = c.disabled;
    parameters.m_bPerLeader = c.perLeader;
    QmMarkupTessData tess;
    ASSERT_TRUE(Draw(note, tess, parameters, origin, 0));
    if (!c.perLeader) {
      const auto lines = Lines(tess);
      ASSERT_EQ(lines.size(), 2u);  // the first leader alone
      ExpectLine(lines[1], {{10, 0}, {12, 0}});
      continue;
    }
    ASSERT_EQ(parameters.m_aLeaderDrawings.size(), 2u);
    EXPECT_EQ(tess.GetCodeCount(), 0u);
    const auto second = Lines(*parameters.m_aLeaderDrawings[1]);
    ASSERT_EQ(second.size(), 2u);  // still under its standard's transformation
    ExpectLine(second[0], {{20, 0}, {-5, 2}});
    ExpectLine(second[1], {{-5, 0}, {-5, 2}});
  }
}

}  // namespace

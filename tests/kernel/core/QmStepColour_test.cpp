// The colour setter of an entity: its graphics block, created when
// missing, gets the session's line style of that colour.
#include <gtest/gtest.h>

#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "core/QmSessionGraphicsTables.h"
#include "core/QmStep.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmRgbColors.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace {

struct Tables {
  QmRgbColors colours;
  QmCategory1LineStyles styles;
  QmSessionGraphicsTables saved = SessionGraphicsTables();
  Tables() { SessionGraphicsTables() = {&colours, &styles}; }
  ~Tables() { SessionGraphicsTables() = saved; }
};

TEST(QmStepColour, SetColourCreatesOrUpdatesTheBlock) {
  Tables t;
  QmCstPtr<QmStep> bare(new QmStep);
  ASSERT_EQ(bare->GetGraphics(), nullptr);
  bare->SetColour(0.0f, 0.0f, 1.0f, true, false);
  const QmGraphics* g = bare->GetGraphics();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->m_usBehaviour, 0x0001 | 0x0010);  // shown, father heritage of colour
  const QmCategory1LineStyle* style = t.styles.GetStyle(g->m_usStyle);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->m_uiColourOrMaterial, 0u);
  EXPECT_EQ(t.colours.GetCount(), 1u);

  // An entity with a block keeps it and its other values; the same colour
  // gives the same style.
  QmCstPtr<QmStep> styled(new QmStep);
  QmGraphics* own = styled->GetOrCreateGraphics();
  own->m_usLayer = 7;
  styled->SetColour(0.0f, 0.0f, 1.0f, false, false);
  EXPECT_EQ(styled->GetGraphics(), own);
  EXPECT_EQ(own->m_usLayer, 7u);
  EXPECT_EQ(own->m_usStyle, g->m_usStyle);
  EXPECT_EQ(own->m_usBehaviour, 0x0001);
  EXPECT_EQ(t.colours.GetCount(), 1u);
  EXPECT_EQ(t.styles.GetCount(), 1u);
}

// Without the session's tables nothing changes, and the call says so in
// the trace.
TEST(QmStepColour, WithoutTheSessionTablesTheBlockIsLeftAndTheRefusalTraced) {
  const QmSessionGraphicsTables saved = SessionGraphicsTables();
  SessionGraphicsTables() = {};
  QmGraphics block;
  block.m_usStyle = 3;
  QmKGeomClearTrace();
  block.SetColour(1.0f, 0.0f, 0.0f, true, true);
  EXPECT_EQ(block.m_usStyle, 3u);
  EXPECT_EQ(block.m_usBehaviour, QmGraphics().m_usBehaviour);
  QmKGeomTraceEntry entry;
  ASSERT_TRUE(QmKGeomLastTrace(&entry));
  EXPECT_EQ(entry.status, 0xFFFFFFFFu);
  QmKGeomClearTrace();
  SessionGraphicsTables() = saved;
}

}  // namespace

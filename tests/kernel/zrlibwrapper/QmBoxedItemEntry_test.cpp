// The entries of a list of boxed items: the default one holds nothing and
// the empty box; one made from an item takes the item over from its
// holder and clears the PRC unique identifier of the item's graphics.
#include "zrlibwrapper/QmBoxedItemEntry.h"

#include <gtest/gtest.h>

#include "core/QmGraphics.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "representation/QmCurve.h"

TEST(QmBoxedItemEntry, TheDefaultEntryHoldsNothingAndTheEmptyBox) {
  const QmBoxedItemEntry entry;
  EXPECT_FALSE(entry.m_pItem);
  EXPECT_EQ(entry.m_pValue, nullptr);
  for (const uint64_t word : {entry.m_aFirstWords[0], entry.m_aFirstWords[1], entry.m_aSecondWords[0],
                              entry.m_aSecondWords[1]})
    EXPECT_EQ(word, 0u);
  EXPECT_FALSE(entry.m_oBox.IsValid());
  EXPECT_EQ(entry.m_oBox.m_min.m_dX, 1.0);
  EXPECT_EQ(entry.m_oBox.m_max.m_dX, -1.0);
}

TEST(QmBoxedItemEntry, AnEntryTakesItsItemOverAndClearsItsPRCIdentifier) {
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &line), 0u);
  for (const bool withGraphics : {true, false}) {
    SCOPED_TRACE(withGraphics ? "with graphics" : "without graphics");
    QmCurve* made = nullptr;
    ASSERT_EQ(QmCurve::Create(line.Get(), nullptr, nullptr, made), 0u);
    QmCstPtr<QmRepresentationItem> holder(made);
    if (withGraphics) {
      auto* graphics = new QmGraphics();
      graphics->m_uiCADIdentifier = 11;
      graphics->m_uiCADPersistentIdentifier = 12;
      graphics->m_uiPRCUniqueIdentifier = 13;
      made->SetGraphics(graphics);
    }
    int value = 0;
    const QmBoxedItemEntry entry(holder, &value);
    EXPECT_FALSE(holder);
    EXPECT_EQ(entry.m_pItem.Get(), made);
    EXPECT_EQ(entry.m_pValue, &value);
    EXPECT_FALSE(entry.m_oBox.IsValid());
    if (withGraphics) {
      ASSERT_NE(made->GetGraphics(), nullptr);
      EXPECT_EQ(made->GetGraphics()->m_uiCADIdentifier, 11u);
      EXPECT_EQ(made->GetGraphics()->m_uiCADPersistentIdentifier, 12u);
      EXPECT_EQ(made->GetGraphics()->m_uiPRCUniqueIdentifier, 0u);
    }
  }
}

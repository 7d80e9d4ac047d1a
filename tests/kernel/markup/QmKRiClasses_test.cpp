// Default construction of the markup drawing items (the QmKRi family,
// ids 0 to 17, with the dimension kinds' own depth rule), their parts,
// and the copy of a note.
#include <gtest/gtest.h>

#include "markup/QmKLinkRiGi.h"
#include "markup/QmKRi.h"
#include "markup/QmKRiArrow.h"
#include "markup/QmKRiBalloon.h"
#include "markup/QmKRiCADDimension.h"
#include "markup/QmKRiCircleCenter.h"
#include "markup/QmKRiDimValue.h"
#include "markup/QmKRiDimValueCV5.h"
#include "markup/QmKRiDimensionCV5.h"
#include "markup/QmKRiDimensionWire.h"
#include "markup/QmKRiFastener.h"
#include "markup/QmKRiFrame.h"
#include "markup/QmKRiGraphics.h"
#include "markup/QmKRiGraphicsText.h"
#include "markup/QmKRiGraphicsWithTexts.h"
#include "markup/QmKRiLeaderArrow.h"
#include "markup/QmKRiLineWelding.h"
#include "markup/QmKRiLink.h"
#include "markup/QmKRiLocator.h"
#include "markup/QmKRiMarkup.h"
#include "markup/QmKRiMeasurementPoint.h"
#include "markup/QmKRiNoa.h"
#include "markup/QmKRiNote.h"
#include "markup/QmKRiPlacement.h"
#include "markup/QmKRiReference.h"
#include "markup/QmKRiRoughness.h"
#include "markup/QmKRiSpotWelding.h"
#include "markup/QmKRiTable.h"
#include "markup/QmKRiTolerance.h"
#include "markup/QmKRiView.h"
#include "markup/QmKRiWeldingValue.h"
#include "base/CheckedAllocation.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

// Ten cases for one dimension family: the base name alone, then nine names made by pasting a
// suffix onto it, so Base QmKRiCADDimension yields QmKRiCADDimensionAngle and so on. The last case
// has no trailing comma, so the place of use supplies it. A family can use the macro only if all
// ten classes exist.
#define QM_DIMENSION_CASES(Base)                                                              \
  QM_CLASS_CASE(Base), QM_CLASS_CASE(Base##Angle), QM_CLASS_CASE(Base##Foreshortened),        \
      QM_CLASS_CASE(Base##Ordinate), QM_CLASS_CASE(Base##Linear),                             \
      QM_CLASS_CASE(Base##LinearDistance), QM_CLASS_CASE(Base##LinearLength),                 \
      QM_CLASS_CASE(Base##LinearCurvilinear), QM_CLASS_CASE(Base##LinearRadius),              \
      QM_CLASS_CASE(Base##LinearDiameter)

TEST(QmKRiClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  // One row per class; a class left out of this table is simply not checked, so a new one needs
  // its row here as well as its include.
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmKRi),
      QM_CLASS_CASE(QmKRiMarkup),
      QM_CLASS_CASE(QmKRiView),
      QM_CLASS_CASE(QmKRiLink),
      QM_CLASS_CASE(QmKRiTolerance),
      QM_DIMENSION_CASES(QmKRiCADDimension),
      QM_DIMENSION_CASES(QmKRiDimensionCV5),
      QM_CLASS_CASE(QmKRiRoughness),
      QM_CLASS_CASE(QmKRiReference),
      QM_CLASS_CASE(QmKRiNote),
      QM_CLASS_CASE(QmKRiGraphicsText),
      QM_CLASS_CASE(QmKRiLocator),
      QM_CLASS_CASE(QmKRiLineWelding),
      QM_CLASS_CASE(QmKRiSpotWelding),
      QM_CLASS_CASE(QmKRiFastener),
      QM_CLASS_CASE(QmKRiMeasurementPoint),
      QM_CLASS_CASE(QmKRiCircleCenter),
      QM_CLASS_CASE(QmKRiGraphics),
      QM_CLASS_CASE(QmKRiGraphicsWithTexts),
      QM_CLASS_CASE(QmKRiLeaderArrow),
      QM_CLASS_CASE(QmKRiTable),
      QM_CLASS_CASE(QmKRiNoa),
      QM_CLASS_CASE(QmKRiBalloon),
      QM_CLASS_CASE(QmKRiArrow),
      QM_CLASS_CASE(QmKRiDimValue),
      QM_CLASS_CASE(QmKRiDimValueCV5),
      QM_CLASS_CASE(QmKRiDimensionWire),
      QM_CLASS_CASE(QmKRiDimensionWireRadius),
      QM_CLASS_CASE(QmKRiFrame),
      QM_CLASS_CASE(QmKRiPlacement),
      QM_CLASS_CASE(QmKRiWeldingValue),
      QM_CLASS_CASE(QmKLinkRiGi),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

// The three items give the same depths although LinearRadius is a more specific kind than Linear:
// 0 for the family id, 2 for id 13 and 3 for id 1. The kinds inside a family therefore share one
// id and add no level of their own.
TEST(QmKRiClasses, DimensionKindsCountTheirFamilyAsOneLevel) {
  struct Case {
    const QmKRi* item;
    uint32_t id;
    const char* name;
  };
  // The cases below hold plain pointers to these objects, so they have to outlive the loop.
  QmKRiCADDimensionLinearRadius radius;
  QmKRiDimensionCV5Angle angle;
  QmKRiCADDimensionLinear linear;
  for (const Case& c : {Case{&radius, 4, "QmKRiCADDimensionLinearRadius"},
                        Case{&angle, 17, "QmKRiDimensionCV5Angle"},
                        Case{&linear, 4, "QmKRiCADDimensionLinear"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.item->GetType(), c.id);
    EXPECT_STREQ(c.item->GetClassName(), c.name);
    EXPECT_EQ(c.item->GetKindOfDepth(c.id), 0u);
    EXPECT_EQ(c.item->GetKindOfDepth(13), 2u);
    EXPECT_EQ(c.item->GetKindOfDepth(1), 3u);
    // Id 0 is not reported as a kind of these items, even though ids 13 and 1 are found on the way
    // up.
    EXPECT_FALSE(c.item->IsKindOf(0));
  }
}

TEST(QmKRiClasses, DefaultsOfTheParts) {
  QmKLinkRiGi link;
  EXPECT_TRUE(link.m_bIsVisible);
  EXPECT_EQ(link.m_oFrame.m_fLineWidth, -1.0f);
  EXPECT_EQ(link.m_oFrame.m_fMargin, -1.0f);
  EXPECT_EQ(link.m_oFrame.m_fCornerSize, -1.0f);
  EXPECT_EQ(link.m_aoPairs[1].m_pSecond.Get(), nullptr);

  QmKRiDimValue value;
  EXPECT_EQ(value.m_dToleranceFactor, 1.0);
  EXPECT_EQ(value.m_iSideTextAlignment, -1);
  EXPECT_EQ(value.m_cFrameExtent, -1);
  EXPECT_EQ(value.m_bAlignWithSideTexts, 1);
  EXPECT_TRUE(value.m_sLowerText.IsNull());
  EXPECT_TRUE(value.m_sLowerText.GetFontName().IsNull());
  EXPECT_EQ(value.m_aBlocks[QmKRiDimValue::kClosing].Get(), nullptr);

  QmKRiDimValueCV5 cv5;
  EXPECT_EQ(cv5.m_dToleranceFactor, 1.0);
  EXPECT_EQ(cv5.m_cFrameExtent, -1);
  EXPECT_EQ(cv5.m_bAlignWithSideTexts, 1);
  EXPECT_TRUE(cv5.m_sExtraText.IsNull());
  EXPECT_EQ(cv5.m_aBlocks[QmKRiDimValueCV5::kExtra].Get(), nullptr);

  QmKRiWeldingValue welding;
  // Null and empty are different string states here: the array texts start null, while m_sText
  // starts as a real string of no characters. Code that tests only one of the two would treat
  // these fields differently.
  EXPECT_TRUE(welding.m_asTexts[0].IsNull());
  EXPECT_FALSE(welding.m_sText.IsNull());
  EXPECT_TRUE(welding.m_sText.IsEmpty());

  QmKRiNote note;
  // The default layout is 1, 0, -1, 0 with both sizes at -1. The copy test relies on these numbers
  // to tell a reset field from a copied one.
  EXPECT_EQ(note.m_adLayout[0], 1.0);
  EXPECT_EQ(note.m_adLayout[1], 0.0);
  EXPECT_EQ(note.m_adLayout[2], -1.0);
  EXPECT_EQ(note.m_adLayout[3], 0.0);
  EXPECT_EQ(note.m_afSizes[0], -1.0f);
  EXPECT_EQ(note.m_afSizes[1], -1.0f);
  EXPECT_EQ(note.m_ucOption, 0);
  EXPECT_FALSE(note.HasPlacement());
  EXPECT_EQ(note.m_oFontKey.GetFontIndex(), -1);

  QmKRiView view;
  EXPECT_TRUE(view.m_oAxis.IsIdentity());
}

// Fields of the source get values that differ from their defaults, so each check shows whether the
// copy took the value or went back to the default. For example m_adLayout[0] is 12 in the source
// and 1 in the copy, while m_adAnchor[2] stays 7.
TEST(QmKRiClasses, CopyOfANoteResetsItsLayoutAndMarksItself) {
  // The local pointer holds no count of its own. The count of 2 expected later is the source's
  // handle plus the copy's, so this pointer must not be deleted by hand.
  auto* reference = new QmKRiNoa;
  QmKRiNote source;
  source.m_sName = QmString(u"note");
  source.m_pReference = reference;
  source.m_ucFlag = 5;
  source.m_uiFlags = 0x3;
  source.m_oLinkGi.m_bIsVisible = false;
  source.m_oLinkGi.m_apItems.Append(new QmKRiArrow);
  // The block is raw memory for exactly two entries. Both are assigned and the count is set to 2
  // before the copy is made, because the copy reproduces the entries by that count.
  source.m_pEntries = static_cast<QmKRiLinkEntry*>(QmKGeomAllocate(2 * sizeof(QmKRiLinkEntry)));
  source.m_pEntries[0] = {1, 2};
  source.m_pEntries[1] = {3, 4};
  source.m_uiEntryCount = 2;
  source.m_adAnchor[2] = 7.0;
  source.m_uiAnchorValue = 9;
  source.m_aucAnchorBytes[1] = 1;
  source.m_adSavedAnchor[0] = 3.0;
  source.m_adLayout[0] = 12.0;
  source.m_adLayout[2] = 4.0;
  source.m_afSizes[1] = 2.0f;
  source.m_pPlacement.Adopt(new QmKRiPlacement);
  source.m_pPlacement->m_pItem = new QmKRi;

  QmKRiNote copy(source);
  EXPECT_EQ(copy.GetReferenceCount(), 0u);
  EXPECT_EQ(copy.m_sName.GetText(), source.m_sName.GetText());
  // The link part: a default link, a block of its own, the reference shared.
  EXPECT_TRUE(copy.m_oLinkGi.m_bIsVisible);
  // The source's link has one arrow appended, and none of it reaches the copy.
  EXPECT_EQ(copy.m_oLinkGi.m_apItems.GetCount(), 0u);
  ASSERT_EQ(copy.m_uiEntryCount, 2u);
  // The entries are equal but the blocks differ, so a change to one note's entries cannot show up
  // in the other.
  EXPECT_NE(copy.m_pEntries, source.m_pEntries);
  EXPECT_EQ(copy.m_pEntries[1].m_uiSecond, 4u);
  EXPECT_EQ(copy.m_pReference.Get(), reference);
  EXPECT_EQ(reference->GetReferenceCount(), 2u);
  EXPECT_EQ(copy.m_ucFlag, 5);
  // The mask limits the check to the copied bit; the other flag bits are left unchecked.
  EXPECT_EQ(copy.m_uiFlags & kQmKRiLinkCopied, kQmKRiLinkCopied);
  // The owner is the copy's own address. Carrying the source's pointer over would leave the copy
  // tied to another note.
  EXPECT_EQ(copy.m_pOwner, &copy);
  // The note part: anchor kept, saved anchor cleared, layout reset.
  EXPECT_EQ(copy.m_adAnchor[2], 7.0);
  EXPECT_EQ(copy.m_uiAnchorValue, 9u);
  EXPECT_EQ(copy.m_aucAnchorBytes[1], 1);
  EXPECT_EQ(copy.m_adSavedAnchor[0], 0.0);
  EXPECT_EQ(copy.m_adLayout[0], 1.0);
  EXPECT_EQ(copy.m_adLayout[2], -1.0);
  EXPECT_EQ(copy.m_afSizes[1], -1.0f);
  // Its own placement, holding the same item.
  ASSERT_TRUE(copy.HasPlacement());
  EXPECT_NE(copy.m_pPlacement.Get(), source.m_pPlacement.Get());
  EXPECT_EQ(copy.m_pPlacement->m_pItem.Get(), source.m_pPlacement->m_pItem.Get());
  // The placement has a single holder and is duplicated, whereas the item inside it is shared by
  // count, one for each placement.
  EXPECT_EQ(copy.m_pPlacement->GetReferenceCount(), kQmgExclusiveCount);
  EXPECT_EQ(source.m_pPlacement->m_pItem->GetReferenceCount(), 2u);
}

TEST(QmKRiClasses, CopyOfANoteWithoutEntriesHasNoBlock) {
  QmKRiTable table;
  // The table is taken as a plain note, so the result is a QmKRiNote and not a table. With no
  // entries to copy the block stays null instead of becoming an allocation of zero length.
  QmKRiNote copy(table);
  EXPECT_EQ(copy.m_pEntries, nullptr);
  EXPECT_EQ(copy.m_uiEntryCount, 0u);
  EXPECT_STREQ(copy.GetClassName(), "QmKRiNote");
  EXPECT_FALSE(copy.HasPlacement());
}

TEST(QmKRiClasses, DimensionWireCopiesItsPoints) {
  QmKRiDimensionWire wire;
  wire.AddPoint(QmgVector2d{0.0, 0.0});
  wire.AddPoint(QmgVector2d{4.0, 8.0});
  wire.AddGap(0.25, 0.5);
  QmKRiDimensionWire copy(wire);
  ASSERT_EQ(copy.m_aPoints.GetCount(), 2u);
  EXPECT_NE(copy.m_aPoints.GetData(), wire.m_aPoints.GetData());
  EXPECT_EQ(copy.m_aPoints[1].m_dY, 8.0);
  EXPECT_EQ(copy.m_aGaps[0], 0.25);
  // The test sets no colour, yet the copy must have one. This has to be asserted first, since a
  // null pointer would also differ from the source's and pass the next check.
  ASSERT_NE(copy.m_pColor, nullptr);
  EXPECT_NE(copy.m_pColor, wire.m_pColor);
}

}  // namespace

namespace {

// Gives every class a maker of the same signature, so the table can store plain function pointers.
// The caller owns the object returned.
template <class T>
QmKRi* MakeItem() {
  return new T;
}

// The expected name must be looked up for each class, as the results do not chain: a circle centre
// clones to QmKRiLink, but a QmKRiLink clones to QmKRiMarkup.
TEST(QmKRiClasses, CloneMakesTheNearestClassWithACopyOfItsOwn) {
  struct Case {
    QmKRi* (*make)();
    const char* cloneName;
  };
  const Case cases[] = {
      {&MakeItem<QmKRi>, "QmKRi"},
      {&MakeItem<QmKRiMarkup>, "QmKRiMarkup"},
      {&MakeItem<QmKRiView>, "QmKRiMarkup"},
      {&MakeItem<QmKRiLink>, "QmKRiMarkup"},
      {&MakeItem<QmKRiGraphics>, "QmKRiMarkup"},
      {&MakeItem<QmKRiCADDimensionAngle>, "QmKRiMarkup"},
      {&MakeItem<QmKRiDimensionCV5LinearRadius>, "QmKRiMarkup"},
      {&MakeItem<QmKRiBalloon>, "QmKRiBalloon"},
      {&MakeItem<QmKRiCircleCenter>, "QmKRiLink"},
      {&MakeItem<QmKRiFastener>, "QmKRiFastener"},
      {&MakeItem<QmKRiGraphicsText>, "QmKRiNote"},
      {&MakeItem<QmKRiLineWelding>, "QmKRiLineWelding"},
      {&MakeItem<QmKRiLocator>, "QmKRiLocator"},
      {&MakeItem<QmKRiMeasurementPoint>, "QmKRiMeasurementPoint"},
      {&MakeItem<QmKRiNote>, "QmKRiNote"},
      {&MakeItem<QmKRiTable>, "QmKRiNote"},
      {&MakeItem<QmKRiNoa>, "QmKRiNote"},
      {&MakeItem<QmKRiReference>, "QmKRiReference"},
      {&MakeItem<QmKRiRoughness>, "QmKRiRoughness"},
      {&MakeItem<QmKRiSpotWelding>, "QmKRiSpotWelding"},
      {&MakeItem<QmKRiTolerance>, "QmKRiTolerance"},
  };
  for (const Case& c : cases) {
    QmKRi* source = c.make();
    // Traces the source's class, because many rows share the same clone name and a failure would
    // otherwise be ambiguous.
    SCOPED_TRACE(source->GetClassName());
    QmKRi* clone = source->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetClassName(), c.cloneName);
    // A new clone has no holders, so whoever called Clone owns it and deletes it directly.
    EXPECT_EQ(clone->GetReferenceCount(), 0u);
    delete clone;
    delete source;
  }
}

TEST(QmKRiClasses, CloneOfAGraphicsTextKeepsItsGraphics) {
  QmKRiGraphicsText text;
  text.m_pGraphics = new QmKRiArrow;
  text.m_adLayout[1] = 5.0;
  QmKRi* clone = text.Clone();
  ASSERT_NE(clone, nullptr);
  auto* copy = static_cast<QmKRiGraphicsText*>(clone);
  EXPECT_EQ(copy->m_pGraphics.Get(), text.m_pGraphics.Get());
  // The layout goes back to its default as in a note copy, 5 becoming 0, while the graphics
  // pointer is kept and shared, giving the arrow a count of 2.
  EXPECT_EQ(copy->m_adLayout[1], 0.0);
  EXPECT_EQ(text.m_pGraphics->GetReferenceCount(), 2u);
  delete clone;
}

}  // namespace

// The plain accessors of the markup drawing items: the placement's item,
// the counted item, font keys and option byte, symbol sizes, anchors and
// saved anchors.
#include <gtest/gtest.h>

#include <cstring>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "markup/QmKRiBalloon.h"
#include "markup/QmKRiCADDimension.h"
#include "markup/QmKRiCircleCenter.h"
#include "markup/QmKRiDimensionCV5.h"
#include "markup/QmKRiFastener.h"
#include "markup/QmKRiLineWelding.h"
#include "markup/QmKRiLocator.h"
#include "markup/QmKRiMarkup.h"
#include "markup/QmKRiMeasurementPoint.h"
#include "markup/QmKRiNote.h"
#include "markup/QmKRiReference.h"
#include "markup/QmKRiRoughness.h"
#include "markup/QmKRiSpotWelding.h"
#include "markup/QmKRiTolerance.h"
#include "markup/QmMarkupTessParam.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "transformation/QmMatrix.h"

namespace {

TEST(QmKRiAccessors, PlacementItemCountedItemFontKeysAndByte) {
  QmCstPtr<QmKRiMarkup> markup(new QmKRiMarkup);
  QmCstPtr<QmgCountedObjectWithType> item(new QmStep);
  EXPECT_THROW(markup->SetPlacementItem(item), QmStrongAssertFailed);  // no placement
  markup->m_pPlacement.Adopt(new QmKRiPlacement);
  markup->SetPlacementItem(item);
  EXPECT_EQ(markup->m_pPlacement->m_pItem.Get(), item.Get());
  EXPECT_EQ(item->GetReferenceCount(), 2u);

  markup->SetCountedItem(item);  // the argument's own reference goes with the call
  EXPECT_EQ(markup->m_pItem.Get(), item.Get());
  EXPECT_EQ(item->GetReferenceCount(), 3u);
  markup->SetCountedItem(nullptr);
  EXPECT_EQ(item->GetReferenceCount(), 2u);

  // Keys are made by the font manager; here their words are given.
  const QmFontKey key = QmFontKey::FromWords(3, 0, 12, 0), second = QmFontKey::FromWords(5, 0, 0, 0);
  markup->SetFontKey(key);
  markup->SetSecondFontKey(second);
  EXPECT_EQ(markup->GetFontKey(), &markup->m_oFontKey);
  EXPECT_EQ(markup->GetFontKey()->GetFontIndex(), 3);
  EXPECT_EQ(markup->GetFontKey()->GetFontSize(), 12u);
  EXPECT_EQ(markup->GetSecondFontKey()->GetFontIndex(), 5);
  markup->SetMarkupByte(7);
  EXPECT_EQ(markup->m_ucMarkupByte, 7);
}

// A placement made from an axis system takes its origin and first two
// axes, angles and text size 0, and refers to the item; a copy keeps the
// angles and the text size and shares the item.
TEST(QmKRiAccessors, PlacementFromAnAxisSystemAndItsCopy) {
  QmgAxis2Placement axes;
  axes.m_origin = QmgVector3d(1.0, 2.0, 3.0);
  axes.m_xAxis = QmgVector3d(0.0, 1.0, 0.0);
  axes.m_yAxis = QmgVector3d(-1.0, 0.0, 0.0);
  QmCstPtr<QmgCountedObjectWithType> item(new QmStep);
  QmCstPtr<QmKRiPlacement> placement(new QmKRiPlacement(axes, item));
  EXPECT_EQ(placement->m_pItem.Get(), item.Get());
  EXPECT_EQ(item->GetReferenceCount(), 2u);
  EXPECT_EQ(placement->m_fAngle, 0.0f);
  EXPECT_EQ(placement->m_dTextSize, 0.0);
  QmMatrix m;
  placement->ComputeMatrix(m, QmMarkupTessParam());
  const double expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
  for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(m[i], expected[i]) << i;

  placement->m_fAngle = 30.0f;
  placement->m_dTextSize = 3.5;
  QmCstPtr<QmKRiPlacement> copy(new QmKRiPlacement(*placement));
  EXPECT_EQ(copy->m_pItem.Get(), item.Get());
  EXPECT_EQ(item->GetReferenceCount(), 3u);
  EXPECT_EQ(copy->m_fAngle, 30.0f);
  EXPECT_EQ(copy->m_dTextSize, 3.5);
  EXPECT_EQ(copy->m_adOrigin[2], 3.0);
  copy.Reset();
  EXPECT_EQ(item->GetReferenceCount(), 2u);

  QmCstPtr<QmKRiPlacement> alone(new QmKRiPlacement(axes, QmCstPtr<QmgCountedObjectWithType>()));
  EXPECT_EQ(alone->m_pItem.Get(), nullptr);
}

// Each item class that reads or writes its symbol size, through its own
// operations; the savers copy the size into the markup part. The flags say
// which operations the class has, and whether its SaveAnchor (a slot every
// linked item has) saves the symbol size.
template <class Item>
void CheckSymbolSize(bool get, bool set, bool save) {
  SCOPED_TRACE(Item().GetClassName());
  constexpr bool hasGet = requires(const Item& i, double* out) { i.GetSymbolSize(out); };
  constexpr bool hasSet = requires(Item& i, const double* in) { i.SetSymbolSize(in); };
  EXPECT_EQ(hasGet, get);
  EXPECT_EQ(hasSet, set);
  QmCstPtr<Item> item(new Item);
  item->m_adSymbolSize[0] = 2.5;
  item->m_adSymbolSize[1] = 4.0;
  if constexpr (hasSet) {
    const double size[2] = {6.0, 8.0};
    item->SetSymbolSize(size);
    EXPECT_EQ(item->m_adSymbolSize[0], 6.0);
    EXPECT_EQ(item->m_adSymbolSize[1], 8.0);
    item->SetSymbolSize(item->m_adSymbolSize);  // its own member: unchanged
    EXPECT_EQ(item->m_adSymbolSize[1], 8.0);
    item->m_adSymbolSize[0] = 2.5;
    item->m_adSymbolSize[1] = 4.0;
  }
  if constexpr (hasGet) {
    double out[2] = {0, 0};
    EXPECT_TRUE(item->GetSymbolSize(out));
    EXPECT_EQ(out[0], 2.5);
    EXPECT_EQ(out[1], 4.0);
  }
  if (save) {
    item->SaveAnchor();
    EXPECT_EQ(item->m_adSavedSymbolSize[0], 2.5);
    EXPECT_EQ(item->m_adSavedSymbolSize[1], 4.0);
  }
}

TEST(QmKRiAccessors, SymbolSizes) {
  CheckSymbolSize<QmKRiBalloon>(true, false, false);
  CheckSymbolSize<QmKRiReference>(true, false, false);
  CheckSymbolSize<QmKRiFastener>(true, true, true);
  CheckSymbolSize<QmKRiLineWelding>(true, true, true);
  CheckSymbolSize<QmKRiLocator>(true, true, true);
  CheckSymbolSize<QmKRiRoughness>(true, true, true);
  CheckSymbolSize<QmKRiCircleCenter>(false, true, false);
  CheckSymbolSize<QmKRiMeasurementPoint>(false, true, false);
  CheckSymbolSize<QmKRiSpotWelding>(false, true, false);
  CheckSymbolSize<QmKRiCADDimension>(false, true, false);
  CheckSymbolSize<QmKRiDimensionCV5>(false, true, false);
  const double size[2] = {1, 2};
  EXPECT_TRUE(QmKRiLocator().SetSymbolSize(size));
  EXPECT_TRUE(QmKRiRoughness().SetSymbolSize(size));
}

TEST(QmKRiAccessors, AnchorsAndSavedAnchors) {
  QmCstPtr<QmKRiNote> note(new QmKRiNote);
  const double anchor[3] = {1.0, 2.0, 3.0};
  note->SetAnchor(anchor, 1);
  EXPECT_EQ(note->m_adAnchor[2], 3.0);
  EXPECT_EQ(note->m_aucAnchorBytes[0], 1);
  double saved[3] = {-1, -1, -1};
  note->GetSavedAnchor(saved);
  EXPECT_EQ(saved[0], 0.0);  // nothing saved yet
  note->SaveAnchor();
  const double moved[3] = {7.0, 8.0, 9.0};
  note->SetAnchor(moved, 0);
  note->GetSavedAnchor(saved);
  EXPECT_EQ(saved[0], 1.0);
  EXPECT_EQ(saved[1], 2.0);
  EXPECT_EQ(saved[2], 3.0);

  QmCstPtr<QmKRiTolerance> tolerance(new QmKRiTolerance);
  tolerance->SetAnchor(moved, 1);
  EXPECT_EQ(tolerance->m_adAnchor[0], 7.0);
  EXPECT_EQ(tolerance->m_ucAnchorFlag, 1);
}

}  // namespace

// Default construction of the parts of markups that the drawing tolerances,
// the rich text and the markup drawing items use, and what their
// destructors release.
#include <gtest/gtest.h>

#include "base/CheckedAllocation.h"
#include "core/QmCstPtr.h"
#include "markup/QmArrayOfOldMarkupLinkedItem.h"
#include "markup/QmDrwDatum.h"
#include "markup/QmDrwProjectedZone.h"
#include "markup/QmDrwTolerancePerUnit.h"
#include "markup/QmDrwToleranceValue.h"
#include "markup/QmDrwValue.h"
#include "markup/QmFCFDftIndicator.h"
#include "markup/QmFCFIndicator.h"
#include "markup/QmFractionRichText.h"
#include "markup/QmGDTRichText.h"
#include "markup/QmKListPointGi.h"
#include "markup/QmKRiFrameParam.h"
#include "markup/QmKTolerance.h"
#include "markup/QmOldMarkupLinkedItem.h"
#include "markup/QmRichText.h"
#include "markup/QmSeparatorRichText.h"
#include "markup/QmTableCellRichText.h"
#include "markup/QmTableRichText.h"
#include "markup/QmTableRowRichText.h"
#include "markup/QmToleranceSize.h"
#include "markup/QmToleranceSizeValue.h"
#include "markup/tess/QmSymbolTessellation.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

// Runs the shared default-construction check on each class in the table, so covering a further
// class takes one more QM_CLASS_CASE row and its header.
TEST(MarkupPartsClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmDrwDatum),           QM_CLASS_CASE(QmDrwValue),
      QM_CLASS_CASE(QmDrwTolerancePerUnit), QM_CLASS_CASE(QmDrwProjectedZone),
      QM_CLASS_CASE(QmDrwToleranceValue),  QM_CLASS_CASE(QmFCFIndicator),
      QM_CLASS_CASE(QmFCFDftIndicator),    QM_CLASS_CASE(QmToleranceSize),
      QM_CLASS_CASE(QmToleranceSizeValue), QM_CLASS_CASE(QmArrayOfOldMarkupLinkedItem),
      QM_CLASS_CASE(QmRichText),           QM_CLASS_CASE(QmFractionRichText),
      QM_CLASS_CASE(QmGDTRichText),        QM_CLASS_CASE(QmSeparatorRichText),
      QM_CLASS_CASE(QmTableRichText),      QM_CLASS_CASE(QmTableRowRichText),
      QM_CLASS_CASE(QmTableCellRichText),  QM_CLASS_CASE(QmKTolerance),
      QM_CLASS_CASE(QmKFeatureControleFrame), QM_CLASS_CASE(QmKToleranceSize),
      QM_CLASS_CASE(QmKListPointGi),       QM_CLASS_CASE(QmKRiFrameParam),
      QM_CLASS_CASE(QmSymbolTessellation), QM_CLASS_CASE(QmCustomSymbolTessellation),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

// Asks each object for its depth under a base's class number and expects 1 both times. The last
// check keeps the two families apart: a size value answers to 1000632 but not to 1000630, the
// number the size itself answers to.
TEST(MarkupPartsClasses, SizeTolerancesAreKindsOfTheirBases) {
  QmToleranceSize size;
  EXPECT_EQ(size.GetKindOfDepth(1000630), 1u);  // QmTolerance
  QmToleranceSizeValue value;
  EXPECT_EQ(value.GetKindOfDepth(1000632), 1u);  // QmDimValue
  EXPECT_FALSE(value.IsKindOf(1000630));
}

TEST(MarkupPartsClasses, DefaultsOfTheDrawingToleranceParts) {
  QmDrwProjectedZone zone;
  EXPECT_TRUE(zone.m_sText.IsNull());
  EXPECT_EQ(zone.m_pData, nullptr);
  QmDrwTolerancePerUnit perUnit;
  EXPECT_EQ(perUnit.m_pValue.Get(), nullptr);
  EXPECT_EQ(perUnit.m_pData, nullptr);
  // The rich-text kinds keep the defaults of their base block.
  QmRichText run;
  EXPECT_TRUE(run.m_sText.IsNull());
  // The default has all 32 bits set, so comparing with 0 does not recognise an untouched block.
  EXPECT_EQ(run.m_uiAnchorPointType, 0xFFFFFFFFu);
  EXPECT_EQ(run.m_ucEnabled, 1);
  EXPECT_EQ(run.m_uiColour, kQmNoColour);
  // A const object without an initialiser compiles only if its class provides the defaults itself,
  // so this line demands that before any value is checked.
  const QmKRiFrameParam frame;
  EXPECT_EQ(frame.m_fLength, 0.0f);
  EXPECT_EQ(frame.m_fQuarterHeight, 0.0f);
}

// The counted members go down by one reference; objects held elsewhere
// survive. The plain blocks are freed (the leak checker sees any left).
TEST(MarkupPartsClasses, DestructorsReleaseWhatTheyHold) {
  // These two pointers keep one reference each for the whole test, so the objects outlive the
  // inner blocks and their counts can still be read: both must end at 1.
  QmCstPtr<QmDrwValue> value(new QmDrwValue);
  QmCstPtr<QmOldMarkupLinkedItem> link(new QmOldMarkupLinkedItem);
  {
    auto* perUnit = new QmDrwTolerancePerUnit;
    perUnit->m_pValue = value.Get();
    // The holder takes over this uncounted block: deleting perUnit has to free it, as the test
    // keeps no pointer to it.
    perUnit->m_pData = AllocateZeroed(32);
    EXPECT_EQ(value->GetReferenceCount(), 2u);
    delete perUnit;
  }
  EXPECT_EQ(value->GetReferenceCount(), 1u);
  {
    // Nothing is asserted in this block; whether the string and the 16 bytes were released shows
    // only in the leak check.
    auto* zone = new QmDrwProjectedZone;
    zone->m_sText = QmString(u"zone");
    zone->m_pData = AllocateZeroed(16);
    delete zone;
  }
  {
    QmArrayOfOldMarkupLinkedItem links;
    links.m_apLinkedItems.Append(link.Get());
    // References are counted per entry, not per distinct item, so the same link added twice gives
    // 1 + 2 = 3.
    links.m_apLinkedItems.Append(link.Get());
    EXPECT_EQ(link->GetReferenceCount(), 3u);
    // The copy takes references of its own, 3 + 2 = 5. At the end of the block the copy goes first
    // and then links, each giving back two: 5, 3, 1.
    QmArrayOfOldMarkupLinkedItem copy(links);
    EXPECT_EQ(copy.m_apLinkedItems.GetCount(), 2u);
    EXPECT_EQ(link->GetReferenceCount(), 5u);
  }
  EXPECT_EQ(link->GetReferenceCount(), 1u);
}

}  // namespace

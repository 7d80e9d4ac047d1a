// Default construction of the markups, their parts and their positions,
// and the ownership of a dimension markup's members.
#include <gtest/gtest.h>

#include "markup/QmBaseRichText.h"
#include "markup/QmCombinateToleranceFormat.h"
#include "markup/QmDftRow.h"
#include "markup/QmDimExtentionLine.h"
#include "markup/QmDimFunnel.h"
#include "markup/QmDimLine.h"
#include "markup/QmDimLineSymbol.h"
#include "markup/QmDimValue.h"
#include "markup/QmDimValueFormat.h"
#include "markup/QmDrwRow.h"
#include "markup/QmFeatureFrameControl.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupArrow.h"
#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupCoordinate.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupFastener.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupGraphics.h"
#include "markup/QmMarkupGraphicsWithTexts.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLeaderStub.h"
#include "markup/QmMarkupLineWelding.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupLocator.h"
#include "markup/QmMarkupMeasurementPoint.h"
#include "markup/QmMarkupNoa.h"
#include "markup/QmMarkupPosition.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupPositionReference.h"
#include "markup/QmMarkupRichText.h"
#include "markup/QmMarkupRichTextGraphics.h"
#include "markup/QmMarkupRoughness.h"
#include "markup/QmMarkupSpotWelding.h"
#include "markup/QmMarkupSymbol.h"
#include "markup/QmMarkupTable.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupText.h"
#include "markup/QmMarkupTextPosition.h"
#include "markup/QmMarkupTextPosition3d.h"
#include "markup/QmMarkupTextProperties.h"
#include "markup/QmOldMarkupLinkedItem.h"
#include "markup/QmRoughnessValues.h"
#include "markup/QmRow.h"
#include "markup/QmSimpleToleranceFormat.h"
#include "markup/QmTableCell.h"
#include "markup/QmTableMaker.h"
#include "markup/QmTableRow.h"
#include "markup/QmTolerance.h"
#include "markup/QmToleranceFormat.h"
#include "support/QmClassCatalogueCheck.h"

// The optimiser cannot follow an object's count through its atomic loads:
// it takes a counted release for a delete and warns of the stores to the
// object after it, which is alive.
#pragma GCC diagnostic ignored "-Wstringop-overflow"

namespace {

// The table is the whole scope of this check: a class gets its default construction and identity
// tested only through its own row, so including a new header is not enough.
TEST(QmMarkupClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmMarkup),           QM_CLASS_CASE(QmMarkupText),
      QM_CLASS_CASE(QmMarkupCoordinate), QM_CLASS_CASE(QmMarkupRichText),
      QM_CLASS_CASE(QmMarkupNoa),        QM_CLASS_CASE(QmMarkupRichTextGraphics),
      QM_CLASS_CASE(QmMarkupBalloon),    QM_CLASS_CASE(QmMarkupDatum),
      QM_CLASS_CASE(QmMarkupFastener),   QM_CLASS_CASE(QmMarkupLocator),
      QM_CLASS_CASE(QmMarkupMeasurementPoint), QM_CLASS_CASE(QmMarkupRoughness),
      QM_CLASS_CASE(QmMarkupGdt),        QM_CLASS_CASE(QmMarkupTable),
      QM_CLASS_CASE(QmMarkupSymbol),     QM_CLASS_CASE(QmMarkupArrow),
      QM_CLASS_CASE(QmMarkupGraphics),   QM_CLASS_CASE(QmMarkupGraphicsWithTexts),
      QM_CLASS_CASE(QmMarkupLineWelding), QM_CLASS_CASE(QmMarkupSpotWelding),
      QM_CLASS_CASE(QmMarkupDimension),  QM_CLASS_CASE(QmMarkupLeader),
      QM_CLASS_CASE(QmMarkupLeaderStub), QM_CLASS_CASE(QmLeaderSymbol),
      QM_CLASS_CASE(QmMarkupPosition),   QM_CLASS_CASE(QmMarkupPosition2d),
      QM_CLASS_CASE(QmMarkupPosition3d), QM_CLASS_CASE(QmMarkupPositionReference),
      QM_CLASS_CASE(QmMarkupTextPosition), QM_CLASS_CASE(QmMarkupTextPosition3d),
      QM_CLASS_CASE(QmMarkupTextProperties), QM_CLASS_CASE(QmOldMarkupLinkedItem),
      QM_CLASS_CASE(QmMarkupLinkedItem), QM_CLASS_CASE(QmRow),
      QM_CLASS_CASE(QmDftRow),           QM_CLASS_CASE(QmDrwRow),
      QM_CLASS_CASE(QmTolerance),        QM_CLASS_CASE(QmFeatureFrameControl),
      QM_CLASS_CASE(QmDimFunnel),        QM_CLASS_CASE(QmDimLineSymbol),
      QM_CLASS_CASE(QmDimExtentionLine), QM_CLASS_CASE(QmDimLine),
      QM_CLASS_CASE(QmDimValue),         QM_CLASS_CASE(QmToleranceFormat),
      QM_CLASS_CASE(QmSimpleToleranceFormat), QM_CLASS_CASE(QmCombinateToleranceFormat),
      QM_CLASS_CASE(QmDimValueFormat),   QM_CLASS_CASE(QmTableCell),
      QM_CLASS_CASE(QmTableRow),         QM_CLASS_CASE(QmTableMaker),
      QM_CLASS_CASE(QmMarkupTessParam),  QM_CLASS_CASE(QmRoughnessValues),
      QM_CLASS_CASE(QmBaseRichText),     QM_CLASS_CASE(QmLinesRichText),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

// Each object is default constructed, except the rich text at the end, and read before anything
// writes to it, so the values come from the constructors alone. A constructor that merely zeroed
// its members would fail here.
TEST(QmMarkupClasses, NonZeroDefaults) {
  QmMarkupTable table;
  // The index starts below zero, so a fresh table cannot be confused with one that refers to index
  // 0.
  EXPECT_EQ(table.m_iTessellationIndex, -1);
  EXPECT_EQ(table.m_usBehaviour, 0);
  EXPECT_TRUE(table.m_sTitle.IsNull());

  QmMarkupLeader leader;
  EXPECT_EQ(leader.m_iSymbolKind, 11);
  EXPECT_EQ(leader.m_pStart, nullptr);

  QmMarkupTextProperties text;
  EXPECT_TRUE(text.m_sFontName.IsNull());
  EXPECT_FALSE(text.m_bIsBold);
  EXPECT_EQ(text.m_cVisible, 1);
  EXPECT_EQ(text.m_cFrame, 1);
  EXPECT_TRUE(text.m_bIsHorizontal);
  EXPECT_EQ(text.m_usColor, 65535);
  // The three measures start negative, so code that uses them as lengths has to test for this
  // first. Exact comparison works because -1.0 has an exact binary form.
  EXPECT_EQ(text.m_dHeight, -1.0);
  EXPECT_EQ(text.m_dWidth, -1.0);
  EXPECT_EQ(text.m_dSpacing, -1.0);
  EXPECT_EQ(text.m_iWidthRatio, 100);
  EXPECT_EQ(text.m_uiLineCount, 1u);

  QmDimFunnel funnel;
  // The funnel's defaults form a usable shape rather than zeros, and all of them are exact in
  // binary, so EXPECT_EQ needs no tolerance.
  EXPECT_EQ(funnel.m_usKind, 2);
  EXPECT_EQ(funnel.m_dAngle, 45.0);
  EXPECT_EQ(funnel.m_dHeight, 10.0);
  EXPECT_EQ(funnel.m_dWidth, 5.0);

  QmDimLineSymbol symbol;
  EXPECT_EQ(symbol.m_iColor, -1);
  EXPECT_EQ(symbol.m_fSize, 1.0f);
  EXPECT_EQ(symbol.m_fAngle, 30.0f);

  QmDimLine line;
  EXPECT_EQ(line.m_usColor, 65535);
  EXPECT_EQ(line.m_fWidth, 1.0f);

  QmLeaderSymbol leaderSymbol;
  EXPECT_EQ(leaderSymbol.m_iKind, 14);
  EXPECT_EQ(leaderSymbol.m_dAngle, 30.0);

  QmRoughnessValues roughness;
  EXPECT_EQ(roughness.m_iLayIndex, -1);
  EXPECT_EQ(roughness.m_dScale, 1.0);

  QmMarkupPosition2d position;
  EXPECT_TRUE(position.m_bIsRelative);
  QmMarkupPositionReference reference;
  EXPECT_EQ(reference.m_iIndex, -1);

  QmMarkupTextPosition3d textPosition;
  // The default direction runs along X and the default normal along Z, which are perpendicular.
  // Only the component that is 1 is read from each vector.
  EXPECT_EQ(textPosition.m_oDirection.m_dX, 1.0);
  EXPECT_EQ(textPosition.m_oNormal.m_dZ, 1.0);
  EXPECT_EQ(textPosition.GetType(), 1000642u);

  QmDrwRow row;
  EXPECT_EQ(row.m_uiKind, 0u);
  EXPECT_TRUE(row.m_sText.IsNull());

  // This constructor takes the colour and the size. Both must come back unchanged, while the
  // members checked after them keep defaults that do not depend on the arguments.
  QmBaseRichText rich(0x30201u, 2.5f);
  EXPECT_EQ(rich.m_uiColour, 0x30201u);
  EXPECT_EQ(rich.m_fSize, 2.5f);
  EXPECT_EQ(rich.m_ucFontKeyGiven, 0);
  EXPECT_EQ(rich.m_ucEnabled, 1);
  EXPECT_EQ(rich.m_fSizeFactor, 1.0f);
  EXPECT_EQ(rich.m_fHorizontalScale, 1.0f);
  EXPECT_EQ(rich.m_eFontType, kFontTypeNone);
  EXPECT_TRUE(rich.IsParagraphStart());
  EXPECT_EQ(rich.m_uiAnchorPointType, 0xFFFFFFFFu);
  EXPECT_EQ(rich.m_uiReferenceAnchorPointType, 0xFFFFFFFFu);
  EXPECT_EQ(rich.GetNext(), nullptr);
  EXPECT_FALSE(rich.m_oFontKey.IsValid());
  EXPECT_TRUE(rich.m_sFontName.IsNull());
}

// Covers two kinds of ownership in one object: counted members, which may outlive the dimension,
// and adopted values, which end with it.
TEST(QmMarkupClasses, DimensionDeletesItsValuesAndReleasesItsLines) {
  auto* line = new QmDimLine;
  // A new object starts with a count of 0. This call makes it 1 and the assignment to m_pLine
  // makes it 2, so the line survives the dimension.
  line->AddReference();  // also held elsewhere
  auto* funnel = new QmDimFunnel;
  auto* dimension = new QmMarkupDimension;
  dimension->m_pLine = line;
  // No reference is taken here for the test itself, so the dimension's reference is the last one
  // and dropping it deletes the funnel. An extra Release in this test would free it twice.
  dimension->m_pFunnel = funnel;  // held by the dimension only
  // Adopt makes the pointer the sole owner of the raw object, so the test must not delete or
  // release the value afterwards.
  dimension->m_pMainValue.Adopt(new QmDimValue);
  dimension->m_pDualValue.Adopt(new QmDimValue);
  dimension->m_sPrefix = QmString(u"R");
  // An adopted object carries this special count in place of a number of holders, which is how it
  // differs from a counted object with one holder.
  EXPECT_EQ(dimension->m_pMainValue->GetReferenceCount(), kQmgExclusiveCount);
  EXPECT_EQ(line->GetReferenceCount(), 2u);
  delete dimension;  // ASan reports the values or the funnel if they leak
  // Reading the line after the delete is valid only because of the reference taken at the start.
  // The count falls from 2 to 1.
  EXPECT_EQ(line->GetReferenceCount(), 1u);
  // Drops the last reference, which deletes the line, so it must not be touched after this.
  QmgCountedObject::Release(line);
}

// An exclusive child has exactly one owner. If copying the parent copied only the pointer, both
// parents would delete the same symbol.
TEST(QmMarkupClasses, ExclusiveChildIsCopiedNotShared) {
  QmDimExtentionLine extension;
  auto* symbol = new QmDimLineSymbol;
  // The default angle is 30, so finding 60 in the copy proves that the child's contents were
  // copied and not just a new default symbol made.
  symbol->m_fAngle = 60.0f;
  extension.m_pSymbol.Adopt(symbol);
  QmDimExtentionLine copy(extension);
  ASSERT_NE(copy.m_pSymbol.Get(), nullptr);
  EXPECT_NE(copy.m_pSymbol.Get(), symbol);
  EXPECT_EQ(copy.m_pSymbol->m_fAngle, 60.0f);
  EXPECT_EQ(copy.m_pSymbol->GetReferenceCount(), kQmgExclusiveCount);

  // A child already counted by another holder is kept as a copy.
  auto* shared = new QmDimLineSymbol;
  // The count is now 1, held by the test, which marks the symbol as belonging to someone else.
  shared->AddReference();
  // Set cannot become the sole owner of a counted object, so it calls the given function to clone
  // it and keeps the clone.
  copy.m_pSymbol.Set(shared, [](const QmDimLineSymbol& s) { return new QmDimLineSymbol(s); });
  EXPECT_NE(copy.m_pSymbol.Get(), shared);
  // Still 1: the extension line took no reference on the original, so the test's own Release is
  // the one that ends it.
  EXPECT_EQ(shared->GetReferenceCount(), 1u);
  QmgCountedObject::Release(shared);
}

// There is no expectation to fail here: the test passes if the delete runs cleanly, and a leak or
// a bad free shows up under a memory checker.
TEST(QmMarkupClasses, TableMakerDestroysItsRows) {
  auto* maker = new QmTableMaker;
  // The maker takes over this array and destroys it, so it has to come from new[], even for a
  // single row.
  maker->m_pRows = new QmTableRow[4];
  // The pointer and the count are separate members, set by hand, and must agree with the array's
  // length.
  maker->m_uiRowCount = 4;
  maker->m_afColumnWidths.Append(10.0f);
  maker->m_sTitle = QmStringWithFont(QmString(u"Parts"), QmString(u"Arial"));
  delete maker;
}

TEST(QmMarkupClasses, FrameControlReleasesRowsAndIndicators) {
  auto* row = new QmDrwRow;
  row->AddReference();
  {
    // The inner scope ends the frame's life at its closing brace, so the counts can be compared
    // before and after its destructor.
    QmFeatureFrameControl frame;
    frame.m_apRows.Append(row);
    // This value and the tolerance below are held by the frame alone and are deleted with it. The
    // row is also held by the test, so its count goes from 2 back to 1.
    frame.m_apIndicators.Append(new QmDimValue);
    frame.m_pDatumReference = new QmTolerance;
    EXPECT_EQ(row->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(row->GetReferenceCount(), 1u);
  QmgCountedObject::Release(row);
}

}  // namespace

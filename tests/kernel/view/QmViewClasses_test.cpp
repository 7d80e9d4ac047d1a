// Default construction of the annotation entities, views, drawings and
// fill patterns, and what their destructors release.
#include <gtest/gtest.h>

#include "markup/QmMarkupNoa.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationSet.h"
#include "view/QmAnnotationTolSet.h"
#include "view/QmAnnotationTreeElement.h"
#include "view/QmAnnotationViewSet.h"
#include "view/QmDottingPattern.h"
#include "view/QmDrawing.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrawingRepresentationItem.h"
#include "view/QmDrawingSheet.h"
#include "view/QmDrawingSheetFormat.h"
#include "view/QmDrawingView.h"
#include "view/QmDrwClipFrame.h"
#include "view/QmDrwCurve.h"
#include "view/QmDrwCurve3D.h"
#include "view/QmDrwEntity.h"
#include "view/QmDrwFilledArea.h"
#include "view/QmDrwOperator.h"
#include "view/QmDrwPicture.h"
#include "view/QmDrwVertices.h"
#include "view/QmHatchingPattern.h"
#include "view/QmHatchingPatternLine.h"
#include "view/QmPattern.h"
#include "view/QmPatterns.h"
#include "view/QmReferenceFrame.h"
#include "view/QmSolidPattern.h"
#include "view/QmVPicturePattern.h"
#include "view/QmView.h"
#include "core/QmCountedArrays.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

// Checks what view and drawing objects hold straight after default construction and what they give
// back when destroyed. The first test runs a table of classes through a shared catalogue check,
// and the second pins individual defaults, many of them values that zeroed memory would not give.
// The third builds small ownership graphs by hand, deletes their roots and follows the reference
// counts of the objects that were shared.
TEST(QmViewClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmAnnotationEntity),  QM_CLASS_CASE(QmAnnotationItem),
      QM_CLASS_CASE(QmReferenceFrame),    QM_CLASS_CASE(QmAnnotationSet),
      QM_CLASS_CASE(QmAnnotationTolSet),  QM_CLASS_CASE(QmAnnotationTreeElement),
      QM_CLASS_CASE(QmAnnotationViewSet), QM_CLASS_CASE(QmView),
      QM_CLASS_CASE(QmDrawingRepresentationItem), QM_CLASS_CASE(QmDrawingBlock),
      QM_CLASS_CASE(QmDrwOperator),       QM_CLASS_CASE(QmDrwEntity),
      QM_CLASS_CASE(QmDrwCurve),          QM_CLASS_CASE(QmDrwCurve3D),
      QM_CLASS_CASE(QmDrwFilledArea),     QM_CLASS_CASE(QmDrwPicture),
      QM_CLASS_CASE(QmDrwVertices),       QM_CLASS_CASE(QmPattern),
      QM_CLASS_CASE(QmDottingPattern),    QM_CLASS_CASE(QmHatchingPattern),
      QM_CLASS_CASE(QmPatterns),          QM_CLASS_CASE(QmSolidPattern),
      QM_CLASS_CASE(QmVPicturePattern),   QM_CLASS_CASE(QmDrawing),
      QM_CLASS_CASE(QmDrawingSheetFormat), QM_CLASS_CASE(QmDrawingSheet),
      QM_CLASS_CASE(QmDrawingView),       QM_CLASS_CASE(QmDrwClipFrame),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

TEST(QmViewClasses, NonZeroDefaults) {
  QmView view;
  EXPECT_FALSE(view.m_bFlagA);
  EXPECT_FALSE(view.m_bFlagB);
  EXPECT_TRUE(view.m_bFlagC);
  EXPECT_FALSE(view.m_bFlagD);
  EXPECT_EQ(view.m_uiTailValue, 0u);
  EXPECT_FALSE(view.HasPlaneOrCamera());
  QmDrawing drawing;
  // All bits set stands for no sheet chosen, so a fresh drawing cannot be mistaken for one that
  // points at sheet index 0.
  EXPECT_EQ(drawing.GetActiveSheet(), 0xFFFFFFFFu);
  QmDrawingSheet sheet;
  EXPECT_EQ(sheet.m_dScale, 1.0);
  EXPECT_TRUE(sheet.m_bFlag);
  // 65535 has all sixteen bits set, which keeps an unset style apart from style index 0.
  EXPECT_EQ(sheet.m_usFirstStyle, 65535);
  EXPECT_EQ(sheet.m_usSecondStyle, 65535);
  QmDrawingView drawingView;
  EXPECT_EQ(drawingView.m_dScale, 1.0);
  EXPECT_EQ(drawingView.m_uiViewType, 0xFFFFFFFFu);
  QmDrwClipFrame frame;
  EXPECT_EQ(frame.m_iKind, -1);
  // Entries 0 and 2 start with opposite signs, so a constructor that merely cleared the array
  // would fail here.
  EXPECT_EQ(frame.m_adDomain[0], 1.0);
  EXPECT_EQ(frame.m_adDomain[2], -1.0);
  EXPECT_EQ(frame.m_usStyle, 65535);
  EXPECT_EQ(QmDrwOperator().GetOperatorType(), -1);
  QmAnnotationViewSet viewSet;
  EXPECT_EQ(viewSet.GetView(), nullptr);
  QmDrawingSheetFormat format;
  EXPECT_TRUE(format.m_sName.IsNull());
  // Shared ids: the patterns and the topology mappers.
  EXPECT_EQ(QmHatchingPattern().GetType(), 1001501u);
  EXPECT_EQ(QmVPicturePattern().GetPRCType(), 726u);

  // Array new default-constructs each element. Looking at the second one shows that construction
  // does not stop at the first.
  auto* lines = new QmHatchingPatternLine[2];
  EXPECT_EQ(lines[1].m_dAngle, 0.0);
  delete[] lines;
}

TEST(QmViewClasses, DestructorsReleaseEntriesAndMembers) {
  auto* markup = new QmMarkupNoa;
  // A new object starts with no references. This call makes the count 1 and the assignment to
  // m_pMarkup below makes it 2, which is the value expected before the set is deleted.
  markup->AddReference();
  auto* set = new QmAnnotationTolSet;
  auto* item = new QmAnnotationItem;
  item->m_pMarkup = markup;
  set->m_apEntries.Append(item);
  // The name array is filled by hand: the block comes first, then capacity and count, and only
  // then is slot 0 written. The count must cover the slot for the set to know of the entry.
  set->m_asNames.m_pData = NewStringBlock(1);
  set->m_asNames.m_uiCapacity = 1;
  set->m_asNames.m_uiCount = 1;
  set->m_asNames.m_pData[0] = QmString(u"Datums");
  EXPECT_EQ(markup->GetReferenceCount(), 2u);
  delete set;  // the item goes with its set, and releases the markup
  EXPECT_EQ(markup->GetReferenceCount(), 1u);
  QmgCountedObject::Release(markup);

  auto* sheet = new QmDrawingSheet;
  auto* block = new QmDrawingBlock;
  // The block's count reaches 3 in steps: one for the test, one from AddEntityReference and one
  // from m_pBlock. Deleting the sheet must return the last two, leaving the test's own.
  block->AddReference();
  sheet->AddEntityReference(block);
  sheet->m_pBlock = block;
  sheet->m_pFormat = new QmDrawingSheetFormat;
  sheet->m_apViews.Append(new QmDrawingView);
  EXPECT_EQ(block->GetReferenceCount(), 3u);
  delete sheet;
  EXPECT_EQ(block->GetReferenceCount(), 1u);
  QmgCountedObject::Release(block);

  // Nothing is expected explicitly here. The frame's destructor runs at the end of the scope with
  // one entry in each array, so a bad release shows up as a crash or in a leak checker.
  QmReferenceFrame frame;
  frame.m_aRows.Append(new QmRow);
  frame.m_aLinkedItems.Append(new QmMarkupLinkedItem);
}

}  // namespace

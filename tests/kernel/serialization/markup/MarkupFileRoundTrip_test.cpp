// A whole PRC file of a part with markups: written by the export, read
// by the built-in reader, the markups come back with their kinds, fields
// and leaders, and the annotation entities that name them.
#include <gtest/gtest.h>

#include <string>

#include "MarkupFileSupport.h"
#include "MarkupTestSupport.h"
#include "../StartedKernelTest.h"

#include "base/QmString.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupArrow.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupText.h"
#include "markup/QmMarkupTextProperties.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationViewSet.h"
#include "view/QmView.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace {

class MarkupFileRoundTripTest : public prctest::StartedKernelTest {};

}  // namespace

// Builds a part by hand, sends it through a file and walks the model read back in the same order.
// One markup hangs directly on the part and the other sits inside a view set, so both ways of
// reaching a markup are covered.
TEST_F(MarkupFileRoundTripTest, PartMarkupsTravelInTheFile) {
  QmModelFile model;
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmLeaderSymbol> symbol(new QmLeaderSymbol);
  // The text's leader and the arrow share this one symbol, so its kind 5 is looked for at two
  // places after reading.
  symbol->m_iKind = 5;
  QmCstPtr<QmMarkupTextProperties> properties(new QmMarkupTextProperties);
  properties->m_sFontName = QmString(u"Sans");
  properties->m_dSize = 2.5;

  auto* text = new QmMarkupText;
  text->SetNameW(u"hole note");
  text->m_aLines = {QmString(u"4X M6")};
  text->m_pTextProperties = properties.Get();
  text->m_uiOptionValue = 3;
  auto* leader = new QmMarkupLeader;
  auto* point = new QmMarkupPosition3d;
  // Only the second coordinate is set, so the check on index 1 would notice a coordinate that
  // moved to another place.
  point->m_adPoint[1] = -4.0;
  leader->m_aPositions.Append(point);
  leader->m_pSymbol = symbol.Get();
  text->m_aLeaders.Append(leader);
  auto* arrow = new QmMarkupArrow;
  arrow->m_pFirstSymbol = symbol.Get();
  arrow->m_ucFirstFlag = 1;

  auto* item = new QmAnnotationItem;
  item->m_pMarkup = text;
  // Order matters: the item is added first and the set second, and the checks below fetch them at
  // positions 0 and 1.
  part->AddAnnotationEntity(item);
  auto* set = new QmAnnotationViewSet;
  auto* arrowItem = new QmAnnotationItem;
  arrowItem->m_pMarkup = arrow;
  set->m_apEntries.Append(arrowItem);
  part->AddAnnotationEntity(set);
  // A view showing the view set, on a plane through (0, 0, 7).
  auto* view = new QmView;
  view->SetNameW(u"front");
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(0.0, 0.0, 7.0);
  ASSERT_EQ(view->SetPlaneFromPlacement(placement), 0u);
  // The link between view and set is made in both directions by hand, and each direction is
  // checked after reading.
  view->AddAnnotation(set);
  set->SetView(view);
  view->m_uiTailValue = 42;
  view->m_bFlagD = true;
  // The set can now be reached from the part's annotation entities and from the view. Reading has
  // to bring both paths back to one object, not to two equal copies.
  part->m_aViews.Append(view);
  root->SetPartDefinition(part.Get());
  model.AddRootOccurrence(root.Get(), true);

  QmSerializationHelper data;
  QmModelFile read;
  // Read as the kernel's own file: the markups' user data is interpreted.
  const markuptest::FileStatus status = markuptest::WriteAndLoad(model, data, read, "prcmarkups");
  // Writing is checked before loading, so a failed export is reported as such, with its trace
  // text, and not as a read error.
  ASSERT_EQ(status.written, 0) << markuptest::TraceText();
  ASSERT_EQ(status.loaded, 0);
  QmPartDefinition* back = read.GetRootOccurrences().GetAt(0)->GetPartDefinition();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->m_aAnnotationEntities.GetCount(), 2u);
  // The dynamic casts here test the kind as well as the presence: an entity read back as another
  // class gives null and stops the test before its fields are used.
  auto* itemBack = dynamic_cast<QmAnnotationItem*>(back->m_aAnnotationEntities.GetAt(0));
  ASSERT_NE(itemBack, nullptr);
  ASSERT_NE(itemBack->GetMarkup(), nullptr);
  auto* textBack = dynamic_cast<QmMarkupText*>(itemBack->GetMarkup());
  ASSERT_NE(textBack, nullptr) << itemBack->GetMarkup()->GetType();
  EXPECT_EQ(std::u16string(textBack->GetName()), u"hole note");
  ASSERT_EQ(textBack->m_aLines.size(), 1u);
  EXPECT_EQ(std::u16string(textBack->m_aLines[0].GetText()), u"4X M6");
  EXPECT_EQ(textBack->m_uiOptionValue, 3u);
  ASSERT_NE(textBack->m_pTextProperties.Get(), nullptr);
  // Exact comparison works because 2.5, like the -4.0 of the leader point, has an exact binary
  // form and needs no tolerance.
  EXPECT_EQ(textBack->m_pTextProperties->m_dSize, 2.5);
  EXPECT_EQ(std::u16string(textBack->m_pTextProperties->m_sFontName.GetText()), u"Sans");
  ASSERT_EQ(textBack->m_aLeaders.GetCount(), 1u);
  const QmMarkupLeader* leaderBack = textBack->m_aLeaders.GetAt(0);
  ASSERT_NE(leaderBack->m_pSymbol.Get(), nullptr);
  EXPECT_EQ(leaderBack->m_pSymbol->m_iKind, 5);
  auto* pointBack = dynamic_cast<QmMarkupPosition3d*>(leaderBack->m_aPositions.GetAt(0));
  ASSERT_NE(pointBack, nullptr);
  EXPECT_EQ(pointBack->m_adPoint[1], -4.0);

  auto* setBack = dynamic_cast<QmAnnotationViewSet*>(back->m_aAnnotationEntities.GetAt(1));
  ASSERT_NE(setBack, nullptr) << "the view set keeps its kind";
  ASSERT_EQ(back->m_aViews.GetCount(), 1u);
  QmView* viewBack = back->m_aViews.GetAt(0);
  EXPECT_EQ(std::u16string(viewBack->GetName()), u"front");
  ASSERT_EQ(viewBack->GetAnnotations().GetCount(), 1u);
  // Compares pointers, not contents: the view must name the very set object found in the part's
  // list.
  EXPECT_EQ(viewBack->GetAnnotations().GetAt(0), setBack) << "the view names the set read";
  EXPECT_EQ(setBack->GetView(), viewBack);
  EXPECT_EQ(viewBack->m_uiTailValue, 42u);
  EXPECT_TRUE(viewBack->m_bFlagD);
  ASSERT_NE(viewBack->GetPlane(), nullptr);
  EXPECT_EQ(viewBack->GetPlane()->GetType(), 15011u);
  ASSERT_EQ(setBack->m_apEntries.GetCount(), 1u);
  // The entry is cast without a check because the only entry put into the set was an annotation
  // item; the count is asserted first so that position 0 exists. The markup's own kind is what the
  // dynamic cast tests.
  auto* arrowBack = dynamic_cast<QmMarkupArrow*>(static_cast<QmAnnotationItem*>(setBack->m_apEntries.GetAt(0))->GetMarkup());
  ASSERT_NE(arrowBack, nullptr);
  EXPECT_EQ(arrowBack->m_ucFirstFlag, 1u);
  ASSERT_NE(arrowBack->m_pFirstSymbol.Get(), nullptr);
  // Second sighting of the shared symbol, this time through the arrow: a reference to a symbol
  // already used by the leader must still resolve.
  EXPECT_EQ(arrowBack->m_pFirstSymbol->m_iKind, 5);
}

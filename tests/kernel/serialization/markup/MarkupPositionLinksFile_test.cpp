// A leader ending on a reference position that names a link, or a markup
// placed by such a position, in a whole file: the position comes back
// naming the link read, with its reference values. A link that the
// markup's own list does not hold travels with the markups block too.
#include <gtest/gtest.h>

#include <string>

#include "../StartedKernelTest.h"
#include "MarkupFileSupport.h"
#include "MarkupTestSupport.h"
#include "QmSampleAssembly.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupPositionReference.h"
#include "markup/QmMarkupText.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "view/QmAnnotationItem.h"

namespace {

// Puts a reference position in one of two places, on a note or at the end of its leader, and lets
// it name either a link in the note's list or one held outside it. Each of the four combinations
// goes through a written and reloaded file. The checks go by object identity: the position must
// name the very link object read into the note's list, or, for the outside link, another object
// with the same target. The dimension is added to the part before the note, and the checks find
// them again by that order.
class MarkupPositionLinksFileTest : public prctest::StartedKernelTest {};

TEST_F(MarkupPositionLinksFileTest, AReferencePositionComesBackNamingTheLinkRead) {
  for (const int row : {0, 1, 2, 3}) {
    // Rows 0 and 1 use the leader's end, rows 2 and 3 the note's position; even rows name the
    // note's own link. Row 3, for example, places the note by a position whose link is outside its
    // list.
    const bool onMarkup = row >= 2, ownLink = row % 2 == 0;
    SCOPED_TRACE(onMarkup ? "the note's position" : "the leader's end");
    SCOPED_TRACE(ownLink ? "a link of the note" : "a link the note does not hold");
    const QmSampleAssembly sample = BuildSampleAssembly();
    QmPartDefinition* part = sample.m_pBlockPart.Get();
    auto* dimension = new QmMarkupDimension;
    dimension->SetNameW(u"length");
    auto* dimensionItem = new QmAnnotationItem;
    dimensionItem->m_pMarkup = dimension;
    part->AddAnnotationEntity(dimensionItem);

    auto* note = new QmMarkupText;
    note->m_aLines = {QmString(u"see")};
    auto* toDimension = new QmMarkupLinkedItem;
    // The link is wired by hand in three steps: its target, its owner and its place in the note's
    // list. The link called elsewhere gets a target alone, and the smart pointer here keeps it
    // alive until the file is written.
    toDimension->SetTarget(dimension);
    toDimension->m_pOwner = note;
    note->m_aLinkedItems.Append(toDimension);
    QmCstPtr<QmMarkupLinkedItem> elsewhere(new QmMarkupLinkedItem);
    elsewhere->SetTarget(dimension);
    auto* leader = new QmMarkupLeader;
    // The leader names the note's own link in each row, so the check on leaderBack holds whichever
    // link the position names.
    leader->m_pLinkedItem = toDimension;
    auto* end = new QmMarkupPositionReference;
    end->m_pLinkedItem = ownLink ? toDimension : elsewhere.Get();
    end->m_adReferenceValues[0] = 1.5;
    end->m_adReferenceValues[1] = 2.5;
    if (onMarkup)
      note->m_pPosition = end;
    else
      leader->m_aPositions.Append(end);
    note->m_aLeaders.Append(leader);
    auto* noteItem = new QmAnnotationItem;
    noteItem->m_pMarkup = note;
    part->AddAnnotationEntity(noteItem);

    QmModelFile model;
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    QmSerializationHelper data;
    data.GetOptions().m_uiVersion = 8137;
    QmModelFile read;
    const markuptest::FileStatus status = markuptest::WriteAndLoad(model, data, read, "markuppositionlinks");
    // Runs before the status checks because a failing ASSERT leaves the test at once and would
    // skip it.
    model.RemoveAllRootOccurrences();
    ASSERT_EQ(status.written, 0) << markuptest::TraceText();
    ASSERT_EQ(status.loaded, 0) << markuptest::TraceText();
    QmPartDefinition* back = read.GetRootOccurrences().GetAt(0)->GetChildren().GetAt(0)->GetPartDefinition();
    ASSERT_TRUE(back != nullptr && back->m_aAnnotationEntities.GetCount() == 2);
    auto* noteBack = dynamic_cast<QmMarkupText*>(static_cast<QmAnnotationItem*>(back->m_aAnnotationEntities.GetAt(1))->GetMarkup());
    auto* dimensionBack = static_cast<QmAnnotationItem*>(back->m_aAnnotationEntities.GetAt(0))->GetMarkup();
    // One linked item is expected in the odd rows too: the outside link must not turn up in the
    // note's list.
    ASSERT_TRUE(noteBack != nullptr && noteBack->m_aLinkedItems.GetCount() == 1 && noteBack->m_aLeaders.GetCount() == 1);
    QmMarkupLinkedItem* linkBack = noteBack->m_aLinkedItems.GetAt(0);
    EXPECT_EQ(linkBack->GetTarget(), dimensionBack);
    const QmMarkupLeader* leaderBack = noteBack->m_aLeaders.GetAt(0);
    EXPECT_EQ(leaderBack->m_pLinkedItem, linkBack);
    ASSERT_EQ(leaderBack->m_aPositions.GetCount(), onMarkup ? 0u : 1u);
    const auto* endBack = dynamic_cast<const QmMarkupPositionReference*>(
        onMarkup ? noteBack->m_pPosition.Get() : leaderBack->m_aPositions.GetAt(0));
    ASSERT_NE(endBack, nullptr);
    if (ownLink) {
      // Comparing pointers shows that the position names the link of the note itself and not an
      // equal copy.
      EXPECT_EQ(endBack->m_pLinkedItem.Get(), linkBack);
    } else {
      ASSERT_NE(endBack->m_pLinkedItem.Get(), nullptr);
      EXPECT_NE(endBack->m_pLinkedItem.Get(), linkBack);
      EXPECT_EQ(endBack->m_pLinkedItem->GetTarget(), dimensionBack);
    }
    EXPECT_EQ(endBack->m_adReferenceValues[0], 1.5);
    EXPECT_EQ(endBack->m_adReferenceValues[1], 2.5);
  }
}

}  // namespace

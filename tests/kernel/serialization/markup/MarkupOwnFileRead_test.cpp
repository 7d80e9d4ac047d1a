// A file this kernel wrote reads back whole with the load's defaults: a
// note keeps its lines and a dimension its kind and value, whether the
// load gets no read parameters, plain ones or PRC ones. Cleared, the
// first PRC option reads the file as another application's: the
// markups' user data stays raw and they come back as graphics.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../StartedKernelTest.h"
#include "MarkupFileSupport.h"
#include "base/QmString.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupGraphics.h"
#include "markup/QmMarkupText.h"
#include "readers/QmReadParameters.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

// Builds a one-part model holding a text markup and a dimension, writes it to a file, loads it
// into a second model and compares the two, once for each row of a table of read parameters. Rows
// marked whole expect the two concrete kinds with their values, the last row expects both as
// QmMarkupGraphics. The model is built anew in each pass, so no state passes from one row to the
// next, and the part's entries are told apart by their order.
class MarkupOwnFileReadTest : public prctest::StartedKernelTest {};

TEST_F(MarkupOwnFileReadTest, DefaultReadsKeepNotesAndDimensions) {
  struct Case {
    const char* what;
    std::unique_ptr<QmReadParameters> parameters;
    bool whole;
  };
  // Changes entry 0 of the options and leaves the others at their defaults, so the last two rows
  // differ from each other in that one value.
  auto prc = [](uint8_t first) {
    auto p = std::make_unique<QmReadPrcParameters>();
    p->m_aucPrcOptions[0] = first;
    return p;
  };
  Case cases[] = {
      {"no read parameters", nullptr, true},
      {"plain read parameters", std::make_unique<QmReadParameters>(), true},
      {"default PRC read parameters", std::make_unique<QmReadPrcParameters>(), true},
      {"first PRC option set", prc(1), true},
      {"first PRC option cleared", prc(0), false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* note = new QmMarkupText;
    note->m_aLines = {QmString(u"BREAK ALL EDGES"), QmString(u"R0.5 MAX")};
    auto* dimension = new QmMarkupDimension;
    dimension->m_uiDimensionType = 1;
    dimension->m_dDimensionReal = 30.0;
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    // The order of this list becomes the order of the part's annotation entities: markups[0] is
    // the note and markups[1] the dimension after the load. The casts give both elements the one
    // type the list needs.
    for (QmMarkup* m : {static_cast<QmMarkup*>(note), static_cast<QmMarkup*>(dimension)}) {
      QmCstPtr<QmAnnotationItem> entry(new QmAnnotationItem);
      entry->m_pMarkup = m;
      part->AddAnnotationEntity(entry.Get());
    }
    QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
    root->SetPartDefinition(part.Get());
    QmModelFile model;
    model.AddRootOccurrence(root.Get(), false);

    QmSerializationHelper data;
    QmModelFile read;
    // The row keeps ownership of its parameters. In the first row get() gives null, which is the
    // case without read parameters.
    const markuptest::FileStatus status =
        markuptest::WriteAndLoadWith(model, data, read, "ownfileread", c.parameters.get());
    ASSERT_EQ(status.written, 0) << markuptest::TraceText();
    ASSERT_EQ(status.loaded, 0);
    ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
    QmCstPtr<QmPartDefinition>* back = read.GetRootOccurrences().GetAt(0)->FindPartDefinition();
    ASSERT_TRUE(back != nullptr && back->Get() != nullptr);
    ASSERT_EQ((*back)->m_aAnnotationEntities.GetCount(), 2u);
    QmMarkup* markups[2] = {};
    for (uint32_t i = 0; i < 2; ++i) {
      auto* item = dynamic_cast<QmAnnotationItem*>((*back)->m_aAnnotationEntities.GetAt(i));
      ASSERT_NE(item, nullptr);
      markups[i] = item->GetMarkup();
      ASSERT_NE(markups[i], nullptr);
    }
    auto* noteBack = dynamic_cast<QmMarkupText*>(markups[0]);
    auto* dimensionBack = dynamic_cast<QmMarkupDimension*>(markups[1]);
    // The continue is needed here, since the field checks below go through noteBack and
    // dimensionBack, which are null in this row.
    if (!c.whole) {
      EXPECT_EQ(noteBack, nullptr);
      EXPECT_EQ(dimensionBack, nullptr);
      EXPECT_NE(dynamic_cast<QmMarkupGraphics*>(markups[0]), nullptr);
      EXPECT_NE(dynamic_cast<QmMarkupGraphics*>(markups[1]), nullptr);
      continue;
    }
    ASSERT_NE(noteBack, nullptr) << markups[0]->GetType();
    ASSERT_EQ(noteBack->m_aLines.size(), 2u);
    EXPECT_EQ(std::u16string(noteBack->m_aLines[0].GetText()), u"BREAK ALL EDGES");
    EXPECT_EQ(std::u16string(noteBack->m_aLines[1].GetText()), u"R0.5 MAX");
    ASSERT_NE(dimensionBack, nullptr) << markups[1]->GetType();
    EXPECT_EQ(dimensionBack->m_uiDimensionType, 1u);
    EXPECT_EQ(dimensionBack->m_dDimensionReal, 30.0);
  }
}

}  // namespace

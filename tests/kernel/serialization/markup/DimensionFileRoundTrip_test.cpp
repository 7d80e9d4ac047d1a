// A whole PRC file of a part with a dimension, a GD&T frame and a line
// welding: written by the export and read by the built-in reader, each
// markup comes back with its kind and its parts.
#include <gtest/gtest.h>

#include <string>

#include "../StartedKernelTest.h"

#include "base/QmString.h"
#include "markup/QmDrwRow.h"
#include "markup/QmDrwToleranceValue.h"
#include "markup/QmFeatureFrameControl.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupLineWelding.h"
#include "markup/QmSimpleToleranceFormat.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "view/QmAnnotationItem.h"

namespace {

// Builds one part with three markups, writes the model to PRC bytes in memory, puts those bytes in
// a scratch file and loads that file into a second model. The fixture gives the test its kernel
// session. The order in which the markups are added carries through the whole test, since the
// checks at the end find them again by index 0, 1 and 2. Fatal assertions guard each pointer and
// count before it is used, so a failed write or load stops the test instead of leading to a null
// access.
class DimensionFileRoundTripTest : public prctest::StartedKernelTest {};

// Gives null both for an entity that is not an annotation item and for an item without a markup,
// so the caller's cast and null check cover both cases. The index must be below the entity count,
// which the test asserts first.
QmMarkup* MarkupOf(QmPartDefinition& part, uint32_t i) {
  auto* item = dynamic_cast<QmAnnotationItem*>(part.m_aAnnotationEntities.GetAt(i));
  return item != nullptr ? item->GetMarkup() : nullptr;
}

}  // namespace

TEST_F(DimensionFileRoundTripTest, DimensionMarkupsTravelInTheFile) {
  QmModelFile model;
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);

  auto* dimension = new QmMarkupDimension;
  dimension->SetNameW(u"bore");
  dimension->m_uiDimensionType = 3;
  dimension->m_sPrefix = QmString(u"%%c");
  auto* value = new QmDimValue;
  value->m_dValue = 12.5;
  auto* format = new QmSimpleToleranceFormat;
  format->m_sName = QmString(u"TOL_NUM2");
  format->m_iKind = 2;
  value->m_pToleranceFormat = format;
  dimension->m_pMainValue.Adopt(value);
  auto* line = new QmDimLine;
  // Only the third symbol is set, so a reader that put it into the first or second place would
  // leave the third null and fail.
  line->m_pThirdSymbol = new QmDimLineSymbol;
  line->m_pThirdSymbol->m_uiKind = 4;
  dimension->m_pLine = line;

  auto* gdt = new QmMarkupGdt;
  auto* frame = new QmFeatureFrameControl;
  auto* row = new QmDrwRow;
  row->m_sText = QmString(u"position");
  auto* tolerance = new QmDrwToleranceValue;
  tolerance->m_dValue = 0.05;
  row->m_pToleranceValue = tolerance;
  frame->m_apRows.Append(row);
  gdt->m_apTolerances.Append(frame);

  auto* welding = new QmMarkupLineWelding;
  welding->m_sNote = QmString(u"all around");
  // The value needs more than eight bits: cut to one byte, 0x8100 would come back as 0.
  welding->m_uiWord = 0x8100;

  // The three pointers need a cast to one common type, as a braced list in a range loop cannot mix
  // types. The order here fixes the indexes used after the load.
  for (QmMarkup* m : {static_cast<QmMarkup*>(dimension), static_cast<QmMarkup*>(gdt), static_cast<QmMarkup*>(welding)}) {
    auto* item = new QmAnnotationItem;
    item->m_pMarkup = m;
    part->AddAnnotationEntity(item);
  }
  root->SetPartDefinition(part.Get());
  model.AddRootOccurrence(root.Get(), true);

  QmSerializationHelper data;
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  // The export leaves its bytes in m_aBytes, while the loader takes a file name, hence the detour
  // through the scratch file.
  writerData.m_ucIntoMemory = 1;
  ASSERT_EQ(QmWriteModelFilePRC(model, writerData), 0);
  ScratchDirectory scratch("prcdimensions");
  ASSERT_TRUE(scratch.WriteFile("dimensions.prc", std::string(writerData.m_aBytes.begin(), writerData.m_aBytes.end())));

  QmModelFile read;
  QmReadPrcParameters parameters;
  parameters.m_aucPrcOptions[0] = 1;
  QmInfoLoadFile info;
  // Only the address is stored, so the parameters must outlive the load.
  info.m_pReadParameters = &parameters;
  Utf8ToQmString(scratch.File("dimensions.prc").c_str(), info.m_oFileName);
  ASSERT_EQ(PrcLoad(info, read), 0);
  QmPartDefinition* back = read.GetRootOccurrences().GetAt(0)->GetPartDefinition();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->m_aAnnotationEntities.GetCount(), 3u);

  auto* dimensionBack = dynamic_cast<QmMarkupDimension*>(MarkupOf(*back, 0));
  ASSERT_NE(dimensionBack, nullptr);
  EXPECT_EQ(std::u16string(dimensionBack->GetName()), u"bore");
  EXPECT_EQ(dimensionBack->m_uiDimensionType, 3u);
  EXPECT_EQ(std::u16string(dimensionBack->m_sPrefix.GetText()), u"%%c");
  ASSERT_NE(dimensionBack->m_pMainValue.Get(), nullptr);
  EXPECT_EQ(dimensionBack->m_pMainValue->m_dValue, 12.5);
  auto* formatBack = dynamic_cast<QmSimpleToleranceFormat*>(dimensionBack->m_pMainValue->m_pToleranceFormat.Get());
  ASSERT_NE(formatBack, nullptr);
  EXPECT_EQ(std::u16string(formatBack->m_sName.GetText()), u"TOL_NUM2");
  EXPECT_EQ(formatBack->m_iKind, 2);
  ASSERT_NE(dimensionBack->m_pLine.Get(), nullptr);
  ASSERT_NE(dimensionBack->m_pLine->m_pThirdSymbol.Get(), nullptr);
  EXPECT_EQ(dimensionBack->m_pLine->m_pThirdSymbol->m_uiKind, 4u);

  auto* gdtBack = dynamic_cast<QmMarkupGdt*>(MarkupOf(*back, 1));
  ASSERT_NE(gdtBack, nullptr);
  ASSERT_EQ(gdtBack->m_apTolerances.GetCount(), 1u);
  auto* frameBack = dynamic_cast<QmFeatureFrameControl*>(gdtBack->m_apTolerances.GetAt(0));
  ASSERT_NE(frameBack, nullptr);
  ASSERT_EQ(frameBack->m_apRows.GetCount(), 1u);
  auto* rowBack = dynamic_cast<QmDrwRow*>(frameBack->m_apRows.GetAt(0));
  ASSERT_NE(rowBack, nullptr);
  EXPECT_EQ(std::u16string(rowBack->m_sText.GetText()), u"position");
  auto* toleranceBack = dynamic_cast<QmDrwToleranceValue*>(rowBack->m_pToleranceValue.Get());
  ASSERT_NE(toleranceBack, nullptr);
  // The comparison is exact on purpose: 0.05 has no finite binary form, so a detour through float
  // or rounded text would show here, while 12.5 above would survive it.
  EXPECT_EQ(toleranceBack->m_dValue, 0.05);

  auto* weldingBack = dynamic_cast<QmMarkupLineWelding*>(MarkupOf(*back, 2));
  ASSERT_NE(weldingBack, nullptr);
  EXPECT_EQ(std::u16string(weldingBack->m_sNote.GetText()), u"all around");
  EXPECT_EQ(weldingBack->m_uiWord, 0x8100u);
}

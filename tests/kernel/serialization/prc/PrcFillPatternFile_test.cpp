// A PRC file whose entity draws with a hatching fill pattern: the entity
// pre-pass registers the style, its fill pattern and the hatch line's own
// style, and a fresh session reading the file gets them back linked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QmSampleAssembly.h"
#include "base/QmString.h"
#include "core/QmGraphics.h"
#include "graphic/QmCategory1LineStyle.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "view/QmHatchingPattern.h"

namespace {

// Takes a line style that draws with a fill pattern through a PRC file and a kernel restart. The
// test fills the session's colour, line style and pattern tables, writes a model using the style
// into memory, saves the bytes, and reads them in a new session. It then follows the indices it
// gets back: from style to pattern, from pattern line to its own style, from there to the colour.
// SetUp and TearDown start and stop the kernel around it, so the restart inside the test must
// leave a kernel running.
class PrcFillPatternFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
  ScratchDirectory m_oScratch{"prcfillpatternfile"};
};

TEST_F(PrcFillPatternFileTest, AHatchedStyleOfAnItemComesBackWithItsPattern) {
  QmStepSession& session = *GetGlobalSession();
  QmCategory1LineStyle thin;
  thin.m_fWidth = 0.25f;
  thin.SetRgbColorIndex(session.m_oColors.AddColor(0.0f, 0.5f, 1.0f));
  // The hatch line refers to its style by index, so the thin style has to be in the session table
  // before the line is filled in.
  const uint16_t thinStyle = session.m_oLineStyles.AddLineStyle(thin);
  auto* hatching = new QmHatchingPattern();
  auto* line = new QmHatchingPatternLine();
  line->m_adOffset[1] = 2.5;
  line->m_dAngle = 0.5;
  line->m_usStyle = thinStyle;
  ASSERT_EQ(hatching->AddLine(line), 0);
  const uint32_t pattern = session.m_oFillPatterns.AddPattern(QmCstPtr<QmPattern>(hatching));
  QmCategory1LineStyle hatched;
  hatched.m_fWidth = 3.0f;
  hatched.SetVPictureIndex(pattern);
  const uint16_t hatchedStyle = session.m_oLineStyles.AddLineStyle(hatched);

  const QmSampleAssembly sample = BuildSampleAssembly();
  sample.m_pColumnPart->m_aRepresentationItems.GetAt(0)->GetOrCreateGraphics()->m_usStyle = hatchedStyle;
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmSerializationHelper data;
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  writerData.m_ucIntoMemory = 1;
  ASSERT_EQ(QmWriteModelFilePRC(model, writerData), 0);
  ASSERT_TRUE(m_oScratch.WriteFile("hatched.prc", std::string(writerData.m_aBytes.begin(), writerData.m_aBytes.end())));

  // The tables belong to the session, so the restart ensures that what is found below came from
  // the file. The reference named session must not be used after this.
  StopKernel();
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  QmStepSession& fresh = *GetGlobalSession();
  const uint32_t patternsBefore = fresh.m_oFillPatterns.GetCount();
  QmReadPrcParameters parameters;
  QmInfoLoadFile info;
  info.m_pReadParameters = &parameters;
  Utf8ToQmString(m_oScratch.File("hatched.prc").c_str(), info.m_oFileName);
  QmModelFile read;
  ASSERT_EQ(PrcLoad(info, read), 0);
  ASSERT_EQ(fresh.m_oFillPatterns.GetCount(), patternsBefore + 1);

  const QmCategory1LineStyle* hatchedBack = nullptr;
  // Indices may differ between sessions, so the style is searched for by its kind rather than by
  // the old hatchedStyle value.
  for (uint32_t s = 0; s < fresh.m_oLineStyles.GetCount(); ++s)
    if (fresh.m_oLineStyles.GetStyle(s)->IsVPicture()) hatchedBack = fresh.m_oLineStyles.GetStyle(s);
  ASSERT_NE(hatchedBack, nullptr);
  EXPECT_EQ(hatchedBack->m_fWidth, 3.0f);
  const auto* hatchingBack =
      dynamic_cast<const QmHatchingPattern*>(fresh.m_oFillPatterns.m_apPatterns.GetAt(hatchedBack->GetVPictureIndex()));
  ASSERT_NE(hatchingBack, nullptr);
  ASSERT_EQ(hatchingBack->GetLineCount(), 1u);
  EXPECT_EQ(hatchingBack->GetLine(0)->m_adOffset[1], 2.5);
  // The line's style index must now be valid in the new session's table, not in the one that wrote
  // the file.
  const QmCategory1LineStyle* thinBack = fresh.m_oLineStyles.GetStyle(hatchingBack->GetLine(0)->m_usStyle);
  ASSERT_NE(thinBack, nullptr);
  EXPECT_EQ(thinBack->m_fWidth, 0.25f);
  float rgb[3] = {};
  ASSERT_TRUE(fresh.m_oColors.GetColor(thinBack->m_uiColourOrMaterial, rgb));
  EXPECT_EQ(rgb[1], 0.5f);
}

}  // namespace

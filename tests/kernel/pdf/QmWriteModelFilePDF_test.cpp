// The PDF export of a model: the 3D stream of the written PDF inflates to
// exactly the PRC bytes the export wrote, the view fits the box handed as
// the PDF parameters, and the PRC inside reads back with the same tree.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QmSampleAssembly.h"
#include "base/QmString.h"
#include "base/TString.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/PrcReaderEntry.h"
#include "serialization/QmModelFileWriterDataPrc.h"
#include "serialization/QmPRCExport.h"
#include "serialization/QmSerializationHelper.h"
#include "support/PdfTestReader.h"
#include "support/ScratchDirectory.h"

namespace {

class QmWriteModelFilePDFTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
  ScratchDirectory m_oScratch{"pdfexport"};
};

TEST_F(QmWriteModelFilePDFTest, TheThreeDStreamHoldsThePrcTheExportWrote) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);

  const double box[6] = {0, 0, 0, 4, 4, 5};
  QmSerializationHelper data;
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  writerData.m_pPdfParameters = box;
  const std::string path = m_oScratch.File("assembly.pdf");
  Utf8ToQmString(path.c_str(), writerData.m_oOutputPath);
  ASSERT_EQ(QmWriteModelFilePDF(model, writerData), 0);
  ASSERT_FALSE(writerData.m_aBytes.empty());

  pdftest::Reader reader;
  ASSERT_TRUE(reader.Parse(ScratchDirectory::ReadFile(path))) << reader.Error();
  const pdftest::Object* stream = reader.Get(15);
  ASSERT_TRUE(stream && stream->hasStream);
  EXPECT_EQ(stream->value.Find("Subtype")->text, "PRC");
  std::string prc;
  ASSERT_TRUE(reader.DecodedStream(*stream, prc));
  EXPECT_EQ(prc, std::string(writerData.m_aBytes.begin(), writerData.m_aBytes.end()));
  const double d = std::sqrt(16.0 + 16.0 + 25.0);
  EXPECT_NEAR(reader.Get(12)->value.Find("OS")->number, 1.0 / d, 1e-6);

  // The PRC inside the PDF reads back with the sample's root.
  m_oScratch.WriteFile("inside.prc", prc);
  QmModelFile back;
  QmInfoLoadFile info;
  Utf8ToQmString(m_oScratch.File("inside.prc").c_str(), info.m_oFileName);
  ASSERT_EQ(PrcLoad(info, back), 0);
  ASSERT_EQ(back.GetRootOccurrences().GetCount(), 1u);
  EXPECT_EQ(std::u16string(back.GetRootOccurrences().GetAt(0)->GetName()),
            std::u16string(sample.m_pRoot->GetName()));
}

TEST_F(QmWriteModelFilePDFTest, AFailedPrcStepWritesNoPdf) {
  QmModelFile model;
  QmModelFileWriterDataPrc writerData;  // no file write data: the PRC step fails
  const std::string path = m_oScratch.File("none.pdf");
  Utf8ToQmString(path.c_str(), writerData.m_oOutputPath);
  EXPECT_NE(QmWriteModelFilePDF(model, writerData), 0);
  EXPECT_EQ(ScratchDirectory::ReadFile(path), "");
}

}  // namespace

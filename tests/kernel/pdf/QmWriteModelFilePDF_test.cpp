// The PDF export of a model: the 3D stream of the written PDF inflates to
// exactly the PRC bytes the export wrote, the view fits the box handed as
// the PDF parameters, and the PRC inside reads back with the same tree; a
// PDF that could not be written whole is a failure.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "QmSampleAssembly.h"
#include "base/QmString.h"
#include "base/TString.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/PdfTestReader.h"
#include "support/FileSizeLimit.h"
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

// A PDF step that fails is no success, and leaves no file at the path:
// one that cannot be created (its folder does not exist) and one cut short
// by the file-size limit (the PRC goes through memory and is whole; the
// PDF is not).
TEST_F(QmWriteModelFilePDFTest, AFailedPdfStepIsNoSuccessAndLeavesNoFile) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  const double box[6] = {0, 0, 0, 4, 4, 5};
  auto write = [&](const std::string& path) {
    QmSerializationHelper data;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_pPdfParameters = box;
    Utf8ToQmString(path.c_str(), writerData.m_oOutputPath);
    return QmWriteModelFilePDF(model, writerData);
  };
  // The whole PDF's size, for a limit that cuts it (the size may differ a
  // little from one export to the next).
  const std::string whole = m_oScratch.File("whole.pdf");
  ASSERT_EQ(write(whole), 0);
  const std::size_t size = ScratchDirectory::ReadFile(whole).size();
  ASSERT_GT(size, 2048u);

  const struct {
    const char* what;
    std::string path;
    uint64_t limit;  // 0: none
  } cases[] = {
      {"folder missing", m_oScratch.File("no/such/folder/model.pdf"), 0},
      {"cut at 1024 bytes", m_oScratch.File("cut-1k.pdf"), 1024},
      {"cut halfway", m_oScratch.File("cut-half.pdf"), size / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.limit == 0) {
      EXPECT_EQ(write(c.path), QmSerialization::kWriteSystemError);
    } else {
      // 0: the failure reported; 1: reported as success; 2: other status.
      const int answer = RunUnderFileSizeLimit(c.limit, [&] {
        const int32_t status = write(c.path);
        return status == QmSerialization::kWriteSystemError ? 0 : status == 0 ? 1 : 2;
      });
      EXPECT_EQ(answer, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(c.path)) << "no cut PDF is left at the path";
  }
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

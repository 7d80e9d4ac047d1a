// The write log of a model file written by the PRC export: the writer's
// header, the write options and the writing-phase title first, the
// summary and the table of the written items at the end; a failed write
// reports its error once and prints no summary; a write without a write
// log prints nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../PrcTestStreams.h"
#include "../StartedKernelTest.h"

#include "QmSampleAssembly.h"
#include "base/TPrintFunctions.h"
#include "product/QmFilter.h"
#include "model/QmModelFile.h"
#include "qmos/Format.h"
#include "representation/QmPoint.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "writers/QmWriteLogManager.h"

namespace {

using Lines = std::vector<std::u16string>;

const std::u16string kWritingPhase = u"---------- Writing phase     --------------------------------------\n";
const std::u16string kSummary = u"---------- Summary           --------------------------------------\n";

class PrcWriteLogTest : public prctest::StartedKernelTest {
 protected:
  void SetUp() override {
    prctest::StartedKernelTest::SetUp();
    prctest::Record() = {};
  }
  void TearDown() override {
    prctest::Record() = {};
    prctest::StartedKernelTest::TearDown();
  }

  // Writes the model into memory (or into the file at path) with the
  // given options, reporting through the recording table.
  int32_t Write(QmModelFile& model, uint32_t version, uint8_t flags, QmLogManager* log, const std::string& path = {}) {
    QmSerializationHelper data;
    if (version != 0) data.GetOptions().m_uiVersion = version;
    data.GetOptions().m_ucFlags = flags;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = path.empty() ? 1 : 0;
    if (!path.empty()) Utf8ToQmString(path.c_str(), writerData.m_oOutputPath);
    writerData.m_pProgress = &m_oTable;
    writerData.m_pLogManager = log;
    return QmWriteModelFilePRC(model, writerData);
  }

  // The sample assembly; for the older form, whose records carry no
  // B-rep models, each part holds a point instead.
  static QmSampleAssembly Sample(QmModelFile& model, bool points = false) {
    QmSampleAssembly sample = BuildSampleAssembly();
    if (points) {
      for (QmPartDefinition* part : {sample.m_pBlockPart.Get(), sample.m_pColumnPart.Get()}) {
        part->m_aRepresentationItems.Clear();
        auto* coordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
        coordinates[0] = coordinates[1] = coordinates[2] = 1.0;
        part->AddRepresentationItem(QmCstPtr<QmPoint>(new QmPoint(coordinates)).Get());
      }
    }
    model.SetNameW(u"Sample");
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    return sample;
  }

  static std::size_t Find(const Lines& lines, const std::u16string& line) {
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
  }

  uint32_t m_uiStop = 0;
  TPrintFunctions m_oTable = prctest::MakeRecordingTable(&m_uiStop);
  ScratchDirectory m_oScratch{"prcwritelog"};
};

// Both forms of the file: the log opens with the writer's header, the
// option lines and the writing-phase title, and closes with the summary
// and the table of what was written.
TEST_F(PrcWriteLogTest, AWriteWithALogPrintsHeaderOptionsAndStatistics) {
  const struct {
    uint32_t version;
    uint8_t flags;
    Lines options;
  } cases[] = {
      {0, 0, {u"Brep uncompressed\n", u"\n", u"Save Attributes\t: 0\n"}},
      {6200, QmPRCWriteOptions::kSaveAttributes, {u"Brep uncompressed\n", u"\n", u"Save Attributes\t: 1\n"}},
  };
  // A file's log names the file.
  {
    QmModelFile model;
    const QmSampleAssembly sample = Sample(model);
    QmCstPtr<QmWriteLogManager> log(new QmWriteLogManager);
    const std::string path = m_oScratch.File("sample.prc");
    ASSERT_EQ(Write(model, 0, 0, log.Get(), path), 0);
    const Lines& got = prctest::Record().messages;
    ASSERT_GE(got.size(), 4u);
    QmString wide;
    Utf8ToQmString(path.c_str(), wide);
    EXPECT_EQ(got[3], u"In file         : " + std::u16string(wide.GetText()) + u"\n");
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    prctest::Record() = {};
    QmModelFile model;
    const bool native = c.version != 0;
    const QmSampleAssembly sample = Sample(model, native);
    QmCstPtr<QmWriteLogManager> log(new QmWriteLogManager);
    ASSERT_EQ(Write(model, c.version, c.flags, log.Get()), 0);
    const Lines& got = prctest::Record().messages;
    EXPECT_TRUE(prctest::Record().errors.empty());
    Lines opening = {u"\n",
                     u"PRC file writer\n",
                     u"Exporting model : Sample\n",
                     u"In file         : \n",
                     u"\n",
                     u"\n",
                     u"---------- Writer options    --------------------------------------\n",
                     u"\n"};
    opening.insert(opening.end(), c.options.begin(), c.options.end());
    opening.insert(opening.end(), {u"\n", kWritingPhase, u"\n"});
    ASSERT_GE(got.size(), opening.size());
    EXPECT_EQ(Lines(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(opening.size())), opening);
    EXPECT_EQ(std::count(got.begin(), got.end(), kWritingPhase), 1) << "the header is printed once";

    // The end: the summary, then the table of the written items.
    const std::size_t summary = Find(got, kSummary);
    ASSERT_LT(summary, got.size());
    ASSERT_LT(summary + 3, got.size());
    EXPECT_EQ(got[summary + 3], u"Standard:\n");
    EXPECT_EQ(got.back(), u"\n");
    const std::u16string& totals = got[got.size() - 2];
    EXPECT_NE(totals.find(u"TOTAL"), std::u16string::npos);
    if (native) {
      // The older form counts nothing: its write data makes no nested data.
      EXPECT_EQ(log->GetCount(6), nullptr);
      EXPECT_EQ(totals, u"         0                        |    0    |       0 TOTAL                   \n");
      continue;
    }
    // The sample's bodies are counted as solids with their faces.
    const QmLogManager::Count* counted = log->GetCount(0);
    ASSERT_NE(counted, nullptr);
    EXPECT_GT(counted->m_uiEntities, 0u);
    EXPECT_TRUE(counted->m_bHasSubItems);
    const std::u16string row = u"Solid [" + qmos::FormatU16String(u"%u", static_cast<uint32_t>(counted->m_uiSubItems)) + u"]";
    EXPECT_TRUE(std::any_of(got.begin() + static_cast<std::ptrdiff_t>(summary), got.end(),
                            [&](const std::u16string& line) { return line.find(row) != std::u16string::npos; }))
        << "no row " << prctest::Utf8(row.c_str());
  }
}

// A failed write: the error reaches the host once, and no summary is
// printed; a stopped write reports nothing.
TEST_F(PrcWriteLogTest, AFailedWriteCarriesItsError) {
  {
    QmModelFile model;
    const QmSampleAssembly sample = Sample(model, true);
    // The product-structure records of this version have no place for the
    // model's own filters: the write is refused.
    model.AddFilter(QmCstPtr<QmFilter>(new QmFilter));
    QmCstPtr<QmWriteLogManager> log(new QmWriteLogManager);
    EXPECT_EQ(Write(model, 6200, 0, log.Get()), QmSerialization::kWriteOtherError);
    const Lines& got = prctest::Record().messages;
    EXPECT_EQ(prctest::Record().errors, Lines{u"Data are corrupted\n"});
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[1], u"PRC file writer\n");
    EXPECT_EQ(Find(got, kSummary), got.size());
  }
  {
    prctest::Record() = {};
    QmModelFile model;
    const QmSampleAssembly sample = Sample(model);
    QmCstPtr<QmWriteLogManager> log(new QmWriteLogManager);
    m_uiStop = 1;
    EXPECT_NE(Write(model, 0, 0, log.Get()), 0);
    m_uiStop = 0;
    EXPECT_TRUE(prctest::Record().errors.empty());
    EXPECT_EQ(Find(prctest::Record().messages, kSummary), prctest::Record().messages.size());
  }
}

// Without a write log (none, or a log manager that is not a write log)
// nothing is printed and nothing is counted.
TEST_F(PrcWriteLogTest, AWriteWithoutAWriteLogPrintsNothing) {
  for (uint32_t version : {0u, 6200u}) {
    SCOPED_TRACE(version);
    prctest::Record() = {};
    QmModelFile model;
    const QmSampleAssembly sample = Sample(model, version != 0);
    ASSERT_EQ(Write(model, version, 0, nullptr), 0);
    QmCstPtr<QmLogManager> other(new QmLogManager);
    ASSERT_EQ(Write(model, version, 0, other.Get()), 0);
    EXPECT_TRUE(prctest::Record().messages.empty());
    EXPECT_TRUE(prctest::Record().errors.empty());
    EXPECT_EQ(other->GetCount(0), nullptr);
  }
}

}  // namespace

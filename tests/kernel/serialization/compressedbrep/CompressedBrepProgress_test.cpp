// Progress and stop requests of the compressed B-rep coder: the twentieths
// reported through the host's progress function, and a stop between faces
// that leaves the body to the plain form on writing and fails it on
// reading.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CompressionTestFixture.h"

#include "QmSampleBodies.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "representation/QmCompressionPreparationServices.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJCompressedBrep.h"
#include "serialization/compressedbrep/QmVJProgress.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

std::vector<int32_t>& Positions() {
  static std::vector<int32_t> positions;
  return positions;
}
void RecordPosition(int32_t position) { Positions().push_back(position); }

std::vector<std::u16string>& Messages() {
  static std::vector<std::u16string> messages;
  return messages;
}
int RecordMessage(const char16_t*, ...) {
  Messages().push_back(kQmVJUncompressedMessage);
  return 0;
}

// The host's table: the recording progress function and a stop flag; the
// kernel's own table records its messages (restored afterwards, with the
// coder tolerances and the stand-in of the face tessellator, which is not
// built yet).
class CompressedBrepProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedServices = CompressionPreparationServices();
    cbreptest::StandInFaceTessellator();
    m_savedPrint = g_PrintFunctions;
    g_PrintFunctions.m_message = &RecordMessage;
    m_savedBase = *GetVJBaseTolerance();
    m_host = g_PrintFunctions;
    m_host.m_message = &RecordMessage;
    m_host.m_progressPosition = &RecordPosition;
    m_host.m_stopFlag = &m_stop;
    Positions().clear();
    Messages().clear();
  }
  void TearDown() override {
    CompressionPreparationServices() = m_savedServices;
    g_PrintFunctions = m_savedPrint;
    SetVJCoderTolerances(m_savedBase);
  }

  // The cube written compressed through a kernel writer with the host's
  // table.
  int32_t WriteCube(uint32_t version, std::vector<uint8_t>* bytes) {
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    QmgMemoryOutputStream out(*bytes);
    QmSerialization writer(&out);
    writer.SetVersion(version);
    writer.SetCallbacks(&m_host);
    const int32_t result = WriteCompressedBrepData(writer, *cube);
    writer.Flush();
    return result;
  }

  QmCompressionPreparationServices m_savedServices;
  TPrintFunctions m_savedPrint = g_PrintFunctions;
  TPrintFunctions m_host = g_PrintFunctions;
  uint32_t m_stop = 0;
  double m_savedBase = 0.0;
};

TEST_F(CompressedBrepProgress, TwentiethsAreReportedWhenTheyChange) {
  const struct {
    uint32_t total;
    uint8_t enabled;
    std::vector<int32_t> expected;
  } cases[] = {
      {40, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {7, 1, {2, 5, 8, 11, 14, 17, 20}},
      {1, 1, {20}},
      // Disabled, or no total: nothing reported, the items still counted.
      {7, 0, {}},
      {0, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    Positions().clear();
    QmVJProgress holder;
    holder.m_pCallbacks = &m_host;
    holder.m_ucEnabled = c.enabled;
    holder.m_uiTotal = c.total;
    std::vector<uint32_t> reportedAt;
    for (uint32_t i = 1; i <= (c.total != 0 ? c.total : 5); ++i) {
      const size_t before = Positions().size();
      ReportVJProgress(holder, 1);
      if (Positions().size() != before) reportedAt.push_back(i);
    }
    EXPECT_EQ(Positions(), c.expected);
    EXPECT_EQ(holder.m_uiDone, c.total != 0 ? c.total : 5u);
    if (c.total == 40) {
      ASSERT_EQ(reportedAt.size(), 20u);
      for (size_t k = 0; k < reportedAt.size(); ++k) EXPECT_EQ(reportedAt[k], 2 * (k + 1));
    }
  }
  // A very large total does not overflow the twentieths.
  Positions().clear();
  QmVJProgress large;
  large.m_pCallbacks = &m_host;
  large.m_ucEnabled = 1;
  large.m_uiTotal = 0xFFFFFFF0u;
  large.m_uiDone = 0xFFFFFFF0u - 1;
  ReportVJProgress(large, 1);
  EXPECT_EQ(Positions(), std::vector<int32_t>{20});
  // No table: counted, nothing called.
  QmVJProgress bare;
  bare.m_ucEnabled = 1;
  bare.m_uiTotal = 2;
  ReportVJProgress(bare, 1);
  EXPECT_EQ(bare.m_uiDone, 1u);
}

TEST_F(CompressedBrepProgress, AStopIsRequestedOnlyByASetFlag) {
  QmVJProgress holder;
  EXPECT_FALSE(IsProgressStopRequested(holder));
  TPrintFunctions noFlag = m_host;
  noFlag.m_stopFlag = nullptr;
  holder.m_pCallbacks = &noFlag;
  EXPECT_FALSE(IsProgressStopRequested(holder));
  holder.m_pCallbacks = &m_host;
  EXPECT_FALSE(IsProgressStopRequested(holder));
  m_stop = 1;
  EXPECT_TRUE(IsProgressStopRequested(holder));
}

TEST_F(CompressedBrepProgress, TheWriterReportsEachFaceOfTheBody) {
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteCube(8137, &bytes), 1);
  // Six faces: the twentieths after each.
  EXPECT_EQ(Positions(), (std::vector<int32_t>{3, 6, 10, 13, 16, 20}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CompressedBrepProgress, AStopLeavesTheBodyToThePlainForm) {
  m_stop = 1;
  {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(WriteCube(8137, &bytes), 0);
    // Stopped after the first face: nothing of the body written.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(Positions(), std::vector<int32_t>{3});
    EXPECT_EQ(Messages().size(), 2u) << "through the host's table and the kernel's";
  }
  {
    // Below 6300 the compressed flag says false.
    std::vector<uint8_t> bytes;
    EXPECT_EQ(WriteCube(6000, &bytes), 0);
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmgDeserialization reader(&in, 0, false);
    bool compressed = true;
    ASSERT_TRUE(reader.ReadBoolean(&compressed));
    EXPECT_FALSE(compressed);
  }
}

TEST_F(CompressedBrepProgress, AStopFailsTheReadBetweenFaces) {
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteCube(8137, &bytes), 1);
  for (const uint32_t stop : {0u, 1u}) {
    SCOPED_TRACE(stop);
    m_stop = stop;
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmDeserialization reader(&in, 0, false);
    reader.SetVersion(8137);
    reader.SetCallbacks(&m_host);
    uint32_t type = 0;
    ASSERT_TRUE(reader.ReadUnsignedInteger(&type));
    ASSERT_EQ(type, 156u);
    QmBrepData* raw = nullptr;
    ASSERT_EQ(QmBrepData::Create(nullptr, 0, raw), 0u);
    QmCstPtr<QmBrepData> body(raw);
    EXPECT_EQ(ReadCompressedBrepDataFromStream(reader, 8137, 8137, *body), stop == 0 ? 1 : 0);
    if (stop != 0) { EXPECT_NE(reader.GetError(), 0u); }
  }
}

}  // namespace

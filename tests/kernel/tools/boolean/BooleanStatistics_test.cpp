// The boolean's debug output into a dump folder: the statistics lines
// (one header per file), the face-creation log, the tracking records the
// statistics print and attach, and nothing at all without the switch.
#include "tools/boolean/BooleanStatistics.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/TEnvDumpDirectory.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "kernel/tools/boolean/TessellatedTestSolids.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/boolean/QmBooleanOperationTrackingData.h"
#include "tools/boolean/TessellatedSolid.h"

namespace {

using namespace QmKernelTools::Boolean::Tessellated;  // NOLINT: the boolean's statistics
using qm::test::boolean::Box;
using qm::test::boolean::ToTessellation;

std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The kernel started: the operation dumps are PRC files.
class BooleanStatistics : public prctest::StartedKernelTest {
 protected:
  void SetUp() override {
    prctest::StartedKernelTest::SetUp();
    m_sFolder = std::filesystem::temp_directory_path() /
                ("qm_boolean_stats_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_sFolder);
    std::filesystem::create_directories(m_sFolder);
    ::setenv("QM_TEST_BOOLEAN_DUMP_FOLDER", m_sFolder.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QM_TEST_BOOLEAN_DUMP_FOLDER");
    std::filesystem::remove_all(m_sFolder);
    prctest::StartedKernelTest::TearDown();
  }
  // Two solids of the unit box made in the mode given, the statistics of
  // the first in m_oFirst.
  void MakeSolids(uint32_t mode) {
    m_pBox = ToTessellation(Box(0, 0, 0, 1, 1, 1));
    ASSERT_EQ(Solid::Create(m_pBox.Get(), nullptr, nullptr, true, m_pA, -1, mode), 0);
    ASSERT_EQ(Solid::Create(m_pBox.Get(), nullptr, nullptr, true, m_pB, -1, mode), 0);
    ComputeSolidStatistics(m_oFirst, m_pBox.Get(), nullptr, m_pA->m_aFaces, "Solid1");
  }
  std::filesystem::path m_sFolder;
  QmCstPtr<Qm3DTessData> m_pBox;
  QmCstPtr<Solid> m_pA, m_pB;
  SolidStatistics m_oFirst;
};

TEST_F(BooleanStatistics, LinesFollowOneHeaderAndPrintTheTrackingRecords) {
  const TEnvDumpDirectory folder("QM_TEST_BOOLEAN_DUMP_FOLDER");
  ASSERT_TRUE(folder.IsSet());
  MakeSolids(1);
  Solid &a = *m_pA, &b = *m_pB;
  SolidStatistics &r1 = m_oFirst, r2, r3;
  ComputeSolidStatistics(r2, nullptr, nullptr, {}, "Solid2");
  ComputeSolidStatistics(r3, nullptr, nullptr, {}, "SolidResult");
  EXPECT_EQ(r1.m_sType, "FaceTriangle");
  EXPECT_EQ(r1.m_uiNbFaces, 6u);
  EXPECT_EQ(r1.m_uiNbTriangles, 12u);
  EXPECT_EQ(r1.m_uiNbCoords, 24u);
  ASSERT_NE(r1.m_pModel.Get(), nullptr);
  EXPECT_EQ(r2.m_sType, "FaceEmpty");
  EXPECT_EQ(r2.m_pModel.Get(), nullptr);

  // b carries a record; a gets a new one when its line is printed.
  const QmCstPtr<QmBooleanOperationTrackingData> tracked = GetTrackingData(b);
  tracked->m_iOperation = 4;
  tracked->m_iLineNumber = 17;
  tracked->m_uiNbPolygonOps = 2;
  EXPECT_EQ(GetTrackingData(b).Get(), tracked.Get());
  AppendBooleanStatus(303);
  AppendBooleanStatus(0);
  const int32_t number = BooleanOperationNumber();
  WriteStatistics(folder, 12, 0.5, a, b, r1, r2, r3);
  WriteStatistics(folder, 13, 0.25, a, b, r1, r2, r3);
  const std::vector<std::string> lines = Lines(m_sFolder / "OB_stats.txt");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("#,linenumber,org type,", 0), 0u);
  EXPECT_NE(lines[0].find("all status, org coming from op,"), std::string::npos);
  const std::string n = std::to_string(number);
  EXPECT_EQ(lines[1], n + ",12,FaceTriangle,6,12,24,FaceEmpty,0,0,0,FaceEmpty,0,0,0,0.5,303;0;,-1,-1,0,0,4,17,0,2");
  // The status text was emptied by the first line.
  EXPECT_EQ(lines[2], n + ",13,FaceTriangle,6,12,24,FaceEmpty,0,0,0,FaceEmpty,0,0,0,0.25,,-1,-1,0,0,4,17,0,2");
  EXPECT_EQ(GetTrackingData(a)->m_iOperation, -1);

  // The operands in one PRC file, named after the operation and its
  // outcome; the records give their models to it.
  DumpOperation(folder, a, b, "SUBSTRACT", r1, r2, r3, 0);
  EXPECT_TRUE(std::filesystem::exists(m_sFolder / ("OB_" + n + "_SUBSTRACT_FaceTriangle__EMPTY.prc")));
  EXPECT_EQ(r1.m_pModel.Get(), nullptr);
  ComputeSolidStatistics(r1, m_pBox.Get(), nullptr, a.m_aFaces, "Solid1");
  DumpOperation(folder, a, b, "SUBSTRACT", r1, r2, r3, 303);
  EXPECT_TRUE(std::filesystem::exists(m_sFolder / ("OB_" + n + "_SUBSTRACT_FaceTriangle__ERROR__303.prc")));
}

TEST_F(BooleanStatistics, FaceCreationLogHasALinePerRecordTried) {
  const TEnvDumpDirectory folder("QM_TEST_BOOLEAN_DUMP_FOLDER");
  const std::string name = "OB_" + std::to_string(BooleanOperationNumber()) + "__create_face.txt";
  WriteFaceCreationLog(folder, 7, 1, 0, 6, {});
  WriteFaceCreationLog(folder, 8, 0, 2, 3, {{0, 1e-7, 2e-7}, {-1, 0.5, 2e-7}});
  const std::vector<std::string> lines = Lines(m_sFolder / name);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "#,linenumber,IsOnlyFaceTriangleTriggerActivated,eConstructionMode,uiNbConvertedFaces,uiNbFace,faceId,"
            "status,maxPlaneError,maxAcceptableError");
  const std::string n = std::to_string(BooleanOperationNumber());
  const char* only = Solid::GetOnlyTriangleSwitch().IsSet() ? "TRUE" : "FALSE";
  EXPECT_EQ(lines[1], n + ",8," + only + ",0,2,3,0,0,1e-07,2e-07");
  EXPECT_EQ(lines[2], n + ",8," + only + ",0,2,3,1,-1,0.5,2e-07");
}

TEST_F(BooleanStatistics, NothingIsWrittenWithoutTheSwitch) {
  ::unsetenv("QM_TEST_BOOLEAN_DUMP_FOLDER");
  const TEnvDumpDirectory folder("QM_TEST_BOOLEAN_DUMP_FOLDER");
  ASSERT_FALSE(folder.IsSet());
  MakeSolids(0);
  SolidStatistics &r1 = m_oFirst, r2, r3;
  WriteStatistics(folder, 1, 0.0, *m_pA, *m_pB, r1, r2, r3);
  WriteFaceCreationLog(folder, 1, 0, 0, 6, {{-1, 0, 0}});
  DumpOperation(folder, *m_pA, *m_pB, "SUBSTRACT", r1, r2, r3, 0);
  EXPECT_TRUE(std::filesystem::is_empty(m_sFolder));
  EXPECT_NE(r1.m_pModel.Get(), nullptr);  // not handed to a dump
}

// Run by the test below in a process of its own whose environment sets the
// boolean's dump folder switch (read when the library loads); skipped
// otherwise. A subtraction in polygon mode and one in triangle mode.
class BooleanDumpSwitchChild : public prctest::StartedKernelTest {};

TEST_F(BooleanDumpSwitchChild, Subtract) {
  if (!Solid::GetPolygonDumpSwitch().IsSet()) GTEST_SKIP() << "run with the dump folder switch set";
  for (const uint32_t mode : {0u, 1u}) {
    const QmCstPtr<Qm3DTessData> ta = ToTessellation(Box(0, 0, 0, 2, 2, 2), true);
    const QmCstPtr<Qm3DTessData> tb = ToTessellation(Box(1, 1, 1, 3, 3, 3), true);
    QmCstPtr<Solid> a, b;
    ASSERT_EQ(Solid::Create(ta.Get(), nullptr, nullptr, true, a, 41, mode), 0);
    ASSERT_EQ(Solid::Create(tb.Get(), nullptr, nullptr, true, b, 41, mode), 0);
    const int32_t number = BooleanOperationNumber();
    bool touching = false;
    ASSERT_EQ(a->SubtractWithDump(b.Get(), 1e-5, touching, 41), 0);
    EXPECT_EQ(BooleanOperationNumber(), number + 1);
    const QmCstPtr<QmBooleanOperationTrackingData> tracked = GetTrackingData(*a);
    EXPECT_EQ(tracked->m_iOperation, number);
    EXPECT_EQ(tracked->m_iLineNumber, 41);
    EXPECT_EQ(tracked->m_uiNbPolygonOps, mode == 0 ? 1u : 0u);
    EXPECT_EQ(tracked->m_uiNbTriangleOps, mode == 0 ? 0u : 1u);
  }
}

TEST(BooleanDumpSwitch, DumpedSubtractionsWriteStatisticsLogsAndDumps) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qm_boolean_dump_switch_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "NQJW_BOOLEAN_OPERATION_POLYGON_DUMP='" + folder.string() + "' '" + self +
                              "' --gtest_filter=BooleanDumpSwitchChild.Subtract > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<std::string> stats = Lines(folder / "OB_stats.txt");
  ASSERT_EQ(stats.size(), 3u);  // the header and one line a subtraction
  EXPECT_EQ(stats[1].rfind("0,41,FacePolygon,6,12,24,FacePolygon,6,12,24,", 0), 0u) << stats[1];
  EXPECT_EQ(stats[2].rfind("1,41,FaceTriangle,6,12,24,FaceTriangle,6,12,24,", 0), 0u) << stats[2];
  // The solids of the polygon step logged their six faces; those of the
  // triangle step only the header.
  EXPECT_EQ(Lines(folder / "OB_0__create_face.txt").size(), 13u);
  EXPECT_EQ(Lines(folder / "OB_1__create_face.txt").size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folder / "OB_0_SUBSTRACT_FacePolygon.prc"));
  EXPECT_TRUE(std::filesystem::exists(folder / "OB_1_SUBSTRACT_FaceTriangle.prc"));
  std::filesystem::remove_all(folder);
}

}  // namespace

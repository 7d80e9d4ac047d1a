#include "product/QmStepSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/TPrintFunctions.h"
#include "geomlib/base/GxInterrupt.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStartServices.h"
#include "qmfontmgr/QmFontMgr.h"
#include "qmos/Hooks.h"
#include "readers/QmReadParameters.h"
#include "readers/QmReaderHandler.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmKGeomNotices.h"
#include "representation/QmCoordinateSystem.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

QmCstPtr<QmCoordinateSystem> Shifted(double x) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(x, 0, 0);
  const double s[3] = {1, 1, 1};
  QmCstPtr<QmCoordinateSystem> cs = new QmCoordinateSystem();
  cs->SetTransformation(new QmCartesianTransformation3d(p, s, false));
  return cs;
}

}  // namespace

// A stop word a host registers with its callbacks is read by the NURBS
// library while the run lasts and forgotten when the kernel stops, so a
// word that does not outlive the run is never read afterwards.
TEST(QmKernelStart, StoppingForgetsTheHostsStopWord) {
  const TPrintFunctions saved = g_PrintFunctions;
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  uint32_t stop = 1;
  TPrintFunctions host = g_PrintFunctions;
  host.m_stopFlag = &stop;
  ASSERT_TRUE(ReplacePrintFunctions(&host));
  EXPECT_EQ(GxGetInterruptFlag(), &stop);
  EXPECT_TRUE(GxIsInterruptRequested());
  EXPECT_EQ(StopKernel(), 0u);
  EXPECT_EQ(GxGetInterruptFlag(), nullptr);
  EXPECT_FALSE(GxIsInterruptRequested());
  g_PrintFunctions = saved;
}

TEST(QmKernelStart, StartAndStopMakeAndDropTheGlobalSession) {
  EXPECT_EQ(GetGlobalSession(), nullptr);
  {
    QmKernelStarter starter;
    QmStepSession* session = GetGlobalSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->GetType(), 1000048u);
    EXPECT_TRUE(session->IsKindOf(1000041));
    EXPECT_TRUE(QmKGeomIsKernelStarted());
    EXPECT_EQ(session->GetSharedEntityCount(), 0u);
    // A second start keeps the running session.
    EXPECT_EQ(StartKernel(0, nullptr), 0u);
    EXPECT_EQ(GetGlobalSession(), session);
  }
  EXPECT_EQ(GetGlobalSession(), nullptr);
  EXPECT_FALSE(QmKGeomIsKernelStarted());
  EXPECT_EQ(StopKernel(), 0u);  // stopping twice is harmless
  // A new start builds a fresh session with an empty table.
  ASSERT_EQ(StartKernel(1, nullptr), 0u);
  QmCstPtr<QmCoordinateSystem> cs = Shifted(1);
  GetGlobalSession()->FindOrAddSharedEntity(cs.Get(), 1e-12);
  StopKernel();
  EXPECT_EQ(cs->GetReferenceCount(), 1u);  // the session released its reference
  ASSERT_EQ(StartKernel(1, nullptr), 0u);
  EXPECT_EQ(GetGlobalSession()->GetSharedEntityCount(), 0u);
  StopKernel();
}

TEST(QmStepSession, FindOrAddSharedEntity) {
  QmStepSession session;
  EXPECT_EQ(session.FindOrAddSharedEntity(nullptr, 1e-12), -1);
  EXPECT_EQ(session.GetSharedEntityCount(), 0u);

  QmCstPtr<QmCoordinateSystem> a = Shifted(1), b = Shifted(2);
  EXPECT_EQ(session.FindOrAddSharedEntity(a.Get(), 1e-12), 0);
  EXPECT_EQ(a->GetReferenceCount(), 2u);
  EXPECT_EQ(session.FindOrAddSharedEntity(a.Get(), 1e-12), 0);  // the same object
  EXPECT_EQ(a->GetReferenceCount(), 2u);
  EXPECT_EQ(session.FindOrAddSharedEntity(b.Get(), 1e-12), 1);

  // A copy of a stored entry finds it and adds nothing.
  QmCstPtr<QmCoordinateSystem> copy = a->Clone();
  EXPECT_EQ(session.FindOrAddSharedEntity(copy.Get(), 1e-12), 0);
  EXPECT_EQ(copy->GetReferenceCount(), 1u);
  // The tolerance decides.
  QmCstPtr<QmCoordinateSystem> near = Shifted(2 + 1e-7);
  EXPECT_EQ(session.FindOrAddSharedEntity(near.Get(), 1e-6), 1);
  EXPECT_EQ(session.FindOrAddSharedEntity(near.Get(), 1e-12), 2);
  EXPECT_EQ(session.GetSharedEntityCount(), 3u);
  EXPECT_EQ(session.GetSharedEntity(2), near.Get());
  EXPECT_THROW(session.GetSharedEntity(3), QmStrongAssertFailed);
  EXPECT_THROW(session.GetSharedEntity(-1), QmStrongAssertFailed);
}

QmCstPtr<QmCoordinateSystem> Placed(double x, double y, double z, double turn) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(x, y, z);
  p.m_xAxis = QmgVector3d(std::cos(turn), std::sin(turn), 0);
  p.m_yAxis = QmgVector3d(-std::sin(turn), std::cos(turn), 0);
  p.m_zAxis = QmgVector3d(0, 0, 1);
  const double s[3] = {1, 1, 1};
  QmCstPtr<QmCoordinateSystem> cs = new QmCoordinateSystem();
  cs->SetTransformation(new QmCartesianTransformation3d(p, s, false));
  return cs;
}

TEST(QmStepSession, TwentyThousandDistinctPlacementsAreSharedOnceEach) {
  // Distinct by place, and (a hundred at one place) by turn; then placements
  // within the tolerance of each, on either side (across the cells of the
  // search too), find the first entry they equal.
  const double tolerance = 1e-6;
  QmStepSession session;
  std::vector<QmCstPtr<QmCoordinateSystem>> held;
  for (int i = 0; i < 19900; ++i) held.push_back(Placed(i * 0.25, -i * 1e-5, 3.0, 0.0));
  for (int i = 0; i < 100; ++i) held.push_back(Placed(7.0, 7.0, 7.0, 0.01 * (i + 1)));
  for (std::size_t i = 0; i < held.size(); ++i)
    ASSERT_EQ(session.FindOrAddSharedEntity(held[i].Get(), tolerance), static_cast<int32_t>(i));
  for (int i = 0; i < 19900; i += 97) {
    for (double shift : {0.9, -0.9}) {
      QmCstPtr<QmCoordinateSystem> near = Placed(i * 0.25 + shift * tolerance, -i * 1e-5, 3.0, 0.0);
      EXPECT_EQ(session.FindOrAddSharedEntity(near.Get(), tolerance), i) << i << " " << shift;
    }
  }
  QmCstPtr<QmCoordinateSystem> turned = Placed(7.0, 7.0, 7.0, 0.5);
  EXPECT_EQ(session.FindOrAddSharedEntity(turned.Get(), tolerance), 19949);
  EXPECT_EQ(session.GetSharedEntityCount(), 20000u);
  // A wider tolerance joins neighbours the narrow one kept apart.
  QmCstPtr<QmCoordinateSystem> between = Placed(0.125, 0.0, 3.0, 0.0);
  EXPECT_EQ(session.FindOrAddSharedEntity(between.Get(), 0.2), 0);
  EXPECT_EQ(session.GetSharedEntityCount(), 20000u);
  // After a reset the table starts empty again.
  EXPECT_EQ(session.Reset(), 0u);
  EXPECT_EQ(session.FindOrAddSharedEntity(held[5].Get(), tolerance), 0);
}

TEST(QmStepSession, TheTableGrowsAndKeepsItsReferences) {
  std::vector<QmCstPtr<QmCoordinateSystem>> held;
  {
    QmStepSession session;
    for (int i = 0; i < 120; ++i) {
      held.push_back(Shifted(i + 1));
      ASSERT_EQ(session.FindOrAddSharedEntity(held.back().Get(), 1e-12), i);
    }
    EXPECT_EQ(session.GetSharedEntityCount(), 120u);
    for (int i = 0; i < 120; ++i) {
      EXPECT_EQ(session.GetSharedEntity(i), held[i].Get());
      EXPECT_EQ(held[i]->GetReferenceCount(), 2u);
    }
    // An entry that only the session holds goes with the session (the leak
    // checker sees it otherwise).
    EXPECT_EQ(session.FindOrAddSharedEntity(new QmCoordinateSystem(), 1e-12), 120);
  }
  for (const auto& cs : held) EXPECT_EQ(cs->GetReferenceCount(), 1u);
}

// ---- start and stop with the later subsystems' calls recorded ------------------------


namespace {

// Records the order of the start services' calls; plays the part of the
// entries that wait for their subsystems and hands the others on to the
// library's own registrations.
struct StartRecorder {
  static inline std::string log;
  static inline uint32_t registerStatus = 0;
  static inline int handlersToRegister = 3;
  static inline int liveObjects = 0;
  static inline int liveContexts = 0;

  // The registrations the library made when it loaded, put back after
  // each test.
  static inline QmKernelStartServices saved;

  static void Install() {
    saved = KernelStartServices();
    log.clear();
    registerStatus = 0;
    handlersToRegister = 3;
    QmKernelStartServices& s = KernelStartServices();
    s.createGxContext = [] { log += "gx+ "; ++liveContexts; };
    s.deleteGxContext = [] {
      if (liveContexts > 0) --liveContexts;
      log += "gx- ";
    };
    s.registerReaderHandlers = [](QmStepSession& session) -> uint32_t {
      log += "readers ";
      for (int i = 0; i < handlersToRegister; ++i) session.AddReaderHandler(new QmReaderHandler());
      return registerStatus;
    };
    s.createFeatureFunctionsHandlers = []() -> void* { log += "features+ "; ++liveObjects; return new int(1); };
    s.deleteFeatureFunctionsHandlers = [](void* p) { log += "features- "; --liveObjects; delete static_cast<int*>(p); };
    s.createDefaultDashTables = []() -> void* {
      log += "dashes+ ";
      return saved.createDefaultDashTables();
    };
    s.deleteDefaultDashTables = [](void* p) {
      log += "dashes- ";
      saved.deleteDefaultDashTables(p);
    };
    s.addDefaultLinePatterns = [](QmLinePatterns& table) {
      log += "patterns ";
      saved.addDefaultLinePatterns(table);
    };
    s.releaseTriangulatorBuffers = [] { log += "triangulator- "; };
  }
  static void Uninstall() { KernelStartServices() = saved; }
};

class KernelStartTest : public ::testing::Test {
 protected:
  void SetUp() override { StartRecorder::Install(); }
  void TearDown() override {
    StopKernel();
    StartRecorder::Uninstall();
  }
};

}  // namespace

TEST_F(KernelStartTest, StartCreatesEverythingInOrderAndStopReleasesIt) {
  ASSERT_EQ(StartKernel(1, nullptr), 0u);
  EXPECT_EQ(StartRecorder::log, "gx+ readers features+ dashes+ patterns ");
  QmStepSession* session = GetGlobalSession();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->m_aReaderHandlers.GetCapacity(), 50u);
  EXPECT_EQ(session->m_aReaderHandlers.GetCount(), 3u);
  EXPECT_EQ(session->m_oLinePatterns.GetCount(), 10u);
  EXPECT_NE(GetTessAlloc(), nullptr);
  EXPECT_TRUE(HasTriangulatorStateHolder());
  EXPECT_NE(GetFeatureFunctionsHandlers(), nullptr);
  EXPECT_NE(GetDefaultDashTables(), nullptr);
  ASSERT_NE(GetCurrentReadParameters(), nullptr);
  EXPECT_TRUE(QmKGeomIsKernelStarted());
  ASSERT_NE(FontLibGetFontMgr(), nullptr);
  EXPECT_EQ(FontLibGetFontMgr()->GetFlag(), 0);  // the default record
  EXPECT_EQ(session->GetSessionValue(), 2u);
  EXPECT_EQ(session->GetCurrentModelFileIndex(), -1);

  StartRecorder::log.clear();
  EXPECT_EQ(StopKernel(), 0u);
  EXPECT_EQ(StartRecorder::log, "triangulator- features- dashes- gx- ");
  EXPECT_EQ(GetGlobalSession(), nullptr);
  EXPECT_EQ(GetTessAlloc(), nullptr);
  EXPECT_FALSE(HasTriangulatorStateHolder());
  EXPECT_EQ(GetFeatureFunctionsHandlers(), nullptr);
  EXPECT_EQ(GetDefaultDashTables(), nullptr);
  EXPECT_EQ(GetCurrentReadParameters(), nullptr);
  EXPECT_EQ(FontLibGetFontMgr(), nullptr);
  EXPECT_FALSE(QmKGeomIsKernelStarted());
  EXPECT_EQ(StartRecorder::liveObjects, 0);
  EXPECT_EQ(StartRecorder::liveContexts, 0);
}

TEST_F(KernelStartTest, StartStopStartLeavesNoSessionStateBehind) {
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  EXPECT_EQ(FontLibGetFontMgr(), nullptr);  // not asked for
  {
    // Build, register, release.
    QmCstPtr<QmModelFile> a = new QmModelFile(), b = new QmModelFile();
    GetGlobalSession()->SetCurrentModelFile(b.Get());
    EXPECT_EQ(GetGlobalSession()->GetModelFileCount(), 2u);
    QmCstPtr<QmCoordinateSystem> cs = Shifted(3);
    GetGlobalSession()->FindOrAddSharedEntity(cs.Get(), 1e-12);
    GetGlobalSession()->m_oColors.AddColor(1, 0, 0);
  }
  EXPECT_EQ(GetGlobalSession()->GetModelFileCount(), 0u);
  StopKernel();
  ASSERT_EQ(StartKernel(1, nullptr), 0u);
  QmStepSession* session = GetGlobalSession();
  EXPECT_EQ(session->GetModelFileCount(), 0u);
  EXPECT_EQ(session->GetCurrentModelFile(), nullptr);
  EXPECT_EQ(session->GetSharedEntityCount(), 0u);
  EXPECT_EQ(session->m_oColors.GetCount(), 0u);
  EXPECT_EQ(session->m_oLinePatterns.GetCount(), 10u);
  EXPECT_EQ(session->m_aReaderHandlers.GetCount(), 3u);
  EXPECT_EQ(StartRecorder::liveObjects, 1);  // the feature handlers
  EXPECT_EQ(StartRecorder::liveContexts, 1);
}

TEST_F(KernelStartTest, AFailedRegistrationLeavesAPartlyStartedKernelThatStops) {
  StartRecorder::registerStatus = 7;
  EXPECT_EQ(StartKernel(1, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(StartRecorder::log, "gx+ readers ");
  ASSERT_NE(GetGlobalSession(), nullptr);
  EXPECT_EQ(GetGlobalSession()->m_aReaderHandlers.GetCapacity(), 50u);
  EXPECT_EQ(GetTessAlloc(), nullptr);
  EXPECT_EQ(GetCurrentReadParameters(), nullptr);
  EXPECT_EQ(FontLibGetFontMgr(), nullptr);
  EXPECT_FALSE(QmKGeomIsKernelStarted());
  EXPECT_EQ(GetGlobalSession()->m_oLinePatterns.GetCount(), 0u);
  // Starting again without a stop does not pretend to have started.
  StartRecorder::registerStatus = 0;
  EXPECT_EQ(StartKernel(1, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(GetTessAlloc(), nullptr);
  StopKernel();
  EXPECT_EQ(GetGlobalSession(), nullptr);
  EXPECT_EQ(StartRecorder::liveContexts, 0);
  // The next start is a full one.
  EXPECT_EQ(StartKernel(1, nullptr), 0u);
  EXPECT_NE(GetTessAlloc(), nullptr);
}

TEST_F(KernelStartTest, UnregisteredServicesStillStartAndStop) {
  KernelStartServices() = QmKernelStartServices{};
  ASSERT_EQ(StartKernel(1, nullptr), 0u);
  EXPECT_EQ(GetGlobalSession()->m_aReaderHandlers.GetCapacity(), 50u);
  EXPECT_EQ(GetGlobalSession()->m_aReaderHandlers.GetCount(), 0u);
  EXPECT_NE(GetTessAlloc(), nullptr);
  EXPECT_EQ(StopKernel(), 0u);
  EXPECT_EQ(GetTessAlloc(), nullptr);
}

TEST_F(KernelStartTest, TheFontManagerGetsTheHostsRecord) {
  QmFontMgrInitializationData data;
  data.m_ucFlag = 5;
  ASSERT_EQ(StartKernel(1, &data), 0u);
  ASSERT_NE(FontLibGetFontMgr(), nullptr);
  EXPECT_EQ(FontLibGetFontMgr()->GetFlag(), 5);
}

// ---- the model-file registry ------------------------------------------------------------

TEST_F(KernelStartTest, RemovingModelFilesKeepsTheCurrentOneCurrent) {
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  QmStepSession& session = *GetGlobalSession();
  struct Case {
    int current;  // index made current, -1 for none
    int removed;  // index removed
    int expected; // index (in the original list) of the current one afterwards, -1 none
  };
  const Case cases[] = {{0, 0, -1}, {1, 1, -1}, {2, 2, -1}, {2, 0, 2}, {0, 2, 0}, {1, 0, 1}, {-1, 1, -1}};
  for (const Case& c : cases) {
    QmCstPtr<QmModelFile> files[3] = {new QmModelFile(), new QmModelFile(), new QmModelFile()};
    ASSERT_EQ(session.GetModelFileCount(), 3u);
    session.SetCurrentModelFile(c.current >= 0 ? files[c.current].Get() : nullptr);
    const uint32_t before = QmKGeomModelFileRemovedCount();
    session.RemoveModelFile(files[c.removed].Get());
    EXPECT_EQ(QmKGeomModelFileRemovedCount(), before + 1);
    EXPECT_EQ(session.GetModelFileCount(), 2u);
    EXPECT_EQ(session.GetCurrentModelFile(), c.expected >= 0 ? files[c.expected].Get() : nullptr)
        << "current " << c.current << " removed " << c.removed;
    // The removed one leaves the list once more on destruction: no change.
    session.RemoveModelFile(files[c.removed].Get());
    EXPECT_EQ(session.GetModelFileCount(), 2u);
    EXPECT_EQ(session.GetCurrentModelFile(), c.expected >= 0 ? files[c.expected].Get() : nullptr);
  }
  EXPECT_EQ(session.GetModelFileCount(), 0u);
}

TEST_F(KernelStartTest, CurrentModelFileAndItsSettings) {
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  QmStepSession& session = *GetGlobalSession();
  EXPECT_DOUBLE_EQ(session.GetCurrentGranularity(), 0.001);
  EXPECT_DOUBLE_EQ(session.GetCurrentSmallestFaceThickness(), 0.001);
  EXPECT_DOUBLE_EQ(session.GetCurrentSetting2(), 1e-6);
  EXPECT_DOUBLE_EQ(session.GetCurrentSetting32(), 10000.0);
  EXPECT_EQ(session.GetCurrentShortSetting(), 3);

  QmCstPtr<QmModelFile> file = new QmModelFile(nullptr, QmString(u"m"), 0.5, 2e-6, 25.4, 2.0, 0.25, 500.0, 7);
  // Every model file enters the list once, by its constructor; adding it again changes nothing.
  const uint32_t listed = session.GetModelFileCount();
  session.AddModelFile(file.Get());
  EXPECT_EQ(session.GetModelFileCount(), listed);
  QmModelFile stranger;  // registered too, but made current below only by pointer
  session.RemoveModelFile(&stranger);
  session.SetCurrentModelFile(&stranger);  // not listed
  EXPECT_EQ(session.GetCurrentModelFileIndex(), -1);
  session.SetCurrentModelFile(file.Get());
  EXPECT_EQ(session.GetCurrentModelFile(), file.Get());
  // Granularity comes from setting 16 (0.25), the smallest face thickness from setting 1 (0.5).
  EXPECT_DOUBLE_EQ(session.GetCurrentGranularity(), 0.25);
  EXPECT_DOUBLE_EQ(session.GetCurrentSmallestFaceThickness(), 0.5);
  EXPECT_DOUBLE_EQ(session.GetCurrentSetting2(), 2e-6);
  EXPECT_DOUBLE_EQ(session.GetCurrentSetting32(), 500.0);
  EXPECT_EQ(session.GetCurrentShortSetting(), 7);
  session.SetCurrentModelFile(nullptr);
  EXPECT_EQ(session.GetCurrentModelFileIndex(), -1);
}

// The current model file is the calling thread's: a thread that reads its
// own file (and makes it current for the read) changes nothing for
// another thread's model file.
TEST_F(KernelStartTest, EachThreadHasItsOwnCurrentModelFile) {
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  QmStepSession& session = *GetGlobalSession();
  QmCstPtr<QmModelFile> mine = new QmModelFile(nullptr, QmString(u"a"), 0.5, 2e-6, 25.4, 2.0, 0.25, 500.0, 7);
  QmCstPtr<QmModelFile> theirs = new QmModelFile(nullptr, QmString(u"b"), 0.1, 2e-6, 25.4, 2.0, 0.125, 500.0, 7);
  session.SetCurrentModelFile(mine.Get());
  QmModelFile* seenThere = mine.Get();
  double granularityThere = 0;
  std::thread other([&] {
    seenThere = session.GetCurrentModelFile();
    session.SetCurrentModelFile(theirs.Get());
    granularityThere = session.GetCurrentGranularity();
  });
  other.join();
  EXPECT_EQ(seenThere, nullptr) << "none current on a new thread";
  EXPECT_DOUBLE_EQ(granularityThere, 0.125);
  EXPECT_EQ(session.GetCurrentModelFile(), mine.Get());
  EXPECT_DOUBLE_EQ(session.GetCurrentGranularity(), 0.25);
}

// Starters nest: an inner starter (a library that starts the kernel for
// its own work) leaves the outer one's kernel running; the last one stops
// it.
TEST(QmKernelStart, NestedStartersStopWithTheLastOne) {
  EXPECT_EQ(GetGlobalSession(), nullptr);
  {
    QmKernelStarter outer;
    QmStepSession* session = GetGlobalSession();
    ASSERT_NE(session, nullptr);
    {
      QmKernelStarter inner;
      EXPECT_EQ(GetGlobalSession(), session);
      EXPECT_EQ(QmKernelStarter::GetLiveCount(), 2u);
    }
    EXPECT_EQ(GetGlobalSession(), session) << "the inner starter's end leaves the kernel running";
    EXPECT_TRUE(QmKGeomIsKernelStarted());
    EXPECT_EQ(QmKernelStarter::GetLiveCount(), 1u);
  }
  EXPECT_EQ(GetGlobalSession(), nullptr);
  EXPECT_EQ(QmKernelStarter::GetLiveCount(), 0u);

  // Starters on several threads at once: one kernel while any lives.
  QmKernelStarter holder;
  QmStepSession* session = GetGlobalSession();
  std::vector<std::thread> threads;
  std::vector<QmStepSession*> seen(8, nullptr);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&seen, t] {
      const QmKernelStarter starter;
      seen[t] = GetGlobalSession();
    });
  for (std::thread& thread : threads) thread.join();
  for (QmStepSession* s : seen) EXPECT_EQ(s, session);
  EXPECT_EQ(GetGlobalSession(), session);
}

TEST_F(KernelStartTest, ResetIsRefusedWhileAModelFileLives) {
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  QmStepSession& session = *GetGlobalSession();
  session.m_oColors.AddColor(0, 1, 0);
  session.m_oLinePatterns.Append(QmLinePattern());
  {
    QmCstPtr<QmModelFile> file = new QmModelFile();
    EXPECT_EQ(session.Reset(), 0xFFFFFFFFu);
    EXPECT_EQ(session.m_oColors.GetCount(), 1u);
    EXPECT_EQ(session.m_oLinePatterns.GetCount(), 11u);
  }
  EXPECT_EQ(session.Reset(), 0u);
  EXPECT_EQ(session.m_oColors.GetCount(), 0u);
  EXPECT_EQ(session.m_oLinePatterns.GetCount(), 10u);
  EXPECT_EQ(session.GetSessionValue(), 2u);
}

TEST_F(KernelStartTest, ASessionDestroyedWithLiveModelFilesLeavesThemAlone) {
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  QmCstPtr<QmModelFile> file = new QmModelFile();
  EXPECT_EQ(GetGlobalSession()->GetModelFileCount(), 1u);
  StopKernel();
  EXPECT_EQ(file->GetReferenceCount(), 1u);
  EXPECT_DOUBLE_EQ(file->GetSetting1(), 0.001);
  // Released after the stop: there is no session to leave.
}

TEST_F(KernelStartTest, ASessionMadeBesideTheGlobalOneLeavesTheRunningKernelAlone) {
  ASSERT_EQ(StartKernel(1, nullptr), 0u);
  QmStepSession* global = GetGlobalSession();
  StartRecorder::log.clear();
  { QmStepSession local; }
  EXPECT_EQ(GetGlobalSession(), global);
  EXPECT_TRUE(QmKGeomIsKernelStarted());
  EXPECT_NE(FontLibGetFontMgr(), nullptr);
  EXPECT_NE(GetTessAlloc(), nullptr);
  EXPECT_NE(GetCurrentReadParameters(), nullptr);
  EXPECT_EQ(StartRecorder::log, "");
  // The stop of the global session still tells the sibling library.
  EXPECT_EQ(StopKernel(), 0u);
  EXPECT_FALSE(QmKGeomIsKernelStarted());
}

namespace {
int HostPrint(const char16_t*, ...) { return 0; }
}  // namespace

TEST(QmStepSession, SetCallbacksReplacesEveryEntry) {
  const TPrintFunctions saved = g_PrintFunctions;
  uint32_t stop = 0;
  TPrintFunctions block(&HostPrint, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, &stop);
  QmStepSession session;
  EXPECT_EQ(session.SetCallbacks(&block), 0u);
  EXPECT_EQ(g_PrintFunctions.m_message, &HostPrint);
  EXPECT_EQ(g_PrintFunctions.m_error, nullptr);  // also the null ones
  EXPECT_EQ(g_PrintFunctions.m_stopFlag, &stop);
  EXPECT_EQ(session.SetCallbacks(nullptr), 0u);  // a null block changes nothing
  EXPECT_EQ(g_PrintFunctions.m_message, &HostPrint);
  session.SetCallbacks(&saved);
}

TEST(QmStepSession, LoadMessageLibraryOfAMissingFileIsFalse) {
  qmos::Hooks hooks = qmos::CurrentHooks();
  hooks.showMessage = [](std::u16string_view, std::u16string_view) {};
  qmos::ScopedHooks quiet(hooks);
  QmStepSession session;
  EXPECT_FALSE(session.LoadMessageLibrary(QmString(u"/nonexistent/dir/nolib")));
}

TEST(QmStepSession, LineStylesForColoursAreFoundOrAdded) {
  QmStepSession session;
  const float red[3] = {1.0f, 0.0f, 0.0f};
  const uint16_t first = session.AddLineStyleForColor(red, 0.5f, nullptr);
  EXPECT_EQ(session.AddLineStyleForColor(red, 0.5f, nullptr), first);  // found again
  const uint16_t wider = session.AddLineStyleForColor(red, 2.0f, nullptr);
  EXPECT_NE(wider, first);
  const QmCategory1LineStyle* style = session.m_oLineStyles.GetStyle(first);
  ASSERT_NE(style, nullptr);
  EXPECT_FLOAT_EQ(style->m_fWidth, 0.5f);
  EXPECT_EQ(style->m_ucTransparency, 255);
  EXPECT_EQ(session.m_oColors.GetCount(), 1u);

  QmTArray<float> colours;
  for (float v : {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f}) colours.Append(v);
  QmTArray<unsigned int> indices;
  // The second colour is red: its style is the first one.
  EXPECT_EQ(session.AddLineStyleForColors(colours, indices, 1, 0.5f, nullptr), first);
  ASSERT_EQ(indices.GetCount(), 2u);
  EXPECT_EQ(session.m_oColors.GetCount(), 2u);
  EXPECT_THROW(session.AddLineStyleForColors(colours, indices, 2, 0.5f, nullptr), QmStrongAssertFailed);
  EXPECT_THROW(session.AddLineStyleForColors(colours, indices, -1, 0.5f, nullptr), QmStrongAssertFailed);
}

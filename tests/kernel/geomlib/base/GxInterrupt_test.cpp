// The state runs keep between calls, the host's stop word and the time
// budget of the local projections, belongs to the thread that set it: a
// stop or a spent budget on one thread leaves the runs of another thread,
// on its own surface, with the answers it gets alone.
#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <thread>

#include "../solvers/GxTestSolverSurfaces.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxInterrupt.h"
#include "geomlib/base/GxTimeBudget.h"
#include "geomlib/curves/GxSolutionArray.h"

namespace {

struct Answer {
  GxStatus status = kGxSuccess;
  uint32_t count = 0;
  double distance = -1.0, u = -1.0, v = -1.0;
  GxStatus lineStatus = kGxSuccess;
  uint32_t crossings = 0;
};

// The nearest point of a target above a wave made on this thread, and the
// crossings of a line through it.
Answer SolveOnOwnSurface() {
  GxQmContext context;
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  Answer a;
  if (wave == nullptr) {
    a.status = kGxOutOfMemory;
    return a;
  }
  const GxExtent2d e = wave->GetUVDomain();
  GxSolutionArray found;
  a.status = wave->SolvePointDistance(e, 3, {1.3, 2.1, 1.5}, 1e-9, nullptr, true, found);
  a.count = found.GetCount();
  if (a.count > 0) a.distance = found[0].a.value, a.u = found[0].a.t1, a.v = found[0].a.t2;
  GxSolutionArray crossings;
  a.lineStatus = wave->IntersectLine({1.3, 2.1, -3}, {0.1, 0, 1}, nullptr, false, e, 1e-9, crossings);
  a.crossings = crossings.GetCount();
  delete wave;
  return a;
}

TEST(GxInterrupt, AStopOrASpentBudgetOnOneThreadLeavesAnotherThreadsRunsAlone) {
  uint32_t* previous = GxGetInterruptFlag();
  GxSetInterruptFlag(nullptr);
  const Answer alone = SolveOnOwnSurface();
  GxSetInterruptFlag(previous);
  ASSERT_EQ(alone.status, kGxSuccess);
  ASSERT_GE(alone.count, 1u);
  ASSERT_EQ(alone.lineStatus, kGxSuccess);
  ASSERT_EQ(alone.crossings, 1u);

  std::latch registered(1), otherDone(1);
  Answer stopped, other;
  bool stoppedSawItsBudget = false, otherSawABudget = true;
  std::thread a([&] {
    uint32_t stop = 1;
    GxSetInterruptFlag(&stop);
    GxSetTimeLimit(0.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    stoppedSawItsBudget = GxIsTimeLimitExceeded();
    registered.count_down();
    stopped = SolveOnOwnSurface();
    // Stays registered until the other thread has run.
    otherDone.wait();
    GxSetTimeLimit(-1.0f);
    GxSetInterruptFlag(nullptr);
  });
  std::thread b([&] {
    registered.wait();
    otherSawABudget = GxIsTimeLimitExceeded();
    other = SolveOnOwnSurface();
    otherDone.count_down();
  });
  a.join();
  b.join();

  EXPECT_TRUE(stoppedSawItsBudget);
  EXPECT_EQ(stopped.status, kGxInterrupted);
  EXPECT_EQ(stopped.count, 0u);
  EXPECT_EQ(stopped.lineStatus, kGxInterrupted);
  EXPECT_FALSE(otherSawABudget);
  EXPECT_EQ(other.status, alone.status);
  EXPECT_EQ(other.count, alone.count);
  EXPECT_EQ(other.distance, alone.distance);
  EXPECT_EQ(other.u, alone.u);
  EXPECT_EQ(other.v, alone.v);
  EXPECT_EQ(other.lineStatus, alone.lineStatus);
  EXPECT_EQ(other.crossings, alone.crossings);
}

}  // namespace

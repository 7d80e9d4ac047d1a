/*
 * Checks how sample states fold upward through CompleteCoEdgeMatching, which is meant to be called
 * once per sample after its state is written. The last pending sample settles the edge, the last
 * pending edge the loop, and the last pending loop closes the face. OneLoopFace builds that
 * hierarchy by hand, and the tests compare states and pending numbers at each level.
 */
#include "tools/compare/QmCompareFaceData.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QmKernelTools::Compare;

namespace {

// A face with one loop whose edges carry the given sample states (all
// still pending); the states are settled one by one afterwards.
struct OneLoopFace {
  explicit OneLoopFace(const std::vector<std::vector<EMatchingType>>& samples) {
    face.m_aLoops.resize(1);
    QmCompareLoopData& loop = face.m_aLoops[0];
    loop.m_aEdges.resize(samples.size());
    loop.m_uiPendingEdges = static_cast<uint32_t>(samples.size());
    face.m_uiPendingLoops = 1;
    for (std::size_t e = 0; e < samples.size(); ++e) {
      QmCompareEdgeData& edge = loop.m_aEdges[e];
      // Both links point into this fixture, at its own face and at an element of that face's loop
      // array. A copied OneLoopFace would still link to the old object, so use it in place.
      edge.m_pFace = &face;
      edge.m_pLoop = &loop;
      for (std::size_t k = 0; k < samples[e].size(); ++k) edge.m_aSampleStates.Append(kMatchingUndecided);
      edge.m_uiPendingSamples = static_cast<uint32_t>(samples[e].size());
    }
    states = samples;
  }
  // Settles every sample of every edge in order.
  void SettleAll() {
    for (std::size_t e = 0; e < states.size(); ++e) {
      QmCompareEdgeData& edge = face.m_aLoops[0].m_aEdges[e];
      for (std::size_t k = 0; k < states[e].size(); ++k) {
        // The state goes in before the call, because the call that brings the pending number to
        // zero folds the states stored by then.
        edge.m_aSampleStates[static_cast<uint32_t>(k)] = states[e][k];
        ASSERT_EQ(CompleteCoEdgeMatching(edge), 0);
      }
    }
  }
  QmCompareFaceData face;
  std::vector<std::vector<EMatchingType>> states;
};

constexpr EMatchingType D = kMatchingDifferent, B = kMatchingOnBoundary, I = kMatchingInside;

}  // namespace

TEST(QmCompareFaceData, SampleStatesFoldIntoEdgesLoopsAndTheFace) {
  struct Case {
    const char* name;
    std::vector<std::vector<EMatchingType>> samples;
    std::vector<EMatchingType> edges;
    EMatchingType loop, face;
    // The flag is 1 only for a loop wholly on the boundary, and the face type then stays
    // undecided. An inside sample leaves both unset, while a different one decides the type: {I,
    // D, I} beside {B, B} gives edges D and B, loop D and face D.
    uint8_t boundary;
  } cases[] = {
      {"all on the boundary", {{B, B, B}, {B, B}}, {B, B}, B, kMatchingUndecided, 1},
      {"one sample inside", {{B, I, B}, {B, B}}, {I, B}, I, kMatchingUndecided, 0},
      {"different wins over inside", {{I, D, I}, {B, B}}, {D, B}, D, D, 0},
      {"inside then different on the next edge", {{I, I}, {B, D}}, {I, D}, D, D, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneLoopFace f(c.samples);
    f.SettleAll();
    const QmCompareLoopData& loop = f.face.m_aLoops[0];
    for (std::size_t e = 0; e < c.edges.size(); ++e) {
      EXPECT_EQ(loop.m_aEdges[e].m_eState, c.edges[e]);
      EXPECT_EQ(loop.m_aEdges[e].m_uiPendingSamples, 0u);
    }
    EXPECT_EQ(loop.m_eState, c.loop);
    EXPECT_EQ(loop.m_uiPendingEdges, 0u);
    EXPECT_EQ(f.face.m_eMatchingType, c.face);
    EXPECT_EQ(f.face.m_uiPendingLoops, 0u);
    EXPECT_EQ(f.face.m_bBoundary, c.boundary);
  }
}

TEST(QmCompareFaceData, NothingFoldsBeforeTheLastSampleAndNothingSettlesTwice) {
  OneLoopFace f({{B, D}, {B}});
  QmCompareEdgeData& first = f.face.m_aLoops[0].m_aEdges[0];
  first.m_aSampleStates[0] = B;
  ASSERT_EQ(CompleteCoEdgeMatching(first), 0);
  EXPECT_EQ(first.m_eState, kMatchingUndecided);
  EXPECT_EQ(first.m_uiPendingSamples, 1u);
  first.m_aSampleStates[1] = D;
  ASSERT_EQ(CompleteCoEdgeMatching(first), 0);
  EXPECT_EQ(first.m_eState, kMatchingDifferent);
  // The face is known as changed at once; its loop waits for the second edge.
  EXPECT_EQ(f.face.m_eMatchingType, kMatchingDifferent);
  EXPECT_EQ(f.face.m_aLoops[0].m_uiPendingEdges, 1u);
  EXPECT_EQ(f.face.m_uiPendingLoops, 1u);

  // A settled edge is refused rather than counted below zero.
  EXPECT_EQ(CompleteCoEdgeMatching(first), -1);
  // The refused call changes no counter, so the loop still waits for exactly one edge.
  EXPECT_EQ(first.m_uiPendingSamples, 0u);
  EXPECT_EQ(f.face.m_aLoops[0].m_uiPendingEdges, 1u);
  QmCompareEdgeData orphan;
  // A sample is pending, but the test links this edge to no loop or face, and the call has to
  // fail.
  orphan.m_uiPendingSamples = 1;
  EXPECT_EQ(CompleteCoEdgeMatching(orphan), -1);
}

// The body-level checks: the range of local tolerances and their reset,
// and the manifold test of co-edge use and vertex sharing.
#include "topology/QmBrepChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "TopoCoreTestSupport.h"

namespace {

using topotest::SquareBody;

// A row is one experiment on a fresh square: setUp changes local tolerances, then the two answers
// are compared. They are independent, as a value may be out of range yet not resettable, or
// resettable yet in range.
struct ToleranceCase {
  const char* name;
  std::function<void(SquareBody&)> setUp;
  uint32_t range;  // CheckToleranceRange without fix
  uint32_t reset;  // ResetLocalTolerances
};

// The cast is unchecked, so this may be used only on vertices that really are QmUniqueVertex
// objects. A QmMultipleVertex must not be passed.
QmUniqueVertex& Unique(QmCstPtr<QmVertex>& vertex) { return *static_cast<QmUniqueVertex*>(vertex.Get()); }

// The body tolerance is the context's default 0.001.
const std::vector<ToleranceCase>& ToleranceCases() {
  // Built on the first call, so the rows exist whenever the suite instantiation asks for them,
  // whatever the order of static initialisation. In these rows a local value at or below 0.001
  // answers 7 to the reset and one above it answers 0. The range answer differs: an edge at 0.0005
  // or 0.5 gives 6, one at 0.05 gives 0, and a vertex gives 6 at 0.2 but 0 at 0.0005.
  static const std::vector<ToleranceCase> cases = {
      {"NoLocalTolerance", [](SquareBody&) {}, 0, 0},
      {"EqualToBody",
       [](SquareBody& s) {
         // A local value equal to the body's is in range but redundant, hence 0 for the range and
         // 7 for the reset.
         s.edges[0]->SetTolerance(0.001);
         s.face->SetTolerance(0.001);
       },
       0, 7},
      {"EdgeFarAbove", [](SquareBody& s) { s.edges[0]->SetTolerance(0.5); }, 6, 0},
      {"EdgeBelow", [](SquareBody& s) { s.edges[1]->SetTolerance(0.0005); }, 6, 7},
      {"EdgeWithinRange", [](SquareBody& s) { s.edges[1]->SetTolerance(0.05); }, 0, 0},
      {"VertexBelowNeverCounts", [](SquareBody& s) { Unique(s.vertices[1]).SetTolerance(0.0005); }, 0, 7},
      {"VertexFarAbove", [](SquareBody& s) { Unique(s.vertices[1]).SetTolerance(0.2); }, 6, 0},
      {"FaceBelow", [](SquareBody& s) { s.face->SetTolerance(0.0009); }, 6, 7},
  };
  return cases;
}

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of the bytes of the struct.
void PrintTo(const ToleranceCase& c, std::ostream* os) { *os << c.name; }

class ToleranceRange : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(ToleranceRange, IsJudgedAndReset) {
  SquareBody square;
  GetParam().setUp(square);
  // The plain check has to run first, because the fix form changes the tolerances it judges. For
  // EdgeBelow the 6 would be gone once the edge's 0.0005 had been reset.
  EXPECT_EQ(square.body->CheckToleranceRange(0), GetParam().range);
  // The fix form answers what the reset answers, whatever the range.
  EXPECT_EQ(square.body->CheckToleranceRange(1), GetParam().reset);
  // Nothing left to reset; whatever remains is above the body tolerance.
  EXPECT_EQ(square.body->ResetLocalTolerances(), 0u);
  // A reset item reads 0.0, and a value that survived must exceed 0.001. In EdgeFarAbove edge 0
  // passes by the second condition, its 0.5 being left alone.
  for (const auto& edge : square.edges) EXPECT_TRUE(edge->GetTolerance() == 0.0 || edge->GetTolerance() > 0.001);
  EXPECT_TRUE(square.face->GetTolerance() == 0.0 || square.face->GetTolerance() > 0.001);
  for (auto& vertex : square.vertices) EXPECT_TRUE(vertex->GetTolerance() == 0.0 || vertex->GetTolerance() > 0.001);
}

// The row name becomes the test's suffix, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(All, ToleranceRange, ::testing::ValuesIn(ToleranceCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToleranceReset, MultipleVerticesKeepTheirPoints) {
  SquareBody square;
  QmCstPtr<QmVertex> multiple(new QmMultipleVertex);
  // The two points lie 0.0004 apart, closer than the body tolerance of 0.001, so a reset that
  // merged near points would leave one instead of two.
  multiple->GetPoints().Append({0, 0, 0});
  multiple->GetPoints().Append({0.0004, 0, 0});
  square.edges[0]->SetStartVertex(multiple.Get());
  EXPECT_EQ(square.body->ResetLocalTolerances(), 0u);
  EXPECT_EQ(multiple->GetPoints().GetCount(), 2u);
}

TEST(CoEdgePairs, EdgeUsedThreeTimes) {
  QmCstPtr<QmBrepData> body(CreateSampleNonManifoldBody());
  ASSERT_TRUE(body);
  // Without a list the call gives just the verdict, which must agree with the one given when the
  // problems are collected.
  EXPECT_FALSE(body->GetCoEdgePairs(nullptr));
  QmArrayBase<QmCountedPtrEntry<QmTopoItem>> problems;
  EXPECT_FALSE(body->GetCoEdgePairs(&problems));
  // The three co-edges of the shared edge, each once.
  ASSERT_EQ(problems.m_uiCount, 3u);
  // The kind is asserted before the first cast to QmCoEdge, and its edge is the reference for all
  // three entries.
  const QmTopoItem* first = problems.m_pData[0].m_pPointer.Get();
  ASSERT_TRUE(first->IsKindOf(1000007));
  const QmEdge* shared = static_cast<const QmCoEdge*>(first)->GetEdge();
  for (uint32_t i = 0; i < problems.m_uiCount; ++i) {
    const auto* coEdge = static_cast<const QmCoEdge*>(problems.m_pData[i].m_pPointer.Get());
    EXPECT_EQ(coEdge->GetEdge(), shared);
    EXPECT_EQ(problems.m_pData[i].m_ucFlag, 1);
    // Comparing with the earlier entries rules out duplicates: entry 2 is checked against 0 and 1.
    // With the count of 3, this shows three different co-edges on one edge.
    for (uint32_t k = 0; k < i; ++k) EXPECT_NE(problems.m_pData[k].m_pPointer.Get(), coEdge);
  }
  ClearCountedPtrArray(problems);
}

TEST(CoEdgePairs, VertexSharedBetweenConnexes) {
  SquareBody first;
  SquareBody second(true, 1.0);
  // The first body passes on its own, so the later failure can come only from the connex added
  // below.
  EXPECT_TRUE(first.body->GetCoEdgePairs(nullptr));
  // The second square's first corner is the first square's, in a second
  // connex of the first body.
  second.edges[0]->SetStartVertex(first.vertices[0].Get());
  // The corner is both the start of edge 0 and the end of edge 3. Both ends must move to the
  // shared vertex, or the second square would no longer close there.
  second.edges[3]->SetEndVertex(first.vertices[0].Get());
  QmCstPtr<QmConnex> connex(new QmConnex);
  connex->AddShell(second.shell);
  first.body->AddConnex(connex);
  QmArrayBase<QmCountedPtrEntry<QmTopoItem>> problems;
  EXPECT_FALSE(first.body->GetCoEdgePairs(&problems));
  // One entry, although edges of both squares meet at the vertex.
  ASSERT_EQ(problems.m_uiCount, 1u);
  EXPECT_EQ(problems.m_pData[0].m_pPointer.Get(), first.vertices[0].Get());
  ClearCountedPtrArray(problems);
}

}  // namespace

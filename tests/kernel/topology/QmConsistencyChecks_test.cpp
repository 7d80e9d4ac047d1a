// The consistency checks of bodies, connexes, shells, loops and co-edges:
// every sample body passes; broken copies are reported with their code and
// position, and repaired where the repair flag allows it.
#include <gtest/gtest.h>

#include <cstdarg>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "qmos/Env.h"
#include "qmos/Format.h"
#include "qmos/Text.h"
#include "QmSampleBodies.h"
#include "TopoCoreTestSupport.h"
#include "base/QmMapPtrToPtr.h"
#include "topology/QmBrepChecks.h"
#include "topology/QmConsistencyCodes.h"
#include "topology/QmConsistencyReport.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgBSplineSurface.h"

namespace {

using topotest::CaughtDebugStatistics;
using topotest::g_printed;

using topotest::Line;
using topotest::SquareBody;
using topotest::UVLine;

constexpr uint32_t kNone = 0xFFFFFFFFu;

struct Problem {
  uint32_t code, connex, shell, face, loop, coEdge;
  bool operator==(const Problem& o) const {
    return code == o.code && connex == o.connex && shell == o.shell && face == o.face && loop == o.loop &&
           coEdge == o.coEdge;
  }
};

std::ostream& operator<<(std::ostream& os, const Problem& p) {
  return os << "{" << static_cast<int32_t>(p.code) << ", " << static_cast<int32_t>(p.connex) << ", "
            << static_cast<int32_t>(p.shell) << ", " << static_cast<int32_t>(p.face) << ", "
            << static_cast<int32_t>(p.loop) << ", " << static_cast<int32_t>(p.coEdge) << "}";
}

std::vector<Problem> ProblemsOf(const QmConsistencyReport& report) {
  std::vector<Problem> out;
  for (uint32_t i = 0; i < report.GetCount(); ++i) {
    const QmConsistencyRecord& r = report[i];
    EXPECT_EQ(r.m_uiReserved, kNone);
    out.push_back({r.m_uiCode, r.m_uiConnex, r.m_uiShell, r.m_uiFace, r.m_uiLoop, r.m_uiCoEdge});
  }
  return out;
}

uint32_t Check(QmBrepData& body, uint8_t flags, std::vector<Problem>& problems) {
  QmConsistencyReport report;
  const uint32_t status = body.CheckConsistency(flags, &report);
  problems = ProblemsOf(report);
  return status;
}

// ---- every sample body passes ------------------------------------------------------

struct Fixture {
  const char* name;
  QmBrepData* (*create)();
  bool manifold;
};

const Fixture kFixtures[] = {
    {"UnitCube", CreateSampleUnitCube, true},       {"Cylinder", CreateSampleCylinder, true},
    {"Sphere", CreateSampleSphere, true},           {"Torus", CreateSampleTorus, true},
    {"FaceWithHole", CreateSampleFaceWithHole, true}, {"NonManifold", CreateSampleNonManifoldBody, false},
    {"OpenShell", CreateSampleOpenShell, true},
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

class SampleBodyChecks : public ::testing::TestWithParam<Fixture> {};

TEST_P(SampleBodyChecks, PassEveryCheck) {
  QmCstPtr<QmBrepData> body(GetParam().create());
  ASSERT_TRUE(body);
  std::vector<Problem> problems;
  EXPECT_EQ(Check(*body, 0, problems), 0u);
  EXPECT_TRUE(problems.empty()) << problems.front();
  // The repair mode finds nothing to repair either.
  EXPECT_EQ(Check(*body, kQmCheckRepair, problems), 0u);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(body->CheckToleranceRange(0), 0u);
  EXPECT_EQ(body->GetCoEdgePairs(nullptr), GetParam().manifold);
  // The entry of the B-rep model's service table answers the same.
  QmConsistencyReport report;
  EXPECT_EQ(QmCheckBrepDataConsistency(*body, 0x104, &report), 0u);
  EXPECT_EQ(report.GetCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(All, SampleBodyChecks, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- broken copies of the square face -----------------------------------------------

struct Breakage {
  const char* name;
  std::function<void(SquareBody&)> breakIt;
  uint8_t flags;
  uint32_t status;
  std::vector<Problem> problems;
};

QmCstPtr<QmVertex> NewVertex(double x, double y, double z) { return QmCstPtr<QmVertex>(new QmUniqueVertex({x, y, z}, 0)); }

const std::vector<Breakage>& Breakages() {
  static const std::vector<Breakage> cases = {
      {"Intact", [](SquareBody&) {}, 0, 0, {}},
      {"UnknownLoopOrientation", [](SquareBody& s) { s.loop->SetOrientation(2); }, 0, 4, {{4, 0, 0, 0, 0, kNone}}},
      {"UnknownUVOrientation", [](SquareBody& s) { s.coEdges[1]->SetUVOrientation(2); }, 0, 2, {{2, 0, 0, 0, 0, 1}}},
      {"UnknownOrientation", [](SquareBody& s) { s.coEdges[3]->SetOrientation(2); }, 0, 2, {{2, 0, 0, 0, 0, 3}}},
      {"MissingVertex", [](SquareBody& s) { s.edges[1]->SetStartVertex(nullptr); }, 0, 1, {{1, 0, 0, 0, 0, 1}}},
      {"MissingVertexAccepted", [](SquareBody& s) { s.edges[1]->SetStartVertex(nullptr); },
       kQmCheckAcceptMissingVertices, 0, {}},
      // Co-edge 2 starts at a vertex of its own, not where co-edge 1 ends.
      {"LoopDoesNotClose", [](SquareBody& s) { s.edges[2]->SetStartVertex(NewVertex(1, 1, 0).Get()); }, 0, 2,
       {{2, 0, 0, 0, 0, 2}}},
      // A corner moved by 0.01, ten times the body tolerance: both co-edges
      // that end there miss it.
      {"ToleranceBelowGap",
       [](SquareBody& s) { static_cast<QmUniqueVertex*>(s.vertices[2].Get())->SetPoint({1, 1.01, 0}); }, 0, 6,
       {{6, 0, 0, 0, 0, 1}, {6, 0, 0, 0, 0, 2}}},
      // A UV curve off its vertices while the edge's 3D curve fits: the
      // repair drops the UV curve.
      {"UVCurveOff", [](SquareBody& s) { s.coEdges[0]->SetUVCurve(UVLine(0, 0.1, 1, 0.1).Get()); }, 0, 6,
       {{6, 0, 0, 0, 0, 0}}},
      {"UVCurveOffRepaired", [](SquareBody& s) { s.coEdges[0]->SetUVCurve(UVLine(0, 0.1, 1, 0.1).Get()); },
       kQmCheckRepair, 0, {}},
      // A 3D curve off while the UV curve fits but no neighbour confirms
      // it: nothing is dropped.
      {"CurveOffWithoutNeighbour", [](SquareBody& s) { s.edges[0]->SetCurve(Line({0, 0.1, 0}, {1, 0.1, 0}).Get()); },
       kQmCheckRepair, 6, {{6, 0, 0, 0, 0, 0}}},
      {"UnknownFaceOrientation", [](SquareBody& s) { s.shell->m_aFaceOrientations[0] = 2; }, 0, 5,
       {{5, 0, 0, 0, kNone, kNone}}},
      {"InvalidFaceOrientation", [](SquareBody& s) { s.shell->m_aFaceOrientations[0] = 3; }, 0, kNone,
       {{kNone, 0, 0, 0, kNone, kNone}}},
      // A closed shell needs a neighbour for every co-edge.
      {"ClosedShellWithFreeEdges", [](SquareBody& s) { s.shell->SetClosed(true); }, 0, 24,
       {{24, 0, 0, 0, 0, 0}, {24, 0, 0, 0, 0, 1}, {24, 0, 0, 0, 0, 2}, {24, 0, 0, 0, 0, 3}}},
      {"StopEarlyAtFirstProblem", [](SquareBody& s) { s.shell->SetClosed(true); }, kQmCheckStopEarly, 24,
       {{24, 0, 0, 0, 0, 0}}},
  };
  return cases;
}

void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

class SquareBreakage : public ::testing::TestWithParam<Breakage> {};

TEST_P(SquareBreakage, IsReported) {
  SquareBody square;
  GetParam().breakIt(square);
  std::vector<Problem> problems;
  EXPECT_EQ(Check(*square.body, GetParam().flags, problems), GetParam().status);
  EXPECT_EQ(problems, GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(All, SquareBreakage, ::testing::ValuesIn(Breakages()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConsistencyRepair, UVCurveOffIsDroppedAndStaysFixed) {
  SquareBody square;
  square.coEdges[0]->SetUVCurve(UVLine(0, 0.1, 1, 0.1).Get());
  std::vector<Problem> problems;
  EXPECT_EQ(Check(*square.body, kQmCheckRepair, problems), 0u);
  EXPECT_EQ(square.coEdges[0]->GetUVCurve(), nullptr);
  EXPECT_NE(square.edges[0]->GetCurve(), nullptr);
  EXPECT_TRUE(square.context->IsModified());
  EXPECT_EQ(Check(*square.body, 0, problems), 0u);
}

// Parameter curves of exchanged data often end a hair past a B-spline
// surface's knots, where the surface refuses to evaluate: such an end is
// measured at the range's end; one well past the range is still out of
// tolerance.
TEST(CoEdgeCheck, AUVCurveEndAHairPastABoundedRangeIsMeasuredAtItsEnd) {
  struct Case {
    const char* name;
    double past;
    uint32_t expected;
  };
  const Case cases[] = {
      {"1.5e-9 past the knots", 1.5e-9, 0u},
      {"1e-7 past the knots", 1e-7, 0u},
      {"a tenth past the knots", 0.1, kQmConsistencyOutOfTolerance},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SquareBody square;
    const QmgDomain unit(0.0, 0.0, 1.0, 1.0);
    const QmgApproximation exact;
    QmgCountedPtr<QmgBSplineSurface> patch;
    ASSERT_EQ(square.plane->ConvertToNurbs(&unit, &exact, &patch), 0u);
    ASSERT_TRUE(patch);
    square.face->SetSurface(patch.Get());
    std::vector<Problem> problems;
    ASSERT_EQ(Check(*square.body, 0, problems), 0u);
    square.coEdges[0]->SetUVCurve(UVLine(0, -c.past, 1, -c.past).Get());
    EXPECT_EQ(Check(*square.body, 0, problems), c.expected);
  }
}

TEST(ConsistencyRepair, WidenedVerticesPassAfterFixVertexTolerances) {
  SquareBody square;
  static_cast<QmUniqueVertex*>(square.vertices[2].Get())->SetPoint({1, 1.01, 0});
  EXPECT_EQ(square.body->FixVertexTolerances(), 7u);
  EXPECT_NEAR(square.vertices[2]->GetTolerance(), 0.011, 1e-9);
  std::vector<Problem> problems;
  EXPECT_EQ(Check(*square.body, 0, problems), 0u);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(square.body->FixVertexTolerances(), 0u);
}

TEST(ConsistencyReport, CallerRecordsAreKept) {
  SquareBody square;
  square.loop->SetOrientation(2);
  QmConsistencyReport report;
  QmConsistencyRecord earlier;
  earlier.m_uiCode = 99;
  report.Append(earlier);
  EXPECT_EQ(square.body->CheckConsistency(0, &report), 4u);
  const std::vector<Problem> expected = {{99, kNone, kNone, kNone, kNone, kNone}, {4, 0, 0, 0, 0, kNone}};
  EXPECT_EQ(ProblemsOf(report), expected);
  // Without report the status is the same.
  EXPECT_EQ(square.body->CheckConsistency(0, nullptr), 4u);
}

TEST(ConsistencyReport, FailureIsRecordedAsDebugEvent) {
  CaughtDebugStatistics caught;
  SquareBody square;
  EXPECT_EQ(square.body->CheckConsistency(0, nullptr), 0u);
  EXPECT_EQ(g_printed, "");
  square.loop->SetOrientation(2);
  EXPECT_EQ(square.body->CheckConsistency(0, nullptr), 4u);
  EXPECT_NE(g_printed.find("DEBUG_STATISTICS QMKERNEL_CHECKCONSISTENCY_Failure\n"), std::string::npos);
  EXPECT_NE(g_printed.find("DEBUG_STATISTICS QMKERNEL_CHECKCONSISTENCY\n"), std::string::npos);
}

// ---- loops and co-edges on their own ---------------------------------------------------

TEST(LoopCheck, PointLoopsStandAlone) {
  QmCstPtr<QmVertex> apex = NewVertex(0, 0, 1);
  QmLoop* created = nullptr;
  ASSERT_EQ(QmLoop::CreateVertexLoop(apex.Get(), created), 0u);
  QmCstPtr<QmLoop> point(created);
  point->SetOrientation(1);
  point->GetCoEdge(0)->SetOrientation(1);
  EXPECT_EQ(point->CheckConsistency(nullptr, nullptr, nullptr, 0, nullptr), 0u);

  // A point co-edge beside another co-edge.
  SquareBody square;
  QmCstPtr<QmCoEdge> pointCoEdge(point->GetCoEdge(0));
  square.loop->AddCoEdge(pointCoEdge.Get());
  QmConsistencyReport report;
  EXPECT_EQ(square.loop->CheckConsistency(square.context.Get(), nullptr, nullptr, 0, &report), 3u);
  const std::vector<Problem> expected = {{3, kNone, kNone, kNone, kNone, 4}};
  // Position 0 is the path record of the loop check run on its own.
  ASSERT_EQ(report.GetCount(), 2u);
  EXPECT_EQ(ProblemsOf(report)[1], expected[0]);

  // A point co-edge whose edge ends elsewhere.
  pointCoEdge->GetEdge()->SetEndVertex(NewVertex(5, 5, 5).Get());
  EXPECT_EQ(pointCoEdge->CheckConsistency(nullptr, nullptr, nullptr, 0, nullptr), kNone);
}

TEST(CoEdgeCheck, MissingLoopOrEdge) {
  QmCstPtr<QmCoEdge> alone(new QmCoEdge(1, nullptr, nullptr, 1, nullptr));
  EXPECT_EQ(alone->CheckConsistency(nullptr, nullptr, nullptr, 0, nullptr), kNone);
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  loop->AddCoEdge(alone.Get());
  QmConsistencyReport report;
  EXPECT_EQ(alone->CheckConsistency(nullptr, nullptr, nullptr, 0, &report), 200u);
  ASSERT_EQ(report.GetCount(), 2u);
  EXPECT_EQ(report[1].m_uiCode, kNone);
}

TEST(LoopCheck, StopEarlySkipsLaterCoEdges) {
  SquareBody square;
  square.coEdges[1]->SetUVOrientation(2);
  square.coEdges[2]->SetUVOrientation(2);
  std::vector<Problem> problems;
  EXPECT_EQ(Check(*square.body, 0, problems), 2u);
  EXPECT_EQ(problems.size(), 2u);
  EXPECT_EQ(Check(*square.body, kQmCheckStopEarly, problems), 2u);
  EXPECT_EQ(problems.size(), 1u);
}

// ---- the merge of the end vertex into the start vertex after a flip ----------------------

TEST(MergeAfterFlip, StartVertexComesToCoverTheEndVertex) {
  // Unique start: its tolerance reaches over the end vertex's sphere.
  {
    SquareBody square;
    static_cast<QmUniqueVertex*>(square.vertices[1].Get())->SetTolerance(0.002);
    EXPECT_EQ(square.coEdges[0]->MergeEndVertexIntoStart(square.context.Get(), *square.shell), 0u);
    EXPECT_NEAR(square.vertices[0]->GetTolerance(), 1.002, 1e-12);
    EXPECT_EQ(square.edges[0]->GetEndVertex(), square.vertices[1].Get());
  }
  // Multiple start, unique end: a point on the far side of the end
  // vertex's sphere (distance plus its tolerance), so the start's spread
  // covers the end vertex whatever the model's size.
  {
    SquareBody square;
    QmCstPtr<QmVertex> start(new QmMultipleVertex);
    start->GetPoints().Append({0, 0, 0});
    square.edges[0]->SetStartVertex(start.Get());
    EXPECT_EQ(square.coEdges[0]->MergeEndVertexIntoStart(square.context.Get(), *square.shell), 0u);
    ASSERT_EQ(start->GetPoints().GetCount(), 2u);
    topotest::ExpectNear(start->GetPoints().GetAt(1), 1.001, 0, 0);
  }
  // Both multiple: the end's points join the start's.
  {
    SquareBody square;
    QmCstPtr<QmVertex> start(new QmMultipleVertex);
    QmCstPtr<QmVertex> end(new QmMultipleVertex);
    start->GetPoints().Append({0, 0, 0});
    end->GetPoints().Append({1, 0, 0});
    end->GetPoints().Append({1, 0.1, 0});
    square.edges[0]->SetStartVertex(start.Get());
    square.edges[0]->SetEndVertex(end.Get());
    EXPECT_EQ(square.coEdges[0]->MergeEndVertexIntoStart(square.context.Get(), *square.shell), 0u);
    EXPECT_EQ(start->GetPoints().GetCount(), 3u);
    EXPECT_EQ(end->GetPoints().GetCount(), 2u);
  }
}

TEST(NeighbourCheck, ReversedClosedEdgeIsFlippedBackUnderRepair) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  ASSERT_TRUE(cylinder);
  // A cap's one co-edge runs on a closed circle: its two ends coincide.
  QmCoEdge* cap = nullptr;
  for (uint32_t f = 0; f < cylinder->CountFaces() && cap == nullptr; ++f) {
    QmLoop* loop = cylinder->GetFace(f, nullptr, nullptr)->GetLoop(0);
    if (loop->GetCoEdgeCount() == 1) cap = loop->GetCoEdge(0);
  }
  ASSERT_NE(cap, nullptr);
  cap->SetOrientation(cap->GetOrientation() == 1 ? 0 : 1);
  std::vector<Problem> problems;
  EXPECT_EQ(Check(*cylinder, kQmCheckOrientationOnly, problems), 2u);
  EXPECT_EQ(Check(*cylinder, kQmCheckRepair, problems), 0u);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(Check(*cylinder, 0, problems), 0u);
}

// ---- faces laid against their surface ---------------------------------------------------

// A face of surface sense 0 faces the other way from its surface: its loops,
// which run in the surface's parameter space, run the other way round its
// own side. A cube face given sense 0 and the other orientation in its shell
// is the same solid as before and passes; sense 0 alone turns the face
// inward, which the check reports at that face and the shell's face
// orientation puts right.
TEST(ShellCheck, AFaceLaidAgainstItsSurfaceIsReadWithItsSense) {
  struct Case {
    const char* name;
    bool turnInShell;
    uint32_t status;
  };
  const Case cases[] = {{"sense 0, turned in its shell", true, 0}, {"sense 0 alone", false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    ASSERT_TRUE(cube);
    QmShell& shell = *cube->m_aConnexes.m_pData[0]->m_aShells.m_pData[0];
    const uint8_t before = shell.m_aFaceOrientations[2];
    shell.GetFace(2)->SetSurfaceSense(0);
    if (c.turnInShell) shell.m_aFaceOrientations[2] = static_cast<uint8_t>(1 - before);
    std::vector<Problem> problems;
    EXPECT_EQ(Check(*cube, 0, problems), c.status);
    if (c.status != 0) {
      bool atTheFace = false;
      for (const Problem& p : problems) atTheFace = atTheFace || (p.code == c.status && p.face == 2);
      EXPECT_TRUE(atTheFace) << ::testing::PrintToString(problems);
    }
    // Worked out again from face 0, the face gets the orientation that
    // makes the solid sound.
    for (uint32_t f = 1; f < shell.m_aFaceOrientations.GetCount(); ++f) shell.m_aFaceOrientations[f] = 2;
    EXPECT_EQ(shell.OrientFaces(nullptr), 0u);
    EXPECT_EQ(shell.m_aFaceOrientations[2], 1 - before);
    EXPECT_EQ(Check(*cube, 0, problems), 0u) << ::testing::PrintToString(problems);
  }
}

// ---- connectivity and the split of a shell ---------------------------------------------

TEST(ShellCheck, DisconnectedFacesAreSplitUnderRepair) {
  SquareBody lower;
  SquareBody upper(true, 5.0);
  lower.shell->AddFace(upper.face, 1);
  QmMapPtrToPtr map(10);
  lower.shell->BuildCoEdgeFaceIndexMap(map);
  QmTArray<uint8_t> reached;
  EXPECT_EQ(lower.shell->CheckConnected(map, &reached), 21u);
  ASSERT_EQ(reached.GetCount(), 2u);
  EXPECT_EQ(reached[0], 1);
  EXPECT_EQ(reached[1], 0);

  std::vector<Problem> problems;
  EXPECT_EQ(Check(*lower.body, 0, problems), 21u);
  const std::vector<Problem> expected = {{21, 0, 0, kNone, kNone, kNone}};
  EXPECT_EQ(problems, expected);
  // The connectivity test can be skipped.
  EXPECT_EQ(Check(*lower.body, kQmCheckSkipConnectivity, problems), 0u);

  QmConnex* connex = lower.body->GetConnexArray().m_pData[0].Get();
  EXPECT_EQ(Check(*lower.body, kQmCheckRepair, problems), 0u);
  ASSERT_EQ(connex->GetNumberOfShells(), 2u);
  EXPECT_EQ(connex->GetShell(0)->GetNumberOfFaces(), 1u);
  EXPECT_EQ(connex->GetShell(0)->GetFace(0), lower.face.Get());
  EXPECT_EQ(connex->GetShell(1)->GetFace(0), upper.face.Get());
  EXPECT_EQ(connex->GetShell(1)->GetFaceOrientation(0), 1);
  EXPECT_EQ(Check(*lower.body, 0, problems), 0u);
}

// ---- neighbours across shared edges (sample cube) --------------------------------------

// The face and loop positions of a co-edge of the body.
bool FindPosition(QmBrepData& body, const QmCoEdge* coEdge, uint32_t& face, uint32_t& index) {
  for (uint32_t f = 0; f < body.CountFaces(); ++f) {
    QmFace* candidate = body.GetFace(f, nullptr, nullptr);
    QmLoop* loop = candidate->GetLoop(0);
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k)
      if (loop->GetCoEdge(k) == coEdge) {
        face = f;
        index = k;
        return true;
      }
  }
  return false;
}

TEST(NeighbourCheck, ReversedCoEdgeOfTheCube) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmCoEdge* coEdge = cube->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0);
  QmCoEdge* partner = coEdge->GetNextNeighbour();
  ASSERT_NE(partner, nullptr);
  uint32_t partnerFace = 0;
  uint32_t partnerIndex = 0;
  ASSERT_TRUE(FindPosition(*cube, partner, partnerFace, partnerIndex));
  coEdge->SetOrientation(coEdge->GetOrientation() == 1 ? 0 : 1);

  // Orientation only: both sides of the edge disagree with each other.
  std::vector<Problem> problems;
  EXPECT_EQ(Check(*cube, kQmCheckOrientationOnly, problems), 2u);
  std::vector<Problem> expected = {{2, 0, 0, 0, 0, 0}, {2, 0, 0, partnerFace, 0, partnerIndex}};
  EXPECT_EQ(problems, expected);

  // The full check reports the reversal too (its ends lie apart, so it is
  // not flipped back even under repair), and the broken chain of the
  // reversed co-edge's loop is no further problem at that level.
  EXPECT_EQ(Check(*cube, kQmCheckRepair, problems), 2u);
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.front(), (Problem{2, 0, 0, 0, 0, 0}));
}

// Co-edges outside every face of the shell in the ring of a cube's edge,
// as many as a ring seldom holds and more: the co-edge still has its one
// neighbour in the shell, and is judged by it, whether the pair agrees or
// one of them is turned.
TEST(NeighbourCheck, RingMembersOutsideTheShellLeaveTheNeighbourInIt) {
  for (const uint32_t outside : {0u, 1u, 15u, 16u, 17u, 40u}) {
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << outside << " outside, " << (reversed ? "reversed" : "as made"));
      QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
      ASSERT_TRUE(cube);
      QmCoEdge* coEdge = cube->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0);
      std::vector<QmCstPtr<QmCoEdge>> extra;
      for (uint32_t k = 0; k < outside; ++k) {
        extra.emplace_back(new QmCoEdge());
        coEdge->SetNeighbour(extra.back().Get());
      }
      if (reversed) coEdge->SetOrientation(coEdge->GetOrientation() == 1 ? 0 : 1);
      std::vector<Problem> problems;
      EXPECT_EQ(Check(*cube, kQmCheckOrientationOnly, problems), reversed ? kQmConsistencyOrientation : 0u);
      EXPECT_EQ(problems.size(), reversed ? 2u : 0u);
      for (const QmCstPtr<QmCoEdge>& c : extra) c->RemoveFromRing();
    }
  }
}

// A face turned inward in its shell: every co-edge of the face runs the
// same way as its neighbour. The records name the face and each of its
// co-edges, with the code of that rule and its text.
TEST(NeighbourCheck, AFaceTurnedInwardIsNamedWithItsCoEdges) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmShell* shell = cube->GetConnexArray().m_pData[0]->GetShell(0);
  ASSERT_NE(shell, nullptr);
  shell->m_aFaceOrientations[0] = shell->m_aFaceOrientations[0] == 1 ? 0 : 1;
  std::vector<Problem> problems;
  EXPECT_EQ(Check(*cube, kQmCheckOrientationOnly, problems), kQmConsistencyOrientation);
  const uint32_t coEdges = cube->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdgeCount();
  uint32_t onFace0 = 0;
  for (const Problem& p : problems) {
    EXPECT_EQ(p.code, kQmConsistencyOrientation);
    if (p.face == 0) {
      EXPECT_EQ(p.loop, 0u);
      EXPECT_EQ(p.coEdge, onFace0++);
    }
  }
  EXPECT_EQ(onFace0, coEdges) << "one record per co-edge of the turned face";
  EXPECT_EQ(problems.size(), 2u * coEdges) << "and one per neighbour";
  EXPECT_NE(std::string(QmConsistencyCodeText(kQmConsistencyOrientation)).find("face turned inward"),
            std::string::npos);
}

// Every status a check answers and every code it records has a name and
// a text of its own.
TEST(ConsistencyCodes, EveryCodeTheChecksGiveHasAText) {
  for (const Breakage& b : Breakages()) {
    SCOPED_TRACE(b.name);
    EXPECT_STRNE(QmConsistencyCodeText(b.status), "Unknown consistency code");
    for (const Problem& p : b.problems) EXPECT_STRNE(QmConsistencyCodeText(p.code), "Unknown consistency code");
  }
  for (uint32_t code : {kQmConsistencyNotConnected, kQmConsistencyPointCoEdgeNotAlone, kQmConsistencyMissingElement})
    EXPECT_STRNE(QmConsistencyCodeText(code), "Unknown consistency code");
  EXPECT_STREQ(QmConsistencyCodeText(12345), "Unknown consistency code");
}

TEST(NeighbourCheck, CurveOffTheCubeIsDroppedUnderRepair) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmCoEdge* coEdge = cube->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0);
  QmEdge* edge = coEdge->GetEdge();
  QmgVector3d start;
  QmgVector3d end;
  ASSERT_EQ(coEdge->GetEdgeCurveEnds(start, end), 0u);
  // The same line moved by 0.05 across: both co-edges of the edge miss
  // their vertices in 3D, while their UV curves fit.
  const QmgVector3d across = (end - start).Cross(QmgVector3d(1, 1, 1)).SquaredLength() > 1e-6
                                 ? (end - start).Cross(QmgVector3d(1, 1, 1))
                                 : (end - start).Cross(QmgVector3d(1, -1, 0));
  QmgVector3d offset = across * (0.05 / std::sqrt(across.SquaredLength()));
  edge->SetCurve(Line(start + offset, end + offset).Get());
  std::vector<Problem> problems;
  EXPECT_EQ(Check(*cube, 0, problems), 6u);
  EXPECT_EQ(problems.size(), 2u);
  EXPECT_EQ(Check(*cube, kQmCheckRepair, problems), 0u);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(edge->GetCurve(), nullptr);
}

}  // namespace

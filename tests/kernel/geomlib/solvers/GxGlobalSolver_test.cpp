// The global search on hand-built box trees over points: a closest-pair
// solver whose local solve measures two leaves, and the filing of
// solutions (pruning, order, duplicates, merging of ranges, trimming).
#include "geomlib/solvers/GxGlobalSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "geomlib/base/GxInterrupt.h"
#include "geomlib/solvers/GxCurveGlobalSolvers.h"

namespace {

// A balanced tree over points; each leaf is a point's degenerate box.
struct PointTree {
  GxTree tree{GxExtent3d{}};
  std::deque<GxTreeNode> nodes;

  explicit PointTree(const std::vector<GxVector3d>& points) { tree.SetRoot(Build(points, 0, points.size())); }
  ~PointTree() { tree.SetRoot(nullptr); }

  GxTreeNode* Build(const std::vector<GxVector3d>& points, size_t from, size_t to) {
    GxTreeNode& node = nodes.emplace_back();
    node.m_uiKind = kGxTreeInterior;
    if (to - from == 1) {
      node.m_oBox.Add(points[from]);
      node.m_uiKind = kGxTreePiece;
      return &node;
    }
    const size_t mid = (from + to) / 2;
    node.m_pLeft = Build(points, from, mid);
    node.m_pRight = Build(points, mid, to);
    node.m_oBox = node.m_pLeft->m_oBox;
    node.m_oBox.Add(node.m_pRight->m_oBox.m_oMin);
    node.m_oBox.Add(node.m_pRight->m_oBox.m_oMax);
    return &node;
  }
};

class ClosestPairSolver : public GxGlobalSolver {
 public:
  using GxGlobalSolver::GxGlobalSolver;
  int leafTuples = 0;
  uint32_t* stopAfter = nullptr;

  GxStatus LocalSolve(const GxNodeList& list, int* splitFurther) override {
    *splitFurther = 0;
    ++leafTuples;
    if (stopAfter != nullptr && leafTuples == 2) *stopAfter = 1;
    GxSolution s{};
    s.kind = kGxSolutionPoint;
    s.paramCount = 2;
    s.a.value = (list.nodes[0]->m_oBox.m_oMin - list.nodes[1]->m_oBox.m_oMin).Length();
    s.a.t1 = list.nodes[0]->m_oBox.m_oMin.x;
    s.a.t2 = list.nodes[1]->m_oBox.m_oMin.x;
    AddSolution(s, kGxOrderByValueThenParams);
    return kGxSuccess;
  }
  // Files records directly for the tests of AddSolution.
  void Start(uint32_t type, uint32_t keepAll, double tol, double bound, GxSolutionArray* out) {
    m_eProblemType = type;
    m_eExtremumKind = type == 3 ? kGxExtremumMinimum : kGxExtremumNone;
    m_bAllSolutions = keepAll;
    m_dTolerance = tol;
    m_dBestValue = bound;
    m_pSolutions = out;
  }
};

std::vector<GxVector3d> Row(double y, int n, double step) {
  std::vector<GxVector3d> points;
  for (int i = 0; i < n; ++i) points.push_back({i * step, y, 0.0});
  return points;
}

GxSolution Point(double value, double t1, double t2 = 0.0) {
  GxSolution s{};
  s.kind = kGxSolutionPoint;
  s.paramCount = 2;
  s.a = {value, t1, t2, {0.0, 0.0}};
  return s;
}

GxSolution Range(double t1a, double t1b) {
  GxSolution s{};
  s.kind = kGxSolutionRange;
  s.paramCount = 2;
  s.a = {0.0, t1a, t1a, {0.0, 0.0}};
  s.b = {0.0, t1b, t1b, {0.0, 0.0}};
  return s;
}

TEST(GxGlobalSolver, TheClosestPairIsFoundWithoutMeasuringEveryPair) {
  // Two rows of 32 points; the second row is bent towards the first at
  // x = 20, where the pair at distance 0.5 lies.
  std::vector<GxVector3d> a = Row(0.0, 32, 1.0), b = Row(3.0, 32, 1.0);
  b[20].y = 0.5;
  PointTree ta(a), tb(b);
  ClosestPairSolver solver(&ta.tree, &tb.tree, 1);
  GxSolutionArray out;
  ASSERT_EQ(solver.Run(3, 1, 1e-9, kGxNoBound, nullptr, &out), kGxSuccess);
  EXPECT_EQ(solver.GetExtremumKind(), kGxExtremumMinimum);
  ASSERT_EQ(out.GetCount(), 1u);
  EXPECT_DOUBLE_EQ(out[0].a.value, 0.5);
  EXPECT_DOUBLE_EQ(out[0].a.t1, 20.0);
  EXPECT_DOUBLE_EQ(out[0].a.t2, 20.0);
  EXPECT_DOUBLE_EQ(solver.GetBestValue(), 0.25);
  EXPECT_LT(solver.leafTuples, 32 * 32 / 8);

  // Farthest pair: the bound 1e20 starts from 0, and the corners win.
  ClosestPairSolver far(&ta.tree, &tb.tree, 1);
  GxSolutionArray outFar;
  ASSERT_EQ(far.Run(4, 1, 1e-9, kGxNoBound, nullptr, &outFar), kGxSuccess);
  ASSERT_GE(outFar.GetCount(), 1u);
  EXPECT_NEAR(outFar[0].a.value, std::sqrt(31.0 * 31.0 + 9.0), 1e-12);

  // Points at a given distance: only tuples whose boxes straddle it.
  ClosestPairSolver at(&ta.tree, &tb.tree, 1);
  at.SetTargetDistance(0.5);
  GxSolutionArray outAt;
  ASSERT_EQ(at.Run(6, 1, 0.0, kGxNoBound, nullptr, &outAt), kGxSuccess);
  EXPECT_LT(at.leafTuples, 32 * 32 / 8);
}

TEST(GxGlobalSolver, TheDefaultBoxTestsByProblemType) {
  PointTree one({{0, 0, 0}});
  PointTree near({{2.05, 0, 0}, {3, 0, 0}});
  PointTree farther({{2.2, 0, 0}, {3, 0, 0}});
  GxNodeList list;
  list.nodes[0] = one.tree.GetRoot();
  struct Case {
    uint32_t type;
    GxTree* other;
    double best;
    int expected;
  } cases[] = {
      {3, &near.tree, 4.0, 1},     // 2.05 - 0.1 below the best 2
      {3, &farther.tree, 4.0, 0},  // 2.2 - 0.1 beyond it
      {0, &near.tree, 0.0, 0},     // boxes apart beyond the tolerance
      {4, &farther.tree, 9.0, 1},  // a joint diagonal of 3
      {4, &farther.tree, 10.0, 0},
  };
  for (const Case& c : cases) {
    // The run sets the type and the best value; then the roots are probed.
    GxSolutionArray out;
    list.nodes[1] = c.other->GetRoot();
    ClosestPairSolver probe(&one.tree, c.other, 1);
    probe.Run(c.type, 1, 0.1, c.best, nullptr, &out);
    EXPECT_EQ(probe.MayContainSolution(list), c.expected) << "type " << c.type << " best " << c.best;
  }
  // A single operand is never discarded; a null direction keeps the tuple.
  ClosestPairSolver single(&one.tree, 1);
  GxSolutionArray out;
  EXPECT_EQ(single.MayContainSolution(list), 1);
  const double zero[3] = {0, 0, 0};
  ClosestPairSolver ray(&one.tree, &near.tree, 1);
  ray.Run(9, 1, 0.1, kGxNoBound, zero, &out);
  list.nodes[1] = near.tree.GetRoot();
  EXPECT_EQ(ray.MayContainSolution(list), kGxDegenerate);
}

TEST(GxGlobalSolver, SolutionsAreFiledByValueAndTrimmedToTheBest) {
  PointTree t({{0, 0, 0}});
  ClosestPairSolver solver(&t.tree, &t.tree, 1);
  struct Case {
    std::vector<double> values;
    uint32_t keepAll;
    std::vector<double> expected;
  } cases[] = {
      {{1.0, 1.05, 1.5}, 1, {1.0, 1.05}},
      {{1.5, 1.0}, 1, {1.0}},
      {{1.05, 1.0, 1.02}, 1, {1.0, 1.02, 1.05}},
      {{1.05, 1.0, 1.02}, 0, {1.0}},
  };
  for (const Case& c : cases) {
    GxSolutionArray out;
    solver.Start(3, c.keepAll, 0.1, kGxNoBound, &out);
    for (size_t i = 0; i < c.values.size(); ++i) solver.AddSolution(Point(c.values[i], double(i)), 2);
    ASSERT_EQ(out.GetCount(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_DOUBLE_EQ(out[uint32_t(i)].a.value, c.expected[i]);
  }
  // A repeat leaves the array as it was; equal values go by parameters.
  GxSolutionArray out;
  solver.Start(3, 1, 0.1, kGxNoBound, &out);
  solver.AddSolution(Point(1.0, 2.0), 2);
  solver.AddSolution(Point(1.0 + 1e-9, 2.0 + 1e-13), 2);
  EXPECT_EQ(out.GetCount(), 1u);
  solver.AddSolution(Point(1.0, 1.0), 2);
  ASSERT_EQ(out.GetCount(), 2u);
  EXPECT_DOUBLE_EQ(out[0].a.t1, 1.0);
}

TEST(GxGlobalSolver, RangesSwallowTheirPointsAndOverlappingRanges) {
  PointTree t({{0, 0, 0}});
  ClosestPairSolver solver(&t.tree, &t.tree, 1);
  GxSolutionArray out;
  solver.Start(0, 1, 1e-9, kGxNoBound, &out);
  solver.AddSolution(Range(0.0, 1.0), 1);
  solver.AddSolution(Point(0.0, 0.5, 0.5), 1);  // on the range
  EXPECT_EQ(out.GetCount(), 1u);
  solver.AddSolution(Point(0.0, 0.5, 0.7), 1);  // beside it
  EXPECT_EQ(out.GetCount(), 2u);
  solver.AddSolution(Range(0.8, 1.5), 1);
  solver.AddSolution(Range(-0.5, 0.2), 1);
  ASSERT_EQ(out.GetCount(), 2u);
  const GxSolution& r = out[0].kind == kGxSolutionRange ? out[0] : out[1];
  EXPECT_DOUBLE_EQ(r.a.t1, -0.5);
  EXPECT_DOUBLE_EQ(r.b.t1, 1.5);
  GxSolution merged{};
  EXPECT_EQ(GxMergeSolutions(0, Point(0, 1), Point(0, 1), &merged), 0);
}

TEST(GxGlobalSolver, AStopFromTheHostEndsTheRunAndKeepsWhatWasFound) {
  PointTree ta(Row(0.0, 16, 1.0)), tb(Row(1.0, 16, 1.0));
  uint32_t flag = 0;
  GxSetInterruptFlag(&flag);
  ClosestPairSolver solver(&ta.tree, &tb.tree, 1);
  solver.stopAfter = &flag;
  GxSolutionArray out;
  const GxStatus st = solver.Run(1, 1, 0.0, kGxNoBound, nullptr, &out);
  GxSetInterruptFlag(nullptr);
  EXPECT_EQ(st, kGxInterrupted);
  EXPECT_EQ(solver.leafTuples, 2);
  EXPECT_GE(out.GetCount(), 1u);
}

}  // namespace

// The curve solvers take their operands in order with their solve kind;
// only the same tree twice is a self-intersection.
TEST(GxCurveGlobalSolvers, OperandsSolveKindsAndTheSelfIntersectionFlag) {
  PointTree a(Row(0.0, 4, 1.0)), b(Row(0.0, 4, 1.0));
  const GxExtent1d i1{0.0, 1.0}, i2{2.0, 3.0};
  GxCCIGlobalSolver self(&a.tree, &a.tree, &i1, &i1, 0);
  GxCCIGlobalSolver twoTrees(&a.tree, &b.tree, &i1, &i2, 1);
  EXPECT_EQ(self.IsSelfIntersection(), 1u);
  EXPECT_EQ(twoTrees.IsSelfIntersection(), 0u);
  EXPECT_EQ(twoTrees.GetProjection(), 1u);
  EXPECT_EQ(twoTrees.GetInterval2(), &i2);
  EXPECT_EQ(twoTrees.GetSolveKind(), 2u);
  GxCCGlobalSolver distance(&a.tree, &b.tree, &i1, &i2);
  GxCPGlobalSolver point(&a.tree, &b.tree, &i2);
  const GxGlobalSolver* solvers[] = {&distance, &point};
  for (const GxGlobalSolver* s : solvers) {
    EXPECT_EQ(s->GetNumOperands(), 2u);
    EXPECT_EQ(s->GetSolveKind(), 1u);
  }
  EXPECT_EQ(point.GetInterval(), &i2);
}

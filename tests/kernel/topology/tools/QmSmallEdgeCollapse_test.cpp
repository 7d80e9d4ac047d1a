// The small edge collapse on a cube whose edge from (0, 0, 0) to (1, 0, 0)
// is split near its start into a small edge and the rest: the small edge
// goes and the cube is whole again (its curves still run along the cube's
// edges, sampled); a bulging or merely short edge stays, and so does the
// second of a chain of small edges that would take curves beyond the
// threshold.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "../../tessellation/tessellationi/FaceFromText.h"
#include "BrepToolsTestSupport.h"
#include "SplitCubeEdge.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmShortEdgeRepair.h"
#include "topology/tools/QmSmallEdgeCollapse.h"

namespace {

using breptoolstest::CoEdgesOf;
using breptoolstest::CubeWithSplineUVCurves;
using breptoolstest::Distance;
using breptoolstest::PointOf;
using breptoolstest::VerticesOf;
using breptoolstest::SplineCube;
using breptoolstest::SplitEdge;

// The distance from the point to the nearest of the cube's twelve edges.
double DistanceToCubeEdges(const QmgVector3d& x) {
  double best = 1e9;
  for (int axis = 0; axis < 3; ++axis)
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) {
        const double c[3] = {axis == 0 ? std::clamp(x.m_dX, 0.0, 1.0) : 0.0,
                             axis == 1 ? std::clamp(x.m_dY, 0.0, 1.0) : 0.0,
                             axis == 2 ? std::clamp(x.m_dZ, 0.0, 1.0) : 0.0};
        double p[3] = {c[0], c[1], c[2]};
        const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
        p[o1] = a;
        p[o2] = b;
        best = std::min(best, Distance(x, QmgVector3d(p[0], p[1], p[2])));
      }
  return best;
}

struct SmallEdgeCase {
  const char* name;
  double length;
  double bulge;
  double vertexTolerance;
  uint8_t useVertexTolerances;
  bool collapsed;
  // The sample cube, whose other edges are lines that cannot be bent to
  // the small edge's far end.
  bool lines = false;
  // Parameter curves of degree 7 (their control points evenly spaced): a
  // bent end moves a 3D line's points by (1 - t) of the move and such a
  // parameter curve's by (1 - t)^7, so the two run apart by up to 0.62 of
  // the move between their ends, beyond the tolerance for a move of two
  // tolerances: the bent edges' tolerances must grow to it.
  bool highDegreeUVCurves = false;
  // The sample cube's straight parameter curves, whose ends are no
  // B-spline's control points: they were neither moved to the far end nor
  // taken into the merged vertex's ball, and stayed outside its tolerance.
  bool straightUVCurves = false;
  // Small pieces in a row from the split edge's start, each one the
  // length: collapsed one after the other, each bends the curves of its
  // start on to its far end, and the curves met at the cube's corner went
  // twice the length, beyond the threshold. One of them collapses.
  uint32_t chain = 1;
  // The split edge runs from the origin along x, or along y (whose pieces
  // the body lists in their order, so that the chain is met from its
  // start).
  bool alongY = false;
};

void PrintTo(const SmallEdgeCase& c, std::ostream* out) { *out << c.name; }

// The samples' tolerance is 1e-6: the threshold is 2.1e-6.
const SmallEdgeCase kSmallEdgeCases[] = {
    {"TinyEdgeCollapses", 1e-8, 0.0, 0.0, 0, true},
    {"BulgingEdgeStays", 1e-8, 1e-4, 0.0, 0, false},
    {"ShortEdgeStaysWithoutVertexTolerances", 1e-5, 0.0, 1e-5, 0, false},
    {"ShortEdgeCollapsesWithVertexTolerances", 1e-5, 0.0, 1e-5, 1, true},
    {"SmallEdgeBetweenLinesCollapses", 1e-6, 0.0, 0.0, 0, true, true},
    {"ShortEdgeBetweenLinesCollapsesWithVertexTolerances", 1e-5, 0.0, 1e-5, 1, true, true},
    {"BentCurvesRunningApartGrowTheirEdgesTolerance", 2e-6, 0.0, 0.0, 0, true, false, true},
    {"ShortEdgeBetweenStraightParameterCurvesCollapses", 1e-5, 0.0, 1e-5, 1, true, false, false, true},
    {"ChainOfSmallEdgesMovesNoCurveBeyondTheThreshold", 1.5e-6, 0.0, 0.0, 0, true, false, false, false, 2, true},
};

class SmallEdgeCollapse : public ::testing::TestWithParam<SmallEdgeCase> {};

TEST_P(SmallEdgeCollapse, CollapsesOnlySmallEdges) {
  const SmallEdgeCase& c = GetParam();
  QmCstPtr<QmBrepData> cube(c.lines ? CubeWithSplineUVCurves() : SplineCube(!c.straightUVCurves));
  ASSERT_TRUE(cube);
  if (c.straightUVCurves) {
    ASSERT_EQ(CoEdgesOf(*cube)[0]->GetUVCurve()->GetType(), kQmgTypeLine);
  }
  const QmgVector3d along = c.alongY ? QmgVector3d(0, 1, 0) : QmgVector3d(1, 0, 0);
  SplitEdge(*cube, QmgVector3d(0, 0, 0), along, c.length, c.bulge, c.vertexTolerance);
  const auto pieceStart = [&](uint32_t k) { return breptoolstest::Lerp(QmgVector3d(0, 0, 0), along, k * c.length); };
  for (uint32_t k = 1; k < c.chain; ++k) SplitEdge(*cube, pieceStart(k), along, c.length, 0.0, c.vertexTolerance);
  const size_t vertices = 8 + c.chain, coEdges = 24 + 2 * c.chain;
  ASSERT_EQ(VerticesOf(*cube).size(), vertices);
  ASSERT_EQ(CoEdgesOf(*cube).size(), coEdges);
  // The body lists the chain's pieces from its start, where serial
  // collapses carry its first vertex's curves along.
  size_t listed = 0;
  for (uint32_t k = 0; k < c.chain; ++k) {
    const std::vector<QmCoEdge*> all = CoEdgesOf(*cube);
    const auto first = std::find_if(all.begin(), all.end(), [&](const QmCoEdge* x) {
      return Distance(PointOf(*x->GetEdge()->GetStartVertex()), pieceStart(k)) < 1e-12 &&
             Distance(PointOf(*x->GetEdge()->GetEndVertex()), pieceStart(k + 1)) < 1e-12;
    });
    ASSERT_NE(first, all.end());
    ASSERT_GE(static_cast<size_t>(first - all.begin()), listed);
    listed = first - all.begin();
  }
  if (c.highDegreeUVCurves)
    for (QmCoEdge* x : CoEdgesOf(*cube)) {
      QmgVector3d a, b;
      x->GetUVCurve()->GetEndPoints(&a, &b);
      std::vector<QmgVector3d> poles;
      for (int k = 0; k <= 7; ++k) poles.push_back(breptoolstest::Lerp(a, b, k / 7.0));
      x->SetUVCurve(breptoolstest::Spline(poles, 2).Get());
    }
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u);
  std::vector<const QmgCurve*> uvBefore;
  for (QmCoEdge* x : CoEdgesOf(*cube)) uvBefore.push_back(x->GetUVCurve());

  // The unused flag and length change nothing.
  ASSERT_EQ(QmKernelTools::RemoveSmallEdges(cube.Get(), c.useVertexTolerances, 0.0, 1, 123.0), 0u);
  if (!c.collapsed) {
    EXPECT_EQ(VerticesOf(*cube).size(), vertices);
    size_t i = 0;
    for (QmCoEdge* x : CoEdgesOf(*cube)) EXPECT_EQ(x->GetUVCurve(), uvBefore[i++]);
    EXPECT_EQ(i, coEdges);
    return;
  }
  EXPECT_EQ(CoEdgesOf(*cube).size(), coEdges - 2);
  EXPECT_EQ(VerticesOf(*cube).size(), vertices - 1);
  // Each edge's tolerance (the body's where lower) holds how far its curve
  // and its parameter curves' images run apart at equal shares of their
  // intervals.
  double largestGap = 0.0;
  for (QmCoEdge* x : CoEdgesOf(*cube)) {
    const QmEdge& edge = *x->GetEdge();
    const QmgInterval interval = edge.GetInterval();
    const bool sameSense = x->GetUVOrientation() == x->GetOrientation();
    double gap = 0.0;
    for (int k = 0; k <= 20; ++k) {
      QmgVector3d p;
      ASSERT_EQ(edge.GetCurve()->EvaluatePoint(interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / 20.0, &p), 0u);
      gap = std::max(gap, Distance(p, breptoolstest::UVPointOnSurface(*x, sameSense ? k / 20.0 : 1 - k / 20.0)));
    }
    largestGap = std::max(largestGap, gap);
    EXPECT_LE(gap, std::max(edge.GetTolerance(), cube->GetTolerance()) * (1 + 1e-9) + 1e-12);
  }
  // The case's curves do run apart beyond the body's tolerance.
  if (c.highDegreeUVCurves) {
    EXPECT_GT(largestGap, 1.1e-6);
  }
  // The merged vertex's ball holds every curve end it takes, those left
  // where they were (lines, UV curves of faces without the small edge)
  // and those at the small edge's far end alike.
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u);
  // The curves still run along the cube's edges: those bent to the small
  // edge's far end move by its length at most.
  for (QmCoEdge* x : CoEdgesOf(*cube)) {
    const QmgCurve* curve = x->GetEdge()->GetCurve();
    const QmgInterval interval = x->GetEdge()->GetInterval();
    for (int k = 0; k <= 10; ++k) {
      QmgVector3d p;
      ASSERT_EQ(curve->EvaluatePoint(interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / 10.0, &p), 0u);
      EXPECT_LT(DistanceToCubeEdges(p), c.length + 1e-9);
      EXPECT_LT(DistanceToCubeEdges(breptoolstest::UVPointOnSurface(*x, k / 10.0)), c.length + 1e-9);
    }
  }
  breptoolstest::ExpectBallsHoldCurveEnds(*cube);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmallEdgeCollapse, ::testing::ValuesIn(kSmallEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A face smaller than the tolerance (the cube's corner cut off by a
// triangle of side 0.07, every side below twice the tolerance of 0.05):
// the small-edge collapse and the small-edge removal take one of its sides
// and keep the last two, so that the face stays between its three
// neighbours; the body passes the check without a vertex rebuild. Taking
// every side left the face on its own, off the shell (code 21).
TEST(SmallEdgeCollapseCases, AFaceSmallerThanTheToleranceKeepsTwoSides) {
  const struct {
    const char* name;
    uint32_t (*heal)(QmBrepData*, double);
  } tools[] = {{"collapse", [](QmBrepData* b, double t) { return QmKernelTools::RemoveSmallEdges(b, 0, t, 0, 0.0); }},
               {"removal", &QmBrepDataTools::RemoveSmallEdges}};
  for (const auto& tool : tools) {
    SCOPED_TRACE(tool.name);
    QmCstPtr<QmBrepData> cube(CreateSampleCubeWithCutCorner(0.05));
    ASSERT_TRUE(cube);
    ASSERT_EQ(cube->CheckConsistency(0, nullptr), 0u);
    ASSERT_EQ(tool.heal(cube.Get(), 0.05), 0u);
    EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u);
    ASSERT_EQ(cube->CountFaces(), 7u);
    uint32_t triangleSides = 0;
    for (uint32_t f = 0; f < cube->CountFaces(); ++f) {
      const QmLoop* loop = cube->GetFace(f, nullptr, nullptr)->GetLoop(0);
      EXPECT_GE(loop->GetCoEdgeCount(), 2u) << "face " << f;
      if (f == 6) triangleSides = loop->GetCoEdgeCount();
    }
    EXPECT_EQ(triangleSides, 2u);
    EXPECT_EQ(VerticesOf(*cube).size(), 9u);
  }
}

// A face alone in its body, its small edge between straight parameter
// curves: the edge before it is bent to the small edge's far end, and its
// parameter curve's end, no B-spline's control point, was neither moved
// there nor taken into the merged vertex's ball, no other face bringing the
// old corner into it (a loose face of a part read in metres had its curve
// ends outside their vertices' tolerance, code 6). The parameter curve's
// end follows the edge's.
TEST(SmallEdgeCollapseCases, AStraightParameterCurveOfALooseFaceFollowsItsEdge) {
  facetext::TextFaces faces = facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) +
                                                  "/faces/plane-square-with-a-small-edge-at-a-corner.face");
  ASSERT_TRUE(faces.model);
  QmBrepData& body = *faces.model->GetBrepData();
  ASSERT_EQ(CoEdgesOf(body).size(), 5u);
  ASSERT_EQ(CoEdgesOf(body)[4]->GetUVCurve()->GetType(), kQmgTypeLine);
  ASSERT_EQ(body.CheckConsistency(0, nullptr), 0u);
  ASSERT_EQ(QmKernelTools::RemoveSmallEdges(&body, 1, 0.0, 0, 0.0), 0u);
  EXPECT_EQ(CoEdgesOf(body).size(), 4u);
  EXPECT_EQ(body.CheckConsistency(0, nullptr), 0u);
  breptoolstest::ExpectBallsHoldCurveEnds(body);
}

// A shared context is refused before anything changes; no context is a
// status.
TEST(SmallEdgeCollapseCases, RefusedAndMissing) {
  QmCstPtr<QmBrepData> cube(SplineCube());
  ASSERT_TRUE(cube);
  SplitEdge(*cube, QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 1e-8, 0.0, 0.0);
  QmBrepData* other = nullptr;
  ASSERT_EQ(QmBrepData::Create(cube->GetTopoContext(), cube->GetTopoContext()->GetBehaviour(), other), 0u);
  QmCstPtr<QmBrepData> heldOther(other);
  EXPECT_EQ(QmKernelTools::RemoveSmallEdges(cube.Get(), 0, 0.0, 0, 0.0), 0xFFFFFFFFu);
  EXPECT_EQ(CoEdgesOf(*cube).size(), 26u);
  EXPECT_EQ(QmKernelTools::RemoveSmallEdges(nullptr, 0, 0.0, 0, 0.0), 200u);
  QmCstPtr<QmBrepData> loose(new QmBrepData());
  EXPECT_EQ(QmKernelTools::RemoveSmallEdges(loose.Get(), 0, 0.0, 0, 0.0), 200u);
}

}  // namespace

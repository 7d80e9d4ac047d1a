// Edge and co-edge splitting on the sample bodies: the split body passes
// the topology checks, keeps its face areas and closure, and its edges
// cover the old curves; bad parameters change nothing.
#include "topology/tools/QmEdgeSplit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <vector>

#include "BodyItems.h"
#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmTopoContextCurveTools.h"

namespace {

using tooltest::EdgesOf;

// One row of the parameter table. The factory returns a raw pointer, which the tests wrap at once
// in a QmCstPtr, and every call has to build a fresh body because the tests cut it up.
struct Sample {
  const char* name;
  QmBrepData* (*create)();
};

// GoogleTest finds this overload through the argument's type and prints the name in messages
// instead of the bytes of the struct.
void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.name; }

// The names become suffixes of the generated test names, so they must stay unique and free of
// spaces and punctuation.
const Sample kSamples[] = {
    {"UnitCube", &CreateSampleUnitCube},         {"Cylinder", &CreateSampleCylinder},
    {"Sphere", &CreateSampleSphere},             {"Torus", &CreateSampleTorus},
    {"FaceWithHole", &CreateSampleFaceWithHole}, {"NonManifoldBody", &CreateSampleNonManifoldBody},
    {"OpenShell", &CreateSampleOpenShell},       {"TrimmedPatch", &CreateSampleTrimmedPatch},
};

// Fills a local list on each call, so counts taken before and after a split are independent of
// each other.
uint32_t CountVertices(QmBrepData& body) {
  QmCountedPtrArray<QmVertex> vertices;
  body.GetVertices(vertices, nullptr);
  return vertices.GetCount();
}

// Areas are listed by face index. Comparing two such lists therefore relies on a split leaving the
// order of the faces as it was.
std::vector<double> FaceAreas(QmBrepData& body) {
  std::vector<double> areas;
  for (uint32_t i = 0; i < body.CountFaces(); ++i) {
    double area = -1.0;
    EXPECT_EQ(body.GetFace(i, nullptr, nullptr)->ComputeArea(*body.GetTopoContext(), area), 0u);
    areas.push_back(area);
  }
  return areas;
}

// Measures the edge's own interval, not the whole curve, since both halves of a split edge may lie
// on one shared curve. The curve is dereferenced without a test, so callers skip edges that have
// none.
double EdgeLength(const QmEdge& edge) {
  double length = 0.0;
  const QmgInterval interval = edge.GetInterval();
  EXPECT_EQ(edge.GetCurve()->ComputeLength(&interval, 1e-9, &length), 0u);
  return length;
}

// The body passes every check and keeps its face areas and closure.
void ExpectSound(QmBrepData& body, const std::vector<double>& areasBefore, bool closedBefore) {
  // The status and the report are checked separately: a run that returns 0 but leaves entries in
  // the report still fails.
  QmConsistencyReport report;
  EXPECT_EQ(body.CheckConsistency(0, &report), 0u);
  EXPECT_EQ(report.GetCount(), 0u);
  EXPECT_EQ(body.IsClosed(), closedBefore);
  const std::vector<double> areas = FaceAreas(body);
  // A mismatch here ends only this helper, before the loop can index past the shorter list; the
  // calling test goes on.
  ASSERT_EQ(areas.size(), areasBefore.size());
  // The tolerance is relative to the old area: a face of area 2.0 may differ by 0.002. Being
  // scaled, it suits small and large samples alike.
  for (size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], areasBefore[i], 1e-3 * areasBefore[i]) << i;
}

// The fixture holds no state. Both TEST_P bodies below use it, so each sample goes through the
// edge split and the co-edge split.
class SplitSampleEdges : public ::testing::TestWithParam<Sample> {};

// Every edge with a curve is cut once in its middle, by parameter on the
// shared curve or by point into separate curves.
TEST_P(SplitSampleEdges, AtTheirMiddleKeepTheBodySound) {
  for (const bool separate : {false, true}) {
    QmCstPtr<QmBrepData> body(GetParam().create());
    ASSERT_TRUE(body);
    const std::vector<double> areas = FaceAreas(*body);
    const bool closed = body->IsClosed();
    // The edges are collected and held before the first cut. The loop then visits the old edges
    // only and never cuts a half that it has just made.
    const std::vector<QmCstPtr<QmEdge>> edges = EdgesOf(*body);
    const uint32_t vertices = CountVertices(*body);
    uint32_t splits = 0;
    for (const QmCstPtr<QmEdge>& edge : edges) {
      if (edge->GetCurve() == nullptr) continue;
      // Held by a counted pointer across the split, so the later comparison has a valid object
      // even if the edge is given another curve.
      const QmCstPtr<QmgCurve> curve(edge->GetCurve());
      const QmgInterval interval = edge->GetInterval();
      // The length must be taken now, because the split shortens the edge's interval and the old
      // value could not be measured afterwards.
      const double length = EdgeLength(*edge);
      const double t = 0.5 * (interval.m_dMin + interval.m_dMax);
      QmCstPtr<QmCoEdge> created;
      if (separate) {
        // Only the point is handed over in this mode, so the split has to find the parameter on
        // the curve by itself.
        QmgVector3d point;
        ASSERT_EQ(curve->EvaluatePoint(t, &point), 0u);
        ASSERT_EQ(QmKernelTools::SplitEdge(body->GetTopoContext(), edge.Get(), nullptr, &point, &created, true), 0u);
      } else {
        ASSERT_EQ(QmKernelTools::SplitEdge(body->GetTopoContext(), edge.Get(), &t, nullptr, &created, false), 0u);
      }
      ASSERT_TRUE(created);
      ++splits;
      QmEdge* second = created->GetEdge();
      ASSERT_NE(second, nullptr);
      // Pointer equality: the halves must meet in one shared vertex object, not in two vertices at
      // the same place.
      EXPECT_EQ(edge->GetEndVertex(), second->GetStartVertex());
      EXPECT_EQ(separate, edge->GetCurve() != second->GetCurve());
      if (!separate) {
        EXPECT_EQ(edge->GetCurve(), curve.Get());
        // On a shared curve the halves differ only in their intervals. An edge on [0, 2] is cut at
        // 1, keeps [0, 1], and the new edge gets [1, 2].
        EXPECT_DOUBLE_EQ(edge->GetInterval().m_dMax, t);
        EXPECT_DOUBLE_EQ(second->GetInterval().m_dMin, t);
      }
      // The tolerance is absolute for short edges and relative for long ones: length 1 allows
      // 2e-7, length 99 allows 1e-5.
      EXPECT_NEAR(EdgeLength(*edge) + EdgeLength(*second), length, 1e-7 * (1 + length));
    }
    // Each cut adds exactly one edge and one vertex. The cube goes from 12 edges and 8 vertices to
    // 24 and 20.
    EXPECT_EQ(EdgesOf(*body).size(), edges.size() + splits);
    EXPECT_EQ(CountVertices(*body), vertices + splits);
    ExpectSound(*body, areas, closed);
  }
}

INSTANTIATE_TEST_SUITE_P(All, SplitSampleEdges, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.name); });

// Co-edges without UV curves (the edges carry the geometry) get their
// part of a split edge too, so every loop still closes.
TEST(SplitEdge, CoEdgesWithoutUVCurvesKeepTheirLoopsClosed) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  // Must come before the cuts, so that the split meets co-edges with nothing to cut in UV and has
  // to work from the edges alone.
  ASSERT_EQ(QmTopoContextTools::CleanUVCurves(body->GetTopoContext(), body.Get()), 0u);
  for (const QmCstPtr<QmEdge>& edge : EdgesOf(*body)) {
    const QmgInterval interval = edge->GetInterval();
    const double t = 0.5 * (interval.m_dMin + interval.m_dMax);
    ASSERT_EQ(QmKernelTools::SplitEdge(body->GetTopoContext(), edge.Get(), &t, nullptr, nullptr, false), 0u);
  }
  // A cube face has four co-edges in its loop, and every edge is cut once, which gives 2 * 4 = 8.
  for (uint32_t i = 0; i < body->CountFaces(); ++i)
    EXPECT_EQ(body->GetFace(i, nullptr, nullptr)->GetLoop(0)->GetCoEdgeCount(), 8u);
  QmConsistencyReport report;
  EXPECT_EQ(body->CheckConsistency(0, &report), 0u);
  EXPECT_EQ(report.GetCount(), 0u);
  EXPECT_TRUE(body->IsClosed());
}

// A parameter at an end, outside the interval or not a number, and a call
// without parameter or point: the status, the body untouched.
TEST(SplitEdge, BadParametersChangeNothing) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  ASSERT_TRUE(body);
  // One edge serves all the cases, which works only because none of them may change it; a case
  // that did would disturb those after it.
  const QmCstPtr<QmEdge> edge(EdgesOf(*body).front());
  const QmgInterval interval = edge->GetInterval();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    bool withParameter;
    double parameter;
    bool withPoint;
    QmgVector3d point;
    uint32_t status;
  };
  const double s = interval.m_dMin;
  const double e = interval.m_dMax;
  QmgVector3d corner;
  edge->GetStartVertex()->GetPoint(corner);
  // Two outcomes are kept apart. A cut that falls on an existing end returns 0 and does nothing,
  // while a parameter outside the interval, a non-finite value or a missing input returns 20. The
  // value 1e-13 before the end counts as the end itself.
  const Case cases[] = {
      {"start", true, s, false, {}, 0},
      {"end", true, e, false, {}, 0},
      {"within the relative tolerance of the end", true, e - 1e-13, false, {}, 0},
      {"before the start", true, s - 0.5, false, {}, 20},
      {"past the end", true, e + 0.5, false, {}, 20},
      {"NaN", true, nan, false, {}, 20},
      {"infinite", true, inf, false, {}, 20},
      {"neither parameter nor point", false, 0, false, {}, 20},
      {"NaN point", false, 0, true, QmgVector3d(nan, 0, 0), 20},
      {"point at a vertex", false, 0, true, corner, 0},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmCoEdge> created;
    EXPECT_EQ(QmKernelTools::SplitEdge(body->GetTopoContext(), edge.Get(), c.withParameter ? &c.parameter : nullptr,
                                       c.withPoint ? &c.point : nullptr, &created, false),
              c.status)
        << c.name;
    EXPECT_FALSE(created) << c.name;
    EXPECT_EQ(EdgesOf(*body).size(), 12u) << c.name;
    // The ends are compared exactly, so even a tiny snap of the interval towards the refused
    // parameter would fail.
    EXPECT_EQ(edge->GetInterval().m_dMin, s) << c.name;
    EXPECT_EQ(edge->GetInterval().m_dMax, e) << c.name;
  }
  EXPECT_EQ(CountVertices(*body), 8u);
  QmConsistencyReport report;
  EXPECT_EQ(body->CheckConsistency(0, &report), 0u);
}

// The co-edge at loop position 0 of every face, cut in the middle of its UV
// curve: the partner co-edges of its edge are cut at the matching point.
TEST_P(SplitSampleEdges, CoEdgesAtTheirUVMiddleKeepTheBodySound) {
  QmCstPtr<QmBrepData> body(GetParam().create());
  ASSERT_TRUE(body);
  const std::vector<double> areas = FaceAreas(*body);
  const bool closed = body->IsClosed();
  // Targets are gathered before any cut, because a new co-edge can be inserted in front of an old
  // one and so change which co-edge sits at position 0. Co-edges without a UV curve, such as that
  // of a point loop, are left out.
  std::vector<QmCstPtr<QmCoEdge>> targets;
  for (uint32_t i = 0; i < body->CountFaces(); ++i) {
    QmFace* face = body->GetFace(i, nullptr, nullptr);
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l)
      if (face->GetLoop(l)->GetCoEdge(0)->GetUVCurve() != nullptr) targets.emplace_back(face->GetLoop(l)->GetCoEdge(0));
  }
  for (const QmCstPtr<QmCoEdge>& coEdge : targets) {
    // Read inside the loop, not when the targets are gathered: an earlier target may share this
    // edge, and its cut then has already shortened this UV curve. The middle is that of the part
    // still left.
    const QmgInterval interval = coEdge->GetUVCurve()->GetInterval();
    const double u = 0.5 * (interval.m_dMin + interval.m_dMax);
    QmCstPtr<QmCoEdge> created;
    ASSERT_EQ(QmKernelTools::SplitCoEdge(body->GetTopoContext(), coEdge.Get(), u, &created, false), 0u);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->GetLoop(), coEdge->GetLoop());
    // The new co-edge sits after a co-edge running along its edge and
    // before one running against it.
    EXPECT_EQ(coEdge->GetOrientation() == 1 ? coEdge->GetNextInLoop() : coEdge->GetPreviousInLoop(), created.Get());
    const QmgInterval first = coEdge->GetUVCurve()->GetInterval();
    const QmgInterval second = created->GetUVCurve()->GetInterval();
    // The old co-edge keeps the first part of the edge. With equal orientations the UV parameter
    // grows along the edge, so [0, 1] cut at 0.5 leaves [0, 0.5] here and [0.5, 1] on the new
    // co-edge. With unequal ones it falls along the edge, and the two ranges change places.
    EXPECT_DOUBLE_EQ(coEdge->GetUVOrientation() == coEdge->GetOrientation() ? first.m_dMax : first.m_dMin, u);
    EXPECT_DOUBLE_EQ(coEdge->GetUVOrientation() == coEdge->GetOrientation() ? second.m_dMin : second.m_dMax, u);
  }
  ExpectSound(*body, areas, closed);
}

TEST(SplitCoEdge, BadParametersChangeNothing) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  ASSERT_TRUE(body);
  QmCstPtr<QmCoEdge> coEdge(body->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0));
  const QmgInterval interval = coEdge->GetUVCurve()->GetInterval();
  // The same split of outcomes as for edges: either end gives 0 without a cut, anything outside or
  // NaN gives 20.
  const struct {
    double u;
    uint32_t status;
  } cases[] = {{interval.m_dMin, 0},
               {interval.m_dMax, 0},
               {interval.m_dMax + 1.0, 20},
               {interval.m_dMin - 1.0, 20},
               {std::numeric_limits<double>::quiet_NaN(), 20}};
  for (const auto& c : cases) {
    // The output starts out filled, so the check below proves that the call empties it even when
    // it refuses or has nothing to do.
    QmCstPtr<QmCoEdge> created(coEdge.Get());
    EXPECT_EQ(QmKernelTools::SplitCoEdge(body->GetTopoContext(), coEdge.Get(), c.u, &created, false), c.status) << c.u;
    EXPECT_FALSE(created);
  }
  EXPECT_EQ(EdgesOf(*body).size(), 3u);
  // A point loop's co-edge has no UV curve to cut.
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  // Loop 1 of the sphere's face is a point loop. The missing UV curve gives 200, the status also
  // returned for a null context, and not the 20 of a bad parameter.
  QmCoEdge* pole = sphere->GetFace(0, nullptr, nullptr)->GetLoop(1)->GetCoEdge(0);
  EXPECT_EQ(QmKernelTools::SplitCoEdge(sphere->GetTopoContext(), pole, 0.0, nullptr, false), 200u);
  EXPECT_EQ(QmKernelTools::SplitCoEdge(nullptr, coEdge.Get(), 0.0, nullptr, false), 200u);
}

// ---- the body-wide splits ------------------------------------------------------------

QmCstPtr<QmgCurve> Polyline(const std::vector<QmgVector3d>& points) {
  // Builds the full knot vector of a degree 1 curve, with the first and last knots doubled. Three
  // points give {0, 0, 1, 2, 2}, so the curve passes point i at parameter i. At least two points
  // are needed.
  std::vector<double> knots = {0.0};
  for (size_t i = 0; i < points.size(); ++i) knots.push_back(static_cast<double>(i));
  knots.push_back(static_cast<double>(points.size() - 1));
  QmgCountedPtr<QmgBSplineCurve> curve;
  EXPECT_EQ(QmgBSplineCurve::CreateWithFullKnots(points.data(), static_cast<uint32_t>(points.size()), nullptr,
                                                 knots.data(), static_cast<uint32_t>(knots.size()), 1, 3, &curve),
            0u);
  return QmCstPtr<QmgCurve>(curve.Get());
}

TEST(FindBSplineBreakParameters, KinksOfBSplinesOnly) {
  QmTArray<double> parameters;
  const QmCstPtr<QmgCurve> kinked = Polyline({QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(1, 1, 0)});
  ASSERT_TRUE(kinked);
  EXPECT_EQ(QmKernelTools::FindBSplineBreakParameters(kinked.Get(), kinked->GetInterval(), parameters), 0u);
  ASSERT_EQ(parameters.GetCount(), 1u);
  // The corner is the second point, which lies at parameter 1 of [0, 2].
  EXPECT_DOUBLE_EQ(parameters[0], 1.0);
  // The break outside the asked interval is left out.
  EXPECT_EQ(QmKernelTools::FindBSplineBreakParameters(kinked.Get(), QmgInterval(0.0, 0.5), parameters), 0u);
  // The array still held the break of the previous call, so a count of 0 also shows that the
  // finder empties its output first.
  EXPECT_EQ(parameters.GetCount(), 0u);
  // This curve has the same inner knot at 1, but its direction does not change there. A knot alone
  // is not a break.
  const QmCstPtr<QmgCurve> straight = Polyline({QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(2, 0, 0)});
  EXPECT_EQ(QmKernelTools::FindBSplineBreakParameters(straight.Get(), straight->GetInterval(), parameters), 0u);
  EXPECT_EQ(parameters.GetCount(), 0u);
  EXPECT_EQ(QmKernelTools::FindBSplineBreakParameters(nullptr, QmgInterval(0, 1), parameters), 200u);
}

// The finder of the body-wide tests: the middle of the interval; it counts
// the curves it is asked about.
std::map<const QmgCurve*, int>& FinderCalls() {
  // The finder is passed as a plain function pointer and can carry no state, so the counts live
  // here. They outlast a test, and a test that reads them must clear them first. The keys are
  // addresses for comparison only; the curves may be gone.
  static std::map<const QmgCurve*, int> calls;
  return calls;
}

uint32_t MiddleFinder(const QmgCurve* curve, const QmgInterval& interval, QmTArray<double>& parameters) {
  ++FinderCalls()[curve];
  // The array may come in with earlier parameters, so it is emptied before the single middle value
  // is added: [0, 2] gives just 1.
  parameters.m_uiCount = 0;
  parameters.Append(0.5 * (interval.m_dMin + interval.m_dMax));
  return 0;
}

// The unit cube with every edge on the exact B-spline form of its line.
QmCstPtr<QmBrepData> CubeWithBSplineEdges() {
  // The body-wide edge split asks its finder about B-spline edges only, so the cube with its plain
  // lines would never be cut by it.
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  for (const QmCstPtr<QmEdge>& edge : EdgesOf(*body)) {
    QmgCountedPtr<QmgBSplineCurve> spline;
    EXPECT_EQ(edge->GetCurve()->ConvertToBSpline(nullptr, nullptr, &spline), 0u);
    edge->SetCurve(spline.Get());
  }
  return body;
}

TEST(SplitBrepEdges, EachEdgeOnceAtTheFindersParameters) {
  QmCstPtr<QmBrepData> body(CubeWithBSplineEdges());
  const std::vector<double> areas = FaceAreas(*body);
  FinderCalls().clear();
  EXPECT_EQ(QmKernelTools::SplitBrepEdges(body.Get(), &MiddleFinder, false, false), 0u);
  // Twelve curves asked about once each means that no new half is offered to the finder again. A
  // second round would show as a higher count on a shared curve or as extra entries for new ones.
  EXPECT_EQ(FinderCalls().size(), 12u);
  for (const auto& [curve, calls] : FinderCalls()) EXPECT_EQ(calls, 1);
  EXPECT_EQ(EdgesOf(*body).size(), 24u);
  EXPECT_EQ(CountVertices(*body), 20u);
  ExpectSound(*body, areas, true);
  // The default finder finds no break on straight edges; lines are not its
  // kind at all.
  EXPECT_EQ(QmKernelTools::SplitBrepEdges(body.Get(), nullptr, false, false), 0u);
  EXPECT_EQ(EdgesOf(*body).size(), 24u);
  QmCstPtr<QmBrepData> lines(CreateSampleUnitCube());
  FinderCalls().clear();
  EXPECT_EQ(QmKernelTools::SplitBrepEdges(lines.Get(), &MiddleFinder, false, false), 0u);
  // Zero calls, not merely zero cuts: the kind of curve is tested before the finder is asked.
  EXPECT_TRUE(FinderCalls().empty());
  EXPECT_EQ(QmKernelTools::SplitBrepEdges(nullptr, nullptr, false, false), 200u);
}

TEST(SplitBrepEdges, FreeOnlySplitsTheBorderOfAnOpenShell) {
  QmCstPtr<QmBrepData> body(CreateSampleOpenShell());
  // All edges are converted, not just those of the border. Inner edges thus stay whole because
  // they are not free, and not because of their curve kind.
  for (const QmCstPtr<QmEdge>& edge : EdgesOf(*body)) {
    QmgCountedPtr<QmgBSplineCurve> spline;
    ASSERT_EQ(edge->GetCurve()->ConvertToBSpline(nullptr, nullptr, &spline), 0u);
    edge->SetCurve(spline.Get());
  }
  const std::vector<double> areas = FaceAreas(*body);
  EXPECT_EQ(QmKernelTools::SplitBrepEdges(body.Get(), &MiddleFinder, true, true), 0u);
  EXPECT_EQ(EdgesOf(*body).size(), 16u);
  // The shell was open before and must remain so, hence the fixed false.
  ExpectSound(*body, areas, false);
}

// With dropEdgeCurves the split edges lose their 3D curves and the UV
// curves carry the geometry alone.
TEST(SplitBrepCoEdges, EveryCoEdgeAtItsUVMiddle) {
  for (const bool drop : {false, true})
    for (const Sample& sample : kSamples) {
      // A fresh body for each pass, since the previous one has been cut and may have lost its edge
      // curves.
      QmCstPtr<QmBrepData> body(sample.create());
      const std::vector<double> areas = FaceAreas(*body);
      const bool closed = body->IsClosed();
      const size_t edges = EdgesOf(*body).size();
      EXPECT_EQ(QmKernelTools::SplitBrepCoEdges(body.Get(), &MiddleFinder, false, drop, false), 0u) << sample.name;
      // Only growth is checked, because the number of cuts differs between samples and co-edges
      // can share an edge.
      EXPECT_GT(EdgesOf(*body).size(), edges) << sample.name;
      if (drop) {
        // Looks at every edge of the body, old halves and new ones. From here on EdgeLength must
        // not be called on them, as it needs a curve.
        for (const QmCstPtr<QmEdge>& edge : EdgesOf(*body)) EXPECT_EQ(edge->GetCurve(), nullptr) << sample.name;
      }
      // The areas and the closure were taken before the split. In the pass that drops the curves,
      // the same result has to come from the UV curves.
      ExpectSound(*body, areas, closed);
    }
}

}  // namespace

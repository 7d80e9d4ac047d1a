// How two touching curve pieces share space: a table of pairs (a shared
// end, the same curve twice, two arcs bulging apart between common ends, a
// stretch crossed inside, pieces apart) against the kind and the number of
// the records; and the snap of a parameter to a near knot.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurveSolverSupport.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "GxTestLines.h"

TEST(GxCurveOverlap, TouchingPiecesShareAPointTwoPointsOrStretches) {
  GxQmContext context;
  const double tolerance = 1e-3;
  GxCircle upper({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 180}, 1.0, 3);
  GxEllipse flatter({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 180}, 1.0, 0.5, 3);
  GxCircle left({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {90, 270}, 1.0, 3);
  struct Case {
    const char* name;
    const GxCurve* c;
    std::unique_ptr<GxCurve> ownC;
    const GxCurve* d;
    std::unique_ptr<GxCurve> ownD;
    uint32_t count;
    uint32_t kind;
    // The points of the records' ends on the first curve, in order.
    std::vector<GxVector3d> ends;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, const GxCurve* c, std::unique_ptr<GxCurve> ownC, const GxCurve* d,
                 std::unique_ptr<GxCurve> ownD, uint32_t count, uint32_t kind, std::vector<GxVector3d> ends) {
    Case k{name, c, std::move(ownC), d, std::move(ownD), count, kind, std::move(ends)};
    if (k.c == nullptr) k.c = k.ownC.get();
    if (k.d == nullptr) k.d = k.ownD.get();
    cases.push_back(std::move(k));
  };
  add("a shared end", nullptr, Line(&context, {0, 0, 0}, {1, 0, 0}), nullptr, Line(&context, {1, 0, 0}, {1, 1, 0}), 1,
      kGxSolutionPoint, {{1, 0, 0}});
  add("the same curve twice", &upper, nullptr, &upper, nullptr, 1, kGxSolutionRange, {{1, 0, 0}, {-1, 0, 0}});
  add("arcs bulging apart between common ends", &upper, nullptr, &flatter, nullptr, 2, kGxSolutionPoint,
      {{1, 0, 0}, {-1, 0, 0}});
  add("half circles sharing a quarter", &upper, nullptr, &left, nullptr, 1, kGxSolutionRange, {{0, 1, 0}, {-1, 0, 0}});
  // Ends 0.3 and 0.9 tolerances apart on either side: they cross a
  // quarter of the way along.
  add("a stretch crossed inside", nullptr, Line(&context, {0, 0, 0}, {4, 0, 0}), nullptr,
      Line(&context, {0, 0.3 * tolerance, 0}, {4, -0.9 * tolerance, 0}), 2, kGxSolutionRange,
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {4, 0, 0}});
  add("pieces apart", nullptr, Line(&context, {0, 0, 0}, {1, 0, 0}), nullptr, Line(&context, {0, 1, 0}, {1, 1, 0}), 0,
      0, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t count = 7;
    GxSolution overlaps[2];
    ASSERT_EQ(c.c->ComputeOverlapWith({}, *c.d, {}, tolerance, nullptr, nullptr, &count, overlaps), kGxSuccess);
    ASSERT_EQ(count, c.count);
    std::vector<GxVector3d> ends;
    for (uint32_t i = 0; i < count; ++i) {
      EXPECT_EQ(overlaps[i].kind, c.kind);
      ends.push_back(At(*c.c, overlaps[i].a.t1));
      EXPECT_LT((At(*c.c, overlaps[i].a.t1) - At(*c.d, overlaps[i].a.t2)).Length(), tolerance);
      if (overlaps[i].kind != kGxSolutionRange) continue;
      ends.push_back(At(*c.c, overlaps[i].b.t1));
      EXPECT_LT((At(*c.c, overlaps[i].b.t1) - At(*c.d, overlaps[i].b.t2)).Length(), tolerance);
    }
    ASSERT_EQ(ends.size(), c.ends.size());
    for (size_t i = 0; i < ends.size(); ++i) EXPECT_LT((ends[i] - c.ends[i]).Length(), 1e-6) << i;
  }
  // A volume the tolerance away from an end spares its projection: with
  // volumes far off, the shared end is matched only by the projection
  // onto the piece whose volume is not given.
  const auto a = Line(&context, {0, 0, 0}, {1, 0, 0});
  const auto b = Line(&context, {1, 0, 0}, {1, 1, 0});
  const auto distant = Line(&context, {10, 10, 10}, {11, 10, 10});
  GxParallelepiped far;
  GxExtent3d box;
  ASSERT_EQ(distant->ComputeBoundingVolume({}, &box, &far), kGxSuccess);
  uint32_t count = 7;
  GxSolution overlaps[2];
  ASSERT_EQ(a->ComputeOverlapWith({}, *b, {}, tolerance, &far, &far, &count, overlaps), kGxSuccess);
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(a->ComputeOverlapWith({}, *b, {}, tolerance, nullptr, &far, &count, overlaps), kGxSuccess);
  ASSERT_EQ(count, 1u);
  EXPECT_LT((At(*a, overlaps[0].a.t1) - GxVector3d{1, 0, 0}).Length(), 1e-9);
}

TEST(GxCurveOverlap, AParameterSnapsToTheLastKnotWithinTheTolerance) {
  GxQmContext context;
  GxTA<GxVector3d> points;
  for (int i = 0; i < 6; ++i) points.Add({double(i), double(i % 2), 0.0});
  GxTA<double> knots;
  GxTA<unsigned long> multiplicities;
  for (double k : {0.0, 0.5, 0.5004, 1.0}) knots.Add(k);
  for (unsigned long m : {4ul, 1ul, 1ul, 4ul}) multiplicities.Add(m);
  GxBSplineCurve* curve = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 3, points, kGxCurveFormGeneral, multiplicities,
                                                     knots, 1, nullptr, nullptr, curve),
            kGxSuccess);
  std::unique_ptr<GxBSplineCurve> owned(curve);
  double out = 0.0;
  ASSERT_EQ(GxSnapToKnot(*curve, 0.5002, 1e-3, &out), kGxSuccess);
  EXPECT_EQ(out, 0.5004);
  ASSERT_EQ(GxSnapToKnot(*curve, 0.5002, 1e-5, &out), kGxSuccess);
  EXPECT_EQ(out, 0.5002);
  ASSERT_EQ(GxSnapToKnot(*curve, 0.9999, 1e-3, &out), kGxSuccess);
  EXPECT_EQ(out, 1.0);
}

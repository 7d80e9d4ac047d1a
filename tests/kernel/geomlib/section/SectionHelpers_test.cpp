// The helpers of the plane section: the section plane of one surface (its
// miss test and its parameter scaling for large surfaces), the removal of
// section curves lying on edge curves, and the source id attribute.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../topology/GxTestBreps.h"
#include "geomlib/base/GxAttribute.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/section/GetSingleLongAttribute107.h"
#include "geomlib/section/IntersectSurfaceWithSectionPlane.h"
#include "geomlib/section/RemoveSectionCurvesOnCurves.h"
#include "geomlib/surfaces/GxPlane.h"

namespace {

// The square lies in z = 0 about the origin and spans [-half, half] in u and v, so its sides are 2
// * half long. The caller deletes it.
GxPlane* MakeSquare(GxContext* context, double half) {
  auto* plane = new (context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, GxExtent2d(-half, -half, half, half));
  EXPECT_EQ(plane->BuildBSplineData(), kGxSuccess);
  return plane;
}

// Emptying the array after the deletes leaves no dangling pointers behind, so the array can be
// filled again.
void DeleteAll(GxTA<GxCurve*>& curves) {
  for (uint32_t k = 0; k < curves.GetCount(); ++k) delete curves[k];
  curves.SetSize(0);
}

TEST(IntersectSurfaceWithSectionPlane, APlaneBeyondTheBoxGivesNothing) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  GxPlane* square = MakeSquare(context.get(), 1.0);
  GxExtent3d box;
  ASSERT_EQ(square->ComputeBoundingVolume(square->GetUVDomain(), &box, nullptr), kGxSuccess);
  // Half the box diagonal, about 1.414 for this square of side 2. The first plane, at x = 1.001 *
  // radius, is thus just outside the sphere about the box, while the second, at x = 0.5, is well
  // inside.
  const double radius = 0.5 * (box.m_oMax - box.m_oMin).Length();
  GxTA<GxCurve*> curves;
  // Starts out non-null, so the null check after the miss proves that the call itself resets the
  // output. Until then it is only an alias of the square and must not be deleted.
  GxPlane* plane = reinterpret_cast<GxPlane*>(square);
  const double tolerance = 1e-6;
  // Across the square, just beyond the box's sphere.
  EXPECT_EQ(IntersectSurfaceWithSectionPlane(*square, context.get(), square->GetUVDomain(), {radius * 1.001, 0, 0},
                                             {1, 0, 0}, &tolerance, nullptr, curves, &plane),
            kGxSuccess);
  // A miss counts as success: the caller has to look at the plane or the curve count, not at the
  // status.
  EXPECT_EQ(plane, nullptr);
  EXPECT_EQ(curves.GetCount(), 0u);
  // Within it: the line x = 0.5 across the square.
  ASSERT_EQ(IntersectSurfaceWithSectionPlane(*square, context.get(), square->GetUVDomain(), {0.5, 0, 0}, {1, 0, 0},
                                             &tolerance, nullptr, curves, &plane),
            kGxSuccess);
  ASSERT_NE(plane, nullptr);
  ASSERT_EQ(curves.GetCount(), 1u);
  GxVector3d a, b;
  GxExtent1d range;
  curves[0]->GetNaturalInterval(&range);
  ASSERT_EQ(curves[0]->EvaluatePoint(range.m_dMin, &a), kGxSuccess);
  ASSERT_EQ(curves[0]->EvaluatePoint(range.m_dMax, &b), kGxSuccess);
  EXPECT_NEAR(a.x, 0.5, 1e-9);
  EXPECT_NEAR(b.x, 0.5, 1e-9);
  // The chord at x = 0.5 runs from y = -1 to y = 1, so it is 2 long. Only a lower bound is
  // checked, which lets the curve run past the square's border.
  EXPECT_GE((b - a).Length(), 2.0 - 1e-9);
  DeleteAll(curves);
  delete plane;
  delete square;
}

TEST(IntersectSurfaceWithSectionPlane, ALargeSurfaceGetsAScaledSectionPlane) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  GxPlane* square = MakeSquare(context.get(), 10000.0);
  GxExtent3d box;
  ASSERT_EQ(square->ComputeBoundingVolume(square->GetUVDomain(), &box, nullptr), kGxSuccess);
  const double radius = 0.5 * (box.m_oMax - box.m_oMin).Length();
  // Guards the premise of the test: the diagonal is about 28284, above 12345, so the scaled case
  // is the one exercised.
  ASSERT_GT(2 * radius, 12345.0);
  GxTA<GxCurve*> curves;
  GxPlane* plane = nullptr;
  const double tolerance = 1e-6;
  ASSERT_EQ(IntersectSurfaceWithSectionPlane(*square, context.get(), square->GetUVDomain(), {0, 0, 0}, {0, 1, 0},
                                             &tolerance, nullptr, curves, &plane),
            kGxSuccess);
  ASSERT_NE(plane, nullptr);
  double su = 0.0, sv = 0.0;
  plane->GetParameterScales(&su, &sv);
  // About 28284 / 12345 * 1.5 = 3.437. Multiplied by the half domain of 12345 / 1.5 = 8230
  // expected below, it gives 2 * radius again.
  const double factor = 2 * radius / 12345.0 * 1.5;
  EXPECT_NEAR(su, factor, 1e-12 * factor);
  EXPECT_NEAR(sv, factor, 1e-12 * factor);
  const GxExtent2d domain = plane->GetUVDomain();
  EXPECT_NEAR(domain.UMax(), 12345.0 / 1.5, 1e-9);
  EXPECT_NEAR(domain.VMin(), -12345.0 / 1.5, 1e-9);
  DeleteAll(curves);
  delete plane;
  delete square;
}

// The candidate line runs from start to end; removed tells whether it is expected to vanish from
// the candidates.
struct OverlapCase {
  std::string name;
  GxVector3d start, end;
  bool removed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OverlapCase.
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class RemoveSectionCurvesOnCurvesTest : public ::testing::TestWithParam<OverlapCase> {};

// The edge curve runs from (0, 0, 0) to (4, 0, 0).
TEST_P(RemoveSectionCurvesOnCurvesTest, KeepsOnlyCandidatesOffTheCurve) {
  const OverlapCase& c = GetParam();
  gxtest::ContextPtr context = gxtest::MakeContext();
  GxLine* edge = nullptr;
  GxLine* candidate = nullptr;
  GxLine* other = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(context.get(), 3, {0, 0, 0}, {4, 0, 0}, edge), kGxSuccess);
  ASSERT_EQ(GxLine::CreateFromPoints(context.get(), 3, c.start, c.end, candidate), kGxSuccess);
  ASSERT_EQ(GxLine::CreateFromPoints(context.get(), 3, {0, 5, 0}, {4, 5, 0}, other), kGxSuccess);
  GxTA<GxCurve*> edges, candidates;
  GxTA<double> tolerances;
  edges.Add(edge);
  // One tolerance per edge curve, at the same index as its edge.
  tolerances.Add(1e-7);
  // This line runs 5 away from the edge and has to survive in each case. Being first, it also
  // shows that removing the candidate behind it leaves its slot alone.
  candidates.Add(other);
  candidates.Add(candidate);
  RemoveSectionCurvesOnCurves(edges, tolerances, candidates, 1e-6);
  ASSERT_EQ(candidates.GetCount(), c.removed ? 1u : 2u) << c.name;
  EXPECT_EQ(candidates[0], other);
  // Frees just the curves still in the array; a removed candidate is no longer this test's to
  // delete.
  DeleteAll(candidates);
  delete edge;
}

// Direction and partial cover make no difference, but one common point is not enough: the line to
// (4, 3, 0) shares the edge's start and is already 1.5 off at its middle.
INSTANTIATE_TEST_SUITE_P(Candidates, RemoveSectionCurvesOnCurvesTest,
                         ::testing::Values(OverlapCase{"SameCurve", {0, 0, 0}, {4, 0, 0}, true},
                                           OverlapCase{"Reversed", {4, 0, 0}, {0, 0, 0}, true},
                                           OverlapCase{"PartFromAnEnd", {0, 0, 0}, {2.5, 0, 0}, true},
                                           OverlapCase{"SharesAnEndOnly", {4, 0, 0}, {6, 1, 0}, false},
                                           OverlapCase{"LeavesInTheMiddle", {0, 0, 0}, {4, 3, 0}, false},
                                           OverlapCase{"Apart", {0, 1, 0}, {4, 1, 0}, false}),
                         [](const ::testing::TestParamInfo<OverlapCase>& info) { return info.param.name; });

TEST(GetSingleLongAttribute107, OnlyOneIntegerUnderIdentifier107) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  GxLine* line = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(context.get(), 3, {0, 0, 0}, {1, 0, 0}, line), kGxSuccess);
  // A marker value: it must still be there after the three failed reads, so a failure leaves the
  // output untouched.
  int32_t value = -5;
  EXPECT_FALSE(GetSingleLongAttribute107(line, &value));
  GxTA<int32_t> one, two;
  one.Add(42);
  two.Add(7);
  two.Add(8);
  line->AddAttribute(GxCreateAttribute(context.get(), 108, 0, 0, &one, nullptr, nullptr));
  EXPECT_FALSE(GetSingleLongAttribute107(line, &value));
  line->AddAttribute(GxCreateAttribute(context.get(), kGxSourceIdAttribute, 0, 0, &two, nullptr, nullptr));
  EXPECT_FALSE(GetSingleLongAttribute107(line, &value));
  EXPECT_EQ(value, -5);
  // A fresh line is needed, since the first one already carries the two-integer attribute under
  // the source id.
  GxLine* other = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(context.get(), 3, {0, 0, 0}, {1, 0, 0}, other), kGxSuccess);
  other->AddAttribute(GxCreateAttribute(context.get(), kGxSourceIdAttribute, 0, 0, &one, nullptr, nullptr));
  EXPECT_TRUE(GetSingleLongAttribute107(other, &value));
  EXPECT_EQ(value, 42);
  delete line;
  delete other;
}

}  // namespace

// The intersection over both curves' caches finds every crossing of plane
// curves that cross many times at shallow angles, against the sign changes
// of their distance sampled densely: two meetings close together stay two,
// a crossing seen again from a point within the tolerance of it is one
// point (not a range, not two ranges split at it), and a point that stands
// for a crossing of its own is not taken for its neighbour.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GxDenseCrossings.h"
#include "GxShallowPairs.h"
#include "geomlib/adapters/GxQmgCurve.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "qmkgeom/QmKGeomCurveCreation.h"

namespace {

// The answer over both caches for the pair, checked against the dense
// crossings; empty when right.
std::string CheckPair(const GxShallowPair& pair, int samples, size_t* crossings = nullptr) {
  GxQmContext context;
  std::unique_ptr<GxBSplineCurve> c(GxClampedPlaneCurve(&context, pair.degree1, pair.points1));
  std::unique_ptr<GxBSplineCurve> d(GxClampedPlaneCurve(&context, pair.degree2, pair.points2));
  if (!c || !d) return "no curves";
  GxCurveCacheEntry* entry = nullptr;
  GxCurveCache* cache = nullptr;
  if (GxCurveCache::GetForCurve(c.get(), &entry, &cache) != kGxSuccess ||
      GxCurveCache::GetForCurve(d.get(), &entry, &cache) != kGxSuccess)
    return "no caches";
  GxSolutionArray found;
  const GxStatus status = c->IntersectCurve(pair.interval1, *d, pair.interval2, pair.tolerance, found);
  if (status != kGxSuccess) return "status " + std::to_string(status);
  const std::vector<GxDenseCrossing> dense =
      GxFindDenseCrossings(*c, pair.interval1, *d, pair.interval2, samples);
  if (crossings != nullptr) *crossings = dense.size();
  return GxCheckAgainstDenseCrossings(*c, pair.interval1, *d, pair.interval2, pair.tolerance, found, dense);
}

TEST(GxCurveIntersection, ShallowCrossingsFoundPairsAnswerEveryCrossing) {
  struct Found {
    const char* name;
    uint64_t seed;
    int index;
  };
  // All at the tolerance 1e-3, where the stretch within the tolerance of a
  // shallow crossing is long.
  const Found pairs[] = {
      {"two crossings at 1.2 degrees, 0.13 apart, joined into one point", 1, 5660},
      {"three crossings under a degree, the first lost in a range made one point", 1, 6973},
      {"three crossings at 0.7 degrees, two of them lost in one point", 2, 3880},
      {"two 5-degree crossings with a point within the tolerance between them", 2, 9501},
      {"a 3-degree crossing split into two short ranges", 1, 4151},
      {"a steep crossing beside a corner of a polyline made a range", 1, 984},
      {"a crossing just past a corner, found only as the corner within the tolerance", 4, 12731},
      {"a crossing just past a corner of a polyline, beside a shallow one", 4, 13928},
      {"crossings on both sides of a corner, the one past it found only from the corner", 5, 9713},
      {"two crossings about a corner joined into a range with the corner", 5, 16762},
  };
  for (const Found& f : pairs) {
    SCOPED_TRACE(f.name);
    const GxShallowPair pair = GxMakeShallowPair(f.seed, f.index);
    ASSERT_EQ(pair.tolerance, 1e-3);
    size_t crossings = 0;
    EXPECT_EQ(CheckPair(pair, 1500, &crossings), "");
    EXPECT_GE(crossings, 1u);
  }
}

TEST(GxCurveIntersection, RandomShallowPairsAnswerEveryCrossing) {
  size_t total = 0;
  int failed = 0;
  for (int k = 0; k < 1200; ++k) {
    const GxShallowPair pair = GxMakeShallowPair(1, k);
    size_t crossings = 0;
    const std::string wrong = CheckPair(pair, 700, &crossings);
    total += crossings;
    if (!wrong.empty() && ++failed <= 5) ADD_FAILURE() << "pair " << k << ": " << wrong;
  }
  EXPECT_EQ(failed, 0);
  // Most pairs cross, many of them several times.
  EXPECT_GE(total, 2500u);
}

}  // namespace

// A line built over the unbounded interval [-12345, 12345] through the cone
// of radius 1 at z = 0 (half angle 30 degrees) crosses the cone's bottom
// circle, an adapter of a library circle, at the middle of its interval.
// Evaluated there from control points 12345 away, the line is only good to
// the round-off of those points: the crossing, found a few 1e-12 off, is
// one all the same, on the whole circle and on the arc beyond the split.
TEST(GxCurveIntersection, ACrossingAtTheMiddleOfAVeryLongLineIsKept) {
  GxQmContext context;
  GxTA<GxVector3d> points;
  points.Add({0x1.1e4c12d56099dp+12, 0x1.5532178c40031p+12, -0x1.81c8p+13});
  points.Add({-0x1.1e60a48cb2d61p+12, -0x1.554a9afbe2d29p+12, 0x1.81c8p+13});
  GxTA<double> knots;
  knots.Add(-12345.0);
  knots.Add(12345.0);
  GxTA<unsigned long> multiplicities;
  multiplicities.Add(2);
  multiplicities.Add(2);
  GxBSplineCurve* made = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 1, points, kGxCurveFormGeneral, multiplicities,
                                                     knots, 1, nullptr, nullptr, made),
            kGxSuccess);
  const std::unique_ptr<GxBSplineCurve> line(made);
  QmgCountedPtr<QmgCurve> kernel;
  ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 1.0, &kernel, 0.0, 360.0), 0u);
  GxQmgCurve* adapter = nullptr;
  ASSERT_EQ(GxQmgCurve::Create(&context, kernel, &adapter), kGxSuccess);
  const std::unique_ptr<GxQmgCurve> circle(adapter);
  GxCurveCacheEntry* entry = nullptr;
  GxCurveCache* cache = nullptr;
  ASSERT_EQ(GxCurveCache::GetForCurve(line.get(), &entry, &cache), kGxSuccess);
  ASSERT_EQ(GxCurveCache::GetForCurve(circle.get(), &entry, &cache), kGxSuccess);
  const double tolerance = 0x1.a3d98e7c2f259p-14;
  const double crossing = 0x1.00e9975d63915p+2;
  for (const GxExtent1d arc : {GxExtent1d{0.0, 0x1.921fb54442d18p+2}, GxExtent1d{0x1.becde5da0ffb7p-1, 0x1.921fb54442d18p+2}}) {
    SCOPED_TRACE(arc.m_dMin);
    GxSolutionArray found;
    ASSERT_EQ(line->IntersectCurve({-12345.0, 12345.0}, *circle, arc, tolerance, found), kGxSuccess);
    ASSERT_EQ(found.GetCount(), 1u);
    EXPECT_EQ(found[0].kind, kGxSolutionPoint);
    EXPECT_NEAR(found[0].a.t1, 0.0, 1e-9);
    EXPECT_NEAR(found[0].a.t2, crossing, 1e-9);
    EXPECT_LT(found[0].a.value, 1e-10);
  }
}

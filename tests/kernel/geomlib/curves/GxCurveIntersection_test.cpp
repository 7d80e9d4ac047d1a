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
#include "geomlib/cache/GxCurveCache.h"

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

// The encroachment index of the refinement face run must answer exactly
// what a scan over every segment answers, in the same order, whatever the
// mix of segment sizes, after moves and removals, and with segments or
// points that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "tessellation/delaunay2/RefinementSegmentIndex.h"

namespace {

using qmdelaunay::RefinementSegmentIndex;
using V = QmgVector3d;

struct Sphere {
  V centre;
  double r2;
};

double Sq(const V& a, const V& b) { return (a - b).SquaredLength(); }

// The keys whose sphere holds the point, by the caller's own test.
std::vector<uint64_t> Filtered(const std::vector<uint64_t>& keys, const std::vector<Sphere>& spheres,
                               const std::vector<bool>& live, const V& p) {
  std::vector<uint64_t> out;
  for (uint64_t k : keys)
    if (live[k] && Sq(spheres[k].centre, p) < spheres[k].r2) out.push_back(k);
  return out;
}

std::vector<uint64_t> Scan(const std::vector<Sphere>& spheres, const std::vector<bool>& live, const V& p) {
  std::vector<uint64_t> all;
  for (uint64_t k = 0; k < spheres.size(); ++k) all.push_back(k);
  return Filtered(all, spheres, live, p);
}

TEST(RefinementSegmentIndex, AnswersAsAScanOverEverySegment) {
  struct Case {
    const char* name;
    uint32_t segments;
    double spread;   // extent of the centres
    double rMin, rMax;  // radii drawn log-uniformly
    bool flat = false;  // centres in a plane z = planeZ, as parameter segments lie
    double planeZ = 0.0;
    double querySpread = 0.0;  // of the queries away from the rims (0: the centres')
  };
  const Case cases[] = {
      {"few (plain list)", 10, 1.0, 0.01, 0.5},
      {"many of one size", 2000, 10.0, 0.05, 0.06},
      {"sizes over twelve decades", 2000, 100.0, 1e-8, 1e4},
      {"far from the origin", 1000, 1e9, 1e2, 1e6},
      {"tiny", 1000, 1e-6, 1e-12, 1e-8},
      {"in a plane", 2000, 10.0, 0.05, 0.5, true},
      {"in a plane just below z = 0, sizes over twelve decades", 2000, 100.0, 1e-8, 1e4, true, -1e-12},
      {"queried round and beyond the cells they take", 2000, 1.0, 0.01, 0.3, false, 0.0, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> at(-c.spread, c.spread);
    std::uniform_real_distribution<double> lr(std::log(c.rMin), std::log(c.rMax));
    std::vector<Sphere> spheres;
    std::vector<bool> live;
    RefinementSegmentIndex index;
    for (uint32_t i = 0; i < c.segments; ++i) {
      const double r = std::exp(lr(rng));
      spheres.push_back({c.flat ? V(at(rng), at(rng), c.planeZ) : V(at(rng), at(rng), at(rng)), r * r});
      live.push_back(true);
      index.Insert(i, spheres.back().centre, spheres.back().r2);
    }
    // Remove some, move others (enter again under the same key).
    for (uint32_t i = 0; i < c.segments; i += 7) {
      index.Remove(i);
      live[i] = false;
    }
    for (uint32_t i = 3; i < c.segments; i += 11) {
      if (!live[i]) continue;
      spheres[i].centre = spheres[i].centre * 0.5;
      spheres[i].r2 *= 4.0;
      index.Insert(i, spheres[i].centre, spheres[i].r2);
    }
    std::vector<uint64_t> candidates;
    uint32_t hits = 0;
    const double querySpread = c.querySpread > 0.0 ? c.querySpread : c.spread;
    std::uniform_real_distribution<double> away(-querySpread, querySpread);
    for (int q = 0; q < 3000; ++q) {
      // Half the queries close to a sphere's rim, where rounding matters.
      V p(away(rng), away(rng), away(rng));
      if (q % 2 == 0) {
        const Sphere& s = spheres[static_cast<size_t>(q) % spheres.size()];
        const double r = std::sqrt(s.r2) * (1.0 - 1e-12 * (q % 4));
        p = s.centre + V(r, 0.0, 0.0);
        // Off the plane, below and above it, in the layers of cells next
        // to the plane's.
        if (c.flat && q % 6 == 2) p = s.centre - V(0.0, 0.0, r);
        if (c.flat && q % 6 == 4) p = s.centre + V(0.0, 0.0, 0.7 * r);
      }
      index.Candidates(p, candidates);
      for (size_t k = 1; k < candidates.size(); ++k) ASSERT_LT(candidates[k - 1], candidates[k]);
      const std::vector<uint64_t> want = Scan(spheres, live, p);
      ASSERT_EQ(Filtered(candidates, spheres, live, p), want) << "query " << q;
      hits += static_cast<uint32_t>(want.size());
    }
    EXPECT_GT(hits, 0u);
  }
}

TEST(RefinementSegmentIndex, SegmentsAndPointsThatAreNotFinite) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  std::vector<Sphere> spheres = {{V(0, 0, 0), 1.0},       {V(nan, 0, 0), 1.0}, {V(0, 0, 0), inf},
                                 {V(0, 0, 0), nan},       {V(inf, 0, 0), 1.0}, {V(5, 0, 0), 0.0}};
  // Enough finite ones that the grids answer, not the plain list.
  for (int i = 0; i < 64; ++i) spheres.push_back({V(10.0 + i, 0, 0), 0.25});
  std::vector<bool> live(spheres.size(), true);
  RefinementSegmentIndex index;
  for (uint64_t k = 0; k < spheres.size(); ++k) index.Insert(k, spheres[k].centre, spheres[k].r2);
  std::vector<uint64_t> candidates;
  for (const V& p : {V(0.5, 0, 0), V(5, 0, 0), V(30.2, 0, 0), V(1e300, 0, 0), V(nan, 0, 0), V(inf, inf, 0)}) {
    index.Candidates(p, candidates);
    EXPECT_EQ(Filtered(candidates, spheres, live, p), Scan(spheres, live, p));
  }
  index.Clear();
  EXPECT_EQ(index.Size(), 0u);
  index.Candidates(V(0, 0, 0), candidates);
  EXPECT_TRUE(candidates.empty());
}

}  // namespace

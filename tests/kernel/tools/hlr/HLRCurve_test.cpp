// A hidden-line curve that crosses itself in the picture many times (a
// helix seen nearly along its axis) is split at each of its own crossings,
// whether it is short enough for every pair of its runs to be tested or
// long enough for only the meeting ones to be.
#include "tools/hlr/HLRCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/hlr/HLRElement.h"
#include "tools/hlr/HLRIntervalList.h"

namespace {

using namespace QmKernelTools::HLR;

// The helix of unit radius about z, seen from above with the axis leaning
// so that each turn lies `drift` further along x than the one before.
void MakeHelix(uint32_t turns, uint32_t pointsPerTurn, double drift, HLRCurve& curve) {
  const uint32_t n = turns * pointsPerTurn + 1;
  std::vector<float> projected;
  for (uint32_t k = 0; k < n; ++k) {
    const double a = 2.0 * std::numbers::pi * k / pointsPerTurn;
    projected.push_back(static_cast<float>(std::cos(a) + drift * a / (2.0 * std::numbers::pi)));
    projected.push_back(static_cast<float>(std::sin(a)));
    projected.push_back(static_cast<float>(0.01 * a));
    curve.m_aPointIndices.push_back(3 * k);
  }
  ASSERT_EQ(curve.BuildPoints(projected), 0);
}

struct Crossing {
  double t;
  bool clear;  // away from both segments' ends and from parallel
};

// Every pair of segments two or more apart, crossing where the ends of
// each lie on both sides of the other.
std::vector<Crossing> CrossingsOf(const HLRCurve& curve) {
  const std::vector<double>& p = curve.m_aPoints;
  const uint32_t segments = curve.GetNumberOfBuiltPoints() - 1;
  auto at = [&](uint32_t k, int c) { return p[3 * size_t{k} + c]; };
  auto side = [&](uint32_t a, uint32_t b, uint32_t c) {
    return (at(b, 0) - at(a, 0)) * (at(c, 1) - at(a, 1)) - (at(b, 1) - at(a, 1)) * (at(c, 0) - at(a, 0));
  };
  std::vector<Crossing> out;
  for (uint32_t i = 0; i < segments; ++i)
    for (uint32_t j = i + 2; j < segments; ++j) {
      const double s1 = side(i, i + 1, j), s2 = side(i, i + 1, j + 1);
      const double s3 = side(j, j + 1, i), s4 = side(j, j + 1, i + 1);
      if (s1 * s2 > 0.0 || s3 * s4 > 0.0 || (s1 == s2 && s1 == 0.0)) continue;
      const double s = s3 / (s3 - s4), t = s1 / (s1 - s2);
      const bool clear = s > 1e-6 && s < 1 - 1e-6 && t > 1e-6 && t < 1 - 1e-6;
      out.push_back({i + s, clear});
      out.push_back({j + t, clear});
    }
  return out;
}

TEST(HLRCurve, AHelixSeenAlongItsAxisIsSplitAtEachOfItsOwnCrossings) {
  const struct {
    const char* name;
    uint32_t turns, pointsPerTurn;
    double drift;
    size_t leastCrossings;  // parameters, two per crossing
  } cases[] = {
      {"a few runs: every pair tested", 2, 40, 0.6, 4},
      {"sixty turns, each crossing a few others", 60, 48, 0.3, 1000},
      {"a hundred and twenty turns nearly on one circle", 120, 24, 0.02, 20000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HLRCurve curve;
    MakeHelix(c.turns, c.pointsPerTurn, c.drift, curve);
    curve.SplitAtOwnCrossings();
    const std::vector<HLRInterval>& intervals = curve.m_pIntervals->m_aIntervals;
    std::vector<double> splits;
    for (size_t k = 0; k + 1 < intervals.size(); ++k) {
      EXPECT_EQ(intervals[k].m_uiState, kHLRUndecided);
      EXPECT_EQ(intervals[k].m_dEnd, intervals[k + 1].m_dStart);
      splits.push_back(intervals[k].m_dEnd);
    }
    const std::vector<Crossing> crossings = CrossingsOf(curve);
    size_t clear = 0;
    for (const Crossing& x : crossings) {
      if (!x.clear) continue;
      ++clear;
      const auto near = std::lower_bound(splits.begin(), splits.end(), x.t - 1e-9);
      EXPECT_TRUE(near != splits.end() && *near <= x.t + 1e-9) << "no split at " << x.t;
    }
    for (double t : splits)
      EXPECT_TRUE(std::any_of(crossings.begin(), crossings.end(),
                              [&](const Crossing& x) { return std::fabs(x.t - t) <= 1e-9; }))
          << "a split at " << t << " where the curve does not cross itself";
    // Every crossing of these is clear of the segments' ends, and there are
    // many of them.
    EXPECT_EQ(clear, crossings.size());
    EXPECT_EQ(splits.size(), crossings.size());
    EXPECT_GE(clear, c.leastCrossings);
  }
}

}  // namespace

// The loop segments' grid answers, for every point, at least each segment
// the point lies on (within the share of its length), as a scan over every
// segment would, whatever the layout of the segments.
#include "tessellation/delaunay2/LoopSegmentGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using qmdelaunay::LoopSegmentGrid;

namespace {

using Segment = std::array<double, 4>;

std::vector<Segment> Polygon(double cu, double cv, double radius, int sides) {
  std::vector<Segment> out;
  for (int k = 0; k < sides; ++k) {
    const double a = 2.0 * M_PI * k / sides, b = 2.0 * M_PI * (k + 1) / sides;
    out.push_back({cu + radius * std::cos(a), cv + radius * std::sin(a), cu + radius * std::cos(b),
                   cv + radius * std::sin(b)});
  }
  return out;
}

struct Layout {
  const char* name;
  std::vector<Segment> segments;
};

std::vector<Layout> Layouts() {
  std::vector<Layout> out;
  out.push_back({"a circle of short segments", Polygon(0.5, -2.0, 3.0, 400)});
  out.push_back({"fewer segments than the grid needs", Polygon(0.0, 0.0, 1.0, 12)});
  {
    // A long outline of four sides round a hole of short segments: the
    // sides touch many cells.
    Layout l{"long sides round a fine hole", Polygon(5.0, 5.0, 0.5, 300)};
    const std::vector<Segment> sides = {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}};
    l.segments.insert(l.segments.begin(), sides.begin(), sides.end());
    out.push_back(l);
  }
  {
    // Segments along one line (a flat box) and one that is not finite.
    Layout l{"one line and a segment not finite", {}};
    for (int k = 0; k < 100; ++k) l.segments.push_back({0.01 * k, 7.0, 0.01 * (k + 1), 7.0});
    l.segments.push_back({std::numeric_limits<double>::infinity(), 7.0, 0.5, 7.0});
    out.push_back(l);
  }
  {
    // Lengths over six orders of magnitude, on a long thin strip.
    Layout l{"mixed lengths on a strip", {}};
    double u = 0.0;
    for (int k = 0; k < 200; ++k) {
      const double length = std::pow(10.0, -(k % 7));
      l.segments.push_back({u, 1e-4 * (k % 3), u + length, 1e-4 * ((k + 1) % 3)});
      u += length;
    }
    out.push_back(l);
  }
  return out;
}

TEST(LoopSegmentGrid, AnswersEverySegmentAPointLiesOn) {
  const double share = 1e-3;
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const Layout& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    LoopSegmentGrid grid;
    grid.Build(layout.segments, share);
    std::vector<uint32_t> candidates;
    int missed = 0, tested = 0;
    auto check = [&](const double p[2]) {
      grid.Candidates(p, candidates);
      for (uint32_t k = 0; k < layout.segments.size(); ++k) {
        const Segment& s = layout.segments[k];
        const double du = s[2] - s[0], dv = s[3] - s[1], l2 = du * du + dv * dv;
        const double t = ((p[0] - s[0]) * du + (p[1] - s[1]) * dv) / l2;
        const double cross = (p[0] - s[0]) * dv - (p[1] - s[1]) * du;
        if (!(t >= 0.0 && t <= 1.0 && cross * cross < share * share * l2 * l2)) continue;
        ++tested;
        if (std::find(candidates.begin(), candidates.end(), k) == candidates.end()) ++missed;
      }
    };
    // Points on each segment (ends included), pushed off it by up to the
    // share of its length either way.
    for (const Segment& s : layout.segments) {
      if (!std::isfinite(s[0] + s[1] + s[2] + s[3])) continue;
      const double du = s[2] - s[0], dv = s[3] - s[1], length = std::hypot(du, dv);
      for (const double t : {0.0, 1.0, unit(rng), unit(rng)}) {
        const double off = (2.0 * unit(rng) - 1.0) * 0.999 * share * length;
        const double p[2] = {s[0] + t * du - off * dv / length, s[1] + t * dv + off * du / length};
        check(p);
      }
    }
    // A point that is not finite is answered by every segment.
    const double nan[2] = {std::nan(""), 0.0};
    grid.Candidates(nan, candidates);
    EXPECT_EQ(candidates.size(), layout.segments.size());
    EXPECT_EQ(missed, 0);
    EXPECT_GT(tested, 0);
  }
}

// Most points far from every segment get few candidates: the grid does
// answer from one cell (the list of every segment would pass the test
// above too).
TEST(LoopSegmentGrid, APointAwayFromTheLoopGetsFewCandidates) {
  const std::vector<Segment> circle = Polygon(0.0, 0.0, 1.0, 1000);
  LoopSegmentGrid grid;
  grid.Build(circle, 1e-3);
  std::vector<uint32_t> candidates;
  const double centre[2] = {0.0, 0.0}, outside[2] = {5.0, 5.0}, onIt[2] = {1.0, 0.0};
  grid.Candidates(centre, candidates);
  EXPECT_TRUE(candidates.empty());
  grid.Candidates(outside, candidates);
  EXPECT_TRUE(candidates.empty());
  grid.Candidates(onIt, candidates);
  EXPECT_GE(candidates.size(), 2u);
  EXPECT_LE(candidates.size(), 16u);
}

}  // namespace

// The grid of parameter boxes answers, for every query, at least each box
// the query meets, as a scan over every box would, whatever their layout:
// loop segments' boxes widened by a share of their length, asked for the
// segments a point lies on, and points, asked for those inside a box.
#include "tessellation/delaunay2/ParameterBoxGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using qmdelaunay::ParameterBoxGrid;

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

// The segments' boxes widened by the share, in cells about a mean segment
// long, as the face run builds the grid of its loops.
void BuildOfSegments(ParameterBoxGrid& grid, const std::vector<Segment>& segments, double share) {
  std::vector<ParameterBoxGrid::Box> boxes;
  double total = 0.0;
  uint32_t finite = 0;
  for (const Segment& s : segments) {
    boxes.push_back(qmdelaunay::WidenedSegmentBox(s, share));
    const double length = std::hypot(s[2] - s[0], s[3] - s[1]);
    if (std::isfinite(length)) {
      total += length;
      ++finite;
    }
  }
  grid.Build(boxes, finite != 0 ? total / finite : 0.0);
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

TEST(ParameterBoxGrid, AnswersEverySegmentAPointLiesOn) {
  const double share = 1e-3;
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const Layout& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    ParameterBoxGrid grid;
    BuildOfSegments(grid, layout.segments, share);
    std::vector<uint32_t> candidates;
    int missed = 0, tested = 0;
    auto check = [&](const double p[2]) {
      grid.Near(p, p, candidates);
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
    grid.Near(nan, nan, candidates);
    EXPECT_EQ(candidates.size(), layout.segments.size());
    EXPECT_EQ(missed, 0);
    EXPECT_GT(tested, 0);
  }
}

// Most points far from every segment get few candidates: the grid does
// answer from one cell (the list of every segment would pass the test
// above too).
TEST(ParameterBoxGrid, APointAwayFromTheLoopGetsFewCandidates) {
  const std::vector<Segment> circle = Polygon(0.0, 0.0, 1.0, 1000);
  ParameterBoxGrid grid;
  BuildOfSegments(grid, circle, 1e-3);
  std::vector<uint32_t> candidates;
  const double centre[2] = {0.0, 0.0}, outside[2] = {5.0, 5.0}, onIt[2] = {1.0, 0.0};
  grid.Near(centre, centre, candidates);
  EXPECT_TRUE(candidates.empty());
  grid.Near(outside, outside, candidates);
  EXPECT_TRUE(candidates.empty());
  grid.Near(onIt, onIt, candidates);
  EXPECT_GE(candidates.size(), 2u);
  EXPECT_LE(candidates.size(), 16u);
}

}  // namespace

namespace {

// Points, each a box of no size, asked for those a query box holds: every
// point the caller's comparisons put inside (a coordinate not a number
// passes them) is answered, whether the points fill an area, lie along a
// line either way or are few, for boxes of every size, boxes of no width
// or height, boxes beyond the points and boxes not finite.
TEST(ParameterBoxGrid, AnswersEveryPointInsideABox) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  struct PointLayout {
    const char* name;
    std::vector<std::array<double, 2>> points;
  };
  std::vector<PointLayout> layouts;
  {
    PointLayout l{"an area", {}};
    for (int k = 0; k < 2000; ++k) l.points.push_back({-3.0 + 9.0 * unit(rng), 2.0 + 0.5 * unit(rng)});
    layouts.push_back(l);
  }
  {
    PointLayout l{"a line along u and a point not a number", {}};
    for (int k = 0; k < 300; ++k) l.points.push_back({0.01 * k, 4.0});
    l.points.push_back({std::nan(""), 4.0});
    layouts.push_back(l);
  }
  {
    PointLayout l{"a line along v", {}};
    for (int k = 0; k < 300; ++k) l.points.push_back({-1.0, 1e-3 * k});
    layouts.push_back(l);
  }
  {
    PointLayout l{"fewer points than the grid needs", {}};
    for (int k = 0; k < 20; ++k) l.points.push_back({unit(rng), unit(rng)});
    layouts.push_back(l);
  }
  {
    PointLayout l{"two clusters far apart", {}};
    for (int k = 0; k < 500; ++k) l.points.push_back({1e-4 * unit(rng), 1e-4 * unit(rng)});
    for (int k = 0; k < 500; ++k) l.points.push_back({100.0 + 1e-4 * unit(rng), 50.0 + 1e-4 * unit(rng)});
    layouts.push_back(l);
  }
  for (const PointLayout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    std::vector<ParameterBoxGrid::Box> boxes;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const auto& p : layout.points) {
      boxes.push_back({p[0], p[1], p[0], p[1]});
      for (int a = 0; a < 2; ++a)
        if (std::isfinite(p[a])) {
          lo[a] = std::min(lo[a], p[a]);
          hi[a] = std::max(hi[a], p[a]);
        }
    }
    ParameterBoxGrid grid;
    grid.Build(boxes, 0.0);
    std::vector<uint32_t> near;
    int missed = 0, inside = 0;
    auto check = [&](const double qlo[2], const double qhi[2]) {
      grid.Near(qlo, qhi, near);
      for (uint32_t k = 0; k < layout.points.size(); ++k) {
        const auto& p = layout.points[k];
        if (p[0] < qlo[0] || p[0] > qhi[0] || p[1] < qlo[1] || p[1] > qhi[1]) continue;
        ++inside;
        if (std::find(near.begin(), near.end(), k) == near.end()) ++missed;
      }
    };
    const double span[2] = {hi[0] - lo[0], hi[1] - lo[1]};
    for (int q = 0; q < 400; ++q) {
      // Sizes from a millionth of the extent to all of it, and boxes of no
      // width or height (a segment along u or v), some beyond the points.
      const double size = std::pow(10.0, -6.0 * unit(rng));
      double a[2], b[2];
      for (int k = 0; k < 2; ++k) {
        a[k] = lo[k] - 0.1 * span[k] + 1.2 * span[k] * unit(rng);
        b[k] = a[k] + (q % 5 == k ? 0.0 : size * span[k]);
      }
      check(a, b);
    }
    // Each point's own place, and the box of the whole extent.
    for (const auto& p : layout.points) check(p.data(), p.data());
    check(lo, hi);
    // Beyond the points only those not finite are answered (a few are
    // always answered all).
    const double beyond[2] = {hi[0] + 1.0 + span[0], hi[1] + 1.0 + span[1]};
    grid.Near(beyond, beyond, near);
    if (layout.points.size() >= ParameterBoxGrid::kListSize) {
      for (const uint32_t k : near) {
        EXPECT_FALSE(std::isfinite(layout.points[k][0]) && std::isfinite(layout.points[k][1]));
      }
    }
    const double nan[2] = {std::nan(""), 0.0};
    grid.Near(nan, nan, near);
    EXPECT_EQ(near.size(), layout.points.size());
    EXPECT_EQ(missed, 0);
    EXPECT_GT(inside, 0);
  }
}

}  // namespace

#pragma once
// Random valid faces for the polygon triangulation tests: a star-shaped
// outer loop round the origin (radius 6 to 10) with small triangles as
// holes within radius 5, apart from each other, each loop wound either way
// at random; and the even-odd inside test of loops. Shared by the poly face
// and sweep triangulation tests.
#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace holedfaces {

using Point = std::pair<double, double>;
using Loop = std::vector<Point>;

struct FaceShape {
  int minVertices = 8;
  int vertexSpread = 20;  // outer vertices: minVertices plus up to this
  int holeDraws = 4;      // holes tried: up to this less one
  double holeApart = 2.2;  // least distance between hole centres
  double holeSize = 0.3;   // hole corners at holeSize to 1 from their centre
  double snap = 0.0;       // coordinates rounded to multiples of it (0: none)
};

inline double LoopArea(const Loop& l) {
  double s = 0.0;
  for (size_t i = 0; i < l.size(); ++i)
    s += l[i].first * l[(i + 1) % l.size()].second - l[(i + 1) % l.size()].first * l[i].second;
  return 0.5 * std::fabs(s);
}

// Even-odd inside test of the loops at (x, y): a point inside a hole, or on
// the far side of an edge run along twice, is outside.
inline bool InsideLoops(const std::vector<Loop>& loops, double x, double y) {
  bool inside = false;
  for (const Loop& l : loops)
    for (size_t i = 0, j = l.size() - 1; i < l.size(); j = i++) {
      const Point& p = l[i];
      const Point& q = l[j];
      if ((p.second > y) == (q.second > y)) continue;
      if (x < p.first + (q.first - p.first) * (y - p.second) / (q.second - p.second)) inside = !inside;
    }
  return inside;
}

// The loops (outer first) and the area they bound. A hole that snapping
// leaves without area is not kept.
inline std::vector<Loop> RandomHoledFace(std::mt19937& random, const FaceShape& shape, double& area) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto snap = [&](double v) { return shape.snap > 0.0 ? std::round(v / shape.snap) * shape.snap : v; };
  std::vector<Loop> loops;
  Loop outer;
  const int n = shape.minVertices + static_cast<int>(unit(random) * shape.vertexSpread);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * (i + 0.3 * unit(random)) / n, r = 6.0 + 4.0 * unit(random);
    outer.push_back({snap(r * std::cos(a)), snap(r * std::sin(a))});
  }
  if (unit(random) < 0.5) std::reverse(outer.begin(), outer.end());
  loops.push_back(outer);
  std::vector<Point> centres;
  const int holes = static_cast<int>(unit(random) * shape.holeDraws);
  for (int h = 0; h < holes; ++h) {
    const double a = 2 * M_PI * unit(random), r = 4.0 * unit(random);
    const Point centre = {r * std::cos(a), r * std::sin(a)};
    bool apart = true;
    for (const Point& o : centres)
      apart = apart && std::hypot(o.first - centre.first, o.second - centre.second) > shape.holeApart;
    if (!apart) continue;
    centres.push_back(centre);
    Loop hole;
    for (int k = 0; k < 3; ++k) {
      const double b = 2 * M_PI * (k + 0.4 * unit(random)) / 3, s = shape.holeSize + (1.0 - shape.holeSize) * unit(random);
      hole.push_back({snap(centre.first + s * std::cos(b)), snap(centre.second + s * std::sin(b))});
    }
    if (unit(random) < 0.5) std::reverse(hole.begin(), hole.end());
    if (LoopArea(hole) > 0.0) loops.push_back(hole);
  }
  area = LoopArea(loops[0]);
  for (size_t l = 1; l < loops.size(); ++l) area -= LoopArea(loops[l]);
  return loops;
}

}  // namespace holedfaces

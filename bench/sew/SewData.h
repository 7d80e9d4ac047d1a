#pragma once
// What both sides of the sewing benchmark share: the bodies (a unit cube,
// a cylinder of radius 1 and height 2 standing on z = 0, a unit sphere at
// the origin), the sewing tolerance, the gaps by which the detached faces
// move, and the order in which faces take them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace sewbench {

inline constexpr double kTolerance = 1e-3;

enum class Body { Cube, Cylinder, Sphere };
inline constexpr Body kBodies[] = {Body::Cube, Body::Cylinder, Body::Sphere};
inline const char* BodyName(Body body) {
  return body == Body::Cube ? "cube" : body == Body::Cylinder ? "cylinder" : "sphere";
}

using Vector = std::array<double, 3>;

// The gap of the face of rank i: a direction and a length between 0.1 and
// 0.4 times the tolerance, from a fixed splitmix sequence, so that two
// neighbouring faces are never farther apart than 0.8 times the tolerance
// and every run moves the faces alike.
inline Vector Gap(uint32_t rank) {
  uint64_t state = 0x5eed5eedULL + rank * 0x9e3779b97f4a7c15ULL;
  auto next = [&state]() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<double>((z ^ (z >> 31)) >> 11) / 9007199254740992.0;  // [0, 1)
  };
  Vector d{};
  double length = 0.0;
  while (length < 1e-3) {
    for (double& c : d) c = 2.0 * next() - 1.0;
    length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  }
  const double size = (0.1 + 0.3 * next()) * kTolerance;
  for (double& c : d) c *= size / length;
  return d;
}

// The rank of each face among the faces of its body, by the mean of its
// vertices' points (rounded, compared x, then y, then z): both sides give
// the same face of the same body the same rank, whatever order their
// explorers visit faces in.
inline std::vector<uint32_t> Ranks(const std::vector<Vector>& keys) {
  auto rounded = [](const Vector& v) {
    return std::array<long long, 3>{std::llround(v[0] * 1e6), std::llround(v[1] * 1e6), std::llround(v[2] * 1e6)};
  };
  std::vector<uint32_t> order(keys.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return rounded(keys[a]) < rounded(keys[b]); });
  std::vector<uint32_t> rank(keys.size());
  for (uint32_t r = 0; r < order.size(); ++r) rank[order[r]] = r;
  return rank;
}

// What sewing one body gave: the faces detached and the free edges left.
struct Sewn {
  bool ok = false;
  long faces = 0;
  long freeEdges = 0;
  // The free edges of a second sewing of the same inputs.
  long repeatedFreeEdges = 0;
};

}  // namespace sewbench

// Our side (SewDetachedFaces_bench.cpp): the body's faces detached, moved
// and sewn once.
sewbench::Sewn OursSewn(sewbench::Body body);

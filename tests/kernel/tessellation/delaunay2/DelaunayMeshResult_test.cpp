// The triangles the triangulator gives stay the same from one build to the
// next: each input below has the fingerprint of its triangle set (corners
// by their coordinates, each triangle from its lowest corner on, the list
// sorted) as the triangulator gave it when the figure was taken. Where
// points are cocircular (grids, lattices) several Delaunay triangulations
// exist and the one chosen depends on the order of the divide and conquer,
// so a change of that order shows here even though every result is valid.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "tessellation/delaunay2/DelaunayMesh.h"

using namespace qmdelaunay;

namespace {

struct Input {
  std::vector<std::pair<double, double>> points;
  std::vector<std::pair<uint32_t, uint32_t>> segments;  // vertex numbers from 1
};

Input RandomInput(uint32_t n, uint32_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> d(0.0, 1.0);
  Input in;
  for (uint32_t i = 0; i < n; ++i) in.points.push_back({d(rng), d(rng)});
  return in;
}

// A tenth of the points are the ends of short segments in random places,
// many of which cross each other.
Input RandomConstrainedInput(uint32_t n, uint32_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> d(0.0, 1.0);
  Input in;
  const uint32_t segments = n / 20;
  for (uint32_t i = 0; i < n - 2 * segments; ++i) in.points.push_back({d(rng), d(rng)});
  const double length = 4.0 / std::sqrt(static_cast<double>(n));
  for (uint32_t s = 0; s < segments; ++s) {
    const double u = d(rng) * (1 - length), v = d(rng) * (1 - length);
    in.points.push_back({u, v});
    in.points.push_back({u + length * d(rng), v + length * d(rng)});
    const uint32_t last = static_cast<uint32_t>(in.points.size());
    in.segments.push_back({last - 1, last});
  }
  return in;
}

Input GridInput(int n, double step) {
  Input in;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) in.points.push_back({0.25 + i * step, -3.0 + j * step});
  return in;
}

// Points of a small integer lattice drawn at random, repeats included.
Input LatticeInput(uint32_t n, int side, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(0, side - 1);
  Input in;
  for (uint32_t i = 0; i < n; ++i) in.points.push_back({double(d(rng)), double(d(rng))});
  return in;
}

uint64_t Bits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

struct Result {
  uint64_t fingerprint = 0;
  uint32_t triangles = 0;
};

Result Triangulate(const Input& in) {
  DelaunayMesh mesh;
  for (const auto& [u, v] : in.points) mesh.NewVertex(u, v, u, v, 0.0, 0);
  Result r;
  if (mesh.TriangulateVertices() != 0) return r;
  for (const auto& [a, b] : in.segments)
    if (mesh.InsertConstraintSegment(a, b, nullptr, nullptr) != 0) return r;
  using Corner = std::pair<uint64_t, uint64_t>;
  std::vector<std::array<Corner, 3>> triangles;
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    std::array<Corner, 3> c;
    for (int i = 0; i < 3; ++i) c[i] = {Bits(t->m_corner[i]->u), Bits(t->m_corner[i]->v)};
    std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
    triangles.push_back(c);
  });
  std::sort(triangles.begin(), triangles.end());
  uint64_t h = 14695981039346656037ull;  // FNV-1a over the coordinate bits
  for (const auto& t : triangles)
    for (const Corner& c : t)
      for (uint64_t word : {c.first, c.second})
        for (int k = 0; k < 8; ++k) {
          h ^= (word >> (8 * k)) & 0xFF;
          h *= 1099511628211ull;
        }
  r.fingerprint = h;
  r.triangles = static_cast<uint32_t>(triangles.size());
  return r;
}

struct ResultCase {
  const char* name;
  Input (*make)();
  uint32_t triangles;
  uint64_t fingerprint;
};

const ResultCase kCases[] = {
    {"random-20000", [] { return RandomInput(20000, 7); }, 39969, 0xd39e57fc8a2e176aull},
    {"random-constrained-10000", [] { return RandomConstrainedInput(10000, 42); }, 23460, 0xffa95ebfbc252e4eull},
    {"random-constrained-3000", [] { return RandomConstrainedInput(3000, 5); }, 6975, 0xf77ba752539296f9ull},
    {"grid-70", [] { return GridInput(70, 0.125); }, 9522, 0x9be2e21d3730c143ull},
    {"grid-33-odd-step", [] { return GridInput(33, 0.1); }, 2048, 0xb65524e0b29f4469ull},
    {"lattice-6000-of-80", [] { return LatticeInput(6000, 80, 3); }, 7628, 0xf2f893e47a006cc9ull},
};

TEST(DelaunayMeshResult, TriangleSetsStayTheSame) {
  for (const ResultCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Result r = Triangulate(c.make());
    ASSERT_GT(r.triangles, 0u);
    EXPECT_EQ(r.triangles, c.triangles);
    EXPECT_EQ(r.fingerprint, c.fingerprint) << std::hex << "0x" << r.fingerprint;
  }
}

}  // namespace

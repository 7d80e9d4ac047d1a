#pragma once
// The input of the constrained Delaunay benchmarks, ours and the peer's:
// n points in the unit square, a tenth of them the ends of short random
// constraint segments (some of which cross), from a fixed seed.
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

struct RandomConstrainedInput {
  std::vector<double> uv;                               // free points, then segment ends (u, v each)
  std::vector<std::pair<uint32_t, uint32_t>> segments;  // point numbers from 1 (the mesh's numbering)
  uint32_t freePoints = 0;
};

inline RandomConstrainedInput MakeRandomConstrainedInput(uint32_t n) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> d(0.0, 1.0);
  RandomConstrainedInput in;
  const uint32_t segments = n / 20;
  in.freePoints = n - 2 * segments;
  for (uint32_t i = 0; i < in.freePoints; ++i) {
    in.uv.push_back(d(rng));
    in.uv.push_back(d(rng));
  }
  // Segments a few mean spacings long.
  const double length = 4.0 / std::sqrt(static_cast<double>(n));
  for (uint32_t s = 0; s < segments; ++s) {
    const double u = d(rng) * (1 - length), v = d(rng) * (1 - length);
    in.uv.push_back(u);
    in.uv.push_back(v);
    in.uv.push_back(u + length * d(rng));
    in.uv.push_back(v + length * d(rng));
    in.segments.push_back({in.freePoints + 2 * s + 1, in.freePoints + 2 * s + 2});
  }
  return in;
}

#pragma once
// A triangle mesh as the benchmarks hand it to both sides: points and
// triangles of point numbers.
#include <array>
#include <cstdint>
#include <vector>

namespace hausdorffbench {

struct BenchMesh {
  std::vector<std::array<double, 3>> points;
  std::vector<std::array<uint32_t, 3>> triangles;
};

}  // namespace hausdorffbench

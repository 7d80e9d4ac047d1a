#pragma once
// The cells of a grid over 3D points: the cell coordinate of a value
// (clamped, non-finite values in cell 0) and a hash key of a cell, for the
// point look-ups of the section tools.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace QmPointGridCells {

inline int64_t Coordinate(double v, double cell) {
  const double index = std::isfinite(v) ? std::floor(v / cell) : 0.0;
  return static_cast<int64_t>(std::clamp(index, -4e18, 4e18));
}

inline uint64_t Key(int64_t i, int64_t j, int64_t k) {
  const auto mix = [](int64_t v) { return static_cast<uint64_t>(v) * 0x9E3779B97F4A7C15ull; };
  return mix(i) ^ (mix(j) >> 1) ^ (mix(k) << 1) ^ static_cast<uint64_t>(k);
}

}  // namespace QmPointGridCells

#pragma once
// The values the physical-properties rows compare (area, volume, the two
// centroids and the inertia tensors about them) and their largest
// difference, shared by the benchmarks that measure exact properties
// against Open CASCADE's.
#include <algorithm>
#include <array>
#include <cmath>

namespace physbench {

// Area, volume, the two centroids and the inertia tensors about them
// (diagonal, then the xy, xz, yz entries).
struct Properties {
  bool ok = false;
  double area = 0.0, volume = 0.0;
  std::array<double, 3> surfaceCentre{}, volumeCentre{};
  std::array<double, 6> surfaceInertia{}, volumeInertia{};
};

// The largest difference of two sets of values, each relative to the
// largest value of its kind in b: a centroid to the given size, a product
// of inertia to the moments.
inline double LargestDifference(const Properties& a, const Properties& b, double size) {
  auto relative = [](double x, double y, double scale) { return std::fabs(x - y) / std::max(scale, 1e-300); };
  double worst = std::max(relative(a.area, b.area, b.area), relative(a.volume, b.volume, std::fabs(b.volume)));
  double surfaceScale = 0.0, volumeScale = 0.0;
  for (int k = 0; k < 3; ++k) {
    worst = std::max(worst, relative(a.surfaceCentre[k], b.surfaceCentre[k], size));
    worst = std::max(worst, relative(a.volumeCentre[k], b.volumeCentre[k], size));
    surfaceScale = std::max(surfaceScale, std::fabs(b.surfaceInertia[k]));
    volumeScale = std::max(volumeScale, std::fabs(b.volumeInertia[k]));
  }
  for (int k = 0; k < 6; ++k) {
    worst = std::max(worst, relative(a.surfaceInertia[k], b.surfaceInertia[k], surfaceScale));
    worst = std::max(worst, relative(a.volumeInertia[k], b.volumeInertia[k], volumeScale));
  }
  return worst;
}

}  // namespace physbench

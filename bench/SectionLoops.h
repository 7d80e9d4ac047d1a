#pragma once
// The closed chains a section's curves make, counted from their ends: the
// section benchmarks compare them with their peers'.
#include <cstddef>
#include <vector>

namespace sectionloops {

// The closed chains of curves given by their ends (start and end of curve
// k at 2k and 2k + 1), ends meeting within the gap by the distance given.
template <class Point, class Distance>
long CountLoops(const std::vector<Point>& ends, Distance distance, double gap = 1e-6) {
  const size_t n = ends.size() / 2;
  std::vector<char> used(n, 0);
  long loops = 0;
  for (size_t start = 0; start < n; ++start) {
    if (used[start] != 0) continue;
    used[start] = 1;
    Point at = ends[2 * start + 1];
    bool advanced = true;
    while (advanced && distance(at, ends[2 * start]) > gap) {
      advanced = false;
      for (size_t k = 0; k < n && !advanced; ++k) {
        if (used[k] != 0) continue;
        for (size_t e = 0; e < 2; ++e)
          if (distance(ends[2 * k + e], at) <= gap) {
            used[k] = 1;
            at = ends[2 * k + 1 - e];
            advanced = true;
            break;
          }
      }
    }
    if (distance(at, ends[2 * start]) <= gap) ++loops;
  }
  return loops;
}

}  // namespace sectionloops

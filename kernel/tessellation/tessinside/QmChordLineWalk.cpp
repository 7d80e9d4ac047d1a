#include "tessellation/tessinside/QmChordLineWalk.h"

#include <algorithm>

namespace {

// The walk, with or without the lines kept (the searches of a scale keep
// none and are most of the walks). Most steps end in the node interval
// they start in: there a step is the reach of the interval's own length,
// added again and again until it passes the interval's end.
template <bool kKeep>
size_t Walk(const std::vector<double>& nodes, const std::vector<double>& allowed, size_t first, double from, double to,
            double scale, std::vector<double>* out, size_t limit) {
  // A count past stop ends the walk: past kMostChordLines with SIZE_MAX.
  const size_t stop = std::min(limit, kMostChordLines);
  size_t count = 0;
  double a = from;
  const size_t cells = allowed.size();
  size_t i = first;
  while (a < to) {
    // The steps that end in interval i (short of to when its end is).
    const double step = scale * allowed[i], end = std::min(nodes[i + 1], to);
    double b = a + step;
    if (end < to) {
      for (; b <= end; b = a + step) {
        if (++count > stop) return count > kMostChordLines ? SIZE_MAX : count;
        if (!(b > a)) return count;
        if constexpr (kKeep) out->push_back(b);
        a = b;
      }
    } else {
      for (; b <= end; b = a + step) {
        if (++count > stop) return count > kMostChordLines ? SIZE_MAX : count;
        if (!(b < to) || !(b > a)) return count;
        if constexpr (kKeep) out->push_back(b);
        a = b;
      }
    }
    // A step past it: into a later interval, or to to.
    b = to;
    if (end < to) {
      double length = allowed[i];
      for (size_t k = i + 1; k < cells; ++k) {
        length = std::min(length, allowed[k]);
        const double reach = a + scale * length;
        const double kEnd = std::min(nodes[k + 1], to);
        if (reach <= kEnd) {
          b = reach;
          i = k;
          break;
        }
        if (kEnd >= to) break;
      }
    }
    if (++count > stop) return count > kMostChordLines ? SIZE_MAX : count;
    if (!(b < to) || !(b > a)) break;
    if constexpr (kKeep) out->push_back(b);
    a = b;
  }
  return count;
}

}  // namespace

size_t WalkChordLines(const std::vector<double>& nodes, const std::vector<double>& allowed, size_t first, double from,
                      double to, double scale, std::vector<double>* out, size_t limit) {
  return out != nullptr ? Walk<true>(nodes, allowed, first, from, to, scale, out, limit)
                        : Walk<false>(nodes, allowed, first, from, to, scale, out, limit);
}

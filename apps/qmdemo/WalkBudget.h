#pragma once
// The bounds of the demo's walks of a product tree. A tree that shares
// sub-assemblies level after level has far more paths than occurrences
// (thirty levels of two sons make a billion), and every line of the reports
// is a path: past these bounds a report stops and says so.
#include <cstdint>

namespace qmdemo {

// Guards a walk against a cycle in a damaged tree.
inline constexpr int kMaxDepth = 256;
// Occurrences a report meets along paths before it stops.
inline constexpr uint64_t kMaxPathVisits = 100000;
// Occurrences the demo's box walks meet along paths, all boxes of one
// report together, before the boxes left answer "not computed".
inline constexpr uint64_t kMaxBoxVisits = uint64_t{1} << 19;

struct PathBudget {
  uint64_t visits = 0;
  bool cut = false;
  // False when the walk must not enter one more occurrence at this depth;
  // sets cut when the budget is spent.
  bool Enter(int depth) {
    if (cut || depth > kMaxDepth) return false;
    if (++visits > kMaxPathVisits) {
      cut = true;
      return false;
    }
    return true;
  }
};

}  // namespace qmdemo

// The set of kept points: a point within the distance of a kept one, also
// across the border of two cells and at large coordinates, is not new; one
// farther away, or whose partner lies farther, is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geomlib/base/GxNearPointSet.h"

TEST(GxNearPointSet, PointsWithinTheDistanceAreOneWhereverTheCellsEnd) {
  struct Case {
    std::string what;
    GxVector3d first, second, partner;
    bool secondIsNew;
  };
  const double d = 1e-3;
  const std::vector<Case> cases = {
      {"the same point", {0.2, 0.3, 0.4}, {0.2, 0.3, 0.4}, {}, false},
      {"across a cell border", {0.0009999, 0, 0}, {0.0010001, 0, 0}, {}, false},
      {"across a corner of cells", {-1e-4, -1e-4, -1e-4}, {1e-4, 1e-4, 1e-4}, {}, false},
      {"just beyond the distance", {0, 0, 0}, {0.0011, 0, 0}, {}, true},
      {"large coordinates", {1e7, -1e7, 3e6}, {1e7 + 5e-4, -1e7, 3e6}, {}, false},
      {"a partner farther away", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, true},
  };
  for (const Case& c : cases) {
    GxNearPointSet set(d);
    EXPECT_TRUE(set.AddIfNew(c.first)) << c.what;
    EXPECT_EQ(set.AddIfNew(c.second, c.partner), c.secondIsNew) << c.what;
  }
}

// Distinct knot values and their multiplicities, knots within the
// tolerance of the last value kept counting as its repetitions.
#include "geomlib/nurbs/GwDistinctKnots.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GwDistinctKnots, KnotsWithinTheToleranceOfTheLastValueRepeatIt) {
  const struct {
    std::vector<double> knots;
    std::vector<double> values;
    std::vector<unsigned long> multiplicities;
  } cases[] = {
      // A knot 1e-13 from its neighbour makes no span of its own.
      {{0, 0, 1e-13, 1, 1}, {0, 1}, {3, 2}},
      // Measured from the value kept, not from the knot before: a chain of
      // steps below the tolerance does not merge without end.
      {{0, 0.6e-12, 1.2e-12, 2}, {0, 1.2e-12, 2}, {2, 1, 1}},
      // The tolerance is absolute and strict.
      {{5, 5 + 1e-12, 5 + 2e-12}, {5, 5 + 1e-12, 5 + 2e-12}, {1, 1, 1}},
      {{0, 0, 0, 0.5, 0.5, 1, 1, 1}, {0, 0.5, 1}, {3, 2, 3}},
      {{-1e300, 0, 1e300}, {-1e300, 0, 1e300}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    std::vector<double> knots = c.knots;
    const GwKnotVector vector{static_cast<uint32_t>(knots.size() - 1), knots.data()};
    GxTA<double> values;
    GxTA<unsigned long> multiplicities;
    values.Add(42.0);  // emptied first
    ASSERT_EQ(GwGetDistinctKnots(&vector, values, &multiplicities), kGxSuccess);
    ASSERT_EQ(values.GetCount(), c.values.size()) << c.knots[1];
    ASSERT_EQ(multiplicities.GetCount(), c.values.size());
    for (uint32_t i = 0; i < values.GetCount(); ++i) {
      EXPECT_EQ(values[i], c.values[i]) << i;
      EXPECT_EQ(multiplicities[i], c.multiplicities[i]) << i;
    }
    GxTA<double> alone;
    ASSERT_EQ(GwGetDistinctKnots(&vector, alone, nullptr), kGxSuccess);
    EXPECT_EQ(alone.GetCount(), c.values.size());
  }
  GxTA<double> values;
  EXPECT_EQ(GwGetDistinctKnots(nullptr, values, nullptr), kGxBadArgument);
}

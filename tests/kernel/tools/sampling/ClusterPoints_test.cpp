/*
 * Runs the point clustering on float and double input and checks its status, count,
 * representatives and map against hand-worked tables, odd arguments, NaN and a pairwise check on
 * random sets. The helper Cluster turns a flat x, y, z list into one call and copies the kernel
 * arrays into standard vectors, which the tests then compare. The map holds one cluster number per
 * input point, and that number times three is where the cluster's representative starts. The
 * larger sets go through CheckAgainstBruteForce, which tests properties of the result instead of
 * fixed answers.
 */
#include "tools/sampling/ClusterPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

template <class T>
struct Clusters {
  // Starts at values that a good call has to overwrite: a status of -1 or a count of 99 left in
  // place fails the checks.
  int status = -1;
  unsigned count = 99;
  std::vector<T> representatives;
  std::vector<int> map;
};

// Points are flat triples, so six values are two points. Both arguments deduce T and must agree: a
// float list needs a float tolerance such as 1e-5f.
template <class T>
Clusters<T> Cluster(const std::vector<T>& points, T tolerance) {
  Clusters<T> c;
  QmTArray<T> representatives;
  QmTArray<int> map;
  c.status = QmKernelTools::ClusterPoints(static_cast<int>(points.size() / 3), points.data(), tolerance, &c.count,
                                          representatives, map);
  c.representatives.assign(representatives.GetData(), representatives.GetData() + representatives.GetCount());
  c.map.assign(map.GetData(), map.GetData() + map.GetCount());
  return c;
}

// Empty fixture that only carries the type: each typed test below runs once with float and once
// with double.
template <class T>
class ClusterPointsTest : public testing::Test {};
using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(ClusterPointsTest, Precisions);

TYPED_TEST(ClusterPointsTest, SmallCasesGiveTheLeaderWindows) {
  using T = TypeParam;
  // A window is measured from its leader, not from the last point taken in. With tolerance 1 the
  // chain 0, 0.6, 1.2 puts 0.6 with leader 0, but 1.2 lies more than 1 from 0 and opens cluster 1,
  // although it is only 0.6 from its neighbour.
  struct Case {
    const char* name;
    std::vector<T> points;
    T tolerance;
    // In input order, while cluster numbers follow the sorted order: for z = 3 then z = 1 the map
    // is {1, 0}, because the lower point leads cluster 0.
    std::vector<int> map;
    std::vector<T> representatives;
  } cases[] = {
      {"one point", {1, 2, 3}, 0.5, {0}, {1, 2, 3}},
      {"exactly the tolerance apart in x", {0, 0, 0, 1, 0, 0}, 1, {0, 0}, {0, 0, 0}},
      {"a chain cut at its leader's window", {0, 0, 0, 0.6f, 0, 0, 1.2f, 0, 0}, 1, {0, 0, 1}, {0, 0, 0, 1.2f, 0, 0}},
      {"2 apart in z, ordered by z", {5, 5, 3, 5, 5, 1}, 1, {1, 0}, {5, 5, 1, 5, 5, 3}},
      {"identical points: the first leads", {4, 4, 4, 4, 4, 4}, 0.001f, {0, 0}, {4, 4, 4}},
      {"clusters in order of x, then y", {3, 0, 0, 0, 2, 0, 0, 0, 0, 3.5f, 0, 0}, 1, {2, 1, 0, 2},
       {0, 0, 0, 0, 2, 0, 3, 0, 0}},
      {"a zero tolerance keeps only equal points together", {1, 1, 1, 1, 1, 1.0001f, 1, 1, 1}, 0, {0, 1, 0},
       {1, 1, 1, 1, 1, 1.0001f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Clusters<T> r = Cluster(c.points, c.tolerance);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.count, c.representatives.size() / 3);
    EXPECT_EQ(r.map, c.map);
    // Exact comparison is meant: a representative is one of the input points, not an average, so
    // no rounding enters.
    EXPECT_EQ(r.representatives, c.representatives);
  }
}

TYPED_TEST(ClusterPointsTest, NoPointKeepsTheMapAndBadArgumentsAreRefused) {
  using T = TypeParam;
  QmTArray<T> representatives;
  representatives.Append(7);
  QmTArray<int> map;
  map.Append(42);
  unsigned count = 5;
  const T one[3] = {1, 2, 3};
  // No points is a success that sets the count from 5 to 0 and empties the representatives, but
  // leaves the caller's 42 in the map. A caller reusing a map must go by the count, not by the
  // map's size.
  EXPECT_EQ(QmKernelTools::ClusterPoints(0, one, T(1), &count, representatives, map), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(representatives.GetCount(), 0u);
  ASSERT_EQ(map.GetCount(), 1u);
  EXPECT_EQ(map[0], 42);
  EXPECT_EQ(QmKernelTools::ClusterPoints(-3, one, T(1), &count, representatives, map), 0);
  EXPECT_EQ(map[0], 42);
  // The cast is needed because T cannot be deduced from a bare nullptr.
  EXPECT_EQ(QmKernelTools::ClusterPoints(1, static_cast<const T*>(nullptr), T(1), &count, representatives, map), 20);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(QmKernelTools::ClusterPoints(1, one, T(1), nullptr, representatives, map), 20);
}

TYPED_TEST(ClusterPointsTest, NotANumberIsAClusterOfItsOwn) {
  using T = TypeParam;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  // Points 0 and 2 are 0.1 apart in z and share a cluster; the three holding a NaN stay alone,
  // which makes four different numbers for five points.
  const Clusters<T> r = Cluster(std::vector<T>{0, 0, 0, nan, 0, 0, 0, 0, 0.1f, 0, nan, 0, nan, nan, nan}, T(1));
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.map.size(), 5u);
  EXPECT_EQ(r.map[0], r.map[2]);
  std::vector<int> sorted = r.map;
  // std::unique drops only neighbouring repeats, so the copy is sorted before the numbers are
  // counted.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()) - sorted.begin(), 4);
  // The tolerance itself not a number: every point alone.
  EXPECT_EQ(Cluster(std::vector<T>{0, 0, 0, 0, 0, 0}, nan).count, 2u);
}

// Points within the tolerance of each other may fall into different
// windows, so a brute-force check holds what the windows promise: every
// point lies within the tolerance of its representative on x and y and
// above it by at most the tolerance on z, the representative is one of the
// cluster's own points, equal points share their cluster, and the map and
// the count agree. On sets of clusters far apart and smaller than half the
// tolerance, two points share a cluster exactly when they are within the
// tolerance, and the representative is the cluster's lowest point in z.
template <class T>
void CheckAgainstBruteForce(const std::vector<T>& points, T tolerance, bool separated) {
  const Clusters<T> r = Cluster(points, tolerance);
  ASSERT_EQ(r.status, 0);
  const size_t n = points.size() / 3;
  ASSERT_EQ(r.map.size(), n);
  ASSERT_EQ(r.representatives.size(), 3 * size_t{r.count});
  std::vector<int> members(r.count, 0);
  std::vector<bool> representativeFound(r.count, false);
  for (size_t i = 0; i < n; ++i) {
    const int c = r.map[i];
    ASSERT_GE(c, 0);
    ASSERT_LT(c, static_cast<int>(r.count));
    ++members[c];
    const T* p = &points[3 * i];
    const T* q = &r.representatives[3 * size_t(c)];
    EXPECT_LE(std::fabs(p[0] - q[0]), tolerance);
    EXPECT_LE(std::fabs(p[1] - q[1]), tolerance);
    EXPECT_GE(p[2] - q[2], T(0));
    EXPECT_LE(p[2] - q[2], tolerance);
    if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) representativeFound[c] = true;
  }
  for (unsigned c = 0; c < r.count; ++c) {
    EXPECT_GT(members[c], 0);
    EXPECT_TRUE(representativeFound[c]);
  }
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      const T* a = &points[3 * i];
      const T* b = &points[3 * j];
      // The largest difference along one axis, not the Euclidean distance: the windows are boxes,
      // so (1, 1, 1) is 1 away from the origin.
      const T d = std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])});
      if (d == T(0)) {
        EXPECT_EQ(r.map[i], r.map[j]);
      }
      // Stricter than the check against the representative: members 0.8 of the tolerance to either
      // side of it in x would pass there, yet lie 1.6 apart and fail here.
      if (r.map[i] == r.map[j]) {
        EXPECT_LE(d, tolerance);
      }
      if (separated) {
        EXPECT_EQ(r.map[i] == r.map[j], d <= tolerance) << i << " " << j;
      }
    }
  if (separated) {
    for (size_t i = 0; i < n; ++i) EXPECT_GE(points[3 * i + 2], r.representatives[3 * size_t(r.map[i]) + 2]);
  }
}

TYPED_TEST(ClusterPointsTest, RandomAndClusteredSetsAgreeWithBruteForce) {
  using T = TypeParam;
  // The fixed seed makes a failing set come back on the next run.
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  {
    SCOPED_TRACE("uniform, with repeated points");
    std::vector<T> points;
    for (int i = 0; i < 1500; ++i)
      for (int k = 0; k < 3; ++k) points.push_back(static_cast<T>(unit(random)));
    for (int i = 0; i < 200; ++i) {
      const size_t from = 3 * (random() % 1500);
      // The braces copy the three values before the insertion starts, so a reallocation cannot
      // spoil them.
      points.insert(points.end(), {points[from], points[from + 1], points[from + 2]});
    }
    CheckAgainstBruteForce(points, T(0.05), false);
  }
  {
    SCOPED_TRACE("uniform on a coarse grid: many equal coordinates");
    std::vector<T> points;
    // Coordinates are 0 to 1.75 in steps of 0.25, exact in both types. Grid neighbours are thus
    // exactly the tolerance apart, and 1500 points on 512 positions must repeat.
    for (int i = 0; i < 1500; ++i)
      for (int k = 0; k < 3; ++k) points.push_back(static_cast<T>(random() % 8) / 4);
    CheckAgainstBruteForce(points, T(0.25), false);
  }
  {
    SCOPED_TRACE("clusters far apart");
    const T tolerance = 0.01f;
    std::vector<T> points;
    for (int c = 0; c < 300; ++c) {
      // Different centres are at least 1 apart on some axis. The offsets below stay within 0.2 of
      // the tolerance, so points of one centre differ by at most about 0.004, under half of 0.01.
      // A centre drawn twice just gives a larger cluster.
      const double centre[3] = {static_cast<double>(random() % 20), static_cast<double>(random() % 20),
                                static_cast<double>(random() % 20) + 0.5};
      const int size = 1 + static_cast<int>(random() % 6);
      for (int i = 0; i < size; ++i)
        for (int k = 0; k < 3; ++k)
          points.push_back(static_cast<T>(centre[k] + (unit(random) - 0.5) * 0.4 * tolerance));
    }
    CheckAgainstBruteForce(points, tolerance, true);
  }
}

TEST(ClusterPoints, MapRenumbersAMeshOntoItsMergedPositions) {
  // Two triangles of a square, given with their corners repeated and
  // slightly off: four positions, the corners renumbered onto them.
  const std::vector<float> corners = {0, 0, 0, 1, 0, 0, 1, 1, 0, 1e-7f, 0, 0, 1, 1, 1e-7f, 0, 1, 0};
  const Clusters<float> r = Cluster(corners, 1e-5f);
  EXPECT_EQ(r.count, 4u);
  // Corner 3 folds onto 0 and corner 4 onto 2, so the two triangles now share their diagonal by
  // index. The offsets of 1e-7 are a hundredth of the tolerance.
  EXPECT_EQ(r.map[0], r.map[3]);
  EXPECT_EQ(r.map[2], r.map[4]);
  EXPECT_NE(r.map[1], r.map[5]);
}

}  // namespace

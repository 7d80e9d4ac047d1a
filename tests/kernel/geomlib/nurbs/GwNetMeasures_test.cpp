// Control-net measures: boxes and slabs that hold the net, chord deviation
// and turning of net lines, and the nearest and farthest control points.
#include "geomlib/nurbs/GwNetMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "geomlib/nurbs/GwRecords.h"

namespace {

// A non-rational net given row by row.
struct Net {
  std::vector<GwPoint> points;
  std::vector<GwPoint*> rows;
  GwPointMatrix matrix{};
  GwSurface surface{};
  Net(uint32_t rowCount, uint32_t columns, const std::vector<std::array<double, 3>>& xyz) {
    for (const auto& P : xyz) points.push_back({P[0], P[1], P[2], kGwNonRationalW});
    for (uint32_t i = 0; i < rowCount; ++i) rows.push_back(points.data() + i * columns);
    matrix = {rowCount - 1, columns - 1, rows.data()};
    surface = {&matrix, 1, 1, nullptr, nullptr};
  }
};

struct Measures {
  double du = -1, dv = -1, au = -1, av = -1;
};

Measures Patch(const Net& net) {
  Measures m;
  EXPECT_EQ(GwMeasurePatchFlatness(nullptr, nullptr, nullptr, &net.surface, &m.du, &m.dv, &m.au, &m.av), kGxSuccess);
  return m;
}

}  // namespace

TEST(GwNetMeasures, FlatBentAndTransposedNets) {
  // 3 x 3 plane: nothing bends.
  std::vector<std::array<double, 3>> plane;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) plane.push_back({double(j), double(i), 0});
  const Net flat(3, 3, plane);
  const Measures m = Patch(flat);
  EXPECT_EQ(m.du, 0.0);
  EXPECT_EQ(m.dv, 0.0);
  EXPECT_EQ(m.au, 0.0);
  EXPECT_EQ(m.av, 0.0);
  // Rows turning by 90 degrees at their middle point; columns straight.
  const Net bent(2, 3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}});
  Measures b = Patch(bent);
  EXPECT_NEAR(b.av, 90.0, 1e-12);
  EXPECT_NEAR(b.dv, std::sqrt(0.5), 1e-15);
  EXPECT_EQ(b.au, 0.0);
  EXPECT_EQ(b.du, 0.0);
  // The transposed net swaps the u and v measures.
  const Net transposed(3, 2, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}});
  const Measures t = Patch(transposed);
  EXPECT_EQ(t.au, b.av);
  EXPECT_EQ(t.du, b.dv);
  EXPECT_EQ(t.av, b.au);
  // The same through the sub-net measure, with its box, slab and corners.
  double box[6], c00[3], c10[3], c01[3], c11[3];
  GxParallelepiped slab;
  Measures s;
  ASSERT_EQ(GwMeasureSubNet(&bent.surface, 0, 0, 1, 2, box, &slab, c00, c10, c01, c11, &s.du, &s.dv, &s.au, &s.av),
            kGxSuccess);
  EXPECT_NEAR(s.av, 90.0, 1e-12);
  EXPECT_NEAR(s.dv, std::sqrt(0.5), 1e-15);
  EXPECT_EQ(box[0], 0.0);
  EXPECT_EQ(box[4], 1.0);
  EXPECT_EQ(c11[2], 1.0);
  EXPECT_EQ(c01[1], 1.0);
  for (const GwPoint& P : bent.points) EXPECT_LE(slab.DistanceToPoint({P.x, P.y, P.z}), 1e-15);
  EXPECT_EQ(GwMeasureSubNet(&bent.surface, 1, 0, 1, 2, box, nullptr, c00, c10, c01, c11, nullptr, nullptr, nullptr,
                            nullptr),
            kGxBadArgument);
  EXPECT_EQ(GwMeasureSubNet(&bent.surface, 0, 0, 2, 2, box, nullptr, c00, c10, c01, c11, nullptr, nullptr, nullptr,
                            nullptr),
            kGxBadArgument);
}

TEST(GwNetMeasures, APoleRowAddsNoDeviationButStaysInTheBox) {
  // Row 0 collapses to the point (0, 0, 5), which no other row comes near.
  const Net cone(2, 3, {{0, 0, 5}, {0, 0, 5}, {0, 0, 5}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  double box[6], c[4][3];
  GxParallelepiped slab;
  Measures s;
  ASSERT_EQ(GwMeasureSubNet(&cone.surface, 0, 0, 1, 2, box, &slab, c[0], c[1], c[2], c[3], &s.du, &s.dv, &s.au, &s.av),
            kGxSuccess);
  EXPECT_EQ(box[5], 5.0);
  EXPECT_LE(slab.DistanceToPoint({0, 0, 5}), 1e-15);
  EXPECT_NEAR(s.dv, 1.0, 1e-15);  // only the second row counts
  const Measures p = Patch(cone);
  EXPECT_NEAR(p.dv, 1.0, 1e-15);
}

TEST(GwNetMeasures, SamplesOfTheSurfaceCompleteThePatchMeasure) {
  const Net flat(2, 2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  // A surface that bulges where its flat patch net does not.
  const auto bulge = [](const void*, double u, double v, GxVector3d* point) -> GxStatus {
    *point = {v, u, u * (1 - u) * v * (1 - v)};
    return kGxSuccess;
  };
  const GxExtent2d extent(0, 0, 1, 1);
  Measures m;
  ASSERT_EQ(GwMeasurePatchFlatness(bulge, nullptr, &extent, &flat.surface, &m.du, &m.dv, &m.au, &m.av), kGxSuccess);
  EXPECT_NEAR(m.dv, 0.25 * 0.25, 1e-15);  // the iso line u = 0.5 at v = 0.5
  EXPECT_GT(m.av, 0.0);
  EXPECT_EQ(GwMeasurePatchFlatness(bulge, nullptr, nullptr, &flat.surface, &m.du, &m.dv, &m.au, &m.av), kGxOutOfMemory);
  const auto failing = [](const void*, double, double, GxVector3d*) -> GxStatus { return kGxNotAvailable; };
  EXPECT_EQ(GwMeasurePatchFlatness(failing, nullptr, &extent, &flat.surface, &m.du, &m.dv, &m.au, &m.av), kGxNotAvailable);
}

TEST(GwNetMeasures, NearestAndFarthestControlPoints) {
  // Squared distances 3, 1, 2, 1, 5 from the origin in net order.
  const double s3 = std::sqrt(3.0), s2 = std::sqrt(2.0), s5 = std::sqrt(5.0);
  const Net net(1, 5, {{s3, 0, 0}, {0, 1, 0}, {0, 0, s2}, {-1, 0, 0}, {0, s5, 0}});
  const double origin[3] = {0, 0, 0};
  double nearest[2], farthest[2];
  uint32_t nearestIndex[2][2], farthestIndex[2][2], nearestCount = 0, farthestCount = 0;
  ASSERT_EQ(GwFindNearestAndFarthestNetPoints(&net.surface, origin, 2, nearest, nearestIndex, farthest, farthestIndex,
                                              &nearestCount, &farthestCount),
            kGxSuccess);
  ASSERT_EQ(nearestCount, 2u);
  ASSERT_EQ(farthestCount, 2u);
  EXPECT_NEAR(nearest[0], 1.0, 1e-15);
  EXPECT_NEAR(nearest[1], 1.0, 1e-15);
  EXPECT_EQ(nearestIndex[0][1], 1u);  // ties keep net order
  EXPECT_EQ(nearestIndex[1][1], 3u);
  EXPECT_NEAR(farthest[0], 5.0, 1e-15);
  EXPECT_NEAR(farthest[1], 3.0, 1e-15);
  EXPECT_EQ(farthestIndex[1][1], 0u);
  // More room than points: every point, sorted.
  double all[8], allFar[8];
  uint32_t allIndex[8][2], allFarIndex[8][2];
  ASSERT_EQ(GwFindNearestAndFarthestNetPoints(&net.surface, origin, 8, all, allIndex, allFar, allFarIndex, &nearestCount,
                                              &farthestCount),
            kGxSuccess);
  EXPECT_EQ(nearestCount, 5u);
  for (int i = 1; i < 5; ++i) EXPECT_LE(all[i - 1], all[i]);
  for (int i = 1; i < 5; ++i) EXPECT_GE(allFar[i - 1], allFar[i]);
}

// The turning without arc cosines: where its bound shows every line within
// the limit nothing is measured and the measure's own angles are within it
// indeed; elsewhere the angles are the measure's to the bit. Nets of all
// turns: random bicubic, nearly straight (turns far below any limit), a
// pole row, a line doubling back, and a net too large for the room.
TEST(GwNetMeasures, TurningIsTheFlatnessMeasuresOrProvenWithinTheLimit) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-1.0, 1.0);
  std::vector<std::pair<uint32_t, std::vector<std::array<double, 3>>>> nets;
  for (const double scale : {1.0, 0.3, 0.05, 1e-4, 0.0})
    for (int k = 0; k < 8; ++k) {
      std::vector<std::array<double, 3>> xyz;
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
          xyz.push_back({i + scale * jitter(random), j + scale * jitter(random), scale * jitter(random)});
      nets.push_back({4, xyz});
    }
  std::vector<std::array<double, 3>> pole;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) pole.push_back(i == 0 ? std::array<double, 3>{0, 0, 1} : std::array{double(i), double(j), 0.0});
  nets.push_back({3, pole});
  nets.push_back({2, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 1, 0}}});
  uint32_t within = 0, measured = 0;
  for (std::size_t n = 0; n < nets.size(); ++n) {
    const uint32_t rows = nets[n].first;
    const Net net(rows, static_cast<uint32_t>(nets[n].second.size() / rows), nets[n].second);
    const Measures m = Patch(net);
    // Limits at, just above and just below the measured turning, and loose.
    for (const double limit : {std::max(m.au, m.av), std::max(m.au, m.av) * (1 + 1e-6), std::max(m.au, m.av) * 0.999,
                               20.0}) {
      double au = -1, av = -1;
      bool proven = false;
      ASSERT_TRUE(GwMeasurePatchTurning(&net.surface, limit, &au, &av, &proven)) << n;
      if (proven) {
        ++within;
        EXPECT_EQ(au, 0.0) << n;
        EXPECT_EQ(av, 0.0) << n;
        EXPECT_LE(m.au, limit) << n << " at " << limit;
        EXPECT_LE(m.av, limit) << n << " at " << limit;
      } else {
        ++measured;
        EXPECT_EQ(au, m.au) << n << " at " << limit;
        EXPECT_EQ(av, m.av) << n << " at " << limit;
      }
    }
  }
  // Both ways are taken: small turns are bounded tightly.
  EXPECT_GT(within, 40u);
  EXPECT_GT(measured, 40u);
  std::vector<std::array<double, 3>> large;
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) large.push_back({double(i), double(j), 0.0});
  const Net big(9, 9, large);
  double au = 0, av = 0;
  bool proven = true;
  EXPECT_FALSE(GwMeasurePatchTurning(&big.surface, 20.0, &au, &av, &proven));
  EXPECT_FALSE(proven);
}

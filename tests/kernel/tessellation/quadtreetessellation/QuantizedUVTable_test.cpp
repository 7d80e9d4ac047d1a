// The UV table of a face's pool answers as a map of quantised UVs would
// through every sequence of entries and removals, however crowded its
// slots, and the pool built on it finds its points again after taking
// some back; the pool's singular test takes the partials only of points
// evaluated at their UV.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <utility>

#include "qmkgeom/QmgSphere.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"
#include "tessellation/quadtreetessellation/QuantizedUVTable.h"

namespace {

using kernel::tessellation::quadtreetessellation::EvaluatedSurfacePoint;
using kernel::tessellation::quadtreetessellation::PoolOfEvaluatedSurfacePoint;
using kernel::tessellation::quadtreetessellation::QuantizedUVTable;

TEST(QuantizedUVTable, AnswersAsAMapOfQuantisedUVsThroughEntriesAndRemovals) {
  constexpr double kQuantum = 1e-3;
  using Cell = std::pair<uint64_t, uint64_t>;
  const auto cellOf = [](const QmgVector2d& uv) {
    return Cell{QuantizedUVTable::Quantize(uv.m_dX, 1.0 / kQuantum),
                QuantizedUVTable::Quantize(uv.m_dY, 1.0 / kQuantum)};
  };
  // Few cells (a crowded table whose removals move long runs back) and
  // many (growth), the UVs jittered within their cells.
  for (const int cells : {12, 3000}) {
    SCOPED_TRACE(cells);
    QuantizedUVTable table(kQuantum);
    std::map<Cell, uint32_t> reference;
    std::mt19937 random(static_cast<unsigned>(cells));
    std::uniform_int_distribution<int> pick(0, cells - 1), action(0, 2);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    for (uint32_t step = 0; step < 20000; ++step) {
      const int k = pick(random);
      const QmgVector2d uv(((k % 97) + jitter(random)) * kQuantum, ((k / 97) + jitter(random)) * kQuantum - 1.0);
      const Cell cell = cellOf(uv);
      const auto known = reference.find(cell);
      const uint32_t found = table.Find(uv);
      ASSERT_EQ(found, known == reference.end() ? QuantizedUVTable::kNone : known->second) << step;
      switch (action(random)) {
        case 0:
          if (known == reference.end()) {
            table.Insert(uv, step);
            reference.emplace(cell, step);
          }
          break;
        case 1:
          // Another value than the entry's takes nothing out.
          if (known != reference.end()) table.Erase(uv, known->second + 1);
          break;
        default:
          if (known != reference.end()) {
            table.Erase(uv, known->second);
            reference.erase(known);
          }
          break;
      }
    }
    for (const auto& [cell, value] : reference) {
      const QmgVector2d uv(static_cast<double>(static_cast<int64_t>(cell.first)) * kQuantum,
                           static_cast<double>(static_cast<int64_t>(cell.second)) * kQuantum);
      EXPECT_EQ(table.Find(uv), value);
    }
  }
  // Values beyond the range of the grid and NaN fall into cells of their own.
  QuantizedUVTable table(kQuantum);
  table.Insert(QmgVector2d(1e300, 0.0), 1);
  table.Insert(QmgVector2d(std::nan(""), 0.0), 2);
  EXPECT_EQ(table.Find(QmgVector2d(2e300, 0.0)), 1u);
  EXPECT_EQ(table.Find(QmgVector2d(std::nan(""), 0.0)), 2u);
  EXPECT_EQ(table.Find(QmgVector2d(-1e300, 0.0)), QuantizedUVTable::kNone);
}

TEST(QuantizedUVTable, ThePoolFindsItsPointsAgainAfterTakingSomeBack) {
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  PoolOfEvaluatedSurfacePoint pool;
  ASSERT_EQ(pool.SetTolerance(1e-6), 0);
  const auto uvOf = [](uint32_t i) { return QmgVector2d(1.0 + 0.37 * (i % 50), -80.0 + 3.1 * (i / 50)); };
  for (uint32_t i = 0; i < 2000; ++i) {
    uint32_t index = 0;
    ASSERT_EQ(pool.AddPoint(uvOf(i), *sphere, index, 1e-6), 0);
    ASSERT_EQ(index, i);
  }
  ASSERT_EQ(pool.DiscardFrom(700), 0);
  ASSERT_EQ(pool.Size(), 700u);
  for (uint32_t i = 0; i < 2000; ++i) {
    const size_t evaluations = pool.Evaluations();
    uint32_t index = 0;
    ASSERT_EQ(pool.AddPoint(uvOf(i), *sphere, index, 1e-6), 0);
    EXPECT_EQ(index, i) << i;
    // The points kept are found, those taken back evaluated anew.
    EXPECT_EQ(pool.Evaluations(), evaluations + (i < 700 ? 0 : 1)) << i;
  }
}

TEST(QuantizedUVTable, ThePoolsSingularTestTakesOnlyPartialsEvaluatedAtTheUV) {
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  PoolOfEvaluatedSurfacePoint pool;
  ASSERT_EQ(pool.SetTolerance(1e-6), 0);
  // A loop's point: its record holds a point and a normal, no partials.
  EvaluatedSurfacePoint given;
  given.uv = QmgVector2d(30.0, 10.0);
  ASSERT_EQ(sphere->Evaluate(given.uv, &given.point), 0u);
  given.normal = given.point;
  struct Case {
    const char* name;
    QmgVector2d uv;
    int made;  // 0 AddPoint, 1 AddEvaluatedPoint with partials, 2 without
    bool singular;
  };
  const Case cases[] = {
      {"evaluated at the pole", {40.0, 90.0}, 0, true},
      {"evaluated at the other pole", {40.0, -90.0}, 0, true},
      {"evaluated beside the pole", {40.0, 89.0}, 0, false},
      {"given with partials at the pole", {120.0, 90.0}, 1, true},
      {"given with partials off the pole", {120.0, 20.0}, 1, false},
      {"given without partials off the pole", {30.0, 10.0}, 2, false},
      {"given without partials at the pole", {200.0, -90.0}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t index = 0;
    if (c.made == 0) {
      ASSERT_EQ(pool.AddPoint(c.uv, *sphere, index, 1e-6), 0);
    } else {
      EvaluatedSurfacePoint record;
      if (c.made == 1) {
        ASSERT_EQ(kernel::tessellation::quadtreetessellation::EvaluateSurfacePoint(*sphere, c.uv, 1e-6, record), 0);
      } else {
        record = given;
        record.uv = c.uv;
      }
      ASSERT_EQ(pool.AddEvaluatedPoint(record, index, c.made == 1), 0);
    }
    EXPECT_EQ(pool.IsSingular(index, *sphere), c.singular);
    EXPECT_EQ(pool.IsSingular(index, *sphere), sphere->IsSingularAt(c.uv, 1e-9));
  }
}

}  // namespace

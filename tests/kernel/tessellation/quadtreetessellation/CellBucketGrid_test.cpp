// The bucket grid hands back every listed box that meets a query, each
// once, and never a box with a coordinate that is not finite, wherever the
// query lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "tessellation/quadtreetessellation/CellBucketGrid.h"

namespace {

using kernel::tessellation::quadtreetessellation::CellBucketGrid;

TEST(CellBucketGrid, FindsTheFiniteBoxesOnly) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // A 6 x 4 grid of unit cells over [0, 6] x [0, 4], with boxes that are
  // not finite among them (first, in the middle, last).
  std::vector<QmgDomain> boxes = {QmgDomain(kNaN, 0.0, 1.0, 1.0)};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 6; ++i) {
      boxes.emplace_back(i, j, i + 1.0, j + 1.0);
      if (i == 2 && j == 1) boxes.emplace_back(0.0, -kInf, 1.0, 1.0);
    }
  boxes.emplace_back(0.0, 0.0, kInf, kNaN);
  std::set<uint32_t> notFinite;
  for (uint32_t k = 0; k < boxes.size(); ++k)
    if (!std::isfinite(boxes[k].m_min.m_dX) || !std::isfinite(boxes[k].m_min.m_dY) ||
        !std::isfinite(boxes[k].m_max.m_dX) || !std::isfinite(boxes[k].m_max.m_dY))
      notFinite.insert(k);
  ASSERT_EQ(notFinite.size(), 3u);
  CellBucketGrid grid(boxes);

  const struct {
    QmgDomain query;
    size_t found;  // boxes meeting it
  } queries[] = {
      {QmgDomain(-1.0, -1.0, 7.0, 5.0), 24},  // everything
      {QmgDomain(0.2, 0.2, 0.4, 0.4), 1},     // inside the first cell
      {QmgDomain(0.5, 0.5, 1.5, 1.5), 4},     // across a corner
      {QmgDomain(5.5, 3.5, 9.0, 9.0), 1},     // the last cell, reaching out
      {QmgDomain(10.0, 10.0, 11.0, 11.0), 0}, // beyond the grid
  };
  std::vector<uint32_t> out;
  for (const auto& q : queries) {
    grid.Query(q.query, 0.0, out);
    std::set<uint32_t> meeting;
    for (const uint32_t k : out) {
      EXPECT_EQ(notFinite.count(k), 0u) << "box " << k;
      const QmgDomain& b = boxes[k];
      if (b.m_max.m_dX >= q.query.m_min.m_dX && b.m_min.m_dX <= q.query.m_max.m_dX &&
          b.m_max.m_dY >= q.query.m_min.m_dY && b.m_min.m_dY <= q.query.m_max.m_dY)
        meeting.insert(k);
    }
    EXPECT_EQ(std::set<uint32_t>(out.begin(), out.end()).size(), out.size()) << "a box handed back twice";
    EXPECT_EQ(meeting.size(), q.found);
  }
  // Along a segment across the grid's lower left cell to beyond it.
  grid.QuerySegment(QmgVector2d(-1.0, -1.0), QmgVector2d(0.5, 0.5), 0.0, out);
  for (const uint32_t k : out) EXPECT_EQ(notFinite.count(k), 0u) << "box " << k;
  EXPECT_NE(std::find(out.begin(), out.end(), 1u), out.end());
}

}  // namespace

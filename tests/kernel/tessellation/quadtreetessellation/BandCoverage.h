#pragma once
// The check of a band's triangles against the loops they fill: every
// triangle counter-clockwise in the parameters, every side of the loops
// used once the way it runs and never against it, every other edge twice,
// once each way.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "tessellation/quadtreetessellation/FaceTessellator.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"

namespace bandtest {

using kernel::tessellation::quadtreetessellation::FaceTriangles;
using kernel::tessellation::quadtreetessellation::PoolOfEvaluatedSurfacePoint;

// The triangles' area in the parameters, after the checks.
inline double ExpectSidesCoveredOnce(const FaceTriangles& triangles, const PoolOfEvaluatedSurfacePoint& pool,
                                     const std::vector<std::vector<uint32_t>>& sides) {
  std::map<std::pair<uint32_t, uint32_t>, int> directed;
  double area = 0.0;
  for (const auto& t : triangles) {
    const auto& p = t.GetPointIndices();
    const QmgVector2d &a = pool[p[0]].uv, &b = pool[p[1]].uv, &d = pool[p[2]].uv;
    const double twice = (b.m_dX - a.m_dX) * (d.m_dY - a.m_dY) - (b.m_dY - a.m_dY) * (d.m_dX - a.m_dX);
    EXPECT_GT(twice, 0.0);
    area += 0.5 * twice;
    for (int k = 0; k < 3; ++k) ++directed[{p[k], p[(k + 1) % 3]}];
  }
  const auto uses = [&](uint32_t a, uint32_t b) {
    const auto it = directed.find(std::pair(a, b));
    return it == directed.end() ? 0 : it->second;
  };
  for (const std::vector<uint32_t>& loop : sides)
    for (size_t k = 0; k + 1 < loop.size(); ++k) {
      EXPECT_EQ(uses(loop[k], loop[k + 1]), 1);
      EXPECT_EQ(uses(loop[k + 1], loop[k]), 0);
      directed.erase(std::pair(loop[k], loop[k + 1]));
    }
  for (const auto& [edge, count] : directed) {
    EXPECT_EQ(count, 1);
    EXPECT_EQ(uses(edge.second, edge.first), 1);
  }
  return area;
}

}  // namespace bandtest

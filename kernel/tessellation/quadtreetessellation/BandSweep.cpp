#include "tessellation/quadtreetessellation/BandSweep.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "tessellation/quadtreetessellation/RefinementTriangleShape.h"

namespace kernel::tessellation::quadtreetessellation {

using QmKernel::Tessellation::TriangleIndices;

namespace {

using refinement::TwiceArea;

// Twice the signed area of a closed loop in the parameters.
double TwiceLoopArea(const std::vector<uint32_t>& loop, const PoolOfEvaluatedSurfacePoint& pool) {
  double twice = 0.0;
  for (size_t k = 0; k + 1 < loop.size(); ++k) {
    const QmgVector2d &p = pool[loop[k]].uv, &q = pool[loop[k + 1]].uv;
    twice += p.m_dX * q.m_dY - q.m_dX * p.m_dY;
  }
  return twice;
}

// The lengths in space walked along a closed loop of n points from its
// point `from`: lengths[k] up to the point k steps on, lengths[n] the whole.
std::vector<double> Walked(const std::vector<uint32_t>& loop, size_t from, const PoolOfEvaluatedSurfacePoint& pool) {
  const size_t n = loop.size() - 1;
  std::vector<double> lengths(n + 1, 0.0);
  for (size_t k = 0; k < n; ++k)
    lengths[k + 1] =
        lengths[k] + std::sqrt((pool[loop[(from + k + 1) % n]].point - pool[loop[(from + k) % n]].point).SquaredLength());
  return lengths;
}

// The sweep between the face's loop `outer` (the face on its left) and the
// cells' loop `inner` (the cells on its left, so the band on its right).
bool Sweep(const std::vector<uint32_t>& outer, const std::vector<uint32_t>& inner,
           const PoolOfEvaluatedSurfacePoint& pool, FaceTriangles& made) {
  const size_t n = outer.size() - 1, m = inner.size() - 1;
  double low[2] = {pool[outer[0]].uv.m_dX, pool[outer[0]].uv.m_dY}, high[2] = {low[0], low[1]};
  for (const std::vector<uint32_t>* loop : {&outer, &inner})
    for (const uint32_t p : *loop) {
      const QmgVector2d& uv = pool[p].uv;
      low[0] = std::min(low[0], uv.m_dX), high[0] = std::max(high[0], uv.m_dX);
      low[1] = std::min(low[1], uv.m_dY), high[1] = std::max(high[1], uv.m_dY);
    }
  // A triangle with less area than this share of the pair's box has none.
  const double smallest = 1e-12 * (high[0] - low[0]) * (high[1] - low[1]);
  if (!(smallest > 0.0)) return false;
  // Both fronts start from the inner point nearest the outer loop's first.
  size_t start = 0;
  double nearest = std::numeric_limits<double>::infinity();
  for (size_t k = 0; k < m; ++k)
    if (const double d = (pool[inner[k]].point - pool[outer[0]].point).SquaredLength(); d < nearest)
      nearest = d, start = k;
  const std::vector<double> walkedOuter = Walked(outer, 0, pool), walkedInner = Walked(inner, start, pool);
  if (!(walkedOuter[n] > 0.0) || !(walkedInner[m] > 0.0)) return false;
  const auto a = [&](size_t i) { return outer[i % n]; };
  const auto b = [&](size_t j) { return inner[(start + j) % m]; };
  const auto turnsLeft = [&](uint32_t p, uint32_t q, uint32_t r) {
    return TwiceArea(pool[p].uv, pool[q].uv, pool[r].uv) > smallest;
  };
  const auto distance = [&](uint32_t p, uint32_t q) { return (pool[q].point - pool[p].point).SquaredLength(); };
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    const bool outerTurns = i < n && turnsLeft(a(i), a(i + 1), b(j));
    const bool innerTurns = j < m && turnsLeft(a(i), b(j + 1), b(j));
    if (!outerTurns && !innerTurns) return false;
    bool stepOuter = outerTurns;
    if (outerTurns && innerTurns) {
      const double x = walkedOuter[i + 1] / walkedOuter[n], y = walkedInner[j + 1] / walkedInner[m];
      stepOuter = x != y ? x < y : distance(a(i + 1), b(j)) <= distance(a(i), b(j + 1));
    }
    TriangleIndices t = stepOuter ? TriangleIndices(0, TriangleIndices::kNone, a(i), a(i + 1), b(j))
                                  : TriangleIndices(0, TriangleIndices::kNone, a(i), b(j + 1), b(j));
    const auto& p = t.GetPointIndices();
    t.SetNormalIndices(p[0], p[1], p[2]);
    made.push_back(t);
    (stepOuter ? i : j) += 1;
  }
  return true;
}

}  // namespace

bool TriangulateBandAsSweep(const std::vector<std::vector<uint32_t>>& loops,
                            const std::vector<std::vector<uint32_t>>& cells, double cellsTwiceArea,
                            const PoolOfEvaluatedSurfacePoint& pool, FaceTriangles& out) {
  const size_t count = loops.size();
  // A ring without inner cells: the sweep runs between its two loops, the
  // hole's taken against its sense (the face on its right).
  const bool ring = count == 2 && cells.empty() && cellsTwiceArea == 0.0;
  if (count == 0 || count > kMaxSweptLoops || (cells.size() != count && !ring)) return false;
  // Closed loops of points of the pool, every point once over them all.
  std::vector<uint32_t> points;
  for (const std::vector<std::vector<uint32_t>>* set : {&loops, &cells})
    for (const std::vector<uint32_t>& loop : *set) {
      if (loop.size() < 4 || loop.front() != loop.back()) return false;
      for (size_t k = 0; k + 1 < loop.size(); ++k) {
        if (loop[k] >= pool.Size()) return false;
        points.push_back(loop[k]);
      }
    }
  std::sort(points.begin(), points.end());
  if (std::adjacent_find(points.begin(), points.end()) != points.end()) return false;
  for (size_t l = 0; l < count; ++l)
    if (const double twice = TwiceLoopArea(loops[l], pool); l == 0 ? !(twice > 0.0) : !(twice < 0.0)) return false;
  FaceTriangles made;
  if (ring) {
    const std::vector<uint32_t> inner(loops[1].rbegin(), loops[1].rend());
    if (!Sweep(loops[0], inner, pool, made)) return false;
    out.insert(out.end(), made.begin(), made.end());
    return true;
  }
  // The senses of the cells' loops: the one choice whose areas add up to
  // the cells'.
  std::vector<double> twice(count);
  double whole = 0.0;
  for (size_t r = 0; r < count; ++r) twice[r] = TwiceLoopArea(cells[r], pool), whole += std::fabs(twice[r]);
  const double tolerance = 1e-9 * std::max(whole, std::fabs(cellsTwiceArea));
  if (!(tolerance > 0.0) || !std::isfinite(tolerance)) return false;
  int matches = 0;
  unsigned senses = 0;  // bit r: the cells' loop r turns clockwise
  for (unsigned choice = 0; choice < (1u << count); ++choice) {
    double sum = 0.0;
    for (size_t r = 0; r < count; ++r) sum += (choice >> r & 1u) != 0 ? -std::fabs(twice[r]) : std::fabs(twice[r]);
    if (std::fabs(sum - cellsTwiceArea) <= tolerance) ++matches, senses = choice;
  }
  if (matches != 1) return false;
  // Each face loop with the cells' loop nearest its first point, one each.
  std::vector<int> partner(count, -1);
  std::vector<uint8_t> taken(count, 0);
  for (size_t l = 0; l < count; ++l) {
    const QmgVector3d& from = pool[loops[l][0]].point;
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t r = 0; r < count; ++r)
      for (size_t k = 0; k + 1 < cells[r].size(); ++k)
        if (const double d = (pool[cells[r][k]].point - from).SquaredLength(); d < nearest)
          nearest = d, partner[l] = static_cast<int>(r);
    if (partner[l] < 0 || taken[partner[l]] != 0) return false;
    taken[partner[l]] = 1;
  }
  for (size_t l = 0; l < count; ++l) {
    const size_t r = static_cast<size_t>(partner[l]);
    std::vector<uint32_t> inner = cells[r];
    const bool clockwise = (senses >> r & 1u) != 0;
    if (clockwise != (twice[r] < 0.0)) std::reverse(inner.begin(), inner.end());
    if (!Sweep(loops[l], inner, pool, made)) return false;
  }
  out.insert(out.end(), made.begin(), made.end());
  return true;
}

}  // namespace kernel::tessellation::quadtreetessellation

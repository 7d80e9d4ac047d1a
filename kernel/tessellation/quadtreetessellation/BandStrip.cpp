#include "tessellation/quadtreetessellation/BandStrip.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "tessellation/quadtreetessellation/RefinementTriangleShape.h"

namespace kernel::tessellation::quadtreetessellation {

using QmKernel::Tessellation::TriangleIndices;

namespace {

using refinement::TwiceArea;

// The squared length of a diagonal: in space, and no shorter than its step
// in the parameters by the loop's own scale along u and v (a least-squares
// fit of its sides' squared lengths in space to their squared steps), so
// that a diagonal across a seam, whose two ends are one point in space,
// still counts the period it spans.
struct DiagonalMeasure {
  double uu = 0.0, vv = 0.0;  // squared length in space per squared step

  void Fit(const std::vector<uint32_t>& loop, const PoolOfEvaluatedSurfacePoint& pool) {
    double a = 0.0, b = 0.0, c = 0.0, ru = 0.0, rv = 0.0;
    for (size_t k = 0; k + 1 < loop.size(); ++k) {
      const EvaluatedSurfacePoint& p = pool[loop[k]];
      const EvaluatedSurfacePoint& q = pool[loop[k + 1]];
      const double du = q.uv.m_dX - p.uv.m_dX, dv = q.uv.m_dY - p.uv.m_dY;
      const double x = du * du, y = dv * dv, l = (q.point - p.point).SquaredLength();
      a += x * x, b += x * y, c += y * y, ru += x * l, rv += y * l;
    }
    const double det = a * c - b * b;
    if (!(det > 1e-12 * a * c)) return;
    const double fu = (c * ru - b * rv) / det, fv = (a * rv - b * ru) / det;
    if (fu > 0.0 && fv > 0.0 && std::isfinite(fu) && std::isfinite(fv)) uu = fu, vv = fv;
  }
  double operator()(const PoolOfEvaluatedSurfacePoint& pool, uint32_t p, uint32_t q) const {
    const EvaluatedSurfacePoint& a = pool[p];
    const EvaluatedSurfacePoint& b = pool[q];
    const double du = b.uv.m_dX - a.uv.m_dX, dv = b.uv.m_dY - a.uv.m_dY;
    return std::max((b.point - a.point).SquaredLength(), uu * du * du + vv * dv * dv);
  }
};

// The strip from the loop's first vertex along the axis to its last, both
// taken with the other coordinate breaking ties (the lower first, the
// higher last: corners of a rectangle rather than points along its sides).
// Both chains must run on along the axis; the front behind along it steps
// first (the points of a side across the axis, a seam, go before the
// points beyond it), the shorter diagonal where the two stand level, and
// neither steps onto the last vertex while the other has points before it
// (they would be left to a fan from that vertex, flat along a seam).
bool Strip(const std::vector<uint32_t>& loop, const PoolOfEvaluatedSurfacePoint& pool, int axis, double smallest,
           const DiagonalMeasure& measure, FaceTriangles& made) {
  const size_t n = loop.size() - 1;
  const auto at = [&](uint32_t p) { return axis == 0 ? pool[p].uv.m_dX : pool[p].uv.m_dY; };
  const auto key = [&](size_t k) {
    const QmgVector2d& uv = pool[loop[k]].uv;
    return axis == 0 ? std::pair(uv.m_dX, uv.m_dY) : std::pair(uv.m_dY, uv.m_dX);
  };
  size_t first = 0, last = 0;
  for (size_t k = 1; k < n; ++k) {
    if (key(k) < key(first)) first = k;
    if (key(last) < key(k)) last = k;
  }
  if (first == last) return false;
  // The chains from the first vertex to the last: one along the loop, one
  // against it.
  std::vector<uint32_t> along, against;
  for (size_t k = first;; k = (k + 1) % n) {
    if (!along.empty() && at(loop[k]) < at(along.back())) return false;
    along.push_back(loop[k]);
    if (k == last) break;
  }
  for (size_t k = first;; k = (k + n - 1) % n) {
    if (!against.empty() && at(loop[k]) < at(against.back())) return false;
    against.push_back(loop[k]);
    if (k == last) break;
  }
  const auto turnsLeft = [&](uint32_t a, uint32_t b, uint32_t c) {
    return TwiceArea(pool[a].uv, pool[b].uv, pool[c].uv) > smallest;
  };
  const auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
    TriangleIndices t(0, TriangleIndices::kNone, a, b, c);
    t.SetNormalIndices(a, b, c);
    made.push_back(t);
  };
  if (!turnsLeft(along[0], along[1], against[1])) return false;
  add(along[0], along[1], against[1]);
  const size_t endAlong = along.size() - 1, endAgainst = against.size() - 1;
  size_t i = 1, j = 1;
  // The vertices left beyond the last diagonal (along[i], against[j]): the
  // strip ends where that diagonal is a side of the loop.
  while ((endAlong - i) + (endAgainst - j) + 1 >= 3) {
    // A front may step onto the last vertex unless the other stands on it.
    const bool mayAlong = i < endAlong && (i + 1 < endAlong || j < endAgainst);
    const bool mayAgainst = j < endAgainst && (j + 1 < endAgainst || i < endAlong);
    const uint32_t a = along[i], b = against[j];
    const bool alongTurns = mayAlong && turnsLeft(a, along[i + 1], b);
    const bool againstTurns = mayAgainst && turnsLeft(a, against[j + 1], b);
    if (!alongTurns && !againstTurns) return false;
    bool stepAlong = alongTurns;
    if (alongTurns && againstTurns) {
      const double x = at(along[i + 1]), y = at(against[j + 1]);
      if (i + 1 == endAlong && j + 1 < endAgainst)
        stepAlong = false;
      else if (j + 1 == endAgainst && i + 1 < endAlong)
        stepAlong = true;
      else
        stepAlong = x != y ? x < y : measure(pool, along[i + 1], b) <= measure(pool, a, against[j + 1]);
    }
    if (stepAlong) {
      add(a, along[i + 1], b);
      ++i;
    } else {
      add(a, against[j + 1], b);
      ++j;
    }
  }
  return made.size() == n - 2;
}

}  // namespace

bool TriangulateLoopAsStrip(const std::vector<uint32_t>& loop, const PoolOfEvaluatedSurfacePoint& pool,
                            FaceTriangles& out) {
  if (loop.size() < 4 || loop.front() != loop.back()) return false;
  std::vector<uint32_t> distinct(loop.begin(), loop.end() - 1);
  for (const uint32_t p : distinct)
    if (p >= pool.Size()) return false;
  std::sort(distinct.begin(), distinct.end());
  if (std::adjacent_find(distinct.begin(), distinct.end()) != distinct.end()) return false;
  double low[2] = {pool[loop[0]].uv.m_dX, pool[loop[0]].uv.m_dY}, high[2] = {low[0], low[1]};
  for (const uint32_t p : loop) {
    const QmgVector2d& uv = pool[p].uv;
    low[0] = std::min(low[0], uv.m_dX), high[0] = std::max(high[0], uv.m_dX);
    low[1] = std::min(low[1], uv.m_dY), high[1] = std::max(high[1], uv.m_dY);
  }
  // A triangle with less area than this share of the loop's box has none.
  const double smallest = 1e-12 * (high[0] - low[0]) * (high[1] - low[1]);
  if (!(smallest > 0.0)) return false;
  DiagonalMeasure measure;
  measure.Fit(loop, pool);
  if (!(measure.uu > 0.0)) return false;
  // Along the loop's longer extent in space.
  const int axis = measure.uu * (high[0] - low[0]) * (high[0] - low[0]) >=
                           measure.vv * (high[1] - low[1]) * (high[1] - low[1])
                       ? 0
                       : 1;
  FaceTriangles made;
  if (!Strip(loop, pool, axis, smallest, measure, made)) return false;
  out.insert(out.end(), made.begin(), made.end());
  return true;
}

}  // namespace kernel::tessellation::quadtreetessellation

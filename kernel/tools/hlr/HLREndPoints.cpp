#include "tools/hlr/HLREndPoints.h"

#include <algorithm>
#include <utility>

namespace QmKernelTools::HLR {

HLREndPoints::HLREndPoints(std::vector<End> ends) : m_aByX(std::move(ends)) {
  std::sort(m_aByX.begin(), m_aByX.end(), [](const End& a, const End& b) { return a.x < b.x; });
}

size_t HLREndPoints::FirstAtOrAfter(double x) const {
  return static_cast<size_t>(
      std::lower_bound(m_aByX.begin(), m_aByX.end(), x, [](const End& e, double v) { return e.x < v; }) -
      m_aByX.begin());
}

double HLREndPoints::ScanNearest(const float* p) const {
  const double x = p[0];
  double best = HUGE_VAL;
  const size_t mid = FirstAtOrAfter(x);
  for (size_t at = mid; at < m_aByX.size() && (m_aByX[at].x - x) * (m_aByX[at].x - x) < best && best >= kClose; ++at)
    best = std::min(best, SquaredDistanceTo(p, m_aByX[at]));
  for (size_t at = mid; at > 0 && best >= kClose;) {
    --at;
    if ((x - m_aByX[at].x) * (x - m_aByX[at].x) >= best) break;
    best = std::min(best, SquaredDistanceTo(p, m_aByX[at]));
  }
  return best;
}

// An end closer than the closeness lies within the closeness's root of the
// point in x and in y. When there are such ends the scan stops at the first
// it meets: the first in x order at or after the point's x, else the last
// before it. Otherwise no end is pruned wrongly by the scan, whose value is
// then the nearest end's; the grid finds it ring by ring around the point's
// cell, the ends past ring k lying more than k cells away in x or y.
double HLREndPoints::Nearest(const float* p) const {
  // A few searches are scanned: the grid pays for itself over many.
  if (m_aByX.size() < kGridFrom || m_uiSearches++ < kScannedSearches ||
      !(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])))
    return ScanNearest(p);
  if (!m_bGridTried) BuildGrid();
  if (!m_bGrid) return ScanNearest(p);
  const Grid& g = m_oGrid;
  const double x = p[0], y = p[1];
  auto forEachEndOf = [&](int32_t i, int32_t j, auto visit) {
    const size_t cell = g.CellOf(i, j);
    for (uint32_t n = g.start[cell]; n < g.start[cell + 1]; ++n) visit(g.ends[n]);
  };
  {
    // A little more than the root, for the rounding of the differences.
    const double reach = std::sqrt(kClose) * 1.001;
    size_t after = SIZE_MAX, before = SIZE_MAX;
    double afterValue = HUGE_VAL, beforeValue = HUGE_VAL;
    for (int32_t j = g.RowOf(y - reach); j <= g.RowOf(y + reach); ++j)
      for (int32_t i = g.ColumnOf(x - reach); i <= g.ColumnOf(x + reach); ++i)
        forEachEndOf(i, j, [&](uint32_t at) {
          const End& e = m_aByX[at];
          const double d = SquaredDistanceTo(p, e);
          if (!(d < kClose)) return;
          if (e.x >= x) {
            if (after == SIZE_MAX || at < after) after = at, afterValue = d;
          } else if (before == SIZE_MAX || at > before) {
            before = at, beforeValue = d;
          }
        });
    if (after != SIZE_MAX) return afterValue;
    if (before != SIZE_MAX) return beforeValue;
  }
  double best = HUGE_VAL;
  auto take = [&](uint32_t at) { best = std::min(best, SquaredDistanceTo(p, m_aByX[at])); };
  const int32_t ci = g.ColumnOf(x), cj = g.RowOf(y);
  const int32_t rings = std::max(std::max(ci, g.nx - 1 - ci), std::max(cj, g.ny - 1 - cj));
  for (int32_t k = 0; k <= rings; ++k) {
    for (int32_t j = std::max(cj - k, 0); j <= std::min(cj + k, g.ny - 1); ++j) {
      // Only the row's columns that hold ends; inside the ring only its
      // two side columns.
      const int32_t lo = std::max(ci - k, g.rowFirst[j]), hi = std::min(ci + k, g.rowLast[j]);
      if (j == cj - k || j == cj + k) {
        for (int32_t i = lo; i <= hi; ++i) forEachEndOf(i, j, take);
      } else {
        if (ci - k >= lo && ci - k <= hi) forEachEndOf(ci - k, j, take);
        if (k > 0 && ci + k >= lo && ci + k <= hi) forEachEndOf(ci + k, j, take);
      }
    }
    // A hundredth of a cell spared for the rounding of the cells' places.
    const double gap = (k - 0.01) * g.size;
    if (k > 0 && gap * gap > best * (1.0 + 1e-9)) break;
  }
  return best;
}

void HLREndPoints::BuildGrid() const {
  m_bGridTried = true;
  Grid& g = m_oGrid;
  double xl = HUGE_VAL, xh = -HUGE_VAL, yl = HUGE_VAL, yh = -HUGE_VAL;
  for (const End& e : m_aByX) {
    if (!(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z))) return;
    xl = std::min(xl, e.x), xh = std::max(xh, e.x);
    yl = std::min(yl, double{e.y}), yh = std::max(yh, double{e.y});
  }
  const double count = static_cast<double>(m_aByX.size()), wx = xh - xl, wy = yh - yl, cells = 0.5 * count;
  double size = wx > 0 && wy > 0 ? std::sqrt(wx * wy / cells) : std::max(wx, wy) / cells;
  // Not finer than a millionth of the extent (long thin sets).
  size = std::max(size, 1e-6 * std::max(wx, wy));
  if (!(size > 0.0) || !std::isfinite(size)) return;
  const double columns = std::floor(wx / size) + 1, rows = std::floor(wy / size) + 1;
  if (!(columns * rows <= 4.0 * count + 16)) return;
  g.nx = static_cast<int32_t>(columns);
  g.ny = static_cast<int32_t>(rows);
  g.x0 = xl, g.y0 = yl, g.size = size, g.inverse = 1.0 / size;
  g.start.assign(static_cast<size_t>(g.nx) * static_cast<size_t>(g.ny) + 1, 0);
  g.rowFirst.assign(static_cast<size_t>(g.ny), g.nx);
  g.rowLast.assign(static_cast<size_t>(g.ny), -1);
  std::vector<uint32_t> cellOf(m_aByX.size());
  for (size_t k = 0; k < m_aByX.size(); ++k) {
    const int32_t i = g.ColumnOf(m_aByX[k].x), j = g.RowOf(m_aByX[k].y);
    cellOf[k] = static_cast<uint32_t>(g.CellOf(i, j));
    ++g.start[cellOf[k] + 1];
    g.rowFirst[static_cast<size_t>(j)] = std::min(g.rowFirst[static_cast<size_t>(j)], i);
    g.rowLast[static_cast<size_t>(j)] = std::max(g.rowLast[static_cast<size_t>(j)], i);
  }
  for (size_t c = 1; c < g.start.size(); ++c) g.start[c] += g.start[c - 1];
  g.ends.resize(m_aByX.size());
  std::vector<uint32_t> next(g.start.begin(), g.start.end() - 1);
  for (size_t k = 0; k < m_aByX.size(); ++k) g.ends[next[cellOf[k]]++] = static_cast<uint32_t>(k);
  m_bGrid = true;
}

}  // namespace QmKernelTools::HLR

#include "tessellation/QmPolygonTriangulator.h"

#include <algorithm>
#include <cmath>

namespace {

using V = QmPolygonTriangulator::Vertex;

double Cross(const V& a, const V& b, const V& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

double SignedArea(const std::vector<V>& loop) {
  double s = 0.0;
  for (size_t i = 0, n = loop.size(); i < n; ++i) {
    const V& a = loop[i];
    const V& b = loop[(i + 1) % n];
    s += a.x * b.y - b.x * a.y;
  }
  return 0.5 * s;
}

bool Same(const V& a, const V& b, double eps) { return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps; }

// Drops repeated consecutive points and a closing repeat of the first.
std::vector<V> Clean(const std::vector<V>& loop, double eps) {
  std::vector<V> out;
  out.reserve(loop.size());
  for (const V& v : loop) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
    if (out.empty() || !Same(out.back(), v, eps)) out.push_back(v);
  }
  while (out.size() > 1 && Same(out.front(), out.back(), eps)) out.pop_back();
  return out;
}

// Inside the triangle a b c (counter-clockwise), its edges included.
bool InTriangle(const V& a, const V& b, const V& c, const V& p, double eps) {
  return Cross(a, b, p) >= -eps && Cross(b, c, p) >= -eps && Cross(c, a, p) >= -eps;
}

// Joins the hole (clockwise) to the polygon (counter-clockwise) through a
// bridge from the hole's rightmost vertex to a vertex it sees. False when no
// polygon edge lies to the right of the hole.
bool Bridge(std::vector<V>& poly, const std::vector<V>& hole, double eps) {
  size_t m = 0;
  for (size_t i = 1; i < hole.size(); ++i)
    if (hole[i].x > hole[m].x) m = i;
  const V M = hole[m];
  double best = INFINITY;
  size_t edge = poly.size();
  V hit;
  for (size_t i = 0, n = poly.size(); i < n; ++i) {
    const V& a = poly[i];
    const V& b = poly[(i + 1) % n];
    if ((a.y > M.y) == (b.y > M.y) && a.y != M.y && b.y != M.y) continue;
    double x;
    if (a.y == b.y) {
      if (a.y != M.y) continue;
      x = std::max(std::min(a.x, b.x), M.x);
      if (x > std::max(a.x, b.x)) continue;
    } else {
      if ((a.y - M.y) * (b.y - M.y) > 0.0) continue;
      x = a.x + (M.y - a.y) * (b.x - a.x) / (b.y - a.y);
    }
    if (x < M.x - eps || x - M.x >= best) continue;
    best = x - M.x;
    edge = i;
    hit = V{x, M.y, 0};
  }
  if (edge == poly.size()) return false;
  const size_t n = poly.size();
  size_t p = poly[edge].x > poly[(edge + 1) % n].x ? edge : (edge + 1) % n;
  if (Same(poly[edge], hit, eps))
    p = edge;
  else if (Same(poly[(edge + 1) % n], hit, eps))
    p = (edge + 1) % n;
  else {
    // A reflex vertex inside the triangle M, hit, P would hide P: take the
    // one making the smallest angle with the ray instead.
    const V P = poly[p];
    double bestAngle = INFINITY, bestDistance = INFINITY;
    const bool upward = P.y > M.y;
    for (size_t i = 0; i < n; ++i) {
      if (i == p) continue;
      const V& r = poly[i];
      const V& prev = poly[(i + n - 1) % n];
      const V& next = poly[(i + 1) % n];
      if (Cross(prev, r, next) > eps) continue;  // convex: cannot hide
      const bool inside = upward ? InTriangle(M, hit, P, r, eps) : InTriangle(M, P, hit, r, eps);
      if (!inside || Same(r, M, eps)) continue;
      const double dx = r.x - M.x, dy = r.y - M.y;
      const double angle = std::fabs(std::atan2(dy, dx));
      const double d = dx * dx + dy * dy;
      if (angle < bestAngle - 1e-12 || (angle <= bestAngle + 1e-12 && d < bestDistance))
        bestAngle = angle, bestDistance = d, p = i;
    }
  }
  std::vector<V> joined;
  joined.reserve(poly.size() + hole.size() + 2);
  for (size_t i = 0; i <= p; ++i) joined.push_back(poly[i]);
  for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(m + k) % hole.size()]);
  joined.push_back(poly[p]);
  for (size_t i = p + 1; i < n; ++i) joined.push_back(poly[i]);
  poly.swap(joined);
  return true;
}

}  // namespace

uint32_t QmPolygonTriangulator::Triangulate(std::vector<uint32_t>& out) const {
  if (m_aLoops.empty()) return 0xFFFFFFFFu;
  // A length scale for the tolerances.
  double extent = 0.0;
  for (const auto& loop : m_aLoops)
    for (const V& v : loop)
      if (std::isfinite(v.x) && std::isfinite(v.y)) extent = std::max({extent, std::fabs(v.x), std::fabs(v.y)});
  const double eps = std::max(extent, 1e-300) * 1e-12;
  const double areaEps = eps * std::max(extent, 1e-300);

  std::vector<V> poly = Clean(m_aLoops[0], eps);
  if (poly.size() < 3) return 0xFFFFFFFFu;
  const double area = SignedArea(poly);
  if (!(std::fabs(area) > areaEps)) return 0xFFFFFFFFu;
  if (area < 0.0) std::reverse(poly.begin(), poly.end());

  std::vector<std::vector<V>> holes;
  for (size_t l = 1; l < m_aLoops.size(); ++l) {
    std::vector<V> hole = Clean(m_aLoops[l], eps);
    if (hole.size() < 3) continue;
    const double a = SignedArea(hole);
    if (!(std::fabs(a) > areaEps)) continue;
    if (a > 0.0) std::reverse(hole.begin(), hole.end());
    holes.push_back(std::move(hole));
  }
  auto maxX = [](const std::vector<V>& loop) {
    double x = -INFINITY;
    for (const V& v : loop) x = std::max(x, v.x);
    return x;
  };
  std::sort(holes.begin(), holes.end(),
            [&](const std::vector<V>& a, const std::vector<V>& b) { return maxX(a) > maxX(b); });
  for (const auto& hole : holes)
    if (!Bridge(poly, hole, eps)) return 0xFFFFFFFFu;

  // Ear clipping over a ring of positions.
  const size_t n = poly.size();
  std::vector<size_t> prev(n), next(n);
  for (size_t i = 0; i < n; ++i) prev[i] = (i + n - 1) % n, next[i] = (i + 1) % n;
  std::vector<uint32_t> made;
  made.reserve(3 * n);
  size_t remaining = n, current = 0, sinceClip = 0;
  // Only a vertex that is not strictly convex can lie inside an ear, and
  // clipping ears never makes a convex vertex reflex: the ear test looks
  // at those vertices only (a convex polygon costs linear time).
  std::vector<uint8_t> removed(n, 0);
  std::vector<size_t> blockers;
  for (size_t i = 0; i < n; ++i)
    if (!(Cross(poly[prev[i]], poly[i], poly[next[i]]) > areaEps)) blockers.push_back(i);
  auto isEar = [&](size_t i) {
    const V& a = poly[prev[i]];
    const V& b = poly[i];
    const V& c = poly[next[i]];
    if (!(Cross(a, b, c) > areaEps)) return false;
    for (const size_t j : blockers) {
      if (removed[j] != 0 || j == prev[i] || j == i || j == next[i]) continue;
      const V& p = poly[j];
      if (Same(p, a, eps) || Same(p, b, eps) || Same(p, c, eps)) continue;
      if (InTriangle(a, b, c, p, areaEps)) return false;
    }
    return true;
  };
  auto unlink = [&](size_t i) {
    next[prev[i]] = next[i];
    prev[next[i]] = prev[i];
    removed[i] = 1;
  };
  while (remaining > 3) {
    if (isEar(current)) {
      made.push_back(poly[prev[current]].id);
      made.push_back(poly[current].id);
      made.push_back(poly[next[current]].id);
      unlink(current);
      current = next[current];
      --remaining;
      sinceClip = 0;
      continue;
    }
    current = next[current];
    if (++sinceClip <= remaining) continue;
    // No ear in a whole turn: drop a vertex that makes no area (collinear
    // or doubled), else give up.
    bool dropped = false;
    for (size_t k = 0, i = current; k < remaining; ++k, i = next[i]) {
      if (std::fabs(Cross(poly[prev[i]], poly[i], poly[next[i]])) <= areaEps) {
        unlink(i);
        current = next[i];
        --remaining;
        dropped = true;
        break;
      }
    }
    if (!dropped) return 0xFFFFFFFFu;
    sinceClip = 0;
  }
  if (remaining == 3 && Cross(poly[prev[current]], poly[current], poly[next[current]]) > areaEps) {
    made.push_back(poly[prev[current]].id);
    made.push_back(poly[current].id);
    made.push_back(poly[next[current]].id);
  }
  out.insert(out.end(), made.begin(), made.end());
  return 0;
}

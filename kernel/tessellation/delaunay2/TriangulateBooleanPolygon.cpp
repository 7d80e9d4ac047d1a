// Cut face triangles of the tessellated boolean operations, triangulated
// with constraints in the plane of the triangle.
#include "tessellation/delaunay2/TriangulateBooleanPolygon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/QmSinglePrecision.h"
#include "base/ThreadScratch.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmPoolOfPointsFastFind.h"
#include "tessellation/QmPoolPointGrid.h"
#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"

namespace {

using qmdelaunay::DelaunayMesh;
using qmdelaunay::DelaunayTriangle;

struct Frame {
  QmgVector3d origin, e1, e2;
  void Local(const QmgVector3d& p, double uv[2]) const {
    const QmgVector3d d = p - origin;
    uv[0] = d.Dot(e1);
    uv[1] = d.Dot(e2);
  }
};

QmgVector3d PoolPoint(QmPoolOfPoints* pool, uint32_t index) {
  const float* f = pool->GetPointData(index);
  return {f[0], f[1], f[2]};
}

// p as the point pool stores it (one coordinate at a time:
// base/QmSinglePrecision.h).
QmgVector3d Rounded(const QmgVector3d& p) {
  return {QmSinglePrecision(p.m_dX), QmSinglePrecision(p.m_dY), QmSinglePrecision(p.m_dZ)};
}

// Squared distance of p from the line through a and b (a null direction
// counts as no line: the distance to a).
double SquaredDistanceToLine(const double* p, const double* a, const double* b) {
  double d[2] = {b[0] - a[0], b[1] - a[1]};
  const double l2 = d[0] * d[0] + d[1] * d[1];
  const double w[2] = {p[0] - a[0], p[1] - a[1]};
  if (l2 <= 1e-24) return w[0] * w[0] + w[1] * w[1];
  const double l = std::sqrt(l2);
  d[0] /= l;
  d[1] /= l;
  const double c = w[0] * d[1] - w[1] * d[0];
  return c * c;
}

// Even-odd test of c against the closed polygon (half-open rule on v, so a
// vertex at c's height is counted once).
bool InsidePolygon(const std::vector<double>& uv, const double* c) {
  const size_t n = uv.size() / 2;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double* p = &uv[2 * i];
    const double* q = &uv[2 * j];
    if ((p[1] > c[1]) == (q[1] > c[1])) continue;
    const double x = p[0] + (q[0] - p[0]) * (c[1] - p[1]) / (q[1] - p[1]);
    if (c[0] < x) inside = !inside;
  }
  return inside;
}

// The corner after each corner of a triangle and the one before it.
constexpr uint32_t kNextCorner[3] = {1, 2, 0}, kPreviousCorner[3] = {2, 0, 1};

constexpr uint32_t kNotFound = 0xFFFFFFFFu;
// Up to this many segment points, the earlier ones near a point are
// measured one by one; up to the larger count, those near it along one
// axis.
constexpr uint32_t kScannedSegmentPoints = 16;
constexpr uint32_t kSortedSegmentPoints = 512;
// Up to this many outline points, a segment point at the place of an
// outline point's pool point is matched to it one by one.
constexpr uint32_t kScannedOutlinePoints = 32;

// The value first given for each pool index: a list read in order while
// short (held in place), a hash table beyond.
class FirstOf {
 public:
  void Add(uint32_t key, uint32_t value) {
    if (m_uiListed < kListed) {
      if (Find(key) == kNotFound) m_aList[m_uiListed++] = {key, value};
      return;
    }
    if (m_mTable.empty())
      for (size_t i = 0; i < m_uiListed; ++i) m_mTable.emplace(m_aList[i].first, m_aList[i].second);
    m_mTable.emplace(key, value);
  }
  uint32_t Find(uint32_t key) const {
    if (!m_mTable.empty()) {
      const auto at = m_mTable.find(key);
      return at != m_mTable.end() ? at->second : kNotFound;
    }
    for (size_t i = 0; i < m_uiListed; ++i)
      if (m_aList[i].first == key) return m_aList[i].second;
    return kNotFound;
  }

 private:
  static constexpr size_t kListed = 32;
  std::array<std::pair<uint32_t, uint32_t>, kListed> m_aList;
  size_t m_uiListed = 0;
  std::unordered_map<uint32_t, uint32_t> m_mTable;
};

// The first point of the array within the tolerance of q, measured as the
// point grid measures (QmPoolPointGrid::FindFirstPoint). A point whose
// term of the axis alone reaches the tolerance is passed first (the sum of
// the terms is no smaller): the axis along which the points spread most is
// the one to give.
bool FirstWithin(const QmTArray<float>& points, const float q[3], double tolerance, int axis, uint32_t& floatIndex) {
  const double t2 = tolerance * tolerance;
  if (!(t2 > 0.0) || !std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2])) return false;
  const uint32_t count = points.GetCount() / 3 * 3;
  const float* data = points.GetData();
  for (uint32_t i = 0; i < count; i += 3) {
    const float da = data[i + axis] - q[axis];
    if (double(da * da) >= t2) continue;
    const float dx = data[i] - q[0], dy = data[i + 1] - q[1], dz = data[i + 2] - q[2];
    if (t2 > double(dx * dx) + double(dy * dy) + double(dz * dz)) {
      floatIndex = i;
      return true;
    }
  }
  return false;
}

// The points of an array as they are appended, in the order of their
// coordinate along one axis: the first point within the tolerance of a
// query (in the array's order) is that of FirstWithin, measured only among
// those within twice the tolerance of it along the axis. FirstWithin takes
// no other: for a tolerance between 1e-15 and 1e15, a difference past
// twice the tolerance squares (in floats) beyond it. Other tolerances, and
// points that are not finite along the axis, are measured by FirstWithin
// itself.
class PointsAlongAxis {
 public:
  void Reset(int axis) {
    m_iAxis = axis;
    m_aSorted.clear();
    m_bOrdered = true;
  }
  void Add(const float point[3], uint32_t floatIndex) {
    const float key = point[m_iAxis];
    if (!std::isfinite(key)) m_bOrdered = false;
    if (!m_bOrdered) return;
    const auto at = std::upper_bound(m_aSorted.begin(), m_aSorted.end(), key,
                                     [](float k, const Entry& e) { return k < e.key; });
    m_aSorted.insert(at, {key, floatIndex});
  }
  bool First(const QmTArray<float>& points, const float q[3], double tolerance, uint32_t& floatIndex) const {
    if (!m_bOrdered || !(tolerance >= 1e-15 && tolerance <= 1e15))
      return FirstWithin(points, q, tolerance, m_iAxis, floatIndex);
    const double t2 = tolerance * tolerance;
    if (!std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2])) return false;
    const double low = double{q[m_iAxis]} - 2.0 * tolerance, high = double{q[m_iAxis]} + 2.0 * tolerance;
    const float* data = points.GetData();
    uint32_t first = kNotFound;
    for (auto e = std::lower_bound(m_aSorted.begin(), m_aSorted.end(), low,
                                   [](const Entry& entry, double k) { return double{entry.key} < k; });
         e != m_aSorted.end() && double{e->key} <= high; ++e) {
      const uint32_t i = e->index;
      if (i >= first) continue;
      // FirstWithin's measure.
      const float da = data[i + m_iAxis] - q[m_iAxis];
      if (double(da * da) >= t2) continue;
      const float dx = data[i] - q[0], dy = data[i + 1] - q[1], dz = data[i + 2] - q[2];
      if (t2 > double(dx * dx) + double(dy * dy) + double(dz * dz)) first = i;
    }
    if (first == kNotFound) return false;
    floatIndex = first;
    return true;
  }

 private:
  struct Entry {
    float key;
    uint32_t index;
  };
  int m_iAxis = 0;
  bool m_bOrdered = true;
  std::vector<Entry> m_aSorted;
};

// Whether the segments pq and rs meet (an end on the other segment counts),
// by exact orientations.
bool SegmentsMeet(const double* p, const double* q, const double* r, const double* s) {
  // Apart along an axis: they cannot meet.
  for (int k = 0; k < 2; ++k)
    if (std::max(p[k], q[k]) < std::min(r[k], s[k]) || std::max(r[k], s[k]) < std::min(p[k], q[k])) return false;
  const double o1 = qmdelaunay::Orientation2d(p, q, r), o2 = qmdelaunay::Orientation2d(p, q, s);
  const double o3 = qmdelaunay::Orientation2d(r, s, p), o4 = qmdelaunay::Orientation2d(r, s, q);
  if (((o1 > 0.0 && o2 < 0.0) || (o1 < 0.0 && o2 > 0.0)) && ((o3 > 0.0 && o4 < 0.0) || (o3 < 0.0 && o4 > 0.0)))
    return true;
  auto onSegment = [](const double* a, const double* b, const double* c) {
    return std::min(a[0], b[0]) <= c[0] && c[0] <= std::max(a[0], b[0]) && std::min(a[1], b[1]) <= c[1] &&
           c[1] <= std::max(a[1], b[1]);
  };
  return (o1 == 0.0 && onSegment(p, q, r)) || (o2 == 0.0 && onSegment(p, q, s)) || (o3 == 0.0 && onSegment(r, s, p)) ||
         (o4 == 0.0 && onSegment(r, s, q));
}

// The constrained Delaunay triangulation of a small counterclockwise
// polygon (its points by number into uv): each side's apex, from the base
// side of the part left, the point whose circle with that side holds no
// other point that could be the apex. A point can be where it makes a
// counterclockwise triangle whose two new sides are sides of the part or
// diagonals of it; a convex polygon has every point so. False when a part
// has no such point.
bool TriangulatePolygon(const std::vector<uint32_t>& polygon, const std::vector<double>& uv, bool convex,
                        std::vector<std::array<uint32_t, 3>>& made, std::vector<std::pair<size_t, size_t>>& ranges) {
  auto at = [&](size_t k) { return &uv[2 * size_t{polygon[k]}]; };
  // Whether the segment between places a and b of the part lo..hi (a
  // closed polygon) is a side of it or a diagonal inside it.
  auto inside = [&](size_t lo, size_t hi, size_t a, size_t b) {
    if (b == a + 1 || (a == lo && b == hi)) return true;
    const size_t count = hi - lo + 1;
    auto previous = [&](size_t k) { return k == lo ? hi : k - 1; };
    auto next = [&](size_t k) { return k == hi ? lo : k + 1; };
    // Within the angle at each end.
    for (const auto& [from, to] : {std::pair<size_t, size_t>(a, b), std::pair<size_t, size_t>(b, a)}) {
      const double* v = at(from);
      const double* w = at(to);
      const double* before = at(previous(from));
      const double* after = at(next(from));
      const bool convexCorner = qmdelaunay::Orientation2d(v, after, before) >= 0.0;
      const bool within = convexCorner ? qmdelaunay::Orientation2d(v, w, before) > 0.0 &&
                                             qmdelaunay::Orientation2d(w, v, after) > 0.0
                                       : !(qmdelaunay::Orientation2d(v, w, after) >= 0.0 &&
                                           qmdelaunay::Orientation2d(w, v, before) >= 0.0);
      if (!within) return false;
    }
    for (size_t k = 0; k < count; ++k) {
      const size_t e0 = lo + k, e1 = next(lo + k);
      if (e0 == a || e0 == b || e1 == a || e1 == b) continue;
      if (SegmentsMeet(at(a), at(b), at(e0), at(e1))) return false;
    }
    return true;
  };
  ranges.assign(1, {0, polygon.size() - 1});
  while (!ranges.empty()) {
    const auto [lo, hi] = ranges.back();
    ranges.pop_back();
    const double* a = at(lo);
    const double* b = at(hi);
    // A point that would not replace the apex so far is not measured
    // against the part's sides: the apex is the one of a scan that
    // measured every point.
    size_t apex = 0;
    for (size_t j = lo + 1; j < hi; ++j) {
      if (!convex && !(qmdelaunay::Orientation2d(a, at(j), b) > 0.0)) continue;
      if (apex != 0 && !(qmdelaunay::InCircle2d(a, at(apex), b, at(j)) > 0.0)) continue;
      if (!convex && !(inside(lo, hi, lo, j) && inside(lo, hi, j, hi))) continue;
      apex = j;
    }
    if (apex == 0) return false;
    made.push_back({polygon[lo], polygon[apex], polygon[hi]});
    if (apex - lo >= 2) ranges.emplace_back(lo, apex);
    if (hi - apex >= 2) ranges.emplace_back(apex, hi);
  }
  return true;
}

// What the test of a triangle made reads of each corner: its place in the
// pool, its plane coordinates there and its first outline position (-1
// for a point off the outline).
struct PieceCorner {
  QmgVector3d xyz;
  double uv[2];
  int64_t position;
};

// The lists of TriangulatePolygonByFlips, kept with those of
// TriangulateAlongCuts.
struct FlipLists {
  std::vector<uint32_t> previous, next, reflexPoints, owner;
  std::vector<uint8_t> reflex;
  std::vector<std::array<uint32_t, 3>> triangles;
  // By triangle, the triangle beyond each side (side k from corner k to
  // corner k + 1), none along the polygon.
  std::vector<std::array<uint32_t, 3>> beyond;
  std::vector<uint32_t> stack;
  // The flip count when each triangle was last made; by triangle side, the
  // triangle beyond it and the count when the side was last found locally
  // Delaunay.
  std::vector<uint64_t> madeAt;
  std::vector<std::array<uint32_t, 3>> keptWith;
  std::vector<std::array<uint64_t, 3>> keptAt;
};

// The constrained Delaunay triangulation of a larger counterclockwise
// polygon (its points by number into uv): ears cut off one by one, then
// every inner side flipped while the point beyond it lies inside the
// circle of its triangle (Lawson's flips; the polygon's sides are kept).
// Every inner side then locally Delaunay, the triangulation is the
// constrained Delaunay one, that of TriangulatePolygon and of the general
// triangulator. Only a reflex point can block an ear, and reflex points
// only turn convex as ears are cut. False when some step finds no ear (the
// polygon is not simple) or the flips do not end within their bound.
bool TriangulatePolygonByFlips(const std::vector<uint32_t>& polygon, const std::vector<double>& uv, FlipLists& lists,
                               std::vector<std::array<uint32_t, 3>>& made) {
  constexpr uint32_t kNone = 0xFFFFFFFFu;
  const auto k = static_cast<uint32_t>(polygon.size());
  if (k < 3) return false;
  auto at = [&](uint32_t i) { return &uv[2 * size_t{polygon[i]}]; };
  std::vector<uint32_t>& previous = lists.previous;
  std::vector<uint32_t>& next = lists.next;
  std::vector<uint8_t>& reflex = lists.reflex;
  std::vector<uint32_t>& reflexPoints = lists.reflexPoints;
  previous.resize(k);
  next.resize(k);
  reflex.assign(k, 0);
  reflexPoints.clear();
  for (uint32_t i = 0; i < k; ++i) {
    previous[i] = i == 0 ? k - 1 : i - 1;
    next[i] = i + 1 == k ? 0 : i + 1;
  }
  auto isReflex = [&](uint32_t i) { return !(qmdelaunay::Orientation2d(at(previous[i]), at(i), at(next[i])) > 0.0); };
  for (uint32_t i = 0; i < k; ++i)
    if (isReflex(i)) {
      reflex[i] = 1;
      reflexPoints.push_back(i);
    }
  // A reflex point that an ear cut beside it made convex leaves the list
  // of those an ear is measured against.
  auto turnConvex = [&](uint32_t i) {
    if (reflex[i] == 0 || isReflex(i)) return;
    reflex[i] = 0;
    const auto at = std::find(reflexPoints.begin(), reflexPoints.end(), i);
    *at = reflexPoints.back();
    reflexPoints.pop_back();
  };
  // Whether the triangle at i is an ear: convex, and no reflex point of
  // the rest inside it or on its sides.
  auto isEar = [&](uint32_t i) {
    if (reflex[i] != 0) return false;
    const uint32_t p = previous[i], q = next[i];
    const double* a = at(p);
    const double* b = at(i);
    const double* c = at(q);
    const double lo[2] = {std::min({a[0], b[0], c[0]}), std::min({a[1], b[1], c[1]})};
    const double hi[2] = {std::max({a[0], b[0], c[0]}), std::max({a[1], b[1], c[1]})};
    for (const uint32_t w : reflexPoints) {
      if (w == p || w == q) continue;
      const double* x = at(w);
      if (x[0] < lo[0] || x[0] > hi[0] || x[1] < lo[1] || x[1] > hi[1]) continue;
      if (qmdelaunay::Orientation2d(a, b, x) >= 0.0 && qmdelaunay::Orientation2d(b, c, x) >= 0.0 &&
          qmdelaunay::Orientation2d(c, a, x) >= 0.0)
        return false;
    }
    return true;
  };
  std::vector<std::array<uint32_t, 3>>& triangles = lists.triangles;
  std::vector<std::array<uint32_t, 3>>& beyond = lists.beyond;
  triangles.clear();
  beyond.clear();
  // The triangle made on the other side of the remaining polygon's side
  // from each point to the next (a diagonal cut), none for the polygon's
  // own sides; that triangle's side 2 is the diagonal.
  std::vector<uint32_t>& owner = lists.owner;
  owner.assign(k, kNone);
  auto cut = [&](uint32_t p, uint32_t i, uint32_t q) {
    const auto t = static_cast<uint32_t>(triangles.size());
    triangles.push_back({p, i, q});
    beyond.push_back({owner[p], owner[i], kNone});
    if (owner[p] != kNone) beyond[owner[p]][2] = t;
    if (owner[i] != kNone) beyond[owner[i]][2] = t;
    owner[p] = t;
  };
  uint32_t left = k, i = 0;
  for (uint32_t misses = 0; left > 3;) {
    if (!isEar(i)) {
      // Round the whole remaining polygon without an ear: not simple.
      if (++misses > left) return false;
      i = next[i];
      continue;
    }
    misses = 0;
    const uint32_t p = previous[i], q = next[i];
    cut(p, i, q);
    next[p] = q;
    previous[q] = p;
    --left;
    turnConvex(p);
    turnConvex(q);
    // The point after the next is the next to try: along a convex run the
    // ears are cut every other point, then again over those left, which
    // gives short diagonals the flips mostly keep (cutting them one after
    // another would fan long ones from a point, nearly all flipped).
    i = next[q];
  }
  if (!(qmdelaunay::Orientation2d(at(previous[i]), at(i), at(next[i])) > 0.0)) return false;
  {
    // The last triangle: its third side closes the remaining polygon.
    const uint32_t p = previous[i], q = next[i];
    const auto t = static_cast<uint32_t>(triangles.size());
    cut(p, i, q);
    beyond[t][2] = owner[q];
    if (owner[q] != kNone) beyond[owner[q]][2] = t;
  }
  const auto count = static_cast<uint32_t>(triangles.size());
  // The side of triangle t shared with triangle u.
  auto sideTowards = [&](uint32_t t, uint32_t u) -> uint32_t {
    for (uint32_t e = 0; e < 3; ++e)
      if (beyond[t][e] == u) return e;
    return kNone;
  };
  std::vector<uint32_t>& stack = lists.stack;
  stack.clear();
  for (uint32_t t = 0; t < count; ++t) stack.push_back(t);
  // A side found locally Delaunay stays so while neither of its triangles
  // is flipped: it is not measured again, from either side (the in-circle
  // sign of (a, b, c, d) is that of (b, a, d, c), the same points two
  // swaps apart).
  std::vector<uint64_t>& madeAt = lists.madeAt;
  std::vector<std::array<uint32_t, 3>>& keptWith = lists.keptWith;
  std::vector<std::array<uint64_t, 3>>& keptAt = lists.keptAt;
  madeAt.assign(count, 0);
  keptWith.assign(count, {kNone, kNone, kNone});
  keptAt.resize(count);
  // Lawson's flips end after at most a quadratic number in the points.
  const uint64_t bound = 4 * uint64_t{k} * k + 64;
  uint64_t flips = 0;
  while (!stack.empty()) {
    const uint32_t t = stack.back();
    stack.pop_back();
    for (uint32_t e = 0; e < 3; ++e) {
      const uint32_t u = beyond[t][e];
      if (u == kNone) continue;
      if (keptWith[t][e] == u && madeAt[t] <= keptAt[t][e] && madeAt[u] <= keptAt[t][e]) continue;
      const uint32_t f = sideTowards(u, t);
      if (f == kNone) return false;
      // t = (a, b, c) across side ab from u = (b, a, d).
      const uint32_t a = triangles[t][e], b = triangles[t][kNextCorner[e]], c = triangles[t][kPreviousCorner[e]];
      const uint32_t d = triangles[u][kPreviousCorner[f]];
      if (!(qmdelaunay::InCircle2d(at(a), at(b), at(c), at(d)) > 0.0)) {
        keptWith[t][e] = u;
        keptAt[t][e] = flips;
        keptWith[u][f] = t;
        keptAt[u][f] = flips;
        continue;
      }
      if (++flips > bound) return false;
      madeAt[t] = madeAt[u] = flips;
      const uint32_t beyondBC = beyond[t][kNextCorner[e]], beyondCA = beyond[t][kPreviousCorner[e]];
      const uint32_t beyondAD = beyond[u][kNextCorner[f]], beyondDB = beyond[u][kPreviousCorner[f]];
      // t becomes (c, a, d), u becomes (d, b, c).
      triangles[t] = {c, a, d};
      beyond[t] = {beyondCA, beyondAD, u};
      triangles[u] = {d, b, c};
      beyond[u] = {beyondDB, beyondBC, t};
      if (beyondAD != kNone)
        if (const uint32_t g = sideTowards(beyondAD, u); g != kNone) beyond[beyondAD][g] = t;
      if (beyondBC != kNone)
        if (const uint32_t g = sideTowards(beyondBC, t); g != kNone) beyond[beyondBC][g] = u;
      stack.push_back(t);
      stack.push_back(u);
      break;
    }
  }
  for (const auto& t : triangles) made.push_back({polygon[t[0]], polygon[t[1]], polygon[t[2]]});
  return true;
}

// The working lists of TriangulateAlongCuts, kept by each thread from one
// cut triangle to the next so that a triangle costs no allocation: lists
// of lists are used up to a count, their inner lists cleared, not freed.
struct CutLists {
  std::vector<uint32_t> pool;
  std::vector<double> uv;
  std::vector<std::pair<uint32_t, uint32_t>> segments;
  std::vector<std::vector<uint32_t>> around;
  std::vector<std::vector<uint32_t>> lines;
  std::vector<uint8_t> walked;
  std::vector<std::vector<uint32_t>> pieces;
  std::vector<double> ring;
  std::vector<uint32_t> one, other;
  std::vector<std::array<uint32_t, 3>> made;
  std::vector<std::pair<size_t, size_t>> ranges;
  std::vector<uint32_t> order;
  std::vector<double> reach;
  std::vector<PieceCorner> corners;
  FlipLists flips;
};

// The next list of a list of lists used up to count, empty.
std::vector<uint32_t>& NextList(std::vector<std::vector<uint32_t>>& lists, size_t& count) {
  if (count == lists.size()) lists.emplace_back();
  std::vector<uint32_t>& list = lists[count++];
  list.clear();
  return list;
}

// The triangulation of a cut whose segments make lines from an outline
// point to another, through points inside the face triangle that each
// line passes once (by their pool points, those of the outline at its
// positions; the inner points at segmentUV, their first segment place's):
// the outline, a convex polygon, split along the lines that do not cross,
// and each piece triangulated by the constrained Delaunay rule, every
// triangle counterclockwise in the plane frame. False, with the output
// untouched, where the segments make no such lines, two of them cross or
// touch, two points are one or too close for the triangulator to keep
// apart, or a triangle made is no piece.
template <class CornerOf, class IsPiece>
bool TriangulateAlongCuts(const std::vector<uint32_t>& outlinePool, const std::vector<double>& outlineUV,
                          double scale, uint32_t a0, uint32_t a1, uint32_t a2, const std::vector<uint32_t>& segmentPool,
                          const std::vector<double>& segmentUV, const CornerOf& cornerOf, const IsPiece& isPiece,
                          QmTArray<QmFaceTriangle>& output) {
  const auto n = static_cast<uint32_t>(outlinePool.size());
  // Few points: the pieces are triangulated in time quadratic in them.
  // Pieces with inner points beyond a few are triangulated by flips.
  constexpr uint32_t kLargest = 128;
  constexpr size_t kLargestWithInner = 16;
  if (n < 3 || n > kLargest || segmentPool.size() < 2) return false;
  CutLists& lists = ThreadScratch<CutLists>();
  // The points: the outline's, then the inner ones by their pool points.
  std::vector<uint32_t>& pool = lists.pool;
  pool.assign(outlinePool.begin(), outlinePool.end());
  std::vector<double>& uv = lists.uv;
  uv.assign(outlineUV.begin(), outlineUV.end());
  // The pool holds each point once: looked for from the last, which a
  // chained segment's first end mostly is.
  auto numberOf = [&](uint32_t poolIndex) -> uint32_t {
    for (auto k = static_cast<uint32_t>(pool.size()); k-- > 0;)
      if (pool[k] == poolIndex) return k;
    return 0xFFFFFFFFu;
  };
  std::vector<std::pair<uint32_t, uint32_t>>& segments = lists.segments;
  segments.clear();
  for (size_t k = 0; k + 1 < segmentPool.size(); k += 2) {
    if (segmentPool[k] == segmentPool[k + 1]) continue;
    uint32_t ends[2];
    for (int e = 0; e < 2; ++e) {
      ends[e] = numberOf(segmentPool[k + e]);
      if (ends[e] == 0xFFFFFFFFu) {
        if (pool.size() >= kLargest) return false;
        ends[e] = static_cast<uint32_t>(pool.size());
        pool.push_back(segmentPool[k + e]);
        uv.push_back(segmentUV[2 * (k + e)]);
        uv.push_back(segmentUV[2 * (k + e) + 1]);
      }
    }
    const uint32_t lo = std::min(ends[0], ends[1]), hi = std::max(ends[0], ends[1]);
    // Along the outline: no cut.
    if (hi < n && (hi - lo == 1 || (lo == 0 && hi == n - 1))) continue;
    segments.emplace_back(lo, hi);
  }
  if (segments.empty()) return false;
  std::sort(segments.begin(), segments.end());
  segments.erase(std::unique(segments.begin(), segments.end()), segments.end());
  const auto count = static_cast<uint32_t>(pool.size());
  for (double& value : uv) value *= scale;
  for (const double value : uv)
    if (!std::isfinite(value)) return false;
  // Points apart by more than the least distance along the first axis are
  // apart: only the following ones within it in that order are measured.
  std::vector<uint32_t>& order = lists.order;
  order.resize(count);
  for (uint32_t k = 0; k < count; ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](uint32_t l, uint32_t r) { return uv[2 * l] < uv[2 * r]; });
  for (uint32_t k = 0; k < count; ++k)
    for (uint32_t l = k + 1; l < count; ++l) {
      const double du = uv[2 * order[l]] - uv[2 * order[k]], dv = uv[2 * order[l] + 1] - uv[2 * order[k] + 1];
      if (du * du > 4e-12) break;
      if (!(du * du + dv * dv > 4e-12)) return false;
    }
  const double turn = qmdelaunay::Orientation2d(&uv[2 * a0], &uv[2 * a1], &uv[2 * a2]);
  if (turn == 0.0 || !std::isfinite(turn)) return false;
  // Segments meet only at their common ends; an inner point ends two.
  // Segments apart along the first axis do not meet: in the order of
  // their least first coordinate, a segment is measured against those
  // that start before it ends.
  std::vector<double>& reach = lists.reach;
  reach.resize(2 * segments.size());
  for (size_t k = 0; k < segments.size(); ++k) {
    const double u0 = uv[2 * segments[k].first], u1 = uv[2 * segments[k].second];
    reach[2 * k] = std::min(u0, u1);
    reach[2 * k + 1] = std::max(u0, u1);
  }
  order.resize(segments.size());
  for (uint32_t k = 0; k < segments.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](uint32_t l, uint32_t r) { return reach[2 * l] < reach[2 * r]; });
  for (size_t k = 0; k < order.size(); ++k)
    for (size_t l = k + 1; l < order.size() && reach[2 * order[l]] <= reach[2 * order[k] + 1]; ++l) {
      const auto [a, b] = segments[order[k]];
      const auto [c, d] = segments[order[l]];
      if (a == c || a == d || b == c || b == d) continue;
      if (SegmentsMeet(&uv[2 * a], &uv[2 * b], &uv[2 * c], &uv[2 * d])) return false;
    }
  std::vector<std::vector<uint32_t>>& around = lists.around;
  if (around.size() < count) around.resize(count);
  for (uint32_t k = 0; k < count; ++k) around[k].clear();
  for (const auto& [a, b] : segments) {
    around[a].push_back(b);
    around[b].push_back(a);
  }
  for (uint32_t k = n; k < count; ++k)
    if (around[k].size() != 2) return false;
  // The lines, each from an outline point through inner points to another.
  std::vector<std::vector<uint32_t>>& lines = lists.lines;
  size_t lineCount = 0;
  std::vector<uint8_t>& walked = lists.walked;
  walked.assign(segments.size(), 0);
  auto segmentOf = [&](uint32_t a, uint32_t b) {
    const auto key = std::minmax(a, b);
    return static_cast<size_t>(std::lower_bound(segments.begin(), segments.end(), std::make_pair(key.first, key.second)) -
                               segments.begin());
  };
  for (uint32_t start = 0; start < n; ++start)
    for (const uint32_t first : around[start]) {
      if (walked[segmentOf(start, first)] != 0) continue;
      std::vector<uint32_t>& line = NextList(lines, lineCount);
      line.push_back(start);
      uint32_t previous = start, at = first;
      walked[segmentOf(start, first)] = 1;
      while (at >= n) {
        line.push_back(at);
        const uint32_t next = around[at][0] == previous ? around[at][1] : around[at][0];
        if (walked[segmentOf(at, next)] != 0) return false;
        walked[segmentOf(at, next)] = 1;
        previous = at;
        at = next;
      }
      if (at == start) return false;
      line.push_back(at);
    }
  // Inner points on no line from the outline: a closed loop.
  for (const uint8_t w : walked)
    if (w == 0) return false;
  std::vector<std::vector<uint32_t>>& pieces = lists.pieces;
  size_t pieceCount = 0;
  {
    std::vector<uint32_t>& whole = NextList(pieces, pieceCount);
    whole.resize(n);
    for (uint32_t k = 0; k < n; ++k) whole[k] = k;
    if (turn < 0.0) std::reverse(whole.begin(), whole.end());
  }
  for (size_t l = 0; l < lineCount; ++l) {
    const std::vector<uint32_t>& line = lines[l];
    const uint32_t from = line.front(), to = line.back();
    // The piece the line runs in: both its ends are points of it and the
    // middle of its first segment lies inside it.
    const double middle[2] = {(uv[2 * line[0]] + uv[2 * line[1]]) / 2, (uv[2 * line[0] + 1] + uv[2 * line[1] + 1]) / 2};
    bool split = false;
    for (size_t p = 0; p < pieceCount && !split; ++p) {
      const std::vector<uint32_t>& piece = pieces[p];
      const auto i = std::find(piece.begin(), piece.end(), from), j = std::find(piece.begin(), piece.end(), to);
      if (i == piece.end() || j == piece.end()) continue;
      std::vector<double>& ring = lists.ring;
      ring.clear();
      for (const uint32_t v : piece) ring.insert(ring.end(), {uv[2 * v], uv[2 * v + 1]});
      if (!InsidePolygon(ring, middle)) continue;
      // From the line's start round the piece to its end, then back along
      // the line; and from its end round to its start, then along it.
      std::vector<uint32_t>& one = lists.one;
      std::vector<uint32_t>& other = lists.other;
      one.clear();
      other.clear();
      for (auto k = j;; ) {
        one.push_back(*k);
        if (k == i) break;
        k = k + 1 == piece.end() ? piece.begin() : k + 1;
      }
      one.insert(one.end(), line.begin() + 1, line.end() - 1);
      for (auto k = i;; ) {
        other.push_back(*k);
        if (k == j) break;
        k = k + 1 == piece.end() ? piece.begin() : k + 1;
      }
      other.insert(other.end(), line.rbegin() + 1, line.rend() - 1);
      if (one.size() < 3 || other.size() < 3) return false;
      pieces[p].swap(one);
      NextList(pieces, pieceCount).swap(other);
      split = true;
    }
    if (!split) return false;
  }
  std::vector<std::array<uint32_t, 3>>& made = lists.made;
  made.clear();
  for (size_t p = 0; p < pieceCount; ++p) {
    const std::vector<uint32_t>& piece = pieces[p];
    const bool convex = std::all_of(piece.begin(), piece.end(), [n](uint32_t v) { return v < n; });
    if (!convex && piece.size() > kLargestWithInner) {
      if (!TriangulatePolygonByFlips(piece, uv, lists.flips, made)) return false;
      continue;
    }
    if (!TriangulatePolygon(piece, uv, convex, made, lists.ranges)) return false;
  }
  // Each point read once for the pieces' test, not once a triangle; the
  // inner points are none of the outline's (the pool holds each once).
  std::vector<PieceCorner>& corners = lists.corners;
  corners.resize(count);
  for (uint32_t k = 0; k < count; ++k) corners[k] = cornerOf(pool[k], k < n);
  for (const auto& t : made)
    if (!isPiece(pool[t[0]], pool[t[1]], pool[t[2]], corners[t[0]], corners[t[1]], corners[t[2]])) return false;
  // Written in place, the output sized for them.
  if (const size_t need = output.GetCount() + made.size(); output.GetCapacity() < need)
    output.SetCapacity(static_cast<uint32_t>(need));
  QmFaceTriangle* records = output.GetData();
  for (const auto& t : made) {
    QmFaceTriangle& record = records[output.m_uiCount++];
    record = QmFaceTriangle();
    for (int k = 0; k < 3; ++k) record.m_aVertices[k] = {pool[t[k]], 0xFFFFFFFFu};
  }
  return true;
}

// The pool points that recent cut triangles found or added, by their
// exact place, so that a cut point met again (the same point on the side
// shared by two triangles) is known without a search. A hint is taken only
// while the pool holds that point at that place: in a pool whose search
// answers the nearest point (QmPoolOfPointsFastFind) and that holds no two
// points at one place, the search would find it (at distance 0).
class PlaceHints {
 public:
  bool Find(const QmPoolOfPoints* pool, const float xyz[3], uint32_t& index) const {
    const Hint& hint = m_aHints[Slot(xyz)];
    if (hint.pool != pool || hint.xyz[0] != xyz[0] || hint.xyz[1] != xyz[1] || hint.xyz[2] != xyz[2]) return false;
    if (hint.index % 3 != 0 || hint.index / 3 >= pool->GetNumberOfPoints()) return false;
    const float* at = const_cast<QmPoolOfPoints*>(pool)->GetPointData(hint.index);
    if (at[0] != xyz[0] || at[1] != xyz[1] || at[2] != xyz[2]) return false;
    index = hint.index;
    return true;
  }
  // Remembers the pool point at the index by its own place.
  void Add(QmPoolOfPoints* pool, uint32_t index) {
    if (index % 3 != 0 || index / 3 >= pool->GetNumberOfPoints()) return;
    const float* at = pool->GetPointData(index);
    Hint& hint = m_aHints[Slot(at)];
    hint.pool = pool;
    std::copy(at, at + 3, hint.xyz);
    hint.index = index;
  }

 private:
  static constexpr uint32_t kSlots = 1024;
  struct Hint {
    const QmPoolOfPoints* pool = nullptr;
    float xyz[3] = {0, 0, 0};
    uint32_t index = 0;
  };
  static uint32_t Slot(const float xyz[3]) {
    uint32_t bits[3];
    std::memcpy(bits, xyz, sizeof bits);
    const uint64_t h = (bits[0] * 0x9E3779B1ull) ^ (bits[1] * 0x85EBCA77ull) ^ (bits[2] * 0xC2B2AE3Dull);
    return static_cast<uint32_t>((h ^ (h >> 29)) & (kSlots - 1));
  }
  std::array<Hint, kSlots> m_aHints;
};

// The lists of one cut triangle's points, kept by each thread from one
// triangle to the next.
struct PointLists {
  std::vector<double> outlineUV;
  std::vector<uint32_t> outlinePool, outlineVertex;
  std::vector<QmgVector3d> outlineRounded;
  std::vector<float> outlineFloats;
  std::vector<uint32_t> segmentPool, segmentVertex;
  std::vector<uint8_t> segmentAppended;
  std::vector<double> segmentUV;
  PointsAlongAxis takenAlong;
  // The coordinates of the pool points the segment points took, in order.
  QmTArray<float> taken;
  PlaceHints hints;
};

// Whether the triangle of the three points has a side or a height below
// 1e-12.
bool IsDegenerateTriangleAt(const QmgVector3d p[3]) {
  double longest = -1.0;
  int opposite = 0;
  for (int i = 0; i < 3; ++i) {
    const double l2 = (p[kPreviousCorner[i]] - p[kNextCorner[i]]).SquaredLength();
    if (l2 < 1e-24) return true;
    if (l2 > longest) {
      longest = l2;
      opposite = i;
    }
  }
  const QmgVector3d& o = p[kNextCorner[opposite]];
  QmgVector3d dir = p[kPreviousCorner[opposite]] - o;
  dir = dir * (1.0 / std::sqrt(longest));
  const QmgVector3d w = p[opposite] - o;
  const QmgVector3d off = w - dir * w.Dot(dir);
  return off.SquaredLength() < 1e-24;
}

}  // namespace

bool IsDegenerateTriangle3d(uint32_t a, uint32_t b, uint32_t c, QmPoolOfPoints* pool) {
  if (a == b || b == c || a == c) return true;
  if (pool == nullptr) return false;
  const QmgVector3d p[3] = {PoolPoint(pool, a), PoolPoint(pool, b), PoolPoint(pool, c)};
  return IsDegenerateTriangleAt(p);
}

int TriangulateBooleanPolygon(QmPoolOfPoints** poolHolder, const double normal[3], const double* /*facePoints*/,
                              const uint32_t cornerPositions[3], const double* tolerance,
                              const QmTArray<QmgVector3d>& outline, const QmTArray<QmgVector3d>& segments,
                              QmTArray<QmFaceTriangle>& output, QmTArray<uint32_t>* segmentPointMap,
                              const uint32_t* cornerPoints) {
  if (segments.GetCount() == 0) return 0;
  const uint32_t n = outline.GetCount();
  if (poolHolder == nullptr || *poolHolder == nullptr || normal == nullptr || cornerPositions == nullptr ||
      tolerance == nullptr || n < 3 || segments.GetCount() % 2 != 0)
    return 20;
  const uint32_t a0 = cornerPositions[0], a1 = cornerPositions[1], a2 = cornerPositions[2];
  if (!(a0 <= a1 && a1 <= a2 && a2 < n)) return 20;
  QmPoolOfPoints* pool = *poolHolder;
  const double tol = *tolerance;

  // The plane frame: first axis along the first outline side, second axis
  // normal x first axis.
  Frame frame;
  frame.origin = outline[0];
  QmgVector3d d = outline[1] - outline[0];
  if (d.SquaredLength() <= 1e-24) return -1;
  frame.e1 = d * (1.0 / std::sqrt(d.SquaredLength()));
  frame.e2 = QmgVector3d(normal[0], normal[1], normal[2]).Cross(frame.e1);
  if (frame.e2.SquaredLength() <= 1e-24) return -1;
  frame.e2 = frame.e2 * (1.0 / std::sqrt(frame.e2.SquaredLength()));

  // The cuts lie in the face triangle: a cut point farther outside it
  // than the tolerance (or not a number) would give triangles beyond the
  // face, so the arguments are refused.
  {
    double c[3][2];
    frame.Local(outline[a0], c[0]);
    frame.Local(outline[a1], c[1]);
    frame.Local(outline[a2], c[2]);
    const double area2 = (c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[1][1] - c[0][1]) * (c[2][0] - c[0][0]);
    const double sense = area2 < 0.0 ? -1.0 : 1.0;
    double lengths[3];
    for (int side = 0; side < 3; ++side)
      lengths[side] = std::hypot(c[kNextCorner[side]][0] - c[side][0], c[kNextCorner[side]][1] - c[side][1]);
    double size = 0.0;
    for (int i = 0; i < 3; ++i) size = std::max(size, lengths[i]);
    const double slack = std::max(tol, 1e-9 * size);
    for (uint32_t i = 0; i < segments.GetCount(); ++i) {
      double p[2];
      frame.Local(segments[i], p);
      for (int side = 0; side < 3; ++side) {
        const double* a = c[side];
        const double* b = c[kNextCorner[side]];
        const double length = lengths[side];
        if (!(length > 0.0)) continue;
        // Signed distance of p from the side, positive inside.
        const double inside = sense * ((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])) / length;
        if (!(inside >= -slack)) return 20;
      }
    }
  }

  output.m_uiCount = 0;

  // One scale for both axes: corners spanning less than 1 are magnified to
  // unit size, and cut points closer than 1e-4 are spread to 1e-3.
  double scale = 1.0;
  {
    double lo[2] = {1e308, 1e308}, hi[2] = {-1e308, -1e308};
    for (uint32_t k : {a0, a1, a2}) {
      double uv[2];
      frame.Local(outline[k], uv);
      for (int i = 0; i < 2; ++i) {
        lo[i] = std::min(lo[i], uv[i]);
        hi[i] = std::max(hi[i], uv[i]);
      }
    }
    const double diagonal = std::hypot(hi[0] - lo[0], hi[1] - lo[1]);
    if (diagonal > 0.0 && diagonal < 1.0) scale = 1.0 / diagonal;
    double smallest = -1.0;
    for (uint32_t i = 0; i + 1 < segments.GetCount(); ++i) {
      const double s2 = (segments[i + 1] - segments[i]).SquaredLength();
      if (s2 > tol * tol && (smallest < 0.0 || s2 < smallest)) smallest = s2;
    }
    if (smallest > 0.0 && std::sqrt(smallest) < 0.0001) scale = std::max(scale, 0.001 / std::sqrt(smallest));
  }

  const uint32_t m = segments.GetCount();
  PointLists& lists = ThreadScratch<PointLists>();
  // With the corners given, the pool holds no two points at one place.
  PlaceHints& hints = lists.hints;
  const bool hinted = cornerPoints != nullptr && tol > 0.0 && dynamic_cast<QmPoolOfPointsFastFind*>(pool) != nullptr;
  std::vector<double>& outlineUV = lists.outlineUV;
  outlineUV.assign(2 * size_t{n}, 0.0);
  std::vector<uint32_t>& outlinePool = lists.outlinePool;
  outlinePool.assign(n, 0);
  std::vector<uint32_t>& outlineVertex = lists.outlineVertex;
  outlineVertex.assign(n, 0);
  std::vector<QmgVector3d>& outlineRounded = lists.outlineRounded;
  outlineRounded.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    frame.Local(outline[i], &outlineUV[2 * i]);
    const QmgVector3d p = Rounded(outline[i]);
    outlineRounded[i] = p;
    uint32_t index = 0xFFFFFFFFu;
    // A corner the caller knows to be the only pool point at its place is
    // the point the search would find.
    const int corner = i == a0 ? 0 : i == a1 ? 1 : i == a2 ? 2 : -1;
    if (corner >= 0 && cornerPoints != nullptr && tol > 0.0 && cornerPoints[corner] % 3 == 0 &&
        cornerPoints[corner] / 3 < pool->GetNumberOfPoints()) {
      const float* at = pool->GetPointData(cornerPoints[corner]);
      if (at[0] == float(p.m_dX) && at[1] == float(p.m_dY) && at[2] == float(p.m_dZ)) index = cornerPoints[corner];
    }
    const float xyz[3] = {float(p.m_dX), float(p.m_dY), float(p.m_dZ)};
    if (index == 0xFFFFFFFFu && !(hinted && hints.Find(pool, xyz, index))) {
      if (!pool->FindPoint(p, tol, index)) index = pool->AddPoint(p);
      if (hinted) hints.Add(pool, index);
    }
    outlinePool[i] = index;
  }

  // The first outline position of each pool point, looked up by the pool
  // index rather than by walking the outline.
  FirstOf outlinePositionOf;
  for (uint32_t k = 0; k < n; ++k) outlinePositionOf.Add(outlinePool[k], k);
  auto outlinePosition = [&](uint32_t poolIndex) -> int64_t {
    const uint32_t at = outlinePositionOf.Find(poolIndex);
    return at != kNotFound ? int64_t{at} : -1;
  };

  std::vector<uint32_t>& segmentPool = lists.segmentPool;
  segmentPool.assign(m, 0xFFFFFFFFu);
  // Whether the segment point was appended to the pool (no point was found
  // for it).
  std::vector<uint8_t>& segmentAppended = lists.segmentAppended;
  segmentAppended.assign(m, 0);
  QmTArray<uint32_t> localMap;
  QmTArray<uint32_t>& map = segmentPointMap != nullptr ? *segmentPointMap : localMap;
  map.m_uiCount = 0;
  if (map.GetCapacity() < m) map.SetCapacity(m);
  // The pool points taken by the segment points so far, in segment order:
  // a segment point within the tolerance of an earlier one takes the first
  // such one's pool point. A few are measured in order, more through a
  // grid, which finds the same first one.
  QmTArray<float>& taken = lists.taken;
  taken.m_uiCount = 0;
  if (taken.GetCapacity() < 3 * m) taken.SetCapacity(3 * m);
  QmPoolPointGrid takenGrid(&taken);
  // With the corners given, the pool holds no two points at one place: a
  // segment point exactly at an outline point's pool point is the point
  // the search would find there (the only one at distance 0).
  std::vector<float>& outlineFloats = lists.outlineFloats;
  outlineFloats.clear();
  if (cornerPoints != nullptr && n <= kScannedOutlinePoints)
    for (uint32_t k = 0; k < n; ++k) {
      const float* at = pool->GetPointData(outlinePool[k]);
      outlineFloats.insert(outlineFloats.end(), at, at + 3);
    }
  // The axis of the corners' largest extent, along which the cut points
  // spread most.
  int spread = 0;
  {
    auto extent = [&](double QmgVector3d::*axis) {
      const double c0 = outline[a0].*axis, c1 = outline[a1].*axis, c2 = outline[a2].*axis;
      return std::max({c0, c1, c2}) - std::min({c0, c1, c2});
    };
    const double extents[3] = {extent(&QmgVector3d::m_dX), extent(&QmgVector3d::m_dY), extent(&QmgVector3d::m_dZ)};
    spread = extents[1] > extents[spread] ? 1 : spread;
    spread = extents[2] > extents[spread] ? 2 : spread;
  }
  PointsAlongAxis& takenAlong = lists.takenAlong;
  takenAlong.Reset(spread);
  for (uint32_t i = 0; i < m; ++i) {
    const QmgVector3d p = Rounded(segments[i]);
    const float xyz[3] = {float(p.m_dX), float(p.m_dY), float(p.m_dZ)};
    uint32_t index = 0xFFFFFFFFu;
    uint32_t earlier = 0;
    if (m <= kScannedSegmentPoints   ? FirstWithin(taken, xyz, tol, spread, earlier)
        : m <= kSortedSegmentPoints ? takenAlong.First(taken, xyz, tol, earlier)
                                    : takenGrid.FindFirstPoint(p, tol, earlier))
      index = segmentPool[earlier / 3];
    for (size_t k = 0; index == 0xFFFFFFFFu && k < outlineFloats.size(); k += 3)
      if (outlineFloats[k] == xyz[0] && outlineFloats[k + 1] == xyz[1] && outlineFloats[k + 2] == xyz[2])
        index = outlinePool[k / 3];
    if (index == 0xFFFFFFFFu && !(hinted && hints.Find(pool, xyz, index))) {
      if (!pool->FindPoint(p, tol, index)) index = 0xFFFFFFFFu;
      if (index == 0xFFFFFFFFu) {
        const double xyzd[3] = {segments[i].m_dX, segments[i].m_dY, segments[i].m_dZ};
        index = pool->AddPoint(xyzd);
        segmentAppended[i] = 1;
      }
      if (hinted) hints.Add(pool, index);
    }
    segmentPool[i] = index;
    const float* kept = pool->GetPointData(index);
    if (m > kScannedSegmentPoints && m <= kSortedSegmentPoints) takenAlong.Add(kept, taken.GetCount());
    for (int k = 0; k < 3; ++k) taken.Append(kept[k]);
    map.Append(index);
  }

  // What the piece test reads of a pool point (one known to be no outline
  // point's is not looked for there).
  auto cornerOf = [&](uint32_t index, bool onOutline) {
    PieceCorner corner;
    corner.xyz = PoolPoint(pool, index);
    frame.Local(corner.xyz, corner.uv);
    corner.position = onOutline ? outlinePosition(index) : -1;
    return corner;
  };
  // Whether a triangle of the triangulation is one of the face's pieces:
  // not flat, and, when all its corners lie on the outline, inside it and
  // not along one side (the corners in the triangle's order, with what
  // cornerOf reads of them).
  auto isPieceAt = [&](uint32_t i1, uint32_t i2, uint32_t i0, const PieceCorner& c1, const PieceCorner& c2,
                       const PieceCorner& c0) {
    if (i1 == i2 || i2 == i0 || i1 == i0) return false;
    const QmgVector3d corners[3] = {c1.xyz, c2.xyz, c0.xyz};
    if (IsDegenerateTriangleAt(corners)) return false;
    double smallest = std::min(1e308, SquaredDistanceToLine(c1.uv, c2.uv, c0.uv));
    smallest = std::min(smallest, SquaredDistanceToLine(c2.uv, c0.uv, c1.uv));
    smallest = std::min(smallest, SquaredDistanceToLine(c0.uv, c1.uv, c2.uv));
    if (smallest < 1e-24) return false;
    const int64_t p0 = c1.position, p1 = c2.position, p2 = c0.position;
    if (p0 >= 0 && p1 >= 0 && p2 >= 0) {
      const double c[2] = {(outlineUV[2 * p0] + outlineUV[2 * p1] + outlineUV[2 * p2]) / 3.0,
                           (outlineUV[2 * p0 + 1] + outlineUV[2 * p1 + 1] + outlineUV[2 * p2 + 1]) / 3.0};
      if (!InsidePolygon(outlineUV, c)) return false;
      auto within = [](int64_t x, int64_t lo, int64_t hi) { return x >= lo && x <= hi; };
      if (within(p0, a0, a1) && within(p1, a0, a1) && within(p2, a0, a1)) return false;
      if (within(p0, a1, a2) && within(p1, a1, a2) && within(p2, a1, a2)) return false;
      auto strictly = [&](int64_t x) { return x > int64_t{a0} && x < int64_t{a2}; };
      if (!strictly(p0) && !strictly(p1) && !strictly(p2)) return false;
    }
    return true;
  };
  auto isPiece = [&](uint32_t i1, uint32_t i2, uint32_t i0) {
    if (i1 == i2 || i2 == i0 || i1 == i0) return false;
    return isPieceAt(i1, i2, i0, cornerOf(i1, true), cornerOf(i2, true), cornerOf(i0, true));
  };

  // Cuts whose segments make lines from side to side (the most common: one
  // segment from a point on one side to a point on another, or two through
  // a point inside) split the outline into pieces along lines that do not
  // cross. The constrained Delaunay triangulation is then that of each
  // piece, made here directly. Taken only where the triangulation would
  // keep the points apart and every triangle made is a piece.
  {
    std::vector<double>& segmentUV = lists.segmentUV;
    segmentUV.resize(2 * size_t{m});
    for (uint32_t i = 0; i < m; ++i) frame.Local(segments[i], &segmentUV[2 * i]);
    if (TriangulateAlongCuts(outlinePool, outlineUV, scale, a0, a1, a2, segmentPool, segmentUV, cornerOf, isPieceAt,
                             output))
      return 0;
  }

  // Pools sized for the outline and the cuts: most cut triangles have a
  // handful of points.
  DelaunayMesh mesh(std::max(16u, n + m + 8));
  mesh.stScaleU = mesh.stScaleV = scale;
  for (uint32_t i = 0; i < n; ++i) {
    const QmgVector3d& p = outlineRounded[i];
    const float xyz[3] = {float(p.m_dX), float(p.m_dY), float(p.m_dZ)};
    bool same = false;
    outlineVertex[i] = mesh.CreateVertexChecked(&outlineUV[2 * i], xyz, outlinePool[i], same);
  }
  // The first mesh vertex of each pool point.
  FirstOf outlineVertexOf;
  for (uint32_t k = 0; k < n; ++k)
    if (outlineVertex[k] != 0) outlineVertexOf.Add(outlinePool[k], outlineVertex[k]);
  std::vector<uint32_t>& segmentVertex = lists.segmentVertex;
  segmentVertex.assign(m, 0);
  FirstOf segmentVertexOf;
  for (uint32_t i = 0; i < m; ++i) {
    const uint32_t index = segmentPool[i];
    if (segmentAppended[i] == 0) {
      if (const uint32_t o = outlineVertexOf.Find(index); o != kNotFound)
        segmentVertex[i] = o;
      else if (const uint32_t s = segmentVertexOf.Find(index); s != kNotFound)
        segmentVertex[i] = s;
    }
    if (segmentVertex[i] == 0) {
      const QmgVector3d p = Rounded(segments[i]);
      double uv[2];
      frame.Local(segments[i], uv);
      const float xyz[3] = {float(p.m_dX), float(p.m_dY), float(p.m_dZ)};
      segmentVertex[i] = mesh.CreateVertex(uv, xyz, index);
    }
    if (segmentVertex[i] != 0) segmentVertexOf.Add(index, segmentVertex[i]);
  }

  mesh.TriangulateVertices();  // too few vertices show in the constraints below
  for (uint32_t k = 0; k + 1 < m; k += 2) {
    const uint32_t p = segmentPool[k], q = segmentPool[k + 1];
    if (p == q) continue;
    const int64_t pos = outlinePosition(p);
    if (pos >= 0) {
      const uint32_t next = outlinePool[(pos + 1) % n], prev = outlinePool[(pos + n - 1) % n];
      if (q == next || q == prev) continue;  // a piece of the outline
    }
    if (mesh.InsertConstraintSegment(segmentVertex[k], segmentVertex[k + 1], pool, nullptr) != 0) return 1;
  }

  mesh.RenumberVertices();
  uint32_t maxId = 0, count = 0;
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    for (int i = 0; i < 3; ++i) maxId = std::max(maxId, t->m_corner[i]->m_id);
    if (!t->m_bExterior &&
        !IsDegenerateTriangle3d(t->m_corner[0]->m_pointIndex, t->m_corner[1]->m_pointIndex,
                                t->m_corner[2]->m_pointIndex, pool))
      ++count;
  });
  if (count == 0 || maxId < 3) {
    if (n != 3) return 1;
    QmFaceTriangle only;
    for (int i = 0; i < 3; ++i) only.m_aVertices[i] = {outlinePool[i], 0xFFFFFFFFu};
    output.Append(only);
    return 0;
  }
  if (output.GetCapacity() < count) output.SetCapacity(count);
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    const uint32_t i1 = t->m_corner[1]->m_pointIndex, i2 = t->m_corner[2]->m_pointIndex,
                   i0 = t->m_corner[0]->m_pointIndex;
    if (t->m_bExterior || !isPiece(i1, i2, i0)) return;
    QmFaceTriangle record;
    record.m_aVertices[0] = {i1, 0xFFFFFFFFu};
    record.m_aVertices[1] = {i2, 0xFFFFFFFFu};
    record.m_aVertices[2] = {i0, 0xFFFFFFFFu};
    output.Append(record);
  });
  return 0;
}

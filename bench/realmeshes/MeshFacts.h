#pragma once
// What the real-mesh benchmark checks on a mesh, computed here and not by
// the kernel: whether it is closed and consistently oriented (every edge
// used by exactly two triangles, once each way), its enclosed volume, its
// box; and the exact distances the brute-force answers are made of (point
// to triangle, segment to segment, segment through triangle, triangle to
// triangle) on the same single-precision points both sides read.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "../BenchMesh.h"
#include "base/QmSinglePrecision.h"

namespace realmeshes {

using hausdorffbench::BenchMesh;
using Vec = std::array<double, 3>;

inline Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec Scale(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The edge counts of a mesh: an edge is free with one use, non-manifold
// with more than two, misoriented when its two uses run the same way.
struct EdgeFacts {
  size_t edges = 0, free = 0, nonManifold = 0, misoriented = 0;
  bool Closed() const { return free == 0 && nonManifold == 0 && misoriented == 0; }
};

inline EdgeFacts FactsOf(const BenchMesh& mesh) {
  std::map<std::pair<uint32_t, uint32_t>, std::pair<int, int>> uses;  // (low, high) -> (forward, backward)
  for (const auto& t : mesh.triangles)
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = t[k], b = t[(k + 1) % 3];
      auto& u = uses[{std::min(a, b), std::max(a, b)}];
      (a < b ? u.first : u.second) += 1;
    }
  EdgeFacts f;
  f.edges = uses.size();
  for (const auto& [edge, u] : uses) {
    const int n = u.first + u.second;
    if (n == 1) ++f.free;
    else if (n > 2) ++f.nonManifold;
    else if (u.first != 1) ++f.misoriented;
  }
  return f;
}

inline double VolumeOf(const BenchMesh& mesh) {
  double v = 0.0;
  for (const auto& t : mesh.triangles)
    v += Dot(mesh.points[t[0]], Cross(mesh.points[t[1]], mesh.points[t[2]])) / 6.0;
  return v;
}

inline void BoxOf(const BenchMesh& mesh, Vec& lo, Vec& hi) {
  lo = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
  hi = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const auto& p : mesh.points)
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
}

inline double DiagonalOf(const BenchMesh& mesh) {
  Vec lo, hi;
  BoxOf(mesh, lo, hi);
  return std::sqrt(Dot(Sub(hi, lo), Sub(hi, lo)));
}

// The mesh moved, its points rounded to single precision as both sides
// read them.
inline BenchMesh Moved(const BenchMesh& mesh, const Vec& by) {
  BenchMesh moved = mesh;
  for (auto& p : moved.points)
    for (int k = 0; k < 3; ++k) p[k] = QmSinglePrecision(p[k] + by[k]);
  return moved;
}

// Ericson's closest point of a triangle, as a squared distance.
inline double PointTriangleSquared(const Vec& p, const Vec& a, const Vec& b, const Vec& c) {
  const Vec ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
  const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  auto squared = [&](const Vec& q) { return Dot(Sub(p, q), Sub(p, q)); };
  if (d1 <= 0 && d2 <= 0) return squared(a);
  const Vec bp = Sub(p, b);
  const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return squared(b);
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return squared(Add(a, Scale(ab, d1 / (d1 - d3))));
  const Vec cp = Sub(p, c);
  const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return squared(c);
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return squared(Add(a, Scale(ac, d2 / (d2 - d6))));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
    return squared(Add(b, Scale(Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)))));
  const double denominator = 1.0 / (va + vb + vc);
  return squared(Add(a, Add(Scale(ab, vb * denominator), Scale(ac, vc * denominator))));
}

// Ericson's closest points of two segments, as a squared distance.
inline double SegmentSegmentSquared(const Vec& p1, const Vec& q1, const Vec& p2, const Vec& q2) {
  const Vec d1 = Sub(q1, p1), d2 = Sub(q2, p2), r = Sub(p1, p2);
  const double a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  double s = 0, t = 0;
  if (a <= 0 && e <= 0) return Dot(r, r);
  if (a <= 0) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = Dot(d1, r);
    if (e <= 0) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = Dot(d1, d2), denominator = a * e - b * b;
      s = denominator > 0 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      if (t < 0) t = 0, s = std::clamp(-c / a, 0.0, 1.0);
      else if (t > 1) t = 1, s = std::clamp((b - c) / a, 0.0, 1.0);
    }
  }
  const Vec x = Sub(Add(p1, Scale(d1, s)), Add(p2, Scale(d2, t)));
  return Dot(x, x);
}

// Whether the segment meets the triangle (ends on its plane included).
inline bool SegmentMeetsTriangle(const Vec& p, const Vec& q, const Vec& a, const Vec& b, const Vec& c) {
  const Vec n = Cross(Sub(b, a), Sub(c, a));
  const double dp = Dot(n, Sub(p, a)), dq = Dot(n, Sub(q, a));
  if ((dp > 0 && dq > 0) || (dp < 0 && dq < 0) || dp == dq) return false;
  const Vec x = Add(p, Scale(Sub(q, p), dp / (dp - dq)));
  const double u = Dot(n, Cross(Sub(b, a), Sub(x, a))), v = Dot(n, Cross(Sub(c, b), Sub(x, b))),
               w = Dot(n, Cross(Sub(a, c), Sub(x, c)));
  return (u >= 0 && v >= 0 && w >= 0) || (u <= 0 && v <= 0 && w <= 0);
}

// The distance of two triangles: 0 when an edge of one meets the other,
// else the least of the corner-to-triangle and edge-to-edge distances.
inline double TriangleTriangleDistance(const std::array<Vec, 3>& s, const std::array<Vec, 3>& t) {
  for (int i = 0; i < 3; ++i)
    if (SegmentMeetsTriangle(s[i], s[(i + 1) % 3], t[0], t[1], t[2]) ||
        SegmentMeetsTriangle(t[i], t[(i + 1) % 3], s[0], s[1], s[2]))
      return 0.0;
  double best = HUGE_VAL;
  for (int i = 0; i < 3; ++i) {
    best = std::min({best, PointTriangleSquared(s[i], t[0], t[1], t[2]), PointTriangleSquared(t[i], s[0], s[1], s[2])});
    for (int j = 0; j < 3; ++j)
      best = std::min(best, SegmentSegmentSquared(s[i], s[(i + 1) % 3], t[j], t[(j + 1) % 3]));
  }
  return std::sqrt(best);
}

inline std::array<Vec, 3> CornersOf(const BenchMesh& mesh, size_t triangle) {
  const auto& t = mesh.triangles[triangle];
  return {mesh.points[t[0]], mesh.points[t[1]], mesh.points[t[2]]};
}

// The least distance between the two meshes' triangles when it is at most
// the reach, else a value above the reach: every pair whose boxes come
// within the reach is measured, found by a sweep along x. With
// stopAtContact, the first pair found meeting ends the search (0).
inline double LeastDistance(const BenchMesh& a, const BenchMesh& b, double reach, bool stopAtContact) {
  struct Entry {
    double lo[3], hi[3];
    size_t index;
  };
  auto entries = [](const BenchMesh& m) {
    std::vector<Entry> out(m.triangles.size());
    for (size_t i = 0; i < out.size(); ++i) {
      const auto c = CornersOf(m, i);
      for (int k = 0; k < 3; ++k) {
        out[i].lo[k] = std::min({c[0][k], c[1][k], c[2][k]});
        out[i].hi[k] = std::max({c[0][k], c[1][k], c[2][k]});
      }
      out[i].index = i;
    }
    std::sort(out.begin(), out.end(), [](const Entry& x, const Entry& y) { return x.lo[0] < y.lo[0]; });
    return out;
  };
  const std::vector<Entry> ea = entries(a), eb = entries(b);
  // The widest of b's triangles along x bounds how far before a
  // triangle's low x a near one may start.
  double widest = 0.0;
  for (const Entry& y : eb) widest = std::max(widest, y.hi[0] - y.lo[0]);
  double best = HUGE_VAL;
  for (const Entry& x : ea) {
    const double r = std::min(reach, best);
    const double from = x.lo[0] - widest - r;
    auto j = std::lower_bound(eb.begin(), eb.end(), from, [](const Entry& y, double v) { return y.lo[0] < v; });
    for (; j != eb.end() && j->lo[0] <= x.hi[0] + r; ++j) {
      const Entry& y = *j;
      bool near = true;
      for (int k = 0; k < 3 && near; ++k) near = y.lo[k] <= x.hi[k] + r && x.lo[k] <= y.hi[k] + r;
      if (!near) continue;
      const double d = TriangleTriangleDistance(CornersOf(a, x.index), CornersOf(b, y.index));
      if (d < best) {
        best = d;
        if (best == 0.0 && stopAtContact) return 0.0;
      }
    }
  }
  return best;
}

}  // namespace realmeshes

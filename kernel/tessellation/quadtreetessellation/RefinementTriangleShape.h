#pragma once
// The small pieces of geometry the refinements of a face's triangles share:
// an edge's key, parameter middles and centres, a new triangle of a split,
// the test for triangles the output would flatten, the count of the
// triangles that use each edge (an edge used once is the face's boundary),
// the splits at a point inside a triangle or on its edge, and the marking
// of the new points the triangles keep.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/quadtreetessellation/EdgeKeyTable.h"
#include "tessellation/quadtreetessellation/FaceTessellator.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"

namespace kernel::tessellation::quadtreetessellation::refinement {

// The tolerance of the normals evaluated for new points.
inline constexpr double kNormalTolerance = 1e-6;

inline double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

inline uint64_t EdgeKey(uint32_t a, uint32_t b) { return (uint64_t{std::min(a, b)} << 32) | uint64_t{std::max(a, b)}; }

// Twice the signed area of (a, b, c) in the parameters: above 0 where they
// run counter-clockwise.
inline double TwiceArea(const QmgVector2d& a, const QmgVector2d& b, const QmgVector2d& c) {
  return (b.m_dX - a.m_dX) * (c.m_dY - a.m_dY) - (b.m_dY - a.m_dY) * (c.m_dX - a.m_dX);
}

inline QmgVector2d Middle(const QmgVector2d& a, const QmgVector2d& b) {
  return QmgVector2d(0.5 * (a.m_dX + b.m_dX), 0.5 * (a.m_dY + b.m_dY));
}

inline QmgVector2d Centre(const QmgVector2d& a, const QmgVector2d& b, const QmgVector2d& c) {
  return QmgVector2d((a.m_dX + b.m_dX + c.m_dX) / 3.0, (a.m_dY + b.m_dY + c.m_dY) / 3.0);
}

// The corners' parameters of a triangle with a corner at a pole, each pole
// corner's free parameter (the one along which the pole is one point in
// space, found by the surface being singular there too) taken as the mean
// of the other corners': the pole is then met along the meridians of the
// other corners, so that the triangle's parameter centre and the middles
// of its sides at the pole lie on the surface next to their flat points
// instead of across the pole's row. Corners off a pole, and a triangle of
// pole corners only, keep their parameters.
inline void PoleCornersAlongMeridians(const QmgSurface& surface, const bool atPole[3], QmgVector2d uv[3]) {
  double u = 0.0, v = 0.0;
  int off = 0;
  for (int k = 0; k < 3; ++k)
    if (!atPole[k]) u += uv[k].m_dX, v += uv[k].m_dY, ++off;
  if (off == 0 || off == 3) return;
  u /= off, v /= off;
  for (int k = 0; k < 3; ++k) {
    if (!atPole[k]) continue;
    if (const QmgVector2d alongU(u, uv[k].m_dY); surface.IsSingularAt(alongU, 1e-9))
      uv[k] = alongU;
    else if (const QmgVector2d alongV(uv[k].m_dX, v); surface.IsSingularAt(alongV, 1e-9))
      uv[k] = alongV;
  }
}

// The nearest point of the surface to a flat point, within a bound; false
// where the projection finds none.
inline bool NearestWithin(const QmgSurface& surface, const QmgVector3d& flat, double bound,
                          QmgSurfacePointResult& foot) {
  QmgArray<QmgSurfacePointResult> feet;
  const double within = 1.000001 * bound + 1e-12;
  if (surface.ProjectPoint(flat, true, &within, nullptr, 0, &feet) != 0 || feet.Count() == 0) return false;
  foot = feet[0];
  return std::isfinite(foot.m_dU) && std::isfinite(foot.m_dV);
}

// Whether a foot lies strictly inside the domain (off its border by more
// than a billionth of its size).
inline bool Inside(const QmgDomain& domain, const QmgSurfacePointResult& foot) {
  const double du = 1e-9 * (domain.m_max.m_dX - domain.m_min.m_dX);
  const double dv = 1e-9 * (domain.m_max.m_dY - domain.m_min.m_dY);
  return foot.m_dU > domain.m_min.m_dX + du && foot.m_dU < domain.m_max.m_dX - du &&
         foot.m_dV > domain.m_min.m_dY + dv && foot.m_dV < domain.m_max.m_dY - dv;
}

// How far a flat point lies from the surface, the point at its parameter
// position giving a bound from above: where that bound is beyond the chord
// height, the flat point is projected, first by Newton steps from that
// position (any surface point bounds the distance from above), then, if it
// is still beyond, over the surface within the bound; the nearer distance
// is kept, with its foot's parameters in uv (else uv is the position
// itself). size: the surface's characteristic size, which the caller works
// out once for all its points.
inline int32_t FlatPointDistance(const QmgSurface& surface, double size, const QmgVector2d& at, const QmgVector3d& flat,
                                 double chordHeight, double& distance, QmgVector2d& uv,
                                 const QmgVector2d* corners = nullptr, int cornerCount = 0) {
  QmgVector3d s;
  if (const uint32_t status = surface.EvaluatePoint(at, &s); status != 0) return static_cast<int32_t>(status);
  distance = Distance(s, flat);
  uv = at;
  if (!(distance > chordHeight)) return 0;
  // Two Gauss-Newton steps on the tangent plane first: where the offset is
  // along the surface (a parametrisation spread unevenly across the
  // triangle), they find a surface point within the chord height at the
  // cost of four evaluations.
  const QmgDomain domain = surface.GetDomain();
  QmgVector2d p = at;
  for (int step = 0; step < 2 && distance > chordHeight; ++step) {
    QmgVector3d d[4];  // the point, d/dv, d/du, d2/dudv
    const double evaluation = 1e-6;
    if (surface.EvaluateDerivatives(p, 1, &evaluation, d) != 0) break;
    const QmgVector3d r = flat - d[0];
    const QmgVector3d& su = d[2];
    const QmgVector3d& sv = d[1];
    const double a = su.Dot(su), b = su.Dot(sv), c = sv.Dot(sv);
    const double det = a * c - b * b;
    if (!(det > 1e-12 * a * c) || !std::isfinite(det)) break;
    const double ru = su.Dot(r), rv = sv.Dot(r);
    QmgVector2d next(p.m_dX + (c * ru - b * rv) / det, p.m_dY + (a * rv - b * ru) / det);
    if (!domain.IsEmpty()) {
      next.m_dX = std::clamp(next.m_dX, domain.m_min.m_dX, domain.m_max.m_dX);
      next.m_dY = std::clamp(next.m_dY, domain.m_min.m_dY, domain.m_max.m_dY);
    }
    if (!std::isfinite(next.m_dX) || !std::isfinite(next.m_dY)) break;
    QmgVector3d q;
    if (surface.EvaluatePoint(next, &q) != 0) break;
    const double e = Distance(q, flat);
    if (e < distance) distance = e, uv = next;
    p = next;
  }
  if (!(distance > chordHeight)) return 0;
  QmgSurfacePointResult foot;
  uint8_t found = 0;
  const double tolerance = 1e-3 * chordHeight;
  bool footInside = false;
  if (surface.ProjectPointLocalOfSize(size, nullptr, flat, at, &tolerance, &found, &foot) == 0 && found != 0 &&
      std::isfinite(foot.m_dU) && std::isfinite(foot.m_dV)) {
    const double d = Distance(flat, foot.m_point);
    if (d < distance) distance = d, uv = QmgVector2d(foot.m_dU, foot.m_dV);
    // A foot strictly inside the domain is where the distance stops
    // falling from the triangle's own position: the patch the triangle
    // stands for lies no nearer, and a farther part of the surface passing
    // nearer does not make the triangle follow its own patch.
    footInside = !domain.IsEmpty() && Inside(domain, foot);
  }
  // A foot on the border (a pole, where the parametrisation turns about
  // the point) may be no foot of the flat point: the searches from the
  // triangle's corners look for one inside first.
  for (int k = 0; k < cornerCount && distance > chordHeight && !footInside && !domain.IsEmpty(); ++k) {
    uint8_t reached = 0;
    if (surface.ProjectPointLocalOfSize(size, nullptr, flat, corners[k], &tolerance, &reached, &foot) != 0 || reached == 0 ||
        !std::isfinite(foot.m_dU) || !std::isfinite(foot.m_dV) || !Inside(domain, foot))
      continue;
    footInside = true;
    const double d = Distance(flat, foot.m_point);
    if (d < distance) distance = d, uv = QmgVector2d(foot.m_dU, foot.m_dV);
  }
  if (distance > chordHeight && !footInside && NearestWithin(surface, flat, distance, foot)) {
    const double d = Distance(flat, foot.m_point);
    if (d < distance) distance = d, uv = QmgVector2d(foot.m_dU, foot.m_dV);
  }
  return 0;
}

// A piece of a split triangle, on the same face, its normal index at each
// corner its point index.
inline QmKernel::Tessellation::TriangleIndices Made(const QmKernel::Tessellation::TriangleIndices& from, uint32_t a,
                                                    uint32_t b, uint32_t c) {
  QmKernel::Tessellation::TriangleIndices t(from.GetFaceIndex(), QmKernel::Tessellation::TriangleIndices::kNone, a, b,
                                            c);
  t.SetNormalIndices(a, b, c);
  return t;
}

// Whether a triangle has two corners the output would merge, or next to no
// area, whether against the shortest split (a tenth of a thousandth of its
// square) or across its longest side (a needle narrower than the output's
// merge distance, or than what its single-precision coordinates can tell
// apart, comes out flat).
inline bool IsFlatTriangle(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c, double shortest) {
  const double ab = Distance(a, b), bc = Distance(b, c), ca = Distance(c, a);
  const double twiceArea = std::sqrt((b - a).Cross(c - a).SquaredLength());
  const double magnitude = std::max({std::fabs(a.m_dX), std::fabs(a.m_dY), std::fabs(a.m_dZ)});
  const double narrowest = std::max(1e-5, 1e-6 * magnitude);
  return !(std::min({ab, bc, ca}) > 1e-5) || !(twiceArea > shortest * shortest * 1e-3) ||
         !(twiceArea > narrowest * std::max({ab, bc, ca}));
}

// The triangles on an edge, the first two of them, and how many (up to 3).
struct EdgeSides {
  std::array<size_t, 2> triangle{};
  uint8_t count = 0;
  void Add(size_t t) {
    if (count < 2) triangle[count] = t;
    if (count < 3) ++count;
  }
};

// How many triangles use each edge, kept up to date as splits replace
// triangles.
class EdgeUses {
 public:
  void Add(const QmKernel::Tessellation::TriangleIndices& t) {
    const auto& p = t.GetPointIndices();
    for (int k = 0; k < 3; ++k) ++m_uses.At(EdgeKey(p[k], p[(k + 1) % 3]));
  }
  void Remove(const QmKernel::Tessellation::TriangleIndices& t) {
    const auto& p = t.GetPointIndices();
    for (int k = 0; k < 3; ++k)
      if (uint32_t* uses = m_uses.Find(EdgeKey(p[k], p[(k + 1) % 3])); uses != nullptr && *uses != 0) --*uses;
  }
  void Reset(const FaceTriangles& triangles) {
    m_uses.Clear(3 * triangles.size());
    for (const auto& t : triangles) Add(t);
  }
  uint32_t Of(uint32_t a, uint32_t b) const {
    const uint32_t* uses = m_uses.Find(EdgeKey(a, b));
    return uses == nullptr ? 0u : *uses;
  }

 private:
  EdgeKeyTable<uint32_t> m_uses;
};

// The corners (x, y, z) of the triangle whose edge between a and b runs
// x -> y, whichever way it runs; false when the triangle has no such edge.
inline bool CornersAlongEdge(const QmKernel::Tessellation::TriangleIndices& t, uint32_t a, uint32_t b,
                             std::array<uint32_t, 3>& corners) {
  const auto q = t.GetPointIndices();
  int k = 0;
  while (k < 3 && !((q[k] == a && q[(k + 1) % 3] == b) || (q[k] == b && q[(k + 1) % 3] == a))) ++k;
  if (k == 3) return false;
  corners = {q[k], q[(k + 1) % 3], q[(k + 2) % 3]};
  return true;
}

// Splits triangle i at the point m inside it: the piece on its first edge
// in its place, the other two appended to added, the uses kept up to date.
inline void SplitAtInnerPoint(FaceTriangles& triangles, size_t i, uint32_t m, FaceTriangles& added, EdgeUses& uses) {
  const auto p = triangles[i].GetPointIndices();
  const QmKernel::Tessellation::TriangleIndices old = triangles[i];
  uses.Remove(old);
  triangles[i] = Made(old, p[0], p[1], m);
  added.push_back(Made(old, p[1], p[2], m));
  added.push_back(Made(old, p[2], p[0], m));
  for (const QmKernel::Tessellation::TriangleIndices* t : {&triangles[i], &added[added.size() - 2], &added.back()})
    uses.Add(*t);
}

// Splits triangle j, its corners (x, y, z), at the point m of its edge
// x -> y: (x, m, z) in its place, (m, y, z) appended to added, the uses
// kept up to date.
inline void SplitAtEdgePoint(FaceTriangles& triangles, size_t j, const std::array<uint32_t, 3>& corners, uint32_t m,
                             FaceTriangles& added, EdgeUses& uses) {
  const auto& [x, y, z] = corners;
  const QmKernel::Tessellation::TriangleIndices old = triangles[j];
  uses.Remove(old);
  triangles[j] = Made(old, x, m, z);
  added.push_back(Made(old, m, y, z));
  uses.Add(triangles[j]);
  uses.Add(added.back());
}

// Marks as used the points from the first on that are a corner of one of
// the triangles, the marks of the points before kept: the point of a split
// that was not made stays in the pool unused, out of the output. The
// pool's status.
inline int32_t MarkCornersUsedFrom(PoolOfEvaluatedSurfacePoint& pool, size_t first, const FaceTriangles& triangles) {
  const UsedPointBits& was = pool.GetUsedPoints();
  UsedPointBits bits;
  bits.Resize(pool.Size());
  for (size_t i = 0; i < first && i < pool.Size(); ++i)
    if (was.Get(i)) bits.Set(i);
  for (const auto& t : triangles)
    for (const uint32_t p : t.GetPointIndices())
      if (p >= first) bits.Set(p);
  return pool.SetUsedPoints(bits);
}

}  // namespace kernel::tessellation::quadtreetessellation::refinement

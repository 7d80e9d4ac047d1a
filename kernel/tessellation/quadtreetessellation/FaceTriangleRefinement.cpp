#include "tessellation/quadtreetessellation/FaceTriangleRefinement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/quadtreetessellation/ProjectedPointRefinement.h"
#include "tessellation/quadtreetessellation/RefinementTriangleShape.h"

namespace kernel::tessellation::quadtreetessellation {

using QmKernel::Tessellation::TriangleIndices;
using refinement::Centre;
using refinement::Distance;
using refinement::EdgeKey;
using refinement::Middle;
using refinement::kNormalTolerance;

namespace {
constexpr char16_t kSource[] = u"tessellation/quadtreetessellation/face_triangle_refinement";

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

}  // namespace

int32_t RefineFaceTrianglesByChord(FaceTriangles& triangles, PoolOfEvaluatedSurfacePoint& pool,
                                   const QmgSurface& surface, double chordHeight, double* largestLeft,
                                   const EdgeKeyTable<QmgVector3d>* middles) {
  if (largestLeft != nullptr) *largestLeft = 0.0;
  if (!(chordHeight > 0.0) || !std::isfinite(chordHeight)) return 0;
  const size_t firstNew = pool.Size();
  // The output merges points closer than 1e-6: edges are kept well above.
  const double shortest = std::max(0.01 * chordHeight, 1e-5);
  // How far the flat point lies from the surface: the surface point at its
  // parameter position, and where that is beyond the chord height, its
  // projection (a triangle whose corners the parametrisation spreads
  // unevenly, near a pole, lies nearer the surface than the point at its
  // parameter centre tells).
  const double size = surface.GetCharacteristicSize();
  const auto deviation = [&](const QmgVector2d& uv, const QmgVector3d& flat, double& out,
                             std::initializer_list<QmgVector2d> corners) -> int32_t {
    QmgVector2d foot;
    return refinement::FlatPointDistance(surface, size, uv, flat, chordHeight, out, foot, corners.begin(),
                                         static_cast<int>(corners.size()));
  };
  // Whether a pool point lies where the surface is singular (a pole), as
  // the pool works it out once per point.
  const auto atPole = [&](uint32_t i) { return pool.IsSingular(i, surface); };
  // Triangles the output would flatten.
  const auto isFlat = [&](uint32_t x, uint32_t y, uint32_t z) {
    return refinement::IsFlatTriangle(pool[x].point, pool[y].point, pool[z].point, shortest);
  };
  // A piece (a, b, c) of a triangle facing as the triangle (x, y, z) did
  // and as the surface at its corners does, with an area of its own: a
  // split that would fold a piece over (where the parametrisation turns
  // fast, near a pole) or make one flat is not made.
  const auto keeps = [&](uint32_t x, uint32_t y, uint32_t z, uint32_t a, uint32_t b, uint32_t c) {
    const QmgVector3d n = (pool[y].point - pool[x].point).Cross(pool[z].point - pool[x].point);
    const QmgVector3d m = (pool[b].point - pool[a].point).Cross(pool[c].point - pool[a].point);
    if (!(n.Dot(m) > 0.0) || !(m.SquaredLength() > 1e-6 * n.SquaredLength()) || isFlat(a, b, c)) return false;
    for (const uint32_t corner : {a, b, c})
      if (!(m.Dot(pool[corner].normal) > 0.0)) return false;
    QmgVector3d normal;
    return surface.EvaluateNormal(Centre(pool[a].uv, pool[b].uv, pool[c].uv), &kNormalTolerance, &normal) == 0 &&
           m.Dot(normal) > 0.0;
  };
  // A refinement that makes more flat triangles than there were is undone.
  const auto flat = [&] {
    size_t n = 0;
    for (const TriangleIndices& t : triangles) {
      const auto& p = t.GetPointIndices();
      if (isFlat(p[0], p[1], p[2])) ++n;
    }
    return n;
  };
  const size_t flatBefore = flat();
  const FaceTriangles unrefined = triangles;
  // The triangles to test in a pass: a triangle no split touched and that
  // was not to be split keeps its answer (its corners and the uses of its
  // edges are as they were), so after the first pass only the pieces of
  // the last pass's splits and the triangles whose split was not made are
  // tested again.
  std::vector<uint8_t> pending(triangles.size(), 1);
  // Per triangle: its deviation as last measured, while neither it nor the
  // uses of its edges changed since (-1: not known), for the projected
  // refinement to take over.
  std::vector<double> known(triangles.size(), -1.0);
  // How many triangles use each edge: an edge used once is the face's
  // boundary. Kept up to date as the splits replace triangles.
  refinement::EdgeUses uses;
  uses.Reset(triangles);
  const auto usesOf = [&uses](uint32_t a, uint32_t b) { return uses.Of(a, b); };
  // How far a triangle lies from the surface, at its parameter centre and
  // the midpoints of its inner edges, and its longest inner edge (-1 for
  // none longer than the shortest split).
  // The deviation at each inner edge's middle, measured once for the two
  // triangles on it (an edge's ends never move).
  EdgeKeyTable<double> atMiddle(3 * triangles.size());
  const auto measure = [&](const std::array<uint32_t, 3>& p, double& worst, int& longest) -> int32_t {
    const EvaluatedSurfacePoint* c[3] = {&pool[p[0]], &pool[p[1]], &pool[p[2]]};
    double d = 0.0;
    if (const int32_t s = deviation(Centre(c[0]->uv, c[1]->uv, c[2]->uv),
                                    (c[0]->point + c[1]->point + c[2]->point) * (1.0 / 3.0), d,
                                    {c[0]->uv, c[1]->uv, c[2]->uv});
        s != 0)
      return s;
    worst = d;
    longest = -1;
    double longestLength = shortest;
    for (int k = 0; k < 3; ++k) {
      const EvaluatedSurfacePoint& a = *c[k];
      const EvaluatedSurfacePoint& b = *c[(k + 1) % 3];
      if (usesOf(p[k], p[(k + 1) % 3]) != 2) continue;  // the boundary, or not a manifold edge
      const uint64_t key = EdgeKey(p[k], p[(k + 1) % 3]);
      if (const double* known = atMiddle.Find(key); known != nullptr) {
        d = *known;
      } else if (const QmgVector3d* on = middles != nullptr ? middles->Find(key) : nullptr;
                 on != nullptr && Distance(*on, (a.point + b.point) * 0.5) <= chordHeight) {
        d = Distance(*on, (a.point + b.point) * 0.5);
        atMiddle.At(key) = d;
      } else {
        if (const int32_t s = deviation(Middle(a.uv, b.uv), (a.point + b.point) * 0.5, d, {a.uv, b.uv}); s != 0)
          return s;
        atMiddle.At(key) = d;
      }
      worst = std::max(worst, d);
      const double length = Distance(a.point, b.point);
      if (length > longestLength) longest = k, longestLength = length;
    }
    return 0;
  };
  // The triangles on each inner edge to split, to split both sides at
  // once, in the order they stand.
  EdgeKeyTable<refinement::EdgeSides> onEdge;
  // The triangles the splits made: none leaves the triangles as they came.
  size_t made = 0;
  for (int pass = 0; pass < kMaxRefinementPasses && pool.Size() < kMaxRefinementPoints; ++pass) {
    // Per triangle of this pass: the edge (its first corner) to split, 3
    // for the centre, -1 for none.
    std::vector<int> split(triangles.size(), -1);
    bool any = false;
    for (size_t i = 0; i < triangles.size(); ++i) {
      if (pending[i] == 0) continue;
      const auto& p = triangles[i].GetPointIndices();
      const EvaluatedSurfacePoint* c[3] = {&pool[p[0]], &pool[p[1]], &pool[p[2]]};
      // At a pole the parameter plane says nothing of the triangle's shape
      // in space (a straight line from the pole leaves it along the
      // meridian of its end there): such triangles stay as they are, and
      // so do their edges.
      if (atPole(p[0]) || atPole(p[1]) || atPole(p[2])) continue;
      double worst = 0.0;
      int longest = -1;
      if (const int32_t s = measure(p, worst, longest); s != 0) return Traced(s, __LINE__);
      known[i] = worst;
      if (!(worst > chordHeight)) continue;
      double size = 0.0;
      for (int k = 0; k < 3; ++k) size = std::max(size, Distance(c[k]->point, c[(k + 1) % 3]->point));
      const double twiceArea = std::sqrt((c[1]->point - c[0]->point).Cross(c[2]->point - c[0]->point).SquaredLength());
      if (size <= shortest || !(twiceArea > shortest * shortest)) continue;
      bool inner = false;
      for (int k = 0; k < 3; ++k) inner = inner || usesOf(p[k], p[(k + 1) % 3]) == 2;
      if (longest >= 0) split[i] = longest, any = true;
      else if (!inner) split[i] = 3, any = true;
    }
    if (!any) break;
    onEdge.Clear(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i)
      if (split[i] >= 0 && split[i] < 3) {
        const auto& p = triangles[i].GetPointIndices();
        onEdge.At(EdgeKey(p[static_cast<size_t>(split[i])], p[static_cast<size_t>((split[i] + 1) % 3)]));
      }
    for (size_t i = 0; i < triangles.size() && onEdge.Size() != 0; ++i) {
      const auto& p = triangles[i].GetPointIndices();
      for (int k = 0; k < 3; ++k) {
        refinement::EdgeSides* sides = onEdge.Find(EdgeKey(p[k], p[(k + 1) % 3]));
        if (sides != nullptr && usesOf(p[k], p[(k + 1) % 3]) == 2) sides->Add(i);
      }
    }
    std::vector<uint8_t> changed(triangles.size(), 0);
    FaceTriangles added;
    for (size_t i = 0; i < triangles.size() && pool.Size() < kMaxRefinementPoints; ++i) {
      if (split[i] < 0 || changed[i] != 0) continue;
      const auto p = triangles[i].GetPointIndices();
      if (split[i] == 3) {
        uint32_t m = 0;
        const QmgVector2d uv = Centre(pool[p[0]].uv, pool[p[1]].uv, pool[p[2]].uv);
        const size_t size = pool.Size();
        if (const int32_t s = pool.AddPoint(uv, surface, m, kNormalTolerance); s != 0) return Traced(s, __LINE__);
        if (pool.Size() == size) continue;  // a point there already: too small to split
        if (!keeps(p[0], p[1], p[2], p[0], p[1], m) || !keeps(p[0], p[1], p[2], p[1], p[2], m) ||
            !keeps(p[0], p[1], p[2], p[2], p[0], m)) {
          // A split not made leaves no point: a later pass (or the
          // projected refinement) would take it for a corner and skip.
          if (const int32_t s = pool.DiscardFrom(size); s != 0) return Traced(s, __LINE__);
          continue;
        }
        refinement::SplitAtInnerPoint(triangles, i, m, added, uses);
        changed[i] = 1;
        continue;
      }
      const uint32_t a = p[static_cast<size_t>(split[i])], b = p[static_cast<size_t>((split[i] + 1) % 3)];
      const refinement::EdgeSides* listed = onEdge.Find(EdgeKey(a, b));
      if (listed == nullptr || listed->count != 2) continue;
      const std::array<size_t, 2> both = listed->triangle;
      if (changed[both[0]] != 0 || changed[both[1]] != 0) continue;
      // Nor is a triangle at a pole split from across its edge.
      bool pole = false;
      for (const size_t j : both)
        for (const uint32_t q : triangles[j].GetPointIndices()) pole = pole || atPole(q);
      if (pole) continue;
      uint32_t m = 0;
      const size_t size = pool.Size();
      if (const int32_t s = pool.AddPoint(Middle(pool[a].uv, pool[b].uv), surface, m, kNormalTolerance); s != 0)
        return Traced(s, __LINE__);
      if (pool.Size() == size) continue;
      // Each of the two triangles as (x, y, z), the edge running x -> y.
      std::array<std::array<uint32_t, 3>, 2> corners{};
      bool fits = true;
      for (size_t side = 0; side < 2 && fits; ++side) {
        fits = refinement::CornersAlongEdge(triangles[both[side]], a, b, corners[side]);
        if (!fits) break;
        const auto& [x, y, z] = corners[side];
        fits = keeps(x, y, z, x, m, z) && keeps(x, y, z, m, y, z);
      }
      if (!fits) {
        if (const int32_t s = pool.DiscardFrom(size); s != 0) return Traced(s, __LINE__);
        continue;
      }
      for (size_t side = 0; side < 2; ++side) {
        refinement::SplitAtEdgePoint(triangles, both[side], corners[side], m, added, uses);
        changed[both[side]] = 1;
      }
    }
    // A pass that split nothing leaves the next one the same triangles and
    // the same answers.
    if (added.empty()) break;
    made += added.size();
    triangles.insert(triangles.end(), added.begin(), added.end());
    pending.assign(triangles.size(), 1);
    for (size_t i = 0; i < changed.size(); ++i) pending[i] = changed[i] != 0 || split[i] >= 0 ? 1 : 0;
    for (size_t i = 0; i < changed.size(); ++i)
      if (changed[i] != 0) known[i] = -1.0;
    known.resize(triangles.size(), -1.0);
  }
  // The uses as the splits kept them, unless the triangles are put back.
  bool usesHold = true;
  if (made != 0 && flat() > flatBefore) {
    triangles = unrefined;
    usesHold = false;
    known.assign(triangles.size(), -1.0);
    if (const int32_t s = pool.DiscardFrom(firstNew); s != 0) return Traced(s, __LINE__);
  } else {
    // The new points the triangles keep are the face's.
    if (const int32_t s = refinement::MarkCornersUsedFrom(pool, firstNew, triangles); s != 0)
      return Traced(s, __LINE__);
  }
  // What is left beyond the chord height, the triangles whose split was
  // refused or that stand at a pole included, is split at the surface's
  // nearest points, and measured.
  double largest = 0.0;
  if (const int32_t s = RefineByProjectedPoints(triangles, pool, surface, chordHeight, shortest, largest, &known,
                                                 usesHold ? &uses : nullptr);
      s != 0)
    return Traced(s, __LINE__);
  if (largestLeft != nullptr) *largestLeft = largest;
  return 0;
}

}  // namespace kernel::tessellation::quadtreetessellation

#include "tessellation/quadtreetessellation/ProjectedPointRefinement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/quadtreetessellation/EdgeKeyTable.h"
#include "tessellation/quadtreetessellation/FaceTriangleRefinement.h"
#include "tessellation/quadtreetessellation/RefinementTriangleShape.h"

namespace kernel::tessellation::quadtreetessellation {

using QmKernel::Tessellation::TriangleIndices;

namespace {
constexpr char16_t kSource[] = u"tessellation/quadtreetessellation/projected_point_refinement";

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

// A point of a triangle where it is measured: its distance from the
// surface, the parameters to split at, and where it stands (the edge from
// corner k for k < 3, the centre for 3).
struct Sample {
  double distance = 0.0;
  QmgVector2d uv;
  int at = 3;
};
}  // namespace

int32_t RefineByProjectedPoints(FaceTriangles& triangles, PoolOfEvaluatedSurfacePoint& pool, const QmgSurface& surface,
                                double chordHeight, double shortest, double& largestLeft,
                                const std::vector<double>* within, refinement::EdgeUses* kept) {
  largestLeft = 0.0;
  if (!(chordHeight > 0.0) || !std::isfinite(chordHeight)) return 0;
  const size_t firstNew = pool.Size();
  refinement::EdgeUses counted;
  if (kept == nullptr) counted.Reset(triangles);
  refinement::EdgeUses& uses = kept != nullptr ? *kept : counted;
  const auto atPole = [&](uint32_t i) { return pool.IsSingular(i, surface); };
  const auto project = [&](const QmgVector3d& flat, double bound, QmgSurfacePointResult& foot) {
    return refinement::NearestWithin(surface, flat, bound, foot);
  };
  const double size = surface.GetCharacteristicSize();
  const auto sample = [&](const QmgVector2d& uv, const QmgVector3d& flat, int at, Sample& out,
                          std::initializer_list<QmgVector2d> corners) -> int32_t {
    out.at = at;
    return refinement::FlatPointDistance(surface, size, uv, flat, chordHeight, out.distance, out.uv, corners.begin(),
                                         static_cast<int>(corners.size()));
  };
  // The triangle's samples beyond the chord height, the farthest first, and
  // its largest deviation.
  EdgeKeyTable<Sample> middles(3 * triangles.size());
  const auto measure = [&](const TriangleIndices& t, std::vector<Sample>& beyond, double& worst) -> int32_t {
    const auto& p = t.GetPointIndices();
    const EvaluatedSurfacePoint* c[3] = {&pool[p[0]], &pool[p[1]], &pool[p[2]]};
    beyond.clear();
    worst = 0.0;
    // A corner at a pole meets it along the other corners' meridians.
    const bool poles[3] = {atPole(p[0]), atPole(p[1]), atPole(p[2])};
    QmgVector2d uv[3] = {c[0]->uv, c[1]->uv, c[2]->uv};
    const bool pole = poles[0] || poles[1] || poles[2];
    if (pole) refinement::PoleCornersAlongMeridians(surface, poles, uv);
    Sample s;
    if (const int32_t r = sample(refinement::Centre(uv[0], uv[1], uv[2]),
                                 (c[0]->point + c[1]->point + c[2]->point) * (1.0 / 3.0), 3, s, {uv[0], uv[1], uv[2]});
        r != 0)
      return r;
    worst = s.distance;
    if (s.distance > chordHeight) beyond.push_back(s);
    for (int k = 0; k < 3; ++k) {
      if (uses.Of(p[k], p[(k + 1) % 3]) != 2) continue;  // the boundary: the edge's own tessellation
      const EvaluatedSurfacePoint& a = *c[k];
      const EvaluatedSurfacePoint& b = *c[(k + 1) % 3];
      // Both triangles of an inner edge measure its middle: the answer of
      // the first is kept (the same points give the same answer; a side
      // from a pole meets it along its other end's meridian in both).
      const uint64_t key = refinement::EdgeKey(p[k], p[(k + 1) % 3]);
      if (const Sample* known = middles.Find(key); known != nullptr) {
        s = *known;
        s.at = k;
      } else {
        QmgVector2d ends[2] = {a.uv, b.uv};
        if (pole && poles[k] != poles[(k + 1) % 3]) {
          const bool side[3] = {poles[k], poles[(k + 1) % 3], false};
          QmgVector2d three[3] = {a.uv, b.uv, poles[k] ? b.uv : a.uv};
          refinement::PoleCornersAlongMeridians(surface, side, three);
          ends[0] = three[0], ends[1] = three[1];
        }
        if (const int32_t r =
                sample(refinement::Middle(ends[0], ends[1]), (a.point + b.point) * 0.5, k, s, {ends[0], ends[1]});
            r != 0)
          return r;
        middles.At(key) = s;
      }
      worst = std::max(worst, s.distance);
      if (s.distance > chordHeight) beyond.push_back(s);
    }
    // Inner edges first: the centre of a triangle whose long edge passes by
    // a pole projects next to that edge's own projection, and a point put
    // there by a centre split would leave the edge no point to split at.
    std::stable_sort(beyond.begin(), beyond.end(), [](const Sample& x, const Sample& y) {
      return (x.at == 3) != (y.at == 3) ? y.at == 3 : x.distance > y.distance;
    });
    return 0;
  };
  // A triangle (a, b, c) the output would not flatten, facing as the
  // surface does at its corners away from a pole and at its centre's
  // nearest point.
  const auto facesSurface = [&](uint32_t a, uint32_t b, uint32_t c) {
    const QmgVector3d m = (pool[b].point - pool[a].point).Cross(pool[c].point - pool[a].point);
    if (refinement::IsFlatTriangle(pool[a].point, pool[b].point, pool[c].point, shortest)) return false;
    for (const uint32_t corner : {a, b, c})
      if (!atPole(corner) && !(m.Dot(pool[corner].normal) > 0.0)) return false;
    const QmgVector3d centre = (pool[a].point + pool[b].point + pool[c].point) * (1.0 / 3.0);
    double size = 0.0;
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
      size = std::max(size, refinement::Distance(pool[from].point, pool[to].point));
    QmgSurfacePointResult foot;
    QmgVector3d normal;
    return project(centre, size, foot) &&
           surface.EvaluateNormal(QmgVector2d(foot.m_dU, foot.m_dV), &refinement::kNormalTolerance, &normal) == 0 &&
           m.Dot(normal) > 0.0;
  };
  // Twice the signed area of a triangle in the parameters, 0 for one
  // flatter there than a billionth of its longest side squared (a corner
  // on the opposite side, within rounding).
  const auto turn = [&](uint32_t a, uint32_t b, uint32_t c) {
    const QmgVector2d& pa = pool[a].uv;
    const QmgVector2d& pb = pool[b].uv;
    const QmgVector2d& pc = pool[c].uv;
    const double twice = (pb.m_dX - pa.m_dX) * (pc.m_dY - pa.m_dY) - (pb.m_dY - pa.m_dY) * (pc.m_dX - pa.m_dX);
    const auto squared = [](const QmgVector2d& from, const QmgVector2d& to) {
      return (to.m_dX - from.m_dX) * (to.m_dX - from.m_dX) + (to.m_dY - from.m_dY) * (to.m_dY - from.m_dY);
    };
    const double longest = std::max({squared(pa, pb), squared(pb, pc), squared(pc, pa)});
    return std::fabs(twice) > 1e-9 * longest ? twice : 0.0;
  };
  // Once a pass has split in the parameters (see below), the splits and
  // flips after it keep every piece away from a pole running as its
  // triangle did there: a nearest point across a strip that narrow lies
  // beyond the triangle's neighbours as often as not, and the piece would
  // fold over them.
  bool inParameters = false;
  // A piece (a, b, c) of the triangle (x, y, z) facing as it did, with an
  // area of its own, and facing as the surface does.
  const auto keeps = [&](uint32_t x, uint32_t y, uint32_t z, uint32_t a, uint32_t b, uint32_t c) {
    const QmgVector3d n = (pool[y].point - pool[x].point).Cross(pool[z].point - pool[x].point);
    const QmgVector3d m = (pool[b].point - pool[a].point).Cross(pool[c].point - pool[a].point);
    if (inParameters && turn(x, y, z) > 0.0 && !(turn(a, b, c) > 0.0)) {
      bool pole = false;
      for (const uint32_t corner : {x, y, z, a, b, c}) pole = pole || atPole(corner);
      if (!pole) return false;
    }
    return n.Dot(m) > 0.0 && m.SquaredLength() > 1e-6 * n.SquaredLength() && facesSurface(a, b, c);
  };
  // Per triangle: its samples beyond the chord height and its deviation,
  // kept while no split touches it.
  // The triangles on each inner edge, for the splits across an edge.
  EdgeKeyTable<refinement::EdgeSides> onEdge;
  std::vector<std::vector<Sample>> beyond(triangles.size());
  std::vector<double> worst(triangles.size(), 0.0);
  std::vector<uint8_t> pending(triangles.size(), 1);
  if (within != nullptr && within->size() == triangles.size())
    for (size_t i = 0; i < triangles.size(); ++i)
      if ((*within)[i] >= 0.0 && (*within)[i] <= chordHeight) worst[i] = (*within)[i], pending[i] = 0;
  for (int pass = 0;; ++pass) {
    beyond.resize(triangles.size());
    worst.resize(triangles.size(), 0.0);
    pending.resize(triangles.size(), 1);
    bool any = false;
    for (size_t i = 0; i < triangles.size(); ++i) {
      if (pending[i] == 0) continue;
      if (const int32_t s = measure(triangles[i], beyond[i], worst[i]); s != 0) return Traced(s, __LINE__);
      pending[i] = 0;
    }
    // Triangles left beyond by an earlier pass count too: a pass that
    // splits and flips nothing turns to the splits in the parameters.
    for (size_t i = 0; i < triangles.size() && !any; ++i) any = !beyond[i].empty();
    if (!any || pass == kMaxProjectedPasses || pool.Size() >= kMaxRefinementPoints) break;
    onEdge.Clear(3 * triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
      const auto& p = triangles[i].GetPointIndices();
      for (int k = 0; k < 3; ++k)
        if (uses.Of(p[k], p[(k + 1) % 3]) == 2) onEdge.At(refinement::EdgeKey(p[k], p[(k + 1) % 3])).Add(i);
    }
    const size_t before = triangles.size();
    std::vector<uint8_t> changed(before, 0);
    // The two triangles on the inner edge (a, b), neither changed in this
    // pass, each as (x, y, z) with the edge running x -> y.
    const auto sidesOf = [&](uint32_t a, uint32_t b, std::array<size_t, 2>& both,
                             std::array<std::array<uint32_t, 3>, 2>& corners) {
      const refinement::EdgeSides* listed = onEdge.Find(refinement::EdgeKey(a, b));
      if (listed == nullptr || listed->count != 2) return false;
      both = listed->triangle;
      if (changed[both[0]] != 0 || changed[both[1]] != 0) return false;
      for (size_t side = 0; side < 2; ++side)
        if (!refinement::CornersAlongEdge(triangles[both[side]], a, b, corners[side])) return false;
      return true;
    };
    FaceTriangles added;
    for (size_t i = 0; i < before && pool.Size() < kMaxRefinementPoints; ++i) {
      if (beyond[i].empty() || changed[i] != 0) continue;
      const auto p = triangles[i].GetPointIndices();
      double size = 0.0;
      for (int k = 0; k < 3; ++k)
        size = std::max(size, refinement::Distance(pool[p[k]].point, pool[p[(k + 1) % 3]].point));
      if (size <= shortest) continue;
      for (const Sample& s : beyond[i]) {
        if (s.at == 3) {
          uint32_t m = 0;
          const size_t points = pool.Size();
          if (const int32_t r = pool.AddPoint(s.uv, surface, m, refinement::kNormalTolerance); r != 0)
            return Traced(r, __LINE__);
          if (pool.Size() == points) continue;  // a point there already
          if (!keeps(p[0], p[1], p[2], p[0], p[1], m) || !keeps(p[0], p[1], p[2], p[1], p[2], m) ||
              !keeps(p[0], p[1], p[2], p[2], p[0], m)) {
            // A split not made leaves no point a later pass would take
            // for a corner.
            if (const int32_t r = pool.DiscardFrom(points); r != 0) return Traced(r, __LINE__);
            continue;
          }
          refinement::SplitAtInnerPoint(triangles, i, m, added, uses);
          changed[i] = 1;
          break;
        }
        const uint32_t a = p[static_cast<size_t>(s.at)], b = p[static_cast<size_t>((s.at + 1) % 3)];
        std::array<size_t, 2> both{};
        std::array<std::array<uint32_t, 3>, 2> corners{};
        if (!sidesOf(a, b, both, corners)) continue;
        uint32_t m = 0;
        const size_t points = pool.Size();
        if (const int32_t r = pool.AddPoint(s.uv, surface, m, refinement::kNormalTolerance); r != 0)
          return Traced(r, __LINE__);
        bool fits = pool.Size() != points;  // else a point there already
        for (size_t side = 0; side < 2 && fits; ++side) {
          const auto& [x, y, z] = corners[side];
          fits = keeps(x, y, z, x, m, z) && keeps(x, y, z, m, y, z);
        }
        if (fits) {
          for (size_t side = 0; side < 2; ++side) {
            refinement::SplitAtEdgePoint(triangles, both[side], corners[side], m, added, uses);
            changed[both[side]] = 1;
          }
          break;
        }
        if (const int32_t r = pool.DiscardFrom(points); r != 0) return Traced(r, __LINE__);
        // Where the edge cannot be split (across a pole its nearest point
        // lies beside the two triangles' far corners), the edge between
        // those corners is taken instead, if that brings the two
        // triangles nearer the surface.
        // Named copies: a lambda cannot take a structured binding here.
        const uint32_t x = corners[0][0], y = corners[0][1], z = corners[0][2];
        const uint32_t w = corners[1][2];
        if (corners[1][0] != y || corners[1][1] != x || z == w || uses.Of(z, w) != 0) continue;
        const auto flipKeeps = [&](uint32_t u0, uint32_t u1, uint32_t u2) {
          return keeps(x, y, z, u0, u1, u2) && keeps(y, x, w, u0, u1, u2);
        };
        // A sliver across a curved band (ears joining far points of its
        // two sides) faces nowhere near the surface, nor need the two
        // triangles made of it: away from a pole such a flip is taken where
        // all four run counter-clockwise in the parameters and neither new
        // one is flat, if it brings them nearer the surface.
        const auto flipFacesSurface = [&] {
          return turn(x, y, z) > 0.0 && turn(y, x, w) > 0.0 && turn(x, w, z) > 0.0 && turn(w, y, z) > 0.0 &&
                 !atPole(x) && !atPole(y) && !atPole(z) && !atPole(w) &&
                 !refinement::IsFlatTriangle(pool[x].point, pool[w].point, pool[z].point, shortest) &&
                 !refinement::IsFlatTriangle(pool[w].point, pool[y].point, pool[z].point, shortest);
        };
        if (!(flipKeeps(x, w, z) && flipKeeps(w, y, z)) && !flipFacesSurface()) continue;
        const TriangleIndices first = triangles[both[0]], second = triangles[both[1]];
        uses.Remove(first);
        uses.Remove(second);
        triangles[both[0]] = refinement::Made(first, x, w, z);
        triangles[both[1]] = refinement::Made(second, w, y, z);
        uses.Add(triangles[both[0]]);
        uses.Add(triangles[both[1]]);
        std::vector<Sample> unused;
        double d0 = 0.0, d1 = 0.0;
        if (const int32_t r = measure(triangles[both[0]], unused, d0); r != 0) return Traced(r, __LINE__);
        if (const int32_t r = measure(triangles[both[1]], unused, d1); r != 0) return Traced(r, __LINE__);
        if (std::max(d0, d1) < std::max(worst[both[0]], worst[both[1]])) {
          changed[both[0]] = changed[both[1]] = 1;
          break;
        }
        uses.Remove(triangles[both[0]]);
        uses.Remove(triangles[both[1]]);
        triangles[both[0]] = first;
        triangles[both[1]] = second;
        uses.Add(first);
        uses.Add(second);
      }
    }
    // A pass that took no split and no flip leaves inner edges across a
    // narrow band whose two sides run far apart in space (a fan from one
    // cell corner to a straight row of loop points): each such edge is
    // split all the same, its two triangles made four round the new point,
    // when every piece runs counter-clockwise in the parameters as its
    // triangle did and none is flat. The pieces are slivers standing
    // across the band, facing anywhere, but they part it where nothing
    // else can, and the next passes split or flip them again. The point is
    // the edge's nearest point, else its parameter middle (the nearest
    // point can lie at a corner of the band).
    const bool stalled = added.empty() && std::find(changed.begin(), changed.end(), uint8_t{1}) == changed.end();
    for (size_t i = 0; i < before && stalled && pool.Size() < kMaxRefinementPoints; ++i) {
      if (beyond[i].empty() || changed[i] != 0) continue;
      const auto p = triangles[i].GetPointIndices();
      for (const Sample& s : beyond[i]) {
        if (s.at == 3) continue;
        const uint32_t a = p[static_cast<size_t>(s.at)], b = p[static_cast<size_t>((s.at + 1) % 3)];
        std::array<size_t, 2> both{};
        std::array<std::array<uint32_t, 3>, 2> corners{};
        if (!sidesOf(a, b, both, corners)) continue;
        bool pole = false;
        for (const auto& side : corners)
          for (const uint32_t q : side) pole = pole || atPole(q);
        if (pole) continue;
        bool split = false;
        for (const QmgVector2d& at : {s.uv, refinement::Middle(pool[a].uv, pool[b].uv)}) {
          uint32_t m = 0;
          const size_t points = pool.Size();
          if (const int32_t r = pool.AddPoint(at, surface, m, refinement::kNormalTolerance); r != 0)
            return Traced(r, __LINE__);
          bool fits = pool.Size() != points && !atPole(m);
          for (size_t side = 0; side < 2 && fits; ++side) {
            const auto& [x, y, z] = corners[side];
            fits = turn(x, y, z) > 0.0 && turn(x, m, z) > 0.0 && turn(m, y, z) > 0.0 &&
                   !refinement::IsFlatTriangle(pool[x].point, pool[m].point, pool[z].point, shortest) &&
                   !refinement::IsFlatTriangle(pool[m].point, pool[y].point, pool[z].point, shortest);
          }
          if (fits) {
            for (size_t side = 0; side < 2; ++side) {
              refinement::SplitAtEdgePoint(triangles, both[side], corners[side], m, added, uses);
              changed[both[side]] = 1;
            }
            split = true;
            inParameters = true;
            break;
          }
          if (const int32_t r = pool.DiscardFrom(points); r != 0) return Traced(r, __LINE__);
        }
        if (split) break;
      }
    }
    if (added.empty() && std::find(changed.begin(), changed.end(), uint8_t{1}) == changed.end()) break;
    triangles.insert(triangles.end(), added.begin(), added.end());
    for (size_t i = 0; i < before; ++i) pending[i] = changed[i];
    pending.resize(triangles.size(), 1);
    std::fill(pending.begin() + static_cast<std::ptrdiff_t>(before), pending.end(), uint8_t{1});
  }
  // The new points the triangles keep are the face's.
  if (const int32_t s = refinement::MarkCornersUsedFrom(pool, firstNew, triangles); s != 0) return Traced(s, __LINE__);
  for (const double d : worst) largestLeft = std::max(largestLeft, d);
  return 0;
}

}  // namespace kernel::tessellation::quadtreetessellation

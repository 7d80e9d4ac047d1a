#include "tessellation/QmFoldedTriangleCutter.h"

#include <cstdio>
#include <unordered_map>
#include <utility>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmSurfaceFoldFinder.h"

namespace {

constexpr uint32_t kNoPoint = 0xFFFFFFFFu;
// The share of a side within which a fold point counts as its end.
constexpr double kCornerSnap = 1e-3;
// The most pieces the fold between a triangle's two cut sides is followed by.
constexpr uint32_t kMaxFoldSteps = 16;

uint64_t SideKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t{a} << 32) | b;
}

// Whether a piece faces in space as the surface at its parameter centre
// (true where the surface gives no normal there).
bool FacesItsSurface(const QmSurfaceFoldFinder& finder, const QmgVector2d uv[3], const QmgVector3d p[3]) {
  const QmgVector2d centre((uv[0].m_dX + uv[1].m_dX + uv[2].m_dX) / 3.0, (uv[0].m_dY + uv[1].m_dY + uv[2].m_dY) / 3.0);
  QmgVector3d cross;
  if (!finder.CrossAt(centre, cross)) return true;
  return (p[1] - p[0]).Cross(p[2] - p[0]).Dot(cross) > 0.0;
}

// The triangle c0, c1, c2 (in its turning order) whose corner c0
// lies alone beyond the fold, cut at x on c0-c1 and y on c2-c0. The fold
// between x and y is followed by k - 1 more fold points, on the rays from c0
// to the side c1-c2 at i / k of it: the corner's part is a fan from c0 over
// that polyline, the rest a fan from c2 over it and the triangle x, c1, c2.
// Near a fold the surface is squeezed (a point beside it lies next to its
// image), so the polyline's chords must bow less than that: k = 1, 2, 4,
// ... 16, the first whose pieces all face as the surface under them (else
// the one with the fewest turned).
uint32_t CutCorner(const QmgSurface& surface, const QmSurfaceFoldFinder& finder, const QmFoldCutMesh& mesh,
                   const std::array<uint32_t, 3>& c, uint32_t x, uint32_t y,
                   std::vector<std::array<uint32_t, 3>>& pieces, uint32_t& added) {
  const QmgVector2d c1 = mesh.uvOf(c[1]), c2 = mesh.uvOf(c[2]);
  const QmgVector2d c0 = mesh.uvOf(c[0]);
  std::vector<QmgVector2d> best;
  uint32_t bestTurned = kNoPoint;
  for (uint32_t k = 1; k <= kMaxFoldSteps && bestTurned != 0; k *= 2) {
    // The polyline x, m1 ... m(k-1), y, with its points in space.
    std::vector<QmgVector2d> uv = {mesh.uvOf(x)};
    std::vector<QmgVector3d> at = {mesh.pointOf(x)};
    bool found = true;
    for (uint32_t i = 1; i < k && found; ++i) {
      const double w = double(i) / k;
      QmgVector2d m;
      QmgVector3d p;
      found = finder.FoldOnSegment(c0, QmgVector2d(c1.m_dX + w * (c2.m_dX - c1.m_dX), c1.m_dY + w * (c2.m_dY - c1.m_dY)),
                                   m) &&
              surface.Evaluate(m, &p) == 0;
      uv.push_back(m);
      at.push_back(p);
    }
    if (!found) break;
    uv.push_back(mesh.uvOf(y));
    at.push_back(mesh.pointOf(y));
    uint32_t turned = 0;
    const QmgVector3d p0 = mesh.pointOf(c[0]), p1 = mesh.pointOf(c[1]), p2 = mesh.pointOf(c[2]);
    {
      const QmgVector2d u[3] = {uv[0], c1, c2};
      const QmgVector3d p[3] = {at[0], p1, p2};
      turned += FacesItsSurface(finder, u, p) ? 0 : 1;
    }
    for (size_t i = 0; i + 1 < uv.size(); ++i) {
      const QmgVector2d ua[3] = {c0, uv[i], uv[i + 1]}, ub[3] = {c2, uv[i + 1], uv[i]};
      const QmgVector3d pa[3] = {p0, at[i], at[i + 1]}, pb[3] = {p2, at[i + 1], at[i]};
      turned += (FacesItsSurface(finder, ua, pa) ? 0 : 1) + (FacesItsSurface(finder, ub, pb) ? 0 : 1);
    }
    if (turned < bestTurned) {
      bestTurned = turned;
      best = uv;
    }
  }
  // The polyline's points: its ends are x and y, the others new.
  std::vector<uint32_t> line = {x};
  for (size_t i = 1; i + 1 < best.size(); ++i) {
    uint32_t index = kNoPoint;
    if (!mesh.addPoint(best[i], index)) {
      std::fprintf(stderr, "Fold cut: the surface point at (%g, %g) cannot be added\n", best[i].m_dX, best[i].m_dY);
      return 20;
    }
    line.push_back(index);
    ++added;
  }
  line.push_back(y);
  pieces.clear();
  for (size_t i = 0; i + 1 < line.size(); ++i) pieces.push_back({c[0], line[i], line[i + 1]});
  pieces.push_back({x, c[1], c[2]});
  for (size_t i = line.size() - 1; i > 0; --i) pieces.push_back({c[2], line[i], line[i - 1]});
  return 0;
}

uint32_t CutTriangles(const QmgSurface& surface, const QmFoldCutMesh& mesh, std::vector<std::array<uint32_t, 3>>& triangles,
                      bool cutBoundary, QmFoldCutCounts& count) {
  // The sides across a fold (their ends' normals disagree), with their
  // fold point once found (kNoPoint: none, or a boundary side left whole).
  std::unordered_map<uint64_t, uint32_t> across;
  for (const auto& t : triangles) {
    const QmgVector3d n[3] = {mesh.normalOf(t[0]), mesh.normalOf(t[1]), mesh.normalOf(t[2])};
    for (int e = 0; e < 3; ++e)
      if (QmSurfaceFoldFinder::Disagree(n[e], n[(e + 1) % 3])) across.emplace(SideKey(t[e], t[(e + 1) % 3]), kNoPoint);
  }
  if (across.empty()) return 0;
  // How many triangles use each side across a fold: one is the boundary.
  std::unordered_map<uint64_t, uint32_t> uses;
  for (const auto& t : triangles)
    for (int e = 0; e < 3; ++e) {
      const uint64_t key = SideKey(t[e], t[(e + 1) % 3]);
      if (across.count(key) != 0) ++uses[key];
    }
  const QmSurfaceFoldFinder finder(surface);
  std::vector<std::pair<QmgVector2d, uint64_t>> folds;
  for (const auto& [key, point] : across) {
    if (!cutBoundary && uses[key] < 2) {
      ++count.keptBoundary;
      continue;
    }
    QmgVector2d fold;
    double t = 0.0;
    // A fold next to an end runs through that corner: the side stays whole
    // rather than leave a sliver.
    if (finder.FoldOnSegment(mesh.uvOf(static_cast<uint32_t>(key >> 32)), mesh.uvOf(static_cast<uint32_t>(key)), fold,
                             &t) &&
        t > kCornerSnap && t < 1.0 - kCornerSnap)
      folds.emplace_back(fold, key);
  }
  for (const auto& [uv, key] : folds) {
    uint32_t index = kNoPoint;
    if (!mesh.addPoint(uv, index)) {
      std::fprintf(stderr, "Fold cut: the surface point at (%g, %g) cannot be added\n", uv.m_dX, uv.m_dY);
      return 20;
    }
    // The owner's pool may answer a point it already holds for parameters
    // that close: an end of the side, which then stays whole.
    if (index == static_cast<uint32_t>(key >> 32) || index == static_cast<uint32_t>(key)) continue;
    across[key] = index;
    ++count.cutSides;
    ++count.points;
  }
  if (count.cutSides == 0) return 0;
  const size_t before = triangles.size();
  for (size_t i = 0; i < before; ++i) {
    const std::array<uint32_t, 3> t = triangles[i];
    uint32_t on[3];
    int cuts = 0;
    for (int e = 0; e < 3; ++e) {
      const auto it = across.find(SideKey(t[e], t[(e + 1) % 3]));
      on[e] = it == across.end() ? kNoPoint : it->second;
      cuts += on[e] != kNoPoint ? 1 : 0;
    }
    if (cuts == 0) continue;
    std::vector<std::array<uint32_t, 3>> pieces;
    if (cuts == 3) {
      pieces = {{t[0], on[0], on[2]}, {on[0], t[1], on[1]}, {on[1], t[2], on[2]}, {on[0], on[1], on[2]}};
    } else {
      // Turn the corners so that side 0 (corners 0-1) is cut and, with two
      // cuts, side 2 (corners 2-0) too: corner 0 lies between them.
      int r = 0;
      if (cuts == 1) {
        while (on[r] == kNoPoint) ++r;
      } else {
        int whole = 0;
        while (on[whole] != kNoPoint) ++whole;
        r = (whole + 2) % 3;
      }
      const uint32_t c0 = t[r], c1 = t[(r + 1) % 3], c2 = t[(r + 2) % 3];
      const uint32_t x = on[r], y = on[(r + 2) % 3];
      if (cuts == 1) {
        pieces = {{c0, x, c2}, {x, c1, c2}};
      } else if (const uint32_t s = CutCorner(surface, finder, mesh, {c0, c1, c2}, x, y, pieces, count.points); s != 0) {
        return s;
      }
    }
    triangles[i] = pieces[0];
    triangles.insert(triangles.end(), pieces.begin() + 1, pieces.end());
    count.pieces += static_cast<uint32_t>(pieces.size() - 1);
  }
  return 0;
}

}  // namespace

uint32_t CutTrianglesAtFolds(const QmgSurface& surface, const QmFoldCutMesh& mesh,
                             std::vector<std::array<uint32_t, 3>>& triangles, bool cutBoundary,
                             QmFoldCutCounts* counts) {
  QmFoldCutCounts local;
  QmFoldCutCounts& count = counts != nullptr ? *counts : local;
  count = QmFoldCutCounts();
  // The cut works on a copy, which replaces the caller's triangles only
  // once it has succeeded.
  try {
    std::vector<std::array<uint32_t, 3>> cut = triangles;
    if (const uint32_t s = CutTriangles(surface, mesh, cut, cutBoundary, count); s != 0) return s;
    triangles.swap(cut);
    return 0;
  } catch (...) {
    std::fprintf(stderr, "Fold cut: out of memory\n");
    return 20;
  }
}

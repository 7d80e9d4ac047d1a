// The fold of a face whose surface's parametrisation folds over itself
// (Su x Sv vanishes along a curve and comes back turned over beyond it)
// becomes a chain of constraint segments, so no triangle joins points on
// both sides of it: such a triangle faces against the surface under part
// of it.
//
// The surface's cross products are sampled on one grid over the loops' box,
// whose rows and columns are the lines of both families; a regular face
// stops there, after one sign test per pair of neighbours. Where
// neighbours disagree, the fold finder bisects the grid line to the fold.
// The fold is followed only when one family of grid lines crosses it once
// each, on neighbouring lines: those points, in line order, are the chain.
// An end of the chain near a loop is joined to the loop point on the fold
// (the point the edge's tessellation put where the fold crosses it), else
// to the loop point nearest it; loop points are never moved.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSurfaceFoldFinder.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"

namespace qmdelaunay {
namespace {

// Grid lines of each family. The sample grid's rows and columns are the
// lines of both families and its two border rows and columns: every line
// is sampled where it meets the lines of the other family and the borders.
constexpr int kFoldLines = 16;
constexpr int kFoldSamples = kFoldLines + 2;
// The border samples lie this fraction of the box inside it, so a strip
// folded against a collapsed side is still seen.
constexpr double kEdgeInset = 1e-4;

// Sample k's place across the box: the border, or line k - 1.
double Along(int k) {
  if (k == 0) return kEdgeInset;
  if (k == kFoldSamples - 1) return 1.0 - kEdgeInset;
  return (k - 0.5) / kFoldLines;
}

// The segments p-q and a-b cross (touching at an end does not count).
bool Cross(const double p[2], const double q[2], const double a[2], const double b[2]) {
  auto side = [](const double o[2], const double d[2], const double x[2]) {
    return (d[0] - o[0]) * (x[1] - o[1]) - (d[1] - o[1]) * (x[0] - o[0]);
  };
  const double s1 = side(p, q, a), s2 = side(p, q, b), s3 = side(a, b, p), s4 = side(a, b, q);
  return ((s1 > 0 && s2 < 0) || (s1 < 0 && s2 > 0)) && ((s3 > 0 && s4 < 0) || (s3 < 0 && s4 > 0));
}

// The loop vertex nearest the point (u, v in the scaled plane), within
// reach, where Su x Sv vanishes (below the fold finder's ratio to
// |Su| |Sv|): the point the edge's tessellation put where the fold crosses
// the loop. Null when there is none.
const DelaunayVertex* LoopPointOnFold(const std::vector<DelaunayVertex*>& loop, const QmSurfaceFoldFinder& finder,
                                      double scaleU, double scaleV, double u, double v, double reach) {
  const DelaunayVertex* nearest = nullptr;
  double best = reach * reach;
  for (const DelaunayVertex* x : loop) {
    const double d = (x->u - u) * (x->u - u) + (x->v - v) * (x->v - v);
    if (!(d < best) || d == 0.0) continue;
    QmgVector3d c;
    double scale = 0.0;
    if (finder.CrossAt(QmgVector2d(x->u / scaleU, x->v / scaleV), c, &scale) && scale > 0.0 &&
        std::sqrt(c.SquaredLength()) <= QmSurfaceFoldFinder::kFoldRatio * scale) {
      best = d;
      nearest = x;
    }
  }
  return nearest;
}

}  // namespace

void DelaunayFaceRun::AddFoldVertices() {
  m_foldChain.clear();
  if (m_surface == nullptr || m_surface->GetType() != kQmgTypeBSplineSurface || stClosedU || stClosedV ||
      m_bCoversRest)
    return;
  // The loops' box in the surface's own parameters.
  double box[4] = {1.0, 1.0, -1.0, -1.0};
  bool any = false;
  for (const DelaunayVertex* v : BoundaryLoopVertices()) {
    const double u = v->u / m_mesh.stScaleU, w = v->v / m_mesh.stScaleV;
    if (!std::isfinite(u) || !std::isfinite(w)) return;
    if (!any) {
      box[0] = box[2] = u;
      box[1] = box[3] = w;
      any = true;
    }
    box[0] = std::min(box[0], u);
    box[1] = std::min(box[1], w);
    box[2] = std::max(box[2], u);
    box[3] = std::max(box[3], w);
  }
  if (!any || !(box[2] > box[0]) || !(box[3] > box[1])) return;
  // Normals that cannot disagree anywhere over the box leave no neighbours
  // of the grid to disagree: the grid is not sampled.
  if (QmSurfaceFoldFinder::NormalsAgreeOver(*m_surface, box[0], box[1], box[2], box[3])) return;
  // Sample (i, j) at Along(i) across u and Along(j) across v; axis 0
  // reads the row j (a line of constant v, running along u), axis 1 the
  // column.
  auto uvOf = [&](int i, int j) {
    return QmgVector2d(box[0] + Along(i) * (box[2] - box[0]), box[1] + Along(j) * (box[3] - box[1]));
  };
  auto index = [](int axis, int line, int k) {
    return axis == 0 ? size_t(line) * kFoldSamples + size_t(k) : size_t(k) * kFoldSamples + size_t(line);
  };
  auto at = [&](int axis, int line, int k) { return axis == 0 ? uvOf(k, line) : uvOf(line, k); };
  const QmSurfaceFoldFinder finder(*m_surface);
  // The samples' partials as one grid (the lines' spans and bases found
  // once): the same values as the finder's point by point.
  double us[kFoldSamples], vs[kFoldSamples];
  for (int k = 0; k < kFoldSamples; ++k) {
    us[k] = uvOf(k, 0).m_dX;
    vs[k] = uvOf(0, k).m_dY;
  }
  std::vector<QmgVector3d> su(size_t(kFoldSamples) * kFoldSamples), sv(su.size());
  if (m_surface->EvaluateGridPartials(us, kFoldSamples, vs, kFoldSamples, su.data(), sv.data()) != 0) return;
  std::vector<QmgVector3d> cross(size_t(kFoldSamples) * kFoldSamples);
  bool disagree = false;
  for (int j = 0; j < kFoldSamples; ++j)
    for (int i = 0; i < kFoldSamples; ++i) {
      QmgVector3d& c = cross[index(0, j, i)];
      const size_t at = size_t(i) * kFoldSamples + size_t(j);
      c = su[at].Cross(sv[at]);
      if (!std::isfinite(c.SquaredLength())) return;
      if ((i > 0 && QmSurfaceFoldFinder::Disagree(cross[index(0, j, i - 1)], c)) ||
          (j > 0 && QmSurfaceFoldFinder::Disagree(cross[index(0, j - 1, i)], c)))
        disagree = true;
    }
  if (!disagree) return;
  // The family whose lines each cross the fold at most once, the lines
  // that do forming one run of at least two; the longer run wins.
  std::vector<QmgVector2d> best;
  for (int axis = 0; axis < 2; ++axis) {
    std::vector<QmgVector2d> chain;
    int firstLine = -1, lastLine = -1;
    bool sound = true;
    for (int line = 1; line <= kFoldLines && sound; ++line) {
      int found = 0;
      for (int k = 1; k < kFoldSamples && sound; ++k) {
        const QmgVector3d& a = cross[index(axis, line, k - 1)];
        const QmgVector3d& b = cross[index(axis, line, k)];
        if (!QmSurfaceFoldFinder::Disagree(a, b)) continue;
        QmgVector2d fold;
        if (!finder.FoldOnSegment(at(axis, line, k - 1), at(axis, line, k), fold)) continue;
        if (++found > 1 || (lastLine >= 0 && lastLine != line - 1)) sound = false;
        if (firstLine < 0) firstLine = line;
        lastLine = line;
        chain.push_back(fold);
      }
    }
    if (sound && chain.size() >= 2 && chain.size() > best.size()) best = std::move(chain);
  }
  if (best.empty()) return;
  // Every point inside the loops (an odd count of loop segments to its
  // right) and no link across a loop: a chain through a hole or beyond
  // the face's outline would cut the loops, and is left out whole.
  const LoopSegments loops = CollectLoopSegments();
  for (size_t k = 0; k < best.size(); ++k) {
    const double p[2] = {best[k].m_dX * m_mesh.stScaleU, best[k].m_dY * m_mesh.stScaleV};
    bool inside = false;
    for (const std::array<double, 4>& s : loops.segments) {
      if ((s[1] > p[1]) == (s[3] > p[1])) continue;
      const double x = s[0] + (p[1] - s[1]) * (s[2] - s[0]) / (s[3] - s[1]);
      if (x > p[0]) inside = !inside;
    }
    if (!inside) return;
    if (k == 0) continue;
    const double q[2] = {best[k - 1].m_dX * m_mesh.stScaleU, best[k - 1].m_dY * m_mesh.stScaleV};
    for (const std::array<double, 4>& s : loops.segments)
      if (Cross(p, q, &s[0], &s[2])) return;
  }
  QmPoolOfPoints* pool = m_face.GetPoolOfPoints();
  if (pool == nullptr) return;
  for (const QmgVector2d& uv : best) {
    QmgVector3d p;
    if (m_surface->Evaluate(uv, &p) != 0 || !std::isfinite(p.SquaredLength())) {
      m_foldChain.clear();
      return;
    }
    p = p * m_dModelScale;
    const double w[2] = {uv.m_dX, uv.m_dY};
    const float xyz[3] = {float(p.m_dX), float(p.m_dY), float(p.m_dZ)};
    m_foldChain.push_back(m_mesh.CreateVertex(w, xyz, pool->AddPoint(p)));
  }
  // Lines this far apart in the scaled plane: an end of the chain closer
  // than that to a loop point is where the fold meets the loop.
  const double du = (box[2] - box[0]) * m_mesh.stScaleU / kFoldLines,
               dv = (box[3] - box[1]) * m_mesh.stScaleV / kFoldLines;
  m_foldReach = 1.5 * std::max(du, dv);
}

void DelaunayFaceRun::InsertFoldConstraints() {
  if (m_foldChain.size() < 2) return;
  QmPoolOfPoints* pool = m_face.GetPoolOfPoints();
  const std::vector<DelaunayVertex*> loop = BoundaryLoopVertices();
  const QmSurfaceFoldFinder finder(*m_surface);
  // The loop point an end of the chain is joined to, 0 when none is near:
  // the one on the fold, else the nearest one. The fold runs on past its
  // last point to the loop, so a point ahead of the end (along the chain's
  // last link) is taken before one behind it.
  auto nearestLoopPoint = [&](uint32_t end, uint32_t before) -> uint32_t {
    const DelaunayVertex* e = m_mesh.GetVertexByNumber(end);
    const DelaunayVertex* b = m_mesh.GetVertexByNumber(before);
    if (e == nullptr || b == nullptr) return 0;
    if (const DelaunayVertex* x =
            LoopPointOnFold(loop, finder, m_mesh.stScaleU, m_mesh.stScaleV, e->u, e->v, m_foldReach))
      return x->m_id;
    const double dir[2] = {e->u - b->u, e->v - b->v};
    uint32_t nearest[2] = {0, 0};  // ahead, behind
    double best[2] = {m_foldReach * m_foldReach, m_foldReach * m_foldReach};
    for (const DelaunayVertex* v : loop) {
      const double d = (v->u - e->u) * (v->u - e->u) + (v->v - e->v) * (v->v - e->v);
      const int behind = (v->u - e->u) * dir[0] + (v->v - e->v) * dir[1] > 0.0 ? 0 : 1;
      if (v != e && d < best[behind]) {
        best[behind] = d;
        nearest[behind] = v->m_id;
      }
    }
    return nearest[0] != 0 ? nearest[0] : nearest[1];
  };
  // The link from an end to its loop point crosses no loop segment.
  const LoopSegments loops = CollectLoopSegments();
  auto linkClear = [&](uint32_t from, uint32_t to) {
    const DelaunayVertex* a = m_mesh.GetVertexByNumber(from);
    const DelaunayVertex* b = m_mesh.GetVertexByNumber(to);
    if (a == nullptr || b == nullptr) return false;
    const double p[2] = {a->u, a->v}, q[2] = {b->u, b->v};
    for (const std::array<double, 4>& s : loops.segments)
      if (Cross(p, q, &s[0], &s[2])) return false;
    return true;
  };
  std::vector<uint32_t> chain;
  const uint32_t head = nearestLoopPoint(m_foldChain.front(), m_foldChain[1]);
  if (head != 0 && linkClear(m_foldChain.front(), head)) chain.push_back(head);
  chain.insert(chain.end(), m_foldChain.begin(), m_foldChain.end());
  const uint32_t tail = nearestLoopPoint(m_foldChain.back(), m_foldChain[m_foldChain.size() - 2]);
  if (tail != 0 && linkClear(m_foldChain.back(), tail)) chain.push_back(tail);
  // Each segment goes in both ways, as a line inside the face (the face
  // lies on both its sides); one that cannot be imposed leaves the mesh
  // as it was there, the rest of the chain still holds.
  // They go in by flips: a point splitting a segment would lie on its
  // chord, beside the fold, not on it.
  m_mesh.stFlipConstraints = true;
  for (size_t k = 0; k + 1 < chain.size(); ++k) {
    if (chain[k] == chain[k + 1]) continue;
    m_mesh.InsertConstraintSegment(chain[k], chain[k + 1], pool, nullptr);
    m_mesh.InsertConstraintSegment(chain[k + 1], chain[k], pool, nullptr);
  }
  m_mesh.stFlipConstraints = false;
}

}  // namespace qmdelaunay

#include "tessellation/iterativetessellation/IterativeFoldChain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmSurfaceFoldFinder.h"

namespace {

// Samples per direction over the window.
constexpr int kFoldSamples = 17;
// The first and last samples lie this fraction of the window inside it.
constexpr double kEdgeInset = 1e-4;
// An end of the chain goes on to a boundary crossing within this many
// sample spacings.
constexpr double kReach = 1.5;
// A point of the chain nearer than this many spacings to its end's
// crossing gives way to it.
constexpr double kSnap = 0.25;
// Rounds of the points put in beside turned links, and how many points
// per point of the chain they may add at the most.
constexpr int kLinkRounds = 48;
constexpr size_t kLinkBudget = 64;

double Along(int k) {
  if (k == 0) return kEdgeInset;
  if (k == kFoldSamples - 1) return 1.0 - kEdgeInset;
  return static_cast<double>(k) / (kFoldSamples - 1);
}

double Side(const QmgVector2d& o, const QmgVector2d& d, const QmgVector2d& x) {
  return (d.m_dX - o.m_dX) * (x.m_dY - o.m_dY) - (d.m_dY - o.m_dY) * (x.m_dX - o.m_dX);
}

// The segments p-q and a-b cross or touch (collinear overlaps aside).
bool Meet(const QmgVector2d& p, const QmgVector2d& q, const QmgVector2d& a, const QmgVector2d& b) {
  const double s1 = Side(p, q, a), s2 = Side(p, q, b), s3 = Side(a, b, p), s4 = Side(a, b, q);
  return ((s1 >= 0.0 && s2 <= 0.0) || (s1 <= 0.0 && s2 >= 0.0)) &&
         ((s3 >= 0.0 && s4 <= 0.0) || (s3 <= 0.0 && s4 >= 0.0)) && !(s1 == 0.0 && s2 == 0.0);
}

// Where the fold crosses a boundary edge of the mesh (from vertex a to
// vertex b, the face on its left).
struct Crossing {
  QmgVector2d uv;
  int a = -1, b = -1;
};

// The fold's points along one family of sample lines (axis 0: lines of
// constant v running along u), in line order; empty when a line crosses it
// twice, the lines that cross it are not neighbours, or fewer than two do.
std::vector<QmgVector2d> FollowOneFamily(const QmSurfaceFoldFinder& finder, const std::vector<QmgVector3d>& cross,
                                         const double (&low)[2], const double (&high)[2], int axis) {
  const auto at = [&](int i, int j) {  // sample i along u, j along v
    return QmgVector2d(low[0] + Along(i) * (high[0] - low[0]), low[1] + Along(j) * (high[1] - low[1]));
  };
  const auto sample = [&](int i, int j) -> const QmgVector3d& {
    return cross[static_cast<size_t>(j) * kFoldSamples + static_cast<size_t>(i)];
  };
  std::vector<QmgVector2d> chain;
  int lastLine = -1;
  for (int line = 0; line < kFoldSamples; ++line) {
    int found = 0;
    for (int k = 1; k < kFoldSamples; ++k) {
      const int i0 = axis == 0 ? k - 1 : line, j0 = axis == 0 ? line : k - 1;
      const int i1 = axis == 0 ? k : line, j1 = axis == 0 ? line : k;
      if (!QmSurfaceFoldFinder::Disagree(sample(i0, j0), sample(i1, j1))) continue;
      QmgVector2d fold;
      if (!finder.FoldOnSegment(at(i0, j0), at(i1, j1), fold)) continue;
      if (++found > 1 || (lastLine >= 0 && lastLine != line - 1)) return {};
      lastLine = line;
      chain.push_back(fold);
    }
  }
  if (chain.size() < 2) return {};
  return chain;
}

}  // namespace

bool CrossesIterativeFold(const std::vector<QmgVector2d>& chain, const QmgVector2d& a, const QmgVector2d& b,
                          double* at) {
  bool any = false;
  double first = 1.0;
  for (size_t k = 0; k + 1 < chain.size(); ++k) {
    if (!Meet(a, b, chain[k], chain[k + 1])) continue;
    any = true;
    if (at == nullptr) break;
    // a + s (b - a) on the link's line.
    const double sa = Side(chain[k], chain[k + 1], a), sb = Side(chain[k], chain[k + 1], b);
    const double s = sa != sb ? std::clamp(sa / (sa - sb), 0.0, 1.0) : 0.0;
    first = std::min(first, s);
  }
  if (any && at != nullptr) *at = first;
  return any;
}

IterativeFold InsertIterativeFoldChain(IterativeTessContext& context, IterativePreparedFace& prepared) {
  const IterativeFaceFrame& f = prepared.frame;
  if (f.surface == nullptr || f.surface->GetType() != kQmgTypeBSplineSurface || f.periodic[0] || f.periodic[1])
    return {};
  const QmgSurface& surface = *f.surface;
  const double(&low)[2] = f.low;
  const double(&high)[2] = f.high;
  if (!(high[0] > low[0]) || !(high[1] > low[1])) return {};
  const QmSurfaceFoldFinder finder(surface);
  std::vector<QmgVector3d> cross(static_cast<size_t>(kFoldSamples) * kFoldSamples);
  bool disagree = false;
  for (int j = 0; j < kFoldSamples; ++j)
    for (int i = 0; i < kFoldSamples; ++i) {
      QmgVector3d& c = cross[static_cast<size_t>(j) * kFoldSamples + static_cast<size_t>(i)];
      const QmgVector2d uv(low[0] + Along(i) * (high[0] - low[0]), low[1] + Along(j) * (high[1] - low[1]));
      if (!finder.CrossAt(uv, c)) return {};
      if (i > 0 && QmSurfaceFoldFinder::Disagree(cross[static_cast<size_t>(j) * kFoldSamples + i - 1], c))
        disagree = true;
      if (j > 0 && QmSurfaceFoldFinder::Disagree(cross[static_cast<size_t>(j - 1) * kFoldSamples + i], c))
        disagree = true;
    }
  if (!disagree) return {};
  std::vector<QmgVector2d> chain;
  for (int axis = 0; axis < 2; ++axis) {
    std::vector<QmgVector2d> found = FollowOneFamily(finder, cross, low, high, axis);
    if (found.size() > chain.size()) chain = std::move(found);
  }
  if (chain.empty()) return {};

  IterativeFaceMesh& mesh = prepared.mesh;
  const double(&speed)[2] = prepared.speed;
  // Distances in the window scaled to a unit square, where the samples
  // lie 1/16 apart.
  const auto distance = [&](const QmgVector2d& a, const QmgVector2d& b) {
    return std::hypot((a.m_dX - b.m_dX) / (high[0] - low[0]), (a.m_dY - b.m_dY) / (high[1] - low[1]));
  };
  // The fold's crossings with the boundary: edges of inside triangles whose
  // neighbour is outside, with their ends' cross products disagreeing.
  std::vector<Crossing> crossings;
  {
    const auto& tris = mesh.Triangles();
    const auto& verts = mesh.Vertices();
    std::vector<int8_t> known(verts.size(), 0);
    std::vector<QmgVector3d> at(verts.size());
    const auto crossOf = [&](int v) -> const QmgVector3d* {
      const size_t i = static_cast<size_t>(v);
      if (known[i] == 0) known[i] = finder.CrossAt(QmgVector2d(verts[i].u, verts[i].v), at[i]) ? 1 : -1;
      return known[i] == 1 ? &at[i] : nullptr;
    };
    for (size_t t = 0; t < tris.size(); ++t) {
      const IterativeMeshTriangle& T = tris[t];
      if (!T.alive || !T.inside) continue;
      for (int k = 0; k < 3; ++k) {
        if (!T.c[k] || (T.n[k] >= 0 && tris[static_cast<size_t>(T.n[k])].inside)) continue;
        const int a = T.v[(k + 1) % 3], b = T.v[(k + 2) % 3];
        if (mesh.IsSuperVertex(a) || mesh.IsSuperVertex(b)) continue;
        const QmgVector3d* ca = crossOf(a);
        const QmgVector3d* cb = crossOf(b);
        if (ca == nullptr || cb == nullptr || !QmSurfaceFoldFinder::Disagree(*ca, *cb)) continue;
        const QmgVector2d ua(verts[static_cast<size_t>(a)].u, verts[static_cast<size_t>(a)].v);
        const QmgVector2d ub(verts[static_cast<size_t>(b)].u, verts[static_cast<size_t>(b)].v);
        Crossing c;
        c.a = a, c.b = b;
        if (finder.FoldOnSegment(ua, ub, c.uv)) crossings.push_back(c);
      }
    }
  }
  // The crossing each end goes on to: the nearest within reach, each
  // crossing for one end only (the nearer).
  const double reach = kReach / (kFoldSamples - 1);
  int endCrossing[2] = {-1, -1};
  double endDistance[2] = {reach, reach};
  for (size_t i = 0; i < crossings.size(); ++i)
    for (int end = 0; end < 2; ++end) {
      const double d = distance(crossings[i].uv, end == 0 ? chain.front() : chain.back());
      if (d < endDistance[end]) endDistance[end] = d, endCrossing[end] = static_cast<int>(i);
    }
  if (endCrossing[0] >= 0 && endCrossing[0] == endCrossing[1]) endCrossing[endDistance[0] <= endDistance[1] ? 1 : 0] = -1;
  // A point of the chain next to its crossing (a sample a hair inside the
  // window's side) would only make a sliver with it: the crossing stands
  // for it.
  if (endCrossing[1] >= 0 && endDistance[1] < kSnap / (kFoldSamples - 1)) chain.pop_back();
  if (endCrossing[0] >= 0 && endDistance[0] < kSnap / (kFoldSamples - 1) && !chain.empty()) chain.erase(chain.begin());

  // A mesh vertex at the parameters and its surface point (the vertex's
  // point index the next one of the store); false where the surface
  // cannot be evaluated.
  const auto vertexAt = [&](const QmgVector2d& uv, IterativeMeshVertex& v, QmgVector3d& p) {
    if (surface.Evaluate(uv, &p) != 0 || !std::isfinite(p.SquaredLength())) return false;
    v.u = uv.m_dX, v.v = uv.m_dY, v.x = uv.m_dX * speed[0], v.y = uv.m_dY * speed[1];
    v.point = static_cast<uint32_t>(context.points.size());
    return true;
  };
  std::vector<QmgVector2d> placed;
  std::vector<int> vertices;
  const auto place = [&](int vertex) {
    const IterativeMeshVertex& v = mesh.Vertices()[static_cast<size_t>(vertex)];
    placed.emplace_back(v.u, v.v);
    vertices.push_back(vertex);
  };
  // An end on the boundary: a window side takes the crossing as a point of
  // its own; elsewhere the nearer end of the crossed segment.
  const auto boundaryEnd = [&](const Crossing& c) {
    const auto found = prepared.segmentOf.find({c.a, c.b});
    if (found != prepared.segmentOf.end() && prepared.segments[found->second].windowSide >= 0 &&
        mesh.Vertices().size() < kIterativeMaxFacePoints) {
      const IterativeBoundarySegment& seg = prepared.segments[found->second];
      QmgVector2d uv = c.uv;
      (seg.windowSide == 0 ? uv.m_dX : uv.m_dY) = seg.sideValue;
      IterativeMeshVertex v;
      QmgVector3d p;
      if (vertexAt(uv, v, p)) {
        const uint32_t id = found->second;
        const int m = mesh.SplitConstraint(c.a, c.b, v);
        if (m >= 0) {
          context.AddPoint(p);
          prepared.ReplaceSegmentByHalves(id, m, 0.0);
          place(m);
          return;
        }
      }
    }
    const auto& verts = mesh.Vertices();
    const QmgVector2d ua(verts[static_cast<size_t>(c.a)].u, verts[static_cast<size_t>(c.a)].v);
    const QmgVector2d ub(verts[static_cast<size_t>(c.b)].u, verts[static_cast<size_t>(c.b)].v);
    place(distance(ua, c.uv) <= distance(ub, c.uv) ? c.a : c.b);
  };
  if (endCrossing[0] >= 0) boundaryEnd(crossings[static_cast<size_t>(endCrossing[0])]);
  for (const QmgVector2d& uv : chain) {
    if (mesh.Vertices().size() >= kIterativeMaxFacePoints) break;
    IterativeMeshVertex v;
    QmgVector3d p;
    if (!vertexAt(uv, v, p)) continue;
    mesh.NextPass();
    const int m = mesh.InsertInside(v, -1);
    if (m < 0) continue;
    context.AddPoint(p);
    place(m);
  }
  if (endCrossing[1] >= 0) boundaryEnd(crossings[static_cast<size_t>(endCrossing[1])]);
  // The links, each a constraint inside the face: the flips that force one
  // keep both triangles of each flip inside. A link that would cross a
  // loop is refused and left out.
  for (size_t k = 1; k < vertices.size(); ++k)
    if (vertices[k] != vertices[k - 1]) mesh.ForceSegment(vertices[k - 1], vertices[k]);
  IterativeFold out;
  if (placed.size() < 2) return out;
  out.line = std::move(placed);
  out.vertices = std::move(vertices);
  return out;
}

void SplitTurnedFoldTriangles(IterativeTessContext& context, IterativePreparedFace& prepared, IterativeFold& fold) {
  if (fold.vertices.empty()) return;
  const IterativeFaceFrame& f = prepared.frame;
  const QmgSurface& surface = *f.surface;
  const QmSurfaceFoldFinder finder(surface);
  IterativeFaceMesh& mesh = prepared.mesh;
  const double(&speed)[2] = prepared.speed;
  std::vector<uint8_t> onFold;
  for (const int v : fold.vertices) {
    if (onFold.size() <= static_cast<size_t>(v)) onFold.resize(static_cast<size_t>(v) + 1, 0);
    onFold[static_cast<size_t>(v)] = 1;
  }
  const auto isFold = [&](int v) { return static_cast<size_t>(v) < onFold.size() && onFold[static_cast<size_t>(v)]; };
  size_t budget = kLinkBudget * fold.vertices.size();
  for (int round = 0; round < kLinkRounds && budget > 0; ++round) {
    const auto& tris = mesh.Triangles();
    const auto& verts = mesh.Vertices();
    std::vector<std::pair<QmgVector2d, int>> points;
    for (size_t t = 0; t < tris.size(); ++t) {
      const IterativeMeshTriangle& T = tris[t];
      if (!T.alive || !T.inside || mesh.IsSuperVertex(T.v[0]) || mesh.IsSuperVertex(T.v[1]) ||
          mesh.IsSuperVertex(T.v[2]))
        continue;
      int link = -1, corners = 0;
      for (int k = 0; k < 3; ++k) {
        corners += isFold(T.v[k]) ? 1 : 0;
        if (link < 0 && T.c[k] && T.n[k] >= 0 && tris[static_cast<size_t>(T.n[k])].inside && !isFold(T.v[k]) &&
            isFold(T.v[(k + 1) % 3]) && isFold(T.v[(k + 2) % 3]))
          link = k;
      }
      if (link < 0 && corners > 1) continue;
      const IterativeMeshVertex* c[3] = {&verts[static_cast<size_t>(T.v[0])], &verts[static_cast<size_t>(T.v[1])],
                                         &verts[static_cast<size_t>(T.v[2])]};
      const QmgVector3d n = (context.points[c[1]->point] - context.points[c[0]->point])
                                .Cross(context.points[c[2]->point] - context.points[c[0]->point]);
      QmgVector3d along;
      const QmgVector2d centre((c[0]->u + c[1]->u + c[2]->u) / 3.0, (c[0]->v + c[1]->v + c[2]->v) / 3.0);
      if (!finder.CrossAt(centre, along) || !(n.Dot(along) < 0.0)) continue;
      if (link < 0) {
        // Any other: its parameter centre.
        points.push_back({centre, static_cast<int>(t)});
        continue;
      }
      // Between the apex and the link's middle, as far from the link as
      // the link is long (at most halfway), in the scaled plane.
      const IterativeMeshVertex& apex = *c[link];
      const IterativeMeshVertex& A = *c[(link + 1) % 3];
      const IterativeMeshVertex& B = *c[(link + 2) % 3];
      const double mx = 0.5 * (A.x + B.x), my = 0.5 * (A.y + B.y);
      const double h = std::hypot(B.x - A.x, B.y - A.y), r = std::hypot(apex.x - mx, apex.y - my);
      if (!(r > 0.0)) continue;
      const double q = std::min(0.5, h / r);
      const double x = mx + q * (apex.x - mx), y = my + q * (apex.y - my);
      points.push_back({QmgVector2d(x / speed[0], y / speed[1]), static_cast<int>(t)});
    }
    if (points.empty()) return;
    mesh.NextPass();
    bool inserted = false;
    for (const auto& [uv, triangle] : points) {
      if (mesh.Vertices().size() >= kIterativeMaxFacePoints || budget == 0) return;
      if (mesh.IsChangedThisPass(triangle)) continue;
      QmgVector3d p;
      if (surface.Evaluate(uv, &p) != 0 || !std::isfinite(p.SquaredLength())) continue;
      IterativeMeshVertex v;
      v.u = uv.m_dX, v.v = uv.m_dY, v.x = uv.m_dX * speed[0], v.y = uv.m_dY * speed[1];
      v.point = static_cast<uint32_t>(context.points.size());
      if (mesh.InsertInside(v, triangle) < 0) continue;
      context.AddPoint(p);
      --budget;
      inserted = true;
    }
    if (!inserted) return;
  }
}

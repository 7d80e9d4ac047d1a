// The boundary of a refinement face: the points of its edge tessellations
// become vertices (points shared with the neighbour faces, parameters of
// this face's side), chained per loop. Points at a pole of the surface
// (the face's pole table) are marked and moved onto the pole's row in the
// parameter plane; a pole no loop reaches gets three vertices on its row.
// Degenerate runs of a loop (a row where many parameters give one point)
// get intermediate vertices, as a triangle with a 3D edge below the face
// tolerance is never refined; a pole's row (both ends at a pole of the
// table, or the surface singular along it) stays whole when the face is
// refined, as the refinement measures the triangles on it by what they
// span. A single loop winding once round a closed surface (a cap) is
// closed by the row of its pole. A face without loops on a surface its
// domain covers whole is seeded inside. The loop segments are imposed as
// constraints of the triangulation.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/IsSurfaceClosedInDirection.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace qmdelaunay {
namespace {

QmgVector3d PoolPoint(QmPoolOfPoints& pool, uint32_t index) {
  if (index % 3 != 0 || index / 3 >= pool.GetNumberOfPoints()) ThrowDelaunayFailure();
  double p[3];
  GetPoolPoint3d(&pool, p, index);
  return QmgVector3d(p[0], p[1], p[2]);
}

bool Finite(const QmgVector2d& p) { return std::isfinite(p.m_dX) && std::isfinite(p.m_dY); }

bool Within(const DelaunayVertex* a, const QmgVector3d& p, double tolerance) {
  return std::fabs(a->x - p.m_dX) < tolerance && std::fabs(a->y - p.m_dY) < tolerance &&
         std::fabs(a->z - p.m_dZ) < tolerance;
}

}  // namespace

QmgVector2d IntersectParameterLines(const QmgVector2d& a, const QmgVector2d& b, const QmgVector2d& c,
                                    const QmgVector2d& d) {
  double t = 0.0, s = 0.0;
  if (QmKGeomClosestPointsOfLines(QmgVector3d(a.m_dX, a.m_dY, 0.0),
                                  QmgVector3d(b.m_dX - a.m_dX, b.m_dY - a.m_dY, 0.0),
                                  QmgVector3d(c.m_dX, c.m_dY, 0.0),
                                  QmgVector3d(d.m_dX - c.m_dX, d.m_dY - c.m_dY, 0.0), &t, &s) != 0 ||
      !std::isfinite(t))
    return c;
  return QmgVector2d(a.m_dX + t * (b.m_dX - a.m_dX), a.m_dY + t * (b.m_dY - a.m_dY));
}

void RefinementFaceRun::LoadPoles() {
  m_poles.clear();
  m_seeds.clear();
  m_poleMatched.clear();
  const int32_t pairs = std::clamp(m_face.m_iSingularCount, 0, RefinementFaceInput::kMaxSingularPairs);
  for (int32_t k = 0; k + 3 <= pairs; k += 3) {
    QmgVector3d p;
    const bool ok = m_face.m_pSurface->Evaluate(m_face.m_aSingularUV[k], &p) == 0 && std::isfinite(p.m_dX) &&
                    std::isfinite(p.m_dY) && std::isfinite(p.m_dZ);
    m_poles.push_back(ok ? p * m_dScale : QmgVector3d(std::nan(""), std::nan(""), std::nan("")));
    m_poleMatched.push_back(!ok);  // a pole without a point adds nothing
  }
}

int RefinementFaceRun::MatchPole(const QmgVector3d& p) const {
  const double t3 = m_dMinLength;
  for (size_t k = 0; k < m_poles.size(); ++k) {
    const QmgVector3d& q = m_poles[k];
    if (std::fabs(q.m_dX - p.m_dX) < t3 && std::fabs(q.m_dY - p.m_dY) < t3 && std::fabs(q.m_dZ - p.m_dZ) < t3)
      return static_cast<int>(k);
  }
  return -1;
}

QmgVector2d RefinementFaceRun::OnPoleRow(const RefinementEdgeTessellation::Side& side, size_t i, int k) const {
  const QmgVector2d& a = m_face.m_aSingularUV[3 * k];
  const QmgVector2d& b = m_face.m_aSingularUV[3 * k + 1];
  const std::vector<QmgVector2d>& uv = side.m_uv;
  const size_t n = uv.size();
  QmgVector2d moved = uv[i];
  if (n == 2) {
    // An edge that only crosses the pole's row: both points take the row's
    // fixed coordinate and keep the other point's free one.
    const QmgVector2d& other = uv[1 - i];
    moved = a.m_dX == b.m_dX ? QmgVector2d(a.m_dX, other.m_dY) : QmgVector2d(other.m_dX, a.m_dY);
  } else if (n >= 3 && i == 0) {
    // The edge's end at the pole: where the line of its next two points
    // meets the row (the pole's own parameter says nothing of the way the
    // edge arrives).
    moved = IntersectParameterLines(uv[1], uv[2], a, b);
  } else if (n >= 3 && i == n - 1) {
    moved = IntersectParameterLines(uv[n - 2], uv[n - 3], a, b);
  }
  return Finite(moved) ? moved : uv[i];
}

void RefinementFaceRun::AddUnmatchedPoles() {
  // A cap: one loop winds once round a closed direction a (its way along
  // a, each step taken the short way round, is a whole period).
  const QmgSurface* surface = m_face.m_pSurface;
  const double tolerance = m_face.m_dTolerance > 0.0 && std::isfinite(m_face.m_dTolerance) ? m_face.m_dTolerance : 1e-6;
  const double scale[2] = {m_mesh.stScaleU, m_mesh.stScaleV};
  int capDirection = -1;
  double capTravel = 0.0;
  const Chain* cap = nullptr;
  for (int a = 0; a < 2 && cap == nullptr; ++a) {
    const double r = (m_domain[a + 2] - m_domain[a]) * scale[a];
    if (!(r > 0.0) || !std::isfinite(r) || !IsSurfaceClosedInDirection(surface, m_domain, a == 0, tolerance)) continue;
    uint32_t windings = 0;
    for (const Chain& chain : m_chains) {
      const double travel = ChainTravel(chain, a, r);
      if (std::fabs(travel) > r / 2) {
        ++windings;
        cap = &chain;
        capTravel = travel;
      }
    }
    if (windings != 1) cap = nullptr;
    if (cap != nullptr) capDirection = a;
  }
  for (size_t k = 0; k < m_poles.size(); ++k) {
    if (m_poleMatched[k]) continue;
    const uint32_t index = m_pool.AddPoint(m_poles[k]);
    DelaunayVertex* row[3];
    for (int j = 0; j < 3; ++j) row[j] = BoundaryVertex(m_face.m_aSingularUV[3 * k + j], index);
    if (cap == nullptr) continue;
    // The pole closes the cap when its row runs along the winding
    // direction and lies beyond the loop on the face's side (the face keeps
    // to the left of its loops in its surface's sense, to the right
    // otherwise).
    const int a = capDirection, b = 1 - a;
    const QmgVector2d* pairs = m_face.m_aSingularUV + 3 * k;
    const double fixed = b == 0 ? pairs[0].m_dX : pairs[0].m_dY;
    if ((b == 0 ? pairs[1].m_dX : pairs[1].m_dY) != fixed || row[0] == row[1] || row[1] == row[2] || row[0] == row[2])
      continue;
    const double side = (a == 0 ? 1.0 : -1.0) * (capTravel > 0.0 ? 1.0 : -1.0) * (m_face.m_bSameSense ? 1.0 : -1.0);
    const double rowAt = fixed * scale[b];
    bool beyond = true;
    for (const ChainNode& node : cap->m_nodes) {
      const double at = b == 0 ? node.m_pVertex->u : node.m_pVertex->v;
      beyond = beyond && (rowAt - at) * side > 0.0;
    }
    if (!beyond) continue;
    // The row as a loop winding the other way: the three vertices in the
    // order of their position along a (wrapped into one period), reversed
    // when the cap's loop goes forward.
    const double lo = m_domain[a] * scale[a], r = (m_domain[a + 2] - m_domain[a]) * scale[a];
    auto along = [&](const DelaunayVertex* v) {
      const double x = a == 0 ? v->u : v->v;
      return x - r * std::floor((x - lo) / r);
    };
    std::sort(row, row + 3, [&](const DelaunayVertex* x, const DelaunayVertex* y) { return along(x) < along(y); });
    if (capTravel > 0.0) std::swap(row[0], row[2]);
    Chain chain;
    for (int j = 0; j < 3; ++j) chain.m_nodes.push_back({row[j], nullptr, (j + 1) % 3, false});
    chain.m_iFirst = 0;
    m_chains.push_back(std::move(chain));
    cap = nullptr;  // one pole closes it
  }
}

bool RefinementFaceRun::OnOnePole(const DelaunayVertex* a, const DelaunayVertex* b) const {
  if (a == b) return false;
  const int k = MatchPole(Point(a));
  return k >= 0 && MatchPole(Point(b)) == k;
}

bool RefinementFaceRun::OnLoop(const DelaunayVertex* v) const {
  const auto it = m_segments.lower_bound({v, nullptr});
  return it != m_segments.end() && it->first.first == v;
}

void RefinementFaceRun::FillMissingParameters(RefinementEdgeTessellation& edge,
                                              RefinementEdgeTessellation::Side& side) {
  const size_t n = edge.m_points.size();
  if (side.m_uv.size() != n) side.m_uv.resize(n, QmgVector2d(std::nan(""), std::nan("")));
  for (size_t i = 0; i < n; ++i) {
    if (Finite(side.m_uv[i])) continue;
    // Newton from between the nearest known neighbours.
    QmgVector2d guess(std::nan(""), std::nan(""));
    size_t before = i, after = i;
    while (before > 0 && !Finite(side.m_uv[before - 1])) --before;
    while (after + 1 < n && !Finite(side.m_uv[after + 1])) ++after;
    const bool hasBefore = before > 0, hasAfter = after + 1 < n;
    if (hasBefore && hasAfter) {
      const QmgVector2d a = side.m_uv[before - 1], b = side.m_uv[after + 1];
      const double w = double(i - before + 1) / double(after - before + 2);
      guess = QmgVector2d(a.m_dX + w * (b.m_dX - a.m_dX), a.m_dY + w * (b.m_dY - a.m_dY));
    } else if (hasBefore) {
      guess = side.m_uv[before - 1];
    } else if (hasAfter) {
      guess = side.m_uv[after + 1];
    }
    QmgVector2d uv;
    QmgVector3d on;
    if (!ProjectOntoSurface(PoolPoint(m_pool, edge.m_points[i]), guess, uv, on)) {
      if (!Finite(guess)) ThrowDelaunayFailure();
      uv = guess;
    }
    side.m_uv[i] = uv;
  }
}

DelaunayVertex* RefinementFaceRun::BoundaryVertex(const QmgVector2d& uv, uint32_t pointIndex) {
  if (!Finite(uv)) ThrowDelaunayFailure();
  const QmgVector3d p = PoolPoint(m_pool, pointIndex);
  bool same = true;
  DelaunayVertex* found = nullptr;
  if (m_mesh.FindVertexNear(uv.m_dX, uv.m_dY, same, p.m_dX, p.m_dY, p.m_dZ, &found) != 0 && found != nullptr)
    return found;
  return m_mesh.NewVertex(uv.m_dX * m_mesh.stScaleU, uv.m_dY * m_mesh.stScaleV, p.m_dX, p.m_dY, p.m_dZ, pointIndex);
}

void RefinementFaceRun::LoadBoundary() {
  if (m_face.m_pSurface == nullptr) ThrowDelaunayFailure();
  for (const auto& loop : m_face.m_loops)
    for (const RefinementCoEdgeUse& use : loop) {
      if (use.m_pEdge == nullptr) ThrowDelaunayFailure();  // an edge without tessellation
      ++m_useCount[use.m_pEdge];
    }
  const double ru = (m_domain[2] - m_domain[0]) * m_mesh.stScaleU;
  const double rv = (m_domain[3] - m_domain[1]) * m_mesh.stScaleV;
  const double t3 = m_dMinLength;
  LoadPoles();
  // Two points are the same boundary vertex when they agree in 3D and lie
  // near in the parameter plane (the two sides of a seam do not).
  auto sameVertex = [&](const DelaunayVertex* v, const QmgVector3d& p, const QmgVector2d& uv) {
    return Within(v, p, t3) && std::fabs(v->u - uv.m_dX * m_mesh.stScaleU) < ru / 10.0 &&
           std::fabs(v->v - uv.m_dY * m_mesh.stScaleV) < rv / 10.0;
  };
  for (const auto& loop : m_face.m_loops) {
    Chain chain;
    for (size_t k = 0; k < loop.size(); ++k) {
      const RefinementCoEdgeUse& use = loop[k];
      RefinementEdgeTessellation& edge = *use.m_pEdge;
      RefinementEdgeTessellation::Side& side = edge.AddSide(use.m_pKey, m_face.m_pSurface);
      FillMissingParameters(edge, side);
      const size_t n = edge.m_points.size();
      for (size_t j = 0; j < n; ++j) {
        const size_t i = use.m_bForward ? j : n - 1 - j;
        const uint32_t pointIndex = edge.m_points[i];
        const QmgVector3d p = PoolPoint(m_pool, pointIndex);
        const int pole = MatchPole(p);
        const QmgVector2d uv = pole < 0 ? side.m_uv[i] : OnPoleRow(side, i, pole);
        if (pole >= 0) m_poleMatched[static_cast<size_t>(pole)] = true;
        DelaunayVertex* v = nullptr;
        if (!chain.m_nodes.empty() && j == 0 && sameVertex(chain.m_nodes.back().m_pVertex, p, uv))
          v = chain.m_nodes.back().m_pVertex;
        else if (!chain.m_nodes.empty() && k + 1 == loop.size() && j + 1 == n &&
                 sameVertex(chain.m_nodes.front().m_pVertex, p, uv))
          v = chain.m_nodes.front().m_pVertex;
        else
          v = BoundaryVertex(uv, pointIndex);
        if (chain.m_nodes.empty()) {
          chain.m_nodes.push_back({v, nullptr, -1, false});
          continue;
        }
        ChainNode& last = chain.m_nodes.back();
        if (last.m_pVertex == v) continue;
        // The segment from the previous point belongs to this co-edge when
        // that point was this co-edge's too; otherwise it bridges a gap.
        last.m_pUse = j > 0 ? &use : nullptr;
        if (v == chain.m_nodes.front().m_pVertex) break;  // the loop closed
        if (chain.m_nodes.size() >= kMaxChainLength) ThrowDelaunayFailure();
        last.m_iNext = static_cast<int32_t>(chain.m_nodes.size());
        chain.m_nodes.push_back({v, nullptr, -1, false});
      }
    }
    if (chain.m_nodes.size() < 2) continue;
    chain.m_iFirst = 0;
    chain.m_nodes.back().m_iNext = 0;
    m_chains.push_back(std::move(chain));
  }
  // A face without loops on a surface its domain covers whole is seeded
  // inside; on any other surface it runs along its domain's outline, pole
  // rows included (the table adds nothing there).
  if (m_face.m_loops.empty()) {
    if (!SeedWholeSurface()) LoadNaturalBoundary();
  } else if (!m_chains.empty()) {
    AddUnmatchedPoles();
  }
  // Before the degenerate runs: a loop's return across the seam is no run.
  ResolveSeamCrossings();
  for (Chain& chain : m_chains) SubdivideDegenerateRuns(chain);
  FindOffSurfaceVertices();
}

void RefinementFaceRun::FindOffSurfaceVertices() {
  m_offSurface.clear();
  const double limit = 0.0625 * m_dSquaredChord;
  for (const Chain& chain : m_chains)
    for (const ChainNode& node : chain.m_nodes) {
      const DelaunayVertex* v = node.m_pVertex;
      QmgVector3d s;
      if (OnPole(v) || m_face.m_pSurface->Evaluate(Unscaled(v), &s) != 0) continue;
      if ((s * m_dScale - Point(v)).SquaredLength() > limit) m_offSurface.push_back(v);
    }
  std::sort(m_offSurface.begin(), m_offSurface.end());
  m_offSurface.erase(std::unique(m_offSurface.begin(), m_offSurface.end()), m_offSurface.end());
}

bool RefinementFaceRun::SeedWholeSurface() {
  const QmgSurface* surface = m_face.m_pSurface;
  const double* d = m_domain;
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(d[i]) || std::fabs(d[i]) >= 0.999 * kQmgUnboundedParameter) return false;
  if (!(d[0] < d[2]) || !(d[1] < d[3])) return false;
  const double tolerance = m_face.m_dTolerance > 0.0 && std::isfinite(m_face.m_dTolerance) ? m_face.m_dTolerance : 1e-6;
  const bool closed[2] = {IsSurfaceClosedInDirection(surface, d, true, tolerance),
                          IsSurfaceClosedInDirection(surface, d, false, tolerance)};
  // A direction that is not closed must end at a pole on both sides whose
  // row runs along the other, closed direction: the seeds' periodic mesh
  // then reaches both rows and covers the surface.
  for (int a = 0; a < 2; ++a) {
    if (closed[a]) continue;
    if (!closed[1 - a]) return false;
    bool atEnd[2] = {false, false};
    for (size_t k = 0; k < m_poles.size(); ++k) {
      if (!std::isfinite(m_poles[k].m_dX)) continue;
      const QmgVector2d* pairs = m_face.m_aSingularUV + 3 * k;
      const double fixed = a == 0 ? pairs[0].m_dX : pairs[0].m_dY;
      if ((a == 0 ? pairs[1].m_dX : pairs[1].m_dY) != fixed) continue;
      const double slack = 1e-9 * (d[a + 2] - d[a]);
      if (std::fabs(fixed - d[a]) <= slack) atEnd[0] = true;
      if (std::fabs(fixed - d[a + 2]) <= slack) atEnd[1] = true;
    }
    if (!atEnd[0] || !atEnd[1]) return false;
  }
  AddUnmatchedPoles();  // no loop: the rows' vertices only
  // Nine seeds at a sixth, a half and five sixths of the domain each way.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double s = (i + 0.5) / 3.0, t = (j + 0.5) / 3.0;
      const QmgVector2d uv(s * d[2] + (1 - s) * d[0], (1 - t) * d[1] + t * d[3]);
      QmgVector3d p;
      if (surface->Evaluate(uv, &p) != 0) ThrowDelaunayFailure();
      m_seeds.push_back(BoundaryVertex(uv, m_pool.AddPoint(p * m_dScale)));
    }
  const double scale[2] = {m_mesh.stScaleU, m_mesh.stScaleV};
  const double lower[2] = {d[0] * scale[0], d[1] * scale[1]};
  const double range[2] = {(d[2] - d[0]) * scale[0], (d[3] - d[1]) * scale[1]};
  WrapOntoPeriodicPlane(closed, lower, range);
  // A row's end at the seam now lies on its start: one vertex.
  std::vector<DelaunayVertex*> live;
  m_mesh.ForEachLiveVertex([&](DelaunayVertex* v) { live.push_back(v); });
  for (size_t i = 0; i < live.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (!DelaunayMesh::IsDead(live[j]) && std::fabs(live[i]->u - live[j]->u) < 1e-12 &&
          std::fabs(live[i]->v - live[j]->v) < 1e-12) {
        m_mesh.KillVertex(live[i]);
        break;
      }
  return true;
}

void RefinementFaceRun::LoadNaturalBoundary() {
  // A face without loops covers its surface's domain: the domain's
  // outline, sampled along each side, is its boundary (not an edge of the
  // body: never split). Samples that meet in 3D share their pool point:
  // the two sides of a seam (at one place along opposite sides of the
  // domain, in a direction the surface closes within the chord height and
  // the tolerance) and every sample of a side that collapses to within the
  // tolerance of its first corner (a pole row), its corners included.
  // Other samples keep their own points however close they lie: near a
  // sharp corner or along a side shorter than the tolerance, a sample that
  // took a neighbour's point would lie off the surface at its parameters
  // and turn the triangles beside it.
  const double* d = m_domain;
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(d[i]) || std::fabs(d[i]) >= 0.999 * kQmgUnboundedParameter) return;
  if (!(d[0] < d[2]) || !(d[1] < d[3])) return;
  constexpr int kPerSide = 16;
  const double min2 = m_dMinLength * m_dMinLength;
  const double seam2 = std::min(min2, m_dSquaredChord);
  const double range[2] = {d[2] - d[0], d[3] - d[1]};
  const bool closes[2] = {IsSurfaceClosedInDirection(m_face.m_pSurface, d, true, std::sqrt(seam2)),
                          IsSurfaceClosedInDirection(m_face.m_pSurface, d, false, std::sqrt(seam2))};
  // The samples given a point of their own, by their parameter along each
  // direction that closes (the place along the sides it joins).
  struct Sample {
    QmgVector3d m_point;
    QmgVector2d m_uv;
    uint32_t m_index;
  };
  std::vector<Sample> made;
  std::multimap<double, size_t> along[2];
  auto acrossSeam = [&](const QmgVector2d& uv, const QmgVector3d& p) {
    for (int a = 0; a < 2; ++a) {
      if (!closes[a]) continue;
      const double at = a == 0 ? uv.m_dY : uv.m_dX, slack = 1e-9 * range[1 - a];
      for (auto it = along[a].lower_bound(at - slack); it != along[a].end() && it->first <= at + slack; ++it) {
        const Sample& s = made[it->second];
        if (std::fabs(a == 0 ? s.m_uv.m_dX - uv.m_dX : s.m_uv.m_dY - uv.m_dY) >= 0.99 * range[a] &&
            (s.m_point - p).SquaredLength() < seam2)
          return s.m_index;
      }
    }
    return kNoPoint;
  };
  uint32_t carried = kNoPoint;  // the point of the side before, when it collapsed
  Chain chain;
  const QmgVector2d corner[4] = {{d[0], d[1]}, {d[2], d[1]}, {d[2], d[3]}, {d[0], d[3]}};
  for (int side = 0; side < 4; ++side) {
    const QmgVector2d a = corner[side], b = corner[(side + 1) % 4];
    auto at = [&](double w) {
      QmgVector3d p;
      if (m_face.m_pSurface->Evaluate(QmgVector2d(a.m_dX + w * (b.m_dX - a.m_dX), a.m_dY + w * (b.m_dY - a.m_dY)),
                                      &p) != 0)
        ThrowDelaunayFailure();
      return p * m_dScale;
    };
    // Bisected until every piece lies within the chord height of the
    // surface (at most 4096 pieces a side).
    std::vector<double> ws;
    for (int i = 0; i <= kPerSide; ++i) ws.push_back(double(i) / kPerSide);
    for (bool split = true; split && ws.size() < 4096;) {
      split = false;
      std::vector<double> next{ws.front()};
      for (size_t k = 1; k < ws.size(); ++k) {
        const double m = 0.5 * (ws[k - 1] + ws[k]);
        if (!((at(m) - (at(ws[k - 1]) + at(ws[k])) * 0.5).SquaredLength() < m_dSquaredChord) &&
            std::isfinite(m_dSquaredChord) && next.size() + ws.size() < 4096) {
          next.push_back(m);
          split = true;
        }
        next.push_back(ws[k]);
      }
      ws.swap(next);
    }
    const QmgVector3d first = at(0.0);
    bool collapsed = true;
    for (size_t k = 1; k < ws.size() && collapsed; ++k)
      collapsed = (at(ws[k]) - first).SquaredLength() < min2;
    ws.pop_back();  // the next side's first sample
    // A collapsed side is one point, both corners included (the last side
    // ends on the outline's first sample).
    uint32_t sideIndex = kNoPoint;
    if (collapsed) sideIndex = side == 3 && !made.empty() ? made.front().m_index : carried;
    for (const double w : ws) {
      const QmgVector2d uv(a.m_dX + w * (b.m_dX - a.m_dX), a.m_dY + w * (b.m_dY - a.m_dY));
      const QmgVector3d p = at(w);
      uint32_t index = collapsed ? sideIndex : w == ws.front() ? carried : kNoPoint;
      if (index == kNoPoint) index = acrossSeam(uv, p);
      if (index == kNoPoint) {
        index = m_pool.AddPoint(p);
        along[0].emplace(uv.m_dY, made.size());
        along[1].emplace(uv.m_dX, made.size());
        made.push_back({PoolPoint(m_pool, index), uv, index});
      }
      if (collapsed && sideIndex == kNoPoint) sideIndex = index;
      DelaunayVertex* v = BoundaryVertex(uv, index);
      if (!chain.m_nodes.empty() && chain.m_nodes.back().m_pVertex == v) continue;
      if (!chain.m_nodes.empty()) chain.m_nodes.back().m_iNext = static_cast<int32_t>(chain.m_nodes.size());
      chain.m_nodes.push_back({v, nullptr, -1, false});
    }
    carried = collapsed ? sideIndex : kNoPoint;
  }
  if (chain.m_nodes.size() < 3) return;
  chain.m_iFirst = 0;
  chain.m_nodes.back().m_iNext = 0;
  m_chains.push_back(std::move(chain));
}

void RefinementFaceRun::SubdivideDegenerateRuns(Chain& chain) {
  // The typical parameter length of the loop's segments.
  double sum = 0.0;
  uint32_t count = 0;
  for (const ChainNode& node : chain.m_nodes) {
    const DelaunayVertex* a = node.m_pVertex;
    const DelaunayVertex* b = chain.m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex;
    if (!Within(a, Point(b), m_dMinLength)) {
      sum += std::hypot(b->u - a->u, b->v - a->v);
      ++count;
    }
  }
  if (count == 0) return;
  const double spacing = sum / count;
  const size_t original = chain.m_nodes.size();
  for (size_t i = 0; i < original; ++i) {
    ChainNode node = chain.m_nodes[i];
    if (node.m_pUse != nullptr) continue;
    DelaunayVertex* a = node.m_pVertex;
    DelaunayVertex* b = chain.m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex;
    const double length = std::hypot(b->u - a->u, b->v - a->v);
    if (!Within(a, Point(b), m_dMinLength) || !(length > 1.5 * spacing)) continue;
    // A pole's row stays whole when the face is refined: the triangles on
    // it are refined by what they span in the parameter plane. The
    // boundary's triangulation alone needs the row's vertices.
    if (m_face.m_bRefine && OnOnePole(a, b)) continue;
    // A row the pole table does not know (a pole at another corner of the
    // domain, or no table): where the surface is singular along it, its
    // point is a pole all the same.
    if (m_face.m_bRefine && MatchPole(Point(a)) < 0) {
      const QmgVector2d middle((a->u + b->u) * 0.5 / m_mesh.stScaleU, (a->v + b->v) * 0.5 / m_mesh.stScaleV);
      if (m_face.m_pSurface->IsSingularAt(middle, 5e-9)) {
        m_poles.push_back(Point(a));
        m_poleMatched.push_back(true);  // its row is the loop's: nothing to add
        continue;
      }
    }
    const uint32_t pieces = static_cast<uint32_t>(std::min(64.0, std::ceil(length / spacing)));
    int32_t previous = static_cast<int32_t>(i);
    const int32_t end = node.m_iNext;
    for (uint32_t k = 1; k < pieces; ++k) {
      const double w = double(k) / pieces;
      DelaunayVertex* v = m_mesh.NewVertex(a->u + w * (b->u - a->u), a->v + w * (b->v - a->v), a->x, a->y, a->z,
                                           a->m_pointIndex);
      chain.m_nodes[static_cast<size_t>(previous)].m_iNext = static_cast<int32_t>(chain.m_nodes.size());
      previous = static_cast<int32_t>(chain.m_nodes.size());
      chain.m_nodes.push_back({v, nullptr, end, false});
    }
  }
}

void RefinementFaceRun::InsertDomainSampleGrid() {
  const double box[4] = {m_mesh.stBoxMinU, m_mesh.stBoxMinV, m_mesh.stBoxMaxU, m_mesh.stBoxMaxV};
  if (!(box[0] <= box[2]) || !(box[1] <= box[3])) return;
  const double limit = std::sqrt(m_dSquaredChord);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      const double s = i / 10.0, t = j / 10.0;
      const QmgVector2d uv(((1 - s) * box[0] + s * box[2]) / m_mesh.stScaleU,
                           ((1 - t) * box[1] + t * box[3]) / m_mesh.stScaleV);
      QmgVector3d p;
      if (m_face.m_pSurface->Evaluate(uv, &p) != 0) continue;
      p = p * m_dScale;
      bool near = false;
      for (const Chain& chain : m_chains) {
        for (const ChainNode& node : chain.m_nodes) {
          const QmgVector3d a = Point(node.m_pVertex);
          const QmgVector3d b = Point(chain.m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex);
          const QmgVector3d ab = b - a, ap = p - a;
          const double l2 = ab.SquaredLength();
          const double w = l2 > 0.0 ? std::clamp(ap.Dot(ab) / l2, 0.0, 1.0) : 0.0;
          if ((ap - ab * w).SquaredLength() < limit * limit) {
            near = true;
            break;
          }
        }
        if (near) break;
      }
      if (near) continue;
      BoundaryVertex(uv, m_pool.AddPoint(p));
    }
}

bool RefinementFaceRun::Triangulate() {
  if (m_mesh.VertexCount() < 3) return false;
  if (m_mesh.TriangulateVertices() != 0 || m_mesh.LiveTriangleCount() == 0) return false;
  for (const Chain& chain : m_chains)
    for (const ChainNode& node : chain.m_nodes) {
      DelaunayVertex* b = chain.m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex;
      if (node.m_pVertex != b) m_mesh.InsertSegmentBetween(node.m_pVertex, b, 1, &m_pool);
    }
  IndexSegments();
  return true;
}

void RefinementFaceRun::IndexSegments() {
  m_segments.clear();
  m_seamPieces.clear();
  for (uint32_t c = 0; c < m_chains.size(); ++c)
    for (size_t i = 0; i < m_chains[c].m_nodes.size(); ++i) {
      const ChainNode& node = m_chains[c].m_nodes[i];
      const DelaunayVertex* b = m_chains[c].m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex;
      m_segments[{node.m_pVertex, b}] = NodeRef{c, static_cast<int32_t>(i)};
      AddPiece(NodeRef{c, static_cast<int32_t>(i)});
    }
}

RefinementFaceRun::PieceKey RefinementFaceRun::PieceOf(const NodeRef& ref) const {
  const ChainNode& node = m_chains[ref.chain].m_nodes[static_cast<size_t>(ref.node)];
  const DelaunayVertex* b = m_chains[ref.chain].m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex;
  const uint32_t x = node.m_pVertex->m_pointIndex, y = b->m_pointIndex;
  return PieceKey(node.m_pUse != nullptr ? node.m_pUse->m_pEdge : nullptr, std::min(x, y), std::max(x, y));
}

void RefinementFaceRun::AddPiece(const NodeRef& ref) {
  const ChainNode& node = m_chains[ref.chain].m_nodes[static_cast<size_t>(ref.node)];
  if (node.m_pUse == nullptr || node.m_pUse->m_pEdge == nullptr) return;
  const auto count = m_useCount.find(node.m_pUse->m_pEdge);
  if (count == m_useCount.end() || count->second != 2) return;
  m_seamPieces[PieceOf(ref)].push_back(ref);
}

void RefinementFaceRun::RemovePiece(const NodeRef& ref) {
  const auto it = m_seamPieces.find(PieceOf(ref));
  if (it == m_seamPieces.end()) return;
  std::vector<NodeRef>& refs = it->second;
  refs.erase(std::remove_if(refs.begin(), refs.end(),
                            [&](const NodeRef& r) { return r.chain == ref.chain && r.node == ref.node; }),
             refs.end());
  if (refs.empty()) m_seamPieces.erase(it);
}

bool RefinementFaceRun::SeamTwin(const NodeRef& ref, NodeRef& twin, double offset[2]) const {
  const auto it = m_seamPieces.find(PieceOf(ref));
  if (it == m_seamPieces.end() || it->second.size() != 2) return false;
  const ChainNode& node = m_chains[ref.chain].m_nodes[static_cast<size_t>(ref.node)];
  const DelaunayVertex* a = node.m_pVertex;
  const DelaunayVertex* b = m_chains[ref.chain].m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex;
  for (const NodeRef& other : it->second) {
    if (other.chain == ref.chain && other.node == ref.node) continue;
    const ChainNode& o = m_chains[other.chain].m_nodes[static_cast<size_t>(other.node)];
    if (o.m_pUse == node.m_pUse) return false;
    const DelaunayVertex* x = o.m_pVertex;
    const DelaunayVertex* y = m_chains[other.chain].m_nodes[static_cast<size_t>(o.m_iNext)].m_pVertex;
    if (a->m_pointIndex == b->m_pointIndex) return false;
    // The copy's ends in this copy's order.
    const DelaunayVertex* first = x->m_pointIndex == a->m_pointIndex ? x : y;
    const DelaunayVertex* last = first == x ? y : x;
    const double du = first->u - a->u, dv = first->v - a->v;
    const double range = (m_domain[2] - m_domain[0]) * m_mesh.stScaleU + (m_domain[3] - m_domain[1]) * m_mesh.stScaleV;
    if (!(std::fabs(last->u - b->u - du) <= 1e-9 * range) || !(std::fabs(last->v - b->v - dv) <= 1e-9 * range))
      return false;
    twin = other;
    offset[0] = du;
    offset[1] = dv;
    return true;
  }
  return false;
}

bool RefinementFaceRun::IsBoundaryEdge(DelaunayVertex* a, DelaunayVertex* b, NodeRef* ref) {
  auto it = m_segments.find({a, b});
  if (it == m_segments.end()) it = m_segments.find({b, a});
  if (it == m_segments.end()) return false;
  if (ref != nullptr) *ref = it->second;
  return true;
}

void RefinementFaceRun::TrianglesAround(DelaunayVertex* v, std::vector<OrientedTriangle>& out) {
  out.clear();
  OrientedTriangle start;
  m_mesh.PrepareLocateVertex(v, start);
  if (m_mesh.DelaunayLocate(v->UV(), start) != LocOnVertex || DelaunayMesh::Org(start) != v) return;
  // One way until the outside or the start again, then the other way.
  OrientedTriangle t = start;
  for (uint32_t steps = 0; steps < 1000; ++steps) {
    out.push_back(t);
    const OrientedTriangle next = DelaunayMesh::Sym(DelaunayMesh::Lprev(t));
    if (next.tri == start.tri) return;  // all the way round
    if (m_mesh.IsDummy(next.tri)) break;
    t = next;
  }
  t = start;
  for (uint32_t steps = 0; steps < 1000; ++steps) {
    const OrientedTriangle s = DelaunayMesh::Sym(t);
    if (m_mesh.IsDummy(s.tri)) break;
    t = DelaunayMesh::Lnext(s);
    if (t.tri == start.tri) break;
    out.push_back(t);
  }
}

bool RefinementFaceRun::FindEdge(DelaunayVertex* a, DelaunayVertex* b, OrientedTriangle& out) {
  std::vector<OrientedTriangle> around;
  TrianglesAround(a, around);
  for (const OrientedTriangle& t : around)
    if (DelaunayMesh::Dest(t) == b) {
      out = t;
      return true;
    }
  return false;
}

}  // namespace qmdelaunay

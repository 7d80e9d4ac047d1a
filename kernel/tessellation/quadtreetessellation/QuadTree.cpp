#include "tessellation/quadtreetessellation/QuadTree.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/quadtreetessellation/CollapsedCellTriangulation.h"
#include "tessellation/triangulate_ear_clipping/IndexLoops.h"

namespace kernel::tessellation::quadtreetessellation {
namespace {
constexpr char16_t kSource[] = u"tessellation/quadtreetessellation/quad_tree";
constexpr double kClosure = 5e-9;
constexpr size_t kNoSlot = static_cast<size_t>(-1);

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// One root for both lengths: the tree takes several per cell (inlined
// into its tests).
[[gnu::always_inline]] inline double Cosine(const QmgVector3d& a, const QmgVector3d& b) {
  const double la = a.SquaredLength();
  const double lb = b.SquaredLength();
  if (la < 1e-24 || lb < 1e-24) return 1.0;
  return a.Dot(b) / std::sqrt(la * lb);
}

double DistanceFromLine(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& p) {
  const QmgVector3d ab = b - a;
  const double l = std::sqrt(ab.SquaredLength());
  if (l < 1e-24) return 0.0;
  return std::sqrt(ab.Cross(p - a).SquaredLength()) / l;
}

QmgVector2d Mid(const QmgVector2d& a, const QmgVector2d& b) {
  return {0.5 * (a.m_dX + b.m_dX), 0.5 * (a.m_dY + b.m_dY)};
}

// The sag of an arc that turns by the angle (radians) over a chord of the
// length: length / 2 x tan(turn / 4).
double ArcSag(double turn, double length) { return 0.5 * length * std::tan(0.25 * turn); }

double Angle(double cosine) { return std::acos(std::clamp(cosine, -1.0, 1.0)); }

// The surface at the centres and side middles of the first grid's cells,
// evaluated for all of them at once (a B-spline surface finds each line's
// spans and basis once), at the parameters the tests of the cells take:
// the centre a + (b - a) / 2 of each row and column and its partials, the
// middles (a + b) / 2. A cell whose corners stand on the grid's lines takes
// them; the values are those of the evaluation of each point.
class FirstGridSamples {
 public:
  // false (nothing kept) where a grid evaluation fails: the cells are then
  // evaluated one by one.
  bool Evaluate(const QmgSurface& surface, const std::vector<double>& u, const std::vector<double>& v) {
    m_nu = u.size();
    m_nv = v.size();
    if (m_nu < 2 || m_nv < 2) return false;
    std::vector<double> uc(m_nu - 1), vc(m_nv - 1), um(m_nu - 1), vm(m_nv - 1);
    for (size_t i = 0; i + 1 < m_nu; ++i) uc[i] = u[i] + 0.5 * (u[i + 1] - u[i]), um[i] = 0.5 * (u[i] + u[i + 1]);
    for (size_t j = 0; j + 1 < m_nv; ++j) vc[j] = v[j] + 0.5 * (v[j + 1] - v[j]), vm[j] = 0.5 * (v[j] + v[j + 1]);
    const auto n = [](size_t k) { return static_cast<uint32_t>(k); };
    m_aCentres.resize((m_nu - 1) * (m_nv - 1) * 4);
    m_aAlongU.resize((m_nu - 1) * m_nv);
    m_aAlongV.resize(m_nu * (m_nv - 1));
    return surface.EvaluateGridFirstOrder(uc.data(), n(m_nu - 1), vc.data(), n(m_nv - 1), m_aCentres.data()) == 0 &&
           surface.EvaluateGrid(um.data(), n(m_nu - 1), v.data(), n(m_nv), m_aAlongU.data()) == 0 &&
           surface.EvaluateGrid(u.data(), n(m_nu), vm.data(), n(m_nv - 1), m_aAlongV.data()) == 0;
  }
  // The table of order 1 at the centre of cell (i, j).
  const QmgVector3d* Centre(size_t i, size_t j) const { return &m_aCentres[(i * (m_nv - 1) + j) * 4]; }
  // The point at the middle of the cell's side between two corners (by
  // their place in the cell: 0 A, 1 B, 2 C, 3 D).
  const QmgVector3d& Middle(size_t i, size_t j, int from, int to) const {
    if (from == 0 && to == 1) return m_aAlongU[i * m_nv + j];        // bottom
    if (from == 2 && to == 3) return m_aAlongU[i * m_nv + j + 1];    // top
    if (from == 0 && to == 2) return m_aAlongV[i * (m_nv - 1) + j];  // left
    return m_aAlongV[(i + 1) * (m_nv - 1) + j];                     // right
  }

 private:
  size_t m_nu = 0, m_nv = 0;
  std::vector<QmgVector3d> m_aCentres, m_aAlongU, m_aAlongV;
};
}  // namespace

QuadTree::QuadTree(PoolOfEvaluatedSurfacePoint& pool, const QmgSurface& surface)
    : m_pPool(&pool), m_pSurface(&surface) {}

int32_t QuadTree::BuildInitialCells(const SurfaceGrid& grid, bool evaluated) {
  const size_t nv = grid.size();
  const size_t nu = nv > 0 ? grid[0].size() : 0;
  if (nv < 2 || nu < 2) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 20;
  }
  for (const auto& row : grid)
    if (row.size() != nu) return Traced(20, __LINE__);
  if (nu * nv > kMaxQuadTreeCells) return Traced(-1, __LINE__);
  bool closedU = nu >= 3;
  for (size_t j = 0; j < nv && closedU; ++j) closedU = Distance(grid[j][0].point, grid[j][nu - 1].point) <= kClosure;
  bool closedV = nv >= 3;
  for (size_t i = 0; i < nu && closedV; ++i) closedV = Distance(grid[0][i].point, grid[nv - 1][i].point) <= kClosure;

  // The rows' and columns' parameters, where each row keeps one v and each
  // column one u.
  m_aGridU.clear();
  m_aGridV.clear();
  bool lines = true;
  for (size_t j = 0; j < nv && lines; ++j)
    for (size_t i = 0; i < nu && lines; ++i)
      lines = grid[j][i].uv.m_dX == grid[0][i].uv.m_dX && grid[j][i].uv.m_dY == grid[j][0].uv.m_dY;
  if (lines) {
    for (size_t i = 0; i < nu; ++i) m_aGridU.push_back(grid[0][i].uv.m_dX);
    for (size_t j = 0; j < nv; ++j) m_aGridV.push_back(grid[j][0].uv.m_dY);
    m_uiGridFirstCell = cells.size();
  }
  std::vector<std::vector<uint32_t>> index(nv, std::vector<uint32_t>(nu));
  for (size_t j = 0; j < nv; ++j)
    for (size_t i = 0; i < nu; ++i)
      if (const int32_t s = evaluated ? m_pPool->AddEvaluatedPoint(grid[j][i], index[j][i], true)
                                      : m_pPool->AddPoint(grid[j][i].uv, *m_pSurface, index[j][i],
                                                          kInitialCornerNormalTolerance);
          s != 0)
        return Traced(s, __LINE__);
  for (size_t i = 0; i < nu; ++i)
    boundaryLines.Add(BoundaryLine(m_pPool, index[0][i], index[nv - 1][i], i + 1 != nu, i != 0, boundaryLines.Nodes()));
  for (size_t j = 0; j < nv; ++j)
    boundaryLines.Add(BoundaryLine(m_pPool, index[j][0], index[j][nu - 1], j != 0, j + 1 != nv, boundaryLines.Nodes()));
  const auto column = [](size_t i) { return static_cast<uint32_t>(i); };
  const auto row = [nu](size_t j) { return static_cast<uint32_t>(nu + j); };
  if (closedU)
    if (const int32_t s = boundaryLines.LinkTwins(column(0), column(nu - 1), 1); s != 0) return Traced(s, __LINE__);
  if (closedV)
    if (const int32_t s = boundaryLines.LinkTwins(row(0), row(nv - 1), 2); s != 0) return Traced(s, __LINE__);
  // Every grid point on its row and its column, once each and in line
  // order (the last of each is the line's end).
  for (size_t j = 0; j < nv; ++j)
    for (size_t i = 0; i + 1 < nu; ++i)
      if (const int32_t s = boundaryLines.AddPoint(row(j), index[j][i]); s != 0) return Traced(s, __LINE__);
  for (size_t i = 0; i < nu; ++i)
    for (size_t j = 0; j + 1 < nv; ++j)
      if (const int32_t s = boundaryLines.AddPoint(column(i), index[j][i]); s != 0) return Traced(s, __LINE__);
  innerCells.reserve(innerCells.size() + (nu - 1) * (nv - 1));
  cells.reserve(cells.size() + (nu - 1) * (nv - 1));
  for (size_t j = 0; j + 1 < nv; ++j) {
    for (size_t i = 0; i + 1 < nu; ++i) {
      const uint32_t a = index[j][i], b = index[j][i + 1], c = index[j + 1][i], d = index[j + 1][i + 1];
      QuadCell cell;
      cell.sides = {row(j), column(i + 1), row(j + 1), column(i)};
      cell.corners = {a, b, c, d};
      cell.centre = Mid((*m_pPool)[a].uv, (*m_pPool)[d].uv);
      innerCells.push_back(static_cast<uint32_t>(cells.size()));
      cells.push_back(cell);
    }
  }
  return innerCells.empty() ? 20 : 0;
}

int32_t QuadTree::Refine(const QuadTreeTessellationParameters& p, double tolerance,
                         const CellDiscardTest& discarded, const CellSplitTest& forced) {
  const double cosA = std::cos(p.angle);
  const double cosN = std::cos(p.normalAngle);
  const double chord = p.chordHeight;
  const int32_t maximumLevel = std::clamp(p.maximumLevel, 0, kMaxQuadTreeLevel);
  std::vector<uint32_t> current;
  current.swap(innerCells);
  const QmgSurface& surface = *m_pSurface;
  // Per cell: 1 where it lies wholly inside the face, clear of its loops
  // (so do the cells it is split into).
  std::vector<uint8_t> clear(cells.size(), 0);
  // Room for the middles of sides and diagonals the tests evaluate (about
  // four a cell, for a tree half as large again as the cells to test), so
  // that the table seldom grows on the way.
  middles.Reserve(middles.Size() + 6 * current.size());
  // The first grid's cells on a B-spline surface take the surface at their
  // centres and side middles from grids of them.
  FirstGridSamples samples;
  const bool sampled = !m_aGridU.empty() && surface.GetType() == kQmgTypeBSplineSurface &&
                       samples.Evaluate(surface, m_aGridU, m_aGridV);
  const size_t gridCells = sampled ? (m_aGridU.size() - 1) * (m_aGridV.size() - 1) : 0;
  while (!current.empty()) {
    std::vector<uint32_t> next;
    for (const uint32_t c : current) {
      if (cells[c].level >= maximumLevel) {
        innerCells.push_back(c);
        continue;
      }
      if (discarded && clear[c] == 0) {
        const int kept = discarded(cells[c].GetBox(*m_pPool));
        if (kept == kCellKeptClear) {
          clear[c] = 1;
        } else if (kept != 0) {
          innerCells.push_back(c);
          continue;
        }
      }
      // The corners as the pool holds them (it gains no point before the
      // split, after their last use).
      const EvaluatedSurfacePoint* corner[4];
      for (int k = 0; k < 4; ++k) {
        const uint32_t at = cells[c].corners[static_cast<size_t>(k)];
        if (at >= m_pPool->Size()) return Traced(20, __LINE__);
        corner[k] = &(*m_pPool)[at];
      }
      const EvaluatedSurfacePoint &A = *corner[0], &B = *corner[1], &C = *corner[2], &D = *corner[3];
      // The centre where a four-way split puts its children's shared
      // corner, which takes this evaluation.
      const QmgVector2d m = QuadCell::SplitPoint(cells[c], *m_pPool, 0.5, 0.5);
      // The cell (gi, gj) of the first grid, where its corners stand on the
      // grid's lines.
      size_t gi = 0, gj = 0;
      bool onGrid = c >= m_uiGridFirstCell && c - m_uiGridFirstCell < gridCells;
      if (onGrid) {
        gi = (c - m_uiGridFirstCell) % (m_aGridU.size() - 1);
        gj = (c - m_uiGridFirstCell) / (m_aGridU.size() - 1);
        const double u0 = m_aGridU[gi], u1 = m_aGridU[gi + 1], v0 = m_aGridV[gj], v1 = m_aGridV[gj + 1];
        onGrid = A.uv.m_dX == u0 && A.uv.m_dY == v0 && B.uv.m_dX == u1 && B.uv.m_dY == v0 && C.uv.m_dX == u0 &&
                 C.uv.m_dY == v1 && D.uv.m_dX == u1 && D.uv.m_dY == v1;
      }
      EvaluatedSurfacePoint centre;
      if (const int32_t s = onGrid ? SurfacePointFromPartials(surface, m, tolerance, samples.Centre(gi, gj), centre)
                                   : EvaluateSurfacePoint(surface, m, tolerance, centre);
          s != 0)
        return Traced(s, __LINE__);
      const QmgVector3d& M = centre.point;
      // The centre is the middle of each diagonal whose corners stand at
      // their own places in the parameters (not across a seam).
      const double closeBy = 1e-9 * (std::fabs(D.uv.m_dX - A.uv.m_dX) + std::fabs(D.uv.m_dY - A.uv.m_dY));
      for (const auto& [p, q] : {std::pair{0, 3}, std::pair{1, 2}}) {
        const QmgVector2d along = Mid(corner[p]->uv, corner[q]->uv);
        if (!(std::fabs(along.m_dX - m.m_dX) + std::fabs(along.m_dY - m.m_dY) <= closeBy)) continue;
        const uint32_t i = cells[c].corners[static_cast<size_t>(p)], j = cells[c].corners[static_cast<size_t>(q)];
        middles.At((uint64_t{std::min(i, j)} << 32) | uint64_t{std::max(i, j)}) = M;
      }
      const QmgVector3d& Mv = centre.dv;
      const QmgVector3d& Mu = centre.du;
      const QmgVector3d n1 = (B.point - A.point).Cross(C.point - A.point);
      const QmgVector3d n2 = (B.point - C.point).Cross(D.point - C.point);

      // One direction's test: the derivative pairs along the sides, the
      // centre's derivative against the corners', then the sides' sag. A
      // derivative pair beyond the angle fails the test only where an arc
      // turning that much over the side would stray beyond the chord
      // height: the turn tells of bends the sag at the midpoint misses (an
      // S along the side), not of bends the chord allows.
      int32_t failure = 0;
      // The surface point at the middle of the side between two corners
      // (by their place in the cell), kept for the neighbour on that side.
      const auto sideMiddle = [&](int from, int to, const EvaluatedSurfacePoint& a, const EvaluatedSurfacePoint& b,
                                  QmgVector3d& out) -> int32_t {
        const uint32_t i = cells[c].corners[static_cast<size_t>(from)];
        const uint32_t j = cells[c].corners[static_cast<size_t>(to)];
        const uint64_t key = (uint64_t{std::min(i, j)} << 32) | uint64_t{std::max(i, j)};
        if (const QmgVector3d* known = middles.Find(key); known != nullptr) {
          out = *known;
          return 0;
        }
        if (onGrid)
          out = samples.Middle(gi, gj, from, to);
        else if (const uint32_t s = surface.Evaluate(Mid(a.uv, b.uv), &out); s != 0)
          return static_cast<int32_t>(s);
        middles.At(key) = out;
        return 0;
      };
      // Per direction (u, v): the longer side along it, the larger sag of
      // those sides, and whether the test failed only on the centre's turn
      // against a corner, which sees the bend across the cell as well.
      double along[2] = {0.0, 0.0};
      double sag[2] = {0.0, 0.0};
      bool centreOnly[2] = {false, false};
      const auto directionTest = [&](bool u) {
        const int d = u ? 0 : 1;
        const auto der = [u](const EvaluatedSurfacePoint& e) -> const QmgVector3d& { return u ? e.du : e.dv; };
        const EvaluatedSurfacePoint& p1 = A;
        const EvaluatedSurfacePoint& q1 = u ? B : C;
        const EvaluatedSurfacePoint& p2 = u ? C : B;
        const EvaluatedSurfacePoint& q2 = D;
        const double side1 = Distance(p1.point, q1.point), side2 = Distance(p2.point, q2.point);
        along[d] = std::max(side1, side2);
        const double c1 = Cosine(der(p1), der(q1)), c2 = Cosine(der(p2), der(q2));
        if (!(cosA <= c1) && !(ArcSag(Angle(c1), side1) <= chord)) return false;
        if (!(cosA <= c2) && !(ArcSag(Angle(c2), side2) <= chord)) return false;
        // The centre lies half a side from each corner: its turn against a
        // corner counts twice over the whole side. The side is taken no
        // shorter than the corner's distance from the centre, which stays
        // where the corners close up round a seam.
        const QmgVector3d& dmid = u ? Mu : Mv;
        for (const EvaluatedSurfacePoint* e : {&A, &B, &C, &D}) {
          const double c = Cosine(dmid, der(*e));
          if (cosA <= c) continue;
          const double side = std::max({side1, side2, Distance(M, e->point)});
          if (!(ArcSag(2.0 * Angle(c), side) <= chord)) centreOnly[d] = true;
        }
        QmgVector3d s1, s2;
        if (const int32_t s = sideMiddle(0, u ? 1 : 2, p1, q1, s1); s != 0) {
          failure = s;
          return false;
        }
        if (const int32_t s = sideMiddle(u ? 2 : 1, 3, p2, q2, s2); s != 0) {
          failure = s;
          return false;
        }
        sag[d] = std::max(DistanceFromLine(p1.point, q1.point, s1), DistanceFromLine(p2.point, q2.point, s2));
        if (!(sag[d] <= chord)) {
          centreOnly[d] = false;
          return false;
        }
        return !centreOnly[d];
      };
      const bool uGood = directionTest(true);
      if (failure != 0) return Traced(failure, __LINE__);
      const bool vGood = directionTest(false);
      if (failure != 0) return Traced(failure, __LINE__);

      int mode = -1;
      if (!uGood && !vGood) {
        mode = 2;
      } else {
        const QmgVector3d d1 = M - A.point;
        const QmgVector3d d2 = M - C.point;
        const double e1 = d1.Dot(n1);
        const double e2 = d2.Dot(n2);
        bool flat = e1 * e1 <= chord * chord * n1.SquaredLength() && e2 * e2 <= chord * chord * n2.SquaredLength();
        if (flat) {
          flat = std::min(Cosine(centre.normal, n1), Cosine(centre.normal, n2)) >= cosN;
        }
        if (!vGood)
          mode = 1;
        else if (!uGood)
          mode = 0;
        // The collapsed-side test (the costlier) only where its answer
        // could change the mode.
        const bool turnAcross = mode >= 0 && centreOnly[mode] && along[1 - mode] > along[mode];
        if (!p.splitOneWay || ((!flat || turnAcross) && HasCollapsedSide(cells[c], *m_pPool))) {
          // At a pole the directions do not part: a cell bent beyond the
          // chord at its centre is halved both ways.
          if (!flat) mode = 2;
        } else if (turnAcross) {
          // A turn between the centre and the corners failing one
          // direction only, on a cell longer the other way: the distance
          // the turn is taken over is mostly across the cell, and so is the
          // twist turning it; halving the failing direction would leave
          // both as they are.
          mode = 1 - mode;
        }
        // A cell bent beyond the chord at its centre whose sides each keep
        // it: the direction of the larger sag is halved, and the halves are
        // tested again.
        if (!flat && mode < 0) mode = sag[0] >= sag[1] ? 0 : 1;
      }
      if (forced) {
        const QmgVector3d corners[4] = {A.point, B.point, C.point, D.point};
        const int asked = forced(cells[c].GetBox(*m_pPool), corners);
        if (asked >= 0) mode = mode < 0 || mode == asked ? asked : 2;
      }
      if (mode < 0) {
        innerCells.push_back(c);
        continue;
      }
      if (cells.size() + 4 > kMaxQuadTreeCells) return Traced(-1, __LINE__);
      uint32_t children[4];
      uint32_t count = 0;
      if (const int32_t s = SplitCell(c, mode, children, count, 0.5, 0.5,
                                           tolerance == kCellPointNormalTolerance ? &centre : nullptr);
          s != 0)
        return Traced(s, __LINE__);
      next.insert(next.end(), children, children + count);
      const uint8_t inherited = clear[c];
      clear.resize(cells.size(), inherited);
    }
    current.swap(next);
  }
  return 0;
}

int32_t QuadTree::SplitCell(uint32_t cell, int mode, uint32_t children[4], uint32_t& childCount, double fu,
                            double fv, const EvaluatedSurfacePoint* known) {
  if (cell >= cells.size()) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 20;
  }
  if (mode < 0 || mode > 2) return 20;
  const uint32_t n = static_cast<uint32_t>(cells.size());
  const QuadCell parent = cells[cell];
  if (mode == 2) {
    std::array<QuadCell, 4> made;
    if (const int32_t s = QuadCell::SplitUV(parent, *m_pSurface, *m_pPool, boundaryLines, made, fu, fv, known);
        s != 0)
      return Traced(s, __LINE__);
    for (uint32_t k = 0; k < 4; ++k) {
      cells.push_back(made[k]);
      children[k] = n + k;
    }
    childCount = 4;
  } else {
    std::array<QuadCell, 2> made;
    const int32_t s = mode == 0 ? QuadCell::SplitU(parent, *m_pSurface, *m_pPool, boundaryLines, made, fu)
                                : QuadCell::SplitV(parent, *m_pSurface, *m_pPool, boundaryLines, made, fv);
    if (s != 0) return Traced(s, __LINE__);
    for (uint32_t k = 0; k < 2; ++k) {
      cells.push_back(made[k]);
      children[k] = n + k;
    }
    childCount = 2;
  }
  cells[cell].childCount = childCount;
  return 0;
}

int32_t QuadTree::MarkCellCut(uint32_t c) {
  if (c >= cells.size() || cells[c].childCount != 0) return 20;
  const QuadCell& cell = cells[c];
  const auto& k = cell.corners;
  const uint32_t steps[4][3] = {{cell.sides[QuadCell::kBottom], k[QuadCell::kA], k[QuadCell::kB]},
                                {cell.sides[QuadCell::kRight], k[QuadCell::kB], k[QuadCell::kD]},
                                {cell.sides[QuadCell::kTop], k[QuadCell::kD], k[QuadCell::kC]},
                                {cell.sides[QuadCell::kLeft], k[QuadCell::kC], k[QuadCell::kA]}};
  for (const auto& step : steps)
    if (const int32_t s = boundaryLines.ConsumeSide(step[0], step[1], step[2]); s != 0) return Traced(s, __LINE__);
  if (const size_t slot = InnerSlot(c); slot != kNoSlot) {
    const uint32_t moved = innerCells.back();
    innerCells[slot] = moved;
    m_aInnerSlots[moved] = slot;
    innerCells.pop_back();
    m_aInnerSlots[c] = kNoSlot;
  }
  cutCells.push_back(c);
  return 0;
}

size_t QuadTree::InnerSlot(uint32_t c) {
  // A remembered slot that still holds c is right whatever happened to the
  // list since (a cell is listed once); otherwise the slots are rebuilt.
  // Cells made since the last rebuild have no slot yet.
  if (m_aInnerSlots.size() < cells.size()) m_aInnerSlots.resize(cells.size(), kNoSlot);
  if (c < m_aInnerSlots.size()) {
    const size_t slot = m_aInnerSlots[c];
    if (slot != kNoSlot && slot < innerCells.size() && innerCells[slot] == c) return slot;
  }
  m_aInnerSlots.assign(cells.size(), kNoSlot);
  for (size_t i = 0; i < innerCells.size(); ++i)
    if (innerCells[i] < m_aInnerSlots.size()) m_aInnerSlots[innerCells[i]] = i;
  return m_aInnerSlots[c];
}

int32_t QuadTree::GetRegionLoops(std::vector<std::vector<uint32_t>>& loops) const {
  loops.clear();
  boundaryLines.GetChains(loops);
  triangulate_ear_clipping::ChainLoops(loops);
  for (const auto& loop : loops)
    if (!triangulate_ear_clipping::IsClosed(loop)) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return -1;
    }
  return 0;
}

}  // namespace kernel::tessellation::quadtreetessellation

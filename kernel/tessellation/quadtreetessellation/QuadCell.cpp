/*
 * Divides a rectangle of parameter space into two or four smaller ones and reads a cell's outline
 * back from the lines around it. A split evaluates its new points into the shared pool, adds the
 * inner line or lines, registers the new points on the parent's sides, and only then puts the
 * children together from pool and line indices. Children keep the parent's whole side lines
 * instead of pieces of them, so a cell's extent on a line is given by its corners alone. The
 * outline methods therefore walk each line between two corners and pick up whatever points
 * neighbours have put there since.
 */
#include "tessellation/quadtreetessellation/QuadCell.h"

#include <algorithm>

#include "qmkgeom/QmKGeomTrace.h"

namespace kernel::tessellation::quadtreetessellation {
namespace {
constexpr char16_t kSource[] = u"tessellation/quadtreetessellation/quad_cell";

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

// Strict at both ends: a fraction of 0 or 1 would put the new point on a corner and leave a child
// without width. NaN fails both comparisons and is refused too.
bool IsFraction(double t) { return t > 0.0 && t < 1.0; }

QmgVector2d Mid(const QmgVector2d& a, const QmgVector2d& b) {
  return {0.5 * (a.m_dX + b.m_dX), 0.5 * (a.m_dY + b.m_dY)};
}

// Traces a failure itself, so the splits hand its status on as it is, without tracing it again.
int32_t NewPoint(double u, double v, const QmgSurface& surface, PoolOfEvaluatedSurfacePoint& pool,
                 uint32_t& index) {
  if (const int32_t status = pool.AddPoint(QmgVector2d(u, v), surface, index, kCellPointNormalTolerance); status != 0)
    return Traced(status, __LINE__);
  return 0;
}

// Sides are given in the order bottom, right, top, left and corners in the order A, B, C, D, as
// the enums index them. The childCount of the result stays 0, which marks it as a cell not yet
// split.
QuadCell Child(const QuadCell& parent, std::array<uint32_t, 4> sides, std::array<uint32_t, 4> corners,
               const QmgVector2d& centre) {
  QuadCell c;
  c.sides = sides;
  c.corners = corners;
  c.centre = centre;
  c.level = parent.level + 1;
  return c;
}

}  // namespace

int32_t QuadCell::AddSidePoint(uint32_t side, uint32_t point, const QmgSurface& surface,
                               PoolOfEvaluatedSurfacePoint& pool, PoolOfBoundaryLines& lines) {
  if (const int32_t status = lines.AddPoint(side, point); status != 0) return Traced(status, __LINE__);
  const BoundaryLine& line = lines[side];
  // Kinds 1 and 2 are the links QuadTree::BuildInitialCells sets between the first and last line
  // of a surface closed in u or in v. On other lines the point has no second place to go.
  if (line.GetKind() != 1 && line.GetKind() != 2) return 0;
  QmgVector2d twin;
  if (const int32_t status = lines.TwinPoint(side, point, pool, twin); status != 0) return Traced(status, __LINE__);
  uint32_t index = 0;
  if (const int32_t status = NewPoint(twin.m_dX, twin.m_dY, surface, pool, index); status != 0) return status;
  // Added straight to the twin line: going through AddSidePoint again could look up the twin's own
  // twin in turn.
  if (const int32_t status = lines.AddPoint(static_cast<uint32_t>(line.GetTwin()), index); status != 0)
    return Traced(status, __LINE__);
  return 0;
}

// With A at u = 2, B at u = 6 and t = 0.25, the new points p (bottom) and q (top) stand at u = 3,
// and the children's centres at u = 2.5 and 4.5.
int32_t QuadCell::SplitU(const QuadCell& cell, const QmgSurface& surface, PoolOfEvaluatedSurfacePoint& pool,
                         PoolOfBoundaryLines& lines, std::array<QuadCell, 2>& children, double t) {
  if (!IsFraction(t)) return 20;
  // Copies, not references, because the pool gains points while these values are still needed.
  const QmgVector2d a = pool[cell.corners[kA]].uv, b = pool[cell.corners[kB]].uv;
  const QmgVector2d c = pool[cell.corners[kC]].uv, d = pool[cell.corners[kD]].uv;
  uint32_t p = 0, q = 0;
  if (const int32_t s = NewPoint(a.m_dX + t * (b.m_dX - a.m_dX), a.m_dY, surface, pool, p); s != 0) return s;
  if (const int32_t s = NewPoint(c.m_dX + t * (d.m_dX - c.m_dX), c.m_dY, surface, pool, q); s != 0) return s;
  const uint32_t line = lines.Add(BoundaryLine(&pool, p, q, true, true, lines.Nodes()));
  if (const int32_t s = AddSidePoint(cell.sides[kBottom], p, surface, pool, lines); s != 0) return Traced(s, __LINE__);
  if (const int32_t s = AddSidePoint(cell.sides[kTop], q, surface, pool, lines); s != 0) return Traced(s, __LINE__);
  const QmgVector2d up = pool[p].uv;
  // Both children keep the parent's bottom and top lines; the new line is the right side of this
  // one and the left side of the next.
  children[0] = Child(cell, {cell.sides[kBottom], line, cell.sides[kTop], cell.sides[kLeft]},
                      {cell.corners[kA], p, cell.corners[kC], q}, {(a.m_dX + up.m_dX) / 2, (a.m_dY + c.m_dY) / 2});
  children[1] = Child(cell, {cell.sides[kBottom], cell.sides[kRight], cell.sides[kTop], line},
                      {p, cell.corners[kB], q, cell.corners[kD]},
                      {(up.m_dX + b.m_dX) / 2, (up.m_dY + pool[q].uv.m_dY) / 2});
  return 0;
}

// The counterpart of SplitU, with p on the left side and q on the right. For v from 0 to 8 and t =
// 0.25 the cut lies at v = 2, and the centres at v = 1 and 5.
int32_t QuadCell::SplitV(const QuadCell& cell, const QmgSurface& surface, PoolOfEvaluatedSurfacePoint& pool,
                         PoolOfBoundaryLines& lines, std::array<QuadCell, 2>& children, double t) {
  if (!IsFraction(t)) return 20;
  const QmgVector2d a = pool[cell.corners[kA]].uv, b = pool[cell.corners[kB]].uv;
  const QmgVector2d c = pool[cell.corners[kC]].uv, d = pool[cell.corners[kD]].uv;
  uint32_t p = 0, q = 0;
  if (const int32_t s = NewPoint(a.m_dX, a.m_dY + t * (c.m_dY - a.m_dY), surface, pool, p); s != 0) return s;
  if (const int32_t s = NewPoint(b.m_dX, b.m_dY + t * (d.m_dY - b.m_dY), surface, pool, q); s != 0) return s;
  const uint32_t line = lines.Add(BoundaryLine(&pool, p, q, true, true, lines.Nodes()));
  if (const int32_t s = AddSidePoint(cell.sides[kLeft], p, surface, pool, lines); s != 0) return Traced(s, __LINE__);
  if (const int32_t s = AddSidePoint(cell.sides[kRight], q, surface, pool, lines); s != 0) return Traced(s, __LINE__);
  const QmgVector2d vp = pool[p].uv;
  children[0] = Child(cell, {cell.sides[kBottom], cell.sides[kRight], line, cell.sides[kLeft]},
                      {cell.corners[kA], cell.corners[kB], p, q}, {(a.m_dX + b.m_dX) / 2, (a.m_dY + vp.m_dY) / 2});
  children[1] = Child(cell, {line, cell.sides[kRight], cell.sides[kTop], cell.sides[kLeft]},
                      {p, q, cell.corners[kC], cell.corners[kD]}, {(vp.m_dX + d.m_dX) / 2, (vp.m_dY + c.m_dY) / 2});
  return 0;
}

// D is not read: in an axis-aligned cell A, B and C fix the point. References will do here, since
// nothing is added to the pool.
QmgVector2d QuadCell::SplitPoint(const QuadCell& cell, const PoolOfEvaluatedSurfacePoint& pool, double tu, double tv) {
  const QmgVector2d& a = pool[cell.corners[kA]].uv;
  const QmgVector2d& b = pool[cell.corners[kB]].uv;
  const QmgVector2d& c = pool[cell.corners[kC]].uv;
  return {a.m_dX + tu * (b.m_dX - a.m_dX), a.m_dY + tv * (c.m_dY - a.m_dY)};
}

int32_t QuadCell::SplitUV(const QuadCell& cell, const QmgSurface& surface, PoolOfEvaluatedSurfacePoint& pool,
                          PoolOfBoundaryLines& lines, std::array<QuadCell, 4>& children, double tu, double tv,
                          const EvaluatedSurfacePoint* known) {
  // Checked before anything is added, so a refused fraction leaves the pool and the lines as they
  // were.
  if (!IsFraction(tu) || !IsFraction(tv)) return 20;
  const QmgVector2d a = pool[cell.corners[kA]].uv, b = pool[cell.corners[kB]].uv;
  const QmgVector2d c = pool[cell.corners[kC]].uv, d = pool[cell.corners[kD]].uv;
  uint32_t bm = 0, tm = 0, lm = 0, rm = 0, m = 0;
  if (const int32_t s = NewPoint(a.m_dX + tu * (b.m_dX - a.m_dX), a.m_dY, surface, pool, bm); s != 0) return s;
  if (const int32_t s = NewPoint(c.m_dX + tu * (d.m_dX - c.m_dX), c.m_dY, surface, pool, tm); s != 0) return s;
  if (const int32_t s = NewPoint(a.m_dX, a.m_dY + tv * (c.m_dY - a.m_dY), surface, pool, lm); s != 0) return s;
  if (const int32_t s = NewPoint(b.m_dX, b.m_dY + tv * (d.m_dY - b.m_dY), surface, pool, rm); s != 0) return s;
  const QmgVector2d shared = SplitPoint(cell, pool, tu, tv);
  // The comparison is exact, which works because QuadTree::Refine gets its centre from SplitPoint
  // with the same fractions. Only the UV is compared; that the normal was made with
  // kCellPointNormalTolerance is up to the caller, and Refine passes its point only when its
  // tolerance equals that.
  if (known != nullptr && known->uv.m_dX == shared.m_dX && known->uv.m_dY == shared.m_dY) {
    if (const int32_t s = pool.AddEvaluatedPoint(*known, m, true); s != 0) return Traced(s, __LINE__);
  } else if (const int32_t s = NewPoint(shared.m_dX, shared.m_dY, surface, pool, m); s != 0) {
    return s;
  }
  // Both inner lines are made through m, so the four children meet in one pool point. Each line
  // serves all four: h is the top of the lower pair and the bottom of the upper pair, v the right
  // of the left pair and the left of the right pair.
  const uint32_t h = lines.Add(BoundaryLine(&pool, lm, m, rm, true, true, true, true, lines.Nodes()));
  const uint32_t v = lines.Add(BoundaryLine(&pool, bm, m, tm, true, true, true, true, lines.Nodes()));
  if (const int32_t s = AddSidePoint(cell.sides[kRight], rm, surface, pool, lines); s != 0) return Traced(s, __LINE__);
  if (const int32_t s = AddSidePoint(cell.sides[kLeft], lm, surface, pool, lines); s != 0) return Traced(s, __LINE__);
  if (const int32_t s = AddSidePoint(cell.sides[kBottom], bm, surface, pool, lines); s != 0)
    return Traced(s, __LINE__);
  if (const int32_t s = AddSidePoint(cell.sides[kTop], tm, surface, pool, lines); s != 0) return Traced(s, __LINE__);
  const QmgVector2d um = pool[m].uv;
  // Each child's centre is the middle of its own A to D diagonal, for instance bm to rm for the
  // lower-right one.
  children[0] = Child(cell, {cell.sides[kBottom], v, h, cell.sides[kLeft]}, {cell.corners[kA], bm, lm, m}, Mid(a, um));
  children[1] = Child(cell, {cell.sides[kBottom], cell.sides[kRight], h, v}, {bm, cell.corners[kB], m, rm},
                      Mid(pool[bm].uv, pool[rm].uv));
  children[2] = Child(cell, {h, v, cell.sides[kTop], cell.sides[kLeft]}, {lm, m, cell.corners[kC], tm},
                      Mid(pool[lm].uv, pool[tm].uv));
  children[3] = Child(cell, {h, cell.sides[kRight], cell.sides[kTop], v}, {m, rm, tm, cell.corners[kD]}, Mid(um, d));
  return 0;
}

// Only the number of children is kept, not their indices; a refused list leaves the cell
// unchanged.
int32_t QuadCell::SetChildren(QuadCell& cell, const std::vector<uint32_t>& children) {
  if (children.size() > 4) return 20;
  cell.childCount = static_cast<uint32_t>(children.size());
  return 0;
}

// A holds both minima and D both maxima, so these two corners give the whole box.
QmgDomain QuadCell::GetBox(const PoolOfEvaluatedSurfacePoint& pool) const {
  const QmgVector2d& a = pool[corners[kA]].uv;
  const QmgVector2d& d = pool[corners[kD]].uv;
  return QmgDomain(a.m_dX, a.m_dY, d.m_dX, d.m_dY);
}

void QuadCell::GetPolygon(const PoolOfBoundaryLines& lines, std::vector<uint32_t>& polygon) const {
  // Bottom A to B, then each further side without the corner it shares
  // with the last: right B to D, top D to C, left C to A.
  polygon.clear();
  // Room for four corners and one point inside each side; a cell with smaller neighbours may need
  // more.
  polygon.reserve(8);
  lines[sides[kBottom]].AppendPointsBetween(corners[kA], corners[kB], false, false, polygon);
  lines[sides[kRight]].AppendPointsBetween(corners[kB], corners[kD], false, true, polygon);
  // Top and left are named in their lines' own direction, C to D and A to C, but walked backwards.
  // A cell with no points inside its sides gives A, B, D, C, A.
  lines[sides[kTop]].AppendPointsBetween(corners[kC], corners[kD], true, true, polygon);
  lines[sides[kLeft]].AppendPointsBetween(corners[kA], corners[kC], true, true, polygon);
}

// The set is ordered by pool index, not along the outline, and holds a corner shared by two sides
// once. Use GetPolygon where the order round the cell matters.
std::set<uint32_t> QuadCell::GetBoundaryPoints(const PoolOfBoundaryLines& lines) const {
  std::set<uint32_t> out;
  lines[sides[kBottom]].PointsBetween(corners[kA], corners[kB], out);
  lines[sides[kRight]].PointsBetween(corners[kB], corners[kD], out);
  lines[sides[kTop]].PointsBetween(corners[kC], corners[kD], out);
  lines[sides[kLeft]].PointsBetween(corners[kA], corners[kC], out);
  return out;
}

}  // namespace kernel::tessellation::quadtreetessellation
